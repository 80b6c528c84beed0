// The system layer's clock and sleep, against the C++ library's steady clock: the kit's clock
// moves as fast as real time, and a sleep lasts at least about what was asked (the pacing
// spins only its last fraction of a millisecond or two, so a sleep cut short is a frame
// spent spinning, and one cut to nothing is no sleep at all). Only lower bounds on sleeps and
// brackets of readings, so a busy machine never fails these.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

#include "platform/backend.h"
#include "platform/system/precise_sleep.h"

namespace {

std::int64_t SteadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

class SystemClock : public testing::Test {
 protected:
  void SetUp() override { kit::system::BeginFineTimers(); }
  void TearDown() override { kit::system::EndFineTimers(); }
};

TEST_F(SystemClock, SleepsLastAtLeastAboutWhatWasAsked) {
  // Whole and part milliseconds, and past a second (where seconds and nanoseconds part).
  for (std::int64_t asked : {2'500'000LL, 30'000'000LL, 1'200'000'000LL}) {
    const std::int64_t start = SteadyNs();
    kit::system::SleepNs(asked);
    const std::int64_t slept = SteadyNs() - start;
    // Windows' fallback sleeps whole milliseconds, rounded down.
    EXPECT_GE(slept, asked - 1'000'000) << "asked " << asked << " ns";
  }
}

TEST_F(SystemClock, KeepsTimeWithTheSteadyClock) {
  // Each kit reading bracketed by steady ones, across a sleep of over a second: the kit's
  // interval lies between the inner and the outer steady intervals.
  const std::int64_t outerStart = SteadyNs();
  const std::int64_t kitStart = kit::backend::NowNs();
  const std::int64_t innerStart = SteadyNs();
  kit::system::SleepNs(1'300'000'000);
  const std::int64_t innerEnd = SteadyNs();
  const std::int64_t kitEnd = kit::backend::NowNs();
  const std::int64_t outerEnd = SteadyNs();
  constexpr std::int64_t Tick = 1'000'000;  // coarser clocks' steps (Wine's counter, say)
  EXPECT_GE(kitEnd - kitStart, innerEnd - innerStart - Tick);
  EXPECT_LE(kitEnd - kitStart, outerEnd - outerStart + Tick);
}

}  // namespace
