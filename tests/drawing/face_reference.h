// Expected glyph pixels, from FreeType called here directly rather than through the kit: a
// font file laid out as the kit's text is meant to be (the face scaled so that ascender to
// descender spans the cell, the baseline at the ascender rounded to a pixel, cells as wide as
// the advance of "0"), and a check of an opaque line of text against it.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <iomanip>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/drawing/drawing_fixture.h"

namespace drawing_test {

class ReferenceFace {
 public:
  ReferenceFace(const std::string& file, int cellHeight) : cellHeight_(cellHeight) {
    if (FT_Init_FreeType(&library_) != 0) return;
    if (FT_New_Face(library_, file.c_str(), 0, &face_) != 0) {
      face_ = nullptr;
      return;
    }
    FT_Size_RequestRec request{};
    request.type = FT_SIZE_REQUEST_TYPE_REAL_DIM;
    request.height = cellHeight * 64;
    if (FT_Request_Size(face_, &request) != 0 || FT_Load_Char(face_, '0', FT_LOAD_DEFAULT) != 0) {
      return;
    }
    cellWidth_ = static_cast<int>((face_->glyph->advance.x + 32) / 64);
    baseline_ = static_cast<int>((face_->size->metrics.ascender + 32) / 64);
  }
  ~ReferenceFace() {
    if (face_) FT_Done_Face(face_);
    if (library_) FT_Done_FreeType(library_);
  }
  ReferenceFace(const ReferenceFace&) = delete;
  ReferenceFace& operator=(const ReferenceFace&) = delete;

  bool Loaded() const { return cellWidth_ > 0; }
  int CellWidth() const { return cellWidth_; }
  int CellHeight() const { return cellHeight_; }

  // Coverage 0…255 of `c` over its cell, row by row.
  // A character the face lacks is its missing-glyph box, as FreeType renders glyph 0.
  std::vector<int> Cell(char32_t c) const {
    std::vector<int> cell(static_cast<std::size_t>(cellWidth_) * cellHeight_, 0);
    if (!Loaded() || FT_Load_Char(face_, c, FT_LOAD_RENDER) != 0) {
      return cell;
    }
    const FT_GlyphSlot glyph = face_->glyph;
    for (int row = 0; row < static_cast<int>(glyph->bitmap.rows); ++row) {
      for (int column = 0; column < static_cast<int>(glyph->bitmap.width); ++column) {
        const int x = glyph->bitmap_left + column;
        const int y = baseline_ - glyph->bitmap_top + row;
        if (x < 0 || x >= cellWidth_ || y < 0 || y >= cellHeight_) continue;
        cell[static_cast<std::size_t>(y) * cellWidth_ + x] =
            glyph->bitmap.buffer[row * glyph->bitmap.pitch + column];
      }
    }
    return cell;
  }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
  int cellHeight_ = 0;
  int cellWidth_ = 0;
  int baseline_ = 0;
};

// Every pixel of the opaque line `text` printed at (left, top) is the background mixed toward
// the foreground by the reference's coverage, c = bg + (fg − bg) × coverage ÷ 255 per channel,
// within ±1 (the shader's mix rounded to 8 bits). For digits: it also asks the reference for
// 20 glyph pixels (coverage ≥ 128) a character, so that an empty one cannot pass unnoticed.
inline testing::AssertionResult TextMatchesFace(const std::vector<std::uint32_t>& pixels,
                                                int bufferWidth, int left, int top,
                                                std::u32string_view text, const ReferenceFace& face,
                                                Rgb foreground, Rgb background) {
  if (!face.Loaded()) return testing::AssertionFailure() << "the reference face did not load";
  const int w = face.CellWidth(), h = face.CellHeight();
  int wrong = 0, inked = 0;
  std::string first;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::vector<int> cell = face.Cell(text[i]);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const int coverage = cell[static_cast<std::size_t>(y) * w + x];
        if (coverage >= 128) ++inked;
        const auto mix = [coverage](int bg, int fg) {
          return static_cast<int>(bg + (fg - bg) * coverage / 255.0 + 0.5);
        };
        const Rgb expected = {mix(background.r, foreground.r), mix(background.g, foreground.g),
                              mix(background.b, foreground.b)};
        const int px = left + static_cast<int>(i) * w + x, py = top + y;
        const testing::AssertionResult near =
            ColourNear(pixels.at(static_cast<std::size_t>(py) * bufferWidth + px), expected, 1);
        if (!near && wrong++ == 0) {
          std::ostringstream where;  // not a "..." + std::string chain: GCC 12's -Wrestrict
          where << "U+" << std::hex << std::uppercase << std::setw(4) << std::setfill('0')
                << static_cast<unsigned long>(text[i]) << std::dec << " at (" << px << ", " << py
                << "): " << near.message();
          first = where.str();
        }
      }
    }
  }
  if (wrong > 0) {
    return testing::AssertionFailure() << wrong << " pixels differ from the reference, first "
                                       << first;
  }
  if (inked < 20 * static_cast<int>(text.size())) {
    return testing::AssertionFailure() << "the reference has only " << inked << " glyph pixels";
  }
  return testing::AssertionSuccess();
}

// The same for ASCII text.
inline testing::AssertionResult TextMatchesFace(const std::vector<std::uint32_t>& pixels,
                                                int bufferWidth, int left, int top,
                                                std::string_view text, const ReferenceFace& face,
                                                Rgb foreground, Rgb background) {
  return TextMatchesFace(pixels, bufferWidth, left, top, std::u32string(text.begin(), text.end()),
                         face, foreground, background);
}

}  // namespace drawing_test
