// Lines, boxes and circles as the back-buffer pixels they cover, clipped to a buffer and
// gathered into rectangles, so that a shape costs one write of its area however long it is.
// Pure integer arithmetic: the same pixels on every system, for any coordinates in int's
// range, with no overflow.
#pragma once

#include <vector>

namespace kit {

// Columns left…right−1, rows top…bottom−1.
struct PixelRect {
  int left, top, right, bottom;
};

// Each function appends disjoint rectangles covering exactly the shape's pixels inside
// [0, width) × [0, height), consecutive pixels of one row (or column) merged, and touches
// nothing else of `out`. A buffer of no size gets nothing.

// Columns left…right−1 of rows top…bottom−1; nothing when right <= left or bottom <= top.
void BoxRects(int left, int top, int right, int bottom, int width, int height,
              std::vector<PixelRect>& out);

// The line from (x1, y1) to (x2, y2), both ends included, one pixel per column where it is
// wider than tall (per row otherwise, and both at 45°): the pixel nearest the exact line. Where
// the line passes exactly midway between two pixel centres the smaller coordinate is taken
// (the upper row, the left column), a rule of the point alone, so the line drawn from either
// end covers the same pixels.
void LineRects(int x1, int y1, int x2, int y2, int width, int height, std::vector<PixelRect>& out);

// The pixels (px, py) with (px − x)² + (py − y)² <= radius², that is those whose centres lie
// within `radius` of pixel (x, y)'s centre; radius 0 is that one pixel. A negative radius
// gets nothing.
void CircleRects(int x, int y, int radius, int width, int height, std::vector<PixelRect>& out);

}  // namespace kit
