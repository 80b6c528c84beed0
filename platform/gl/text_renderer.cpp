// Text: the system's glyph source, or the built-in face where it has none (or when StartUp
// asks for the built-in face alone), renders the printable ASCII glyphs once per cell
// height, laid out here in a coverage atlas of whole cells, and a line of text is one
// instanced draw of cell quads. An opaque cell mixes background and foreground by the glyph's
// coverage; a transparent one blends the foreground by it. Should FreeType fail altogether,
// cells are drawn empty.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/backend_draw.h"
#include "platform/core/real_format.h"
#include "platform/fonts/builtin_face.h"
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
constexpr int AtlasRows = (fonts::GlyphCount + AtlasColumns - 1) / AtlasColumns;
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
  std::array<Atlas, LargestCell + 1> atlases{};
  std::vector<SpriteQuad> cells;
  bool builtInFace = false;
} state;

// The atlas for this cell height, rendered on first use: the system's glyph cells laid out
// AtlasColumns to a row.
Atlas& AtlasFor(int cellHeight) {
  Atlas& atlas = state.atlases[cellHeight];
  if (atlas.made) return atlas;
  atlas.made = true;
  fonts::GlyphCells glyphs;
  const bool rendered = (!state.builtInFace && system::RenderGlyphs(cellHeight, glyphs)) ||
                        fonts::RenderBuiltInGlyphs(cellHeight, glyphs);
  if (!rendered) {
    atlas.cellWidth = std::max(1, cellHeight / 2);  // a monospaced face's usual proportion
    return atlas;
  }
  atlas.cellWidth = glyphs.cellWidth;
  const int atlasWidth = AtlasColumns * atlas.cellWidth;
  const int atlasHeight = AtlasRows * cellHeight;
  std::vector<unsigned char> pixels(static_cast<std::size_t>(atlasWidth) * atlasHeight, 0);
  const std::size_t cellBytes = static_cast<std::size_t>(atlas.cellWidth) * cellHeight;
  for (int slot = 0; slot < fonts::GlyphCount; ++slot) {
    const unsigned char* cell = glyphs.coverage.data() + slot * cellBytes;
    const int cellX = (slot % AtlasColumns) * atlas.cellWidth;
    const int cellY = (slot / AtlasColumns) * cellHeight;
    for (int row = 0; row < cellHeight; ++row) {
      std::copy_n(cell + static_cast<std::size_t>(row) * atlas.cellWidth, atlas.cellWidth,
                  pixels.begin() + static_cast<std::ptrdiff_t>(cellY + row) * atlasWidth + cellX);
    }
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
}

void UseBuiltInFace(bool builtIn) {
  if (builtIn == state.builtInFace) return;
  DropAtlases();  // those made so far came from the other face
  state.builtInFace = builtIn;
}

int TextCellWidth(int cellHeight) {
  if (state.program == 0 || cellHeight <= 0 || cellHeight > LargestCell) return 0;
  return AtlasFor(cellHeight).cellWidth;
}

void DrawTextRow(std::string_view text, long long x, long long y, const TextStyle& style,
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
    if (c < fonts::FirstGlyph || c > fonts::LastGlyph) c = fonts::FirstGlyph;
    const int slot = c - fonts::FirstGlyph;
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
