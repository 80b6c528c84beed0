// Printed numbers read back from the back buffer: the cell boxes, the glyphs in them (the
// kit's built-in face, against FreeType's own rendering of its font file), the print
// position's steps and the font height's clamp.
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "tests/drawing/drawing_fixture.h"
#include "tests/drawing/face_reference.h"

namespace drawing_test {
namespace {

constexpr Rgb White = {255, 255, 255};
constexpr Rgb Box = {32, 32, 128};  // the program's text box colour
constexpr std::uint32_t BackdropPixel = 0xFF000000u | BackdropRed << 16 | BackdropGreen << 8 | BackdropBlue;

// The built-in face's own file (KIT_BUILTIN_FACE_FILE, from the build) at the program's 32 px.
const ReferenceFace& BuiltInFace() {
  static const ReferenceFace face(KIT_BUILTIN_FACE_FILE, 32);
  return face;
}

class TextTest : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    StartFrame();
    // The program's text style.
    UseOpaqueText();
    SetFontHeight(32);
    SetTextColours(PackColour(White.r, White.g, White.b), PackColour(Box.r, Box.g, Box.b));
  }

  bool IsBackdrop(int x, int y) const { return Pixel(x, y) == BackdropPixel; }

  // How far the printed cells reach right along row y from x, and down column x from y.
  int RunRight(int x, int y) const {
    int n = 0;
    while (x + n < Width() && !IsBackdrop(x + n, y)) ++n;
    return n;
  }
  int RunDown(int x, int y) const {
    int n = 0;
    while (y + n < Height() && !IsBackdrop(x, y + n)) ++n;
    return n;
  }

  // One cell's width: the box "0" makes.
  int CellWidth() {
    SetPrintPosition(0, 400);
    PrintReal(0);
    ReadBack();
    return RunRight(0, 400);
  }

  // The cell at (x, y), w×h, as a set of its pixels (to compare glyphs).
  std::vector<std::uint32_t> Cell(int x, int y, int w, int h) const {
    std::vector<std::uint32_t> cell;
    for (int j = 0; j < h; ++j) {
      for (int i = 0; i < w; ++i) cell.push_back(Pixel(x + i, y + j));
    }
    return cell;
  }
};

TEST_F(TextTest, AnOpaqueCellIsABoxInTheBackgroundWithTheGlyphInTheForeground) {
  SetPrintPosition(100, 50);
  PrintReal(0);
  ReadBack();
  const int w = RunRight(100, 50);
  EXPECT_EQ(w, BuiltInFace().CellWidth());
  EXPECT_EQ(RunDown(100, 50), 32);
  EXPECT_TRUE(IsBackdrop(99, 60));
  EXPECT_TRUE(IsBackdrop(100, 49));
  // The cell's corners lie outside the glyph "0": the box colour.
  EXPECT_TRUE(ColourNear(Pixel(100, 50), Box, 0));
  EXPECT_TRUE(ColourNear(Pixel(100 + w - 1, 81), Box, 0));
  EXPECT_TRUE(TextMatchesFace(Pixels(), Width(), 100, 50, "0", BuiltInFace(), White, Box));
  // Inside, every pixel mixes box and glyph colour; some are the glyph's colour itself.
  int glyphPixels = 0;
  for (std::uint32_t p : Cell(100, 50, w, 32)) {
    const Rgb c = RgbOf(p);
    EXPECT_EQ(c.r, c.g);      // box and white agree that red = green...
    EXPECT_GE(c.b, c.r);      // ...and blue never falls below them
    EXPECT_GE(c.r, Box.r - 1);
    if (ColourNear(p, White)) ++glyphPixels;
  }
  EXPECT_GT(glyphPixels, 10);
}

TEST_F(TextTest, TheBuiltInFacePrints59InTwoCellsOfItsDigitAdvance) {
  SetPrintPosition(40, 100);
  PrintReal(59);
  ReadBack();
  // DejaVu Sans Mono spans 2384 of its 2048 units per em from ascender to descender, so 32 px
  // is 27.5 px per em, hinted at a whole 27: its 1233-unit advance comes to 16 px a cell,
  // whatever fonts the system has.
  EXPECT_EQ(BuiltInFace().CellWidth(), 16);
  EXPECT_EQ(RunRight(40, 100), 2 * 16);
  EXPECT_EQ(RunDown(40, 100), 32);
  EXPECT_TRUE(TextMatchesFace(Pixels(), Width(), 40, 100, "59", BuiltInFace(), White, Box));
}

TEST_F(TextTest, EachPrintStartsOneLineBelowTheLast) {
  SetPrintPosition(200, 10);
  PrintReal(1);
  PrintReal(2);
  ReadBack();
  const int w = RunRight(200, 10);
  EXPECT_EQ(RunDown(200, 10), 64);     // two cells stacked, 32 high each
  EXPECT_EQ(RunRight(200, 42), w);     // the second line starts at the same x
  EXPECT_TRUE(IsBackdrop(200, 74));
  // Different digits, different glyphs: the atlas maps each character to its own cell.
  EXPECT_NE(Cell(200, 10, w, 32), Cell(200, 42, w, 32));
}

TEST_F(TextTest, ANumberTakesOneCellPerCharacterOfItsPercentGForm) {
  const int w = CellWidth();
  struct Case {
    float value;
    int cells;  // its "%g" length
  };
  const Case cases[] = {{0, 1}, {60, 2}, {59.5f, 4}, {1e6f, 5}, {-3, 2}, {0.000125f, 8}};
  int y = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    SetPrintPosition(10, y);
    PrintReal(c.value);
    ReadBack();
    EXPECT_EQ(RunRight(10, y), c.cells * w);
    y += 40;
  }
}

TEST_F(TextTest, WithoutOpaqueTextOnlyTheGlyphIsDrawn) {
  kit::ResetText();  // back to the default, transparent text
  SetFontHeight(32);
  SetTextColours(PackColour(255, 255, 255), PackColour(Box.r, Box.g, Box.b));
  SetPrintPosition(100, 50);
  PrintReal(8);
  ReadBack();
  int glyphPixels = 0, boxPixels = 0;
  for (int y = 50; y < 82; ++y) {
    for (int x = 100; x < 130; ++x) {
      if (ColourNear(Pixel(x, y), White)) ++glyphPixels;
      if (ColourNear(Pixel(x, y), Box, 0)) ++boxPixels;
    }
  }
  EXPECT_GT(glyphPixels, 10);
  EXPECT_EQ(boxPixels, 0);
  EXPECT_TRUE(IsBackdrop(100, 50));  // the cell's corner stays as it was
}

// Every printable character at every font height the kit takes: each cell is that glyph as
// FreeType draws it alone from the face's file, clipped to the cell (nothing of a glyph spills
// into its neighbour or the line below, nothing of it is lost inside the cell).
TEST_F(TextTest, EveryCellIsItsGlyphAloneClippedToTheCellAtEveryHeight) {
  SetDisplay(2048, 1536, 32, 0);
  std::string all;
  for (char c = 32; c <= 126; ++c) all += c;
  for (int height = 1; height <= 100; ++height) {
    SCOPED_TRACE(testing::Message() << "height " << height);
    const ReferenceFace face(KIT_BUILTIN_FACE_FILE, height);
    ASSERT_TRUE(face.Loaded());
    const int w = face.CellWidth();
    const int perLine = 2048 / w;
    StartFrame();
    UseOpaqueText();
    SetTextColours(PackColour(White.r, White.g, White.b), PackColour(Box.r, Box.g, Box.b));
    SetFontHeight(height);
    SetPrintPosition(0, 0);
    for (std::size_t i = 0; i < all.size(); i += perLine) PrintText(all.substr(i, perLine).c_str());
    ReadBack();
    int wrong = 0;
    for (std::size_t i = 0; i < all.size() && wrong == 0; ++i) {
      const std::vector<int> cell = face.Cell(static_cast<unsigned char>(all[i]));
      const int left = static_cast<int>(i % perLine) * w;
      const int top = static_cast<int>(i / perLine) * height;
      for (int y = 0; y < height && wrong == 0; ++y) {
        for (int x = 0; x < w && wrong == 0; ++x) {
          const int coverage = cell[static_cast<std::size_t>(y) * w + x];
          const auto mix = [coverage](int bg, int fg) {
            return static_cast<int>(bg + (fg - bg) * coverage / 255.0 + 0.5);
          };
          const Rgb expected = {mix(Box.r, White.r), mix(Box.g, White.g), mix(Box.b, White.b)};
          const testing::AssertionResult near = ColourNear(Pixel(left + x, top + y), expected, 1);
          if (!near) {
            ++wrong;
            ADD_FAILURE() << "'" << all[i] << "' at (" << x << ", " << y << ") of its cell: "
                          << near.message();
          }
        }
      }
    }
    if (wrong > 0) return;
  }
}

TEST_F(TextTest, FontHeightsAboveOneHundredOrNegativeBecomeOneHundred) {
  struct Case {
    int size;
    int cellHeight;
  };
  const Case cases[] = {{1000, 100}, {-5, 100}, {std::numeric_limits<int>::min(), 100},
                        {100, 100},  {101, 100}, {20, 20}, {1, 1}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    StartFrame();
    SetFontHeight(c.size);
    SetPrintPosition(0, 0);
    PrintReal(0);
    ReadBack();
    EXPECT_EQ(RunDown(0, 0), c.cellHeight);
    PrintReal(0);  // and the next line is that much lower
    ReadBack();
    EXPECT_EQ(RunDown(0, 0), 2 * c.cellHeight);
  }
}

TEST_F(TextTest, AFontHeightOfZeroPrintsNothingAndKeepsThePrintPosition) {
  ReadBack();
  const std::vector<std::uint32_t> before = Pixels();
  SetFontHeight(0);
  SetPrintPosition(30, 60);
  PrintReal(59);
  PrintReal(1);
  ReadBack();
  EXPECT_EQ(Pixels(), before);
  SetFontHeight(32);
  PrintReal(59);  // where the first print would have gone
  ReadBack();
  EXPECT_EQ(RunRight(30, 60), 2 * BuiltInFace().CellWidth());
  EXPECT_TRUE(IsBackdrop(30, 59));
}

TEST_F(TextTest, TextFarOffTheBufferDrawsNothingAndBreaksNothing) {
  ReadBack();
  const std::vector<std::uint32_t> before = Pixels();
  const int places[][2] = {{std::numeric_limits<int>::max(), std::numeric_limits<int>::max()},
                           {std::numeric_limits<int>::min(), 0},
                           {0, std::numeric_limits<int>::min()},
                           {-1000, 100},
                           {640, 0}};
  for (const auto& p : places) {
    SetPrintPosition(p[0], p[1]);
    for (int line = 0; line < 3; ++line) PrintReal(-1.17549e-38f);  // the longest text there is
  }
  ReadBack();
  EXPECT_EQ(Pixels(), before);
}

TEST_F(TextTest, TextPartlyOffTheLeftEdgeShowsItsVisibleCells) {
  const int w = CellWidth();
  SetPrintPosition(-w, 100);  // the first of two cells lies wholly off the buffer
  PrintReal(60);
  ReadBack();
  EXPECT_EQ(RunRight(0, 100), w);
}

// ---- PrintText ----

TEST_F(TextTest, PrintTextOfANumbersFormDrawsWhatPrintRealDraws) {
  SetPrintPosition(40, 100);
  PrintReal(60);
  PrintReal(-0.5f);
  SetPrintPosition(40, 300);
  PrintText("60");
  PrintText("-0.5");  // each print ends on the next line, like PrintReal
  ReadBack();
  const int w = BuiltInFace().CellWidth();
  // Both lines and a cell to the right of the longer one, which stays empty on both.
  EXPECT_EQ(Cell(40, 100, 5 * w, 64), Cell(40, 300, 5 * w, 64));
  EXPECT_EQ(RunRight(40, 132), 4 * w);
}

TEST_F(TextTest, ALineBreakStartsTheNextLineAtTheSameLeftEdge) {
  const int w = BuiltInFace().CellWidth();
  SetPrintPosition(100, 20);
  PrintText("12\n345\n\n6");
  PrintText("7");  // after the text: the start of the line below its last
  ReadBack();
  EXPECT_TRUE(TextMatchesFace(Pixels(), Width(), 100, 20, "12", BuiltInFace(), White, Box));
  EXPECT_TRUE(TextMatchesFace(Pixels(), Width(), 100, 52, "345", BuiltInFace(), White, Box));
  EXPECT_TRUE(IsBackdrop(100, 84 + 16));  // the empty line draws nothing
  EXPECT_TRUE(TextMatchesFace(Pixels(), Width(), 100, 116, "6", BuiltInFace(), White, Box));
  EXPECT_TRUE(TextMatchesFace(Pixels(), Width(), 100, 148, "7", BuiltInFace(), White, Box));
  EXPECT_EQ(RunRight(100, 20), 2 * w);  // the break is no cell of its own
  EXPECT_EQ(RunRight(100, 116), w);
  EXPECT_TRUE(IsBackdrop(99, 52));
}

TEST_F(TextTest, CharactersBeyondAsciiShowTheirOwnGlyphs) {
  // Latin, Greek, Cyrillic, a symbol, and a character DejaVu lacks (a private-use code
  // point), which shows the face's missing-glyph box.
  const std::u32string text = U"\u00e9\u00df\u03a9\u0416\u20ac\U0010fffd";
  SetPrintPosition(16, 200);
  PrintText("\xc3\xa9\xc3\x9f\xce\xa9\xd0\x96\xe2\x82\xac\xf4\x8f\xbf\xbd");
  ReadBack();
  EXPECT_TRUE(TextMatchesFace(Pixels(), Width(), 16, 200, text, BuiltInFace(), White, Box));
  EXPECT_EQ(RunRight(16, 200), static_cast<int>(text.size()) * BuiltInFace().CellWidth());
}

TEST_F(TextTest, BadUtf8ShowsOneReplacementPerMaximalBadSubsequence) {
  struct Case {
    const char* bytes;
    std::u32string_view shown;
  };
  const Case cases[] = {
      {"\x80", U"\ufffd"},                          // a continuation byte alone
      {"A\xc0\xaf" "B", U"A\ufffd\ufffdB"},      // overlong '/': C0 is never a lead
      {"\xe0\x80\xaf", U"\ufffd\ufffd\ufffd"},     // overlong in three bytes
      {"\xed\xa0\x80", U"\ufffd\ufffd\ufffd"},     // a surrogate (U+D800)
      {"\xf4\x90\x80\x80", U"\ufffd\ufffd\ufffd\ufffd"},  // past U+10FFFF
      {"\xe2\x82", U"\ufffd"},                     // truncated at the end: one subpart
      {"\xe2\x82Z", U"\ufffdZ"},                    // cut short by a good byte, kept
      {"\xf0\x9f\x98", U"\ufffd"},                 // three of four bytes
      {"\xfe\xff", U"\ufffd\ufffd"},                // never in UTF-8
  };
  int y = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    SetPrintPosition(8, y);
    PrintText(c.bytes);
    ReadBack();
    EXPECT_TRUE(TextMatchesFace(Pixels(), Width(), 8, y, c.shown, BuiltInFace(), White, Box));
    EXPECT_EQ(RunRight(8, y), static_cast<int>(c.shown.size()) * BuiltInFace().CellWidth());
    y += 32;
  }
}

// The glyphs beyond ASCII are rendered as they are first printed into an atlas that grows,
// and that starts afresh once full: what was printed before and after either draws the
// same glyphs.
TEST_F(TextTest, ManyDistinctCharactersKeepDrawingTheirOwnGlyphs) {
  const int w = BuiltInFace().CellWidth();
  const int perLine = 640 / w;
  const auto line = [&](char32_t first) {
    std::u32string codes;
    for (int i = 0; i < perLine; ++i) codes += static_cast<char32_t>(first + i);
    return codes;
  };
  const auto utf8 = [](const std::u32string& codes) {
    std::string bytes;
    for (char32_t c : codes) {  // two bytes each below U+0800
      bytes += static_cast<char>(0xC0 | (c >> 6));
      bytes += static_cast<char>(0x80 | (c & 0x3F));
    }
    return bytes;
  };
  // 64 rows of 16 cells at 32 px hold 1024 glyphs, 96 of them fixed: printing 30 lines of 40
  // new characters (U+0100…U+05AF) grows the atlas in the middle of the third line, and fills
  // it in the 24th; the first line's characters are rendered again after that.
  const char32_t start = 0x100;
  for (int n = 0; n < 30; ++n) {
    SCOPED_TRACE(n);
    const std::u32string codes = line(start + n * perLine);
    SetPrintPosition(0, 0);
    PrintText(utf8(codes).c_str());
    if (n == 2) {  // the line in whose middle the atlas grew
      ReadBack();
      EXPECT_TRUE(TextMatchesFace(Pixels(), Width(), 0, 0, codes, BuiltInFace(), White, Box));
    }
  }
  SetPrintPosition(0, 100);
  PrintText(utf8(line(start)).c_str());
  ReadBack();
  EXPECT_TRUE(TextMatchesFace(Pixels(), Width(), 0, 100, line(start), BuiltInFace(), White, Box));
}

TEST_F(TextTest, NullTextIsRefusedAndLeavesThePrintPosition) {
  SetPrintPosition(30, 60);
  kit::ClearError();
  PrintText(nullptr);
  EXPECT_EQ(kit::LastError(), kit::KitError::BadArgument);
  kit::ClearError();
  PrintText("");  // an empty text is a line with nothing on it
  EXPECT_EQ(kit::LastError(), kit::KitError::None);
  PrintText("5");
  ReadBack();
  EXPECT_TRUE(TextMatchesFace(Pixels(), Width(), 30, 92, "5", BuiltInFace(), White, Box));
  EXPECT_TRUE(IsBackdrop(30, 60));
}

}  // namespace
}  // namespace drawing_test
