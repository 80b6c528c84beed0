// FpsCounter: the reading behind FramesPerSecond, fed timestamps in nanoseconds.
#include "platform/core/fps_counter.h"

#include <climits>

#include "platform/core/time_units.h"

namespace kit {

void FpsCounter::Start(std::int64_t now) {
  periodStart_ = now;
  count_ = 0;
  reading_ = 0;
  started_ = true;
  frameStarted_ = false;
}

int FpsCounter::Read(std::int64_t now) {
  if (!started_) Start(now);
  if (frameStarted_) {
    frameStarted_ = false;
    // Saturating, so count × 10⁹ below cannot overflow whatever the clock does.
    if (count_ < INT_MAX) ++count_;
  }
  const std::int64_t elapsed = now - periodStart_;
  if (elapsed > NsPerSecond) {
    // count ÷ (elapsed ÷ 10⁹), truncated; below count itself because elapsed > 1 s.
    reading_ = static_cast<int>(static_cast<std::int64_t>(count_) * NsPerSecond / elapsed);
    periodStart_ = now;
    count_ = 0;
  }
  return reading_;
}

}  // namespace kit
