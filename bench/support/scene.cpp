// The scene's values and motion, as the program's set-up and movers make them.
#include "bench/support/scene.h"

#include "platform/kit.h"

namespace bench {

// Each random call advances the shared generator, so adding, removing or reordering one changes
// every value after it. Load 2 makes 128 sprites and 832 cubes; because all sprites are drawn
// first, its cubes start at a later point in the sequence than those of load 1.
Scene MakeScene(int load) {
  Scene s;
  const int sprites = BaseSpriteCount * load;
  const int cubes = BaseCubeCount * load;
  for (int i = 0; i < sprites; ++i) {
    s.spriteX.push_back(RandomReal(1024));
    s.spriteY.push_back(RandomReal(768));
    s.spriteVelX.push_back(RandomReal(1.25f) + 0.25f);
    s.spriteVelY.push_back(RandomReal(1.25f) + 0.25f);
    // Blue is drawn first, then green, then red.
    const int blue = RandomInt(128) + 127;
    const int green = RandomInt(128) + 127;
    const int red = RandomInt(128) + 127;
    s.spriteRed.push_back(static_cast<std::uint8_t>(red));
    s.spriteGreen.push_back(static_cast<std::uint8_t>(green));
    s.spriteBlue.push_back(static_cast<std::uint8_t>(blue));
    s.spriteAlpha.push_back(static_cast<std::uint8_t>(RandomInt(64) + 64));
  }
  for (int i = 0; i < cubes; ++i) {
    s.cubeX.push_back(RandomReal(200) - 100);
    s.cubeY.push_back(RandomReal(200) - 100);
    s.cubeZ.push_back(RandomReal(400) - 100);
    s.cubeVelX.push_back(RandomReal(0.25f) + 0.05f);
    s.cubeVelY.push_back(RandomReal(0.25f) + 0.05f);
    s.cubeVelZ.push_back(RandomReal(0.25f) + 0.05f);
    // Angles start at zero without a draw; a random call here would shift the rest of the
    // sequence.
    s.cubeAngleX.push_back(0);
    s.cubeAngleY.push_back(0);
    s.cubeAngleZ.push_back(0);
    s.cubeSpinX.push_back(RandomReal(1) + 0.05f);
    s.cubeSpinY.push_back(RandomReal(1) + 0.05f);
    s.cubeSpinZ.push_back(RandomReal(1) + 0.05f);
    // Drawn into separate variables because C++ leaves the order of evaluating arguments open;
    // calls placed inside PackColour could swap the components.
    const int blue = RandomInt(128) + 127;
    const int green = RandomInt(128) + 127;
    const int red = RandomInt(128) + 127;
    s.cubeColour.push_back(PackColour(red, green, blue));
  }
  return s;
}

namespace {

// Puts `value` back inside lo…hi, forcing the velocity's sign towards the inside.
void Bounce(float& value, float& velocity, float lo, float hi) {
  if (value < lo) {
    value = lo;
    // Taking the absolute value, not flipping the sign, leaves a velocity that already points
    // inwards alone.
    velocity = AbsReal(velocity);
  }
  if (value > hi) {
    value = hi;
    velocity = -AbsReal(velocity);
  }
}

}  // namespace

void StepScene(Scene& s) {
  // The limits are for the top-left corner: 1024 - 32 = 992 across and 736 down. A sprite at 1010
  // with velocity 1 moves to 1011, is set back to 992 and leaves with velocity -1.
  const float right = static_cast<float>(ScreenWidth - SpriteSide);
  const float bottom = static_cast<float>(ScreenHeight - SpriteSide);
  for (int i = 0; i < s.SpriteCount(); ++i) {
    s.spriteX[i] += s.spriteVelX[i];
    s.spriteY[i] += s.spriteVelY[i];
    Bounce(s.spriteX[i], s.spriteVelX[i], 0, right);
    Bounce(s.spriteY[i], s.spriteVelY[i], 0, bottom);
  }
  for (int i = 0; i < s.CubeCount(); ++i) {
    s.cubeX[i] += s.cubeVelX[i];
    s.cubeY[i] += s.cubeVelY[i];
    s.cubeZ[i] += s.cubeVelZ[i];
    // Wrapped on each step, so the angle does not keep growing and lose float precision over a
    // long run.
    s.cubeAngleX[i] = WrapDegrees(s.cubeAngleX[i] + s.cubeSpinX[i]);
    s.cubeAngleY[i] = WrapDegrees(s.cubeAngleY[i] + s.cubeSpinY[i]);
    s.cubeAngleZ[i] = WrapDegrees(s.cubeAngleZ[i] + s.cubeSpinZ[i]);
    // Done after the move, so the next hand-over sees a corrected position. The limits hold the
    // cube's centre; its body can reach past them.
    Bounce(s.cubeX[i], s.cubeVelX[i], -100, 100);
    Bounce(s.cubeY[i], s.cubeVelY[i], -100, 100);
    Bounce(s.cubeZ[i], s.cubeVelZ[i], -100, 300);
  }
}

}  // namespace bench
