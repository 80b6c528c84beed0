// Sprite batches: one instanced draw per run of quads sharing a texture, each texel times the
// sprite's tint, blended by its alpha times the opacity, sampled as the image was grabbed
// (mode 1, the program's, point-samples). The quad list is uploaded once per
// frame, and not at all when it equals the last one (a still scene costs no upload).
#include <cstring>
#include <vector>

#include "platform/backend_draw.h"
#include "platform/gl/renderers.h"

namespace kit::backend {
namespace {

constexpr const char* FragmentShader = R"(
uniform sampler2D image;
in vec2 texCoord;
flat in vec4 colour;
out vec4 fragment;
void main() { fragment = texture(image, texCoord) * colour; }
)";

struct {
  GLuint program = 0;
  GLint bufferSize = -1;
  QuadBatch batch;
  std::vector<SpriteQuad> uploaded;  // what the batch's buffer holds now
} state;

}  // namespace

bool InitSpriteRenderer() {
  state.program = CompileQuadProgram("sprites", FragmentShader, "image", state.bufferSize);
  if (state.program == 0) return false;
  MakeQuadBatch(state.batch);
  return true;
}

void ShutDownSpriteRenderer() {
  DeleteProgram(state.program);
  FreeQuadBatch(state.batch);
  state.uploaded.clear();
}

void DrawSpriteRuns(const SpriteQuad* quads, int quadCount, const SpriteRun* runs, int runCount,
                    int bufferWidth, int bufferHeight) {
  if (state.program == 0 || quadCount <= 0 || runCount <= 0) return;
  BeginQuads(state.batch, state.program, state.bufferSize, bufferWidth, bufferHeight);
  const std::size_t bytes = static_cast<std::size_t>(quadCount) * sizeof(SpriteQuad);
  if (state.uploaded.size() != static_cast<std::size_t>(quadCount) ||
      std::memcmp(state.uploaded.data(), quads, bytes) != 0) {
    UploadQuads(state.batch, quads, quadCount);
    state.uploaded.assign(quads, quads + quadCount);
  }
  for (int r = 0; r < runCount; ++r) {
    const SpriteRun& run = runs[r];
    if (run.first < 0 || run.count <= 0 || run.count > quadCount - run.first) continue;
    DrawQuads(run.first, run.count, static_cast<GLuint>(run.texture));
  }
  EndQuads();
}

}  // namespace kit::backend
