/*
 * Puts a Scene into the kit and refreshes it each frame. SetUpKit runs once and creates the
 * sprites and objects; HandOver then sends only positions and angles, since size, tint, opacity
 * and colour stay as set up. Both number things as index + 1, so they must be given a scene with
 * the same counts. The scene is only read here; the caller moves it between frames.
 */
#include "bench/support/kit_scene.h"

#include "platform/kit.h"

namespace bench {

void SetUpKit(const Scene& scene, int cap, int vsync) {
  UseWindowedDisplay();
  SetDisplay(ScreenWidth, ScreenHeight, 32, vsync);
  PlaceWindow(448, 156);
  SetCaption("kit throughput");
  PresentAtFrameStart();
  DrawSpritesOnTop();
  DisableBackdrop();
  SetBackdropColour(PackColour(32, 48, 64));
  DisableAutoCamera();
  // Camera and light values must follow SetDisplay, which resets camera 0 and light 0.
  PlaceCamera(0, 0, -250);
  SetLightColour(0, 255, 255, 255);
  SetAmbientColour(PackColour(255, 255, 255));
  ManualPresentation();
  SetFrameRateCap(cap);
  for (int y = 0; y < SpriteSide; ++y) {
    for (int x = 0; x < SpriteSide; ++x) {
      const int c = GradientLevel(x, y);
      PlotDot(x, y, PackColour(c, c, c));
    }
  }
  // Must follow the plotting loop, as it takes the image from the square just drawn at the
  // top-left corner.
  GrabImage(1, 0, 0, SpriteSide, SpriteSide, 1);
  for (int i = 0; i < scene.SpriteCount(); ++i) {
    ShowSprite(i + 1, static_cast<int>(scene.spriteX[i]), static_cast<int>(scene.spriteY[i]), 1);
    ResizeSprite(i + 1, SpriteSide, SpriteSide);
    TintSprite(i + 1, scene.spriteRed[i], scene.spriteGreen[i], scene.spriteBlue[i]);
    SetSpriteOpacity(i + 1, scene.spriteAlpha[i]);
  }
  for (int i = 0; i < scene.CubeCount(); ++i) {
    CreateCube(i + 1, CubeEdge);
    PlaceObject(i + 1, scene.cubeX[i], scene.cubeY[i], scene.cubeZ[i]);
    SetObjectAngles(i + 1, scene.cubeAngleX[i], scene.cubeAngleY[i], scene.cubeAngleZ[i]);
    SetObjectColour(i + 1, scene.cubeColour[i]);
  }
  UseOpaqueText();
  SetFontHeight(32);
  SetTextColours(PackColour(255, 255, 255), PackColour(32, 32, 128));
}

void HandOver(const Scene& scene) {
  for (int i = 0; i < scene.SpriteCount(); ++i) {
    // The cast cuts towards zero, so x = 100.9 is shown at 100; the scene keeps the fraction, and
    // slow sprites still advance.
    ShowSprite(i + 1, static_cast<int>(scene.spriteX[i]), static_cast<int>(scene.spriteY[i]), 1);
  }
  for (int i = 0; i < scene.CubeCount(); ++i) {
    PlaceObject(i + 1, scene.cubeX[i], scene.cubeY[i], scene.cubeZ[i]);
    SetObjectAngles(i + 1, scene.cubeAngleX[i], scene.cubeAngleY[i], scene.cubeAngleZ[i]);
  }
}

void PrintFrameRate() {
  const int fps = FramesPerSecond();
  SetPrintPosition(0, 0);
  PrintReal(static_cast<float>(fps));
}

}  // namespace bench
