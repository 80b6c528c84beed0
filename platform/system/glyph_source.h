// The system's glyphs for the kit's text: printable ASCII rendered as coverage (0…255) in
// cells of one height, in the face the kit asks for or the system's monospaced stand-in.
#pragma once

#include <vector>

namespace kit::system {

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

// Renders every glyph in cells `cellHeight` pixels high; false (with one line on stderr the
// first time) when there is no face to render with.
bool RenderGlyphs(int cellHeight, GlyphCells& cells);
// Lets go of the face; the next RenderGlyphs looks for it again.
void ReleaseGlyphs();

}  // namespace kit::system
