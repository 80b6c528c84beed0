// libFuzzer's entry points for sound files: each input is written to a file and loaded with
// LoadSound on the real kit, then played, looped, turned down and stopped on the real mixer
// (SDL's dummy audio driver runs its callback on an audio thread, discarding what it mixes),
// and the kit goes back to its start-up state. The seeds are fuzz/sound_corpus/, made by
// fuzz/make_sound_seeds.py.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/internal.h"
#include "platform/kit.h"
#include "platform/kit_diagnostics.h"
#include "platform/kit_runtime.h"

namespace {

std::string inputPath;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
#ifdef _WIN32
  if (std::getenv("SDL_AUDIODRIVER") == nullptr) _putenv_s("SDL_AUDIODRIVER", "dummy");
#else
  setenv("SDL_AUDIODRIVER", "dummy", 0);
#endif
  // A name of this run's own, so that parallel runs (libFuzzer's -jobs) do not share a file.
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  const auto path = std::filesystem::temp_directory_path() /
                    ("kit-sound-fuzz-" + std::to_string(static_cast<long long>(stamp)));
  const std::u8string utf8 = path.u8string();
  inputPath.assign(utf8.begin(), utf8.end());
  if (!kit::StartUp({.hiddenWindow = true})) std::abort();
  std::atexit([] { std::remove(inputPath.c_str()); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(inputPath.c_str(), "wb");
  if (file == nullptr || std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
  kit::ClearError();
  if (LoadSound(1, inputPath.c_str())) {
    PlaySound(1);
    LoopSound(1);
    SetSoundVolume(1, 30);
    StopSound(1);
    LoopSound(1);  // left playing while the kit resets
  } else if (kit::LastError() != kit::KitError::BadFile) {
    std::fprintf(stderr, "kit broke a promise: a refused sound file left error %d, not BadFile\n",
                 static_cast<int>(kit::LastError()));
    std::abort();
  }
  kit::ResetModules();
  return 0;
}
