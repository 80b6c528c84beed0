// Text and the frame rate: the frames shown per second and the frames counted, printed every
// frame, under a bar that moves a pixel a frame so uneven pacing shows. Runs until Escape or
// the close box.
#include <kit/kit.h>
#include <kit/version.h>

static_assert(KIT_VERSION_MAJOR == 1, "written for the kit's version 1");

void DemoMain() {
  SetDisplay(640, 480, 32, 1);
  SetCaption("kit example: frame rate");
  SetFrameRateCap(60);
  SetBackdropColour(PackColour(16, 16, 16));

  // The moving bar: an image of one colour, stretched. (A sprite also makes every frame
  // start from the backdrop colour.)
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) PlotDot(x, y, PackColour(80, 220, 120));
  GrabImage(1, 0, 0, 4, 4, 0);
  ShowSprite(1, 0, 400, 1);
  ResizeSprite(1, 24, 48);

  UseOpaqueText();
  SetTextColours(PackColour(255, 255, 255), PackColour(32, 32, 128));
  float frames = 0;
  int barX = 0;
  while (KeepRunning()) {
    SetFontHeight(48);
    SetPrintPosition(24, 24);
    PrintReal(static_cast<float>(FramesPerSecond()));  // 0 for the first second
    SetFontHeight(24);
    SetPrintPosition(24, 120);
    PrintReal(frames);
    frames += 1;
    barX = (barX + 1) % (640 - 24);
    ShowSprite(1, barX, 400, 1);
    PresentFrame();
  }
}
