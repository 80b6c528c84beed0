// The system's glyphs for the kit's text: printable ASCII, and other characters on demand,
// rendered in the kit's glyph cells (platform/fonts/glyph_cells.h), in the face the kit asks for ("Fixedsys") or a monospaced
// stand-in of the system's. A system with neither says so, and the text renderer takes the
// kit's built-in face instead: the fallback is chosen above this layer, not in every system.
#pragma once

#include "platform/fonts/glyph_cells.h"

namespace kit::system {

// Renders every glyph in cells `cellHeight` pixels high; false when the system has no fitting
// face at this height (or the height is not positive).
bool RenderGlyphs(int cellHeight, fonts::GlyphCells& cells);
// Renders one more character (beyond printable ASCII) into `cell`, cellWidth × cellHeight
// bytes cleared by the caller, for a height at which RenderGlyphs succeeded: the face's
// missing-glyph box, or nothing, where the face lacks it. False when the system cannot.
bool RenderGlyph(int cellHeight, int cellWidth, char32_t c, unsigned char* cell);
// Lets go of the system's face; the next RenderGlyphs looks for it again.
void ReleaseGlyphs();

}  // namespace kit::system
