// The cube worker: drifts the 416 cubes through their box, bouncing off its faces, and spins
// them, one step per request. Touches only the cube arrays and its request flag; of the kit
// only AbsReal and WrapDegrees.
#include "demo/demo.h"
#include "demo/motion.h"
#include "demo/scene_state.h"

namespace {

// The sum is rounded to a 32-bit real before it is wrapped.
void Spin(std::atomic<float>& angle, const std::atomic<float>& spin) {
  const float sum = Load(angle) + Load(spin);
  Store(angle, WrapDegrees(sum));
}

}  // namespace

void StepCubes() {
  SceneState& s = sceneState;
  for (int i = 0; i < CubeCount; ++i) {
    float x = Load(s.cubeX[i]) + Load(s.cubeVelX[i]);
    float y = Load(s.cubeY[i]) + Load(s.cubeVelY[i]);
    float z = Load(s.cubeZ[i]) + Load(s.cubeVelZ[i]);
    Spin(s.cubeAngleX[i], s.cubeSpinX[i]);
    Spin(s.cubeAngleY[i], s.cubeSpinY[i]);
    Spin(s.cubeAngleZ[i], s.cubeSpinZ[i]);
    x = Bounce(x, s.cubeVelX[i], CubeBoxLow, CubeBoxHigh);
    y = Bounce(y, s.cubeVelY[i], CubeBoxLow, CubeBoxHigh);
    z = Bounce(z, s.cubeVelZ[i], CubeBoxNear, CubeBoxFar);
    // Stored once, corrected, so the frame loop never hands over a centre outside the box.
    Store(s.cubeX[i], x);
    Store(s.cubeY[i], y);
    Store(s.cubeZ[i], z);
  }
}

void CubeMoverPass() {
  AwaitStepRequest(sceneState.cubeStepRequest);
  StepCubes();
}

void CubeMover() {
  StepCubes();
  for (;;) CubeMoverPass();
}
