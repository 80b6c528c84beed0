// The display test's scene at `load` times its sprite and cube counts, for the programs that
// draw it outside the display test (the kit's throughput run and the raw-OpenGL floor).
//
// Values come from the kit's random generator, drawn in the order the program's set-up draws
// them, so load 1 is the program's own scene and both renderers draw exactly the same thing.
// StepScene is the program's motion step, run on the calling thread: both renderers pay it
// the same way, so it cancels out of their ratio.
#pragma once

#include <cstdint>
#include <vector>

namespace bench {

inline constexpr int BaseSpriteCount = 64;
inline constexpr int BaseCubeCount = 416;
inline constexpr int ScreenWidth = 1024;
inline constexpr int ScreenHeight = 768;
inline constexpr int SpriteSide = 32;
inline constexpr float CubeEdge = 10.0f;

struct Scene {
  // Sprites: top-left corner in pixels, velocity in pixels per step, tint and opacity.
  std::vector<float> spriteX, spriteY, spriteVelX, spriteVelY;
  std::vector<std::uint8_t> spriteRed, spriteGreen, spriteBlue, spriteAlpha;
  // Cubes: centre, velocity, Euler angles (degrees), spin per step, packed colour.
  std::vector<float> cubeX, cubeY, cubeZ;
  std::vector<float> cubeVelX, cubeVelY, cubeVelZ;
  std::vector<float> cubeAngleX, cubeAngleY, cubeAngleZ;
  std::vector<float> cubeSpinX, cubeSpinY, cubeSpinZ;
  std::vector<std::uint32_t> cubeColour;

  int SpriteCount() const { return static_cast<int>(spriteX.size()); }
  int CubeCount() const { return static_cast<int>(cubeX.size()); }
};

// Draws a fresh scene from the kit's generator, as it stands (reset it first for the
// program's values). Load 1 gives 64 sprites and 416 cubes.
Scene MakeScene(int load);

// One step of both movers over every sprite and cube.
void StepScene(Scene& scene);

// Level of the 32×32 grey gradient the program plots: 1 at the top-left, 249 bottom-right.
inline int GradientLevel(int x, int y) { return (x + y) * 4 + 1; }

}  // namespace bench
