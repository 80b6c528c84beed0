// Text: the system's glyph source, or the built-in face where it has none (or when StartUp
// asks for the built-in face alone), renders the printable ASCII glyphs once per cell
// height, laid out here in a coverage atlas of whole cells, and every other character the
// first time it is printed at that height (the atlas keeps it); a line of UTF-8 text is one
// instanced draw of cell quads. An opaque cell mixes background and foreground by the glyph's
// coverage; a transparent one blends the foreground by it. Should FreeType fail altogether,
// cells are drawn empty.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/backend_draw.h"
#include "platform/core/utf8.h"
#include "platform/core/real_format.h"
#include "platform/fonts/builtin_face.h"
#include "platform/fonts/loaded_face.h"
#include "platform/gl/renderers.h"
#include "platform/system/glyph_source.h"

namespace kit::backend {
namespace {

// The quad's tint is the foreground colour.
constexpr const char* FragmentShader = R"(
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

constexpr int AtlasColumns = 16;
constexpr int LargestCell = 100;  // SetFontHeight's ceiling
// Past this the atlas takes no more rows: every GL and WebGL2 takes textures this tall.
constexpr int MaxAtlasSide = 2048;
// The slot after printable ASCII holds U+FFFD, drawn for bad bytes and for any character
// that finds the atlas full; the others after it are taken on demand.
constexpr int ReplacementSlot = fonts::GlyphCount;
constexpr int FixedSlots = fonts::GlyphCount + 1;

// Where a glyph's cells come from: the face the atlas was made from renders its later
// characters too.
enum class Source { None, System, BuiltIn, Loaded };

struct Atlas {
  GLuint texture = 0;
  int cellWidth = 0;
  int cellHeight = 0;
  bool made = false;
  Source source = Source::None;
  int rows = 0;     // rows of cells the texture has now
  int maxRows = 0;  // and may grow to
  int slotsUsed = 0;
  std::vector<unsigned char> pixels;  // the texture's coverage, kept to grow it
  std::unordered_map<char32_t, int> slots;  // characters beyond ASCII and their slots
};

struct {
  GLuint program = 0;
  GLint bufferSize = -1, background = -1, opaque = -1;
  QuadBatch batch;
  std::array<Atlas, LargestCell + 1> atlases{};
  std::vector<SpriteQuad> cells;
  bool builtInFace = false;
} state;

int AtlasWidth(const Atlas& atlas) { return AtlasColumns * atlas.cellWidth; }

unsigned char* CellPixels(Atlas& atlas, int slot) {
  const int x = (slot % AtlasColumns) * atlas.cellWidth;
  const int y = (slot / AtlasColumns) * atlas.cellHeight;
  return atlas.pixels.data() + static_cast<std::ptrdiff_t>(y) * AtlasWidth(atlas) + x;
}

// Puts the whole of atlas.pixels into a texture of its size.
void UploadAtlas(Atlas& atlas) {
  if (atlas.texture == 0) glGenTextures(1, &atlas.texture);
  glBindTexture(GL_TEXTURE_2D, atlas.texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);  // rows of single bytes
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, AtlasWidth(atlas), atlas.rows * atlas.cellHeight, 0, GL_RED,
               GL_UNSIGNED_BYTE, atlas.pixels.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // Cells are drawn texel for pixel; no mipmaps, so the default filter would leave it unusable.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
}

// Renders `c` into its cell of atlas.pixels from the atlas's own face.
bool RenderInto(Atlas& atlas, int slot, char32_t c) {
  // The cell is a strided part of the atlas: render into a scratch cell, then copy rows.
  std::vector<unsigned char> cell(static_cast<std::size_t>(atlas.cellWidth) * atlas.cellHeight, 0);
  bool rendered = false;
  switch (atlas.source) {
    case Source::System:
      rendered = system::RenderGlyph(atlas.cellHeight, atlas.cellWidth, c, cell.data());
      break;
    case Source::BuiltIn:
      rendered = fonts::RenderBuiltInGlyph(atlas.cellHeight, atlas.cellWidth, c, cell.data());
      break;
    case Source::Loaded:
      rendered = fonts::RenderLoadedGlyph(atlas.cellHeight, atlas.cellWidth, c, cell.data());
      break;
    case Source::None:
      break;
  }
  if (!rendered) return false;
  unsigned char* to = CellPixels(atlas, slot);
  for (int row = 0; row < atlas.cellHeight; ++row) {
    std::copy_n(cell.begin() + static_cast<std::ptrdiff_t>(row) * atlas.cellWidth, atlas.cellWidth,
                to + static_cast<std::ptrdiff_t>(row) * AtlasWidth(atlas));
  }
  return true;
}

// The atlas for this cell height, rendered on first use: the system's glyph cells (or the
// built-in face's) laid out AtlasColumns to a row, U+FFFD after them, room for more below.
Atlas& AtlasFor(int cellHeight) {
  Atlas& atlas = state.atlases[cellHeight];
  if (atlas.made) return atlas;
  atlas.made = true;
  fonts::GlyphCells glyphs;
  if (fonts::HasLoadedFace() && fonts::RenderLoadedGlyphs(cellHeight, glyphs)) {
    atlas.source = Source::Loaded;
  } else if (!state.builtInFace && system::RenderGlyphs(cellHeight, glyphs)) {
    atlas.source = Source::System;
  } else if (fonts::RenderBuiltInGlyphs(cellHeight, glyphs)) {
    atlas.source = Source::BuiltIn;
  } else {
    atlas.cellWidth = std::max(1, cellHeight / 2);  // a monospaced face's usual proportion
    return atlas;
  }
  atlas.cellWidth = glyphs.cellWidth;
  atlas.cellHeight = cellHeight;
  atlas.rows = (FixedSlots + AtlasColumns - 1) / AtlasColumns;
  atlas.maxRows = std::max(atlas.rows, MaxAtlasSide / cellHeight);
  atlas.pixels.assign(static_cast<std::size_t>(AtlasWidth(atlas)) * atlas.rows * cellHeight, 0);
  const std::size_t cellBytes = static_cast<std::size_t>(atlas.cellWidth) * cellHeight;
  for (int slot = 0; slot < fonts::GlyphCount; ++slot) {
    const unsigned char* cell = glyphs.coverage.data() + slot * cellBytes;
    unsigned char* to = CellPixels(atlas, slot);
    for (int row = 0; row < cellHeight; ++row) {
      std::copy_n(cell + static_cast<std::size_t>(row) * atlas.cellWidth, atlas.cellWidth,
                  to + static_cast<std::ptrdiff_t>(row) * AtlasWidth(atlas));
    }
  }
  RenderInto(atlas, ReplacementSlot, ReplacementCharacter);
  atlas.slotsUsed = FixedSlots;
  UploadAtlas(atlas);
  return atlas;
}

// Drops the characters taken on demand, keeping ASCII and U+FFFD (their rows stay).
void ForgetExtraGlyphs(Atlas& atlas) {
  atlas.slots.clear();
  atlas.slotsUsed = FixedSlots;
}

// The atlas slot showing `c`: printable ASCII where it always is, others rendered into the
// next free slot the first time (the texture grows by rows while it may). Controls show as a
// blank cell; a full atlas shows U+FFFD.
int SlotFor(Atlas& atlas, char32_t c) {
  if (c >= static_cast<char32_t>(fonts::FirstGlyph) && c <= static_cast<char32_t>(fonts::LastGlyph))
    return static_cast<int>(c) - fonts::FirstGlyph;
  if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return 0;  // the space's cell
  if (c == ReplacementCharacter || atlas.source == Source::None) return ReplacementSlot;
  if (const auto found = atlas.slots.find(c); found != atlas.slots.end()) return found->second;
  const int slot = atlas.slotsUsed;
  if (slot >= atlas.maxRows * AtlasColumns) return ReplacementSlot;
  const bool grow = slot >= atlas.rows * AtlasColumns;
  if (grow) {
    atlas.rows = std::min(atlas.maxRows, atlas.rows * 2);
    atlas.pixels.resize(static_cast<std::size_t>(AtlasWidth(atlas)) * atlas.rows * atlas.cellHeight, 0);
  }
  if (!RenderInto(atlas, slot, c)) return ReplacementSlot;
  ++atlas.slotsUsed;
  atlas.slots.emplace(c, slot);
  if (grow) {
    UploadAtlas(atlas);
  } else {
    glBindTexture(GL_TEXTURE_2D, atlas.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, AtlasWidth(atlas));
    glTexSubImage2D(GL_TEXTURE_2D, 0, (slot % AtlasColumns) * atlas.cellWidth,
                    (slot / AtlasColumns) * atlas.cellHeight, atlas.cellWidth, atlas.cellHeight,
                    GL_RED, GL_UNSIGNED_BYTE, CellPixels(atlas, slot));
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  return slot;
}

void DropAtlases() {
  for (Atlas& atlas : state.atlases) {
    if (atlas.texture) glDeleteTextures(1, &atlas.texture);
  }
  state.atlases = {};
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
  DropAtlases();
  DeleteProgram(state.program);
  FreeQuadBatch(state.batch);
  system::ReleaseGlyphs();
  fonts::ReleaseBuiltInGlyphs();
  fonts::ReleaseLoadedFace();
}

void UseBuiltInFace(bool builtIn) {
  if (builtIn == state.builtInFace) return;
  DropAtlases();  // those made so far came from the other face
  state.builtInFace = builtIn;
}

bool UseFontFile(std::vector<unsigned char> bytes, int cellHeight, std::string& cause) {
  // A face that cannot be sized at this height is refused here rather than found out later.
  if (!fonts::LoadFace(std::move(bytes), cellHeight > 0 ? cellHeight : LargestCell, cause))
    return false;
  DropAtlases();  // those made so far came from the face before
  return true;
}

void ForgetFontFile() {
  if (!fonts::HasLoadedFace()) return;
  fonts::ReleaseLoadedFace();
  DropAtlases();
}

int TextCellWidth(int cellHeight) {
  if (state.program == 0 || cellHeight <= 0 || cellHeight > LargestCell) return 0;
  return AtlasFor(cellHeight).cellWidth;
}

void DrawTextRow(std::string_view text, long long x, long long y, const TextStyle& style,
              int bufferWidth, int bufferHeight) {
  const int height = style.cellHeight;
  if (state.program == 0 || height <= 0 || height > LargestCell || text.empty()) return;
  Atlas& atlas = AtlasFor(height);
  const int width = atlas.cellWidth;
  // Only whole rows of cells on the buffer are drawn; the rest is clipped by the rasteriser.
  if (y + height <= 0 || y >= bufferHeight) return;
  // A full atlas starts its extra characters afresh before a row, not during one: the
  // cells already laid out point at their slots.
  if (atlas.slotsUsed >= atlas.maxRows * AtlasColumns) ForgetExtraGlyphs(atlas);
  state.cells.clear();
  const float atlasWidth = static_cast<float>(AtlasColumns * width);
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t left = text.size();
  for (long long i = 0; left > 0; ++i) {
    std::size_t used = 0;
    const char32_t c = DecodeUtf8(bytes, left, used);
    bytes += used;
    left -= used;
    const long long left = x + i * width;
    if (left >= bufferWidth) break;
    if (left + width <= 0) continue;
    const int slot = SlotFor(atlas, c);
    const float u = static_cast<float>((slot % AtlasColumns) * width);
    const float v = static_cast<float>((slot / AtlasColumns) * height);
    // v in texels for now: a character rendered later in the row may grow the atlas.
    state.cells.push_back({static_cast<float>(left), static_cast<float>(y),
                           static_cast<float>(left + width), static_cast<float>(y + height),
                           u / atlasWidth, v, (u + width) / atlasWidth, v + height,
                           style.foreground});
  }
  const float atlasHeight = static_cast<float>(std::max(1, atlas.rows) * height);
  for (SpriteQuad& cell : state.cells) {
    cell.v0 /= atlasHeight;
    cell.v1 /= atlasHeight;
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
