// A FreeType face's printable ASCII glyphs laid out in the kit's glyph cells. Shared by every
// glyph source that renders with FreeType: a system's font file and the built-in face.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/fonts/glyph_cells.h"

namespace kit::fonts {

// Renders every glyph of `face` in cells `cellHeight` pixels high: the face scaled so that its
// ascender-to-descender height is the cell, the baseline at the ascender, the cell as wide as
// the advance of "0" (every advance, for a monospaced face), each glyph clipped to its cell.
// False when the face cannot be sized so (or the height is not positive).
bool RenderCells(FT_Face face, int cellHeight, GlyphCells& cells);

}  // namespace kit::fonts
