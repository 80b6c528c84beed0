// One lit cube spinning in front of a camera that swings from side to side.
// Runs until Escape or the close box.
#include <kit/kit.h>

#include <cmath>

void DemoMain() {
  SetDisplay(640, 480, 32, 1);
  SetCaption("kit example: spinning cube");
  SetFrameRateCap(60);

  // Frames start from the backdrop colour only while a sprite exists: one small marker in
  // the corner is enough.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) PlotDot(x, y, PackColour(255, 200, 80));
  GrabImage(1, 0, 0, 8, 8, 0);
  ShowSprite(1, 12, 12, 1);
  SetBackdropColour(PackColour(20, 24, 40));

  DisableAutoCamera();
  SetLightColour(0, 255, 245, 230);
  SetAmbientColour(PackColour(255, 255, 255));
  CreateCube(1, 120);
  SetObjectColour(1, PackColour(90, 170, 255));

  float turnX = 30, turnY = 0, sway = 0;
  while (KeepRunning()) {
    turnX = WrapDegrees(turnX + 0.7f);
    turnY = WrapDegrees(turnY + 1.3f);
    sway = WrapDegrees(sway + 0.5f);
    SetObjectAngles(1, turnX, turnY, 0);
    // The camera keeps looking along +z; moving it sideways swings the cube across the view.
    PlaceCamera(120 * std::sin(sway * 3.14159265f / 180), 40, -320);
    PresentFrame();
  }
}
