// Glyph cells from a FreeType face.
//
// For a face the kit chose, the cell is the advance of a digit, not the size's max_advance: one
// stray wide glyph (a symbol) would otherwise widen every cell, and the kit prints digits. A
// font file a program loads gets cells of its widest printable ASCII advance, glyphs centred
// (freetype_cells.h). Gray and 1-bit bitmaps (a bitmap strike) are both taken, as coverage
// 0…255.
#include "platform/fonts/freetype_cells.h"

#include <algorithm>
#include <cstddef>

namespace kit::fonts {
namespace {

unsigned char Coverage(const FT_Bitmap& bitmap, const unsigned char* row, unsigned column) {
  if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
    return (row[column / 8] & (0x80u >> (column % 8))) ? 255 : 0;
  }
  return row[column];
}

// Copies one rendered glyph into its cell (width × height bytes), clipped to the cell.
void CopyGlyph(const FT_Bitmap& bitmap, int left, int top, unsigned char* cell, int width,
               int height) {
  for (unsigned row = 0; row < bitmap.rows; ++row) {
    const int y = top + static_cast<int>(row);
    if (y < 0 || y >= height) continue;
    const unsigned char* source = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
    for (unsigned column = 0; column < bitmap.width; ++column) {
      const int x = left + static_cast<int>(column);
      if (x < 0 || x >= width) continue;
      cell[static_cast<std::size_t>(y) * width + x] = Coverage(bitmap, source, column);
    }
  }
}

// The glyph slot's advance in whole pixels (after FT_Load_Char).
FT_Pos Advance(FT_Face face) { return (face->glyph->advance.x + 32) >> 6; }

// Renders `c` (the face's missing-glyph box where it has none) at the face's current size
// into a cell whose baseline lies `baseline` rows down.
void RenderInto(FT_Face face, char32_t c, int baseline, unsigned char* cell, int width,
                int height, CellLayout layout) {
  if (FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_RENDER) != 0) return;
  const FT_GlyphSlot glyph = face->glyph;
  if (glyph->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY &&
      glyph->bitmap.pixel_mode != FT_PIXEL_MODE_MONO) {
    return;
  }
  int left = glyph->bitmap_left;
  if (layout == CellLayout::WidestAdvanceCentred) {
    left += static_cast<int>(std::clamp<FT_Pos>((width - Advance(face)) / 2, 0, width));
  }
  CopyGlyph(glyph->bitmap, left, baseline - glyph->bitmap_top, cell, width, height);
}

int Baseline(FT_Face face) { return static_cast<int>((face->size->metrics.ascender + 32) >> 6); }

// A cell no wider than two heights, and sixteen of them within the 2048 texels every GL and
// WebGL2 takes in an atlas's row: a font file's "0" may claim any advance.
constexpr int MaxCellWidth = 128;

// The layout's advance at the face's current size, in whole pixels, within those bounds.
int CellWidth(FT_Face face, int cellHeight, CellLayout layout) {
  FT_Pos advance = 0;
  if (layout == CellLayout::DigitAdvance) {
    if (FT_Load_Char(face, '0', FT_LOAD_DEFAULT) == 0) advance = Advance(face);
  } else {
    for (int c = FirstGlyph; c <= LastGlyph; ++c)
      if (FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_DEFAULT) == 0)
        advance = std::max(advance, Advance(face));
  }
  return static_cast<int>(
      std::clamp<FT_Pos>(advance, 1, std::min(2 * cellHeight, MaxCellWidth)));
}

}  // namespace

bool RequestHeight(FT_Face face, int cellHeight) {
  FT_Size_RequestRec request = {FT_SIZE_REQUEST_TYPE_REAL_DIM, 0, cellHeight * 64, 0, 0};
  return face != nullptr && cellHeight > 0 && FT_Request_Size(face, &request) == 0;
}

bool RenderCells(FT_Face face, int cellHeight, GlyphCells& cells, CellLayout layout) {
  if (!RequestHeight(face, cellHeight)) return false;
  cells.cellWidth = CellWidth(face, cellHeight, layout);
  cells.cellHeight = cellHeight;
  cells.coverage.assign(
      static_cast<std::size_t>(GlyphCount) * cells.cellWidth * cellHeight, 0);
  const int baseline = Baseline(face);
  const std::size_t cellBytes = static_cast<std::size_t>(cells.cellWidth) * cellHeight;
  for (int c = FirstGlyph; c <= LastGlyph; ++c) {
    RenderInto(face, static_cast<char32_t>(c), baseline,
               cells.coverage.data() + (c - FirstGlyph) * cellBytes, cells.cellWidth, cellHeight,
               layout);
  }
  return true;
}

bool RenderCell(FT_Face face, int cellHeight, int cellWidth, char32_t c, unsigned char* cell,
                CellLayout layout) {
  if (cellWidth <= 0 || !RequestHeight(face, cellHeight)) return false;
  RenderInto(face, c, Baseline(face), cell, cellWidth, cellHeight, layout);
  return true;
}

}  // namespace kit::fonts
