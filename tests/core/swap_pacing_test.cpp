// The retrace-aware pacing on simulated time: a display model (tests/support/retrace_sim.h)
// swaps the frames of the kit's frame loop, so a minute of frames takes milliseconds and
// nothing here reads a clock or sleeps.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/core/frame_pacing.h"
#include "platform/core/swap_pacing.h"
#include "platform/core/time_units.h"
#include "tests/support/retrace_sim.h"

namespace {

using kit::FrameGrid;
using kit::FrameSchedule;
using kit::NsPerMs;
using kit::NsPerSecond;
using kit::PacingMode;
using kit::PacingPolicy;
using kit::RefreshEstimator;
using retrace_sim::Display;
using retrace_sim::DisplayConfig;
using retrace_sim::Frame;
using retrace_sim::LoopConfig;
using retrace_sim::Random;
using retrace_sim::RetracesOnScreen;
using retrace_sim::RunFrameLoop;
using retrace_sim::SwapModel;
using Verdict = RefreshEstimator::Verdict;

constexpr std::int64_t Ms(double ms) { return static_cast<std::int64_t>(ms * NsPerMs); }

// An arbitrary clock origin, so nothing leans on time starting at 0.
constexpr std::int64_t Start = 7'123'456'789;

const char* Name(PacingMode mode) {
  switch (mode) {
    case PacingMode::CapSchedule: return "CapSchedule";
    case PacingMode::Measuring: return "Measuring";
    case PacingMode::Retrace: return "Retrace";
    case PacingMode::CapGrid: return "CapGrid";
  }
  return "?";
}

std::string Cadence(const std::map<std::int64_t, int>& counts) {
  std::string s;
  // Appended piece by piece: GCC 12 warns (-Wrestrict, a false positive) on a chain that
  // starts with a literal.
  for (const auto& [retraces, frames] : counts)
    s.append(" ").append(std::to_string(frames)).append("×").append(std::to_string(retraces));
  return s;
}

int Count(const std::map<std::int64_t, int>& counts, std::int64_t retraces) {
  const auto it = counts.find(retraces);
  return it == counts.end() ? 0 : it->second;
}

int Total(const std::map<std::int64_t, int>& counts) {
  int total = 0;
  for (const auto& entry : counts) total += entry.second;
  return total;
}

// The first frame from which on the policy stayed in `mode` (frames.size() if it never did).
std::size_t SettledIn(const std::vector<Frame>& frames, PacingMode mode) {
  std::size_t from = frames.size();
  for (std::size_t i = frames.size(); i-- > 0;) {
    if (frames[i].mode != mode) break;
    from = i;
  }
  return from;
}

// ---- FrameGrid ----

TEST(FrameGrid, OnTimeFramesMeetEveryPointOfTheExactGrid) {
  for (int cap : {1, 7, 60, 75, 144, 1000, 1001}) {
    FrameGrid grid;
    grid.Start(cap, Start);
    for (std::int64_t k = 1; k <= 3 * cap + 1; ++k) {
      // Point k = anchor + ⌊k·10⁹/cap⌋, written with k split so the reference cannot overflow.
      const std::int64_t point = Start + k / cap * NsPerSecond + k % cap * NsPerSecond / cap;
      // Arriving anywhere up to the point itself is on time.
      const std::int64_t arrival = point - (k % 3 == 0 ? 0 : NsPerSecond / cap / 2);
      ASSERT_EQ(grid.NextDeadline(arrival), point) << "cap " << cap << ", point " << k;
    }
  }
}

TEST(FrameGrid, LateFrameGoesAtOnceAndTheGridKeepsItsPlace) {
  // Cap 60: points at ⌊k·10⁹/60⌋ ns, 16.666… ms apart, never re-anchored.
  FrameGrid grid;
  grid.Start(60, Start);
  const auto point = [](std::int64_t k) { return Start + k * NsPerSecond / 60; };
  struct Step {
    std::int64_t arrival, deadline;
  };
  const Step steps[] = {
      {Start + Ms(5), point(1)},
      {point(1) + Ms(3), point(2)},
      {point(3) + 1, point(3) + 1},          // one ns past its point: at once...
      {point(3) + Ms(2), point(4)},          // ...and the next is back on the grid
      {point(7) + Ms(4), point(7) + Ms(4)},  // three slots lost: not made up
      {point(7) + Ms(5), point(8)},
      {point(9), point(9)},                  // exactly on its point: on time
      {point(60 * 3600) + 7, point(60 * 3600) + 7},  // an hour asleep
      {point(60 * 3600) + 9, point(60 * 3600 + 1)},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(grid.NextDeadline(s.arrival) - Start, s.deadline - Start)
        << "arrival at " << (s.arrival - Start) << " ns";
  }
}

TEST(FrameGrid, HugeCapDoesNotOverflow) {
  FrameGrid grid;
  grid.Start(INT_MAX, Start);
  // Points less than a nanosecond apart: every frame is late or exactly on one.
  std::int64_t now = Start + 3;
  for (int i = 0; i < 5; ++i, now += NsPerSecond / 3) EXPECT_EQ(grid.NextDeadline(now), now);
  EXPECT_GE(grid.NextDeadline(now - 1), now - 1);
}

// ---- GridPhase ----

double NearestRetrace(double phase, double slotInPeriods, int points) {
  double nearest = 1;
  for (int k = 0; k < points; ++k) {
    const double x = phase + k * slotInPeriods;
    const double f = x - std::floor(x);
    nearest = std::min(nearest, std::min(f, 1 - f));
  }
  return nearest;
}

TEST(GridPhase, PutsTheCapsPointsAsFarFromTheRetracesAsTheyCanBe) {
  struct Case {
    double slotInPeriods;  // the cap's slot in retrace periods
    double best;           // the largest distance from a retrace any phase can give
  };
  const Case cases[] = {
      {144.0 / 60, 0.1},   // points 0.2 apart
      {75.0 / 60, 0.125},  // 0.25 apart
      {2.0, 0.5},          // all on one phase: midway
      {100.0 / 60, 1.0 / 6 - 0.01},  // 1/3 apart; the phase is searched in 1/40 steps
      {0.5, 0.25},         // a cap above the refresh (120 on 60 Hz)
  };
  for (const Case& c : cases) {
    const double phase = kit::GridPhase(c.slotInPeriods);
    EXPECT_GT(phase, 0) << c.slotInPeriods;
    EXPECT_LT(phase, 1) << c.slotInPeriods;
    EXPECT_GE(NearestRetrace(phase, c.slotInPeriods, 60), c.best - 1e-9) << c.slotInPeriods;
  }
  EXPECT_EQ(kit::GridPhase(0), 0.5);
  EXPECT_EQ(kit::GridPhase(NAN), 0.5);
}

// ---- RefreshEstimator ----

// Returns of a swap that waits for the retrace: each frame takes `fewest`…`most` retraces,
// a share of frames miss one more, every return comes up to `jitter` late, and a share of
// them are woken much later (`lateBy`) as a busy scheduler does.
struct RetraceFeed {
  double hz;
  int hint;  // whole hertz the platform reports, 0: unknown
  int fewest = 1, most = 1;
  double missedShare = 0;
  std::int64_t jitter = 0;
  double lateShare = 0;
  std::int64_t lateBy = 0;
};

struct Fed {
  Verdict verdict;
  double periodNs;
  std::int64_t firstAnswer;  // ns from the first return to the first non-Unknown verdict
  int returnsToAnswer;
};

Fed FeedRetraces(const RetraceFeed& feed, std::int64_t seconds, std::uint64_t seed) {
  RefreshEstimator estimator;
  estimator.Restart(feed.hint > 0 ? 1e9 / feed.hint : 0);
  Random random(seed);
  const double period = 1e9 / feed.hz;
  const auto share = [&random](double p) { return random.Upto(999'999) < p * 1e6; };
  std::int64_t retrace = 0;
  std::int64_t firstAnswer = -1;
  int returns = 0, returnsToAnswer = 0;
  std::int64_t returned = 0;
  while (returned < seconds * NsPerSecond) {
    retrace += feed.fewest + random.Upto(feed.most - feed.fewest) + (share(feed.missedShare) ? 1 : 0);
    const std::int64_t at = Start + std::llround(retrace * period);
    returned = at - Start;
    const std::int64_t late = random.Upto(feed.jitter) + (share(feed.lateShare) ? feed.lateBy : 0);
    estimator.SwapReturned(at - Ms(2), at + late);  // called 2 ms before the retrace
    ++returns;
    if (firstAnswer < 0 && estimator.State() != Verdict::Unknown) {
      firstAnswer = returned;
      returnsToAnswer = returns;
    }
  }
  return {estimator.State(), estimator.PeriodNs(), firstAnswer, returnsToAnswer};
}

TEST(RefreshEstimator, MeasuresTheRetraceThroughJitterMissesAndSlowFrames) {
  struct Case {
    const char* what;
    RetraceFeed feed;
  };
  const Case cases[] = {
      {"59.94 Hz reported as 60", {59.94, 60, 1, 1, 0, Ms(0.3)}},
      {"59.94 Hz reported as 59 (truncated)", {59.94, 59, 1, 1, 0, Ms(0.3)}},
      {"59.94 Hz, refresh unknown", {59.94, 0, 1, 1, 0, Ms(0.3)}},
      {"60.05 Hz, a fifth of the frames miss a retrace", {60.05, 60, 1, 1, 0.2, Ms(0.5)}},
      {"60.005 Hz, millisecond jitter", {60.005, 60, 1, 1, 0, Ms(1)}},
      {"75 Hz, 3 % of the returns woken 3 ms late", {75, 75, 1, 1, 0, Ms(0.5), 0.03, Ms(3)}},
      {"119.88 Hz at interval 2", {119.88, 120, 2, 2, 0.05, Ms(0.2)}},
      {"144 Hz, frames of 2 or 3 retraces", {144, 144, 2, 3, 0, Ms(0.2)}},
      {"143.856 Hz, 2 or 3 retraces, refresh unknown", {143.856, 0, 2, 3, 0, Ms(0.2)}},
      {"60 Hz, frames of 2 to 4 retraces", {60, 60, 2, 4, 0.1, Ms(0.5)}},
      {"240 Hz", {240, 240, 1, 2, 0, Ms(0.15)}},
  };
  for (const Case& c : cases) {
    for (std::uint64_t seed : {1, 2, 3}) {
      const Fed fed = FeedRetraces(c.feed, 2, seed);
      ASSERT_EQ(fed.verdict, Verdict::Blocking) << c.what << ", seed " << seed;
      // The ±0.5 % match needs far less; a few parts in 10⁴ tell 59.94 from 60.
      const double truth = 1e9 / c.feed.hz;
      EXPECT_NEAR(fed.periodNs / truth, 1.0, 2e-4) << c.what << ", seed " << seed;
      // Within 0.6 s, or at the first moment it can: frames of several retraces take longer
      // to gather the returns a fit needs.
      EXPECT_TRUE(fed.firstAnswer <= Ms(600) || fed.returnsToAnswer == RefreshEstimator::MinSamples)
          << c.what << ", seed " << seed << ": " << fed.firstAnswer / NsPerMs << " ms, "
          << fed.returnsToAnswer << " returns";
    }
  }
}

TEST(RefreshEstimator, AnswersNothingBeforeAFewTenthsOfASecond) {
  RefreshEstimator estimator;
  estimator.Restart(1e9 / 60);
  const double period = 1e9 / 60;
  for (int k = 1; k * period < RefreshEstimator::MinSpanNs - 2 * period; ++k) {
    const std::int64_t at = Start + std::llround(k * period);
    estimator.SwapReturned(at - Ms(5), at);
    ASSERT_EQ(estimator.State(), Verdict::Unknown) << "return " << k;
  }
}

// Returns of a swap that does not wait: `calls` are the moments of the swap calls.
Verdict FeedCalls(RefreshEstimator& estimator, const std::vector<std::int64_t>& calls,
                  std::int64_t swapTakes) {
  for (std::int64_t call : calls) estimator.SwapReturned(call, call + swapTakes);
  return estimator.State();
}

std::vector<std::int64_t> Calls(int count, std::int64_t every, std::int64_t jitter, std::uint64_t seed) {
  Random random(seed);
  std::vector<std::int64_t> calls;
  std::int64_t t = Start;
  for (int i = 0; i < count; ++i) calls.push_back(t += every + random.Upto(jitter));
  return calls;
}

TEST(RefreshEstimator, FindsOutASwapThatDoesNotWait) {
  struct Case {
    const char* what;
    int hint;
    std::int64_t every, jitter, swapTakes;
    int calls;  // within this many calls at the latest
  };
  const Case cases[] = {
      {"returns at once, 2 ms frames", 60, Ms(2), 0, Ms(0.03), RefreshEstimator::QuickSamples},
      {"returns at once, 8 ms frames", 60, Ms(8), Ms(1), Ms(0.03), 20},
      {"returns at once, 5 ms frames on a reported 144 Hz", 144, Ms(5), 0, Ms(0.03), 30},
      // Not at once (a copy), but more returns than retraces.
      {"takes 0.5 ms, 5 ms frames", 60, Ms(5), Ms(0.5), Ms(0.5), 20},
  };
  for (const Case& c : cases) {
    RefreshEstimator estimator;
    estimator.Restart(1e9 / c.hint);
    EXPECT_EQ(FeedCalls(estimator, Calls(c.calls, c.every, c.jitter, 1), c.swapTakes),
              Verdict::NotBlocking)
        << c.what;
  }
}

TEST(RefreshEstimator, ReturnsOffAnyGridGiveUpAfterAWhileNotBefore) {
  // Refresh unknown and swaps at irregular moments: nothing says "no" at once, but no grid
  // ever fits either. Calls that took a while waited for something (a retrace, woken late
  // and at random); calls that returned at once did not.
  struct Case {
    std::int64_t swapTakes;
    Verdict verdict;
  };
  const Case cases[] = {{Ms(1), Verdict::Irregular}, {Ms(0.03), Verdict::NotBlocking}};
  for (const Case& c : cases) {
    RefreshEstimator estimator;
    estimator.Restart(0);
    Random random(5);
    const std::int64_t first = Start + Ms(3);
    for (std::int64_t t = first;; t += Ms(3) + random.Upto(Ms(9))) {
      estimator.SwapReturned(t - c.swapTakes, t);
      if (t - first < RefreshEstimator::GiveUpNs) {
        ASSERT_EQ(estimator.State(), Verdict::Unknown) << (t - first) / NsPerMs << " ms";
      } else {
        EXPECT_EQ(estimator.State(), c.verdict) << c.swapTakes << " ns swaps";
        break;
      }
    }
  }
}

TEST(RefreshEstimator, SteadyLoopFarFromTheReportedRefreshIsNoRetrace) {
  // A loop that never waits but runs at a steady 95 per second, its swap a 0.5 ms copy:
  // its returns lie on a grid, 58 % off the reported 60 Hz.
  RefreshEstimator estimator;
  estimator.Restart(1e9 / 60);
  for (std::int64_t call : Calls(60, Ms(10.5), 0, 1)) {
    estimator.SwapReturned(call, call + Ms(0.5));
    ASSERT_NE(estimator.State(), Verdict::Blocking);
  }
}

TEST(RefreshEstimator, QueueingSwapUnderFramesSlowerThanTheRetraceIsUnseen) {
  // 8 ms frames on 144 Hz: the queued frame is always on screen by the next swap, so every
  // swap returns at once, and no faster than the retraces.
  RefreshEstimator estimator;
  estimator.Restart(1e9 / 144);
  EXPECT_EQ(FeedCalls(estimator, Calls(RefreshEstimator::QuickSamples, Ms(8), Ms(0.5), 1), Ms(0.03)),
            Verdict::RetraceUnseen);
}

TEST(RefreshEstimator, QueueFillingAtTheStartIsNotMistakenForNoWait) {
  // A queueing swap takes the first frames at once, then waits for every retrace.
  RefreshEstimator estimator;
  estimator.Restart(1e9 / 60);
  const double period = 1e9 / 60;
  std::int64_t t = Start;
  for (int i = 0; i < RefreshEstimator::QueueDepth; ++i) {
    t += Ms(2);
    estimator.SwapReturned(t, t + Ms(0.03));
  }
  for (int k = 1; k <= 60; ++k) {
    const std::int64_t retrace = Start + std::llround(k * period);
    estimator.SwapReturned(t + Ms(2), retrace);
    t = retrace;
    ASSERT_NE(estimator.State(), Verdict::NotBlocking) << "retrace " << k;
  }
  EXPECT_EQ(estimator.State(), Verdict::Blocking);
  EXPECT_NEAR(estimator.PeriodNs() / period, 1.0, 1e-5);
}

// ---- PacingPolicy ----

TEST(PacingPolicy, WithoutVsyncItIsTheFrameScheduleExactly) {
  // Arrivals on time, late and very late, and cap changes, fed to the policy and to a bare
  // FrameSchedule: the same deadlines, and no swap interval asked for.
  struct Vsync {
    const char* what;
    int asked;
    bool granted;
    int reported;
  };
  const Vsync setups[] = {{"refused", 1, false, 0}, {"not asked", 0, true, 0}};
  for (const Vsync& v : setups) {
    PacingPolicy policy;
    FrameSchedule schedule;
    policy.SetReportedRefresh(60);
    policy.VsyncAsked(v.asked, v.granted, v.reported);
    policy.SetCap(60);
    schedule.SetCap(60);
    Random random(9);
    std::int64_t t = Start;
    for (int i = 0; i < 5000; ++i) {
      if (i % 997 == 500) {
        const int cap = i % 2 == 0 ? 30 : 60;
        policy.SetCap(cap);
        schedule.SetCap(cap);
      }
      t += Ms(1) + random.Upto(i % 50 == 0 ? Ms(40) : Ms(12));
      const std::int64_t deadline = schedule.NextDeadline(t);
      ASSERT_EQ(policy.NextDeadline(t, true), deadline) << v.what << ", frame " << i;
      ASSERT_EQ(policy.SwapInterval(), v.reported) << v.what;
      policy.SwapReturned(deadline, deadline + Ms(0.5));
      t = deadline + Ms(0.5);
    }
    EXPECT_EQ(policy.Mode(), PacingMode::CapSchedule) << v.what;
  }
}

struct Simulated {
  PacingPolicy policy;
  std::vector<Frame> frames;
};

Simulated Simulate(const DisplayConfig& display, const LoopConfig& loop) {
  Simulated run;
  Display model(display);
  run.frames = RunFrameLoop(run.policy, model, loop);
  return run;
}

TEST(PacingPolicy, ChoosesTheModeFromTheMeasuredRefresh) {
  struct Case {
    double hz;
    int cap;
    PacingMode mode;
    int interval;
  };
  const Case cases[] = {
      {59.94, 60, PacingMode::Retrace, 1},  {60.05, 60, PacingMode::Retrace, 1},
      {60.28, 60, PacingMode::Retrace, 1},  // 0.47 % off: still the retrace
      {60.32, 60, PacingMode::CapGrid, 1},  // 0.53 % off: the cap's grid
      {119.88, 60, PacingMode::Retrace, 2}, {120, 120, PacingMode::Retrace, 1},
      {144, 72, PacingMode::Retrace, 2},    {144, 48, PacingMode::Retrace, 3},
      {144, 60, PacingMode::CapGrid, 1},    {75, 60, PacingMode::CapGrid, 1},
      {50, 60, PacingMode::CapGrid, 1},     // a cap above the refresh: the swap paces
      {60, 0, PacingMode::CapSchedule, 1},  // no cap: nothing to measure for
  };
  for (SwapModel swap : {SwapModel::Blocking, SwapModel::OneQueued}) {
    for (const Case& c : cases) {
      DisplayConfig display;
      display.refreshHz = c.hz;
      display.swap = swap;
      display.returnJitterNs = Ms(0.1);
      LoopConfig loop;
      loop.cap = c.cap;
      loop.reportedHz = static_cast<int>(std::lround(c.hz));
      loop.buildNs = Ms(3);
      loop.seconds = 2;
      Simulated run = Simulate(display, loop);
      const std::string what = std::to_string(c.hz) + " Hz, cap " + std::to_string(c.cap) +
                               (swap == SwapModel::Blocking ? ", blocking" : ", one queued");
      EXPECT_EQ(Name(run.policy.Mode()), std::string(Name(c.mode))) << what;
      EXPECT_EQ(run.frames.back().interval, c.interval) << what;
      if (c.mode == PacingMode::CapSchedule) continue;
      EXPECT_NEAR(run.policy.MeasuredRefreshHz(), c.hz, c.hz * 1e-4) << what;
      // Decided within about half a second, and never changed its mind after.
      const std::size_t settled = SettledIn(run.frames, c.mode);
      ASSERT_LT(settled, run.frames.size()) << what;
      EXPECT_LE(run.frames[settled].handedOver - loop.startNs, Ms(500)) << what;
    }
  }
}

TEST(PacingPolicy, IntervalTheDriverRefusesLeavesTheCapsGrid) {
  for (double hz : {119.88, 120.0}) {
    DisplayConfig display;
    display.refreshHz = hz;
    display.maxInterval = 1;  // interval 2 refused
    LoopConfig loop;
    loop.reportedHz = 120;
    Simulated run = Simulate(display, loop);
    EXPECT_EQ(run.policy.Mode(), PacingMode::CapGrid) << hz;
    EXPECT_EQ(run.policy.SwapInterval(), 1) << hz;
    // The grid's 16.666… ms against 8.33 ms retraces: exactly 2 each at 120 Hz, and the
    // beat of 119.88 against 120 (0.12 Hz) slips a frame about 7 times a minute.
    const std::size_t settled = SettledIn(run.frames, PacingMode::CapGrid);
    ASSERT_LT(settled, run.frames.size()) << hz;
    const auto counts = RetracesOnScreen(run.frames, run.frames[settled].handedOver + Ms(100));
    EXPECT_LE(Total(counts) - Count(counts, 2), hz == 120.0 ? 0 : 8) << hz << ":" << Cadence(counts);
  }
}

TEST(PacingPolicy, IntervalTheDriverReportsButDoesNotKeepLeavesTheCapsGrid) {
  DisplayConfig display;
  display.refreshHz = 120;
  display.honoursInterval = false;  // reports 2, shows every retrace
  LoopConfig loop;
  loop.reportedHz = 120;
  loop.seconds = 10;
  Simulated run = Simulate(display, loop);
  EXPECT_EQ(run.policy.Mode(), PacingMode::CapGrid);
  const std::size_t settled = SettledIn(run.frames, PacingMode::CapGrid);
  ASSERT_LT(settled, run.frames.size());
  EXPECT_LE(run.frames[settled].handedOver - loop.startNs, NsPerSecond);
  const auto counts = RetracesOnScreen(run.frames, run.frames[settled].handedOver + Ms(100));
  EXPECT_EQ(Cadence(counts), Cadence(std::map<std::int64_t, int>{{2, Total(counts)}}));
}

TEST(PacingPolicy, NotBlockingSwapHandsOverToTheFrameSchedule) {
  struct Case {
    int reportedHz;
    int buildMs;
  };
  // Frames faster than the reported refresh: more returns than retraces give it away.
  const Case cases[] = {{60, 2}, {60, 5}, {60, 8}, {144, 2}, {144, 5}};
  for (const Case& c : cases) {
    DisplayConfig display;
    display.swap = SwapModel::NotBlocking;
    display.refreshHz = c.reportedHz;
    LoopConfig loop;
    loop.reportedHz = c.reportedHz;
    loop.buildNs = Ms(c.buildMs);
    loop.seconds = 5;
    Simulated run = Simulate(display, loop);
    const std::string what = std::to_string(c.reportedHz) + " Hz, " + std::to_string(c.buildMs) + " ms";
    EXPECT_EQ(run.policy.Mode(), PacingMode::CapSchedule) << what;
    EXPECT_EQ(run.policy.SwapInterval(), 1) << what << ": asks for nothing new";
    // The frame after the verdict anchors the schedule; from it on, 16/17 ms waits exactly.
    const std::size_t anchor = SettledIn(run.frames, PacingMode::CapSchedule) + 1;
    ASSERT_LT(anchor, run.frames.size()) << what;
    EXPECT_LE(run.frames[anchor].handedOver - loop.startNs, Ms(150)) << what;
    for (std::size_t k = 1; anchor + k < run.frames.size(); ++k) {
      ASSERT_EQ(run.frames[anchor + k].handedOver - run.frames[anchor].handedOver,
                Ms(static_cast<double>(k * 1000 / 60)))
          << what << ", frame " << k;
    }
  }
}

TEST(PacingPolicy, QueueingSwapUnderSlowFramesStillGetsTheCapsGrid) {
  // 8 ms builds on 144 Hz with a queueing swap: no swap ever waits, so the retrace is never
  // seen; the reported 144 Hz is no multiple of 60, so the exact grid paces.
  DisplayConfig display;
  display.refreshHz = 144;
  display.swap = SwapModel::OneQueued;
  LoopConfig loop;
  loop.reportedHz = 144;
  loop.buildNs = Ms(8);
  loop.seconds = 10;
  Simulated run = Simulate(display, loop);
  EXPECT_EQ(run.policy.Mode(), PacingMode::CapGrid);
  EXPECT_EQ(run.policy.MeasuredRefreshHz(), 0);
  const auto counts = RetracesOnScreen(run.frames, loop.startNs + NsPerSecond);
  EXPECT_EQ(Count(counts, 2) + Count(counts, 3), Total(counts)) << Cadence(counts);
  EXPECT_NEAR(static_cast<double>(Count(counts, 2)) / Count(counts, 3), 1.5, 0.03) << Cadence(counts);
}

TEST(PacingPolicy, SwapsWokenLateForAWhileDoNotLoseTheRetrace) {
  // A busy machine wakes every blocked swap 0.5–5 ms late for a stretch of the run. The swap
  // still waits: a mode chosen from a measurement stays, and a measurement that could not
  // finish falls back to the cap only until it is tried again.
  struct Case {
    const char* what;
    double hz;
    std::int64_t busyFrom, busyFor;  // s after the start
    PacingMode settled;              // the mode held from the end of the stretch on
    int interval;
  };
  const Case cases[] = {
      {"119.88 Hz, busy from 3 s for 4 s", 119.88, 3, 4, PacingMode::Retrace, 2},
      {"60.05 Hz, busy from 3 s for 4 s", 60.05, 3, 4, PacingMode::Retrace, 1},
      {"144 Hz, busy from 3 s for 4 s", 144, 3, 4, PacingMode::CapGrid, 1},
      {"144 Hz, busy from the start for 3 s", 144, 0, 3, PacingMode::CapGrid, 1},
  };
  for (const Case& c : cases) {
    DisplayConfig display;
    display.refreshHz = c.hz;
    display.returnJitterNs = Ms(0.1);
    LoopConfig loop;
    loop.reportedHz = static_cast<int>(std::lround(c.hz));
    loop.buildNs = Ms(3);
    loop.seconds = 20;
    display.busyFromNs = loop.startNs + c.busyFrom * NsPerSecond;
    display.busyUntilNs = display.busyFromNs + c.busyFor * NsPerSecond;
    display.lateMinNs = Ms(0.5);
    display.lateMaxNs = Ms(5);
    Simulated run = Simulate(display, loop);
    const std::size_t settled = SettledIn(run.frames, c.settled);
    ASSERT_LT(settled, run.frames.size()) << c.what << ": ended in " << Name(run.policy.Mode())
                                          << " at " << run.policy.MeasuredRefreshHz() << " Hz";
    const std::int64_t busyEnd = display.busyUntilNs;
    if (c.busyFrom > 0) {
      // Measured before the stretch, held through it.
      EXPECT_LT(run.frames[settled].handedOver, display.busyFromNs) << c.what;
    } else {
      // Measured again within a few seconds of the stretch's end.
      EXPECT_LT(run.frames[settled].handedOver - busyEnd,
                PacingPolicy::RemeasureFirstNs + 2 * NsPerSecond) << c.what;
    }
    EXPECT_EQ(run.frames.back().interval, c.interval) << c.what;
    EXPECT_NEAR(run.policy.MeasuredRefreshHz(), c.hz, c.hz * 1e-3) << c.what;
  }
}

// A 60.05 Hz display whose every blocked swap is woken 0.5–12 ms late, and a frame loop on it
// for `seconds` from `startNs`.
DisplayConfig WokenLateDisplay() {
  DisplayConfig display;
  display.refreshHz = 60.05;
  display.busyFromNs = 0;
  display.busyUntilNs = INT64_MAX;
  display.lateMinNs = Ms(0.5);
  display.lateMaxNs = Ms(12);
  return display;
}
LoopConfig WokenLateLoop(std::int64_t seconds, std::int64_t startNs = LoopConfig{}.startNs) {
  LoopConfig loop;
  loop.buildNs = Ms(3);
  loop.seconds = seconds;
  loop.startNs = startNs;
  return loop;
}
Simulated AlwaysWokenLate(std::int64_t seconds) {
  return Simulate(WokenLateDisplay(), WokenLateLoop(seconds));
}

// From each failed measurement (Measuring handing over to the cap) to the next try.
std::vector<std::int64_t> RemeasureGaps(const std::vector<Frame>& frames) {
  std::vector<std::int64_t> gaps;
  std::int64_t failedAt = -1;
  for (std::size_t i = 1; i < frames.size(); ++i) {
    const PacingMode was = frames[i - 1].mode, is = frames[i].mode;
    if (was == PacingMode::Measuring && is == PacingMode::CapSchedule)
      failedAt = frames[i].returned;
    if (was != PacingMode::Measuring && is == PacingMode::Measuring && failedAt >= 0)
      gaps.push_back(frames[i].returned - failedAt);
  }
  return gaps;
}

TEST(PacingPolicy, SwapsWokenLateAllTheTimeAreMeasuredAgainRarely) {
  // Never a grid: the cap paces, and the measurement is tried again at growing intervals
  // rather than every few seconds.
  Simulated run = AlwaysWokenLate(60);
  int tries = 0;
  for (std::size_t i = 1; i < run.frames.size(); ++i) {
    tries += run.frames[i].mode == PacingMode::Measuring &&
             run.frames[i - 1].mode != PacingMode::Measuring;
  }
  EXPECT_EQ(run.policy.Mode(), PacingMode::CapSchedule);
  EXPECT_GE(tries, 2);  // 3 + 6 + 12 + 24 s of back-off fit a minute
  EXPECT_LE(tries, 5);
}

TEST(PacingPolicy, RemeasureBackOffDoublesFromItsFirstToItsLastAndStaysThere) {
  // Each failed measurement (1.5 s without a grid) hands over to the cap; the next try comes
  // 3, 6, 12, 24 and then every 48 s after the failure, to within a frame.
  Simulated run = AlwaysWokenLate(200);
  const std::vector<std::int64_t> gaps = RemeasureGaps(run.frames);
  const std::int64_t expected[] = {3, 6, 12, 24, 48, 48};
  ASSERT_GE(gaps.size(), std::size(expected));
  for (std::size_t k = 0; k < std::size(expected); ++k)
    EXPECT_NEAR(static_cast<double>(gaps[k]), static_cast<double>(expected[k] * NsPerSecond),
                static_cast<double>(Ms(40)))
        << "try " << k + 2;
}

TEST(PacingPolicy, AnotherClockStartsTheBackOffAgainFromItsFirst) {
  // After a minute of failures the next try is far off; a new clock (or display) measures at
  // once, and a failure there is tried again after the first back-off, not the grown one.
  Simulated run = AlwaysWokenLate(60);
  ASSERT_GE(RemeasureGaps(run.frames).size(), 3u);
  run.policy.Restart();
  EXPECT_EQ(Name(run.policy.Mode()), std::string("Measuring"));
  Display model(WokenLateDisplay());
  const std::int64_t later = run.frames.back().returned + NsPerSecond;
  const std::vector<Frame> frames = RunFrameLoop(run.policy, model, WokenLateLoop(10, later));
  const std::vector<std::int64_t> gaps = RemeasureGaps(frames);
  ASSERT_FALSE(gaps.empty());
  EXPECT_NEAR(static_cast<double>(gaps[0]), static_cast<double>(PacingPolicy::RemeasureFirstNs),
              static_cast<double>(Ms(40)));
}

TEST(PacingPolicy, IntervalOneRefusedWhileMeasuringLeavesTheCapToPace) {
  // The driver had interval 2 in force and refuses the 1 a measurement needs: the retrace
  // cannot be measured, so the cap paces, over what the driver keeps, and 1 is not asked again.
  PacingPolicy policy;
  policy.SetReportedRefresh(60);
  policy.SetCap(60);
  policy.VsyncAsked(1, true, 2);
  ASSERT_EQ(Name(policy.Mode()), std::string("Measuring"));
  ASSERT_EQ(policy.SwapInterval(), 1);
  policy.SwapIntervalSet(1, false, 2);
  EXPECT_EQ(Name(policy.Mode()), std::string("CapSchedule"));
  EXPECT_EQ(policy.SwapInterval(), 2);
  EXPECT_EQ(policy.NextDeadline(Start, true), Start);  // anchors the cap's schedule
  EXPECT_EQ(policy.NextDeadline(Start + Ms(1), true), Start + Ms(16));
}

TEST(PacingPolicy, AdaptiveVsyncReportedAsMinusOneStillWaitsForTheRetrace) {
  // A driver that keeps adaptive vsync in force reports interval -1: the swap still waits for
  // the retrace whenever the frame is on time, so it is measured like interval 1.
  for (const bool askedFirst : {false, true}) {
    PacingPolicy policy;
    policy.SetReportedRefresh(60);
    policy.SwapIntervalSet(-1, true, -1);  // in force when the window opened
    policy.SetCap(60);
    if (askedFirst) policy.VsyncAsked(1, true, -1);  // asked for 1, the driver keeps -1
    else policy.VsyncAsked(1, true, 1);
    EXPECT_EQ(Name(policy.Mode()), std::string("Measuring")) << askedFirst;
    EXPECT_EQ(policy.SwapInterval(), 1);
    policy.SwapIntervalSet(1, true, -1);
    EXPECT_EQ(Name(policy.Mode()), std::string("Measuring")) << askedFirst;
  }
  // Swaps that block until the next retrace of a 60.05 Hz display, 3 ms of building apart,
  // with -1 reported in force all along.
  PacingPolicy policy;
  policy.SetReportedRefresh(60);
  policy.SetCap(60);
  policy.VsyncAsked(1, true, -1);
  const double period = 1e9 / 60.05;
  std::int64_t t = Start;
  while (t < Start + 2 * NsPerSecond) {
    t = std::max(t, policy.NextDeadline(t, true));
    const auto retraces = static_cast<std::int64_t>(std::ceil((t - Start) / period));
    const std::int64_t returned = Start + std::llround(retraces * period) + 50'000;
    policy.SwapReturned(t, returned);
    if (policy.SwapInterval() != 1) policy.SwapIntervalSet(policy.SwapInterval(), true, -1);
    t = returned + Ms(3);
  }
  EXPECT_EQ(Name(policy.Mode()), std::string("Retrace"));
  EXPECT_EQ(policy.SwapInterval(), 1);
  EXPECT_NEAR(policy.MeasuredRefreshHz(), 60.05, 0.06);
}

// A policy that has measured a blocking 120 Hz display under cap 60 (Retrace, interval 2).
PacingPolicy MeasuredAt120() {
  DisplayConfig display;
  display.refreshHz = 120;
  LoopConfig loop;
  loop.reportedHz = 120;
  loop.seconds = 1;
  Simulated run = Simulate(display, loop);
  return run.policy;
}

TEST(PacingPolicy, CapChangeKeepsTheMeasurement) {
  PacingPolicy policy = MeasuredAt120();
  ASSERT_EQ(policy.Mode(), PacingMode::Retrace);
  ASSERT_EQ(policy.SwapInterval(), 2);
  struct Step {
    int cap;
    PacingMode mode;
    int interval;
  };
  const Step steps[] = {
      {120, PacingMode::Retrace, 1}, {40, PacingMode::Retrace, 3},     {50, PacingMode::CapGrid, 1},
      {0, PacingMode::CapSchedule, 1}, {60, PacingMode::Retrace, 2},
  };
  for (const Step& s : steps) {
    policy.SetCap(s.cap);
    EXPECT_EQ(Name(policy.Mode()), std::string(Name(s.mode))) << "cap " << s.cap;
    EXPECT_EQ(policy.SwapInterval(), s.interval) << "cap " << s.cap;
  }
  EXPECT_NEAR(policy.MeasuredRefreshHz(), 120, 0.01);
}

TEST(PacingPolicy, NoCapAndVsyncLeavesThePacingToTheSwap) {
  PacingPolicy policy;
  policy.SetReportedRefresh(60);
  policy.VsyncAsked(1, true, 1);
  policy.SetCap(0);
  EXPECT_EQ(policy.Mode(), PacingMode::CapSchedule);
  EXPECT_EQ(policy.SwapInterval(), 1);
  for (std::int64_t now : {Start, Start + 1, Start + Ms(3)}) EXPECT_EQ(policy.NextDeadline(now, true), now);
}

TEST(PacingPolicy, FrameNotSwappedIsPacedByTheCap) {
  // A hidden window swaps nothing, so nothing would wait for the retrace.
  PacingPolicy policy = MeasuredAt120();
  ASSERT_EQ(policy.Mode(), PacingMode::Retrace);
  const std::int64_t first = policy.NextDeadline(Start, false);
  const std::int64_t expected[] = {16, 33, 50, 66, 83, 100};
  std::int64_t deadline = first;
  for (std::int64_t ms : expected) {
    deadline = policy.NextDeadline(deadline + Ms(1), false);
    EXPECT_EQ(deadline - first, Ms(static_cast<double>(ms)));
  }
  EXPECT_EQ(policy.NextDeadline(Start + NsPerSecond, true), Start + NsPerSecond) << "swapped: no wait";
}

TEST(PacingPolicy, AnotherDisplayOrClockMeasuresAgain) {
  PacingPolicy moved = MeasuredAt120();
  moved.SetReportedRefresh(120);  // the same: nothing happens
  EXPECT_EQ(moved.Mode(), PacingMode::Retrace);
  moved.SetReportedRefresh(144);
  EXPECT_EQ(moved.Mode(), PacingMode::Measuring);
  EXPECT_EQ(moved.SwapInterval(), 1);
  EXPECT_EQ(moved.MeasuredRefreshHz(), 0);

  PacingPolicy restarted = MeasuredAt120();
  restarted.Restart();
  EXPECT_EQ(restarted.Mode(), PacingMode::Measuring);
}

TEST(PacingPolicy, VsyncTurnedOffAndOnAgain) {
  PacingPolicy policy = MeasuredAt120();
  policy.VsyncAsked(0, true, 0);
  EXPECT_EQ(policy.Mode(), PacingMode::CapSchedule);
  EXPECT_EQ(policy.SwapInterval(), 0);
  policy.VsyncAsked(1, true, 1);  // the measurement still holds
  EXPECT_EQ(policy.Mode(), PacingMode::Retrace);
  EXPECT_EQ(policy.SwapInterval(), 2);
}

TEST(PacingPolicy, AsksForNothingBeforeTheProgramAsksForVsync) {
  // The driver's default interval (1 here) stays until the program says what it wants.
  PacingPolicy policy;
  policy.SwapIntervalSet(1, true, 1);
  EXPECT_EQ(policy.SwapInterval(), 1);
  EXPECT_EQ(policy.Mode(), PacingMode::CapSchedule);
  policy.SetCap(60);
  EXPECT_EQ(policy.SwapInterval(), 1);
  policy.VsyncAsked(0, true, 0);
  EXPECT_EQ(policy.SwapInterval(), 0);
  policy.VsyncAsked(1, true, 1);
  EXPECT_EQ(policy.Mode(), PacingMode::Measuring);
}

// ---- The cadence each display gives, over a minute of frames ----

enum class Expect {
  EveryRetrace,     // one frame per retrace: no retrace shows a frame twice, no 33 ms
  EveryOther,       // two retraces per frame, off-cadence frames at most `offPerMinute`
  TwoAndThree,      // only 2s and 3s, in the ratio 3:2
  OneAndTwoAt60,    // only 1s and 2s, 60 frames per second held
  FrameSchedule,    // the FrameSchedule's 16/17 ms waits exactly
};

struct Row {
  const char* name;
  double hz;  // 0: vsync refused
  Expect expect;
  int offPerMinute = 0;
};

void CheckRow(const Row& row, const std::vector<Frame>& frames, const LoopConfig& loop,
              const std::string& what) {
  ASSERT_GT(frames.size(), 3000u) << what;
  if (row.expect == Expect::FrameSchedule) {
    // The first frame anchors; none is late with these builds.
    for (std::size_t k = 1; k < frames.size(); ++k) {
      ASSERT_EQ(frames[k].handedOver - frames[0].handedOver, Ms(static_cast<double>(k * 1000 / 60)))
          << what << ", frame " << k;
    }
    return;
  }
  // The first second measures; the cadence is judged on the 59 after.
  const std::int64_t from = loop.startNs + NsPerSecond;
  const auto counts = RetracesOnScreen(frames, from);
  const auto count = [&counts](std::int64_t retraces) { return Count(counts, retraces); };
  const int frameCount = Total(counts);
  const double seconds = static_cast<double>(frames.back().handedOver - from) / 1e9;
  switch (row.expect) {
    case Expect::EveryRetrace: {
      EXPECT_EQ(Cadence(counts), Cadence(std::map<std::int64_t, int>{{1, frameCount}})) << what;
      const double period = 1e9 / row.hz;
      for (std::size_t i = 1; i < frames.size(); ++i) {
        if (frames[i - 1].handedOver < from) continue;
        ASSERT_LT(static_cast<double>(frames[i].returned - frames[i - 1].returned), 1.5 * period)
            << what << ", frame " << i;
      }
      break;
    }
    case Expect::EveryOther:
      EXPECT_LE(frameCount - count(2), row.offPerMinute) << what << ":" << Cadence(counts);
      break;
    case Expect::TwoAndThree:
      EXPECT_EQ(count(2) + count(3), frameCount) << what << ":" << Cadence(counts);
      EXPECT_NEAR(static_cast<double>(count(2)) / count(3), 1.5, 0.03) << what << ":" << Cadence(counts);
      break;
    case Expect::OneAndTwoAt60:
      EXPECT_EQ(count(1) + count(2), frameCount) << what << ":" << Cadence(counts);
      EXPECT_NEAR(frameCount / seconds, 60.0, 0.05) << what << ":" << Cadence(counts);
      break;
    case Expect::FrameSchedule: break;
  }
}

TEST(SwapPacingCadence, EveryRefreshBuildTimeAndSwapModel) {
  const Row rows[] = {
      {"59.94 Hz", 59.94, Expect::EveryRetrace},
      {"60 Hz", 60, Expect::EveryRetrace},
      {"60.005 Hz", 60.005, Expect::EveryRetrace},
      {"60.05 Hz", 60.05, Expect::EveryRetrace},
      {"75 Hz", 75, Expect::OneAndTwoAt60},
      {"119.88 Hz", 119.88, Expect::EveryOther, 8},
      {"120 Hz", 120, Expect::EveryOther, 0},
      {"143.856 Hz", 143.856, Expect::TwoAndThree},
      {"144 Hz", 144, Expect::TwoAndThree},
      {"vsync refused", 0, Expect::FrameSchedule},
  };
  for (const Row& row : rows) {
    for (int buildMs : {2, 5, 8}) {
      for (SwapModel swap : {SwapModel::Blocking, SwapModel::OneQueued}) {
        // Retrace phases against the loop, so that no row passes by a lucky one. The first
        // puts a retrace 0.3 ms before the first frame is ready: the cap's whole milliseconds
        // then straddle the retraces at 120 Hz.
        LoopConfig loop;
        for (std::int64_t phase : {loop.startNs + Ms(buildMs) - Ms(0.3), Ms(5.9), Ms(11.4)}) {
          DisplayConfig display;
          display.refreshHz = row.hz > 0 ? row.hz : 60;
          display.swap = row.hz > 0 ? swap : SwapModel::Refused;
          display.phaseNs = phase;
          display.returnJitterNs = Ms(0.1);
          display.seed = static_cast<std::uint64_t>(phase);
          loop.reportedHz = static_cast<int>(std::lround(display.refreshHz));
          loop.buildNs = Ms(buildMs);
          Simulated run = Simulate(display, loop);
          const std::string what = std::string(row.name) + ", " + std::to_string(buildMs) +
                                   " ms builds, " +
                                   (swap == SwapModel::Blocking ? "blocking" : "one queued") +
                                   ", phase " + std::to_string(phase) + " ns, ended in " +
                                   Name(run.policy.Mode());
          CheckRow(row, run.frames, loop, what);
        }
      }
    }
  }
}

}  // namespace
