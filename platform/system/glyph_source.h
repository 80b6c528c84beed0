// The system's glyphs for the kit's text: printable ASCII rendered as coverage (0…255) in
// cells of one height, in the face the kit asks for ("Fixedsys"), a monospaced stand-in of the
// system's, or else the kit's built-in face (platform/fonts/builtin_face.h), which every
// system's source falls back to.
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

// Renders every glyph in cells `cellHeight` pixels high; false only for a height that is not
// positive or when not even the built-in face can be rendered (one line on stderr).
bool RenderGlyphs(int cellHeight, GlyphCells& cells);
// Lets go of the system's face and the built-in one (fonts::ReleaseBuiltInGlyphs); the next
// RenderGlyphs looks for them again.
void ReleaseGlyphs();

}  // namespace kit::system
