// The face the kit's text takes from the system's fonts: "Fixedsys" when fontconfig has that
// family, else the system's monospaced face only if it really is monospaced (mono or
// dual-spaced) and has every printable character, else the kit's built-in face. Each case runs
// in a process of its own (fontconfig reads its configuration once), with a private
// configuration and font folder made here before the kit starts:
//
//   drawing_font_choice_test <case>    (none, proportional, monospaced, dual, missing-glyph,
//                                       missing-space, fixedsys, fixedsys-missing-glyph)
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/drawing/drawing_fixture.h"
#include "tests/drawing/face_reference.h"

namespace drawing_test {
namespace {

namespace fs = std::filesystem;

const std::string FontDir = KIT_TEST_FONT_DIR;  // Debian's fonts-dejavu-core
const std::string BuiltIn = KIT_BUILTIN_FACE_FILE;

struct Case {
  const char* name;
  std::vector<const char*> fonts;  // files of FontDir the private folder holds
  const char* scanRule;            // what fontconfig is made to believe of a font (or none)
  std::string expectedFace;        // the font file whose glyphs the kit must show
};

// fontconfig rules applied as the fonts are scanned: a family renamed, a spacing or a
// character set changed, so that one font file stands for faces no package ships.
#define KIT_SCAN_RULE(family, edit) \
  "<match target=\"scan\"><test name=\"family\"><string>" family "</string></test>" edit "</match>"
#define KIT_WITHOUT(code)                                                         \
  "<edit name=\"charset\" mode=\"assign\"><minus><name>charset</name><charset>" \
  "<int>" #code "</int></charset></minus></edit>"
#define KIT_WITHOUT_TILDE KIT_WITHOUT(126)
#define KIT_NAMED_FIXEDSYS \
  "<edit name=\"family\" mode=\"assign_replace\"><string>Fixedsys</string></edit>"
const char* const SansIsFixedsys = KIT_SCAN_RULE("DejaVu Sans", KIT_NAMED_FIXEDSYS);
const char* const MonoIsDualSpaced = KIT_SCAN_RULE(
    "DejaVu Sans Mono", "<edit name=\"spacing\" mode=\"assign\"><const>dual</const></edit>");
const char* const MonoLacksTilde = KIT_SCAN_RULE("DejaVu Sans Mono", KIT_WITHOUT_TILDE);
const char* const MonoLacksSpace = KIT_SCAN_RULE("DejaVu Sans Mono", KIT_WITHOUT(32));
const char* const FixedsysLacksTilde =
    KIT_SCAN_RULE("DejaVu Sans", KIT_NAMED_FIXEDSYS) KIT_SCAN_RULE("Fixedsys", KIT_WITHOUT_TILDE);

const Case Cases[] = {
    // No font at all: the text must still be readable.
    {"none", {}, nullptr, BuiltIn},
    // Only a proportional face, whose widest glyph made cells of 52 px ("59" 104 px wide).
    {"proportional", {"DejaVuSans.ttf"}, nullptr, BuiltIn},
    // A monospaced face other than the built-in one (bold), beside a proportional one.
    {"monospaced", {"DejaVuSans.ttf", "DejaVuSansMono-Bold.ttf"}, nullptr,
     FontDir + "/DejaVuSansMono-Bold.ttf"},
    // A dual-spaced face (wide glyphs twice the width of the rest) counts as monospaced.
    {"dual", {"DejaVuSans.ttf", "DejaVuSansMono-Bold.ttf"}, MonoIsDualSpaced,
     FontDir + "/DejaVuSansMono-Bold.ttf"},
    // A monospaced face missing one printable character, the last ('~') or the first (the
    // space), is passed over.
    {"missing-glyph", {"DejaVuSans.ttf", "DejaVuSansMono-Bold.ttf"}, MonoLacksTilde, BuiltIn},
    {"missing-space", {"DejaVuSans.ttf", "DejaVuSansMono-Bold.ttf"}, MonoLacksSpace, BuiltIn},
    // "Fixedsys" is taken over the monospaced face, as it is, cells of its digits' advance.
    {"fixedsys", {"DejaVuSans.ttf", "DejaVuSansMono-Bold.ttf"}, SansIsFixedsys,
     FontDir + "/DejaVuSans.ttf"},
    // ...but not a "Fixedsys" missing a printable character: the monospaced face instead.
    {"fixedsys-missing-glyph", {"DejaVuSans.ttf", "DejaVuSansMono-Bold.ttf"},
     FixedsysLacksTilde, FontDir + "/DejaVuSansMono-Bold.ttf"},
};

const Case* chosen = nullptr;

constexpr Rgb White = {255, 255, 255};
constexpr Rgb Box = {32, 32, 128};

class FontChoiceTest : public DrawingTest {
 protected:
  FontChoiceTest() { systemFace_ = true; }
};

TEST_F(FontChoiceTest, FiftyNineIsDrawnInTheFaceTheOrderPicks) {
  SCOPED_TRACE(chosen->name);
  const ReferenceFace expected(chosen->expectedFace, 32);
  const ReferenceFace builtIn(BuiltIn, 32);
  ASSERT_TRUE(expected.Loaded());
  StartFrame();
  UseOpaqueText();
  SetFontHeight(32);
  SetTextColours(PackColour(White.r, White.g, White.b), PackColour(Box.r, Box.g, Box.b));
  SetPrintPosition(10, 20);
  PrintReal(59);
  ReadBack();
  const int w = expected.CellWidth();
  // The box: its last column (outside the glyph "9") in the box colour, the backdrop after it.
  EXPECT_TRUE(ColourNear(Pixel(10 + 2 * w - 1, 20), Box, 0));
  EXPECT_TRUE(ColourNear(Pixel(10 + 2 * w, 20), {BackdropRed, BackdropGreen, BackdropBlue}, 0));
  EXPECT_TRUE(ColourNear(Pixel(10, 20 + 31), Box, 0));
  EXPECT_TRUE(TextMatchesFace(Pixels(), Width(), 10, 20, "59", expected, White, Box));
  // The faces of the cases differ where they are told apart.
  if (chosen->expectedFace != BuiltIn) {
    EXPECT_FALSE(TextMatchesFace(Pixels(), Width(), 10, 20, "59", builtIn, White, Box));
  }
}

// The private font folder and fontconfig file, removed again when the tests end.
class PrivateFonts {
 public:
  explicit PrivateFonts(const Case& c) {
    std::string name = (fs::temp_directory_path() / "kit-fonts-XXXXXX").string();
    if (mkdtemp(name.data()) == nullptr) return;
    root_ = name;
    fs::create_directory(root_ / "fonts");
    for (const char* font : c.fonts) fs::create_symlink(FontDir + "/" + font, root_ / "fonts" / font);
    std::ofstream conf(root_ / "fonts.conf");
    conf << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
         << "<fontconfig>\n";
    if (!c.fonts.empty()) conf << "  <dir>" << (root_ / "fonts").string() << "</dir>\n";
    conf << "  <cachedir>" << (root_ / "cache").string() << "</cachedir>\n";
    if (c.scanRule != nullptr) conf << "  " << c.scanRule << "\n";
    conf << "</fontconfig>\n";
    ok_ = conf.good();
  }
  ~PrivateFonts() {
    std::error_code ignored;
    if (!root_.empty()) fs::remove_all(root_, ignored);
  }
  bool Ok() const { return ok_; }
  std::string File() const { return (root_ / "fonts.conf").string(); }

 private:
  fs::path root_;
  bool ok_ = false;
};

}  // namespace
}  // namespace drawing_test

int main(int argc, char** argv) {
  using namespace drawing_test;
  testing::InitGoogleTest(&argc, argv);
  for (const Case& c : Cases) {
    if (argc == 2 && std::string_view(argv[1]) == c.name) chosen = &c;
  }
  if (chosen == nullptr) {
    std::fprintf(stderr, "usage: %s none|proportional|monospaced|dual|missing-glyph|missing-space|fixedsys|"
                 "fixedsys-missing-glyph\n",
                 argv[0]);
    return 2;
  }
  const PrivateFonts fonts(*chosen);
  if (!fonts.Ok()) {
    std::fprintf(stderr, "%s: cannot write the private fontconfig\n", argv[0]);
    return 1;
  }
  // Before the kit starts: fontconfig reads it on its first use.
  setenv("FONTCONFIG_FILE", fonts.File().c_str(), 1);
  return RUN_ALL_TESTS();
}
