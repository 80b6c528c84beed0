// The retrace-aware pacing policy: the refresh estimator, the cap's exact grid and the
// policy that picks between them and FrameSchedule. Pure arithmetic on nanosecond timestamps.
#include "platform/core/swap_pacing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/core/time_units.h"

namespace kit {

namespace {

constexpr double MinPeriodNs = 1e9 / RefreshEstimator::MaxRefreshHz;
constexpr double MaxPeriodNs = 1e9 / RefreshEstimator::MinRefreshHz;
// A fit keeps the grid only when this share of the returns lie on it: the rest are swaps the
// scheduler woke late, which a real machine has now and then.
constexpr int InlierPercent = 85;
// The newest intervals that ReturnsFasterThan looks at, and how many of them must be short.
constexpr int RecentIntervals = 8;
constexpr int ShortIntervals = 6;

bool PlausiblePeriod(double period) { return period >= MinPeriodNs && period <= MaxPeriodNs; }

// How far off the grid a return may land and still count: an eighth of a period, at least
// 0.5 ms of wake-up jitter, but never so much that two neighbouring retraces could claim it.
double Tolerance(double period) { return std::min(std::max(period / 8, 500'000.0), period / 4); }

struct Line {
  bool ok = false;
  double origin = 0;  // ns after the first return, at index 0
  double period = 0;  // ns per index
};

// Least squares through (index, time) of the kept returns, centred for precision.
template <std::size_t N>
Line FitLine(const std::array<std::int64_t, N>& t, const std::array<std::int64_t, N>& index,
             const std::array<bool, N>& keep, int n) {
  double count = 0, sumX = 0, sumY = 0;
  for (int i = 0; i < n; ++i) {
    if (!keep[i]) continue;
    count += 1;
    sumX += static_cast<double>(index[i]);
    sumY += static_cast<double>(t[i] - t[0]);
  }
  if (count < 2) return {};
  const double meanX = sumX / count, meanY = sumY / count;
  double sxx = 0, sxy = 0;
  for (int i = 0; i < n; ++i) {
    if (!keep[i]) continue;
    const double dx = static_cast<double>(index[i]) - meanX;
    sxx += dx * dx;
    sxy += dx * (static_cast<double>(t[i] - t[0]) - meanY);
  }
  if (sxx <= 0) return {};
  Line line;
  line.ok = true;
  line.period = sxy / sxx;
  line.origin = meanY - line.period * meanX;
  return line;
}

struct GridFit {
  bool locked = false;
  double period = 0;
  std::int64_t retrace = 0;  // the grid moment nearest the newest return
};

// Numbers the returns t[0..n) on a grid that starts with period `start`: each interval
// rounded to whole periods first, then every return against the fitted line, twice, leaving
// out the returns that land off it.
template <std::size_t N>
GridFit FitGrid(const std::array<std::int64_t, N>& t, int n, double start) {
  if (!PlausiblePeriod(start)) return {};
  std::array<std::int64_t, N> index{};
  std::array<bool, N> keep{};
  keep[0] = true;
  for (int i = 1; i < n; ++i) {
    index[i] = index[i - 1] + std::llround(static_cast<double>(t[i] - t[i - 1]) / start);
    keep[i] = true;
  }
  Line line = FitLine(t, index, keep, n);
  int inliers = 0;
  for (int pass = 0; pass < 3; ++pass) {
    if (!line.ok || !PlausiblePeriod(line.period)) return {};
    const double tolerance = Tolerance(line.period);
    inliers = 0;
    for (int i = 0; i < n; ++i) {
      const double x = static_cast<double>(t[i] - t[0]) - line.origin;
      index[i] = std::llround(x / line.period);
      keep[i] = std::abs(x - line.period * static_cast<double>(index[i])) <= tolerance;
      inliers += keep[i] ? 1 : 0;
    }
    if (pass < 2) line = FitLine(t, index, keep, n);
  }
  if (!line.ok || !PlausiblePeriod(line.period) || inliers * 100 < InlierPercent * n) return {};
  GridFit fit;
  fit.locked = true;
  fit.period = line.period;
  fit.retrace = t[0] + std::llround(line.origin + line.period * static_cast<double>(index[n - 1]));
  return fit;
}

}  // namespace

// ---- RefreshEstimator ----

void RefreshEstimator::Restart(double hintPeriodNs) {
  *this = RefreshEstimator{};
  hint_ = hintPeriodNs;
}

std::int64_t RefreshEstimator::Returned(int age) const {
  return returned_[(newest_ - age + Capacity) % Capacity];
}

std::int64_t RefreshEstimator::Blocked(int age) const {
  return blocked_[(newest_ - age + Capacity) % Capacity];
}

void RefreshEstimator::SwapReturned(std::int64_t calledAt, std::int64_t returnedAt) {
  // A clock that went back leaves the old returns on another time line.
  if (count_ > 0 && returnedAt < Returned(0)) Restart(hint_);
  newest_ = (newest_ + 1) % Capacity;
  returned_[newest_] = returnedAt;
  blocked_[newest_] = std::max<std::int64_t>(0, returnedAt - calledAt);
  count_ = std::min(count_ + 1, Capacity);
  if (!unlockedSinceSet_) {
    unlockedSince_ = returnedAt;
    unlockedSinceSet_ = true;
  }
  Evaluate(returnedAt);
}

RefreshEstimator::Verdict RefreshEstimator::JudgeReturnsAtOnce(double period) const {
  int run = 0;
  while (run < count_ && Blocked(run) < ShortSwapNs) ++run;
  if (run < QuickSamples || period <= 0) return Verdict::Unknown;
  // A queue of frames waiting for their retraces fills when frames come faster than the
  // retraces; from then on the swap has to wait. Until it is full it returns at once.
  const double frames = run - 1;
  const double retraces = static_cast<double>(Returned(0) - Returned(run - 1)) / period;
  if (frames > retraces + QueueDepth) return Verdict::NotBlocking;
  if (frames <= retraces) return Verdict::RetraceUnseen;
  return Verdict::Unknown;  // faster than the retraces: the queue is filling
}

bool RefreshEstimator::ReturnsFasterThan(double period) const {
  // Two returns half a period apart cannot both be retraces. Most of the newest intervals:
  // not the few frames a queueing swap takes at once while its queue fills.
  if (count_ <= RecentIntervals) return false;
  int shortOnes = 0;
  for (int age = 0; age < RecentIntervals; ++age) {
    if (static_cast<double>(Returned(age) - Returned(age + 1)) < period / 2) ++shortOnes;
  }
  return shortOnes >= ShortIntervals;
}

bool RefreshEstimator::MostCallsWaited() const {
  // Late wake-ups move the returns off the grid but not the calls' length: a swap that waits
  // takes a while, one that does not returns at once.
  int waited = 0;
  for (int age = 0; age < count_; ++age) waited += Blocked(age) >= ShortSwapNs ? 1 : 0;
  return waited * 2 > count_;
}

bool RefreshEstimator::LockToGrid() {
  // Only the swaps that waited returned at a retrace.
  std::array<std::int64_t, Capacity> t{};
  int n = 0;
  for (int age = count_ - 1; age >= 0; --age) {
    if (Blocked(age) >= ShortSwapNs) t[n++] = Returned(age);
  }
  if (n < MinSamples || (n < Capacity && t[n - 1] - t[0] < MinSpanNs)) return false;
  // The hint first; then the data's own short intervals, and their halves, thirds and
  // quarters for frames that always take two or three retraces (2 and 3 → 1).
  GridFit fit = FitGrid(t, n, hint_);
  if (!fit.locked) {
    std::array<std::int64_t, Capacity> intervals{};
    const int m = n - 1;
    for (int i = 0; i < m; ++i) intervals[i] = t[i + 1] - t[i];
    auto fifth = intervals.begin() + m / 5;
    std::nth_element(intervals.begin(), fifth, intervals.begin() + m);
    const double shortInterval = static_cast<double>(*fifth);
    for (int divisor = 1; divisor <= 4 && !fit.locked; ++divisor)
      fit = FitGrid(t, n, shortInterval / divisor);
  }
  // A grid far from what the platform reports is more likely a loop that never waits at a
  // steady pace than a wrong report.
  if (!fit.locked || (hint_ > 0 && std::abs(fit.period / hint_ - 1) > HintAgreement))
    return false;
  period_ = fit.period;
  retrace_ = fit.retrace;
  return true;
}

void RefreshEstimator::Evaluate(std::int64_t now) {
  const double reference = period_ > 0 ? period_ : hint_;
  const Verdict atOnce = JudgeReturnsAtOnce(reference);
  if (atOnce != Verdict::Unknown) {
    verdict_ = atOnce;
    if (atOnce == Verdict::RetraceUnseen) unlockedSinceSet_ = false;
    return;
  }
  if (reference > 0 && ReturnsFasterThan(reference)) {
    verdict_ = Verdict::NotBlocking;
    return;
  }
  if (LockToGrid()) {
    verdict_ = Verdict::Blocking;
    unlockedSinceSet_ = false;
    return;
  }
  if (now - unlockedSince_ < GiveUpNs) {
    verdict_ = Verdict::Unknown;
  } else {
    verdict_ = MostCallsWaited() ? Verdict::Irregular : Verdict::NotBlocking;
  }
}

// ---- FrameGrid ----

void FrameGrid::Start(int framesPerSecond, std::int64_t anchor) {
  cap_ = std::max(framesPerSecond, 1);
  second_ = anchor;
  slot_ = 0;
  if (++slot_ == cap_) {
    slot_ = 0;
    second_ += NsPerSecond;
  }
}

std::int64_t FrameGrid::Point(std::int64_t slot) const {
  // slot < cap_ <= INT_MAX, so slot · 10⁹ stays far inside 64 bits.
  return second_ + slot * NsPerSecond / cap_;
}

void FrameGrid::SkipPast(std::int64_t now) {
  // now > Point(slot_) >= second_ here.
  second_ += (now - second_) / NsPerSecond * NsPerSecond;
  slot_ = (now - second_) * cap_ / NsPerSecond;  // (< 10⁹) · INT_MAX fits in 64 bits
  while (Point(slot_) <= now) {
    if (++slot_ == cap_) {
      slot_ = 0;
      second_ += NsPerSecond;
    }
  }
}

std::int64_t FrameGrid::NextDeadline(std::int64_t now) {
  const std::int64_t deadline = Point(slot_);
  if (now > deadline) {
    SkipPast(now);
    return now;
  }
  if (++slot_ == cap_) {
    slot_ = 0;
    second_ += NsPerSecond;
  }
  return deadline;
}

double GridPhase(double slotInPeriods) {
  if (!std::isfinite(slotInPeriods) || slotInPeriods <= 0) return 0.5;
  const double step = slotInPeriods - std::floor(slotInPeriods);
  // Candidates every 1/40 of a period, judged on the first 24 points: enough for every ratio
  // whose pattern repeats within 24 frames (144/60 repeats after 5, 75/60 after 4).
  double best = 0.5, bestDistance = -1;
  for (int c = 1; c < 40; ++c) {
    const double phase = c / 40.0;
    double distance = 1;
    for (int k = 0; k < 24; ++k) {
      const double x = phase + k * step;
      const double f = x - std::floor(x);
      distance = std::min(distance, std::min(f, 1 - f));
    }
    if (distance > bestDistance + 1e-9) {
      bestDistance = distance;
      best = phase;
    }
  }
  return best;
}

// ---- PacingPolicy ----

void PacingPolicy::SetCap(int framesPerSecond) {
  cap_ = framesPerSecond;
  schedule_.SetCap(framesPerSecond);
  Choose();
}

void PacingPolicy::SetReportedRefresh(int hz) {
  if (hz == reportedHz_) return;
  reportedHz_ = hz;
  RestartMeasurement();
}

void PacingPolicy::NoteInForce(bool granted, int reported) {
  // A refused request changed nothing. Adaptive vsync (reported −1) still waits for the
  // retrace whenever the frame is on time.
  if (granted) inForce_ = std::abs(reported);
  // Until the program asks for vsync, the driver's own interval stays as it is.
  if (mode_ == PacingMode::CapSchedule && !vsyncWanted_) wantedInterval_ = inForce_;
}

void PacingPolicy::VsyncAsked(int asked, bool granted, int reported) {
  NoteInForce(granted, reported);
  vsyncWanted_ = asked > 0;
  Choose();
}

void PacingPolicy::SwapIntervalSet(int asked, bool granted, int reported) {
  NoteInForce(granted, reported);
  if (inForce_ == asked) return;
  if (mode_ == PacingMode::Retrace) {
    unusableMultiple_ = asked;
    Choose();
  } else if (mode_ != PacingMode::CapSchedule) {
    // Interval 1 refused: the retrace cannot be used, whatever stays in force.
    capOnly_ = true;
    Enter(PacingMode::CapSchedule);
  }
  // Never ask for what was just refused: carry on with what is in force.
  if (wantedInterval_ == asked) wantedInterval_ = inForce_;
}

void PacingPolicy::Restart() {
  // Deadlines taken on another clock mean nothing on this one.
  schedule_ = FrameSchedule{};
  schedule_.SetCap(cap_);
  RestartMeasurement();
}

void PacingPolicy::RestartMeasurement() {
  estimator_.Restart(HintPeriod());
  period_ = 0;
  periodMeasured_ = false;
  retraceAt_ = 0;
  capOnly_ = false;
  irregular_ = false;
  remeasureAfter_ = RemeasureFirstNs;
  unusableMultiple_ = 0;
  lastReturnSet_ = false;
  gridCap_ = 0;
  Choose();
}

int PacingPolicy::RetraceMultiple(double periodNs, double tolerance) const {
  if (periodNs <= 0 || cap_ <= 0) return 0;
  const double refresh = 1e9 / periodNs;
  const long long m = std::llround(refresh / cap_);
  if (m < 1 || m > 64) return 0;
  const double target = static_cast<double>(m) * cap_;
  return std::abs(refresh - target) <= tolerance * target ? static_cast<int>(m) : 0;
}

void PacingPolicy::Choose() {
  if (!vsyncWanted_ || inForce_ < 1 || cap_ <= 0 || capOnly_ || irregular_) {
    // Nothing to measure, or nothing the retrace can do for the cap: with no cap the swap
    // alone paces, and FrameSchedule without a cap does not wait.
    Enter(PacingMode::CapSchedule);
  } else if (period_ <= 0) {
    Enter(PacingMode::Measuring);
  } else {
    EnterRetraceOrGrid();
  }
}

void PacingPolicy::EnterRetraceOrGrid() {
  // Hysteresis: a refresh on the edge of the match would otherwise flip between the modes
  // as the measurement moves by its last digits.
  if (mode_ == PacingMode::Retrace && retraceMultiple_ != unusableMultiple_ &&
      RetraceMultiple(period_, RetraceKeep) == retraceMultiple_) {
    return;
  }
  const int m = RetraceMultiple(period_, RetraceMatch);
  if (m > 0 && m != unusableMultiple_) {
    retraceMultiple_ = m;
    Enter(PacingMode::Retrace);
  } else {
    Enter(PacingMode::CapGrid);
  }
}

std::int64_t PacingPolicy::GridAnchor() const {
  const double slot = 1e9 / cap_;
  return retraceAt_ + std::llround(GridPhase(slot / period_) * period_);
}

void PacingPolicy::Enter(PacingMode mode) {
  switch (mode) {
    case PacingMode::CapSchedule:
      // Back to interval 1 if the program wants vsync (a retrace multiple of 2 with a swap
      // that stopped blocking would otherwise halve the rate if it ever blocks again).
      wantedInterval_ = vsyncWanted_ && inForce_ >= 1 ? 1 : inForce_;
      break;
    case PacingMode::Measuring:
      wantedInterval_ = 1;
      break;
    case PacingMode::Retrace:
      wantedInterval_ = retraceMultiple_;
      if (mode_ != PacingMode::Retrace) {
        // Returns from before (another interval, or a gap) would not fit one grid with the new
        // ones; the measured period numbers the new ones right from the start.
        estimator_.Restart(period_);
        lastReturnSet_ = false;
        shortRun_ = 0;
      }
      break;
    case PacingMode::CapGrid:
      wantedInterval_ = 1;
      if (mode_ != PacingMode::CapGrid || gridCap_ != cap_) {
        grid_.Start(cap_, GridAnchor());
        gridCap_ = cap_;
      }
      break;
  }
  mode_ = mode;
}

std::int64_t PacingPolicy::NextDeadline(std::int64_t now, bool swapFollows) {
  switch (mode_) {
    case PacingMode::CapSchedule: return schedule_.NextDeadline(now);
    case PacingMode::Measuring:
    case PacingMode::Retrace: return swapFollows ? now : schedule_.NextDeadline(now);
    case PacingMode::CapGrid: return grid_.NextDeadline(now);
  }
  return now;
}

bool PacingPolicy::NextSlot(std::int64_t& slot) const {
  switch (mode_) {
    case PacingMode::CapSchedule: return schedule_.PeekDeadline(slot);
    case PacingMode::CapGrid: slot = grid_.PeekDeadline(); return true;
    case PacingMode::Measuring: return false;
    case PacingMode::Retrace: break;
  }
  if (!lastReturnSet_ || period_ <= 0) return false;
  // The retrace the last frame was shown at: the fitted grid's point at or just before the
  // swap's return (a return woken late still belongs to it), or the return itself until the
  // grid is fitted again after entering this mode.
  std::int64_t shown = lastReturn_;
  if (estimator_.State() == RefreshEstimator::Verdict::Blocking && estimator_.PeriodNs() > 0) {
    const double period = estimator_.PeriodNs();
    // The fit's error: a return a little before its fitted retrace is still its.
    const double early = Tolerance(period) / 2;
    const double since = static_cast<double>(lastReturn_ - estimator_.RetraceNs()) + early;
    shown = estimator_.RetraceNs() + std::llround(std::floor(since / period) * period);
  }
  slot = shown + std::llround(retraceMultiple_ * period_);
  return true;
}

void PacingPolicy::SwapReturned(std::int64_t calledAt, std::int64_t returnedAt) {
  if (irregular_ && mode_ == PacingMode::CapSchedule && returnedAt >= remeasureAt_) {
    // The machine may have calmed down: measure afresh, from the reported refresh.
    irregular_ = false;
    estimator_.Restart(HintPeriod());
    Choose();
  }
  // Only these two modes swap without a wait, so only their returns are retraces: a queueing
  // swap under the cap's grid returns at once and says nothing about the retrace.
  if (mode_ != PacingMode::Measuring && mode_ != PacingMode::Retrace) return;
  if (mode_ == PacingMode::Retrace && retraceMultiple_ >= 2 && lastReturnSet_) {
    const double shortest = (retraceMultiple_ - 0.5) * period_;
    shortRun_ = static_cast<double>(returnedAt - lastReturn_) < shortest ? shortRun_ + 1 : 0;
  }
  lastReturn_ = returnedAt;
  lastReturnSet_ = true;

  estimator_.SwapReturned(calledAt, returnedAt);
  switch (estimator_.State()) {
    case RefreshEstimator::Verdict::NotBlocking:
      capOnly_ = true;
      Choose();
      return;
    case RefreshEstimator::Verdict::Irregular:
      // The swap waits, woken late: a period known already keeps its mode (the estimator
      // goes on looking for the grid). Without one, the cap paces for now.
      if (mode_ == PacingMode::Measuring) {
        irregular_ = true;
        remeasureAt_ = returnedAt + remeasureAfter_;
        remeasureAfter_ = std::min(2 * remeasureAfter_, RemeasureLastNs);
        Choose();
        return;
      }
      break;
    case RefreshEstimator::Verdict::Blocking:
      remeasureAfter_ = RemeasureFirstNs;
      period_ = estimator_.PeriodNs();
      periodMeasured_ = true;
      retraceAt_ = estimator_.RetraceNs();
      EnterRetraceOrGrid();
      break;
    case RefreshEstimator::Verdict::RetraceUnseen:
      // Frames slower than the retrace with a queueing swap: nothing better to go on than
      // the reported refresh, with the grid's phase against the retrace left to chance. The
      // cap's exact grid still gives the right mix (2-and-3 at 144 Hz) whatever the phase,
      // and in Retrace the returns are watched on.
      if (mode_ == PacingMode::Measuring) {
        period_ = estimator_.PeriodNs() > 0 ? estimator_.PeriodNs() : HintPeriod();
        retraceAt_ = returnedAt;
        EnterRetraceOrGrid();
      }
      break;
    case RefreshEstimator::Verdict::Unknown: break;
  }
  if (mode_ == PacingMode::Retrace && shortRun_ >= ShortRunLimit) {
    // The driver reports interval m but swaps faster: the cap's grid keeps the rate.
    unusableMultiple_ = retraceMultiple_;
    Enter(PacingMode::CapGrid);
  }
}

}  // namespace kit
