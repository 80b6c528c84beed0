// Shapes: solid rectangles of whole pixels written into the back buffer, one instanced draw
// for all of a shape's rectangles, without blending, so each pixel takes the colour's four
// bytes as PlotDot writes them. A rectangle whose edges lie on pixel boundaries covers
// exactly the pixels whose centres are inside it on every rasteriser (no centre lies on an
// edge), so the pixels are those the core computed, on every system.
#include <vector>

#include "platform/backend.h"
#include "platform/backend_draw.h"
#include "platform/gl/renderers.h"

namespace kit::backend {
namespace {

constexpr const char* FragmentShader = R"(
in vec2 texCoord;
flat in vec4 colour;
out vec4 fragment;
void main() { fragment = colour; }
)";

struct {
  GLuint program = 0;
  GLint bufferSize = -1;
  QuadBatch batch;
  std::vector<SpriteQuad> quads;  // kept, so a shape a frame allocates nothing
} state;

}  // namespace

bool InitShapeRenderer() {
  state.program = CompileQuadProgram("shapes", FragmentShader, "unused", state.bufferSize);
  if (state.program == 0) return false;
  MakeQuadBatch(state.batch);
  return true;
}

void ShutDownShapeRenderer() {
  DeleteProgram(state.program);
  FreeQuadBatch(state.batch);
  state.quads = {};
}

void FillRects(const PixelRect* rects, int count, std::uint32_t colour, int bufferWidth,
               int bufferHeight) {
  if (state.program == 0 || count <= 0 || bufferWidth <= 0 || bufferHeight <= 0) return;
  state.quads.clear();
  for (int i = 0; i < count; ++i) {
    const PixelRect& r = rects[i];
    state.quads.push_back({static_cast<float>(r.left), static_cast<float>(r.top),
                           static_cast<float>(r.right), static_cast<float>(r.bottom), 0, 0, 0, 0,
                           colour});
  }
  BindBackBuffer();  // the dots plotted before go in first
  BeginQuads(state.batch, state.program, state.bufferSize, bufferWidth, bufferHeight);
  glDisable(GL_BLEND);  // the colour's own alpha byte goes in, as a dot's does
  UploadQuads(state.batch, state.quads.data(), count);
  DrawQuads(0, count, 0);
  EndQuads();
}

}  // namespace kit::backend
