// The kit's window as the window system itself reports it, beside what the kit says of it:
// X11's frame window around the client (the manager's, found up the window tree), or Windows'
// own window and client rectangles. Kept out of the tests' own files, since Xlib's and
// Windows' headers define macros (None, LoadImage...) that clash with the kit's names.
#pragma once

namespace kit_test {

struct SystemWindowView {
  int outerX = 0, outerY = 0, outerWidth = 0, outerHeight = 0;  // the frame included
  int clientX = 0, clientY = 0;                                  // on the screen
};

// The window the kit draws in (its current GL context's); false where there is none.
bool ReadSystemWindowView(SystemWindowView& view);

// The screen's pixel at (x, y) as 0xRRGGBB, read from the window system (what a person sees,
// whatever the kit thinks it showed); false where it cannot be read.
bool ReadScreenPixel(int x, int y, unsigned& rgb);

}  // namespace kit_test
