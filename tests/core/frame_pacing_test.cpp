// FrameSchedule, driven with made-up timestamps in nanoseconds: nothing here sleeps.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/core/time_units.h"
#include "platform/core/frame_pacing.h"

namespace {

using kit::FrameSchedule;
using kit::NsPerMs;
using kit::NsPerSecond;

constexpr std::int64_t Ms(std::int64_t ms) { return ms * NsPerMs; }
constexpr std::int64_t Us(std::int64_t us) { return us * 1000; }

// An arbitrary clock origin, so nothing leans on time starting at 0.
constexpr std::int64_t Start = 7'123'456'789;

TEST(FrameSchedule, EveryCapsWaitsAddUpToExactlyOneSecond) {
  for (int cap : {1, 3, 7, 24, 30, 59, 60, 61, 75, 120, 144, 240, 999, 1000, 1001, 4096}) {
    FrameSchedule schedule;
    schedule.SetCap(cap);
    const std::int64_t shortest = Ms(1000 / cap);
    const std::int64_t longest = Ms((1000 + cap - 1) / cap);
    std::int64_t total = 0;
    for (int k = 0; k < cap; ++k) {
      const std::int64_t wait = schedule.WaitLength(k);
      ASSERT_TRUE(wait == shortest || wait == longest) << "cap " << cap << ", wait " << k;
      total += wait;
    }
    EXPECT_EQ(total, NsPerSecond) << "cap " << cap;
    // The pattern repeats every cap waits, however far the slot has gone.
    const std::int64_t far = std::numeric_limits<std::int64_t>::max() / cap * cap;
    EXPECT_EQ(schedule.WaitLength(far - cap + 1), schedule.WaitLength(1)) << "cap " << cap;
  }
}

TEST(FrameSchedule, SixtyWaitsStartShortThenLong) {
  // ⌊(k+1)·1000/60⌋ − ⌊k·1000/60⌋: 16, 33−16, 50−33, 66−50, 83−66, 100−83.
  FrameSchedule schedule;
  schedule.SetCap(60);
  const std::int64_t expected[] = {16, 17, 17, 16, 17, 17};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(schedule.WaitLength(k), Ms(expected[k])) << k;
}

// A frame loop that does some work, asks for its deadline, sleeps until it and wakes a little
// late, as real sleeps do. Deadline k must be Start + ⌊k·1000/cap⌋ ms however late the wakes.
TEST(FrameSchedule, OnTimeFramesKeepToTheGridWithoutDrift) {
  struct Case {
    int cap;
    int frames;
    std::int64_t work;       // from waking to asking for the next deadline
    std::int64_t overshoot;  // how late each sleep returns
    std::int64_t lastDeadline;
  };
  const Case cases[] = {
      {60, 60, 0, 0, Ms(1000)},
      {60, 600, Ms(2), Us(100), Ms(10'000)},
      {60, 36'000, Ms(5), Us(150), Ms(600'000)},
      {144, 1440, Ms(1), Us(50), Ms(10'000)},
      {7, 21, Ms(20), Ms(3), Ms(3000)},
      {1, 5, Ms(10), Ms(1), Ms(5000)},
  };
  for (const Case& c : cases) {
    FrameSchedule schedule;
    schedule.SetCap(c.cap);
    ASSERT_EQ(schedule.NextDeadline(Start), Start) << "the first frame has nothing to wait for";
    std::int64_t deadline = Start;
    for (int k = 1; k <= c.frames; ++k) {
      const std::int64_t woke = deadline + c.overshoot;
      deadline = schedule.NextDeadline(woke + c.work);
      ASSERT_EQ(deadline, Start + Ms(std::int64_t{k} * 1000 / c.cap)) << "cap " << c.cap << ", frame " << k;
    }
    EXPECT_EQ(deadline - Start, c.lastDeadline) << "cap " << c.cap;
  }
}

TEST(FrameSchedule, LateFrameGoesAtOnceAndTheNextWaitCountsFromIt) {
  FrameSchedule schedule;
  schedule.SetCap(60);  // waits 16, 17, 17, 16, 17, 17 ms
  struct Step {
    std::int64_t arrival, deadline;
  };
  const Step steps[] = {
      {Start, Start},                      // anchors
      {Start + Ms(10), Start + Ms(16)},    // wait 0: on time
      {Start + Ms(40), Start + Ms(40)},    // wait 1 would end at 33: late, goes at once
      {Start + Ms(41), Start + Ms(57)},    // wait 2 (17, the slot went on) from 40, not from 33
      {Start + Ms(57), Start + Ms(73)},    // exactly on its deadline: on time; wait 3 is 16
      {Start + Ms(500), Start + Ms(500)},  // very late: nothing is made up
      {Start + Ms(501), Start + Ms(517)},  // wait 5 (17)
  };
  for (const Step& s : steps) {
    EXPECT_EQ(schedule.NextDeadline(s.arrival) - Start, s.deadline - Start)
        << "arrival at " << (s.arrival - Start) / NsPerMs << " ms";
  }
}

TEST(FrameSchedule, NoCapNeverWaits) {
  for (int cap : {0, -1, INT_MIN}) {
    FrameSchedule schedule;
    schedule.SetCap(cap);
    for (std::int64_t now : {Start, Start, Start + 1, Start + Ms(1), Start + NsPerSecond}) {
      EXPECT_EQ(schedule.NextDeadline(now), now) << "cap " << cap;
    }
    EXPECT_EQ(schedule.WaitLength(0), 0) << "cap " << cap;
    EXPECT_EQ(schedule.WaitLength(12345), 0) << "cap " << cap;
  }
}

TEST(FrameSchedule, HugeCapDoesNotOverflow) {
  FrameSchedule schedule;
  schedule.SetCap(INT_MAX);
  EXPECT_EQ(schedule.NextDeadline(Start), Start);
  // Far more frames per second than milliseconds: almost every wait is 0.
  EXPECT_EQ(schedule.NextDeadline(Start + 1), Start + 1);
  EXPECT_EQ(schedule.WaitLength(INT_MAX - 1), Ms(1));  // the last wait of each second
  EXPECT_EQ(schedule.WaitLength(std::numeric_limits<std::int64_t>::max()), 0);
}

TEST(FrameSchedule, CapChangeRestartsTheSlotsFromTheLastDeadline) {
  struct Step {
    int newCap;  // 0 keeps the cap; a negative value means "set no cap"
    std::int64_t arrival, deadline;
  };
  const Step steps[] = {
      {60, Start, Start},
      {0, Start + Ms(1), Start + Ms(16)},
      {0, Start + Ms(17), Start + Ms(33)},
      {30, Start + Ms(34), Start + Ms(66)},   // 30 per second: waits 33, 33, 34 from 33
      {0, Start + Ms(67), Start + Ms(99)},
      {0, Start + Ms(100), Start + Ms(133)},
      {-1, Start + Ms(134), Start + Ms(134)},  // no cap: at once
      {0, Start + Ms(135), Start + Ms(135)},
      {60, Start + Ms(140), Start + Ms(151)},  // counted from the last uncapped frame (135)
  };
  FrameSchedule schedule;
  for (const Step& s : steps) {
    if (s.newCap > 0) schedule.SetCap(s.newCap);
    if (s.newCap < 0) schedule.SetCap(0);
    EXPECT_EQ(schedule.NextDeadline(s.arrival) - Start, s.deadline - Start)
        << "arrival at " << (s.arrival - Start) / NsPerMs << " ms";
  }
  EXPECT_EQ(schedule.Cap(), 60);
}

}  // namespace
