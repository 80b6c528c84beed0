// A kit started afresh for every drawing test (hidden window, debug GL context), and the few
// helpers the pixel checks share. Each test ends by checking that GL saw no error.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/internal.h"
#include "platform/kit.h"
#include "platform/kit_diagnostics.h"
#include "platform/kit_runtime.h"
#include "tests/support/kit_test.h"

namespace drawing_test {

// The frame colour every test clears to, as the program's (32, 48, 64).
constexpr int BackdropRed = 32, BackdropGreen = 48, BackdropBlue = 64;
// Kept off the buffer: while a sprite exists, each new frame is cleared to the backdrop.
constexpr int ClearingSprite = 22'000'000;

struct Rgb {
  int r, g, b;
};

inline Rgb RgbOf(std::uint32_t c) {
  return {static_cast<int>((c >> 16) & 0xFF), static_cast<int>((c >> 8) & 0xFF),
          static_cast<int>(c & 0xFF)};
}

// Per-channel comparison; ±3 unless a test says otherwise (8-bit rounding in blending and
// lighting stays within 1, the rest is headroom for the rasteriser).
inline testing::AssertionResult ColourNear(std::uint32_t actual, Rgb expected, int tolerance = 3) {
  const Rgb a = RgbOf(actual);
  if (std::abs(a.r - expected.r) <= tolerance && std::abs(a.g - expected.g) <= tolerance &&
      std::abs(a.b - expected.b) <= tolerance) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "got (" << a.r << ", " << a.g << ", " << a.b
                                     << "), expected (" << expected.r << ", " << expected.g
                                     << ", " << expected.b << ") ±" << tolerance;
}

// The tolerances the pixel checks state. Exact: the level reaches the buffer unchanged (an
// opaque texel under a white or 0/255 tint, a clear, an ambient level that is a whole byte).
// OneStep: a real is rounded to 8 bits (blending by a partial opacity, a lit face), and GL
// lets that conversion land on either neighbour.
constexpr int Exact = 0;
constexpr int OneStep = 1;

// A sprite's channel: texel × tint, blended by opacity/255 over what is below, in 0…255.
inline int Blend(int texel, int tint, int opacity, int below) {
  const double source = texel * tint / 255.0;
  return static_cast<int>(std::lround(source * opacity / 255.0 + below * (1 - opacity / 255.0)));
}

// The program's gradient: grey level (x + y) × 4 + 1 at column x, row y.
inline int GradientLevel(int x, int y) { return (x + y) * 4 + 1; }

class DrawingTest : public kit_test::KitTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(StartKit());
    SetFrameRateCap(0);  // tests never wait for a pace
    SetBackdropColour(PackColour(BackdropRed, BackdropGreen, BackdropBlue));
  }

  // The kit as KitTest starts it, but with text in the kit's built-in face, so glyph pixels
  // are the same on every system; a test of the system's own choice of face sets systemFace_
  // in its constructor.
  testing::AssertionResult StartKit() const {
    if (kit::StartUp({.hiddenWindow = true,
                      .glDebug = true,
                      .builtInFace = !systemFace_,
                      .backBuffer = kit_test::BackBufferForThisRun()}))
      return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the kit did not start (see stderr)";
  }
  testing::AssertionResult RestartKit() const {
    kit_test::EndKit();
    return StartKit();
  }
  bool systemFace_ = false;

  // Plots the 32×32 gradient at the top-left corner and grabs it as `image` (mode 1).
  static void MakeGradientImage(int image) {
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        const int c = GradientLevel(x, y);
        PlotDot(x, y, PackColour(c, c, c));
      }
    }
    GrabImage(image, 0, 0, 32, 32, 1);
  }

  // A 1×1 image of one colour, plotted and grabbed like the gradient.
  static void MakeFlatImage(int image, std::uint32_t colour) {
    PlotDot(0, 0, colour);
    GrabImage(image, 0, 0, 1, 1, 1);
  }

  // Starts a new frame as PresentFrame does: cleared to the backdrop (a sprite exists, off the
  // buffer), the objects rendered into it (in the default order when it is first drawn into
  // or read).
  static void StartFrame() {
    if (kit::FindImage(1) == nullptr) MakeGradientImage(1);
    ShowSprite(ClearingSprite, -1000, -1000, 1);
    PresentFrame();
  }

  // What PresentFrame does next to the frame being built: its start if still due, then the
  // sprites on top.
  static void DrawSpritesNow() {
    kit::StartFrameIfDue();
    kit::DrawSprites(kit::DisplayWidth(), kit::DisplayHeight());
  }

  void ReadBack() { pixels_ = kit::ReadBackBuffer(width_, height_); }
  std::uint32_t Pixel(int x, int y) const {
    return pixels_.at(static_cast<std::size_t>(y) * width_ + x);
  }
  const std::vector<std::uint32_t>& Pixels() const { return pixels_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  std::vector<std::uint32_t> pixels_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace drawing_test
