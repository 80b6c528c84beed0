// The just-in-time start of a frame: when, after a swap, to take the input and hand the next
// frame to the program, so that the frame is built as late as it can be and still be ready
// for its slot. Fed timestamps (ns), so that it is tested on a made-up clock.
//
// Why: a frame started at once after the swap is built with input that then waits for most
// of a frame before it is shown. Started at its slot minus the work it takes, it shows what
// the user did a frame earlier (VR's late latching, a just-in-time start).
//
// The work of a frame runs from the moment it was meant to start (so a late wake-up counts
// as work) to the moment it is ready to be swapped. The lead is a high percentile of the
// recent frames' work, not their mean, plus a margin. A frame that was ready too close to
// its slot, or past it, or that the display says missed it, backs the lead off at once, to
// the work that frame took and a little more, at most doubling it; the back-off holds for a
// while and then fades. A
// wait never goes past the slot itself, and with nothing measured yet a frame starts at once.
//
// The kit's side, every frame: after the swap, `StartAt(slot, now)` for the next frame's slot
// (no slot: start at once), wait until it, then start the frame; once the frame is ready to
// be swapped, `FrameReady(now)`; a frame the display showed a retrace late, `FrameMissed()`.
//
// On a retrace the swap takes a while of its own before the frame is on the screen (the copy
// to the window), which the kit's clock cannot see apart from the wait for the retrace: the
// frame aims `HandOverNs()` before it. A frame shown late although it was ready in time says
// the hand-over took more: it grows at once and comes down slowly (by 1/512 of its excess a
// frame, half in six seconds at 60). Against a copy that only now and then takes long, it
// settles where about one frame in 250 is shown late: rare enough for the 99th percentile,
// not a lead that the slowest copy of a minute sets for every frame.
#pragma once

#include <array>
#include <cstdint>

namespace kit {

class FrameStartPlanner {
 public:
  // When to start the frame to be shown at `slotNs`, asked at `nowNs`: never before `nowNs`,
  // never after `slotNs` − Margin, and `nowNs` itself until enough frames are measured.
  std::int64_t StartAt(std::int64_t slotNs, std::int64_t nowNs);
  // The next frame has no slot to aim at (no cap, a retrace not measured yet): it starts at
  // `nowNs`, and its work is measured all the same.
  void StartNow(std::int64_t nowNs);
  // The frame last planned is ready to be swapped at `readyNs`.
  void FrameReady(std::int64_t readyNs);
  // The frame last made ready was shown later than its slot (the display's own word).
  void FrameMissed();
  // How long before a retrace the frame must be ready for the swap to hand it over in time.
  std::int64_t HandOverNs() const { return handOver_; }
  // Everything measured is forgotten (another clock).
  void Restart() { *this = FrameStartPlanner{}; }

  // How long before its slot the next frame would start.
  std::int64_t LeadNs() const;
  // The percentile of recent work alone, without margin or back-off (0 until measured).
  std::int64_t PredictedWorkNs() const;

  // Recent frames the prediction is taken from: a second at 60 fps.
  static constexpr int Window = 60;
  // Frames measured before a start waits at all.
  static constexpr int MinSamples = 8;
  // The percentile of the window's work the lead covers.
  static constexpr int Percentile = 95;
  // Beyond the percentile: the sleep's last spin and the odd frame above it. Every bit of it
  // is latency, at every frame.
  static constexpr std::int64_t MarginNs = 500'000;
  // Ready closer to the slot than this is a near miss.
  static constexpr std::int64_t NearMissNs = MarginNs / 3;
  // After a near miss the lead is the work that frame took, an eighth more and the margin
  // (at most twice the lead it had), for this many frames (half a second at 60); then the
  // excess fades by a quarter a frame.
  // A busy machine's stalls come in bursts: the hold covers the rest of one.
  static constexpr int HoldFrames = 30;
  static constexpr std::int64_t MaxLeadNs = 1'000'000'000;
  // The hand-over before any frame was shown late, and the most it grows to (a quarter of a
  // 60 Hz period: a copy slower than that is a machine too busy for any lead).
  static constexpr std::int64_t MinHandOverNs = 500'000;
  static constexpr std::int64_t MaxHandOverNs = 4'000'000;
  static constexpr int HandOverFadeFrames = 512;

 private:
  void Sample(std::int64_t workNs);
  void BackOff(std::int64_t leadNs);

  std::array<std::int64_t, Window> work_{};
  int count_ = 0;
  int newest_ = -1;
  std::int64_t plannedStart_ = 0;  // when the frame in the making was meant to start
  std::int64_t slot_ = 0;          // its slot, when it has one
  bool hasSlot_ = false;
  bool planned_ = false;           // a frame is in the making (FrameReady not yet called)
  std::int64_t lastWork_ = 0;      // the work of the frame made ready last
  bool lastInTime_ = false;        // it was ready before its slot, by the kit's clock
  std::int64_t handOver_ = MinHandOverNs;
  std::int64_t backOff_ = 0;       // the lead a near miss asked for
  int hold_ = 0;                   // frames left before the back-off fades
};

}  // namespace kit
