// The sprite's drawn rectangle, overlap of two, and the pixel-centre mapping into texels.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/sprite_geometry.h"

namespace {

using kit::SpriteShape;
using kit::TexelMap;
using kit::TurnOf;

SpriteShape Shape(double x, double y, double w, double h, double degrees = 0) {
  return {x, y, w, h, TurnOf(degrees)};
}

TEST(SpriteGeometry, QuarterTurnsAreExactAndAnglesWrap) {
  struct Case {
    double degrees, cos, sin;
  } cases[] = {{0, 1, 0},    {90, 0, 1},   {180, -1, 0}, {270, 0, -1}, {360, 1, 0},
               {-90, 0, -1}, {450, 0, 1},  {-720, 1, 0}, {3600090, 0, 1}};
  for (const Case& c : cases) {
    const kit::Turn t = TurnOf(c.degrees);
    EXPECT_EQ(t.cos, c.cos) << c.degrees;
    EXPECT_EQ(t.sin, c.sin) << c.degrees;
  }
  const kit::Turn t = TurnOf(30);
  EXPECT_NEAR(t.cos, std::sqrt(3.0) / 2, 1e-15);
  EXPECT_NEAR(t.sin, 0.5, 1e-15);
}

TEST(SpriteGeometry, TurnsClockwiseAboutTheCentre) {
  // A 40×20 sprite at (100, 50): centre (120, 60). Turned 90° clockwise, its own top-left
  // corner goes to the top-right of the turned box.
  const SpriteShape s = Shape(100, 50, 40, 20, 90);
  const auto corners = kit::CornersOf(s);
  EXPECT_DOUBLE_EQ(corners[0].x, 130);
  EXPECT_DOUBLE_EQ(corners[0].y, 40);
  EXPECT_DOUBLE_EQ(corners[3].x, 110);
  EXPECT_DOUBLE_EQ(corners[3].y, 80);
  const kit::Bounds b = kit::BoundsOf(s);
  EXPECT_DOUBLE_EQ(b.left, 110);
  EXPECT_DOUBLE_EQ(b.right, 130);
  EXPECT_DOUBLE_EQ(b.top, 40);
  EXPECT_DOUBLE_EQ(b.bottom, 80);
  const kit::Point back = kit::ToLocal(s, kit::ToBuffer(s, {7, 3}));
  EXPECT_NEAR(back.x, 7, 1e-12);
  EXPECT_NEAR(back.y, 3, 1e-12);
}

TEST(SpriteGeometry, OverlapTable) {
  struct Case {
    const char* what;
    SpriteShape a, b;
    bool overlap;
  } cases[] = {
      {"apart", Shape(0, 0, 10, 10), Shape(20, 0, 10, 10), false},
      {"edges touching", Shape(0, 0, 10, 10), Shape(10, 0, 10, 10), false},
      {"corners touching", Shape(0, 0, 10, 10), Shape(10, 10, 10, 10), false},
      {"one pixel shared", Shape(0, 0, 10, 10), Shape(9, 9, 10, 10), true},
      {"inside", Shape(0, 0, 100, 100), Shape(40, 40, 5, 5), true},
      {"no area", Shape(0, 0, 0, 10), Shape(0, 0, 10, 10), false},
      // Two squares whose boxes overlap but which, turned 45°, point past each other.
      {"turned, boxes only", Shape(0, 0, 10, 10, 45), Shape(12, 12, 10, 10, 45), false},
      {"turned, corner in", Shape(0, 0, 10, 10, 45), Shape(9, 0, 10, 10, 45), true},
      // A long thin bar turned 90° reaches a square its unturned box misses.
      {"bar turned onto it", Shape(0, 45, 100, 10, 90), Shape(40, 0, 20, 8), true},
      {"bar unturned misses", Shape(0, 45, 100, 10), Shape(40, 0, 20, 8), false},
      // The 45° diamond of a 10×10 square at (0, 0) reaches 14.14 across, from −2.07 to 12.07.
      {"diamond's tip", Shape(0, 0, 10, 10, 45), Shape(12, 4, 4, 2), true},
      {"past the diamond's tip", Shape(0, 0, 10, 10, 45), Shape(12.1, 4, 4, 2), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kit::ShapesOverlap(c.a, c.b), c.overlap) << c.what;
    EXPECT_EQ(kit::ShapesOverlap(c.b, c.a), c.overlap) << c.what << " (swapped)";
  }
}

// The texel each pixel of a region shows, '.' for none: a picture of the mapping.
std::vector<std::string> Texels(const TexelMap& map, int left, int top, int width, int height,
                                int frameWidth) {
  std::vector<std::string> rows;
  for (int y = top; y < top + height; ++y) {
    std::string row;
    for (int x = left; x < left + width; ++x) {
      int tx = 0, ty = 0;
      row += map.TexelAt(x, y, tx, ty) ? static_cast<char>('a' + ty * frameWidth + tx) : '.';
    }
    rows.push_back(row);
  }
  return rows;
}

TEST(SpriteGeometry, PixelsShowTheTexelsTheirCentresFallIn) {
  // A 3×2 frame (texels a b c / d e f) on a 4×2 sprite at (1, 1), and turned and mirrored.
  struct Case {
    const char* what;
    SpriteShape shape;
    bool flipH, flipV;
    std::vector<std::string> picture;  // pixels (0, 0)…(5, 5)
  } cases[] = {
      {"as it is, 3 texels on 4 pixels", Shape(1, 1, 3, 2), false, false,
       {"......", ".abc..", ".def..", "......", "......", "......"}},
      {"stretched", Shape(1, 1, 6, 2), false, false,
       {"......", ".aabbc", ".ddeef", "......", "......", "......"}},
      {"turned 90°", Shape(1, 1, 4, 2, 90), false, false,
       // 4×2 about its centre (3, 2): it stands 2 wide, 4 tall, from (2, 0).
       {"..da..", "..eb..", "..eb..", "..fc..", "......", "......"}},
      {"turned 180°", Shape(1, 1, 3, 2, 180), false, false,
       {"......", ".fed..", ".cba..", "......", "......", "......"}},
      {"turned 270°", Shape(1, 1, 4, 2, 270), false, false,
       {"..cf..", "..be..", "..be..", "..ad..", "......", "......"}},
      {"mirrored left to right", Shape(1, 1, 3, 2), true, false,
       {"......", ".cba..", ".fed..", "......", "......", "......"}},
      {"mirrored top to bottom", Shape(1, 1, 3, 2), false, true,
       {"......", ".def..", ".abc..", "......", "......", "......"}},
      {"mirrored, then turned 90°", Shape(1, 1, 4, 2, 90), true, false,
       {"..fc..", "..eb..", "..eb..", "..da..", "......", "......"}},
  };
  for (const Case& c : cases) {
    const TexelMap map(c.shape, 3, 2, c.flipH, c.flipV);
    EXPECT_EQ(Texels(map, 0, 0, 6, 6, 3), c.picture) << c.what;
  }
}

TEST(SpriteGeometry, NoAreaCoversNothing) {
  for (const SpriteShape& s : {Shape(0, 0, 0, 5), Shape(0, 0, 5, 0), Shape(0, 0, 0, 0, 30)}) {
    const TexelMap map(s, 4, 4, false, false);
    int tx, ty, first, last;
    EXPECT_FALSE(map.TexelAt(0, 0, tx, ty));
    EXPECT_FALSE(map.RowSpan(0, first, last));
  }
}

// Every covered pixel lies in its row's span, and the row walk finds what TexelAt finds.
TEST(SpriteGeometry, RowSpansHoldEveryCoveredPixel) {
  const SpriteShape shapes[] = {Shape(3.5, 2, 17, 9, 30), Shape(10, 10, 20, 5, 135),
                                Shape(0, 0, 8, 8, 45),    Shape(5, 5, 12, 12, 90),
                                Shape(-4, -3, 30, 2, 10), Shape(2, 2, 1, 1, 200)};
  // A box of texels (as shown, mirrored left to right) narrows the spans, never past a pixel
  // that shows a texel inside it.
  const kit::TexelBox box{1, 2, 4, 5};
  for (const SpriteShape& s : shapes) {
    const TexelMap map(s, 7, 5, true, false);
    const kit::Bounds inBox = kit::BoundsOfTexels(s, 7, 5, true, false, box);
    for (int y = -10; y < 50; ++y) {
      int first = 0, last = -1;
      const bool any = map.RowSpan(y, first, last, &box);
      for (int x = -10; x < 50; ++x) {
        int tx, ty;
        if (!map.TexelAt(x, y, tx, ty) || tx < box.left || tx >= box.right || ty < box.top ||
            ty >= box.bottom)
          continue;
        EXPECT_TRUE(any && x >= first && x <= last) << "boxed (" << x << ", " << y << ")";
        EXPECT_TRUE(x + 0.5 >= inBox.left && x + 0.5 <= inBox.right && y + 0.5 >= inBox.top &&
                    y + 0.5 <= inBox.bottom)
            << "(" << x << ", " << y << ") outside the box's bounds";
      }
    }
  }
  for (const SpriteShape& s : shapes) {
    const TexelMap map(s, 7, 5, true, false);
    int covered = 0;
    for (int y = -10; y < 50; ++y) {
      int first = 0, last = -1;
      const bool any = map.RowSpan(y, first, last);
      const TexelMap::Row row = map.RowAt(y);
      for (int x = -10; x < 50; ++x) {
        int tx, ty, rx, ry;
        const bool hit = map.TexelAt(x, y, tx, ty);
        ASSERT_EQ(map.TexelInRow(row, x, rx, ry), hit);
        if (!hit) continue;
        ++covered;
        EXPECT_TRUE(any && x >= first && x <= last) << "(" << x << ", " << y << ")";
        EXPECT_EQ(rx, tx);
        EXPECT_EQ(ry, ty);
        EXPECT_TRUE(tx >= 0 && tx < 7 && ty >= 0 && ty < 5);
      }
    }
    // About the rectangle's area in pixels.
    EXPECT_NEAR(covered, s.width * s.height, (s.width + s.height) * 2 + 2);
  }
}

// The exact columns agree with TexelInRow at every pixel of every row, for turned, stretched,
// mirrored and tiny sprites, with the span's clip applied, and with a box of texels (as
// shown, mirrored) only where the texel is inside it.
TEST(SpriteGeometry, CoveredColumnsAreExactlyThePixelsThatShowATexel) {
  const SpriteShape shapes[] = {Shape(3.5, 2, 17, 9, 30),  Shape(10, 10, 20, 5, 135),
                                Shape(0, 0, 8, 8, 45),     Shape(5, 5, 12, 12, 90),
                                Shape(-4, -3, 30, 2, 10),  Shape(2, 2, 1, 1, 200),
                                Shape(1, 1, 40, 3, 0),     Shape(0.25, 7, 3, 30, 270.5),
                                Shape(-20, 4, 64, 64, 180),
                                // Pixel centres exactly on the frame's edges:
                                Shape(0.5, 0.5, 7, 5, 0),  Shape(0.5, 0.5, 14, 10, 90),
                                Shape(-0.5, 1.5, 3.5, 2.5, 180)};
  const bool flips[][2] = {{false, false}, {true, false}, {false, true}, {true, true}};
  static constexpr kit::TexelBox Box{1, 2, 4, 5};
  for (const SpriteShape& s : shapes) {
    for (const auto& flip : flips) {
      const TexelMap map(s, 7, 5, flip[0], flip[1]);
      for (int y = -30; y < 80; ++y) {
        const TexelMap::Row row = map.RowAt(y);
        for (const kit::TexelBox* box : {static_cast<const kit::TexelBox*>(nullptr), &Box})
        for (const int clip : {0, 3}) {
          const int from = -40 + clip, to = 90 - clip;
          int first = 0, last = -1;
          const bool any = map.CoveredColumns(row, from, to, first, last, box);
          int seen = 0;
          for (int x = -50; x < 100; ++x) {
            int tx, ty;
            const bool hit = map.TexelInRow(row, x, tx, ty) && x >= from && x <= to &&
                             (box == nullptr || (tx >= box->left && tx < box->right &&
                                                 ty >= box->top && ty < box->bottom));
            ASSERT_EQ(hit, any && x >= first && x <= last)
                << "(" << x << ", " << y << ") of a " << s.width << "×" << s.height
                << ", flips " << flip[0] << flip[1];
            if (!hit) continue;
            ++seen;
            int ix, iy;
            map.TexelInside(row, x, ix, iy);
            EXPECT_EQ(ix, tx);
            EXPECT_EQ(iy, ty);
          }
          EXPECT_EQ(any, seen > 0);
        }
      }
    }
  }
}

}  // namespace
