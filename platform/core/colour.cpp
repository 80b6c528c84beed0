// PackColour: the kit's one way of making a packed 0xAARRGGBB colour.
//
// Each component keeps only its low 8 bits (so -1 becomes 255 and 256 becomes 0) rather than
// being clamped or refused: every int makes a colour, so PackColour has no error to record and
// colours computed with plain arithmetic wrap the same way every time. Alpha is always 0xFF.
#include "platform/kit.h"

std::uint32_t PackColour(int red, int green, int blue) {
  // Through unsigned first: masking a negative int is fine, but shifting one is not portable.
  const auto low8 = [](int value) { return static_cast<std::uint32_t>(value) & 0xFFu; };
  return 0xFF000000u | (low8(red) << 16) | (low8(green) << 8) | low8(blue);
}
