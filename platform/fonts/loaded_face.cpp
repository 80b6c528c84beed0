// A font file's face. FreeType opens many kinds of font; only the sfnt ones (TrueType
// outlines, OpenType's CFF) are taken, so a bitmap format or a Type 1 file is refused by name
// rather than drawn at a size of its own. The file is checked once by rendering its cells
// at a height, so a face that opens but cannot be sized is refused before it replaces
// anything.
#include "platform/fonts/loaded_face.h"

#include <string>
#include <utility>

#include "platform/fonts/freetype_cells.h"

namespace kit::fonts {
namespace {

struct Face {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  std::vector<unsigned char> bytes;  // FreeType reads them in place for the face's life
};

struct {
  Face loaded;
} state;

void Close(Face& f) {
  if (f.face) FT_Done_Face(f.face);
  if (f.library) FT_Done_FreeType(f.library);
  f = {};
}

bool Open(Face& f, std::string& cause) {
  if (FT_Init_FreeType(&f.library) != 0) {
    f.library = nullptr;
    cause = "FreeType cannot start";
    return false;
  }
  if (f.bytes.empty() ||
      FT_New_Memory_Face(f.library, f.bytes.data(), static_cast<FT_Long>(f.bytes.size()), 0,
                         &f.face) != 0) {
    f.face = nullptr;
    cause = "not a font file";
    return false;
  }
  if (!FT_IS_SFNT(f.face) || !FT_IS_SCALABLE(f.face)) {
    cause = "not a TrueType or OpenType font";
    return false;
  }
  if (f.face->num_glyphs <= 0) {
    cause = "a font with no glyphs";
    return false;
  }
  return true;
}

}  // namespace

bool LoadFace(std::vector<unsigned char> bytes, int checkHeight, std::string& cause) {
  Face f;
  f.bytes = std::move(bytes);
  bool ok = Open(f, cause);
  if (ok) {
    ok = RequestHeight(f.face, checkHeight);
    if (!ok) cause = "FreeType cannot render it at " + std::to_string(checkHeight) + " pixels";
  }
  if (!ok) {
    Close(f);
    return false;
  }
  Close(state.loaded);
  state.loaded = std::move(f);
  return true;
}

bool HasLoadedFace() { return state.loaded.face != nullptr; }

bool RenderLoadedGlyphs(int cellHeight, GlyphCells& cells) {
  return state.loaded.face != nullptr && cellHeight > 0 &&
         RenderCells(state.loaded.face, cellHeight, cells, CellLayout::WidestAdvanceCentred);
}

bool RenderLoadedGlyph(int cellHeight, int cellWidth, char32_t c, unsigned char* cell) {
  return state.loaded.face != nullptr &&
         RenderCell(state.loaded.face, cellHeight, cellWidth, c, cell,
                    CellLayout::WidestAdvanceCentred);
}

void ReleaseLoadedFace() { Close(state.loaded); }

}  // namespace kit::fonts
