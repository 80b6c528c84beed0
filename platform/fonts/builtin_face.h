// The face compiled into the kit: DejaVu Sans Mono, embedded at build time from Debian's
// fonts-dejavu-core (licence: /usr/share/doc/fonts-dejavu-core/copyright), rendered with
// FreeType from memory. The text renderer falls back to it when the system's glyph source has
// no fitting face, and tests use it for pixels that are the same on every system.
#pragma once

#include "platform/fonts/glyph_cells.h"

namespace kit::fonts {

// Renders the built-in face in cells `cellHeight` pixels high, laid out as
// fonts::RenderCells does (freetype_cells.h); false only for a height that is not positive or
// when FreeType itself fails (one line on stderr the first time).
bool RenderBuiltInGlyphs(int cellHeight, GlyphCells& cells);
// One more character in a cell of the width RenderBuiltInGlyphs chose at this height, as
// fonts::RenderCell does.
bool RenderBuiltInGlyph(int cellHeight, int cellWidth, char32_t c, unsigned char* cell);
// Lets go of the face; the next RenderBuiltInGlyphs loads it again.
void ReleaseBuiltInGlyphs();

}  // namespace kit::fonts
