// Text: fontconfig finds the face, FreeType renders the printable ASCII glyphs once per cell
// height into a coverage atlas of whole cells (baseline at the ascender), and a line of text
// is one instanced draw of cell quads. An opaque cell mixes background and foreground by
// the glyph's coverage; a transparent one blends the foreground by it.
//
// The face asked for is "Fixedsys"; where fontconfig has no such family (on Linux it never
// has) the system's monospaced face stands in. Without any face, cells are drawn empty.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <strings.h>
#include <vector>

#include "platform/backend_draw.h"
#include "platform/core/real_format.h"
#include "platform/sdl_gl/renderers.h"

namespace kit::backend {
namespace {

// The quad's tint is the foreground colour.
constexpr const char* FragmentShader = R"(#version 330 core
uniform sampler2D atlas;
uniform vec4 background;
uniform bool opaque;
in vec2 texCoord;
flat in vec4 colour;
out vec4 fragment;
void main() {
  float coverage = texture(atlas, texCoord).r;
  fragment = opaque ? vec4(mix(background.rgb, colour.rgb, coverage), 1.0)
                    : vec4(colour.rgb, coverage);
}
)";

constexpr const char* WantedFamily = "Fixedsys";
constexpr int FirstChar = 32;  // space
constexpr int LastChar = 126;  // '~'
constexpr int AtlasColumns = 16;
constexpr int AtlasRows = (LastChar - FirstChar + AtlasColumns) / AtlasColumns;
constexpr int LargestCell = 100;  // SetFontHeight's ceiling

struct Atlas {
  GLuint texture = 0;
  int cellWidth = 0;
  bool made = false;
};

struct {
  GLuint program = 0;
  GLint bufferSize = -1, background = -1, opaque = -1;
  QuadBatch batch;
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  bool faceLooked = false;
  std::array<Atlas, LargestCell + 1> atlases{};
  std::vector<SpriteQuad> cells;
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

// Copies one rendered glyph into its atlas cell, clipped to the cell.
void CopyGlyph(const FT_Bitmap& bitmap, int left, int top, int cellWidth, int cellHeight,
               int cellX, int cellY, std::vector<unsigned char>& pixels, int atlasWidth) {
  for (unsigned row = 0; row < bitmap.rows; ++row) {
    const int y = top + static_cast<int>(row);
    if (y < 0 || y >= cellHeight) continue;
    const unsigned char* source = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
    for (unsigned column = 0; column < bitmap.width; ++column) {
      const int x = left + static_cast<int>(column);
      if (x < 0 || x >= cellWidth) continue;
      pixels[static_cast<std::size_t>(cellY + y) * atlasWidth + cellX + x] = source[column];
    }
  }
}

// The atlas for this cell height, rendered on first use.
Atlas& AtlasFor(int cellHeight) {
  Atlas& atlas = state.atlases[cellHeight];
  if (atlas.made) return atlas;
  atlas.made = true;
  FT_Face face = Face();
  FT_Size_RequestRec request = {FT_SIZE_REQUEST_TYPE_REAL_DIM, 0, cellHeight * 64, 0, 0};
  if (face == nullptr || FT_Request_Size(face, &request) != 0) {
    atlas.cellWidth = std::max(1, cellHeight / 2);  // a monospaced face's usual proportion
    return atlas;
  }
  const FT_Size_Metrics& metrics = face->size->metrics;
  atlas.cellWidth = std::max(1, static_cast<int>((metrics.max_advance + 32) >> 6));
  const int baseline = static_cast<int>((metrics.ascender + 32) >> 6);
  const int atlasWidth = AtlasColumns * atlas.cellWidth;
  const int atlasHeight = AtlasRows * cellHeight;
  std::vector<unsigned char> pixels(static_cast<std::size_t>(atlasWidth) * atlasHeight, 0);
  for (int c = FirstChar; c <= LastChar; ++c) {
    if (FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot glyph = face->glyph;
    if (glyph->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) continue;
    const int slot = c - FirstChar;
    CopyGlyph(glyph->bitmap, glyph->bitmap_left, baseline - glyph->bitmap_top, atlas.cellWidth,
              cellHeight, (slot % AtlasColumns) * atlas.cellWidth, (slot / AtlasColumns) * cellHeight,
              pixels, atlasWidth);
  }
  glGenTextures(1, &atlas.texture);
  glBindTexture(GL_TEXTURE_2D, atlas.texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);  // rows of single bytes
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlasWidth, atlasHeight, 0, GL_RED, GL_UNSIGNED_BYTE,
               pixels.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // Cells are drawn texel for pixel; no mipmaps, so the default filter would leave it unusable.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  return atlas;
}

void SetColour(GLint location, std::uint32_t c) {
  glUniform4f(location, ((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f,
              (c & 0xFF) / 255.0f, 1.0f);
}

}  // namespace

bool InitTextRenderer() {
  state.program = CompileQuadProgram("text", FragmentShader, "atlas", state.bufferSize);
  if (state.program == 0) return false;
  state.background = glGetUniformLocation(state.program, "background");
  state.opaque = glGetUniformLocation(state.program, "opaque");
  MakeQuadBatch(state.batch);
  // Room for the longest number PrintReal formats, so a reading that grows from "0" to "60"
  // allocates nothing in the frame loop.
  state.cells.reserve(sizeof(RealText));
  return true;
}

void ShutDownTextRenderer() {
  for (Atlas& atlas : state.atlases) {
    if (atlas.texture) glDeleteTextures(1, &atlas.texture);
  }
  state.atlases = {};
  DeleteProgram(state.program);
  FreeQuadBatch(state.batch);
  if (state.face) FT_Done_Face(state.face);
  if (state.library) FT_Done_FreeType(state.library);
  state.face = nullptr;
  state.library = nullptr;
  state.faceLooked = false;
}

int TextCellWidth(int cellHeight) {
  if (state.program == 0 || cellHeight <= 0 || cellHeight > LargestCell) return 0;
  return AtlasFor(cellHeight).cellWidth;
}

void DrawText(std::string_view text, long long x, long long y, const TextStyle& style,
              int bufferWidth, int bufferHeight) {
  const int height = style.cellHeight;
  if (state.program == 0 || height <= 0 || height > LargestCell || text.empty()) return;
  const Atlas& atlas = AtlasFor(height);
  const int width = atlas.cellWidth;
  // Only whole rows of cells on the buffer are drawn; the rest is clipped by the rasteriser.
  if (y + height <= 0 || y >= bufferHeight) return;
  state.cells.clear();
  const float atlasWidth = static_cast<float>(AtlasColumns * width);
  const float atlasHeight = static_cast<float>(AtlasRows * height);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const long long left = x + static_cast<long long>(i) * width;
    if (left + width <= 0 || left >= bufferWidth) continue;
    int c = static_cast<unsigned char>(text[i]);
    if (c < FirstChar || c > LastChar) c = FirstChar;
    const int slot = c - FirstChar;
    const float u = static_cast<float>((slot % AtlasColumns) * width);
    const float v = static_cast<float>((slot / AtlasColumns) * height);
    state.cells.push_back({static_cast<float>(left), static_cast<float>(y),
                           static_cast<float>(left + width), static_cast<float>(y + height),
                           u / atlasWidth, v / atlasHeight, (u + width) / atlasWidth,
                           (v + height) / atlasHeight, style.foreground});
  }
  if (state.cells.empty()) return;
  const int count = static_cast<int>(state.cells.size());
  BeginQuads(state.batch, state.program, state.bufferSize, bufferWidth, bufferHeight);
  SetColour(state.background, style.background);
  glUniform1i(state.opaque, style.opaque ? 1 : 0);
  UploadQuads(state.batch, state.cells.data(), count);
  DrawQuads(0, count, atlas.texture);  // texture 0 without a face: coverage reads 0
  EndQuads();
}

}  // namespace kit::backend
