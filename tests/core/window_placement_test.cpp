// PlaceInUsableArea: one table of screens, frames and asked positions.
#include <gtest/gtest.h>

#include <climits>

#include "platform/core/window_placement.h"

namespace {

using kit::PlaceInUsableArea;
using kit::ScreenRect;
using kit::WindowPosition;

TEST(WindowPlacement, EachAxisStaysInsideTheUsableAreaOrStartsAtItsEdge) {
  // The display test's 1024×768 client in a typical frame: 5 px borders, a 24 px title bar.
  constexpr int OuterWidth = 1034, OuterHeight = 797;
  // The checks print only the text in what, so each row has to name its own situation.
  struct Case {
    const char* what;
    // Left, top, width and height: the second monitor's right edge is 1920 + 1280 = 3200.
    ScreenRect usable;
    WindowPosition asked, placed;
    // Rows that stop after the placed position get the usual frame. The last row gives its own
    // size, which is why these two fields come last.
    int outerWidth = OuterWidth, outerHeight = OuterHeight;
  };
  // In the 1366 row the asked right edge is 448 + 1034 = 1482, 116 too far, so x becomes 448 - 116
  // = 332; 797 is taller than 768, so y falls back to the top. In the last row the area ends at
  // INT_MIN + INT_MAX = -1, and a window INT_MAX wide fits only with its left edge at INT_MIN.
  const Case cases[] = {
      {"full HD: fits, kept exactly", {0, 0, 1920, 1080}, {448, 156}, {448, 156}},
      {"1366×768: x pulled in by its overhang, y too tall so at the top",
       {0, 0, 1366, 768}, {448, 156}, {1366 - OuterWidth, 0}},
      {"800×600: fits on neither axis", {0, 0, 800, 600}, {448, 156}, {0, 0}},
      {"a top panel of 30 px: y kept below it", {0, 30, 1920, 1050}, {448, 156}, {448, 156}},
      {"a top panel of 30 px: y pushed below it", {0, 30, 1920, 1050}, {448, 10}, {448, 30}},
      {"a bottom panel: y pulled up just enough", {0, 0, 1920, 1040}, {448, 300}, {448, 1040 - OuterHeight}},
      {"a left panel of 64 px", {64, 0, 1856, 1080}, {0, 156}, {64, 156}},
      {"a left panel on a small screen: too wide, at the panel's edge",
       {64, 0, 960, 1080}, {448, 156}, {64, 156}},
      {"second monitor to the right: asked on the first", {1920, 0, 1280, 1024}, {448, 156}, {1920, 156}},
      {"second monitor to the right: asked past its right edge",
       {1920, 0, 1280, 1024}, {3000, 100}, {1920 + 1280 - OuterWidth, 100}},
      {"monitor to the left of the origin", {-1280, 0, 1280, 1024}, {-100, 50}, {-OuterWidth, 50}},
      {"monitor to the left: its left edge is fine", {-1280, 0, 1280, 1024}, {-1280, 0}, {-1280, 0}},
      {"negative asked position", {0, 0, 1920, 1080}, {-50, -20}, {0, 0}},
      {"exactly as large as the area", {0, 0, OuterWidth, OuterHeight}, {5, -5}, {0, 0}},
      {"one pixel too large", {0, 0, OuterWidth - 1, OuterHeight - 1}, {5, 5}, {0, 0}},
      {"far positions do not overflow", {0, 0, 1920, 1080}, {INT_MAX, INT_MIN}, {1920 - OuterWidth, 0}},
      {"an empty area", {100, 200, 0, 0}, {448, 156}, {100, 200}},
      {"a huge window on a huge area", {INT_MIN, 0, INT_MAX, INT_MAX}, {0, 0}, {INT_MIN, 0},
       INT_MAX, INT_MAX},
  };
  for (const Case& c : cases) {
    const WindowPosition placed = PlaceInUsableArea(c.asked, c.outerWidth, c.outerHeight, c.usable);
    // The axes are checked apart and without stopping, so one run shows whether x, y or both went
    // wrong.
    EXPECT_EQ(placed.x, c.placed.x) << c.what;
    EXPECT_EQ(placed.y, c.placed.y) << c.what;
  }
}

}  // namespace
