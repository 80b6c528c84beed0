// Frame pacing that knows the retrace: which swap interval to ask for and when to swap, fed
// timestamps (ns) so that it is tested without a display, a clock or a sleep.
//
// Why: where the driver grants a swap interval the swap waits for the retrace, and a cap whose
// deadlines ignore the retrace fights it. At 60.05 Hz the cap's 60 per second leave a retrace
// without a new frame every 20 s (a 33 ms hitch); at 120 Hz the 16/17 ms steps of the cap
// straddle the retraces (1-and-3 judder); at 75 Hz a swap that blocks for most of a slot
// makes the next frame late and the cap re-anchors at 56 fps. So the policy measures the
// retrace and picks one of four modes:
//
//   CapSchedule  vsync off, refused, or a swap that claims vsync but does not block (or no
//                cap): today's FrameSchedule, unchanged. Xvfb lands here.
//   Measuring    vsync granted, period not known yet: swap interval 1 and no cap wait for
//                about 0.3 s. A swap that queues a frame returns at once while the cap holds
//                frames below the refresh, so only frames handed over faster than the retrace
//                show where it is; the retrace itself then bounds the rate. Frames slower
//                than the retrace on such a swap never make it wait: then the reported
//                refresh stands in for the measurement.
//   Retrace      the measured refresh is within ±0.5 % of m × cap: swap interval m and no cap
//                wait, one frame every m retraces (60.05 fps on a 60.05 Hz panel).
//   CapGrid      any other refresh (75, 144 Hz…): swap interval 1, and the cap's deadlines on
//                an exact grid of 10⁹·k/cap ns anchored once, placed between retraces, so each
//                frame keeps its place against the retrace (2-and-3 at 144 Hz, 1-1-1-2 at 75).
//                A late frame goes at once and the next deadline is the first grid point
//                after it: lost time is not made up.
//
// The kit's side: once the window is open, report the interval the driver has in force with
// `SwapIntervalSet(reported, true, reported)` (nothing is asked for before the program asks
// for vsync); then, every frame that is swapped, in this order:
//   1. `SwapInterval()` differs from what the driver reports in force → ask the driver for it,
//      then `SwapIntervalSet(asked, granted, reported)`. The program's own vsync request
//      (SetDisplay) goes to `VsyncAsked` with the same three values.
//   2. wait until `NextDeadline(now, true)` (it is `now` when there is nothing to wait for);
//   3. swap, then `SwapReturned(calledAt, returnedAt)` with the moments around the swap call.
// A frame that will not be swapped (hidden window) asks `NextDeadline(now, false)`: with no
// swap to block on, the cap paces it.
#pragma once

#include <array>
#include <cstdint>

#include "platform/core/frame_pacing.h"

namespace kit {

// The retrace period, measured from the moments swaps return. A swap that waits for the
// retrace returns on a grid of retraces: intervals of 1, 2, 3… periods plus jitter (missed
// retraces, frames slower than the retrace). The estimator numbers the returns on that grid
// and fits a line through them, dropping the ones that land off it, so the period comes out
// to a few parts in 10⁴ within half a second: the platform's whole hertz (59.94 Hz reads 60)
// only helps to number the returns.
class RefreshEstimator {
 public:
  enum class Verdict {
    Unknown,        // not enough returns yet
    Blocking,       // the returns lie on a retrace grid: PeriodNs() holds its period
    NotBlocking,    // the swap does not wait for the retrace
    Irregular,      // the swaps took a while, but for GiveUpNs their returns fitted no grid:
                    // a swap that waits, woken late and at random by a busy machine
    RetraceUnseen,  // every swap returned at once, but frames came no faster than the hint's
                    // retraces: a swap that queues a frame never had to wait, so nothing
                    // shows where the retrace is (frames slower than the retrace)
  };

  // Forgets every return. `hintPeriodNs` (0: none) is where the numbering starts: the period
  // the platform reports (whole hertz, so 59.94 Hz reads as 60) or one measured before. It
  // only tells apart intervals of one and of several retraces; the fit finds the period.
  void Restart(double hintPeriodNs);

  // One swap: called at `calledAt`, returned at `returnedAt` (ns, one clock).
  void SwapReturned(std::int64_t calledAt, std::int64_t returnedAt);

  Verdict State() const { return verdict_; }
  // The period of the last grid the returns locked to (ns); 0 before the first.
  double PeriodNs() const { return period_; }
  double RefreshHz() const { return period_ > 0 ? 1e9 / period_ : 0; }
  // A retrace moment on that grid, near the newest return (ns).
  std::int64_t RetraceNs() const { return retrace_; }

  // Fewer returns of swaps that waited than this say nothing yet.
  static constexpr int MinSamples = 20;
  // A measurement spans at least this long (or a full window), for a few parts in 10⁴.
  static constexpr std::int64_t MinSpanNs = 300'000'000;
  // No grid for this long: the swap does not wait for anything regular (Irregular when most
  // of the calls still took a while, NotBlocking when they did not).
  static constexpr std::int64_t GiveUpNs = 1'500'000'000;
  // A swap call shorter than this did not wait: its return is not a retrace, and the fit
  // leaves it out.
  static constexpr std::int64_t ShortSwapNs = 100'000;
  // After this many such returns in a row, the frames are compared with the hint's retraces:
  // more frames than retraces plus a full queue means the swap does not wait.
  static constexpr int QuickSamples = 12;
  static constexpr int QueueDepth = 3;
  // A measured period further than this from the hint is not believed (the platform rounds,
  // or truncates, the refresh to whole hertz: 59.94 may read 59).
  static constexpr double HintAgreement = 0.03;
  // Plausible refresh rates; a grid outside is not a retrace.
  static constexpr double MinRefreshHz = 20;
  static constexpr double MaxRefreshHz = 500;

 private:
  static constexpr int Capacity = 128;  // 0.9 s at 144 Hz, 2 s at 60 Hz

  void Evaluate(std::int64_t now);
  bool LockToGrid();
  Verdict JudgeReturnsAtOnce(double period) const;
  bool ReturnsFasterThan(double period) const;
  bool MostCallsWaited() const;
  std::int64_t Returned(int age) const;  // age 0 is the newest
  std::int64_t Blocked(int age) const;

  std::array<std::int64_t, Capacity> returned_{};
  std::array<std::int64_t, Capacity> blocked_{};  // how long each swap call took
  int count_ = 0;
  int newest_ = -1;
  double hint_ = 0;
  std::int64_t unlockedSince_ = 0;  // the first return since the last lock (or restart)
  bool unlockedSinceSet_ = false;
  Verdict verdict_ = Verdict::Unknown;
  double period_ = 0;
  std::int64_t retrace_ = 0;
};

// The cap's deadlines on an exact grid: point k at anchor + ⌊k·10⁹/n⌋ ns, with k kept modulo n
// so that the numbers stay small however long the program runs. Unlike FrameSchedule, a late
// frame does not move the grid: it goes at once and the next deadline is the first point
// after it.
class FrameGrid {
 public:
  // n > 0 frames per second; the first deadline is one slot after `anchor`.
  void Start(int framesPerSecond, std::int64_t anchor);
  // When the frame ready at `now` is to be swapped: a grid point, or `now` when it is late.
  std::int64_t NextDeadline(std::int64_t now);
  // The grid point the next NextDeadline gives a frame on time, without advancing.
  std::int64_t PeekDeadline() const { return Point(slot_); }

 private:
  std::int64_t Point(std::int64_t slot) const;
  void SkipPast(std::int64_t now);

  int cap_ = 1;
  std::int64_t second_ = 0;  // grid point 0 of the current second
  std::int64_t slot_ = 0;    // the next deadline's index within it
};

// Where in the retrace period (0…1, from a retrace) to put grid point 0, so that the grid's
// points stay as far from the retraces as they can: with `slotInPeriods` = 2.4 (60 on 144 Hz)
// the points fall at 0.1, 0.5, 0.9, 0.3, 0.7 of a period. A point on a retrace would show a
// frame one retrace early or late at the slightest jitter.
double GridPhase(double slotInPeriods);

enum class PacingMode { CapSchedule, Measuring, Retrace, CapGrid };

class PacingPolicy {
 public:
  // The program's cap (n <= 0: none). The measurement is kept; the mode is chosen again.
  void SetCap(int framesPerSecond);
  int Cap() const { return cap_; }
  // The refresh the platform reports for the window's display (whole hertz; 0: unknown).
  // A change means another display: the measurement starts again. Without it a swap that
  // does not block is only found out after RefreshEstimator::GiveUpNs.
  void SetReportedRefresh(int hz);
  // The program asked for vsync (`asked` 1) or not (0): `granted` is whether the driver took
  // it, `reported` the interval the driver reports in force afterwards.
  void VsyncAsked(int asked, bool granted, int reported);
  // The kit asked the driver for SwapInterval() = `asked`, with the same two answers.
  void SwapIntervalSet(int asked, bool granted, int reported);
  // The swap interval to have in force for the next swap. It never asks again for one the
  // driver has just refused.
  int SwapInterval() const { return wantedInterval_; }
  // The moment to swap the frame ready at `now`; `now` itself for no wait. `swapFollows` is
  // false for a frame that will not be swapped (nothing then waits for the retrace).
  std::int64_t NextDeadline(std::int64_t now, bool swapFollows);
  // When the next frame is to be shown, for a frame that starts just in time: the cap's next
  // deadline, the grid's next point or, pacing on the retrace, the retrace the next frame is
  // shown at (m retraces after the one the last swap returned at). False when there is no
  // slot to aim at (no cap, measuring, nothing swapped yet).
  bool NextSlot(std::int64_t& slot) const;
  // The retrace period pacing uses (ns), while it paces on the retrace; 0 otherwise.
  double RetracePeriodNs() const { return mode_ == PacingMode::Retrace ? period_ : 0; }
  // The swap called at `calledAt` returned at `returnedAt`.
  void SwapReturned(std::int64_t calledAt, std::int64_t returnedAt);
  // Measure again (another clock, another display); the cap and the swap interval stay.
  void Restart();

  PacingMode Mode() const { return mode_; }
  // The measured refresh (Hz), 0 until measured.
  double MeasuredRefreshHz() const { return periodMeasured_ ? 1e9 / period_ : 0; }

  // The retrace paces when the refresh is this close to a whole multiple of the cap...
  static constexpr double RetraceMatch = 0.005;
  // ...and keeps pacing until a new measurement is this far from it.
  static constexpr double RetraceKeep = 0.006;
  // Returns closer than m − ½ periods this many times in a row: interval m is not honoured.
  static constexpr int ShortRunLimit = 4;
  // A measurement that found the swap waiting, but irregularly, is tried again after this
  // long under the cap, twice as long each time it fails again, up to the last.
  static constexpr std::int64_t RemeasureFirstNs = 3'000'000'000;
  static constexpr std::int64_t RemeasureLastNs = 48'000'000'000;

 private:
  void Choose();
  void Enter(PacingMode mode);
  void EnterRetraceOrGrid();
  int RetraceMultiple(double periodNs, double tolerance) const;
  void NoteInForce(bool granted, int reported);
  void RestartMeasurement();
  std::int64_t GridAnchor() const;
  double HintPeriod() const { return reportedHz_ > 0 ? 1e9 / reportedHz_ : 0; }

  FrameSchedule schedule_;
  FrameGrid grid_;
  RefreshEstimator estimator_;
  PacingMode mode_ = PacingMode::CapSchedule;
  int cap_ = 0;
  int reportedHz_ = 0;
  bool vsyncWanted_ = false;   // the program asked for vsync
  int inForce_ = 0;            // the interval the driver has in force, as far as it says
  int wantedInterval_ = 0;
  int retraceMultiple_ = 1;    // m in Retrace
  int unusableMultiple_ = 0;   // an m the driver refused or did not honour
  int gridCap_ = 0;            // the cap the grid was started for
  bool capOnly_ = false;       // the swap does not block, or interval 1 cannot be had
  bool irregular_ = false;     // the last measurement saw no grid: the cap paces until...
  std::int64_t remeasureAt_ = 0;                  // ...this return, then measures again
  std::int64_t remeasureAfter_ = RemeasureFirstNs;  // the back-off before the next try
  double period_ = 0;            // the retrace period the mode was chosen with (ns)
  bool periodMeasured_ = false;  // false: taken from the reported refresh
  std::int64_t retraceAt_ = 0;   // a retrace moment, for the grid's phase
  std::int64_t lastReturn_ = 0;
  bool lastReturnSet_ = false;
  int shortRun_ = 0;
};

}  // namespace kit
