// PresentFrame's pacing at its edges, on a simulated clock (no test here waits in real time):
// no cap with a window that is seen, a change of clock between two frames, and an end asked
// for in the last stretch of a wait, which is spun rather than slept.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "platform/kit.h"
#include "platform/kit_diagnostics.h"
#include "tests/support/kit_test.h"

namespace {

// Moves only when read (a microsecond a reading) or slept on; `onRead` sees each reading.
struct SimulatedClock {
  std::int64_t now = 0;
  std::int64_t slept = 0;
  std::function<void(std::int64_t)> onRead;
  kit::FrameClock Clock() {
    return {[this] {
              now += 1'000;
              if (onRead) onRead(now);
              return now;
            },
            [this](std::int64_t ns) {
              now += ns;
              slept += ns;
            }};
  }
};

constexpr std::int64_t Ms = 1'000'000;

class PacingEdges : public kit_test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    // No vsync: where a driver grants it (Wine does, without waiting) the pacing would
    // measure the retrace first instead of waiting on the simulated clock.
    SetDisplay(640, 480, 32, 0);
  }
};

// Without a cap nothing waits while the window is seen (a window opened hidden on purpose
// counts as seen); only a window nobody can see is slowed, to one frame in 16 ms.
TEST_F(PacingEdges, NoCapHoldsNoFrameThatIsSeen) {
  SimulatedClock clock;
  kit::UseFrameClock(clock.Clock());
  SetFrameRateCap(0);
  PresentFrame();
  const long long shown = kit::FramesShown();
  const std::int64_t start = clock.now;
  for (int i = 0; i < 50; ++i) PresentFrame();
  EXPECT_EQ(clock.slept, 0);
  EXPECT_LT(clock.now - start, 50 * Ms) << "50 frames, each held for a while";
  EXPECT_EQ(kit::FramesShown() - shown, 50);
}

// Deadlines on the old clock mean nothing on a new one, whether it reads earlier or later:
// the first frame after the change goes at once and anchors the cap's schedule on the new
// clock; the next waits the cap's slot from there.
TEST_F(PacingEdges, FirstFrameAfterAChangeOfClockDoesNotWaitOnTheOldDeadline) {
  for (const std::int64_t offset : {-40'000 * Ms, 40'000 * Ms}) {
    SCOPED_TRACE(testing::Message() << "the new clock reads " << offset / Ms << " ms off");
    SimulatedClock before;
    before.now = 100'000 * Ms;
    kit::UseFrameClock(before.Clock());
    SetFrameRateCap(2);  // 500 ms slots
    PresentFrame();
    PresentFrame();  // waits one slot: the next deadline is 500 ms after it
    SimulatedClock after;
    after.now = before.now + offset;
    kit::UseFrameClock(after.Clock());
    PresentFrame();
    EXPECT_LT(after.slept, 1 * Ms) << "the first frame on the new clock waited";
    const std::int64_t anchored = after.now;
    PresentFrame();
    EXPECT_NEAR(static_cast<double>(after.now - anchored), 500.0 * Ms, 1.0 * Ms);
  }
}

// An end asked for while the wait's last stretch is spun: the frame is not shown, and the
// program is told to end, as for an end during the sleeps before it.
TEST_F(PacingEdges, EndAskedInTheSpunLastStretchShowsNothing) {
  SimulatedClock clock;
  kit::UseFrameClock(clock.Clock());
  SetFrameRateCap(1);
  PresentFrame();
  PresentFrame();  // the next deadline is one second after this one's
  ASSERT_TRUE(KeepRunning());
  const long long shown = kit::FramesShown();
  const std::int64_t deadline = clock.now + 1'000 * Ms;
  bool told = false;
  // 50 µs before the deadline: inside any spin margin, after every sleep.
  clock.onRead = [&](std::int64_t now) {
    if (!told && now >= deadline - 50'000) {
      told = true;
      kit::InjectEndSignal(kit::EndSignal::Terminate);
    }
  };
  PresentFrame();
  clock.onRead = nullptr;
  ASSERT_TRUE(told) << "the wait never came near its deadline";
  EXPECT_EQ(kit::FramesShown(), shown) << "the frame was shown after the end was asked for";
  EXPECT_FALSE(KeepRunning());
}

}  // namespace
