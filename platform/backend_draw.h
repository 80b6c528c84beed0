// The seam to the platform's drawing: sprite batches, meshes and glyphs. Implemented in pure
// OpenGL (gl/), the same on every system. Every call here draws into the bound back
// buffer at once; the kit's modules gather their values first, so a frame costs a handful of
// uploads and draws however many kit calls came before it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/matrices.h"
#include "platform/core/shapes.h"

namespace kit::backend {

// Compiles shaders and makes buffers once the GL context exists; false on failure.
bool InitDrawing();
// Why InitDrawing last failed, in a few words ("the mesh shader's vertex stage does not
// compile").
const char* DrawingFailure();
void ShutDownDrawing();

// GL draw calls issued since start-up, for tests and benchmarks that count batches.
long long DrawCallCount();

// ---- Quads ----
// A screen-space rectangle (a text cell), already clipped to the back buffer. Pixels, y
// growing downwards; texture coordinates have v = 0 at the image's top row.
struct SpriteQuad {
  float left, top, right, bottom;
  float u0, v0, u1, v1;
  std::uint32_t tint;  // 0xAARRGGBB: the colour multiplies the image, alpha is the opacity
};

// ---- Sprites ----
// One sprite as drawn: a parallelogram (a turned rectangle) from corner (x, y), where the
// texture shows (u0, v0), along `across` to the corner showing (u1, v0) and along `down` to
// the one showing (u0, v1). Pixels, y growing downwards; v = 0 at the texture's top row.
// Sampling stays inside the frame rectangle (texture coordinates of its outermost texels'
// centres), so a frame of a sheet never shows its neighbours' texels at any size or angle.
struct SpriteDraw {
  float x, y, acrossX, acrossY;
  float downX, downY;
  float u0, v0, u1, v1;
  float frameLeft, frameTop, frameRight, frameBottom;
  std::uint32_t tint;  // 0xAARRGGBB: the colour multiplies the image, alpha is the opacity
};
// Consecutive sprites drawn with one texture.
struct SpriteRun {
  int texture;
  int first;
  int count;
};
// Draws each run in order, sampled as each texture says, blended by alpha, without depth test:
// one draw per run. The sprites are uploaded only when they differ from the last call's.
void DrawSpriteRuns(const SpriteDraw* sprites, int spriteCount, const SpriteRun* runs,
                    int runCount, int bufferWidth, int bufferHeight);

// ---- Meshes ----
// The unit meshes objects are drawn from (made by InitDrawing; 0 before), each of unit size
// about the origin:
// the box an untextured cube is drawn from, lit per face;
int BoxMesh();
// the box with texture coordinates on each face, for a textured cube;
int FacedBoxMesh();
// the sphere of diameter 1: a square facing the eye over its outline (the box's back faces
// when the eye is near it), each pixel ray-cast to the ellipsoid its matrix makes, so its
// outline and normals are exact at any size for 2 triangles;
int SphereMesh();
// the square in the plane z = 0, facing −z (the default camera), the image upright on it.
int PlaneMesh();
// One object: the first three rows of its world matrix and its diffuse colour.
struct MeshInstance {
  float rows[3][4];
  std::uint32_t diffuse;  // 0xAARRGGBB, alpha unused
};
struct MeshRun {
  int mesh;
  int first;
  int count;
  int texture;  // 0: the diffuse colour alone
  // The image's part of the texture: u, v of its top-left corner, its width and height, in
  // 0…1 (an image cut from a sheet is a part of the sheet's texture).
  float frame[4];
};
struct Lighting {
  Vec3 ambient;      // 0…1 per channel, already scaled by the ambient level
  Vec3 lightColour;  // 0…1
  Vec3 toLight;      // unit vector against the direction the light travels
};
// Uploads instances [changedFirst, changedFirst + changedCount) and draws each run with one
// instanced draw (a run of 1024 boxes or more in up to 4 pieces, flushed between, so the
// rasteriser works on one while the next is prepared), lit, depth-tested, back faces culled.
// A run's texture multiplies its diffuse colour, sampled with mipmaps (made at its first use
// here; the texture's own sampling, which sprites use, stays as it was). `eye` is the
// camera's place, from which spheres are ray-cast; a sphere's mipmap level follows its size
// on a buffer `bufferHeight` pixels high.
void DrawMeshRuns(const MeshInstance* instances, int instanceCount, int changedFirst,
                  int changedCount, const MeshRun* runs, int runCount,
                  const Mat4& viewProjection, Vec3 eye, int bufferHeight,
                  const Lighting& lighting);

// ---- Shapes ----
// Writes the colour (all four bytes, no blending) into every pixel of these rectangles,
// already clipped to the back buffer, in one draw, after the dots queued before.
void FillRects(const PixelRect* rects, int count, std::uint32_t colour, int bufferWidth,
               int bufferHeight);

// ---- Text ----
struct TextStyle {
  int cellHeight;
  std::uint32_t foreground;
  std::uint32_t background;
  bool opaque;  // each cell a box in the background colour under the glyph
};
// Glyphs from the kit's built-in face only, never the system's (StartOptions::builtInFace).
void UseBuiltInFace(bool builtIn);
// The font file's bytes become the face of every cell height from now on (the other faces
// wait behind it), once they open as a TrueType or OpenType font that renders at this height;
// otherwise false with the cause in a few words, the face as it was.
bool UseFontFile(std::vector<unsigned char> bytes, int cellHeight, std::string& cause);
// Back to the face before any font file.
void ForgetFontFile();
// Width of one character cell at this cell height; glyphs are rendered on first use.
int TextCellWidth(int cellHeight);
// Draws the characters in one row of cells, the first cell's top-left corner at (x, y).
void DrawTextRow(std::string_view text, long long x, long long y, const TextStyle& style,
              int bufferWidth, int bufferHeight);

}  // namespace kit::backend
