// The shapes' pixels (core/shapes.h): tables of small shapes whose pixels are worked out by
// hand, the rule a line keeps in every octant, and clipping at int's ends.
#include "platform/core/shapes.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

namespace {

using Pixels = std::set<std::pair<int, int>>;  // (x, y)

// The pixels the rectangles cover; fails the test if two rectangles overlap or one is empty.
Pixels Cover(const std::vector<kit::PixelRect>& rects) {
  Pixels pixels;
  for (const kit::PixelRect& r : rects) {
    EXPECT_LT(r.left, r.right);
    EXPECT_LT(r.top, r.bottom);
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        EXPECT_TRUE(pixels.insert({x, y}).second) << x << "," << y;
  }
  return pixels;
}

Pixels Line(int x1, int y1, int x2, int y2, int width = 64, int height = 64) {
  std::vector<kit::PixelRect> rects;
  kit::LineRects(x1, y1, x2, y2, width, height, rects);
  return Cover(rects);
}

Pixels Circle(int x, int y, int radius, int width = 64, int height = 64) {
  std::vector<kit::PixelRect> rects;
  kit::CircleRects(x, y, radius, width, height, rects);
  return Cover(rects);
}

TEST(ShapesTest, BoxesAreClippedAndEmptyOnesAreNothing) {
  const struct {
    int left, top, right, bottom;
    bool any;
    kit::PixelRect want;
  } cases[] = {
      {2, 3, 5, 7, true, {2, 3, 5, 7}},
      {0, 0, 64, 48, true, {0, 0, 64, 48}},  // the whole buffer, exactly
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX, true, {0, 0, 64, 48}},
      {63, 47, 64, 48, true, {63, 47, 64, 48}},  // the last pixel
      {-5, -5, 1, 1, true, {0, 0, 1, 1}},        // the first pixel
      {5, 5, 5, 9, false, {}},                   // no columns
      {5, 5, 9, 5, false, {}},                   // no rows
      {9, 9, 5, 5, false, {}},                   // turned round
      {64, 0, 70, 48, false, {}},                // right of the buffer
      {0, 48, 64, 49, false, {}},                // below it
      {INT_MIN, 0, 0, 48, false, {}},            // left of it, right edge excluded
      {INT_MAX, INT_MAX, INT_MIN, INT_MIN, false, {}},
  };
  for (const auto& c : cases) {
    std::vector<kit::PixelRect> rects;
    kit::BoxRects(c.left, c.top, c.right, c.bottom, 64, 48, rects);
    SCOPED_TRACE(testing::Message() << c.left << " " << c.top << " " << c.right << " " << c.bottom);
    ASSERT_EQ(rects.size(), c.any ? 1u : 0u);
    if (c.any) {
      EXPECT_EQ(rects[0].left, c.want.left);
      EXPECT_EQ(rects[0].top, c.want.top);
      EXPECT_EQ(rects[0].right, c.want.right);
      EXPECT_EQ(rects[0].bottom, c.want.bottom);
    }
  }
  std::vector<kit::PixelRect> rects;
  kit::BoxRects(0, 0, 8, 8, 0, 0, rects);
  EXPECT_TRUE(rects.empty()) << "a buffer of no size";
}

// Lines worked out by hand: the exact line's row at each column, ties (x.5) to the upper row
// (the left column for a steep line), the same from either end.
TEST(ShapesTest, LinesTakeTheNearestPixelAndTiesGoUpOrLeft) {
  const struct {
    const char* what;
    int x1, y1, x2, y2;
    Pixels want;
  } cases[] = {
      {"a point", 5, 5, 5, 5, {{5, 5}}},
      {"horizontal", 2, 3, 6, 3, {{2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}}},
      {"vertical", 4, 1, 4, 4, {{4, 1}, {4, 2}, {4, 3}, {4, 4}}},
      {"45 degrees", 1, 1, 4, 4, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},
      {"45 degrees rising", 1, 4, 4, 1, {{1, 4}, {2, 3}, {3, 2}, {4, 1}}},
      // Rows 0, 0.5, 1, 1.5, 2: the halves go up.
      {"slope 1/2", 0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
      {"slope -1/2", 0, 2, 4, 0, {{0, 2}, {1, 1}, {2, 1}, {3, 0}, {4, 0}}},
      // Columns 0, 0.5, 1, 1.5, 2 down the rows: the halves go left.
      {"slope 2", 0, 0, 2, 4, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}}},
      {"slope -2", 2, 0, 0, 4, {{2, 0}, {1, 1}, {1, 2}, {0, 3}, {0, 4}}},
      // Rows 0, 1/3, 2/3, 1: nearest, no ties.
      {"slope 1/3", 0, 0, 3, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
      {"two pixels", 7, 7, 8, 8, {{7, 7}, {8, 8}}},
      {"a knight's move", 7, 7, 9, 8, {{7, 7}, {8, 7}, {9, 8}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Line(c.x1, c.y1, c.x2, c.y2), c.want);
    EXPECT_EQ(Line(c.x2, c.y2, c.x1, c.y1), c.want) << "drawn from the other end";
  }
}

// Every octant, from the centre to the points of a ring: both ends, one pixel per step of the
// major axis, each within half a pixel of the exact line, 8-connected, and the same from
// either end.
TEST(ShapesTest, LinesInEveryOctantKeepTheRule) {
  const int cx = 32, cy = 32;
  for (int dx = -9; dx <= 9; ++dx) {
    for (int dy = -9; dy <= 9; ++dy) {
      SCOPED_TRACE(testing::Message() << "to (" << cx + dx << ", " << cy + dy << ")");
      const Pixels line = Line(cx, cy, cx + dx, cy + dy);
      const int major = std::max(std::abs(dx), std::abs(dy));
      ASSERT_EQ(line.size(), static_cast<std::size_t>(major + 1));
      EXPECT_TRUE(line.count({cx, cy}) && line.count({cx + dx, cy + dy}));
      EXPECT_EQ(line, Line(cx + dx, cy + dy, cx, cy));
      for (const auto& [x, y] : line) {
        // Distance along the minor axis from the exact line, in 2·major-ths of a pixel.
        const bool shallow = std::abs(dx) >= std::abs(dy);
        const long long t = shallow ? x - cx : y - cy;
        const long long along = shallow ? dx : dy, across = shallow ? dy : dx;
        const long long off = shallow ? y - cy : x - cx;
        if (along == 0) continue;
        const long long error = 2 * (off * along - across * t);  // (off − exact)·2·along
        EXPECT_LE(std::abs(error), std::abs(along)) << "(" << x << ", " << y << ") is off the line";
        if (std::abs(error) == std::abs(along)) {
          EXPECT_LT(error * (along > 0 ? 1 : -1), 0)
              << "a tie at (" << x << ", " << y << ") went down or right";
        }
      }
      for (const auto& [x, y] : line) {
        if (line.size() == 1) break;
        bool neighbour = false;
        for (int ny = -1; ny <= 1; ++ny)
          for (int nx = -1; nx <= 1; ++nx)
            if ((nx || ny) && line.count({x + nx, y + ny})) neighbour = true;
        EXPECT_TRUE(neighbour) << "(" << x << ", " << y << ") stands alone";
      }
    }
  }
}

// A clipped line is the part on the buffer of the same line drawn whole: pixels do not move
// when an end leaves the buffer (compared by shifting the line onto a buffer that holds it).
TEST(ShapesTest, ClippedLinesKeepTheirPixels) {
  const struct {
    int x1, y1, x2, y2;
  } cases[] = {{-1000, -300, 1000, 700}, {-50, 70, 90, -20}, {10, -200, 30, 300},
               {-7, 3, 70, 5},           {63, -1, -1, 63},   {-3, -3, -1, -1}};
  const int shift = 1000, side = 64;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << " " << c.y1 << " " << c.x2 << " " << c.y2);
    const Pixels whole = Line(c.x1 + shift, c.y1 + shift, c.x2 + shift, c.y2 + shift, 3000, 3000);
    Pixels visible;
    for (const auto& [x, y] : whole)
      if (x >= shift && x < shift + side && y >= shift && y < shift + side)
        visible.insert({x - shift, y - shift});
    EXPECT_EQ(Line(c.x1, c.y1, c.x2, c.y2, side, side), visible);
  }
}

TEST(ShapesTest, LinesFromIntsEndsAreClippedWithoutOverflow) {
  Pixels diagonal, row, column;
  for (int i = 0; i < 64; ++i) {
    diagonal.insert({i, i});
    row.insert({i, 0});
    column.insert({63, i});
  }
  EXPECT_EQ(Line(INT_MIN, INT_MIN, INT_MAX, INT_MAX), diagonal);
  EXPECT_EQ(Line(INT_MAX, INT_MAX, INT_MIN, INT_MIN), diagonal);
  EXPECT_EQ(Line(INT_MIN, 0, INT_MAX, 0), row);
  EXPECT_EQ(Line(63, INT_MAX, 63, INT_MIN), column);
  // From far off to just on: the end on the buffer is drawn.
  EXPECT_TRUE(Line(INT_MIN, INT_MAX, 0, 0).count({0, 0}));
  EXPECT_TRUE(Line(INT_MIN, INT_MIN, INT_MIN, INT_MAX).empty());
  EXPECT_TRUE(Line(INT_MAX, INT_MIN, INT_MIN, INT_MIN).empty());
  EXPECT_TRUE(Line(0, 0, 5, 5, 0, 0).empty()) << "a buffer of no size";
}

TEST(ShapesTest, CirclesTakeThePixelsWhoseCentresAreWithinTheRadius) {
  // The lattice points within a circle of radius r (Gauss's circle problem).
  const struct {
    int radius;
    std::size_t count;
  } counts[] = {{0, 1}, {1, 5}, {2, 13}, {3, 29}, {4, 49}, {5, 81}, {10, 317}};
  for (const auto& c : counts) {
    const Pixels disc = Circle(32, 32, c.radius);
    EXPECT_EQ(disc.size(), c.count) << "radius " << c.radius;
    for (const auto& [x, y] : disc)
      EXPECT_LE((x - 32) * (x - 32) + (y - 32) * (y - 32), c.radius * c.radius);
  }
  const Pixels two = {{10, 8},  {9, 9},   {10, 9}, {11, 9},  {8, 10},  {9, 10}, {10, 10},
                      {11, 10}, {12, 10}, {9, 11}, {10, 11}, {11, 11}, {10, 12}};
  EXPECT_EQ(Circle(10, 10, 2), two);
  EXPECT_TRUE(Circle(10, 10, -1).empty());
  EXPECT_TRUE(Circle(10, 10, INT_MIN).empty());
}

TEST(ShapesTest, CirclesAreClippedWithoutOverflow) {
  // Off the corner: the quarter on the buffer.
  const Pixels quarter = Circle(0, 0, 2);
  EXPECT_EQ(quarter, (Pixels{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {0, 2}}));
  // Huge radii: the whole buffer in one rectangle, or nothing when the centre is just too far.
  std::vector<kit::PixelRect> rects;
  kit::CircleRects(0, 0, INT_MAX, 64, 48, rects);
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0].right, 64);
  EXPECT_EQ(rects[0].bottom, 48);
  EXPECT_EQ(Circle(INT_MAX, INT_MAX, INT_MAX).size(), 0u);
  EXPECT_EQ(Circle(INT_MIN, 0, INT_MAX).size(), 0u) << "2³¹ away is beyond a radius of 2³¹ − 1";
  EXPECT_EQ(Circle(INT_MIN + 1, 0, INT_MAX), (Pixels{{0, 0}})) << "exactly the radius away";
  EXPECT_EQ(Circle(-5, 20, 5), (Pixels{{0, 20}}));
  EXPECT_TRUE(Circle(-6, 20, 5).empty());
}

}  // namespace
