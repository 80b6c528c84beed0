// The kit's clock: SDL's performance counter, the system's precise sleep.
#include <SDL.h>

#include "platform/backend.h"
#include "platform/system/precise_sleep.h"

namespace kit::backend {

std::int64_t NowNs() {
  const Uint64 counter = SDL_GetPerformanceCounter();
  const Uint64 frequency = SDL_GetPerformanceFrequency();
  // Split so that counter × 10⁹ cannot overflow, whatever the frequency.
  return static_cast<std::int64_t>(counter / frequency * 1'000'000'000 +
                                   counter % frequency * 1'000'000'000 / frequency);
}

void SleepNs(std::int64_t ns) { system::SleepNs(ns); }

std::int64_t SpinMarginNs() { return system::SpinMarginNs(); }

// A desktop window shows whatever the swap hands over, whenever it is built.
bool WaitForDrawingTurn() { return false; }

}  // namespace kit::backend
