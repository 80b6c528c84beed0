// Shapes into the back buffer: DrawLine, FillBox, FillCircle.
//
// The core finds a shape's pixels on the buffer as a few rectangles (core/shapes.h), the
// backend writes them in one draw; the effect is that of PlotDot on each pixel. Depends on
// display.cpp for the buffer's size.
#include "platform/core/shapes.h"

#include <cstdint>
#include <vector>

#include "platform/backend_draw.h"
#include "platform/core/errors.h"
#include "platform/internal.h"
#include "platform/kit.h"

namespace {

struct {
  std::vector<kit::PixelRect> rects;  // kept, so a shape a frame allocates nothing
} state;

// Writes what `find` gathers for the current buffer.
template <typename Find>
void Fill(std::uint32_t colour, Find find) {
  const int width = kit::DisplayWidth(), height = kit::DisplayHeight();
  state.rects.clear();
  find(width, height, state.rects);
  if (state.rects.empty()) return;
  kit::backend::FillRects(state.rects.data(), static_cast<int>(state.rects.size()), colour, width,
                          height);
}

}  // namespace

void DrawLine(int x1, int y1, int x2, int y2, std::uint32_t colour) {
  Fill(colour, [&](int width, int height, std::vector<kit::PixelRect>& out) {
    kit::LineRects(x1, y1, x2, y2, width, height, out);
  });
}

void FillBox(int left, int top, int right, int bottom, std::uint32_t colour) {
  Fill(colour, [&](int width, int height, std::vector<kit::PixelRect>& out) {
    kit::BoxRects(left, top, right, bottom, width, height, out);
  });
}

void FillCircle(int x, int y, int radius, std::uint32_t colour) {
  if (radius < 0) {
    kit::Fail(kit::KitError::ValueOutOfRange);
    return;
  }
  Fill(colour, [&](int width, int height, std::vector<kit::PixelRect>& out) {
    kit::CircleRects(x, y, radius, width, height, out);
  });
}
