// Runs inputs through the fuzz target without libFuzzer, for builds without clang's fuzzer
// runtime (the plain and sanitizer test builds): kit_fuzz_replay FILE_OR_DIR...
// `kit_fuzz_replay --operations` lists the operations in the order the operation byte picks
// them; fuzz/make_seeds.py reads it.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/kit_calls.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "--operations") {
    for (std::string_view name : fuzz::OperationNames())
      std::printf("%.*s\n", int(name.size()), name.data());
    return 0;
  }
  std::vector<std::filesystem::path> inputs;
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path arg(argv[i]);
    if (std::filesystem::is_directory(arg)) {
      for (const auto& entry : std::filesystem::directory_iterator(arg))
        if (entry.is_regular_file()) inputs.push_back(entry.path());
    } else {
      inputs.push_back(arg);
    }
  }
  std::sort(inputs.begin(), inputs.end());
  if (inputs.empty()) {
    std::fprintf(stderr, "usage: %s FILE_OR_DIR... (no inputs found)\n", argv[0]);
    return 2;
  }
  LLVMFuzzerInitialize(&argc, &argv);
  for (const auto& path : inputs) {
    std::ifstream file(path, std::ios::binary);
    // A path the program cannot see (an emulator's drive mapping, a typo) must not pass as an
    // empty input.
    if (!file) {
      std::fprintf(stderr, "%s: cannot read %s\n", argv[0],
                   reinterpret_cast<const char*>(path.u8string().c_str()));
      return 2;
    }
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                          std::istreambuf_iterator<char>());
    // UTF-8 on every system: a Windows path's c_str() is wide.
    const std::u8string name = path.filename().u8string();
    std::fprintf(stderr, "replay: %s (%zu bytes)\n", reinterpret_cast<const char*>(name.c_str()),
                 bytes.size());
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  }
  std::printf("replayed %zu inputs\n", inputs.size());
  return 0;
}
