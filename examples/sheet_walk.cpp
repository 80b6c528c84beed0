// A figure walking on the spot, animated from a sheet of four frames (assets/walker.png, cut
// into frames with CutImage): Left and Right turn it, Up mirrors it left to right and Down top
// to bottom, and a click picks whatever shows at the pointer with SpriteAtPoint (the figure
// over a crate drawn beneath it by priority; the transparent space round the figure picks
// what is behind). Runs until Escape or the close box, then prints how many clicks picked it.
#include <kit/kit.h>

#include <cstdio>

namespace {

constexpr int Width = 640, Height = 480;
constexpr int Sheet = 1, FirstFrame = 10, Frames = 4, CrateImage = 2;  // images
constexpr int Walker = 1, Crate = 2;                                     // sprites
constexpr int FrameW = 24, FrameH = 32, Scale = 4;
constexpr double TurnSpeed = 120;       // degrees a second while an arrow is held
constexpr double SecondsPerFrame = 0.15;

// Without the file: four frames of a plain figure, so the program still shows its workings.
void MakeStandInSheet() {
  for (int f = 0; f < Frames; ++f)
    for (int y = 0; y < FrameH; ++y)
      for (int x = 0; x < FrameW; ++x) {
        const bool body = x >= 8 && x < 16 && y < 24;
        const bool leg = y >= 24 && (x == 8 + 2 * f || x == 15 - 2 * f);
        PlotDot(f * FrameW + x, y, body || leg ? PackColour(80, 160, 255) : PackColour(0, 0, 0));
      }
  GrabImage(Sheet, 0, 0, Frames * FrameW, FrameH, 1);  // black keyed out
}

void MakeCrate() {
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const bool edge = x == 0 || y == 0 || x == 15 || y == 15 || x == y || x == 15 - y;
      PlotDot(x, y, edge ? PackColour(120, 80, 40) : PackColour(190, 140, 80));
    }
  GrabImage(CrateImage, 0, 0, 16, 16, 0);
}

}  // namespace

void DemoMain() {
  SetDisplay(Width, Height, 32, 1);
  SetCaption("kit example: sheet walk");
  SetFrameRateCap(60);
  SetBackdropColour(PackColour(30, 40, 36));
  if (!LoadImage(Sheet, "assets/walker.png")) MakeStandInSheet();
  for (int f = 0; f < Frames; ++f)
    CutImage(FirstFrame + f, Sheet, f * FrameW, 0, (f + 1) * FrameW, FrameH);
  MakeCrate();
  SetFontHeight(16);
  SetTextColours(PackColour(230, 230, 230), PackColour(0, 0, 0));

  const int x = (Width - FrameW * Scale) / 2, y = (Height - FrameH * Scale) / 2;
  ShowSprite(Walker, x, y, FirstFrame);
  ResizeSprite(Walker, FrameW * Scale, FrameH * Scale);
  // The crate has the higher number but a lower priority: it is drawn beneath the figure.
  ShowSprite(Crate, x + 40, y + 60, CrateImage);
  ResizeSprite(Crate, 96, 96);
  SetSpritePriority(Crate, -1);

  double angle = 0, clock = 0;
  bool mirrored = false, upsideDown = false;
  int picks = 0;
  const char* lastPick = "click to pick";
  while (KeepRunning()) {
    const double dt = FrameSeconds();
    if (KeyHeld(KeyArrowLeft)) angle -= TurnSpeed * dt;
    if (KeyHeld(KeyArrowRight)) angle += TurnSpeed * dt;
    if (KeyPressed(KeyArrowUp)) mirrored = !mirrored;
    if (KeyPressed(KeyArrowDown)) upsideDown = !upsideDown;
    angle = WrapDegrees(static_cast<float>(angle));
    RotateSprite(Walker, static_cast<float>(angle));
    FlipSprite(Walker, mirrored, upsideDown);

    clock += dt;
    const int frame = static_cast<int>(clock / SecondsPerFrame) % Frames;
    ShowSprite(Walker, x, y, FirstFrame + frame);  // a later call changes only the image shown
    if (MousePressed(MouseLeft)) {
      const int picked = SpriteAtPoint(MouseX(), MouseY());
      lastPick = picked == Walker ? "picked: the walker" : picked == Crate ? "picked: the crate" : "picked: nothing";
      if (picked == Walker) ++picks;
      std::printf("%s at %d %d\n", lastPick, MouseX(), MouseY());
      std::fflush(stdout);
    }
    SetPrintPosition(8, 8);
    PrintText("Left/Right: turn   Up/Down: mirror   click: pick");
    SetPrintPosition(8, 28);
    PrintText(lastPick);
    PresentFrame();
  }
  std::printf("walker picked %d times\n", picks);
}
