// Shapes read back from the back buffer: each writes exactly the pixels the core finds
// (tests/core/shapes_test.cpp pins those) with the colour's four bytes, as the same pixels
// plotted one by one with PlotDot do, in the order of the calls, in one draw.
#include "platform/core/shapes.h"

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "tests/drawing/drawing_fixture.h"

namespace drawing_test {
namespace {

using Shape = std::function<void(std::uint32_t colour)>;
using Find = std::function<void(int width, int height, std::vector<kit::PixelRect>& out)>;

// Pairs a drawing call with the core's finder for the same shape, so one loop can treat lines,
// boxes and discs alike. The helpers below copy the same coordinates into both closures, so the
// two sides cannot disagree and nothing refers back to a helper's parameters.
struct ShapeCase {
  std::string what;
  Shape draw;
  Find find;
};

// Both end points belong to the line: equal ends give one pixel, and a line to (w - 1, h - 1)
// reaches the last one.
ShapeCase Line(int x1, int y1, int x2, int y2, const std::string& what) {
  return {"DrawLine " + what, [=](std::uint32_t c) { DrawLine(x1, y1, x2, y2, c); },
          [=](int w, int h, std::vector<kit::PixelRect>& out) {
            kit::LineRects(x1, y1, x2, y2, w, h, out);
          }};
}
// Right and bottom lie outside the box, so (0, 0, w, h) fills the buffer and equal edges give an
// empty box.
ShapeCase Box(int l, int t, int r, int b, const std::string& what) {
  return {"FillBox " + what, [=](std::uint32_t c) { FillBox(l, t, r, b, c); },
          [=](int w, int h, std::vector<kit::PixelRect>& out) {
            kit::BoxRects(l, t, r, b, w, h, out);
          }};
}
// A radius of 0 still covers the centre pixel.
ShapeCase Circle(int x, int y, int radius, const std::string& what) {
  return {"FillCircle " + what, [=](std::uint32_t c) { FillCircle(x, y, radius, c); },
          [=](int w, int h, std::vector<kit::PixelRect>& out) {
            kit::CircleRects(x, y, radius, w, h, out);
          }};
}

class ShapesTest : public DrawingTest {};

TEST_F(ShapesTest, EachShapeIsItsPixelsPlottedOneByOne) {
  const int w = 640, h = 480;
  // The finders clip to w and h, so these must be the back buffer's own size. The cases at int's
  // ends have extents that don't fit an int, such as INT_MAX - INT_MIN.
  const ShapeCase cases[] = {
      Line(10, 10, 200, 90, "shallow"),
      Line(300, 20, 260, 220, "steep, leftwards"),
      Line(5, 400, 5, 400, "a point"),
      Line(0, 0, w - 1, h - 1, "corner to corner"),
      Line(-500, 300, 1500, -100, "clipped at both ends"),
      Line(INT_MIN, INT_MAX, INT_MAX, INT_MIN, "int's ends"),
      Line(w - 1, 0, w - 1, h - 1, "the last column"),
      Line(0, h - 1, w - 1, h - 1, "the last row"),
      Box(0, 0, w, h, "the whole buffer"),
      Box(w - 1, h - 1, w + 5, h + 5, "the last pixel"),
      Box(-20, 100, 30, 130, "over the left edge"),
      Box(INT_MIN, INT_MIN, 1, INT_MAX, "int's ends"),
      Circle(320, 240, 0, "radius 0"),
      Circle(320, 240, 7, "radius 7"),
      Circle(0, 0, 50, "on the corner"),
      Circle(w + 10, 240, 30, "past the right edge"),
      Circle(320, 240, INT_MAX, "radius INT_MAX"),
  };
  // Opaque, and alpha bytes a dot keeps as they are.
  const std::uint32_t colours[] = {PackColour(250, 120, 10), 0x00102030u, 0x80FFFFFFu};
  // Each of the 17 shapes is tried in 3 colours, and each of those 51 rounds draws two frames: the
  // shape itself, then its dots.
  for (const ShapeCase& c : cases) {
    for (std::uint32_t colour : colours) {
      SCOPED_TRACE(c.what + " in " + std::to_string(colour));
      StartFrame();
      c.draw(colour);
      ReadBack();
      // Held in a copy, as Pixels() gives the plotted frame after the second ReadBack.
      const std::vector<std::uint32_t> drawn = Pixels();
      // A fresh backdrop, so a pixel the shape missed or wrote in excess differs from the plotted
      // frame.
      StartFrame();
      std::vector<kit::PixelRect> rects;
      c.find(w, h, rects);
      for (const kit::PixelRect& r : rects)
        for (int y = r.top; y < r.bottom; ++y)
          for (int x = r.left; x < r.right; ++x) PlotDot(x, y, colour);
      ReadBack();
      // Stops here on unequal sizes, since the loop below indexes both frames with one counter.
      ASSERT_EQ(drawn.size(), Pixels().size());
      std::size_t differ = 0, first = 0;
      // The count goes up only where a pixel differs, so first keeps the index of the earliest
      // one. Index 6410 is reported as (10, 10): 6410 % 640 and 6410 / 640.
      for (std::size_t i = 0; i < drawn.size(); ++i)
        if (drawn[i] != Pixels()[i] && differ++ == 0) first = i;
      EXPECT_EQ(differ, 0u) << "first at (" << first % w << ", " << first / w << "): drawn "
                            << std::hex << drawn[first] << ", plotted " << Pixels()[first];
    }
  }
}

// Dots and shapes land in the order they were called, whatever the kit gathers first.
TEST_F(ShapesTest, ShapesAndDotsKeepTheOrderOfTheCalls) {
  StartFrame();
  const std::uint32_t red = PackColour(255, 0, 0), green = PackColour(0, 255, 0),
                      blue = PackColour(0, 0, 255);
  PlotDot(10, 10, red);  // under the box
  // Covers 5 to 19 on both axes, so it hides the dot at (10, 10), while (4, 4) stays backdrop.
  FillBox(5, 5, 20, 20, green);
  PlotDot(12, 12, blue);  // over it
  DrawLine(0, 15, 30, 15, red);
  // Recolours (15, 15) alone; its neighbour (14, 15) still shows the line.
  FillCircle(15, 15, 0, blue);
  ReadBack();
  EXPECT_EQ(Pixel(10, 10), green);
  EXPECT_EQ(Pixel(12, 12), blue);
  EXPECT_EQ(Pixel(14, 15), red);
  EXPECT_EQ(Pixel(15, 15), blue);
  EXPECT_EQ(Pixel(4, 4), PackColour(BackdropRed, BackdropGreen, BackdropBlue));
}

// One draw for a whole shape, not one write per pixel; nothing at all for an empty one.
TEST_F(ShapesTest, AShapeIsOneDrawAndAnEmptyOneNone) {
  StartFrame();
  const std::uint32_t white = PackColour(255, 255, 255);
  const struct {
    const char* what;
    Shape draw;
    long long draws;
  } cases[] = {
      {"a disc of radius 200", [](std::uint32_t c) { FillCircle(320, 240, 200, c); }, 1},
      {"a long line", [](std::uint32_t c) { DrawLine(0, 0, 639, 300, c); }, 1},
      {"the whole screen", [](std::uint32_t c) { FillBox(0, 0, 640, 480, c); }, 1},
      {"an empty box", [](std::uint32_t c) { FillBox(10, 10, 10, 20, c); }, 0},
      {"a box off the buffer", [](std::uint32_t c) { FillBox(-10, -10, 0, 0, c); }, 0},
      {"a line off the buffer", [](std::uint32_t c) { DrawLine(-10, -10, -1, -30, c); }, 0},
  };
  for (const auto& c : cases) {
    // Taken afresh for each case, so only the draws of that one call are counted.
    const long long before = kit::DrawCallCount();
    c.draw(white);
    EXPECT_EQ(kit::DrawCallCount() - before, c.draws) << c.what;
  }
}

TEST_F(ShapesTest, ANegativeRadiusIsRefusedAndDrawsNothing) {
  StartFrame();
  ReadBack();
  const std::vector<std::uint32_t> before = Pixels();
  for (int radius : {-1, INT_MIN}) {
    // Cleared each round, or the error left by -1 would pass for the one expected of INT_MIN.
    kit::ClearError();
    FillCircle(100, 100, radius, PackColour(255, 255, 255));
    EXPECT_EQ(kit::LastError(), kit::KitError::ValueOutOfRange) << radius;
  }
  kit::ClearError();
  // Right is left of left and bottom above top: this counts as empty, not as a bad argument.
  FillBox(30, 30, 10, 10, PackColour(255, 255, 255));
  DrawLine(INT_MIN, INT_MIN, INT_MIN, INT_MIN, PackColour(255, 255, 255));
  EXPECT_EQ(kit::LastError(), kit::KitError::None)
      << "an empty box or a line off the buffer is no error";
  ReadBack();
  EXPECT_EQ(Pixels(), before);
}

}  // namespace
}  // namespace drawing_test
