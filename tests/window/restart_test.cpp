// StartUp → ShutDown → StartUp in one process gives the kit as the first start gave it: the
// generator, every table (images, sprites, objects, sounds), text, camera, light, backdrop,
// the input's state, the clock, the pacing and the counters. The same readings are taken right after the process's first
// start and after each restart, with everything changed in between, and compared one by one.
// Its own executable, so that the first reading is of the process's first start.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/kit.h"
#include "platform/kit_diagnostics.h"
#include "tests/sound/wav_files.h"
#include "tests/support/kit_test.h"

namespace {

using kit::KitError;

// A clock that only moves when read or slept on, and counts its readings.
struct CountingClock {
  std::int64_t now = 5'000'000'000;
  long long reads = 0;
  kit::FrameClock Clock() {
    return {[this] {
              ++reads;
              return now += 1'000;
            },
            [this](std::int64_t ns) { now += ns; }};
  }
};

struct Reading {
  KitError error = KitError::None;
  int width = 0, height = 0;
  long long framesShown = -1, drawCalls = -1;
  int framesPerSecond = -1;
  kit::PacingView pacing;
  kit::SwapIntervalView swap;
  std::vector<int> draws;
  bool image1 = false, image7 = false;
  KitError playingSound7 = KitError::None;  // sound 7 was loaded before a restart
  bool spaceHeld = false, spacePressed = false, buttonHeld = false;
  int typed = -1, mouseX = -1, mouseY = -1, wheel = -1;
  double elapsedSeconds = -1;
  std::vector<std::int64_t> waits;  // PresentFrame by PresentFrame, on a clock of its own
  double frameSeconds = -1;
  std::vector<std::uint32_t> picture;  // a cube, text and a frame on top of what was there
};

// Everything read first, then a few frames: drawing changes state, so it comes last.
Reading Take(CountingClock& clock) {
  Reading r;
  r.error = kit::LastError();
  r.framesShown = kit::FramesShown();
  r.drawCalls = kit::DrawCallCount();
  r.framesPerSecond = FramesPerSecond();
  r.pacing = kit::ReadPacing();
  r.swap = kit::ReadSwapInterval();
  for (int i = 0; i < 8; ++i) r.draws.push_back(RandomInt(1'000'000));
  int w = 0, h = 0;
  r.image1 = !kit::ReadImage(1, w, h).empty();
  r.image7 = !kit::ReadImage(7, w, h).empty();
  r.spaceHeld = KeyHeld(KeySpace);
  r.spacePressed = KeyPressed(KeySpace);
  r.typed = TypedCharacter();
  r.mouseX = MouseX();
  r.mouseY = MouseY();
  r.buttonHeld = MouseHeld(MouseLeft);
  r.wheel = MouseWheel();
  kit::ClearError();
  PlaySound(7);
  r.playingSound7 = kit::LastError();
  kit::ClearError();

  kit::UseFrameClock(clock.Clock());
  r.elapsedSeconds = ElapsedSeconds();  // goes on across the change of clock: from start-up
  CreateCube(1, 60);
  // A sprite, off the picture: frames start with a clear to the backdrop only while one exists.
  PlotDot(0, 0, PackColour(255, 255, 255));
  GrabImage(1, 0, 0, 1, 1, 0);
  ShowSprite(1, -100, -100, 1);
  PresentFrame();
  PrintText("Ag 59");
  for (int i = 0; i < 4; ++i) {
    const std::int64_t before = clock.now;
    PresentFrame();
    r.waits.push_back(clock.now - before);
  }
  r.frameSeconds = FrameSeconds();
  r.picture = kit::ReadBackBuffer(r.width, r.height);
  return r;
}

// A short tone, as a file a program would name.
std::string ToneFile() {
  const std::string path =
      (std::filesystem::temp_directory_path() / "kit-restart-tone.wav").string();
  const kit_test::Bytes wav = kit_test::ToneWav(8000, 440, 0.5, 0.2);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(wav.data()),
                                              static_cast<std::streamsize>(wav.size()));
  return path;
}

// Every setting a program can change, away from its default, and a frame or two drawn.
void ChangeEverything(CountingClock& clock) {
  SetDisplay(800, 600, 32, 1);
  SetFrameRateCap(30);
  SetBackdropColour(PackColour(200, 0, 0));
  for (int i = 0; i < 8; ++i) PlotDot(i, i, PackColour(255, 255, 0));
  GrabImage(7, 0, 0, 8, 8, 0);
  ShowSprite(7, 300, 200, 7);
  TintSprite(7, 10, 20, 30);
  CreateCube(7, 80);
  PlaceObject(7, 30, 0, 0);
  DisableAutoCamera();
  PlaceCamera(40, -30, -300);
  SetLightColour(0, 20, 220, 20);
  SetAmbientColour(PackColour(0, 0, 255));
  UseOpaqueText();
  SetFontHeight(40);
  SetTextColours(PackColour(255, 0, 0), PackColour(0, 255, 0));
  SetPrintPosition(100, 120);
  PrintText("changed");
  for (int i = 0; i < 5; ++i) RandomInt(100);
  const std::string tone = ToneFile();
  kit::ClearError();
  EXPECT_TRUE(LoadSound(7, tone.c_str())) << "the tone did not load";
  std::remove(tone.c_str());
  LoopSound(7);
  kit::InjectKeyDown(KeySpace);
  kit::InjectText("k");
  kit::InjectMouseMotion(300, 200);
  kit::InjectMouseButton(MouseLeft, true);
  kit::InjectWheel(3);
  kit::UseFrameClock(clock.Clock());
  for (int i = 0; i < 3; ++i) PresentFrame();
  clock.now += 100'000'000'000;  // a long run
  PresentFrame();
  DeleteSprite(0);  // an error left behind
}

void ExpectSame(const Reading& first, const Reading& again) {
  EXPECT_EQ(again.error, first.error) << "error code";
  EXPECT_EQ(again.width, first.width) << "display width";
  EXPECT_EQ(again.height, first.height) << "display height";
  EXPECT_EQ(again.framesShown, first.framesShown) << "frames shown";
  EXPECT_EQ(again.drawCalls, first.drawCalls) << "draw calls";
  EXPECT_EQ(again.framesPerSecond, first.framesPerSecond) << "frame-rate reading";
  EXPECT_EQ(again.pacing.mode, first.pacing.mode) << "pacing mode";
  EXPECT_EQ(again.pacing.swapInterval, first.pacing.swapInterval) << "pacing's interval";
  EXPECT_EQ(again.pacing.measuredRefreshHz, first.pacing.measuredRefreshHz) << "measured refresh";
  EXPECT_EQ(again.swap.asked, first.swap.asked) << "swap interval asked";
  EXPECT_EQ(again.swap.granted, first.swap.granted) << "swap interval granted";
  EXPECT_EQ(again.draws, first.draws) << "the generator's first draws";
  EXPECT_EQ(again.image1, first.image1) << "image 1";
  EXPECT_EQ(again.image7, first.image7) << "image 7 (made before the restart)";
  EXPECT_EQ(again.playingSound7, first.playingSound7) << "sound 7 (loaded before the restart)";
  EXPECT_EQ(again.spaceHeld, first.spaceHeld) << "Space held";
  EXPECT_EQ(again.spacePressed, first.spacePressed) << "Space pressed";
  EXPECT_EQ(again.typed, first.typed) << "typed character";
  EXPECT_EQ(again.mouseX, first.mouseX) << "mouse x";
  EXPECT_EQ(again.mouseY, first.mouseY) << "mouse y";
  EXPECT_EQ(again.buttonHeld, first.buttonHeld) << "left button held";
  EXPECT_EQ(again.wheel, first.wheel) << "wheel";
  // Real time between start-up and the reading: a few milliseconds, not the 100 s before.
  EXPECT_LT(again.elapsedSeconds, 1.0) << "elapsed seconds";
  EXPECT_GE(again.elapsedSeconds, 0.0) << "elapsed seconds";
  ASSERT_EQ(again.waits.size(), first.waits.size());
  for (std::size_t i = 0; i < first.waits.size(); ++i)
    EXPECT_NEAR(static_cast<double>(again.waits[i]), static_cast<double>(first.waits[i]), 50'000)
        << "wait " << i << " (the cap and the schedule)";
  EXPECT_NEAR(again.frameSeconds, first.frameSeconds, 50e-6) << "frame seconds";
  ASSERT_EQ(again.picture.size(), first.picture.size());
  std::size_t differing = 0, firstDiffering = 0;
  for (std::size_t i = 0; i < first.picture.size(); ++i) {
    if (again.picture[i] == first.picture[i]) continue;
    if (differing++ == 0) firstDiffering = i;
  }
  EXPECT_EQ(differing, 0u) << "pixels differ in the picture (text, cube, camera, light, "
                              "backdrop, sprites), the first at ("
                           << firstDiffering % first.width << ", " << firstDiffering / first.width
                           << ")";
}

TEST(KitRestart, EachRestartGivesTheFirstStartsState) {
  // The clocks outlive every start: a restart that kept one would still read it.
  CountingClock firstClock, changedClock[2], againClock[2];
  ASSERT_TRUE(kit_test::StartKit());
  const Reading first = Take(firstClock);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(testing::Message() << "restart " << round + 1);
    ChangeEverything(changedClock[round]);
    kit::ShutDown();
    ASSERT_TRUE(kit_test::StartKit());
    const long long oldReads = changedClock[round].reads;
    const Reading again = Take(againClock[round]);
    EXPECT_EQ(changedClock[round].reads, oldReads) << "the clock from before was read";
    ExpectSame(first, again);
  }
  kit_test::EndKit();
}

}  // namespace
