// What the file fuzzers share: each input becomes a file of this process's own (libFuzzer's
// -jobs and -workers run several processes at once), which the kit then opens by name as a
// program's file would be, and a promise the kit broke ends the run with one line.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace fuzz {

class InputFile {
 public:
  // A fresh name in the temporary folder, removed when the process ends.
  void Name(const char* stem, const char* extension) {
    const std::u8string folder = std::filesystem::temp_directory_path().u8string();
    path_ = std::string(folder.begin(), folder.end()) + "/" + stem + "-" +
            std::to_string(std::random_device{}()) + extension;
    static InputFile* self = this;
    std::atexit([] { std::remove(self->path_.c_str()); });
  }
  // The input, written whole; a file that cannot be written is the machine's fault, not the
  // kit's, and ends the run.
  const char* Write(const std::uint8_t* data, std::size_t size) const {
    std::FILE* file = std::fopen(path_.c_str(), "wb");
    const bool written = file != nullptr && std::fwrite(data, 1, size, file) == size;
    if (file == nullptr || std::fclose(file) != 0 || !written) {
      std::perror(path_.c_str());
      std::abort();
    }
    return path_.c_str();
  }

 private:
  std::string path_;
};

[[noreturn]] inline void Broken(const char* operation, const char* promise) {
  std::fprintf(stderr, "%s broke a promise: %s\n", operation, promise);
  std::abort();
}

}  // namespace fuzz
