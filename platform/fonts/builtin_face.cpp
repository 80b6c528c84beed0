// The built-in face: its bytes come from the source that cmake/embed_file.cmake generates
// (platform/CMakeLists.txt names the font file); FreeType reads them in place, no copy.
#include "platform/fonts/builtin_face.h"

#include <cstddef>
#include <cstdio>

#include "platform/fonts/freetype_cells.h"

namespace kit::fonts {

// Defined in the generated source.
extern const unsigned char BuiltInFaceData[];
extern const std::size_t BuiltInFaceDataSize;

namespace {

struct {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  bool faceLooked = false;
} state;

FT_Face Face() {
  if (state.faceLooked) return state.face;
  state.faceLooked = true;
  if (FT_Init_FreeType(&state.library) != 0) {
    state.library = nullptr;
  } else if (FT_New_Memory_Face(state.library, BuiltInFaceData,
                                static_cast<FT_Long>(BuiltInFaceDataSize), 0, &state.face) != 0) {
    state.face = nullptr;
  }
  if (state.face == nullptr) {
    std::fprintf(stderr, "kit: FreeType cannot read the built-in face; text is drawn as empty cells\n");
  }
  return state.face;
}

}  // namespace

bool RenderBuiltInGlyphs(int cellHeight, GlyphCells& cells) {
  if (cellHeight <= 0) return false;
  FT_Face face = Face();
  return face != nullptr && RenderCells(face, cellHeight, cells);
}

bool RenderBuiltInGlyph(int cellHeight, int cellWidth, char32_t c, unsigned char* cell) {
  FT_Face face = Face();
  return face != nullptr && RenderCell(face, cellHeight, cellWidth, c, cell);
}

void ReleaseBuiltInGlyphs() {
  if (state.face) FT_Done_Face(state.face);
  if (state.library) FT_Done_FreeType(state.library);
  state = {};
}

}  // namespace kit::fonts
