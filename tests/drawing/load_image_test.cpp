// LoadImage on the real kit: PNG files of every variant become images with the file's pixels
// and alpha (read back from their textures), bad files leave the image as it was with one
// line naming the file and the cause, and a loaded image shows through ShowSprite blended by
// its own alpha and point-sampled.
#include <string>
#include <vector>

#include "tests/drawing/drawing_fixture.h"
#include "tests/files/file_test_support.h"
#include "tests/files/png_writer.h"

namespace drawing_test {
namespace {

using kit_test::ScratchFolder;
using kit_test::StderrOf;

using LoadImageTest = DrawingTest;

// A non-ASCII UTF-8 folder: paths reach the system's own file opening as the program wrote them.
const std::string Folder = "bilder \xC3\x9F \xE7\x94\xBB\xE5\x83\x8F/";  // "bilder ß 画像/"

TEST_F(LoadImageTest, EveryVariantBecomesAnImageOfItsPixels) {
  ScratchFolder folder;
  folder.MakeFolder(Folder);
  int image = 100;
  for (const png_test::Variant& v : png_test::AllVariants()) {
    SCOPED_TRACE(v.name);
    const std::string path = folder.Write(Folder + v.name + ".png", png_test::Encode(v));
    std::string line;
    bool loaded = false;
    line = StderrOf([&] { loaded = LoadImage(++image, path.c_str()); });
    ASSERT_TRUE(loaded) << line;
    EXPECT_EQ(line, "");
    int width = 0, height = 0;
    const std::vector<std::uint32_t> texels = kit::ReadImage(image, width, height);
    ASSERT_EQ(width, v.width);
    ASSERT_EQ(height, v.height);
    for (int y = 0; y < v.height; ++y)
      for (int x = 0; x < v.width; ++x)
        ASSERT_EQ(texels[static_cast<std::size_t>(y) * width + x], png_test::Expected(v, x, y))
            << "texel " << x << "," << y;
  }
}

TEST_F(LoadImageTest, ABadFileLeavesTheImageAsItWasWithOneLine) {
  ScratchFolder folder;
  // Image 7 holds a grabbed 1×1 red; image 8 holds nothing. Neither may change.
  MakeFlatImage(7, PackColour(200, 10, 20));
  int width = 0, height = 0;
  const std::vector<std::uint32_t> before = kit::ReadImage(7, width, height);
  struct Case {
    std::string name, path, cause;
  };
  std::vector<Case> cases = {
      {"missing", folder.PathOf("missing.png"), "no such file"},
      {"folder", folder.MakeFolder("folder.png"), "a folder, not a file"},
  };
  for (const png_test::BadFile& bad : png_test::BadFiles())
    cases.push_back({bad.name, folder.Write(bad.name + ".png", bad.bytes), bad.cause});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int image : {7, 8}) {
      kit::ClearError();
      bool loaded = true;
      const std::string line = StderrOf([&] { loaded = LoadImage(image, c.path.c_str()); });
      EXPECT_FALSE(loaded);
      EXPECT_EQ(kit::LastError(), kit::KitError::BadFile);
      const std::string head = "kit: LoadImage \"" + c.path + "\": ";
      ASSERT_EQ(line.compare(0, head.size(), head), 0) << line;
      ASSERT_EQ(line.back(), '\n');
      EXPECT_EQ(line.find('\n'), line.size() - 1) << "one line: " << line;
      EXPECT_TRUE(png_test::CauseMatches(line.substr(head.size(), line.size() - head.size() - 1),
                                         c.cause))
          << line;
    }
    int w = 0, h = 0;
    EXPECT_EQ(kit::ReadImage(7, w, h), before);
    EXPECT_EQ(kit::FindImage(8), nullptr);
  }
}

TEST_F(LoadImageTest, RefusesBadNumbersAndANullPathWithoutALine) {
  ScratchFolder folder;
  const std::string path = folder.Write("ok.png", png_test::Encode(png_test::ByName("rgba8")));
  struct Case {
    int image;
    const char* path;
    kit::KitError error;
  };
  const Case cases[] = {{0, path.c_str(), kit::KitError::BadNumber},
                        {-1, path.c_str(), kit::KitError::BadNumber},
                        {22'000'001, path.c_str(), kit::KitError::BadNumber},
                        {5, nullptr, kit::KitError::BadArgument}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.image);
    kit::ClearError();
    bool loaded = true;
    EXPECT_EQ(StderrOf([&] { loaded = LoadImage(c.image, c.path); }), "");
    EXPECT_FALSE(loaded);
    EXPECT_EQ(kit::LastError(), c.error);
  }
  EXPECT_EQ(kit::FindImage(5), nullptr);
  // The largest number is taken; loading again replaces the image.
  EXPECT_TRUE(LoadImage(22'000'000 - 1, path.c_str()));
  const std::string grey = folder.Write("grey.png", png_test::Encode(png_test::ByName("grey1_interlaced")));
  EXPECT_TRUE(LoadImage(22'000'000 - 1, grey.c_str()));
  int w = 0, h = 0;
  kit::ReadImage(22'000'000 - 1, w, h);
  EXPECT_EQ(w, 13);
  EXPECT_EQ(h, 11);
}

// A 4×1 strip: opaque red, half-transparent green, transparent white, opaque black (black is
// GrabImage's colour key, but a loaded image has none: it must show).
png_test::Bytes AlphaStrip() {
  png_test::Bytes raw = {0, 255, 0, 0, 255, 0, 255, 0, 128, 255, 255, 255, 0, 0, 0, 0, 255};
  png_test::Bytes file = png_test::Signature();
  png_test::Chunk(file, "IHDR", png_test::Ihdr(4, 1, 8, png_test::Rgba, false));
  png_test::Chunk(file, "IDAT", png_test::Stored(raw));
  png_test::Chunk(file, "IEND", {});
  return file;
}

TEST_F(LoadImageTest, ShowsThroughASpriteWithItsAlphaPointSampled) {
  ScratchFolder folder;
  const std::string path = folder.Write("strip.png", AlphaStrip());
  ASSERT_TRUE(LoadImage(3, path.c_str()));
  StartFrame();
  ShowSprite(1, 40, 60, 3);
  ResizeSprite(1, 16, 4);  // each texel 4×4 pixels
  DrawSpritesNow();
  ReadBack();
  const Rgb backdrop = {BackdropRed, BackdropGreen, BackdropBlue};
  const Rgb halfGreen = {Blend(0, 255, 128, BackdropRed), Blend(255, 255, 128, BackdropGreen),
                         Blend(0, 255, 128, BackdropBlue)};
  const Rgb expected[4] = {{255, 0, 0}, halfGreen, backdrop, {0, 0, 0}};
  const int tolerance[4] = {Exact, OneStep, Exact, Exact};
  for (int y = 60; y < 64; ++y) {
    for (int x = 40; x < 56; ++x) {
      // Point-sampled: every pixel of a texel's square is the texel's colour, edges included.
      const int texel = (x - 40) / 4;
      EXPECT_TRUE(ColourNear(Pixel(x, y), expected[texel], tolerance[texel]))
          << "pixel " << x << "," << y;
    }
  }
  EXPECT_TRUE(ColourNear(Pixel(56, 60), backdrop, Exact));
}

}  // namespace
}  // namespace drawing_test
