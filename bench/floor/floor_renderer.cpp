// The floor renderer's GL work. Per frame it uploads 12 floats per cube and 8 bytes per
// sprite, and makes one clear, two draws and one blit; everything else is made once.
#include "bench/floor/floor_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <numbers>

namespace floor_gl {
namespace {

// The viewport, the sprite shader's screenSize, the offscreen back buffer and ReadBack all use
// this one size. The window's real size matters in BlitToWindow alone.
constexpr int Width = bench::ScreenWidth;
constexpr int Height = bench::ScreenHeight;

// Per cube, three rows of its world matrix (rotation about x, then y, then z, then the move,
// made on the CPU once per cube rather than per vertex). Left-handed world (+z away from the
// camera) drawn straight into GL's left-handed clip space, so no axis is flipped.
// Lighting per face: ambient 0x3F of white on a white ambient material, plus the diffuse
// colour times N·−L for the one white directional light.
const char* const CubeVertexShader = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec4 row0;
layout(location = 3) in vec4 row1;
layout(location = 4) in vec4 row2;
layout(location = 5) in vec4 colour;
uniform mat4 viewProjection;
uniform vec3 toLight;
flat out vec3 shade;
void main() {
  vec4 p = vec4(position, 1.0);
  vec3 n = vec3(dot(row0.xyz, normal), dot(row1.xyz, normal), dot(row2.xyz, normal));
  shade = min(vec3(63.0 / 255.0) + colour.rgb * max(dot(n, toLight), 0.0), vec3(1.0));
  gl_Position = viewProjection * vec4(dot(row0, p), dot(row1, p), dot(row2, p), 1.0);
}
)";

// Flat shading gives both triangles of a face one colour, taken from the provoking vertex. Alpha
// is 1, so cubes leave the target opaque.
const char* const CubeFragmentShader = R"(#version 330 core
flat in vec3 shade;
out vec4 fragment;
void main() { fragment = vec4(shade, 1.0); }
)";

// One instance per sprite, corners from gl_VertexID; pixel y grows downwards.
const char* const SpriteVertexShader = R"(#version 330 core
layout(location = 0) in vec2 corner;
layout(location = 1) in vec4 tint;
uniform vec2 spriteSize;
uniform vec2 screenSize;
out vec2 uv;
out vec4 colour;
void main() {
  vec2 unit = vec2(gl_VertexID & 1, gl_VertexID >> 1);
  vec2 pixel = corner + unit * spriteSize;
  uv = unit;
  colour = tint;
  gl_Position = vec4(pixel.x / screenSize.x * 2.0 - 1.0, 1.0 - pixel.y / screenSize.y * 2.0, 0, 1);
}
)";

// The gradient's texels have alpha 255, so the tint's alpha alone sets how strongly glBlendFunc
// mixes a sprite over the cubes.
const char* const SpriteFragmentShader = R"(#version 330 core
in vec2 uv;
in vec4 colour;
uniform sampler2D image;
out vec4 fragment;
void main() { fragment = texture(image, uv) * colour; }
)";

// Returns 0 on failure, which is no valid shader name, so Link can test for it. A log longer than
// the array is cut off and stays terminated.
GLuint CompileStage(GLenum stage, const char* source) {
  GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    std::fprintf(stderr, "floor: shader: %s\n", log);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

GLuint Link(const char* vertex, const char* fragment) {
  // Both stages are compiled before either result is looked at, so errors in both shaders are
  // printed in one run.
  GLuint vs = CompileStage(GL_VERTEX_SHADER, vertex);
  GLuint fs = CompileStage(GL_FRAGMENT_SHADER, fragment);
  if (vs == 0 || fs == 0) return 0;
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // Deleting an attached shader just marks it: GL keeps it until the program itself is deleted, so
  // Release has no shaders to handle.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    std::fprintf(stderr, "floor: shader program did not link\n");
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

// Column-major: perspective (vertical FOV 61.962135°, 4:3, near 1, far 3000) times the
// camera's move to (0, 0, −250).
void ViewProjection(float out[16]) {
  // Half the angle is about 30.98°, whose tangent is about 0.600, so f is about 1.666 and f /
  // aspect about 1.249.
  const float fov = 61.962135f * std::numbers::pi_v<float> / 180.0f;
  const float f = 1.0f / std::tan(fov / 2);
  const float aspect = static_cast<float>(Width) / Height;
  const float n = 1, far = 3000;
  // With w equal to the view depth z, these two map near to −1 and far to 1. At z = 1, (3001 −
  // 6000) / 2999 = −1. At z = 3000, zz * 3000 + zw is 3000, and divided by w it gives 1.
  const float zz = (far + n) / (far - n);
  const float zw = -2 * far * n / (far - n);
  const float cameraZ = -250;
  // Each group of four is a column. The 1 in the third column makes w = +z, as the view looks
  // along +z. The last column folds in the camera: view depth is world z + 250, so a point at the
  // world origin gets w = 250.
  const float m[16] = {f / aspect, 0, 0, 0,  0, f, 0, 0,  0, 0, zz, 1,
                       0, 0, zz * -cameraZ + zw, -cameraZ};
  for (int i = 0; i < 16; ++i) out[i] = m[i];
}

// 24 vertices (position, normal), four per face, wound clockwise seen from outside.
void CubeMesh(std::vector<float>& vertices, std::vector<GLushort>& indices) {
  const float h = bench::CubeEdge / 2;
  // Each face: outward normal n and two in-face axes u, v with u × v = n.
  const float faces[6][3][3] = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
  };
  // With u × v = n this order runs counter-clockwise in right-handed axes, hence clockwise in this
  // left-handed world, which matches glFrontFace(GL_CW). Reordering the corners or swapping u and
  // v would get the outer faces culled.
  const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (int f = 0; f < 6; ++f) {
    const auto& [n, u, v] = faces[f];
    // Six floats make a vertex, so the size gives the next free index: before face 2 there are 48
    // floats and base is 8.
    const auto base = static_cast<GLushort>(vertices.size() / 6);
    for (const auto& c : corners) {
      for (int k = 0; k < 3; ++k) vertices.push_back(h * (n[k] + c[0] * u[k] + c[1] * v[k]));
      for (int k = 0; k < 3; ++k) vertices.push_back(n[k]);
    }
    // Both triangles start on the face's vertex 0 and share the diagonal 0–2. Six faces give the
    // 36 indices StartNextFrame draws.
    for (int k : {0, 1, 2, 0, 2, 3}) indices.push_back(static_cast<GLushort>(base + k));
  }
}

// The same cube over its 8 corners: each face's two triangles start on a corner of its own,
// which carries the face's normal (flat values come from the first vertex, see Init).
void CornerMesh(std::vector<float>& vertices, std::vector<GLushort>& indices) {
  std::vector<float> faceVertices;
  std::vector<GLushort> faceIndices;
  CubeMesh(faceVertices, faceIndices);
  // Corner number from the signs of a position: x, y, z as bits 0, 1, 2.
  auto cornerOf = [&](int v) {
    int c = 0;
    // For example (−h, +h, +h) gives 0 + 2 + 4 = corner 6.
    for (int k = 0; k < 3; ++k) c |= (faceVertices[v * 6 + k] > 0) << k;
    return c;
  };
  // Which of its four vertices each face starts on: the first choice giving six corners.
  int starts = 0;
  // starts packs six 2-bit choices, face 0 in the lowest bits, hence 4^6 = 4096 combinations. The
  // search ends at 73 = 1 + (2 << 2) + (1 << 6): faces 0 to 5 start on corners 3, 6, 2, 1, 4 and
  // 0. Changing the face table or the corner order in CubeMesh changes this result.
  for (; starts < 4096; ++starts) {
    int used = 0;
    bool clash = false;
    for (int f = 0; f < 6 && !clash; ++f) {
      // used holds one bit per corner already taken. Two faces sharing a starting corner would
      // need two normals in one vertex, so the combination is dropped at the first repeat.
      const int bit = 1 << cornerOf(f * 4 + ((starts >> (2 * f)) & 3));
      clash = (used & bit) != 0;
      used |= bit;
    }
    if (!clash) break;
  }
  // Eight corners serve six faces, so two (5 and 7) keep a zero normal. That does no harm while no
  // triangle starts on them.
  vertices.assign(8 * 6, 0.0f);
  for (int v = 0; v < 24; ++v) {
    // Each corner is written three times, once per face that meets there, with the same position.
    for (int k = 0; k < 3; ++k) vertices[cornerOf(v) * 6 + k] = faceVertices[v * 6 + k];
  }
  for (int f = 0; f < 6; ++f) {
    // Turning the vertex order by r keeps the winding and puts the normal's corner first in both
    // triangles. Face 0 has r = 1, so its vertices 1, 2, 3 and 1, 3, 0 become corners 3, 7, 5 and
    // 3, 5, 1.
    const int r = (starts >> (2 * f)) & 3;
    const int first = f * 4 + r;
    for (int k = 0; k < 3; ++k) vertices[cornerOf(first) * 6 + 3 + k] = faceVertices[first * 6 + 3 + k];
    // The same quad, split along the diagonal from its starting corner.
    for (int k : {0, 1, 2, 0, 2, 3}) indices.push_back(static_cast<GLushort>(cornerOf(f * 4 + (r + k) % 4)));
  }
}

}  // namespace

// The match is exact and case-sensitive. An unknown name returns the plain flags with valid false,
// so the caller has to test valid before using the result.
Variant Variant::Named(const std::string& name) {
  if (name == "plain") return {};
  if (name == "best") return {.direct = true, .cornerCube = true, .overlap = true};
  Variant v;
  v.valid = false;
  return v;
}

// Framebuffer 0 is the window's. Each drawing method calls this first, because BlitToWindow and
// ReadBack leave other bindings behind.
void Renderer::BindTarget() const {
  glBindFramebuffer(GL_FRAMEBUFFER, variant_.direct ? 0 : framebuffer_);
}

// Needs a current context. The scene given here fixes the buffer sizes: later calls must pass one
// with at least as many cubes and no more sprites.
bool Renderer::Init(const bench::Scene& scene) {
  cubeProgram_ = Link(CubeVertexShader, CubeFragmentShader);
  spriteProgram_ = Link(SpriteVertexShader, SpriteFragmentShader);
  if (cubeProgram_ == 0 || spriteProgram_ == 0) return false;

  float vp[16];
  ViewProjection(vp);
  // glUniform calls act on the program in use, so each program is made current before its values
  // are set. They stay with the program and are not sent again per frame.
  glUseProgram(cubeProgram_);
  glUniformMatrix4fv(glGetUniformLocation(cubeProgram_, "viewProjection"), 1, GL_FALSE, vp);
  const float lx = 0.1f, ly = -0.7f, lz = 0.2f;
  const float len = std::sqrt(lx * lx + ly * ly + lz * lz);
  // The light travels along (0.1, −0.7, 0.2), and the shader wants the unit vector towards it. The
  // length is √0.54, about 0.735, giving about (−0.136, 0.953, −0.272), so upward faces are the
  // brightest.
  glUniform3f(glGetUniformLocation(cubeProgram_, "toLight"), -lx / len, -ly / len, -lz / len);
  glUseProgram(spriteProgram_);
  glUniform2f(glGetUniformLocation(spriteProgram_, "spriteSize"), bench::SpriteSide,
              bench::SpriteSide);
  glUniform2f(glGetUniformLocation(spriteProgram_, "screenSize"), Width, Height);
  // Texture unit 0 is the one active by default, and no call here changes it, so glBindTexture in
  // DrawSprites reaches this sampler.
  glUniform1i(glGetUniformLocation(spriteProgram_, "image"), 0);

  // Cubes: static mesh and colours, per-instance centre and angles rewritten every frame.
  std::vector<float> vertices;
  std::vector<GLushort> indices;
  if (variant_.cornerCube) {
    CornerMesh(vertices, indices);
  } else {
    CubeMesh(vertices, indices);
  }
  cubeCount_ = scene.CubeCount();
  cubeData_.assign(static_cast<std::size_t>(cubeCount_) * 12, 0.0f);
  glGenVertexArrays(1, &cubeVao_);
  glBindVertexArray(cubeVao_);
  GLuint elements = 0;
  glGenBuffers(1, &cubeMesh_);
  glGenBuffers(1, &elements);
  glBindBuffer(GL_ARRAY_BUFFER, cubeMesh_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
               vertices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                        reinterpret_cast<void*>(3 * sizeof(float)));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, elements);  // kept by the VAO
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)),
               indices.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &cubeInstances_);
  glBindBuffer(GL_ARRAY_BUFFER, cubeInstances_);
  // Null data reserves the storage without filling it; StartNextFrame writes the whole of it
  // before each cube draw.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(cubeData_.size() * sizeof(float)),
               nullptr, GL_STREAM_DRAW);
  // A cube takes 48 bytes, and its rows start at bytes 0, 16 and 32 for locations 2, 3 and 4. The
  // divisor of 1 moves on per cube instead of per vertex.
  for (GLuint row = 0; row < 3; ++row) {
    glEnableVertexAttribArray(2 + row);
    glVertexAttribPointer(2 + row, 4, GL_FLOAT, GL_FALSE, 12 * sizeof(float),
                          reinterpret_cast<void*>(row * 4 * sizeof(float)));
    glVertexAttribDivisor(2 + row, 1);
  }
  // Packed 0xAARRGGBB is B, G, R, A in memory: GL_BGRA reads it as it stands.
  glGenBuffers(1, &cubeColours_);
  glBindBuffer(GL_ARRAY_BUFFER, cubeColours_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scene.cubeColour.size() * 4),
               scene.cubeColour.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(5);
  // GL accepts GL_BGRA here just with normalised values, so the GL_TRUE is required. The shader
  // then sees colours from 0 to 1 in r, g, b order.
  glVertexAttribPointer(5, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 4, nullptr);
  glVertexAttribDivisor(5, 1);

  // Sprites: one instance each.
  sprites_.reserve(static_cast<std::size_t>(scene.SpriteCount()));
  glGenVertexArrays(1, &spriteVao_);
  glBindVertexArray(spriteVao_);
  glGenBuffers(1, &spriteInstances_);
  glBindBuffer(GL_ARRAY_BUFFER, spriteInstances_);
  // Sized for every sprite in the scene; DrawSprites may upload fewer, since it skips those off
  // the screen.
  glBufferData(GL_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(scene.SpriteCount() * sizeof(SpriteInstance)), nullptr,
               GL_STREAM_DRAW);
  glEnableVertexAttribArray(0);
  // Corners stay unnormalised, so the shader receives whole pixel numbers, while the tint below is
  // scaled from 0–255 to 0–1.
  glVertexAttribPointer(0, 2, GL_SHORT, GL_FALSE, sizeof(SpriteInstance), nullptr);
  glVertexAttribDivisor(0, 1);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(SpriteInstance),
                        reinterpret_cast<void*>(offsetof(SpriteInstance, r)));
  glVertexAttribDivisor(1, 1);
  glBindVertexArray(0);

  std::vector<std::uint32_t> texels;  // RGBA bytes, row 0 at the top of the sprite
  for (int y = 0; y < bench::SpriteSide; ++y) {
    for (int x = 0; x < bench::SpriteSide; ++x) {
      const auto c = static_cast<std::uint32_t>(bench::GradientLevel(x, y));
      // The three colour bytes are equal, so a level of 128 becomes 0xFF808080. A level above 255
      // would spill into the neighbouring channel.
      texels.push_back(0xFF000000u | c << 16 | c << 8 | c);
    }
  }
  glGenTextures(1, &gradient_);
  glBindTexture(GL_TEXTURE_2D, gradient_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, bench::SpriteSide, bench::SpriteSide, 0, GL_RGBA,
               GL_UNSIGNED_BYTE, texels.data());
  // The default minifying filter expects mipmaps; with level 0 alone the texture would be
  // incomplete and not sample its image.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  glGenTextures(1, &colourBuffer_);
  glBindTexture(GL_TEXTURE_2D, colourBuffer_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, Width, Height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glGenRenderbuffers(1, &depthBuffer_);
  glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, Width, Height);
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colourBuffer_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
  // The offscreen buffer is built and checked for every variant, even when drawing directly leaves
  // it unused.
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    std::fprintf(stderr, "floor: back buffer incomplete\n");
    return false;
  }
  // Building the framebuffer left it bound, so the real target has to be chosen before the first
  // clear.
  BindTarget();
  glViewport(0, 0, Width, Height);
  // GL takes flat values from the last vertex by default, which would pick the wrong normals from
  // CornerMesh. CubeMesh needs no change, as a face's four vertices share one normal.
  if (variant_.cornerCube) glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
  glClearColor(32 / 255.0f, 48 / 255.0f, 64 / 255.0f, 1);
  // The frame loop draws sprites before its first StartNextFrame, so the first frame shows them
  // over this plain colour, without cubes.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Winding, culled side and blend function are set once. The draw methods just switch culling,
  // blending and the depth test on and off.
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // An error flag raised by an earlier call stays set until it is read, so one check here covers
  // the calls above.
  return glGetError() == GL_NO_ERROR;
}

// Needs the context still current, so it comes before SDL_GL_DeleteContext. GL ignores names that
// are 0, so members Init did not reach are harmless.
void Renderer::Release() {
  const GLuint buffers[] = {cubeMesh_, cubeColours_, cubeInstances_, spriteInstances_};
  glDeleteBuffers(4, buffers);
  const GLuint arrays[] = {cubeVao_, spriteVao_};
  glDeleteVertexArrays(2, arrays);
  const GLuint textures[] = {gradient_, colourBuffer_};
  glDeleteTextures(2, textures);
  glDeleteFramebuffers(1, &framebuffer_);
  glDeleteRenderbuffers(1, &depthBuffer_);
  glDeleteProgram(cubeProgram_);
  glDeleteProgram(spriteProgram_);
}

void Renderer::DrawSprites(const bench::Scene& scene) {
  // Clearing keeps the capacity reserved in Init, so refilling the list need not allocate.
  sprites_.clear();
  for (int i = 0; i < scene.SpriteCount(); ++i) {
    // The cast drops the fraction towards zero: 10.7 becomes 10 and −3.7 becomes −3.
    const int x = static_cast<int>(scene.spriteX[i]);
    const int y = static_cast<int>(scene.spriteY[i]);
    // Wholly off the screen: nothing to draw.
    if (x >= Width || y >= Height || x <= -bench::SpriteSide || y <= -bench::SpriteSide) continue;
    // The test above leaves values between −SpriteSide and the screen size, which keeps the
    // narrowing to 16 bits exact. List order is paint order: later sprites blend over earlier
    // ones.
    sprites_.push_back({static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                        scene.spriteRed[i], scene.spriteGreen[i], scene.spriteBlue[i],
                        scene.spriteAlpha[i]});
  }
  BindTarget();
  glBindVertexArray(spriteVao_);
  glBindBuffer(GL_ARRAY_BUFFER, spriteInstances_);
  glBufferSubData(GL_ARRAY_BUFFER, 0,
                  static_cast<GLsizeiptr>(sprites_.size() * sizeof(SpriteInstance)),
                  sprites_.data());
  glUseProgram(spriteProgram_);
  glBindTexture(GL_TEXTURE_2D, gradient_);
  // Sprites have no depth of their own and must cover the cubes whatever the depth buffer holds.
  // StartNextFrame switches these three states back.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // The four vertex numbers give the corners (0,0), (1,0), (0,1) and (1,1), which as a strip make
  // the sprite's two triangles. With an empty list nothing is drawn.
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(sprites_.size()));
}

void Renderer::BlitToWindow(int windowWidth, int windowHeight) {
  if (variant_.direct) return;  // the frame is in the window already
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // At equal size the pixels are copied one to one. Otherwise the picture is stretched over the
  // whole window with smoothing, without keeping its proportions.
  const bool same = windowWidth == Width && windowHeight == Height;
  glBlitFramebuffer(0, 0, Width, Height, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT,
                    same ? GL_NEAREST : GL_LINEAR);
}

// Runs after the swap, since it clears the target. Its cubes stay there until the next DrawSprites
// puts the sprites over them.
void Renderer::StartNextFrame(const bench::Scene& scene) {
  constexpr float Radians = std::numbers::pi_v<float> / 180;
  float* out = cubeData_.data();
  for (int i = 0; i < cubeCount_; ++i) {
    // The scene's angles are in degrees. With z at 90° and the others 0, the first row starts 0,
    // −1, 0 and the second 1, 0, 0, so a point on +x turns to +y.
    const float sx = std::sin(scene.cubeAngleX[i] * Radians), cx = std::cos(scene.cubeAngleX[i] * Radians);
    const float sy = std::sin(scene.cubeAngleY[i] * Radians), cy = std::cos(scene.cubeAngleY[i] * Radians);
    const float sz = std::sin(scene.cubeAngleZ[i] * Radians), cz = std::cos(scene.cubeAngleZ[i] * Radians);
    // Rz · Ry · Rx, row by row, the centre in the fourth column.
    const float rows[12] = {
        cz * cy, cz * sy * sx - sz * cx, cz * sy * cx + sz * sx, scene.cubeX[i],
        sz * cy, sz * sy * sx + cz * cx, sz * sy * cx - cz * sx, scene.cubeY[i],
        -sy,     cy * sx,                cy * cx,                scene.cubeZ[i]};
    // copy_n returns the end of what it wrote, so out moves on 12 floats per cube, in the layout
    // Init gave the attributes.
    out = std::copy_n(rows, 12, out);
  }
  BindTarget();
  // The stencil bit applies to the window, for which floor_main asks 8 stencil bits; the offscreen
  // framebuffer has no stencil attached.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | (variant_.direct ? GL_STENCIL_BUFFER_BIT : 0));
  glBindVertexArray(cubeVao_);
  glBindBuffer(GL_ARRAY_BUFFER, cubeInstances_);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(cubeData_.size() * sizeof(float)),
                  cubeData_.data());
  glUseProgram(cubeProgram_);
  // Undoes what DrawSprites set. Without the depth test, cubes would cover each other in instance
  // order instead of by distance.
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  // Both meshes have 36 indices, 6 faces × 2 triangles × 3, so the count holds for either variant.
  glDrawElementsInstanced(GL_TRIANGLES, 36, GL_UNSIGNED_SHORT, nullptr, cubeCount_);
  // glFlush hands the queued commands over without waiting for them; glFinish would block and lose
  // the overlap.
  if (variant_.overlap) glFlush();
}

// Reads what has been drawn since the last swap, so the caller draws the sprites first to get a
// whole frame. glReadPixels waits for that drawing, so it does not belong in the timed loop.
std::vector<std::uint32_t> Renderer::ReadBack() const {
  std::vector<std::uint32_t> rows(static_cast<std::size_t>(Width) * Height);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, variant_.direct ? 0 : framebuffer_);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  // BGRA bytes are 0xAARRGGBB as a little-endian word.
  glReadPixels(0, 0, Width, Height, GL_BGRA, GL_UNSIGNED_BYTE, rows.data());
  // GL returns the bottom row first, so the rows are copied in reverse: with a height of 768,
  // output row 0 comes from row 767.
  std::vector<std::uint32_t> topDown(rows.size());
  for (int y = 0; y < Height; ++y) {
    std::copy_n(rows.begin() + static_cast<std::ptrdiff_t>(Height - 1 - y) * Width, Width,
                topDown.begin() + static_cast<std::ptrdiff_t>(y) * Width);
  }
  return topDown;
}

}  // namespace floor_gl
