// Sprites read back from the back buffer: blending, order, clipping, point sampling, batches.
#include <climits>
#include <cmath>
#include <vector>

#include "tests/drawing/drawing_fixture.h"

namespace drawing_test {
namespace {

using SpriteTest = DrawingTest;

// image × tint, blended by opacity/255 over the backdrop, each channel in 0…255.
int Blend(int texel, int tint, int opacity, int below) {
  const double source = texel * tint / 255.0;
  return static_cast<int>(std::lround(source * opacity / 255.0 + below * (1 - opacity / 255.0)));
}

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
                            Blend(level, 100, 100, BackdropBlue)}));
  }
  // Just outside the sprite the backdrop is untouched: the sprite is exactly 32×32.
  const int outside[][2] = {{99, 50}, {132, 50}, {100, 49}, {100, 82}};
  for (const auto& p : outside) {
    EXPECT_TRUE(ColourNear(Pixel(p[0], p[1]), {BackdropRed, BackdropGreen, BackdropBlue}, 0));
  }
}

TEST_F(SpriteTest, DefaultsToTheImageSizeWhiteAndOpaque) {
  StartFrame();
  ShowSprite(1, 10, 10, 1);
  DrawSpritesNow();
  ReadBack();
  EXPECT_TRUE(ColourNear(Pixel(10, 10), {1, 1, 1}, 1));  // the gradient's first texel as it is
  EXPECT_TRUE(ColourNear(Pixel(41, 41), {249, 249, 249}, 1));
  EXPECT_TRUE(ColourNear(Pixel(42, 42), {BackdropRed, BackdropGreen, BackdropBlue}, 0));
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
  EXPECT_TRUE(ColourNear(Pixel(105, 5), {255, 0, 0}, 0));    // sprite 1 alone
  EXPECT_TRUE(ColourNear(Pixel(120, 20), {0, 0, 255}, 0));   // the overlap: sprite 64
  EXPECT_TRUE(ColourNear(Pixel(140, 40), {0, 0, 255}, 0));   // sprite 64 alone
}

TEST_F(SpriteTest, LaterCallsOnlyMoveTheSprite) {
  StartFrame();
  ShowSprite(1, 0, 100, 1);
  ResizeSprite(1, 64, 64);
  TintSprite(1, 0, 255, 0);
  ShowSprite(1, 200, 100, 1);
  DrawSpritesNow();
  ReadBack();
  EXPECT_TRUE(ColourNear(Pixel(0, 100), {BackdropRed, BackdropGreen, BackdropBlue}, 0));
  // Still 64×64 and green-tinted: its last texel (249) at (263, 163), the backdrop past it.
  EXPECT_TRUE(ColourNear(Pixel(200, 100), {0, 1, 0}, 1));
  EXPECT_TRUE(ColourNear(Pixel(263, 163), {0, 249, 0}, 1));
  EXPECT_TRUE(ColourNear(Pixel(264, 100), {BackdropRed, BackdropGreen, BackdropBlue}, 0));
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
      EXPECT_TRUE(ColourNear(Pixel(x, 100 + y), {level, level, level}, 1)) << x << "," << y;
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
  EXPECT_TRUE(ColourNear(Pixel(0, 0), {level00, level00, level00}, 1));
  const int levelEnd = GradientLevel(9, 9);  // pixel (639, 479) is texel (9, 9) of sprite 2
  EXPECT_TRUE(ColourNear(Pixel(639, 479), {levelEnd, levelEnd, levelEnd}, 1));
  // Sprite 3 stretches 32 texels over INT_MAX pixels: what shows is all of texel column 29
  // (2e9 / (INT_MAX / 32) = 29.8), the same level from one edge of the buffer to the other.
  const int level3 = GradientLevel(29, 0);
  EXPECT_TRUE(ColourNear(Pixel(0, 200), {level3, level3, level3}, 1));
  EXPECT_TRUE(ColourNear(Pixel(639, 200), {level3, level3, level3}, 1));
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
  EXPECT_TRUE(ColourNear(Pixel(301, 301), {0, 255, 0}, 0));
}

TEST_F(SpriteTest, LaterShowsOnlyMoveTheSprite) {
  MakeFlatImage(2, PackColour(255, 0, 0));
  MakeFlatImage(3, PackColour(0, 255, 0));
  StartFrame();
  ShowSprite(1, 300, 300, 2);
  ResizeSprite(1, 4, 4);
  ShowSprite(1, 310, 300, 3);  // moves it; image 2 and the 4×4 size stay
  DrawSpritesNow();
  ReadBack();
  EXPECT_TRUE(ColourNear(Pixel(311, 301), {255, 0, 0}, 0));
  EXPECT_FALSE(ColourNear(Pixel(301, 301), {255, 0, 0}, 0));
  EXPECT_FALSE(ColourNear(Pixel(315, 301), {255, 0, 0}, 0));
}

}  // namespace
}  // namespace drawing_test
