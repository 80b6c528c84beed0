// Reading the files a program names: the whole file or one line saying why not, on every
// system (UTF-8 names through the system's own opening, Wine's wide calls included).
#include "platform/file_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kit_diagnostics.h"
#include "tests/files/file_test_support.h"

namespace {

using kit_test::ScratchFolder;
using kit_test::StderrOf;

constexpr std::size_t Limit = 1000;

struct ReadResult {
  bool ok = false;
  std::vector<std::uint8_t> bytes;
  std::string line;
  kit::KitError error = kit::KitError::None;
};

ReadResult Read(const char* path, std::size_t limit = Limit) {
  ReadResult result;
  kit::ClearError();
  result.bytes = {0xEE};  // must be left as it was on failure
  result.line = StderrOf([&] {
    result.ok = kit::ReadProgramFile("LoadThing", path, limit, result.bytes);
  });
  result.error = kit::LastError();
  return result;
}

std::vector<std::uint8_t> Bytes(std::size_t n) {
  std::vector<std::uint8_t> bytes(n);
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return bytes;
}

TEST(ReadProgramFile, ReadsWholeFilesUpToTheLimit) {
  ScratchFolder folder;
  // Sizes around the reading chunk (64 KiB) and the limit, and an empty file.
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, Limit, std::size_t{65536},
                           std::size_t{65537}, std::size_t{200000}}) {
    SCOPED_TRACE(size);
    // Appended, not "f" + std::to_string(size): GCC 12 warns on that (-Wrestrict, a false
    // positive) in a Release build.
    const std::string name = std::string("f").append(std::to_string(size));
    const std::string path = folder.Write(name, Bytes(size));
    const ReadResult r = Read(path.c_str(), size < Limit ? Limit : size);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.bytes, Bytes(size));
    EXPECT_EQ(r.line, "");
    EXPECT_EQ(r.error, kit::KitError::None);
  }
}

TEST(ReadProgramFile, NonAsciiUtf8Names) {
  ScratchFolder folder;
  const std::string name = "sch\xC3\xB6n \xE7\x94\xBB\xE5\x83\x8F \xF0\x9F\x9A\x80.bin";  // schön 画像 🚀
  const std::string path = folder.Write(name, Bytes(10));
  const ReadResult r = Read(path.c_str());
  EXPECT_TRUE(r.ok) << r.line;
  EXPECT_EQ(r.bytes, Bytes(10));
}

TEST(ReadProgramFile, EachFailureIsOneLineWithItsCause) {
  ScratchFolder folder;
  const std::string big = folder.Write("big.bin", Bytes(Limit + 1));
  const std::string dir = folder.MakeFolder("a folder");
  const std::string missing = folder.PathOf("missing.png");
  const std::string inMissingFolder = folder.PathOf("nowhere") + "/x.png";
  struct Case {
    std::string path;
    std::string cause;
  };
  const Case cases[] = {
      {missing, "no such file"},
      {inMissingFolder, "no such file"},
      {dir, "a folder, not a file"},
      {big, "larger than 1000 bytes, the most taken"},
      {"", "empty path"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const ReadResult r = Read(c.path.c_str());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.bytes, std::vector<std::uint8_t>{0xEE});
    EXPECT_EQ(r.error, kit::KitError::BadFile);
    EXPECT_EQ(r.line, "kit: LoadThing \"" + c.path + "\": " + c.cause + "\n");
  }
}

// What is not a regular file is refused before a byte is read, and before anything waits:
// a FIFO with no writer would block its opening, a device hand out bytes for ever.
TEST(ReadProgramFile, SpecialFilesAreRefusedWithoutWaiting) {
  ScratchFolder folder;
  std::vector<std::string> paths = kit_test::SpecialFiles(folder);
  if (paths.empty()) GTEST_SKIP() << "this system has no special files to name";
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    const ReadResult r = Read(path.c_str());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.bytes, std::vector<std::uint8_t>{0xEE});
    EXPECT_EQ(r.error, kit::KitError::BadFile);
    EXPECT_EQ(r.line, "kit: LoadThing \"" + path + "\": not a regular file\n");
  }
}

TEST(ReadProgramFile, NullPathIsRefusedWithoutALine) {
  const ReadResult r = Read(nullptr);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, kit::KitError::BadArgument);
  EXPECT_EQ(r.line, "");
}

TEST(FailFile, KeepsTheLineOneLineWhateverThePath) {
  kit::ClearError();
  const std::string line = StderrOf([] {
    // A newline, a quote, a backslash, DEL, é, a real U+FFFD, a lone byte, a cut-off é.
    EXPECT_FALSE(kit::FailFile("LoadImage", "a\nb\"c\\d\x7F\xC3\xA9\xEF\xBF\xBD\xFF\xC3",
                               "not a PNG file"));
  });
  EXPECT_EQ(line, "kit: LoadImage \"a\\x0Ab\"c\\d\\x7F\xC3\xA9\xEF\xBF\xBD\\xFF\\xC3\": "
                  "not a PNG file\n");
  EXPECT_EQ(kit::LastError(), kit::KitError::BadFile);
}

}  // namespace
