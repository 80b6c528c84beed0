// What the backend's renderers share: their set-up and tear-down, called by draw.cpp, the
// draw counter, and the screen-space quad batch that sprites and text both draw with.
#pragma once

#include <cstdint>

#include "platform/backend_draw.h"
#include "platform/gl/gl.h"

namespace kit::backend {

bool InitSpriteRenderer();
void ShutDownSpriteRenderer();
bool InitMeshRenderer();
void ShutDownMeshRenderer();
bool InitTextRenderer();
void ShutDownTextRenderer();
bool InitShapeRenderer();
void ShutDownShapeRenderer();

// The texture is being deleted: its mipmaps (made by the mesh renderer) go with it.
void ForgetMeshTexture(GLuint texture);

// Counts one GL draw call; every renderer calls it beside each glDraw*.
void CountDrawCall();

// Points vertex attribute `index` at a BGRA-ordered 0xAARRGGBB colour, read as normalised
// RGBA: GL 3.2's GL_BGRA attribute size spares swizzling on the CPU.
void ColourAttribute(GLuint index, GLsizei stride, std::uintptr_t offset);
// A float attribute of `size` components at `offset` in a buffer of `stride`-byte records.
void FloatAttribute(GLuint index, GLint size, GLsizei stride, std::uintptr_t offset);
void DeleteProgram(GLuint& program);

// ---- Quad batches ----
// Screen-space rectangles (SpriteQuad records) drawn as instanced four-corner strips from
// texture unit 0, sampled as the texture says (images of GrabImage's mode 1 and the glyph
// atlases point-sample), blended with straight alpha, without depth test.
// The vertex shader below feeds a fragment shader `texCoord` and a flat `colour` (the tint);
// the program must have a `vec2 bufferSize` uniform.
extern const char* const QuadVertexShader;
struct QuadBatch {
  GLuint vao = 0;
  GLuint buffer = 0;
  int capacity = 0;  // quads the buffer holds
};
// A program of QuadVertexShader and this fragment shader, its sampler `samplerName` on unit 0
// and `bufferSizeUniform` found; 0 on failure.
GLuint CompileQuadProgram(const char* name, const char* fragmentShader, const char* samplerName,
                          GLint& bufferSizeUniform);
void MakeQuadBatch(QuadBatch& batch);
void FreeQuadBatch(QuadBatch& batch);
// Binds the batch and program and sets the blending.
void BeginQuads(const QuadBatch& batch, GLuint program, GLint bufferSizeUniform, int bufferWidth,
                int bufferHeight);
// Replaces the buffer's first `count` quads (after BeginQuads).
void UploadQuads(QuadBatch& batch, const SpriteQuad* quads, int count);
// The same for records of another layout, `stride` bytes each (the sprites' own).
void UploadRecords(QuadBatch& batch, const void* records, int count, GLsizei stride);
// One instanced draw of quads [first, first + count) with this texture.
void DrawQuads(int first, int count, GLuint texture);
void EndQuads();

}  // namespace kit::backend
