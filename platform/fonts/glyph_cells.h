// The kit's glyph cells: printable ASCII as coverage (0…255) in cells of one height, the form
// in which every glyph source (the system's, the built-in face) hands its glyphs to the text
// renderer. The lowest layer of the kit's text: it depends on nothing else of the kit.
#pragma once

#include <vector>

namespace kit::fonts {

inline constexpr int FirstGlyph = 32;  // space
inline constexpr int LastGlyph = 126;  // '~'
inline constexpr int GlyphCount = LastGlyph - FirstGlyph + 1;

struct GlyphCells {
  int cellWidth = 0;
  int cellHeight = 0;
  // GlyphCount cells one after another, each cellHeight rows of cellWidth bytes, row 0 at
  // the top; the glyph's baseline lies at the face's ascender.
  std::vector<unsigned char> coverage;
};

}  // namespace kit::fonts
