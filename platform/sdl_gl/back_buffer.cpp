// STUB: back buffer and textures (replaced by the window work).
#include "platform/backend.h"
#include "platform/sdl_gl/gl.h"
namespace kit::backend {
void ResizeBackBuffer(int, int) {}
void BindBackBuffer() {}
void ClearBackBuffer(bool, std::uint32_t) {}
void WritePixel(int, int, std::uint32_t) {}
void ReadPixels(int, int, int, int, std::uint32_t*) {}
void ShowBackBuffer() {}
int GlErrorCount() { return 0; }
int CreateTexture(int, int, const std::uint32_t*, bool) { return 0; }
void DestroyTexture(int) {}
}  // namespace kit::backend
