// ElapsedSeconds and FrameSeconds on a simulated frame clock: no test here waits for time.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/kit.h"
#include "platform/kit_diagnostics.h"
#include "tests/support/kit_test.h"

namespace {

// Time moves only when the test says so, or when the kit sleeps; each reading adds a
// nanosecond so that a spin on it ends.
struct ManualClock {
  std::int64_t now = 5'000'000'000;
  kit::FrameClock Clock() {
    return {[this] { return ++now; }, [this](std::int64_t ns) { now += ns; }};
  }
};

constexpr double Near = 1e-5;  // the readings' own nanoseconds, with room

class KitTime : public kit_test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    SetDisplay(640, 480, 32, 0);  // no vsync: the swap never waits on a real retrace
    SetFrameRateCap(0);
    kit::UseFrameClock(clock_.Clock());
  }
  void TearDown() override {
    kit::UseFrameClock({});
    KitTest::TearDown();
  }
  ManualClock clock_;
};

TEST_F(KitTime, FrameSecondsIsTheIntervalBetweenTheLastTwoPresentFrameReturns) {
  EXPECT_EQ(FrameSeconds(), 0.0);
  PresentFrame();
  EXPECT_EQ(FrameSeconds(), 0.0) << "one return is no interval yet";
  const double intervals[] = {0.025, 0.040, 0.0001, 1.5};
  for (double interval : intervals) {
    clock_.now += static_cast<std::int64_t>(interval * 1e9);
    PresentFrame();
    EXPECT_NEAR(FrameSeconds(), interval, Near);
    clock_.now += 7'000'000'000;  // time between frames' returns, not since the reading
    EXPECT_NEAR(FrameSeconds(), interval, Near) << "it is the same all frame long";
    clock_.now -= 7'000'000'000;
  }
}

TEST_F(KitTime, ElapsedSecondsFollowsTheClockAndGoesOnAcrossAChangeOfClock) {
  const double start = ElapsedSeconds();
  EXPECT_GE(start, 0.0);
  clock_.now += 2'500'000'000;
  EXPECT_NEAR(ElapsedSeconds() - start, 2.5, Near);
  ManualClock other{.now = 42};  // a clock that reads far lower
  kit::UseFrameClock(other.Clock());
  EXPECT_NEAR(ElapsedSeconds() - start, 2.5, Near) << "no jump back";
  other.now += 1'000'000'000;
  EXPECT_NEAR(ElapsedSeconds() - start, 3.5, Near);
  kit::UseFrameClock(clock_.Clock());
}

TEST_F(KitTime, StartingTheKitAgainStartsBothReadingsAgain) {
  PresentFrame();
  clock_.now += 100'000'000'000;
  PresentFrame();
  ASSERT_NEAR(FrameSeconds(), 100, Near);
  ASSERT_GE(ElapsedSeconds(), 100);
  ASSERT_TRUE(RestartKit());  // back on the real clock, from zero
  EXPECT_EQ(FrameSeconds(), 0.0);
  EXPECT_LT(ElapsedSeconds(), 100);
  kit::UseFrameClock(clock_.Clock());
}

}  // namespace
