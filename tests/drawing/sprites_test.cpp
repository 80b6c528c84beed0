// Sprites read back from the back buffer: blending, order, clipping, point sampling, batches.
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <functional>
#include <vector>

#include "tests/drawing/drawing_fixture.h"

namespace drawing_test {
namespace {

using SpriteTest = DrawingTest;

TEST_F(SpriteTest, ShowsTheImageTimesItsTintBlendedByItsOpacity) {
  StartFrame();
  ShowSprite(1, 100, 50, 1);
  TintSprite(1, 200, 150, 100);
  SetSpriteOpacity(1, 100);
  DrawSpritesNow();
  ReadBack();
  const int texels[][2] = {{0, 0}, {31, 31}, {5, 20}, {31, 0}};
  for (const auto& t : texels) {
    const int level = GradientLevel(t[0], t[1]);
    SCOPED_TRACE(testing::Message() << "texel " << t[0] << "," << t[1]);
    EXPECT_TRUE(ColourNear(Pixel(100 + t[0], 50 + t[1]),
                           {Blend(level, 200, 100, BackdropRed), Blend(level, 150, 100, BackdropGreen),
                            Blend(level, 100, 100, BackdropBlue)},
                           OneStep));
  }
  // Just outside the sprite the backdrop is untouched: the sprite is exactly 32×32.
  const int outside[][2] = {{99, 50}, {132, 50}, {100, 49}, {100, 82}};
  for (const auto& p : outside) {
    EXPECT_TRUE(ColourNear(Pixel(p[0], p[1]), {BackdropRed, BackdropGreen, BackdropBlue}, Exact));
  }
}

TEST_F(SpriteTest, DefaultsToTheImageSizeWhiteAndOpaque) {
  StartFrame();
  ShowSprite(1, 10, 10, 1);
  DrawSpritesNow();
  ReadBack();
  EXPECT_TRUE(ColourNear(Pixel(10, 10), {1, 1, 1}, Exact));  // the gradient's first texel as it is
  EXPECT_TRUE(ColourNear(Pixel(41, 41), {249, 249, 249}, Exact));
  EXPECT_TRUE(ColourNear(Pixel(42, 42), {BackdropRed, BackdropGreen, BackdropBlue}, Exact));
}

TEST_F(SpriteTest, HigherNumbersLieOnTopWhateverTheOrderOfCreation) {
  MakeFlatImage(2, PackColour(255, 255, 255));
  StartFrame();
  // Sprite 64 is made first, sprite 1 second; drawing still goes 1, then 64.
  ShowSprite(64, 116, 16, 2);
  ResizeSprite(64, 32, 32);
  TintSprite(64, 0, 0, 255);
  ShowSprite(1, 100, 0, 2);
  ResizeSprite(1, 32, 32);
  TintSprite(1, 255, 0, 0);
  DrawSpritesNow();
  ReadBack();
  EXPECT_TRUE(ColourNear(Pixel(105, 5), {255, 0, 0}, Exact));    // sprite 1 alone
  EXPECT_TRUE(ColourNear(Pixel(120, 20), {0, 0, 255}, Exact));   // the overlap: sprite 64
  EXPECT_TRUE(ColourNear(Pixel(140, 40), {0, 0, 255}, Exact));   // sprite 64 alone
}

TEST_F(SpriteTest, LaterCallsOnlyMoveTheSprite) {
  StartFrame();
  ShowSprite(1, 0, 100, 1);
  ResizeSprite(1, 64, 64);
  TintSprite(1, 0, 255, 0);
  ShowSprite(1, 200, 100, 1);
  DrawSpritesNow();
  ReadBack();
  EXPECT_TRUE(ColourNear(Pixel(0, 100), {BackdropRed, BackdropGreen, BackdropBlue}, Exact));
  // Still 64×64 and green-tinted: its last texel (249) at (263, 163), the backdrop past it.
  // A tint of 0 or 255 keeps a level exactly.
  EXPECT_TRUE(ColourNear(Pixel(200, 100), {0, 1, 0}, Exact));
  EXPECT_TRUE(ColourNear(Pixel(263, 163), {0, 249, 0}, Exact));
  EXPECT_TRUE(ColourNear(Pixel(264, 100), {BackdropRed, BackdropGreen, BackdropBlue}, Exact));
}

TEST_F(SpriteTest, StretchesPointSampled) {
  StartFrame();
  ShowSprite(1, 0, 100, 1);
  ResizeSprite(1, 64, 96);
  DrawSpritesNow();
  ReadBack();
  // Twice as wide: pixel x shows texel x / 2; three times as high: row y shows texel row
  // y / 3. Point sampling gives the texel's own level, never a mix of neighbours.
  for (int x : {0, 1, 2, 3, 63}) {
    for (int y : {0, 1, 2, 3, 95}) {
      const int level = GradientLevel(x / 2, y / 3);
      EXPECT_TRUE(ColourNear(Pixel(x, 100 + y), {level, level, level}, Exact)) << x << "," << y;
    }
  }
}

TEST_F(SpriteTest, PartlyOffTheBufferShowsTheRightTexels) {
  StartFrame();
  ShowSprite(1, -10, -5, 1);    // off the top-left corner
  ShowSprite(2, 630, 470, 1);   // off the bottom-right corner of 640×480
  ShowSprite(3, -2'000'000'000, 200, 1);  // a huge sprite reaching well past the buffer
  ResizeSprite(3, INT_MAX, 32);
  DrawSpritesNow();
  ReadBack();
  const int level00 = GradientLevel(10, 5);  // pixel (0, 0) is texel (10, 5) of sprite 1
  EXPECT_TRUE(ColourNear(Pixel(0, 0), {level00, level00, level00}, Exact));
  const int levelEnd = GradientLevel(9, 9);  // pixel (639, 479) is texel (9, 9) of sprite 2
  EXPECT_TRUE(ColourNear(Pixel(639, 479), {levelEnd, levelEnd, levelEnd}, Exact));
  // Sprite 3 stretches 32 texels over INT_MAX pixels: what shows is all of texel column 29
  // (2e9 / (INT_MAX / 32) = 29.8), the same level from one edge of the buffer to the other.
  const int level3 = GradientLevel(29, 0);
  EXPECT_TRUE(ColourNear(Pixel(0, 200), {level3, level3, level3}, Exact));
  EXPECT_TRUE(ColourNear(Pixel(639, 200), {level3, level3, level3}, Exact));
}

// Each case clips a sprite at one or two edges of the 640×480 buffer, with width and height
// unlike, so a clipped edge's texture coordinate taken from the other side shows. Every
// pixel of the part on the buffer is checked: pixel (sx, sy) of a w×h sprite samples texel
// ((sx + ½) × image width / w, (sy + ½) × image height / h). Sizes are the image's or twice it,
// so no sample falls on a texel boundary.
TEST_F(SpriteTest, ClippedNonSquareSpritesShowTheRightTexels) {
  MakeGradientImage(1);
  GrabImage(2, 0, 0, 32, 16, 1);  // the gradient's top half
  GrabImage(3, 0, 0, 16, 32, 1);  // its left half
  struct Case {
    const char* name;
    int image, x, y, width, height;
  };
  const Case cases[] = {
      {"32x16 image off the top", 2, 100, -5, 32, 16},
      {"16x32 image off the top", 3, 150, -5, 16, 32},
      {"resized 32x64 off the top", 1, 200, -5, 32, 64},
      {"resized 64x32 off the top", 1, 250, -5, 64, 32},
      {"resized 64x32 off the left", 1, -5, 100, 64, 32},
      {"resized 32x64 off the left", 1, -5, 200, 32, 64},
      {"32x16 image off the left", 2, -5, 300, 32, 16},
      {"resized 32x64 off the bottom", 1, 400, 440, 32, 64},
      {"resized 64x32 off the right", 1, 600, 400, 64, 32},
      {"resized 64x32 off the top-left corner", 1, -7, -3, 64, 32},
  };
  StartFrame();
  int number = 1;
  for (const Case& c : cases) {
    ShowSprite(number, c.x, c.y, c.image);
    ResizeSprite(number, c.width, c.height);
    ++number;
  }
  DrawSpritesNow();
  ReadBack();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const kit::ImageView* image = kit::FindImage(c.image);
    ASSERT_NE(image, nullptr);
    const int left = std::max(c.x, 0), top = std::max(c.y, 0);
    const int right = std::min(c.x + c.width, Width()), bottom = std::min(c.y + c.height, Height());
    // The first pixel that is wrong, if any: one message per case.
    const auto firstWrong = [&]() -> testing::AssertionResult {
      for (int py = top; py < bottom; ++py) {
        for (int px = left; px < right; ++px) {
          const int tx = (2 * (px - c.x) + 1) * image->width / (2 * c.width);
          const int ty = (2 * (py - c.y) + 1) * image->height / (2 * c.height);
          const int level = GradientLevel(tx, ty);
          // Opaque and untinted: the texel's level itself.
          testing::AssertionResult same = ColourNear(Pixel(px, py), {level, level, level}, Exact);
          if (!same) {
            return same << " at pixel " << px << "," << py << " (texel " << tx << "," << ty << ")";
          }
        }
      }
      return testing::AssertionSuccess();
    };
    EXPECT_TRUE(firstWrong());
  }
}

// A texel keyed out by mode 1 (opaque black) draws nothing: what lay below, another sprite or
// the backdrop, stays exactly as it was, whatever the sprite's tint and opacity. Mode 0 keeps
// black, which then covers what is below by the opacity.
TEST_F(SpriteTest, AKeyedTexelLeavesWhatIsBelowUntouched) {
  constexpr Rgb Red = {255, 0, 0};
  constexpr Rgb Backdrop = {BackdropRed, BackdropGreen, BackdropBlue};
  constexpr int Opacity = 200;
  for (int mode : {1, 0}) {
    SCOPED_TRACE(testing::Message() << "mode " << mode);
    ASSERT_TRUE(RestartKit());
    SetFrameRateCap(0);
    SetBackdropColour(PackColour(BackdropRed, BackdropGreen, BackdropBlue));
    MakeFlatImage(2, PackColour(255, 0, 0));
    // Image 3: a black texel, then one of colour (200, 100, 50).
    PlotDot(600, 0, PackColour(0, 0, 0));
    PlotDot(601, 0, PackColour(200, 100, 50));
    GrabImage(3, 600, 0, 602, 1, mode);
    StartFrame();
    ShowSprite(1, 100, 100, 2);  // red, under columns 100…103
    ResizeSprite(1, 4, 16);
    // The black texel over columns 100…115, the colour over 116…131; mode 0 smooths between
    // them, so only columns 100…107 show black alone and 124…131 the colour alone.
    ShowSprite(2, 100, 100, 3);
    ResizeSprite(2, 32, 16);
    TintSprite(2, 200, 150, 100);
    SetSpriteOpacity(2, Opacity);
    DrawSpritesNow();
    ReadBack();
    const bool keyed = mode == 1;
    // Black under any tint is black; mode 0 blends it over what is below (a real, rounded).
    const auto below = [&](Rgb under) {
      return keyed ? under
                   : Rgb{Blend(0, 200, Opacity, under.r), Blend(0, 150, Opacity, under.g),
                         Blend(0, 100, Opacity, under.b)};
    };
    const int tolerance = keyed ? Exact : OneStep;
    for (const auto& p : {std::array{100, 100}, std::array{103, 115}, std::array{101, 108}}) {
      EXPECT_TRUE(ColourNear(Pixel(p[0], p[1]), below(Red), tolerance)) << "over the red sprite at " << p[0] << "," << p[1];
    }
    for (const auto& p : {std::array{104, 100}, std::array{107, 115}}) {
      EXPECT_TRUE(ColourNear(Pixel(p[0], p[1]), below(Backdrop), tolerance)) << "over the backdrop at " << p[0] << "," << p[1];
    }
    // The sprite is there: its coloured texel is drawn.
    EXPECT_TRUE(ColourNear(Pixel(128, 108),
                           {Blend(200, 200, Opacity, BackdropRed), Blend(100, 150, Opacity, BackdropGreen),
                            Blend(50, 100, Opacity, BackdropBlue)},
                           OneStep));
  }
}

TEST_F(SpriteTest, SpritesWhollyOffTheBufferAreSkipped) {
  StartFrame();
  ReadBack();
  const std::vector<std::uint32_t> before = Pixels();
  struct Place {
    int x, y, width, height;
  };
  const Place places[] = {
      {-32, 0, 32, 32},   {640, 0, 32, 32}, {0, -32, 32, 32}, {0, 480, 32, 32},
      {INT_MAX, INT_MAX, INT_MAX, INT_MAX}, {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
      {100, 100, 0, 32},  // no width: nothing to draw either
  };
  int number = 1;
  for (const Place& p : places) {
    ShowSprite(number, p.x, p.y, 1);
    ResizeSprite(number, p.width, p.height);
    ++number;
  }
  const long long draws = kit::DrawCallCount();
  DrawSpritesNow();
  EXPECT_EQ(kit::DrawCallCount(), draws);  // nothing on the buffer, nothing drawn
  ReadBack();
  EXPECT_EQ(Pixels(), before);
}

TEST_F(SpriteTest, DrawsOneBatchPerRunOfSpritesSharingAnImage) {
  struct Case {
    const char* name;
    std::vector<int> images;  // sprite i + 1 shows images[i]
    int draws;
  };
  const Case cases[] = {
      {"one image", std::vector<int>(64, 1), 1},
      {"two runs", {1, 1, 1, 2, 2}, 2},
      {"alternating", {1, 2, 1, 2}, 4},  // runs follow number order, not image order
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(RestartKit());
    MakeGradientImage(1);
    MakeFlatImage(2, PackColour(255, 0, 0));
    for (std::size_t i = 0; i < c.images.size(); ++i) {
      ShowSprite(static_cast<int>(i) + 1, static_cast<int>(i) * 8, 0, c.images[i]);
    }
    const long long draws = kit::DrawCallCount();
    DrawSpritesNow();
    EXPECT_EQ(kit::DrawCallCount() - draws, c.draws);
    // Each batch drew its own image in number order: at (8i, 0) sprite i + 1 lies on top
    // (the later ones start further right) and shows its first texel, the gradient's 1 or red.
    ReadBack();
    for (std::size_t i = 0; i < c.images.size(); ++i) {
      const Rgb first = c.images[i] == 1 ? Rgb{1, 1, 1} : Rgb{255, 0, 0};
      EXPECT_TRUE(ColourNear(Pixel(static_cast<int>(i) * 8, 0), first, Exact)) << "sprite " << i + 1;
    }
  }
}

// A frame's sprites are uploaded once and kept while they stay the same; a change to one of
// them, the number shown staying the same, must still reach the next frame.
TEST_F(SpriteTest, AChangeAfterAFrameShowsInTheNextOne) {
  constexpr Rgb White = {255, 255, 255};
  constexpr Rgb Backdrop = {BackdropRed, BackdropGreen, BackdropBlue};
  struct Probe {
    int x, y;
    Rgb expected;
  };
  struct Case {
    const char* name;
    std::function<void()> change;  // to sprite 1, white, 4×4 at (300, 300)
    std::vector<Probe> probes;
  };
  const Case cases[] = {
      {"moved", [] { ShowSprite(1, 320, 300, 2); }, {{321, 301, White}, {301, 301, Backdrop}}},
      {"tinted", [] { TintSprite(1, 255, 0, 0); }, {{301, 301, {255, 0, 0}}}},
      {"made transparent", [] { SetSpriteOpacity(1, 0); }, {{301, 301, Backdrop}}},
      {"resized", [] { ResizeSprite(1, 8, 8); }, {{306, 306, White}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(RestartKit());
    SetFrameRateCap(0);
    SetBackdropColour(PackColour(BackdropRed, BackdropGreen, BackdropBlue));
    MakeFlatImage(2, PackColour(255, 255, 255));
    StartFrame();
    ShowSprite(1, 300, 300, 2);
    ResizeSprite(1, 4, 4);
    ShowSprite(2, 400, 300, 2);  // unchanged throughout
    ResizeSprite(2, 4, 4);
    DrawSpritesNow();
    c.change();
    StartFrame();
    DrawSpritesNow();
    ReadBack();
    // Opaque white, a clear, or an opacity of 0: every level exact.
    for (const Probe& p : c.probes) {
      EXPECT_TRUE(ColourNear(Pixel(p.x, p.y), p.expected, Exact)) << "at " << p.x << "," << p.y;
    }
    EXPECT_TRUE(ColourNear(Pixel(401, 301), White, Exact)) << "the unchanged sprite";
  }
}

TEST_F(SpriteTest, ARegrabbedImageShowsAtOnce) {
  MakeFlatImage(2, PackColour(255, 0, 0));
  StartFrame();
  ShowSprite(1, 300, 300, 2);
  ResizeSprite(1, 4, 4);
  MakeFlatImage(2, PackColour(0, 255, 0));
  StartFrame();
  DrawSpritesNow();
  ReadBack();
  EXPECT_TRUE(ColourNear(Pixel(301, 301), {0, 255, 0}, Exact));
}

TEST_F(SpriteTest, LaterShowsMoveTheSpriteAndChangeOnlyItsImage) {
  MakeFlatImage(2, PackColour(255, 0, 0));
  MakeFlatImage(3, PackColour(0, 255, 0));
  StartFrame();
  ShowSprite(1, 300, 300, 2);
  ResizeSprite(1, 4, 4);
  TintSprite(1, 255, 255, 0);
  ShowSprite(1, 310, 300, 3);  // moves it and shows image 3; the 4×4 size and tint stay
  DrawSpritesNow();
  ReadBack();
  EXPECT_TRUE(ColourNear(Pixel(311, 301), {0, 255, 0}, Exact));
  EXPECT_TRUE(ColourNear(Pixel(313, 303), {0, 255, 0}, Exact));
  EXPECT_FALSE(ColourNear(Pixel(301, 301), {255, 0, 0}, Exact));
  EXPECT_FALSE(ColourNear(Pixel(314, 301), {0, 255, 0}, Exact));
  // The sprite now goes with image 3, no longer with image 2.
  DeleteImage(2);
  ResizeSprite(1, 4, 4);
  EXPECT_EQ(kit::LastError(), kit::KitError::None);
  DeleteImage(3);
  ResizeSprite(1, 4, 4);
  EXPECT_EQ(kit::LastError(), kit::KitError::NoSuchSprite);
}

TEST_F(SpriteTest, ADeletedSpriteIsDrawnNoMoreAndItsNumberMakesANewOne) {
  MakeFlatImage(2, PackColour(255, 0, 0));
  MakeFlatImage(3, PackColour(0, 255, 0));
  StartFrame();
  ShowSprite(1, 300, 300, 2);
  ShowSprite(2, 300, 300, 3);  // on top of sprite 1
  ResizeSprite(1, 8, 8);
  ResizeSprite(2, 4, 4);
  DeleteSprite(2);
  EXPECT_EQ(kit::LastError(), kit::KitError::None);
  DrawSpritesNow();
  ReadBack();
  EXPECT_TRUE(ColourNear(Pixel(301, 301), {255, 0, 0}, Exact)) << "sprite 1 shows through";
  kit::ClearError();
  TintSprite(2, 0, 0, 0);
  EXPECT_EQ(kit::LastError(), kit::KitError::NoSuchSprite);
  ShowSprite(2, 300, 300, 3);  // made afresh: the image's 1×1 size, not the 4×4 of before
  StartFrame();
  DrawSpritesNow();
  ReadBack();
  EXPECT_TRUE(ColourNear(Pixel(300, 300), {0, 255, 0}, Exact));
  EXPECT_TRUE(ColourNear(Pixel(301, 300), {255, 0, 0}, Exact));
}

// Image 2 is shown by sprites 1, 3 and 5 (and was by 2 and 4, deleted first: the middle
// and the last made of its list), image 3 by sprite 6. Deleting image 2 takes exactly its
// sprites with it.
TEST_F(SpriteTest, DeletingAnImageRemovesEverySpriteShowingIt) {
  MakeFlatImage(2, PackColour(255, 0, 0));
  MakeFlatImage(3, PackColour(0, 255, 0));
  StartFrame();
  for (int s = 1; s <= 5; ++s) ShowSprite(s, 100 + 10 * s, 300, 2);
  ShowSprite(6, 200, 300, 3);
  DeleteSprite(2);
  DeleteSprite(5);
  ShowSprite(5, 150, 300, 2);  // 5 again, now the list's newest
  DeleteSprite(4);
  DeleteImage(2);
  EXPECT_EQ(kit::LastError(), kit::KitError::None);
  DrawSpritesNow();
  ReadBack();
  for (int s = 1; s <= 5; ++s) {
    EXPECT_FALSE(ColourNear(Pixel(100 + 10 * s, 300), {255, 0, 0}, Exact)) << s;
    kit::ClearError();
    ResizeSprite(s, 2, 2);
    EXPECT_EQ(kit::LastError(), kit::KitError::NoSuchSprite) << s;
  }
  EXPECT_TRUE(ColourNear(Pixel(200, 300), {0, 255, 0}, Exact)) << "another image's sprite stays";
  kit::ClearError();
  ShowSprite(7, 0, 0, 2);
  EXPECT_EQ(kit::LastError(), kit::KitError::NoSuchImage);
  int w = 0, h = 0;
  EXPECT_TRUE(kit::ReadImage(2, w, h).empty());
  // The image's number makes a new image, and sprites show it without meeting the old list.
  MakeFlatImage(2, PackColour(0, 0, 255));
  ShowSprite(1, 110, 300, 2);
  DeleteImage(3);
  StartFrame();
  DrawSpritesNow();
  ReadBack();
  EXPECT_TRUE(ColourNear(Pixel(110, 300), {0, 0, 255}, Exact));
  EXPECT_FALSE(ColourNear(Pixel(200, 300), {0, 255, 0}, Exact));
}

// Four sprites show one image; for every order of the four, the first two are deleted, the
// first made again (the newest of the list now), and the third deleted: three or more on one
// image, each taken from the front, the middle and the end. Each unlinking must mend both
// links around it, so that deleting the image afterwards takes exactly its sprites with it
// (a back link left pointing at a deleted sprite loses the sprites after it).
TEST_F(SpriteTest, TheImagesListHoldsThroughEveryOrderOfDeletion) {
  std::array<int, 4> order = {1, 2, 3, 4};
  do {
    SCOPED_TRACE(testing::PrintToString(order));
    MakeFlatImage(2, PackColour(255, 0, 0));
    MakeFlatImage(3, PackColour(0, 255, 0));
    for (int s = 1; s <= 4; ++s) ShowSprite(s, 10 * s, 10, 2);
    ShowSprite(5, 100, 10, 3);
    kit::ClearError();
    DeleteSprite(order[0]);
    DeleteSprite(order[1]);
    ShowSprite(order[0], 0, 0, 2);
    DeleteSprite(order[2]);
    EXPECT_EQ(kit::LastError(), kit::KitError::None);
    DeleteImage(2);
    EXPECT_EQ(kit::LastError(), kit::KitError::None);
    for (int s = 1; s <= 4; ++s) {
      kit::ClearError();
      ResizeSprite(s, 2, 2);
      EXPECT_EQ(kit::LastError(), kit::KitError::NoSuchSprite) << "sprite " << s;
    }
    kit::ClearError();
    ResizeSprite(5, 2, 2);
    EXPECT_EQ(kit::LastError(), kit::KitError::None) << "another image's sprite stays";
    DeleteImage(3);
  } while (std::next_permutation(order.begin(), order.end()));
}

// A sprite that changes image (a sheet's next frame) leaves one image's list and joins
// another's: deleting either image afterwards removes exactly the sprites showing it.
TEST_F(SpriteTest, ASpriteThatChangesImageMovesBetweenTheImagesLists) {
  MakeFlatImage(2, PackColour(255, 0, 0));
  MakeFlatImage(3, PackColour(0, 255, 0));
  for (int round = 0; round < 2; ++round) {
    for (int s = 1; s <= 4; ++s) ShowSprite(s, 10 * s, 10, 2);
    ShowSprite(2, 0, 0, 3);
    ShowSprite(3, 0, 0, 3);
  }
  ShowSprite(3, 0, 0, 2);  // back again: the head of image 3's list leaves it
  kit::ClearError();
  DeleteImage(3);
  EXPECT_EQ(kit::LastError(), kit::KitError::None);
  for (int s = 1; s <= 4; ++s) {
    kit::ClearError();
    ResizeSprite(s, 2, 2);
    EXPECT_EQ(kit::LastError(), s == 2 ? kit::KitError::NoSuchSprite : kit::KitError::None)
        << "sprite " << s;
  }
  kit::ClearError();
  DeleteImage(2);
  EXPECT_EQ(kit::LastError(), kit::KitError::None);
  for (int s = 1; s <= 4; ++s) {
    kit::ClearError();
    ResizeSprite(s, 2, 2);
    EXPECT_EQ(kit::LastError(), kit::KitError::NoSuchSprite) << "sprite " << s;
  }
}

}  // namespace
}  // namespace drawing_test
