// FpsCounter, driven with made-up timestamps in nanoseconds: nothing here sleeps.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/time_units.h"
#include "platform/core/fps_counter.h"

namespace {

using kit::FpsCounter;
using kit::NsPerMs;
using kit::NsPerSecond;

constexpr std::int64_t Ms(std::int64_t ms) { return ms * NsPerMs; }

// An arbitrary clock origin, so nothing leans on time starting at 0.
constexpr std::int64_t Start = 3'000'000'017;

// One Read at `at` ms after Start (plus `extraNs`), after a new frame started or not.
struct Reading {
  std::int64_t at;
  bool newFrame;
  int expected;
  std::int64_t extraNs = 0;
};

struct Script {
  std::string name;
  std::vector<Reading> readings;
};

void PrintTo(const Script& script, std::ostream* os) { *os << script.name; }

class FpsCounterScript : public ::testing::TestWithParam<Script> {};

TEST_P(FpsCounterScript, Reads) {
  FpsCounter counter;
  counter.Start(Start);
  for (const Reading& r : GetParam().readings) {
    if (r.newFrame) counter.FrameStarted();
    EXPECT_EQ(counter.Read(Start + Ms(r.at) + r.extraNs), r.expected)
        << "at " << r.at << " ms + " << r.extraNs << " ns";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FpsCounterScript,
    ::testing::Values(
        // 0 through the whole first second; exactly one second is not yet "more than", one
        // nanosecond later is (3 frames ÷ 1.000000001 s).
        Script{"ZeroUntilMoreThanOneSecond",
               {{500, true, 0}, {1000, true, 0}, {1000, true, 2, 1}}},
        // Had the period ended at exactly 1 s, this would read 2 ÷ 1.0 = 2.
        Script{"ExactlyOneSecondDoesNotEndThePeriod", {{500, true, 0}, {1000, true, 0}, {1900, true, 1}}},
        // 61 frames in 1.017 s is 59.98: truncated, not rounded.
        Script{"TruncatesTowardsZero", [] {
                 std::vector<Reading> r;
                 for (int i = 1; i <= 60; ++i) r.push_back({i * 1000 / 60, true, 0});
                 r.push_back({1017, true, 59});
                 return r;
               }()},
        // Several readings within one frame count it once; a reading with no new frame counts nothing.
        Script{"CountsFramesNotReadings",
               {{100, true, 0}, {110, false, 0}, {120, false, 0}, {200, true, 0}, {1500, false, 1}}},
        // The new period begins at the reading that ended the old one (1250 ms), not at 1 s:
        // the next reading counts 3 frames over 1260 ms, not over 1510 ms.
        Script{"NewPeriodBeginsAtTheReading",
               {{100, true, 0},
                {200, true, 0},
                {1250, true, 2},  // 3 frames ÷ 1.25 s = 2.4
                {1300, true, 2},
                {1400, true, 2},
                {2000, true, 2},
                {2510, true, 3}}},  // 4 frames ÷ 1.26 s = 3.17; over 1.51 s it would be 2
        // A reading holds through the next period, whatever happens in it.
        Script{"ReadingHoldsUntilTheNextPeriodEnds",
               {{500, true, 0}, {1001, true, 1}, {1500, false, 1}, {2001, false, 1}, {2002, false, 0}}},
        // A long stall: 10 frames over 20 s reads 0.
        Script{"LongStallReadsZero", [] {
                 std::vector<Reading> r;
                 for (int i = 1; i <= 9; ++i) r.push_back({i * 10, true, 0});
                 r.push_back({20'000, true, 0});
                 return r;
               }()}),
    [](const ::testing::TestParamInfo<Script>& info) { return info.param.name; });

TEST(FpsCounter, SteadySixtyReadsFiftyNineOrSixty) {
  FpsCounter counter;
  counter.Start(Start);
  for (int frame = 1; frame <= 600; ++frame) {
    counter.FrameStarted();
    const int reading = counter.Read(Start + std::int64_t{frame} * NsPerSecond / 60);
    if (frame <= 60) {
      ASSERT_EQ(reading, 0) << "frame " << frame;
    } else {
      ASSERT_TRUE(reading == 59 || reading == 60) << "frame " << frame << ": " << reading;
    }
  }
}

}  // namespace
