// STUB: back buffer and images (replaced by the window work).
#include "platform/internal.h"
#include "platform/kit.h"
#include "platform/kit_diagnostics.h"

void PlotDot(int, int, std::uint32_t) {}
void GrabImage(int, int, int, int, int, int) {}

namespace kit {
const ImageView* FindImage(int) { return nullptr; }
void ResetImages() {}
std::vector<std::uint32_t> ReadBackBuffer(int& width, int& height) {
  width = height = 0;
  return {};
}
}  // namespace kit
