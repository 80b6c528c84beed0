// A field of tinted, translucent sprites drifting over the backdrop, every one from a single
// image loaded from a PNG file with its own soft-edged alpha (assets/spot.png, brought beside
// the program, or into its bundle on the web, by kit_package_files in CMakeLists.txt). Runs
// until Escape or the close box.
#include <kit/kit.h>

namespace {

constexpr int Width = 640, Height = 480;
constexpr int Side = 32;   // the image's size
constexpr int Count = 48;  // sprites 1…48

float x[Count], y[Count], speedX[Count], speedY[Count];
int size[Count];

// Without the file (the program started from another folder), the kit has said why in one
// line; the spot is then drawn dot by dot and grabbed instead. Mode 1 keys out opaque black,
// so the corners vanish, though the edge stays hard.
void MakeSpot() {
  for (int py = 0; py < Side; ++py) {
    for (int px = 0; px < Side; ++px) {
      const int dx = 2 * px - Side + 1, dy = 2 * py - Side + 1;
      const int distance = dx * dx + dy * dy, radius = Side * Side;
      const int c = distance < radius ? 255 - 200 * distance / radius : 0;
      PlotDot(px, py, PackColour(c, c, c));
    }
  }
  GrabImage(1, 0, 0, Side, Side, 1);
}

}  // namespace

void DemoMain() {
  SetDisplay(Width, Height, 32, 1);
  SetCaption("kit example: sprite field");
  SetFrameRateCap(60);
  SetBackdropColour(PackColour(24, 32, 48));
  if (!LoadImage(1, "assets/spot.png")) MakeSpot();

  for (int i = 0; i < Count; ++i) {
    size[i] = Side + RandomInt(48);
    x[i] = RandomReal(static_cast<float>(Width - size[i]));
    y[i] = RandomReal(static_cast<float>(Height - size[i]));
    speedX[i] = RandomReal(3) - 1.5f;
    speedY[i] = RandomReal(3) - 1.5f;
    ShowSprite(i + 1, static_cast<int>(x[i]), static_cast<int>(y[i]), 1);
    ResizeSprite(i + 1, size[i], size[i]);
    TintSprite(i + 1, 100 + RandomInt(155), 100 + RandomInt(155), 100 + RandomInt(155));
    SetSpriteOpacity(i + 1, 96 + RandomInt(128));
  }

  while (KeepRunning()) {
    for (int i = 0; i < Count; ++i) {
      x[i] += speedX[i];
      y[i] += speedY[i];
      if (x[i] < 0 || x[i] > Width - size[i]) speedX[i] = -speedX[i];
      if (y[i] < 0 || y[i] > Height - size[i]) speedY[i] = -speedY[i];
      ShowSprite(i + 1, static_cast<int>(x[i]), static_cast<int>(y[i]), 1);
    }
    PresentFrame();
  }
}
