// The sprite worker: bounces the 64 sprites off the edges of the 1024×768 screen, one step
// per request. Touches only the sprite arrays and its request flag; of the kit only AbsReal.
#include "demo/demo.h"
#include "demo/motion.h"
#include "demo/scene_state.h"

void StepSprites() {
  SceneState& s = sceneState;
  // Worked out as integers and compared with the real position, as the edges are whole pixels.
  const int limitX = ScreenWidth - ImageSide * SceneState::spriteScale;
  const int limitY = ScreenHeight - ImageSide * SceneState::spriteScale;
  for (int i = 0; i < SpriteCount; ++i) {
    // Each sum is a 32-bit real; the corrected value is stored once, so the frame loop never
    // sees a sprite past an edge.
    float x = Load(s.spriteX[i]) + Load(s.spriteVelX[i]);
    float y = Load(s.spriteY[i]) + Load(s.spriteVelY[i]);
    x = Bounce(x, s.spriteVelX[i], 0.0f, static_cast<float>(limitX));
    y = Bounce(y, s.spriteVelY[i], 0.0f, static_cast<float>(limitY));
    Store(s.spriteX[i], x);
    Store(s.spriteY[i], y);
  }
}

void SpriteMoverPass() {
  AwaitStepRequest(sceneState.spriteStepRequest);
  StepSprites();
}

void SpriteMover() {
  StepSprites();
  for (;;) SpriteMoverPass();
}
