// Sprite batches: one instanced draw per run of sprites sharing a texture, each a turned
// rectangle whose corners the CPU has placed, each texel times the sprite's tint, blended by
// its alpha times the opacity, sampled as the image was made (mode 1 and PNG images
// point-sample). The texture coordinate is clamped to the frame's outermost texel centres, so
// a frame cut from a sheet never samples its neighbours, smoothed or turned; for a whole image
// the clamp changes no texel the edge clamp would not have given. The sprite list is uploaded
// once per frame, and not at all when it equals the last one (a still scene costs no upload).
#include <cstddef>
#include <cstring>
#include <vector>

#include "platform/backend_draw.h"
#include "platform/gl/gl_util.h"
#include "platform/gl/renderers.h"

namespace kit::backend {
namespace {

constexpr const char* VertexShader = R"(
layout(location = 0) in vec4 origin;  // corner x, y; across x, y
layout(location = 1) in vec2 down;
layout(location = 2) in vec4 tint;
layout(location = 3) in vec4 uv;      // u0, v0, u1, v1
layout(location = 4) in vec4 frame;   // the texel centres sampling stays within
uniform vec2 bufferSize;
out vec2 texCoord;
flat out vec4 colour;
flat out vec4 bounds;
void main() {
  vec2 corner = vec2(gl_VertexID & 1, gl_VertexID >> 1);
  vec2 pixel = origin.xy + corner.x * origin.zw + corner.y * down;
  texCoord = mix(uv.xy, uv.zw, corner);
  colour = ATTRIBUTE_COLOUR(tint);
  bounds = frame;
  gl_Position = vec4(pixel.x / bufferSize.x * 2.0 - 1.0, 1.0 - pixel.y / bufferSize.y * 2.0, 0.0, 1.0);
}
)";

constexpr const char* FragmentShader = R"(
uniform sampler2D image;
in vec2 texCoord;
flat in vec4 colour;
flat in vec4 bounds;
out vec4 fragment;
void main() { fragment = texture(image, clamp(texCoord, bounds.xy, bounds.zw)) * colour; }
)";

constexpr GLsizei Stride = sizeof(SpriteDraw);

struct {
  GLuint program = 0;
  GLint bufferSize = -1;
  QuadBatch batch;
  std::vector<SpriteDraw> uploaded;  // what the batch's buffer holds now
} state;

}  // namespace

bool InitSpriteRenderer() {
  state.program = CompileProgram("sprites", VertexShader, FragmentShader);
  if (state.program == 0) return false;
  state.bufferSize = glGetUniformLocation(state.program, "bufferSize");
  glUseProgram(state.program);
  glUniform1i(glGetUniformLocation(state.program, "image"), 0);
  glUseProgram(0);
  MakeQuadBatch(state.batch);
  // Two attributes beyond the text cells' three: the turn's second edge and the frame.
  glBindVertexArray(state.batch.vao);
  for (GLuint i = 3; i < 5; ++i) {
    glEnableVertexAttribArray(i);
    glVertexAttribDivisor(i, 1);
  }
  glBindVertexArray(0);
  return true;
}

void ShutDownSpriteRenderer() {
  DeleteProgram(state.program);
  FreeQuadBatch(state.batch);
  state.uploaded.clear();
}

void DrawSpriteRuns(const SpriteDraw* sprites, int spriteCount, const SpriteRun* runs,
                    int runCount, int bufferWidth, int bufferHeight) {
  if (state.program == 0 || spriteCount <= 0 || runCount <= 0) return;
  BeginQuads(state.batch, state.program, state.bufferSize, bufferWidth, bufferHeight);
  const std::size_t bytes = static_cast<std::size_t>(spriteCount) * sizeof(SpriteDraw);
  if (state.uploaded.size() != static_cast<std::size_t>(spriteCount) ||
      std::memcmp(state.uploaded.data(), sprites, bytes) != 0) {
    UploadRecords(state.batch, sprites, spriteCount, Stride);
    state.uploaded.assign(sprites, sprites + spriteCount);
  }
  for (int r = 0; r < runCount; ++r) {
    const SpriteRun& run = runs[r];
    if (run.first < 0 || run.count <= 0 || run.count > spriteCount - run.first) continue;
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(run.texture));
    // GL 3.3 has no base instance, so each draw points the attributes at its first sprite.
    const std::uintptr_t base = static_cast<std::uintptr_t>(run.first) * Stride;
    FloatAttribute(0, 4, Stride, base + offsetof(SpriteDraw, x));
    FloatAttribute(1, 2, Stride, base + offsetof(SpriteDraw, downX));
    ColourAttribute(2, Stride, base + offsetof(SpriteDraw, tint));
    FloatAttribute(3, 4, Stride, base + offsetof(SpriteDraw, u0));
    FloatAttribute(4, 4, Stride, base + offsetof(SpriteDraw, frameLeft));
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, run.count);
    CountDrawCall();
  }
  EndQuads();
}

}  // namespace kit::backend
