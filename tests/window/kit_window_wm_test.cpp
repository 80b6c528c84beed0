// The kit's window under a window manager (openbox on a private Xvfb): a minimised window is
// neither drawn nor shown while PresentFrame keeps its pace, and frames show again once the
// window is back. The kit's test seam minimises and restores it through its window layer, as
// the manager does at a user's click.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/kit.h"
#include "platform/kit_diagnostics.h"
#include "platform/kit_runtime.h"
#include "tests/support/kit_test.h"

namespace {

// Hang guard for what the window manager does in its own time.
constexpr int GuardFrames = 2'000;

// One PresentFrame at a time until `done`, or false after GuardFrames (~30 s at the cap).
template <typename Done>
bool PresentUntil(Done done) {
  for (int i = 0; i < GuardFrames; ++i) {
    if (done()) return true;
    PresentFrame();
  }
  return done();
}

TEST(KitWindowUnderAWindowManager, MinimisedFramesAreNotShownButStillPaced) {
  ASSERT_TRUE(kit_test::StartKit(/*hidden=*/false));  // the manager must see it to minimise it
  SetFrameRateCap(60);
  PresentFrame();
  PresentFrame();
  ASSERT_EQ(kit::FramesShown(), 1);

  kit::MinimiseWindow(true);
  long long shown = kit::FramesShown();
  int unshownInARow = 0;
  ASSERT_TRUE(PresentUntil([&] {
    unshownInARow = kit::FramesShown() == shown ? unshownInARow + 1 : 0;
    shown = kit::FramesShown();
    return unshownInARow >= 3;
  })) << "frames were still shown after minimising";

  // A simulated clock: sleeping moves it on by the time asked.
  std::int64_t now = 0;
  kit::UseFrameClock({[&] { return now += 1'000; }, [&](std::int64_t ns) { now += ns; }});
  PresentFrame();  // anchors the schedule on this clock
  const std::int64_t start = now;
  for (int i = 0; i < 60; ++i) PresentFrame();
  EXPECT_NEAR(static_cast<double>(now - start), 1e9, 1e6) << "60 minimised frames, paced";
  EXPECT_EQ(kit::FramesShown(), shown);
  // Without a cap an unseen frame still waits, 16 ms from its own start and no more, so a
  // minimised program does not spin.
  SetFrameRateCap(0);
  for (int i = 0; i < 10; ++i) {
    const std::int64_t before = now;
    PresentFrame();
    EXPECT_NEAR(static_cast<double>(now - before), 16e6, 0.1e6) << "unseen frame " << i;
  }
  EXPECT_EQ(kit::FramesShown(), shown);
  SetFrameRateCap(60);
  kit::UseFrameClock({});

  kit::MinimiseWindow(false);
  EXPECT_TRUE(PresentUntil([&] { return kit::FramesShown() > shown; }))
      << "frames were not shown again after restoring";
  EXPECT_TRUE(KeepRunning());
  kit_test::EndKit();
}

}  // namespace
