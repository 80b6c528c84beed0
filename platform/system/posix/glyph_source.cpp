// Glyphs on Linux: fontconfig finds the face, FreeType renders it (platform/fonts/).
//
// The face asked for is "Fixedsys", taken when fontconfig really has that family (on Linux it
// rarely has). Else the system's monospaced face: the first in fontconfig's ranking for
// "monospace" that really is monospaced and has every printable ASCII character, since
// fontconfig always answers, with a proportional face when that is all there is, whose cells
// would not line up. Else, and whenever the system's face cannot be read or sized, none: the
// text renderer then takes the kit's built-in face.
#include <fontconfig/fontconfig.h>

#include <string>
#include <strings.h>

#include "platform/fonts/freetype_cells.h"
#include "platform/system/glyph_source.h"

namespace kit::system {
namespace {

constexpr const char* WantedFamily = "Fixedsys";

struct {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  bool faceLooked = false;
} state;

// A font file and the face in it.
struct Font {
  std::string file;
  int index = 0;
};

bool HasFamily(const FcPattern* font, const char* wanted) {
  FcChar8* family = nullptr;
  for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &family) == FcResultMatch; ++i) {
    if (strcasecmp(reinterpret_cast<const char*>(family), wanted) == 0) return true;
  }
  return false;
}

// fontconfig measures the advances when it scans a face: mono, or dual (double-width
// ideographs beside one width for the rest) and charcell, where ASCII's advances agree too.
bool IsMonospaced(const FcPattern* font) {
  int spacing = FC_PROPORTIONAL;
  return FcPatternGetInteger(font, FC_SPACING, 0, &spacing) == FcResultMatch &&
         spacing >= FC_DUAL;
}

// Every character the kit prints (a monospaced symbol face has none of them).
bool HasPrintableAscii(const FcPattern* font) {
  FcCharSet* charset = nullptr;
  if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch) return false;
  for (FcChar32 c = fonts::FirstGlyph; c <= static_cast<FcChar32>(fonts::LastGlyph); ++c) {
    if (!FcCharSetHasChar(charset, c)) return false;
  }
  return true;
}

// The first font in fontconfig's ranking for `pattern` that `fits`, judged by what the font
// says of itself. Not FcFontMatch: its answer fills in what the font leaves unsaid from the
// pattern (so "spacing=mono" comes back for a proportional face, which has no spacing), and a
// missing spacing costs a face nothing in the ranking.
template <typename Fits>
bool FindFont(const char* pattern, Fits fits, Font& found) {
  FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
  if (wanted == nullptr) return false;
  FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
  FcDefaultSubstitute(wanted);
  FcResult result = FcResultNoMatch;
  FcFontSet* ranked = FcFontSort(nullptr, wanted, FcFalse, nullptr, &result);
  FcPatternDestroy(wanted);
  if (ranked == nullptr) return false;
  bool ok = false;
  for (int i = 0; i < ranked->nfont && !ok; ++i) {
    const FcPattern* font = ranked->fonts[i];
    FcChar8* path = nullptr;
    if (!fits(font) || FcPatternGetString(font, FC_FILE, 0, &path) != FcResultMatch) continue;
    found.file = reinterpret_cast<const char*>(path);
    if (FcPatternGetInteger(font, FC_INDEX, 0, &found.index) != FcResultMatch) found.index = 0;
    ok = true;
  }
  FcFontSetDestroy(ranked);
  return ok;
}

FT_Face Load(const Font& font) {
  FT_Face face = nullptr;
  if (FT_New_Face(state.library, font.file.c_str(), font.index, &face) != 0) return nullptr;
  return face;
}

// The system's face in the order above, loaded once; nullptr when the built-in one must do.
FT_Face SystemFace() {
  if (state.faceLooked) return state.face;
  state.faceLooked = true;
  if (!FcInit()) return nullptr;
  if (FT_Init_FreeType(&state.library) != 0) {
    state.library = nullptr;
    return nullptr;
  }
  const auto fixedsys = [](const FcPattern* f) {
    return HasFamily(f, WantedFamily) && HasPrintableAscii(f);
  };
  const auto monospaced = [](const FcPattern* f) {
    return IsMonospaced(f) && HasPrintableAscii(f);
  };
  Font font;
  if (FindFont(WantedFamily, fixedsys, font)) state.face = Load(font);
  if (state.face == nullptr && FindFont("monospace:spacing=mono", monospaced, font)) {
    state.face = Load(font);
  }
  return state.face;
}

}  // namespace

bool RenderGlyphs(int cellHeight, fonts::GlyphCells& cells) {
  FT_Face face = SystemFace();
  return face != nullptr && fonts::RenderCells(face, cellHeight, cells);
}

bool RenderGlyph(int cellHeight, int cellWidth, char32_t c, unsigned char* cell) {
  FT_Face face = SystemFace();
  return face != nullptr && fonts::RenderCell(face, cellHeight, cellWidth, c, cell);
}

void ReleaseGlyphs() {
  if (state.face) FT_Done_Face(state.face);
  if (state.library) FT_Done_FreeType(state.library);
  state = {};
}

}  // namespace kit::system
