// Glyphs on the web: the page has no face of the system's that FreeType could read, so the
// text renderer takes the kit's built-in face (the same DejaVu Sans Mono pixels as a Linux
// machine whose monospaced face it is).
#include "platform/system/glyph_source.h"

namespace kit::system {

bool RenderGlyphs(int, fonts::GlyphCells&) { return false; }
bool RenderGlyph(int, int, char32_t, unsigned char*) { return false; }
void ReleaseGlyphs() {}

}  // namespace kit::system
