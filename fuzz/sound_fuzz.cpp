// libFuzzer's entry points for sound files: each input is written to a file and loaded with
// LoadSound on the real kit, then played, looped, turned down and stopped on the real mixer
// (SDL's dummy audio driver runs its callback on an audio thread, discarding what it mixes),
// and the kit goes back to its start-up state. The seeds are fuzz/sound_corpus/, made by
// fuzz/make_sound_seeds.py.
#include <cstdlib>

#include "fuzz/input_file.h"
#include "platform/internal.h"
#include "platform/kit.h"
#include "platform/kit_diagnostics.h"
#include "platform/kit_runtime.h"

namespace {

fuzz::InputFile input;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
#ifdef _WIN32
  if (std::getenv("SDL_AUDIODRIVER") == nullptr) _putenv_s("SDL_AUDIODRIVER", "dummy");
#else
  setenv("SDL_AUDIODRIVER", "dummy", 0);
#endif
  if (!kit::StartUp({.hiddenWindow = true})) std::abort();
  input.Name("kit-sound-fuzz", "");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* path = input.Write(data, size);
  kit::ClearError();
  if (LoadSound(1, path)) {
    PlaySound(1);
    LoopSound(1);
    SetSoundVolume(1, 30);
    StopSound(1);
    LoopSound(1);  // left playing while the kit resets
  } else if (kit::LastError() != kit::KitError::BadFile) {
    fuzz::Broken("LoadSound", "a refused file left no BadFile");
  }
  kit::ResetModules();
  return 0;
}
