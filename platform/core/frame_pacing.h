// Frame-rate cap schedule, fed timestamps so that it can be tested without sleeping.
//
// With a cap of n, wait k lasts ⌊(k+1)·1000/n⌋ − ⌊k·1000/n⌋ ms, so every n waits add up to
// exactly 1000 ms (16 or 17 ms at 60). Each wait is counted from the previous wait's
// deadline, not from when the sleep returned, so sleep overshoot does not accumulate.
// A frame that arrives after its deadline does not wait, and the next wait is counted from
// that moment: time lost in a slow frame is not made up. The very first frame has nothing to
// count from, so it goes at once and anchors the schedule.
#pragma once

#include <cstdint>

namespace kit {

class FrameSchedule {
 public:
  // n <= 0 means no cap. Starts the schedule afresh at slot 0, counted from the previous
  // frame's deadline (or arrival, when it was late or uncapped).
  void SetCap(int framesPerSecond);
  int Cap() const { return cap_; }

  // The moment (ns, same clock as `now`) until which the frame arriving at `now` must wait;
  // `now` itself when there is no cap or the frame is late. Advances to the next slot.
  std::int64_t NextDeadline(std::int64_t now);
  // The deadline the next NextDeadline gives a frame on time, without advancing; false
  // before the first frame and without a cap (nothing to aim at).
  bool PeekDeadline(std::int64_t& deadline) const;

  // Length of wait k in nanoseconds for the current cap (0 without a cap).
  std::int64_t WaitLength(std::int64_t k) const;

 private:
  int cap_ = 0;
  std::int64_t slot_ = 0;
  std::int64_t lastDeadline_ = 0;
  bool started_ = false;
};

}  // namespace kit
