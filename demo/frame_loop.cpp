// The main thread's loop: print the frame rate, hand the positions over, ask both workers for
// their next step, and let the kit pace, draw and show the frame.
#include <atomic>

#include "demo/demo.h"
#include "demo/os.h"
#include "demo/scene_state.h"
#include "platform/kit.h"

namespace {

// 64 + 2 × 416 kit calls; only here does the main thread read the workers' arrays.
void HandOverPositions() {
  SceneState& s = sceneState;
  for (int i = 0; i < SpriteCount; ++i) {
    // Truncated towards zero, as the kit places sprites in whole pixels.
    ShowSprite(i + 1, static_cast<int>(Load(s.spriteX[i])), static_cast<int>(Load(s.spriteY[i])), 1);
  }
  for (int i = 0; i < CubeCount; ++i) {
    PlaceObject(i + 1, Load(s.cubeX[i]), Load(s.cubeY[i]), Load(s.cubeZ[i]));
    SetObjectAngles(i + 1, Load(s.cubeAngleX[i]), Load(s.cubeAngleY[i]), Load(s.cubeAngleZ[i]));
  }
}

}  // namespace

void FrameLoop() {
  SceneState& s = sceneState;
  while (KeepRunning()) {
    s.measuredFps = FramesPerSecond();
    SetPrintPosition(0, 0);
    PrintReal(static_cast<float>(s.measuredFps));
    s.frameParity = (s.frameParity + 1) % 2;
    // Slow frames hand over only every other time, halving the kit calls when they hurt most.
    if (s.measuredFps > 45 || s.frameParity == 1) HandOverPositions();
    // After the hand-over, so a worker's new step can only show in a later frame.
    s.spriteStepRequest.store(true, std::memory_order_release);
    s.cubeStepRequest.store(true, std::memory_order_release);
    // Gives the workers a chance to start their step before PresentFrame waits for its pace.
    SleepMilliseconds(1);
    PresentFrame();
  }
}
