// The face a program loads from a font file (LoadFont), rendered with FreeType from the file's
// bytes, which it keeps. Laid out in the kit's glyph cells as fonts::RenderCells does.
#pragma once

#include <string>
#include <vector>

#include "platform/fonts/glyph_cells.h"

namespace kit::fonts {

// The bytes become the loaded face when they are a TrueType or OpenType font that FreeType
// opens and can render at `checkHeight` pixels; otherwise false with the cause in a few words,
// and the face before stays.
bool LoadFace(std::vector<unsigned char> bytes, int checkHeight, std::string& cause);
bool HasLoadedFace();
// As RenderBuiltInGlyphs and RenderBuiltInGlyph (builtin_face.h), from the loaded face; false
// without one.
bool RenderLoadedGlyphs(int cellHeight, GlyphCells& cells);
bool RenderLoadedGlyph(int cellHeight, int cellWidth, char32_t c, unsigned char* cell);
// Lets go of the loaded face (and its bytes).
void ReleaseLoadedFace();

}  // namespace kit::fonts
