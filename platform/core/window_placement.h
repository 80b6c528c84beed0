// Where a window's outer rectangle goes on a screen too small for the position asked.
//
// Each axis on its own: where the outer window fits in the usable area (the screen without
// its panels), the asked position stays if the window is inside, else it moves the least
// distance that brings it inside; where it does not fit, its outer left (top) edge goes on
// the area's left (top) edge, so the title bar and the top-left of the picture stay on the
// screen.
#pragma once

namespace kit {

struct ScreenRect {
  int x = 0, y = 0, width = 0, height = 0;
};

struct WindowPosition {
  int x = 0, y = 0;
};

// `asked` is the outer top-left corner, `outerWidth`×`outerHeight` the window with its
// frame, `usable` the area it must stay in (its origin need not be (0, 0): another monitor).
WindowPosition PlaceInUsableArea(WindowPosition asked, int outerWidth, int outerHeight,
                                 const ScreenRect& usable);

}  // namespace kit
