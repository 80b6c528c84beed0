// libFuzzer's entry points: the real kit with a hidden window and a GL debug context, started
// once; each input runs through the decoder and then the kit goes back to its start-up state,
// so every input starts alike and frees what it made (libFuzzer takes an input that ends
// with more allocations than it began with for a leak, and checks it again, slowly).
// KIT_FUZZ_TRACE=1 prints every call (to see what a crashing input did).
#include <cstdio>
#include <cstdlib>

#include "fuzz/kit_calls.h"
#include "platform/internal.h"
#include "platform/kit.h"
#include "platform/kit_diagnostics.h"
#include "platform/kit_runtime.h"

namespace {

bool trace = false;

// Start-up state without a new window per input, which would cost more than the input.
void ResetKit() {
  if (kit::DisplayWidth() != 640 || kit::DisplayHeight() != 480) SetDisplay(640, 480, 32, 0);
  kit::ResetModules();
  kit::ClearError();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  trace = std::getenv("KIT_FUZZ_TRACE") != nullptr;
  // Sounds play on SDL's dummy driver: the real mixer on an audio thread, and nothing to hear.
#ifdef _WIN32
  if (std::getenv("SDL_AUDIODRIVER") == nullptr) _putenv_s("SDL_AUDIODRIVER", "dummy");
#else
  setenv("SDL_AUDIODRIVER", "dummy", 0);
#endif
  if (!kit::StartUp({.hiddenWindow = true, .glDebug = true})) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::RunKitCalls(data, size, trace);
  ResetKit();
  return 0;
}
