// Files made by a test: a scratch folder of its own, removed at the end, and the one line the
// kit writes for a bad file, captured from standard error.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>
#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace kit_test {

// A folder of the test's own under the system's temporary folder.
class ScratchFolder {
 public:
  ScratchFolder() {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("kit-") + info->test_suite_name() + "-" + info->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    path_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // The UTF-8 path of `name` (UTF-8 itself) inside the folder, as the kit takes it.
  std::string PathOf(const std::string& name) const {
    const std::u8string utf8 = (path_ / Native(name)).u8string();
    return std::string(utf8.begin(), utf8.end());
  }
  // Writes the bytes to `name` and returns its UTF-8 path.
  std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    std::ofstream out(path_ / Native(name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    EXPECT_TRUE(out.good()) << "could not write " << name;
    return PathOf(name);
  }
  std::string MakeFolder(const std::string& name) const {
    std::filesystem::create_directories(path_ / Native(name));
    return PathOf(name);
  }

 private:
  static std::filesystem::path Native(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
  }
  std::filesystem::path path_;
};

// Paths that name no regular file but open all the same: a FIFO with no writer (made in the
// folder) and devices (Linux's /dev/null and /dev/zero; Windows' NUL; the web's file system
// has devices but no FIFOs).
inline std::vector<std::string> SpecialFiles(const ScratchFolder& folder) {
#if defined(_WIN32)
  (void)folder;
  return {"NUL"};
#elif defined(__EMSCRIPTEN__)
  (void)folder;
  return {"/dev/null", "/dev/urandom"};
#else
  const std::string fifo = folder.PathOf("a fifo");
  EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0) << "could not make " << fifo;
  return {fifo, "/dev/null", "/dev/zero"};
#endif
}

// What the kit wrote on standard error while `run` ran.
template <typename Run>
std::string StderrOf(Run run) {
  testing::internal::CaptureStderr();
  run();
  return testing::internal::GetCapturedStderr();
}

}  // namespace kit_test
