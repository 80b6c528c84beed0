// PlaceInUsableArea, in 64 bits so that a far position or a huge size cannot overflow.
#include "platform/core/window_placement.h"

#include <algorithm>
#include <cstdint>

namespace kit {

namespace {

int PlaceOnAxis(int asked, int outer, int start, int length) {
  const std::int64_t last = std::int64_t{start} + length - outer;  // the last start that fits
  if (outer > length) return start;
  return static_cast<int>(std::clamp<std::int64_t>(asked, start, last));
}

}  // namespace

WindowPosition PlaceInUsableArea(WindowPosition asked, int outerWidth, int outerHeight,
                                 const ScreenRect& usable) {
  return {PlaceOnAxis(asked.x, outerWidth, usable.x, usable.width),
          PlaceOnAxis(asked.y, outerHeight, usable.y, usable.height)};
}

}  // namespace kit
