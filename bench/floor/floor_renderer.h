// The floor: the display test's scene drawn with the least this machine's OpenGL allows,
// to measure the kit against. The same 1024×768 RGBA8 + depth offscreen back buffer and blit
// to the window as the kit, one instanced draw for every cube and one for every sprite, the
// same camera, lighting and blending. No text.
//
// Needs a current OpenGL 3.3 core context (epoxy resolves the calls).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <epoxy/gl.h>

#include "bench/support/scene.h"

namespace floor_gl {

// What the renderer does beyond the plain floor. `best` is the fastest this machine has
// shown: drawing straight into the window (which then needs its own depth buffer, and no
// blit), the cube from its 8 corners, and a flush after the cubes so that the rasteriser
// works on them while the main thread builds the next frame's data.
struct Variant {
  bool direct = false;
  bool cornerCube = false;
  bool overlap = false;
  static Variant Named(const std::string& name);  // "plain" or "best"; false `valid` else
  bool valid = true;
};

class Renderer {
 public:
  explicit Renderer(Variant variant) : variant_(variant) {}
  // Builds shaders, buffers, the gradient texture and the back buffer; false on failure
  // (with a line on standard error).
  bool Init(const bench::Scene& scene);
  void Release();

  // The frame, in the kit's order: sprites are drawn over what the back buffer holds, it is
  // shown (the caller swaps), and the next frame is cleared and its cubes rendered.
  void DrawSprites(const bench::Scene& scene);
  void BlitToWindow(int windowWidth, int windowHeight);
  void StartNextFrame(const bench::Scene& scene);

  // The back buffer (the window's, drawing directly) as 0xAARRGGBB, row 0 at the top.
  std::vector<std::uint32_t> ReadBack() const;

 private:
  void BindTarget() const;
  Variant variant_;
  GLuint cubeProgram_ = 0, spriteProgram_ = 0;
  GLuint cubeVao_ = 0, spriteVao_ = 0;
  GLuint cubeMesh_ = 0, cubeColours_ = 0, cubeInstances_ = 0;
  GLuint spriteInstances_ = 0, gradient_ = 0;
  GLuint framebuffer_ = 0, colourBuffer_ = 0, depthBuffer_ = 0;
  struct SpriteInstance {
    std::int16_t x, y;          // top-left corner, whole pixels
    std::uint8_t r, g, b, a;    // tint and opacity
  };
  int cubeCount_ = 0;
  std::vector<float> cubeData_;  // per cube: three rows of its world matrix
  std::vector<SpriteInstance> sprites_;  // the sprites on screen this frame
};

}  // namespace floor_gl
