// Glyphs on Linux: fontconfig finds the face, FreeType renders it.
//
// The face asked for is "Fixedsys"; where fontconfig has no such family (on Linux it never
// has) the system's monospaced face stands in. The cell is as wide as the face's widest
// advance, its baseline at the ascender.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>
#include <strings.h>

#include "platform/system/glyph_source.h"

namespace kit::system {
namespace {

constexpr const char* WantedFamily = "Fixedsys";

struct {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  bool faceLooked = false;
} state;

// The font file fontconfig matches for `pattern`, with the family it actually chose.
bool MatchFont(const char* pattern, std::string& file, int& index, std::string& family) {
  FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
  if (wanted == nullptr) return false;
  FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
  FcDefaultSubstitute(wanted);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, wanted, &result);
  FcPatternDestroy(wanted);
  if (match == nullptr) return false;
  FcChar8* path = nullptr;
  FcChar8* name = nullptr;
  const bool found = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch;
  if (found) {
    file = reinterpret_cast<const char*>(path);
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    if (FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch) {
      family = reinterpret_cast<const char*>(name);
    }
  }
  FcPatternDestroy(match);
  return found;
}

// Loads the face once: "Fixedsys" if fontconfig really has it, else its monospace choice.
FT_Face Face() {
  if (state.faceLooked) return state.face;
  state.faceLooked = true;
  if (!FcInit() || FT_Init_FreeType(&state.library) != 0) {
    std::fprintf(stderr, "kit: no font machinery; text is drawn as empty cells\n");
    return nullptr;
  }
  std::string file, family;
  int index = 0;
  // fontconfig always answers with something; only a family of that name is the face asked for.
  const bool wanted = MatchFont(WantedFamily, file, index, family) &&
                      strcasecmp(family.c_str(), WantedFamily) == 0;
  if (!wanted && !MatchFont("monospace:spacing=mono", file, index, family)) {
    std::fprintf(stderr, "kit: no monospaced font; text is drawn as empty cells\n");
    return nullptr;
  }
  if (FT_New_Face(state.library, file.c_str(), index, &state.face) != 0) {
    std::fprintf(stderr, "kit: cannot load font %s; text is drawn as empty cells\n", file.c_str());
    state.face = nullptr;
  }
  return state.face;
}

// Copies one rendered glyph into its cell, clipped to the cell.
void CopyGlyph(const FT_Bitmap& bitmap, int left, int top, GlyphCells& cells, int slot) {
  unsigned char* cell = cells.coverage.data() +
                        static_cast<std::size_t>(slot) * cells.cellWidth * cells.cellHeight;
  for (unsigned row = 0; row < bitmap.rows; ++row) {
    const int y = top + static_cast<int>(row);
    if (y < 0 || y >= cells.cellHeight) continue;
    const unsigned char* source = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
    for (unsigned column = 0; column < bitmap.width; ++column) {
      const int x = left + static_cast<int>(column);
      if (x < 0 || x >= cells.cellWidth) continue;
      cell[static_cast<std::size_t>(y) * cells.cellWidth + x] = source[column];
    }
  }
}

}  // namespace

bool RenderGlyphs(int cellHeight, GlyphCells& cells) {
  FT_Face face = Face();
  FT_Size_RequestRec request = {FT_SIZE_REQUEST_TYPE_REAL_DIM, 0, cellHeight * 64, 0, 0};
  if (face == nullptr || cellHeight <= 0 || FT_Request_Size(face, &request) != 0) return false;
  const FT_Size_Metrics& metrics = face->size->metrics;
  cells.cellWidth = std::max(1, static_cast<int>((metrics.max_advance + 32) >> 6));
  cells.cellHeight = cellHeight;
  cells.coverage.assign(static_cast<std::size_t>(GlyphCount) * cells.cellWidth * cellHeight, 0);
  const int baseline = static_cast<int>((metrics.ascender + 32) >> 6);
  for (int c = FirstGlyph; c <= LastGlyph; ++c) {
    if (FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot glyph = face->glyph;
    if (glyph->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) continue;
    CopyGlyph(glyph->bitmap, glyph->bitmap_left, baseline - glyph->bitmap_top, cells,
              c - FirstGlyph);
  }
  return true;
}

void ReleaseGlyphs() {
  if (state.face) FT_Done_Face(state.face);
  if (state.library) FT_Done_FreeType(state.library);
  state = {};
}

}  // namespace kit::system
