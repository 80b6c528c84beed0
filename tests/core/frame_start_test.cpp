// FrameStartPlanner on made-up timestamps: the lead it gives, its bounds, its back-off, the
// retrace's hand-over it learns, and a frame loop on the cap's schedule and on a retrace
// where one frame's work suddenly triples.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/core/frame_pacing.h"
#include "platform/core/frame_start.h"
#include "platform/core/time_units.h"

namespace {

using kit::FrameSchedule;
using kit::FrameStartPlanner;
using kit::NsPerMs;

constexpr std::int64_t Ms(double ms) { return static_cast<std::int64_t>(ms * NsPerMs); }
constexpr std::int64_t Margin = FrameStartPlanner::MarginNs;
// An arbitrary clock origin, so nothing leans on time starting at 0.
constexpr std::int64_t Start = 7'123'456'789;

// Frames with no slot to aim at, each taking `work` from its start to ready.
void Feed(FrameStartPlanner& planner, std::int64_t& now, const std::vector<std::int64_t>& work) {
  for (std::int64_t w : work) {
    planner.StartNow(now);
    now += w;
    planner.FrameReady(now);
    now += Ms(16);
  }
}

TEST(FrameStartPlanner, StartsAtOnceUntilEnoughFramesAreMeasured) {
  FrameStartPlanner planner;
  std::int64_t now = Start;
  for (int k = 0; k < FrameStartPlanner::MinSamples; ++k) {
    const std::int64_t slot = now + Ms(16);
    EXPECT_EQ(planner.StartAt(slot, now), now) << "frame " << k;
    now += Ms(2);
    planner.FrameReady(now);
    now = slot;
  }
  EXPECT_EQ(planner.StartAt(now + Ms(16), now), now + Ms(16) - Ms(2) - Margin);
}

// The lead covers the percentile's rank of the last Window frames, not their mean: a few long
// frames in a second stay above it, a few more move it to their length.
TEST(FrameStartPlanner, LeadIsAHighPercentileOfRecentWorkPlusTheMargin) {
  struct Case {
    const char* name;
    int longFrames;  // of 10 ms among 2 ms ones, last in the window
    std::int64_t predicted;
  };
  const Case cases[] = {
      {"all alike", 0, Ms(2)},
      {"three long: above the 57th of 60", 3, Ms(2)},
      {"four long: the 57th is one", 4, Ms(10)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::int64_t> work(FrameStartPlanner::Window - c.longFrames, Ms(2));
    work.insert(work.begin() + work.size() / 2, c.longFrames, Ms(10));
    FrameStartPlanner planner;
    std::int64_t now = Start;
    Feed(planner, now, work);
    EXPECT_EQ(planner.PredictedWorkNs(), c.predicted);
    EXPECT_EQ(planner.LeadNs(), c.predicted + Margin);
  }
  // Only the last Window frames count: long ones a second ago are forgotten.
  FrameStartPlanner planner;
  std::int64_t now = Start;
  Feed(planner, now, std::vector<std::int64_t>(30, Ms(9)));
  Feed(planner, now, std::vector<std::int64_t>(FrameStartPlanner::Window, Ms(1)));
  EXPECT_EQ(planner.PredictedWorkNs(), Ms(1));
}

TEST(FrameStartPlanner, AStartIsNeverBeforeNowNorAfterTheSlotLessTheMargin) {
  FrameStartPlanner planner;
  std::int64_t now = Start;
  Feed(planner, now, std::vector<std::int64_t>(20, Ms(4)));
  struct Case {
    const char* name;
    std::int64_t slotAhead;  // the slot, after now
    std::int64_t expected;   // the start, after now
  };
  const Case cases[] = {
      {"room to wait", Ms(16), Ms(16) - Ms(4) - Margin},
      {"just the lead", Ms(4) + Margin, 0},
      {"less than the lead", Ms(3), 0},
      {"a slot already past", -Ms(5), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrameStartPlanner copy = planner;
    EXPECT_EQ(copy.StartAt(now + c.slotAhead, now), now + c.expected);
  }
}

TEST(FrameStartPlanner, ANearMissBacksOffAtOnceHoldsThenFades) {
  FrameStartPlanner planner;
  std::int64_t now = Start;
  Feed(planner, now, std::vector<std::int64_t>(30, Ms(2)));
  ASSERT_EQ(planner.LeadNs(), Ms(2) + Margin);
  // A frame over its lead backs it off to its work, an eighth more and the margin, but at
  // most to twice the lead it had.
  struct Overrun {
    std::int64_t work, lead;
  };
  for (const Overrun& o : {Overrun{Ms(2.6), Ms(2.6) + Ms(2.6) / 8 + Margin},
                           Overrun{Ms(5), 2 * (Ms(2) + Margin)}}) {
    FrameStartPlanner copy = planner;
    const std::int64_t s = now + Ms(16);
    copy.FrameReady(copy.StartAt(s, now) + o.work);
    EXPECT_EQ(copy.LeadNs(), o.lead) << o.work;
  }
  const std::int64_t slot = now + Ms(16);
  now = planner.StartAt(slot, now) + Ms(5);
  planner.FrameReady(now);
  const std::int64_t backedOff = 2 * (Ms(2) + Margin);
  // Ordinary frames again: the back-off holds, then fades to the percentile.
  now = slot;
  Feed(planner, now, std::vector<std::int64_t>(FrameStartPlanner::HoldFrames, Ms(2)));
  EXPECT_EQ(planner.LeadNs(), backedOff);
  Feed(planner, now, std::vector<std::int64_t>(30, Ms(2)));
  EXPECT_EQ(planner.LeadNs(), Ms(2) + Margin);
  // Ready inside the near-miss distance counts too; just outside it does not.
  for (const std::int64_t before : {FrameStartPlanner::NearMissNs - 1, FrameStartPlanner::NearMissNs}) {
    FrameStartPlanner copy = planner;
    const std::int64_t s = now + Ms(16);
    copy.StartAt(s, now);
    copy.FrameReady(s - before);
    EXPECT_EQ(copy.LeadNs() > Ms(2) + Margin, before < FrameStartPlanner::NearMissNs) << before;
  }
}

TEST(FrameStartPlanner, AFrameShownLateThoughReadyInTimeGrowsTheHandOverWhichFadesSlowly) {
  FrameStartPlanner planner;
  std::int64_t now = Start;
  Feed(planner, now, std::vector<std::int64_t>(30, Ms(2)));
  const std::int64_t lead = planner.LeadNs();
  ASSERT_EQ(planner.HandOverNs(), FrameStartPlanner::MinHandOverNs);
  // Ready late by the kit's own clock: the lead backs off, the hand-over is not to blame.
  {
    FrameStartPlanner copy = planner;
    const std::int64_t s = now + Ms(16);
    copy.FrameReady(copy.StartAt(s, now) + Ms(2) + lead);
    copy.FrameMissed();
    EXPECT_GT(copy.LeadNs(), lead);
    EXPECT_EQ(copy.HandOverNs(), FrameStartPlanner::MinHandOverNs);
  }
  // Ready in time, shown late: the hand-over grows by half (at least the margin), the lead
  // stays the work's; to its ceiling and no further.
  std::int64_t expected = FrameStartPlanner::MinHandOverNs;
  for (int miss = 0; miss < 12; ++miss) {
    const std::int64_t s = now + Ms(16);
    planner.FrameReady(planner.StartAt(s, now) + Ms(2));
    expected -= (expected - FrameStartPlanner::MinHandOverNs) / FrameStartPlanner::HandOverFadeFrames;
    planner.FrameMissed();
    expected = std::min(expected + std::max(expected / 2, Margin), FrameStartPlanner::MaxHandOverNs);
    EXPECT_EQ(planner.HandOverNs(), expected) << "miss " << miss;
    EXPECT_EQ(planner.LeadNs(), lead);
    now = s;
  }
  EXPECT_EQ(planner.HandOverNs(), FrameStartPlanner::MaxHandOverNs);
  // Frames shown in time bring it down: hardly within a second (60 frames), half its excess
  // in ln 2 of the fade's frames (6 s at 60), the rest in a minute or so.
  const std::int64_t excess = FrameStartPlanner::MaxHandOverNs - FrameStartPlanner::MinHandOverNs;
  Feed(planner, now, std::vector<std::int64_t>(60, Ms(2)));
  EXPECT_GT(planner.HandOverNs(), FrameStartPlanner::MinHandOverNs + excess * 85 / 100);
  Feed(planner, now,
       std::vector<std::int64_t>(static_cast<std::size_t>(
                                     std::log(2.0) * FrameStartPlanner::HandOverFadeFrames) - 60,
                                 Ms(2)));
  EXPECT_NEAR(static_cast<double>(planner.HandOverNs() - FrameStartPlanner::MinHandOverNs),
              excess / 2.0, excess * 0.02);
  Feed(planner, now, std::vector<std::int64_t>(20 * FrameStartPlanner::HandOverFadeFrames, Ms(2)));
  EXPECT_LT(planner.HandOverNs(), FrameStartPlanner::MinHandOverNs + FrameStartPlanner::HandOverFadeFrames);
}

// The work of frame k in the loops below: 3 ms with a little spread, the spike frame three
// times what the planner predicted when it started.
std::int64_t Work(int k, int spike, const FrameStartPlanner& planner) {
  if (k == spike) return 3 * planner.PredictedWorkNs();
  return Ms(3) + (k * 37 % 11) * Ms(0.02);
}

constexpr int Frames = 600;
constexpr int Spike = 300;

// The cap's schedule at 60: a frame on time swaps at its deadline; a late one at once, and
// the schedule counts on from it.
TEST(FrameStartPlanner, ASpikeOnTheCapMissesOnlyItsOwnSlot) {
  FrameSchedule schedule;
  schedule.SetCap(60);
  FrameStartPlanner planner;
  std::int64_t now = Start;
  schedule.NextDeadline(now);  // the first frame anchors the schedule
  std::vector<int> late;
  std::vector<std::int64_t> swaps;
  std::int64_t startedBefore = 0;  // the latest start seen, before its slot
  for (int k = 0; k < Frames; ++k) {
    std::int64_t slot = 0;
    ASSERT_TRUE(schedule.PeekDeadline(slot));
    const std::int64_t start = planner.StartAt(slot, now);
    ASSERT_GE(start, now);
    now = start + Ms(0.05);  // woken a little late
    if (k > 100 && k < Spike) startedBefore = std::max(startedBefore, slot - start);
    now += Work(k, Spike, planner);
    planner.FrameReady(now);
    const std::int64_t deadline = schedule.NextDeadline(now);
    if (now > slot) late.push_back(k);
    now = deadline;
    swaps.push_back(now);
  }
  EXPECT_EQ(late, std::vector<int>{Spike});
  // Once measured, frames start within the lead: the late wake-up, 3.2 ms of work and the
  // margin, not a frame ahead.
  EXPECT_LE(startedBefore, Ms(3.25) + Margin + Ms(0.01));
  // After the spike every interval is a slot's again.
  for (int k = Spike + 1; k < Frames; ++k) {
    const std::int64_t interval = swaps[k] - swaps[k - 1];
    EXPECT_TRUE(interval == Ms(16) || interval == Ms(17)) << "frame " << k << ": " << interval;
  }
}

// A 60 Hz retrace: a frame is shown at the first retrace after it is ready and handed over
// (`handOver` of the swap's own), and at least one retrace after the frame before; the swap
// returns at that retrace. The kit aims at the next retrace less the planner's hand-over and
// tells it of a frame shown a retrace late. Returns the frames that stayed on screen beyond
// one retrace.
std::vector<std::int64_t> RunOnTheRetrace(std::int64_t handOver, int frames, int spike) {
  const double period = 1e9 / 60;
  const auto retraceAt = [&](std::int64_t n) { return Start + std::llround(n * period); };
  FrameStartPlanner planner;
  std::int64_t shownAt = 0;  // the retrace number of the last frame shown
  std::int64_t now = retraceAt(0);
  std::vector<std::int64_t> repeats;
  for (int k = 0; k < frames; ++k) {
    const std::int64_t slot = retraceAt(shownAt + 1);
    now = planner.StartAt(slot - planner.HandOverNs(), now) + Ms(0.05);
    now += Work(k, spike, planner);
    planner.FrameReady(now);
    const std::int64_t complete = now + handOver;
    std::int64_t n = static_cast<std::int64_t>(std::floor((complete - Start) / period)) + 1;
    n = std::max(n, shownAt + 1);
    if (n > shownAt + 1) repeats.push_back(k);
    shownAt = n;
    now = retraceAt(n) + Ms(0.02);  // the swap's return, woken just after
    if (static_cast<double>(now - slot) > period / 2) planner.FrameMissed();
  }
  return repeats;
}

TEST(FrameStartPlanner, ASpikeOnTheRetraceRepeatsOnlyOneRetrace) {
  EXPECT_EQ(RunOnTheRetrace(Ms(0.3), Frames, Spike), std::vector<std::int64_t>{Spike});
}

// A copy to the window slower than the hand-over the planner starts with: the first frames
// shown late teach it, and after that at most one frame in 250 is shown late, as it fades
// back towards its least and is taught again.
TEST(FrameStartPlanner, AHandOverSlowerThanAssumedIsLearnedFromTheFramesShownLate) {
  for (const double handOverMs : {0.9, 1.4, 2.5}) {
    SCOPED_TRACE(handOverMs);
    const std::vector<std::int64_t> repeats = RunOnTheRetrace(Ms(handOverMs), 3600, -1);
    const auto learning = std::count_if(repeats.begin(), repeats.end(),
                                        [](std::int64_t k) { return k < 60; });
    EXPECT_LE(learning, 3);
    EXPECT_LE(static_cast<long>(repeats.size()) - learning, 3600 / 250) << ::testing::PrintToString(repeats);
  }
}

}  // namespace
