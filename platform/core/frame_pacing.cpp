// FrameSchedule: the frame-rate cap's deadlines, in integer nanoseconds.
//
// Wait k lasts ⌊(k+1)·1000/n⌋ − ⌊k·1000/n⌋ ms, which depends only on k mod n, so the slot
// is kept modulo n: the arithmetic stays small however long the program runs, and n
// on-time frames always advance the deadline by exactly one second.
#include "platform/core/frame_pacing.h"

#include "platform/core/time_units.h"

namespace kit {

void FrameSchedule::SetCap(int framesPerSecond) {
  // The anchor (the last deadline) is kept, so the first wait at the new cap is still counted
  // from the end of the previous frame.
  cap_ = framesPerSecond;
  slot_ = 0;
}

std::int64_t FrameSchedule::WaitLength(std::int64_t k) const {
  if (cap_ <= 0) return 0;
  const std::int64_t n = cap_;
  const std::int64_t slot = ((k % n) + n) % n;
  // slot < n <= INT_MAX, so (slot + 1) · 1000 is far inside 64 bits.
  return ((slot + 1) * 1000 / n - slot * 1000 / n) * NsPerMs;
}

bool FrameSchedule::PeekDeadline(std::int64_t& deadline) const {
  if (!started_ || cap_ <= 0) return false;
  deadline = lastDeadline_ + WaitLength(slot_);
  return true;
}

std::int64_t FrameSchedule::NextDeadline(std::int64_t now) {
  if (!started_ || cap_ <= 0) {
    // Nothing to count from yet, or nothing to wait for: this frame goes at once and becomes
    // the anchor for the next one.
    started_ = true;
    lastDeadline_ = now;
    return now;
  }
  const std::int64_t deadline = lastDeadline_ + WaitLength(slot_);
  slot_ = (slot_ + 1) % cap_;
  // A late frame does not wait, and the next wait counts from it: lost time is not made up.
  lastDeadline_ = now > deadline ? now : deadline;
  return lastDeadline_;
}

}  // namespace kit
