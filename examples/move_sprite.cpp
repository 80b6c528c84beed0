// A sprite to steer: the arrow keys move it at a steady 240 pixels a second whatever the frame
// rate, a click of the left button puts a marker where the mouse is, Space takes the marker
// away again, Enter plays a blip (assets/blip.wav; overlapping when pressed quickly), and what
// is typed shows at the top (Backspace takes the last character back).
// Runs until Escape or the close box, then prints where the sprite ended up.
#include <kit/kit.h>

#include <cstdio>
#include <string>

namespace {

constexpr int Width = 640, Height = 480;
constexpr int Player = 1, Marker = 2;              // sprite numbers
constexpr int PlayerImage = 1, MarkerImage = 2;    // image numbers
constexpr int Blip = 1;                             // sound number
constexpr int PlayerSide = 24, MarkerSide = 12;
constexpr double Speed = 240;                       // pixels per second
constexpr std::size_t MostTyped = 60;               // bytes of typed text kept

// A filled square of one colour, drawn into the back buffer and grabbed as an image.
void MakeSquare(int image, int side, std::uint32_t colour) {
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) PlotDot(x, y, colour);
  GrabImage(image, 0, 0, side, side, 0);
}

// Appends code point c to text as UTF-8.
void AppendUtf8(std::string& text, int c) {
  if (c < 0x80) {
    text += static_cast<char>(c);
  } else if (c < 0x800) {
    text += static_cast<char>(0xC0 | c >> 6);
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    text += static_cast<char>(0xE0 | c >> 12);
    text += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | c >> 18);
    text += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    text += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Removes the last character (all of its UTF-8 bytes).
void RemoveLastCharacter(std::string& text) {
  while (!text.empty()) {
    const unsigned char last = static_cast<unsigned char>(text.back());
    text.pop_back();
    if ((last & 0xC0) != 0x80) break;  // that was the character's first byte
  }
}

double Clamp(double v, double low, double high) { return v < low ? low : v > high ? high : v; }

}  // namespace

void DemoMain() {
  SetDisplay(Width, Height, 32, 1);
  SetCaption("kit example: move sprite");
  SetFrameRateCap(60);
  SetBackdropColour(PackColour(24, 32, 48));
  MakeSquare(PlayerImage, PlayerSide, PackColour(255, 220, 0));
  MakeSquare(MarkerImage, MarkerSide, PackColour(255, 0, 255));
  SetFontHeight(16);
  SetTextColours(PackColour(255, 255, 255), PackColour(0, 0, 0));
  // Without the file (or an audio device) the program goes on, silent: the kit says why.
  LoadSound(Blip, "assets/blip.wav");

  double x = (Width - PlayerSide) / 2.0, y = (Height - PlayerSide) / 2.0;
  std::string typed;
  bool markerShown = false;
  ShowSprite(Player, static_cast<int>(x), static_cast<int>(y), PlayerImage);

  while (KeepRunning()) {
    // Distance is speed × the last frame's length, so a slow frame moves as far as it took.
    const double step = Speed * FrameSeconds();
    if (KeyHeld(KeyArrowLeft)) x -= step;
    if (KeyHeld(KeyArrowRight)) x += step;
    if (KeyHeld(KeyArrowUp)) y -= step;
    if (KeyHeld(KeyArrowDown)) y += step;
    x = Clamp(x, 0, Width - PlayerSide);
    y = Clamp(y, 0, Height - PlayerSide);
    ShowSprite(Player, static_cast<int>(x), static_cast<int>(y), PlayerImage);

    if (MousePressed(MouseLeft)) {
      ShowSprite(Marker, MouseX() - MarkerSide / 2, MouseY() - MarkerSide / 2, MarkerImage);
      markerShown = true;
    }
    if (KeyPressed(KeySpace) && markerShown) {
      DeleteSprite(Marker);
      markerShown = false;
    }

    for (int c = TypedCharacter(); c != 0; c = TypedCharacter()) {
      if (c == ' ') continue;  // Space is the marker's key
      if (c == '\b' || c < 0x20) continue;
      if (typed.size() < MostTyped) AppendUtf8(typed, c);
    }
    if (KeyPressed(KeyBackspace)) RemoveLastCharacter(typed);
    if (KeyPressed(KeyEnter)) PlaySound(Blip);

    SetPrintPosition(8, 8);
    PrintText(typed.empty() ? "type; arrows move, click marks, Space clears, Enter beeps"
                            : typed.c_str());
    PresentFrame();
  }
  std::printf("sprite at %d %d\n", static_cast<int>(x), static_cast<int>(y));
  std::fflush(stdout);
}
