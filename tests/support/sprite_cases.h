// Turned, mirrored, cut and stacked sprites, and their collision and picking, as cases that
// say what is wrong in words: the drawing suite runs them natively and under Wine, and the
// page check in the browser, so WebGL's picture is held to the same pixels as the desktop's.
// Each case makes its own images and sprites on numbers near the top of the range, draws them
// into the frame being built (after a PresentFrame that clears it to the backdrop), reads the
// back buffer and removes what it made. Needs a running kit with a display of at least
// 256×256 and nothing else drawn there.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/sprite_geometry.h"
#include "platform/internal.h"
#include "platform/kit.h"
#include "platform/kit_diagnostics.h"

namespace sprite_cases {

using Problems = std::vector<std::string>;

constexpr int SheetImage = 21'000'000, OtherImage = 21'000'001, FrameImage = 21'000'010;
constexpr int First = 21'000'100;  // sprites from here

inline std::string At(int x, int y) {
  return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}
inline std::string Hex(std::uint32_t c) {
  char text[16];
  std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(c & 0xFFFFFF));
  return text;
}

// The frame being built, cleared to the backdrop, with the sprites drawn into it.
struct Picture {
  std::vector<std::uint32_t> pixels;
  int width = 0, height = 0;
  std::uint32_t backdrop = 0;
  std::uint32_t At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return backdrop;
    return pixels[static_cast<std::size_t>(y) * width + x] & 0xFFFFFF;
  }
};
inline Picture Draw() {
  PresentFrame();  // shows the last frame and clears the next one: a sprite exists
  kit::DrawSprites(kit::DisplayWidth(), kit::DisplayHeight());
  Picture p;
  p.pixels = kit::ReadBackBuffer(p.width, p.height);
  // The top-left corner: no case draws there.
  p.backdrop = p.pixels.empty() ? 0 : p.pixels[0] & 0xFFFFFF;
  return p;
}

// An image of w×h texels of colour(x, y), grabbed at the top-left corner.
template <typename Colour>
void MakeImage(int image, int w, int h, int mode, Colour colour) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) PlotDot(x, y, colour(x, y));
  GrabImage(image, 0, 0, w, h, mode);
}

inline void CleanUp() {
  for (int image : {SheetImage, OtherImage, FrameImage, FrameImage + 1, FrameImage + 2,
                    FrameImage + 3})
    if (kit::FindImage(image)) DeleteImage(image);
  kit::ClearError();
}

// Every texel of an asymmetric 6×4 image lands where a quarter turn or a mirror puts it.
inline Problems QuarterTurnsAndFlips() {
  constexpr int W = 6, H = 4, X = 100, Y = 100;
  auto colour = [](int x, int y) { return PackColour(30 + 40 * x, 50 + 60 * y, 200); };
  MakeImage(SheetImage, W, H, 1, colour);
  struct Case {
    const char* what;
    float degrees;
    bool flipH, flipV;
  } cases[] = {{"90°", 90, false, false},     {"180°", 180, false, false},
               {"270°", 270, false, false},   {"-90°", -90, false, false},
               {"mirrored left to right", 0, true, false},
               {"mirrored top to bottom", 0, false, true},
               {"mirrored both ways", 0, true, true},
               {"mirrored left to right, then 90°", 90, true, false}};
  Problems problems;
  for (const Case& c : cases) {
    ShowSprite(First, X, Y, SheetImage);
    RotateSprite(First, c.degrees);
    FlipSprite(First, c.flipH, c.flipV);
    const Picture p = Draw();
    const int quarter = ((static_cast<int>(c.degrees) % 360) + 360) % 360 / 90;
    const bool upright = quarter % 2 == 0;
    // The turned box about the centre (X + 3, Y + 2).
    const int bw = upright ? W : H, bh = upright ? H : W;
    const int left = X + W / 2 - bw / 2, top = Y + H / 2 - bh / 2;
    int wrong = 0;
    for (int y = top - 2; y < top + bh + 2; ++y) {
      for (int x = left - 2; x < left + bw + 2; ++x) {
        std::uint32_t want = p.backdrop;
        const int i = x - left, j = y - top;
        if (i >= 0 && j >= 0 && i < bw && j < bh) {
          // Box column i, row j shows texel (tx, ty) of the mirrored image, turned.
          int tx = i, ty = j;
          if (quarter == 1) tx = j, ty = H - 1 - i;
          if (quarter == 2) tx = W - 1 - i, ty = H - 1 - j;
          if (quarter == 3) tx = W - 1 - j, ty = i;
          if (c.flipH) tx = W - 1 - tx;
          if (c.flipV) ty = H - 1 - ty;
          want = colour(tx, ty) & 0xFFFFFF;
        }
        if (p.At(x, y) != want && wrong++ < 3)
          problems.push_back(std::string(c.what) + ": pixel " + At(x, y) + " is " +
                             Hex(p.At(x, y)) + ", want " + Hex(want));
      }
    }
  }
  DeleteSprite(First);
  CleanUp();
  return problems;
}

// A 16×16 image of 4×4 blocks with transparent corners, resized to 32×32 and turned 45°:
// each pixel shows what the geometry's model says it shows at that pixel or at one of its
// neighbours, and SpriteAtPoint finds the sprite exactly where the model does.
inline Problems TurnAgainstTheModel() {
  constexpr int N = 16, Size = 32, X = 80, Y = 90;
  auto colour = [](int x, int y) {
    const int bx = x / 4, by = y / 4;
    if ((bx == 0 || bx == 3) && (by == 0 || by == 3)) return PackColour(0, 0, 0);  // keyed
    return PackColour(40 + 50 * bx, 40 + 50 * by, 120 + 30 * ((bx + by) % 2));
  };
  MakeImage(SheetImage, N, N, 1, colour);
  ShowSprite(First, X, Y, SheetImage);
  ResizeSprite(First, Size, Size);
  RotateSprite(First, 45);
  const Picture p = Draw();
  const kit::SpriteShape shape{X, Y, Size, Size, kit::TurnOf(45)};
  const kit::TexelMap map(shape, N, N, false, false);
  auto model = [&](int x, int y) {
    int tx, ty;
    if (!map.TexelAt(x, y, tx, ty)) return p.backdrop;
    const std::uint32_t c = colour(tx, ty) & 0xFFFFFF;
    return c == 0 ? p.backdrop : c;
  };
  Problems problems;
  int exact = 0, covered = 0, pickedWrong = 0;
  for (int y = Y - 12; y < Y + Size + 12; ++y) {
    for (int x = X - 12; x < X + Size + 12; ++x) {
      const std::uint32_t got = p.At(x, y);
      const bool shown = model(x, y) != p.backdrop;
      covered += shown;
      if ((SpriteAtPoint(x, y) == First) != shown && pickedWrong++ < 3)
        problems.push_back("SpriteAtPoint" + At(x, y) + " disagrees with the model");
      if (got == model(x, y)) {
        ++exact;
        continue;
      }
      bool near = false;
      for (int dy = -1; dy <= 1 && !near; ++dy)
        for (int dx = -1; dx <= 1 && !near; ++dx) near = got == model(x + dx, y + dy);
      if (!near)
        problems.push_back("45°: pixel " + At(x, y) + " is " + Hex(got) + ", the model " +
                           Hex(model(x, y)) + " there and around it");
    }
  }
  // The model's interior must be the picture's: differences only where texels meet edges.
  const int area = (Size + 24) * (Size + 24);
  if (exact < area - 4 * Size)
    problems.push_back("45°: only " + std::to_string(exact) + " of " + std::to_string(area) +
                       " pixels as the model has them");
  if (covered < Size * Size / 2) problems.push_back("45°: the model covers almost nothing");
  DeleteSprite(First);
  CleanUp();
  return problems;
}

// A sheet of four 8×8 frames of four colours: a cut frame shown 3× as large and turned 30°
// shows its own colour and nothing of its neighbours', smoothed or point-sampled, and keeps
// showing once its sheet is deleted.
inline Problems CutFramesDoNotBleed() {
  const std::uint32_t colours[4] = {PackColour(250, 20, 20), PackColour(20, 250, 20),
                                    PackColour(20, 20, 250), PackColour(250, 250, 20)};
  Problems problems;
  for (int mode : {0, 1}) {
    MakeImage(SheetImage, 32, 8, mode, [&](int x, int) { return colours[x / 8]; });
    for (int f = 0; f < 4; ++f) CutImage(FrameImage + f, SheetImage, 8 * f, 0, 8 * f + 8, 8);
    if (kit::LastError() != kit::KitError::None) problems.push_back("CutImage refused a frame");
    for (int pass = 0; pass < 2; ++pass) {
      if (pass == 1) DeleteImage(SheetImage);  // the frames keep the pixels
      for (int f = 1; f <= 2; ++f) {
        const int sprite = First + f;
        ShowSprite(sprite, 60 + 60 * f, 120, FrameImage + f);
        ResizeSprite(sprite, 24, 24);
        RotateSprite(sprite, 30);
      }
      const Picture p = Draw();
      for (int f = 1; f <= 2; ++f) {
        int shown = 0, wrong = 0;
        for (int y = 100; y < 165; ++y) {
          for (int x = 60 + 60 * f - 10; x < 60 + 60 * f + 34; ++x) {
            const std::uint32_t got = p.At(x, y);
            if (got == p.backdrop) continue;
            ++shown;
            if (got != (colours[f] & 0xFFFFFF) && wrong++ < 3)
              problems.push_back("mode " + std::to_string(mode) + (pass ? ", sheet deleted" : "") +
                                 ": frame " + std::to_string(f) + " shows " + Hex(got) + " at " +
                                 At(x, y));
          }
        }
        if (shown < 24 * 24 - 48)
          problems.push_back("frame " + std::to_string(f) + " shows only " +
                             std::to_string(shown) + " pixels");
      }
    }
    for (int f = 1; f <= 2; ++f) DeleteSprite(First + f);
    CleanUp();
  }
  return problems;
}

// Higher priorities on top, equal ones by number, in the picture and for SpriteAtPoint.
inline Problems PriorityOrder() {
  MakeImage(SheetImage, 1, 1, 1, [](int, int) { return PackColour(255, 255, 255); });
  const int tints[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  for (int i = 0; i < 3; ++i) {
    ShowSprite(First + i, 100 + 8 * i, 100 + 8 * i, SheetImage);
    ResizeSprite(First + i, 32, 32);
    TintSprite(First + i, tints[i][0], tints[i][1], tints[i][2]);
  }
  struct Case {
    int priorities[3];
    int top;  // which of the three shows where all three lie (at (120, 120))
  } cases[] = {{{0, 0, 0}, 2}, {{1, 0, 0}, 0}, {{0, 5, -1}, 1}, {{3, 3, 3}, 2},
               {{2, 2, 1}, 1}, {{-7, -7, -8}, 1}, {{0, 0, 0}, 2}};
  Problems problems;
  for (const Case& c : cases) {
    for (int i = 0; i < 3; ++i) SetSpritePriority(First + i, c.priorities[i]);
    const Picture p = Draw();
    const std::uint32_t want = PackColour(tints[c.top][0], tints[c.top][1], tints[c.top][2]);
    const std::string what = "priorities " + std::to_string(c.priorities[0]) + ", " +
                             std::to_string(c.priorities[1]) + ", " + std::to_string(c.priorities[2]);
    if (p.At(120, 120) != (want & 0xFFFFFF))
      problems.push_back(what + ": " + Hex(p.At(120, 120)) + " on top, want " + Hex(want));
    if (SpriteAtPoint(120, 120) != First + c.top)
      problems.push_back(what + ": SpriteAtPoint gives " + std::to_string(SpriteAtPoint(120, 120)));
  }
  for (int i = 0; i < 3; ++i) DeleteSprite(First + i);
  CleanUp();
  return problems;
}

// SpritesOverlap, SpritesTouch and SpriteAtPoint on sprites of a disc with transparent
// corners, a half-transparent square and plain boxes: turned, resized, mirrored, faded, off
// the buffer.
inline Problems CollisionTable() {
  const int Disc = SheetImage, Box = OtherImage, Half = FrameImage;
  // Texels whose centres lie within 8 of the middle are opaque; the rest is keyed black.
  MakeImage(Disc, 16, 16, 1, [](int x, int y) {
    const double dx = x + 0.5 - 8, dy = y + 0.5 - 8;
    return dx * dx + dy * dy <= 64 ? PackColour(200, 200, 200) : PackColour(0, 0, 0);
  });
  MakeImage(Box, 1, 1, 1, [](int, int) { return PackColour(255, 255, 255); });
  MakeImage(Half, 16, 16, 1,
            [](int x, int) { return x < 8 ? PackColour(90, 90, 90) : PackColour(0, 0, 0); });
  // Half's middle: columns 4…7 show, 8…11 do not.
  const int Cut = FrameImage + 1;
  CutImage(Cut, Half, 4, 0, 12, 16);
  const int A = First, B = First + 1;
  struct Sprite {
    int image, x, y, width, height;  // width 0: the image's size
    float degrees;
    bool flip;
    int opacity;
  };
  struct Case {
    const char* what;
    Sprite a, b;
    bool overlap, touch;
  } cases[] = {
      {"discs' transparent corners meet", {Disc, 0 + 40, 40, 0, 0, 0, false, 255},
       {Disc, 54, 54, 0, 0, 0, false, 255}, true, false},
      {"discs meet", {Disc, 40, 40, 0, 0, 0, false, 255}, {Disc, 50, 40, 0, 0, 0, false, 255},
       true, true},
      {"edges side by side", {Disc, 40, 40, 0, 0, 0, false, 255},
       {Box, 56, 40, 16, 16, 0, false, 255}, false, false},
      {"a disc resized reaches a corner's disc", {Disc, 40, 40, 32, 32, 0, false, 255},
       {Disc, 54, 54, 0, 0, 0, false, 255}, true, true},
      {"a bar unturned passes below", {Box, 28, 70, 40, 2, 0, false, 255},
       {Disc, 40, 40, 0, 0, 0, false, 255}, false, false},
      {"the bar turned 90° reaches in", {Box, 28, 70, 40, 2, 90, false, 255},
       {Disc, 40, 40, 0, 0, 0, false, 255}, true, true},
      {"boxes turned 45° miss tip to tip", {Box, 40, 40, 10, 10, 45, false, 255},
       {Box, 52, 52, 10, 10, 45, false, 255}, false, false},
      {"boxes turned 45° meet", {Box, 40, 40, 10, 10, 45, false, 255},
       {Box, 49, 40, 10, 10, 45, false, 255}, true, true},
      {"the half's transparent side", {Half, 40, 40, 0, 0, 0, false, 255},
       {Box, 52, 40, 4, 16, 0, false, 255}, true, false},
      {"the half mirrored", {Half, 40, 40, 0, 0, 0, true, 255}, {Box, 52, 40, 4, 16, 0, false, 255},
       true, true},
      {"a cut's transparent side", {Cut, 40, 40, 0, 0, 0, false, 255},
       {Box, 46, 40, 2, 16, 0, false, 255}, true, false},
      {"a cut's shown side", {Cut, 40, 40, 0, 0, 0, false, 255}, {Box, 42, 40, 2, 16, 0, false, 255},
       true, true},
      {"a cut mirrored", {Cut, 40, 40, 0, 0, 0, true, 255}, {Box, 46, 40, 2, 16, 0, false, 255},
       true, true},
      {"a cut turned 180°", {Cut, 40, 40, 0, 0, 180, false, 255},
       {Box, 42, 40, 2, 16, 0, false, 255}, true, false},
      {"faded out", {Disc, 40, 40, 0, 0, 0, false, 0}, {Disc, 50, 40, 0, 0, 0, false, 255}, true,
       false},
      {"faded in a little", {Disc, 40, 40, 0, 0, 0, false, 1}, {Disc, 50, 40, 0, 0, 0, false, 255},
       true, true},
      {"off the buffer", {Disc, -100, 40, 0, 0, 0, false, 255},
       {Disc, -90, 40, 0, 0, 0, false, 255}, true, false},
      {"no size", {Disc, 40, 40, 0, 16, 0, false, 255}, {Disc, 40, 40, 0, 0, 0, false, 255},
       false, false},
  };
  auto put = [](int number, const Sprite& s) {
    DeleteSprite(number);
    ShowSprite(number, s.x, s.y, s.image);
    const kit::ImageView* view = kit::FindImage(s.image);
    ResizeSprite(number, s.width || s.height ? s.width : view->width,
                 s.width || s.height ? s.height : view->height);
    RotateSprite(number, s.degrees);
    FlipSprite(number, s.flip, false);
    SetSpriteOpacity(number, s.opacity);
  };
  Problems problems;
  for (const Case& c : cases) {
    put(A, c.a);
    put(B, c.b);
    kit::ClearError();
    const bool overlap = SpritesOverlap(A, B), touch = SpritesTouch(A, B);
    if (overlap != c.overlap)
      problems.push_back(std::string(c.what) + ": SpritesOverlap " + (overlap ? "true" : "false"));
    if (touch != c.touch)
      problems.push_back(std::string(c.what) + ": SpritesTouch " + (touch ? "true" : "false"));
    if (SpritesTouch(B, A) != touch) problems.push_back(std::string(c.what) + ": not symmetric");
    if (kit::LastError() != kit::KitError::None) problems.push_back(std::string(c.what) + ": an error");
  }
  // Picking: a disc at (40, 40) under a box at (48, 48).
  put(A, {Disc, 40, 40, 0, 0, 0, false, 255});
  put(B, {Box, 48, 48, 16, 16, 0, false, 255});
  struct Pick {
    int x, y, want;
  } picks[] = {{44, 44, A}, {52, 52, B}, {41, 41, 0},  {55, 41, 0}, {63, 63, B},
               {64, 64, 0}, {40, 43, 0}, {40, 48, A}, {-1, 40, 0}, {100000, 40, 0}};
  for (const Pick& k : picks)
    if (SpriteAtPoint(k.x, k.y) != k.want)
      problems.push_back("SpriteAtPoint" + At(k.x, k.y) + " is " +
                         std::to_string(SpriteAtPoint(k.x, k.y)) + ", want " + std::to_string(k.want));
  SetSpritePriority(A, 1);
  if (SpriteAtPoint(52, 52) != A) problems.push_back("SpriteAtPoint ignores the priority");
  DeleteSprite(A);
  DeleteSprite(B);
  CleanUp();
  return problems;
}

}  // namespace sprite_cases
