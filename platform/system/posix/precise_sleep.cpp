// Sleeping on POSIX: nanosleep, whose overshoot here is timer slack plus wake-up latency.
#include "platform/system/precise_sleep.h"

#include <time.h>

namespace kit::system {

// Linux timers are already high-resolution.
void BeginFineTimers() {}
void EndFineTimers() {}

void SleepNs(std::int64_t ns) {
  if (ns <= 0) return;
  // nanosleep rather than SDL_Delay, whose whole milliseconds are too coarse for pacing.
  timespec wait{};
  wait.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
  wait.tv_nsec = static_cast<long>(ns % 1'000'000'000);
  // One nanosleep, not a loop over EINTR: a signal ends the sleep, and the caller's wait
  // then sees the end flag.
  nanosleep(&wait, nullptr);
}

// A sleep may overshoot by up to ~0.1 ms on Linux (timer slack, wake-up latency), which
// would add up to 6 ms over 60 frames; 0.3 ms of spinning covers it with room to spare.
std::int64_t SpinMarginNs() { return 300'000; }

}  // namespace kit::system
