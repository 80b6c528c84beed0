// A FreeType face's glyphs (printable ASCII at once, others one by one) laid out in the kit's glyph cells. Shared by every
// glyph source that renders with FreeType: a system's font file and the built-in face.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/fonts/glyph_cells.h"

namespace kit::fonts {

// How a face's glyphs sit in the cells. A face the kit chose (built in, or the system's
// monospaced one) has cells as wide as the advance of "0", its glyphs from the cell's left
// edge: every advance, for a monospaced face. A font file a program loads may be
// proportional: its cells are as wide as its widest printable ASCII advance and each glyph is
// centred in its cell, so a "W" or an "m" is never clipped.
enum class CellLayout { DigitAdvance, WidestAdvanceCentred };

// Renders every glyph of `face` in cells `cellHeight` pixels high: the face scaled so that its
// ascender-to-descender height is the cell, the baseline at the ascender, the cell as wide as
// the layout's width, each glyph clipped to its cell. False when the face cannot be sized so
// (or the height is not positive).
// Sizes the face so, as RenderCells and RenderCell do first; false exactly when they would be.
bool RequestHeight(FT_Face face, int cellHeight);
bool RenderCells(FT_Face face, int cellHeight, GlyphCells& cells,
                 CellLayout layout = CellLayout::DigitAdvance);
// Renders one more character laid out the same way into `cell` (cellWidth × cellHeight bytes,
// cleared by the caller); a character the face lacks gets the face's missing-glyph box.
// False when the face cannot be sized so.
bool RenderCell(FT_Face face, int cellHeight, int cellWidth, char32_t c, unsigned char* cell,
                CellLayout layout = CellLayout::DigitAdvance);

}  // namespace kit::fonts
