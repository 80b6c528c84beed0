// The backend's drawing as a whole: brings the four renderers up and down together, keeps
// the draw-call count that tests and benchmarks read, and holds the quad batch that sprites
// and text share.
#include <algorithm>
#include <cstddef>

#include "platform/backend_draw.h"
#include "platform/gl/gl_util.h"
#include "platform/gl/renderers.h"

namespace kit::backend {
namespace {

struct {
  long long drawCalls = 0;
} state;

// Doubles as the record size in UploadQuads and the step between quads in DrawQuads, so both agree
// on where a quad starts.
constexpr GLsizei QuadStride = sizeof(SpriteQuad);

}  // namespace

bool InitDrawing() {
  state.drawCalls = 0;  // counted from each start-up
  // The chain stops at the first renderer that fails, and ShutDownDrawing then runs over all four,
  // so each shutdown must cope with a renderer that never started.
  if (InitSpriteRenderer() && InitMeshRenderer() && InitTextRenderer() &&
      InitShapeRenderer()) return true;
  ShutDownDrawing();
  return false;
}

// Only a renderer's program can fail to be made; its buffers and vertex arrays cannot.
const char* DrawingFailure() { return ProgramFailure(); }

// Takes the renderers down in the reverse of InitDrawing's order.
void ShutDownDrawing() {
  ShutDownShapeRenderer();
  ShutDownTextRenderer();
  ShutDownMeshRenderer();
  ShutDownSpriteRenderer();
}

long long DrawCallCount() { return state.drawCalls; }
void CountDrawCall() { ++state.drawCalls; }

void ColourAttribute(GLuint index, GLsizei stride, std::uintptr_t offset) {
  PackedColourAttribute(index, stride, reinterpret_cast<const void*>(offset));
}

void FloatAttribute(GLuint index, GLint size, GLsizei stride, std::uintptr_t offset) {
  glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offset));
}

// Zeroing the caller's name makes a second call harmless.
void DeleteProgram(GLuint& program) {
  if (program) glDeleteProgram(program);
  program = 0;
}

// ---- Quad batches ----

const char* const QuadVertexShader = R"(
layout(location = 0) in vec4 rect;  // left, top, right, bottom in pixels, y down
layout(location = 1) in vec4 uv;    // u0, v0, u1, v1
layout(location = 2) in vec4 tint;
uniform vec2 bufferSize;
out vec2 texCoord;
flat out vec4 colour;
void main() {
  vec2 corner = vec2(gl_VertexID & 1, gl_VertexID >> 1);
  vec2 pixel = mix(rect.xy, rect.zw, corner);
  texCoord = mix(uv.xy, uv.zw, corner);
  colour = ATTRIBUTE_COLOUR(tint);
  gl_Position = vec4(pixel.x / bufferSize.x * 2.0 - 1.0, 1.0 - pixel.y / bufferSize.y * 2.0, 0.0, 1.0);
}
)";

// Returns 0 on failure and leaves bufferSizeUniform untouched. The sampler's unit is stored in the
// program, so setting it once is enough; it is unit 0, the one BeginQuads makes active.
GLuint CompileQuadProgram(const char* name, const char* fragmentShader, const char* samplerName,
                          GLint& bufferSizeUniform) {
  const GLuint program = CompileProgram(name, QuadVertexShader, fragmentShader);
  if (program == 0) return 0;
  bufferSizeUniform = glGetUniformLocation(program, "bufferSize");
  glUseProgram(program);
  glUniform1i(glGetUniformLocation(program, samplerName), 0);
  glUseProgram(0);
  return program;
}

void MakeQuadBatch(QuadBatch& batch) {
  glGenVertexArrays(1, &batch.vao);
  glGenBuffers(1, &batch.buffer);
  glBindVertexArray(batch.vao);
  for (GLuint i = 0; i < 3; ++i) {
    glEnableVertexAttribArray(i);
    // A divisor of 1 advances the attribute once per instance, so the four corners of a quad share
    // one record. The pointers themselves are set by DrawQuads.
    glVertexAttribDivisor(i, 1);
  }
  glBindVertexArray(0);
}

void FreeQuadBatch(QuadBatch& batch) {
  if (batch.vao) glDeleteVertexArrays(1, &batch.vao);
  if (batch.buffer) glDeleteBuffers(1, &batch.buffer);
  batch = {};
}

// Leaves the batch's vertex array and buffer bound, which UploadRecords and DrawQuads rely on;
// EndQuads unbinds them.
void BeginQuads(const QuadBatch& batch, GLuint program, GLint bufferSizeUniform, int bufferWidth,
                int bufferHeight) {
  glUseProgram(program);
  glUniform2f(bufferSizeUniform, static_cast<float>(bufferWidth), static_cast<float>(bufferHeight));
  glBindVertexArray(batch.vao);
  glBindBuffer(GL_ARRAY_BUFFER, batch.buffer);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  // Alpha takes a source factor of one so that coverage builds up: 0.5 over 0.5 gives 0.5 + 0.5 ×
  // 0.5 = 0.75, where the colour factors would give 0.5.
  glEnable(GL_BLEND);
  // Straight alpha: colour = source × a + below × (1 − a).
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glActiveTexture(GL_TEXTURE0);
}

void UploadQuads(QuadBatch& batch, const SpriteQuad* quads, int count) {
  UploadRecords(batch, quads, count, QuadStride);
}

// Capacity counts records, not bytes, so a batch must keep to one stride. With room for 100, a
// count of 120 grows it to 200 and a count of 500 to 500.
void UploadRecords(QuadBatch& batch, const void* records, int count, GLsizei stride) {
  if (count > batch.capacity) {
    batch.capacity = std::max(count, batch.capacity * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.capacity) * stride, nullptr,
                 GL_DYNAMIC_DRAW);
  }
  // Writes from the start of the buffer, so an upload replaces the records of the one before.
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(count) * stride, records);
}

void DrawQuads(int first, int count, GLuint texture) {
  glBindTexture(GL_TEXTURE_2D, texture);
  // GL 3.3 has no base instance, so each draw points the attributes at its first quad.
  const std::uintptr_t base = static_cast<std::uintptr_t>(first) * QuadStride;
  FloatAttribute(0, 4, QuadStride, base + offsetof(SpriteQuad, left));
  FloatAttribute(1, 4, QuadStride, base + offsetof(SpriteQuad, u0));
  ColourAttribute(2, QuadStride, base + offsetof(SpriteQuad, tint));
  // Vertex numbers 0 to 3 become the corners (0,0), (1,0), (0,1) and (1,1) in the vertex shader, a
  // strip of two triangles per instance.
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, count);
  CountDrawCall();
}

// Depth testing and face culling stay off after this; whatever draws next must enable them if it
// needs them.
void EndQuads() {
  glBindTexture(GL_TEXTURE_2D, 0);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glUseProgram(0);
}

}  // namespace kit::backend
