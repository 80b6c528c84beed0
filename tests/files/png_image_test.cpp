// The PNG decoder on its own (no display, so it runs on the web under node too): every
// variant against the pixels the format's rules give, and every bad file with its cause.
#include "platform/png_image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_input.h"
#include "tests/files/png_writer.h"

namespace {

using png_test::AllVariants;
using png_test::BadFiles;
using png_test::Variant;

class PngVariantTest : public testing::TestWithParam<Variant> {};

TEST_P(PngVariantTest, DecodesToTheFormatsPixels) {
  const Variant& v = GetParam();
  const png_test::Bytes file = png_test::Encode(v);
  kit::DecodedPng image;
  std::string cause;
  ASSERT_TRUE(kit::DecodePng(file.data(), file.size(), image, cause)) << cause;
  ASSERT_EQ(image.width, v.width);
  ASSERT_EQ(image.height, v.height);
  for (int y = 0; y < v.height; ++y) {
    for (int x = 0; x < v.width; ++x) {
      ASSERT_EQ(image.pixels[static_cast<std::size_t>(y) * v.width + x], png_test::Expected(v, x, y))
          << "pixel " << x << "," << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Variants, PngVariantTest, testing::ValuesIn(AllVariants()),
                         [](const auto& info) { return info.param.name; });

TEST(PngBadFiles, EachIsRefusedWithItsCause) {
  for (const png_test::BadFile& bad : BadFiles()) {
    SCOPED_TRACE(bad.name);
    kit::DecodedPng image;
    std::string cause;
    EXPECT_FALSE(kit::DecodePng(bad.bytes.data(), bad.bytes.size(), image, cause));
    EXPECT_TRUE(png_test::CauseMatches(cause, bad.cause)) << "cause: " << cause;
    EXPECT_EQ(image.pixels, nullptr);
  }
}

// 774×7741 pixels (24 MB as the kit's RGBA) from a 38 KB file: decoded where the heap can
// grow, refused with its cause where it cannot hold them (the web's fixed heap: the suites
// there have 16 MB), never an abort.
TEST(PngLargeImages, ComeOutWholeOrAreRefusedForWantOfMemory) {
  constexpr std::uint32_t Width = 774, Height = 7741;
  const png_test::Bytes file = png_test::BlackGrey8(Width, Height);
  kit::DecodedPng image;
  std::string cause;
  const bool decoded = kit::DecodePng(file.data(), file.size(), image, cause);
#if defined(__EMSCRIPTEN__)
  EXPECT_FALSE(decoded);
  EXPECT_TRUE(png_test::CauseMatches(cause, "not enough memory for its ...")) << cause;
#else
  ASSERT_TRUE(decoded) << cause;
  ASSERT_EQ(image.width, static_cast<int>(Width));
  ASSERT_EQ(image.height, static_cast<int>(Height));
  const std::size_t count = std::size_t{Width} * Height;
  EXPECT_EQ(image.pixels[0], 0xFF000000u);
  EXPECT_EQ(image.pixels[count - 1], 0xFF000000u);
#endif
}

// Every prefix of a valid file cut before its end chunk is refused; every single-bit change in
// its first chunks is refused or decoded, never read past the end (the sanitizer builds run
// this too). (IEND's own CRC is not read: an image whose IEND is there but for its CRC is
// whole.)
TEST(PngBadFiles, EveryTruncationAndBitFlipIsHandled) {
  const png_test::Bytes good = png_test::Encode(png_test::ByName("palette4_trns_interlaced"));
  const std::size_t iend = png_test::FindChunk(good, "IEND");
  for (std::size_t n = 0; n < iend + 8; ++n) {
    const png_test::Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
    kit::DecodedPng image;
    std::string cause;
    EXPECT_FALSE(kit::DecodePng(cut.data(), cut.size(), image, cause)) << n << " bytes";
    EXPECT_FALSE(cause.empty());
  }
  for (std::size_t bit = 0; bit < 8 * 80 && bit / 8 < good.size(); ++bit) {
    png_test::Bytes flipped = good;
    flipped[bit / 8] ^= static_cast<std::uint8_t>(1 << (bit % 8));
    kit::DecodedPng image;
    std::string cause;
    if (!kit::DecodePng(flipped.data(), flipped.size(), image, cause)) {
      EXPECT_FALSE(cause.empty()) << "bit " << bit;
    }
  }
}

}  // namespace

namespace {

// The examples' image, brought to the test by kit_package_files as packaged/ (beside the
// executable on the desktop, in the bundle on the web) and read by the relative path a
// program would give.
TEST(PackagedFiles, AreReadByTheirRelativePath) {
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(kit::ReadProgramFile("LoadImage", "packaged/spot.png", 1 << 20, bytes));
  kit::DecodedPng image;
  std::string cause;
  ASSERT_TRUE(kit::DecodePng(bytes.data(), bytes.size(), image, cause)) << cause;
  ASSERT_EQ(image.width, 32);
  ASSERT_EQ(image.height, 32);
  EXPECT_EQ(image.pixels[16 * 32 + 16] >> 24, 255u);  // opaque in the middle
  EXPECT_EQ(image.pixels[0] >> 24, 0u);               // transparent in the corners
}

// The same folder packaged a second time under its own name (no AS), and a tree: each file
// inside its folder (assets/, tree/ and tree/deeper/), none loose beside the program or
// flattened into its folder's top, where the program's name for it would miss it and another
// file of the same name would be overwritten.
TEST(PackagedFiles, StayInTheirFolder) {
  for (const char* name : {"packaged", "assets"}) {
    SCOPED_TRACE(name);
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(kit::ReadProgramFile("LoadImage", (std::string(name) + "/spot.png").c_str(),
                                     1 << 20, bytes));
  }
  for (const char* loose : {"spot.png", "blip.wav", "README.md", "top.txt"}) {
    EXPECT_FALSE(std::filesystem::exists(loose)) << loose << " lies beside the program";
  }
  // A folder inside a packaged one stays a folder.
  std::vector<std::uint8_t> bytes;
  EXPECT_TRUE(kit::ReadProgramFile("LoadSound", "tree/top.txt", 1 << 10, bytes));
  EXPECT_TRUE(kit::ReadProgramFile("LoadSound", "tree/deeper/inner.txt", 1 << 10, bytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "one folder down in the packaged tree\n");
  EXPECT_FALSE(std::filesystem::exists("tree/inner.txt")) << "the inner folder was flattened";
}

}  // namespace
