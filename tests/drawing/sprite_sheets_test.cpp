// Sprites turned, mirrored, cut from a sheet and stacked by priority, read back from the back
// buffer, and collision and picking against tables of known cases. The cases live in
// tests/support/sprite_cases.h, which the page check runs in the browser too.
#include "tests/drawing/drawing_fixture.h"
#include "tests/support/sprite_cases.h"

namespace drawing_test {
namespace {

using SpriteSheetTest = DrawingTest;

testing::AssertionResult NoProblems(const sprite_cases::Problems& problems) {
  if (problems.empty()) return testing::AssertionSuccess();
  testing::AssertionResult failure = testing::AssertionFailure();
  for (const std::string& p : problems) failure << "\n  " << p;
  return failure;
}

TEST_F(SpriteSheetTest, QuarterTurnsAndMirrorsPutEveryTexelWhereExpected) {
  EXPECT_TRUE(NoProblems(sprite_cases::QuarterTurnsAndFlips()));
}

TEST_F(SpriteSheetTest, AnEighthTurnMatchesTheModelWithinAPixel) {
  EXPECT_TRUE(NoProblems(sprite_cases::TurnAgainstTheModel()));
}

TEST_F(SpriteSheetTest, CutFramesShowNothingOfTheirNeighbours) {
  EXPECT_TRUE(NoProblems(sprite_cases::CutFramesDoNotBleed()));
}

TEST_F(SpriteSheetTest, PrioritiesStackAndEqualOnesKeepNumberOrder) {
  EXPECT_TRUE(NoProblems(sprite_cases::PriorityOrder()));
}

TEST_F(SpriteSheetTest, OverlapTouchAndPickingTable) {
  StartFrame();
  EXPECT_TRUE(NoProblems(sprite_cases::CollisionTable()));
}

TEST_F(SpriteSheetTest, CutImageRefusesRectanglesOutsideItsSource) {
  MakeGradientImage(1);
  struct Case {
    int image, from, left, top, right, bottom;
    kit::KitError error;
  } cases[] = {
      {2, 1, 0, 0, 32, 32, kit::KitError::None},       {2, 1, 31, 31, 32, 32, kit::KitError::None},
      {2, 1, -1, 0, 8, 8, kit::KitError::BadArgument}, {2, 1, 0, 0, 33, 8, kit::KitError::BadArgument},
      {2, 1, 0, 0, 8, 33, kit::KitError::BadArgument}, {2, 1, 8, 0, 8, 8, kit::KitError::BadArgument},
      {2, 1, 9, 0, 8, 8, kit::KitError::BadArgument},  {2, 9, 0, 0, 1, 1, kit::KitError::NoSuchImage},
      {0, 1, 0, 0, 1, 1, kit::KitError::BadNumber},    {2, 22'000'001, 0, 0, 1, 1, kit::KitError::BadNumber},
  };
  for (const Case& c : cases) {
    if (kit::FindImage(2)) DeleteImage(2);
    kit::ClearError();
    CutImage(c.image, c.from, c.left, c.top, c.right, c.bottom);
    EXPECT_EQ(kit::LastError(), c.error) << c.left << "," << c.top << "–" << c.right << "," << c.bottom;
    EXPECT_EQ(kit::FindImage(2) != nullptr, c.error == kit::KitError::None);
  }
  // A cut of a cut counts from its own corner, and reads back the sheet's texels.
  CutImage(2, 1, 4, 6, 20, 30);
  CutImage(3, 2, 1, 2, 5, 4);
  int w = 0, h = 0;
  const std::vector<std::uint32_t> texels = kit::ReadImage(3, w, h);
  ASSERT_EQ(w, 4);
  ASSERT_EQ(h, 2);
  EXPECT_TRUE(ColourNear(texels[0], {GradientLevel(5, 8), GradientLevel(5, 8), GradientLevel(5, 8)}, Exact));
  EXPECT_TRUE(ColourNear(texels[7], {GradientLevel(8, 9), GradientLevel(8, 9), GradientLevel(8, 9)}, Exact));
  CutImage(3, 2, 0, 0, 17, 1);  // wider than the cut it is taken from
  EXPECT_EQ(kit::LastError(), kit::KitError::BadArgument);
}

TEST_F(SpriteSheetTest, ANonFiniteTurnChangesNothing) {
  MakeGradientImage(1);
  ShowSprite(1, 10, 10, 1);
  RotateSprite(1, 90);
  const float bad[] = {std::nanf(""), INFINITY, -INFINITY};
  for (float degrees : bad) {
    kit::ClearError();
    RotateSprite(1, degrees);
    EXPECT_EQ(kit::LastError(), kit::KitError::BadReal);
  }
  // Still turned by 90°: a 32×32 sprite's top-left texel is now at its top-right.
  StartFrame();
  DrawSpritesNow();
  ReadBack();
  EXPECT_TRUE(ColourNear(Pixel(41, 10), {1, 1, 1}, Exact));
}

}  // namespace
}  // namespace drawing_test
