// Sleeping for pacing: as precise as the system allows, and how much of a wait must be spun
// instead because the system's sleep overshoots.
#pragma once

#include <cstdint>

namespace kit::system {

// While the kit runs, the system's timers as fine as they go (Windows: 1 ms instead of its
// default 15.6 ms); nothing to do where they always are.
void BeginFineTimers();
void EndFineTimers();
// Sleeps about `ns`; a signal may end it early, so callers check the clock again.
void SleepNs(std::int64_t ns);
// The last stretch of a wait that is spun, not slept: about the sleep's worst overshoot.
std::int64_t SpinMarginNs();

}  // namespace kit::system
