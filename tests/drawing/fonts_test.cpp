// TextWidth against the cells PrintText draws, and LoadFont: a font file's face printed, and
// files that are no such font refused with the one line, the face left as it was.
#include <algorithm>
#include <climits>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/drawing/drawing_fixture.h"
#include "tests/files/file_test_support.h"

namespace drawing_test {
namespace {

constexpr std::uint32_t White = 0xFFFFFFFFu;
const std::string FontDir = KIT_TEST_FONT_DIR;  // fonts-dejavu-core

std::vector<std::uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FontsTest : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    StartFrame();
    SetTextColours(White, 0xFF000000u);  // transparent cells: only the glyphs are drawn
  }

  // The rightmost column of (left…, top…top+rows−1) that is not the backdrop, −1 for none.
  int RightmostInk(int left, int top, int rows) const {
    const std::uint32_t backdrop = PackColour(BackdropRed, BackdropGreen, BackdropBlue);
    int rightmost = -1;
    for (int y = std::max(top, 0); y < std::min(top + rows, Height()); ++y)
      for (int x = left; x < Width(); ++x)
        if (Pixel(x, y) != backdrop) rightmost = std::max(rightmost, x);
    return rightmost;
  }

  // The picture of `text` printed at (8, 8) in a new frame.
  std::vector<std::uint32_t> Printed(const char* text) {
    StartFrame();
    SetPrintPosition(8, 8);
    PrintText(text);
    ReadBack();
    return Pixels();
  }
};

// One cell per character PrintText lays out, on the widest line, in cells of the face's width.
TEST_F(FontsTest, TextWidthIsTheWidestLineInCells) {
  for (int height : {16, 32, 100}) {
    SetFontHeight(height);
    const int cell = TextWidth("0");
    ASSERT_GT(cell, 0) << height;
    const struct {
      const char* text;
      int cells;
    } cases[] = {
        {"", 0},
        {"59", 2},
        {"ab\nabcd\nc", 4},
        {"\n\n", 0},
        {"wide\n", 4},
        {"\xC3\xA9t\xC3\xA9", 3},  // é, t, é: one cell a character
        {"\t\x01", 2},             // control characters: blank cells
        {"\xC3(", 2},              // a cut sequence is one U+FFFD, then "("
        {"\xF0\x80\x80\x80", 4},   // an overlong form: one U+FFFD per byte
    };
    for (const auto& c : cases)
      EXPECT_EQ(TextWidth(c.text), c.cells * cell) << c.text << " at " << height;
  }
  SetFontHeight(0);
  EXPECT_EQ(TextWidth("nothing is drawn at height 0"), 0);
}

// The rightmost lit pixel of the widest line lies within the width, and in its last cell.
TEST_F(FontsTest, TheWidestLinesInkEndsWithinTheWidth) {
  const char* text = "short\nthe widest line of it\nmid line";
  for (int height : {12, 24, 48}) {
    SetFontHeight(height);
    const int width = TextWidth(text), cell = TextWidth("m");
    Printed(text);
    const int right = RightmostInk(0, 8, 3 * height);
    EXPECT_LT(right, 8 + width) << height;
    EXPECT_GE(right, 8 + width - cell) << height << ": the last cell ('t') has ink";
  }
}

TEST_F(FontsTest, TextWidthRefusesNull) {
  kit::ClearError();
  EXPECT_EQ(TextWidth(nullptr), 0);
  EXPECT_EQ(kit::LastError(), kit::KitError::BadArgument);
}

TEST_F(FontsTest, AFontFileBecomesTheFaceAtEveryHeight) {
  SetFontHeight(32);
  const char* text = "Serif 0123";
  const std::vector<std::uint32_t> builtIn = Printed(text);
  kit::ClearError();
  ASSERT_TRUE(LoadFont((FontDir + "/DejaVuSerif-Bold.ttf").c_str()));
  EXPECT_EQ(kit::LastError(), kit::KitError::None);
  const std::vector<std::uint32_t> serif = Printed(text);
  EXPECT_NE(serif, builtIn) << "the text looks as before";
  const int right = RightmostInk(0, 8, 32);
  EXPECT_LT(right, 8 + TextWidth(text));
  EXPECT_GE(right, 8 + TextWidth(text) - TextWidth("3"));
  // Other heights come from the same face; PrintReal's digits too.
  SetFontHeight(20);
  StartFrame();
  SetPrintPosition(8, 8);
  PrintReal(42);
  ReadBack();
  EXPECT_GE(RightmostInk(0, 8, 20), 8) << "PrintReal drew nothing in the loaded face";
  // A kit started again has its own face back.
  ASSERT_TRUE(RestartKit());
  SetBackdropColour(PackColour(BackdropRed, BackdropGreen, BackdropBlue));
  SetTextColours(White, 0xFF000000u);
  SetFontHeight(32);
  EXPECT_EQ(Printed(text), builtIn);
}

TEST_F(FontsTest, AFileThatIsNoFontIsRefusedAndTheFaceStays) {
  kit_test::ScratchFolder folder;
  const std::vector<std::uint8_t> font = FileBytes(FontDir + "/DejaVuSans.ttf");
  ASSERT_GT(font.size(), 4096u);
  const std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13};
  const struct {
    const char* what;
    std::string path;
  } cases[] = {
      {"missing", folder.PathOf("no such font.ttf")},
      {"a folder", folder.MakeFolder("fonts.ttf")},
      {"empty", folder.Write("empty.ttf", {})},
      {"truncated to its table directory",
       folder.Write("cut.ttf", {font.begin(), font.begin() + 200})},
      {"truncated to half",
       folder.Write("half.ttf", {font.begin(), font.begin() + font.size() / 2})},
      {"a PNG", folder.Write("image.ttf", png)},
      {"text", folder.Write("notes.ttf", {'h', 'e', 'l', 'l', 'o', '\n'})},
  };
  SetFontHeight(24);
  ASSERT_TRUE(LoadFont((FontDir + "/DejaVuSerif-Bold.ttf").c_str()));
  const std::vector<std::uint32_t> before = Printed("as before");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kit::ClearError();
    bool loaded = true;
    const std::string line = kit_test::StderrOf([&] { loaded = LoadFont(c.path.c_str()); });
    EXPECT_FALSE(loaded);
    EXPECT_EQ(kit::LastError(), kit::KitError::BadFile);
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
    EXPECT_EQ(line.rfind("kit: LoadFont \"" + c.path + "\": ", 0), 0u) << line;
    EXPECT_EQ(Printed("as before"), before);
  }
  kit::ClearError();
  EXPECT_FALSE(LoadFont(nullptr));
  EXPECT_EQ(kit::LastError(), kit::KitError::BadArgument);
}

}  // namespace
}  // namespace drawing_test
