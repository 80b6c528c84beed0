// The kit's window under a window manager (openbox on a private Xvfb, natively and under
// Wine): a minimised window is neither drawn nor shown while PresentFrame keeps its pace, and
// frames show again once the window is back; the outer corner goes where PlaceWindow asks
// with the frame's real borders around the client, each axis on its own; and SetDisplay keeps
// the client's corner. The kit's test seam minimises and restores the window through its
// window layer, as the manager does at a user's click; where the window is, is read from the
// window system itself (system_window_view.h) as well as from the kit. Fullscreen covers the
// screen with the picture letterboxed where the fit puts it (read back from the screen), and
// round trips to it and back leave the window exactly where and as big as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/kit.h"
#include "platform/kit_diagnostics.h"
#include "platform/kit_runtime.h"
#include "tests/support/kit_test.h"
#include "tests/window/system_window_view.h"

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

// The screen with-xvfb.sh gives these tests.
constexpr int ScreenWidth = 1920, ScreenHeight = 1080;

kit_test::SystemWindowView SystemView() {
  kit_test::SystemWindowView view;
  EXPECT_TRUE(kit_test::ReadSystemWindowView(view)) << "the window system cannot find the window";
  return view;
}

// The manager's borders around the client as the window system has them: left, top, right,
// bottom.
struct Frame {
  int left = 0, top = 0, right = 0, bottom = 0;
};
Frame FrameOf(const kit_test::SystemWindowView& v, int clientWidth, int clientHeight) {
  return {v.clientX - v.outerX, v.clientY - v.outerY,
          v.outerWidth - clientWidth - (v.clientX - v.outerX),
          v.outerHeight - clientHeight - (v.clientY - v.outerY)};
}

// The kit's window, visible, once the manager has framed it and the kit has heard of the
// frame (the manager tells its size only after framing).
testing::AssertionResult StartFramed() {
  if (!kit_test::StartKit(/*hidden=*/false)) return testing::AssertionFailure() << "no kit";
  SetFrameRateCap(60);  // so that the hang guard is half a minute
  const bool framed = PresentUntil([] {
    const kit::WindowGeometry g = kit::ReadWindowGeometry();
    return g.clientY > g.outerY;
  });
  if (!framed) return testing::AssertionFailure() << "the manager never framed the window";
  return testing::AssertionSuccess();
}

// The outer corner at (x, y) as both the window system and the kit see it, and the client at
// the frame's borders inside it; false after the hang guard.
bool SettlesAt(int x, int y) {
  return PresentUntil([&] {
    kit_test::SystemWindowView v;
    const kit::WindowGeometry g = kit::ReadWindowGeometry();
    return kit_test::ReadSystemWindowView(v) && v.outerX == x && v.outerY == y &&
           g.outerX == x && g.outerY == y && g.clientX == v.clientX && g.clientY == v.clientY;
  });
}

TEST(KitWindowUnderAWindowManager, PlaceWindowPutsTheOuterCornerThereOneAxisAtATime) {
  ASSERT_TRUE(StartFramed());
  const kit::WindowGeometry start = kit::ReadWindowGeometry();
  const kit_test::SystemWindowView view = SystemView();
  const Frame frame = FrameOf(view, start.clientWidth, start.clientHeight);
  // Real borders, or this test shows nothing: a title bar above, and what the kit reads of
  // the frame is what the window system has.
  ASSERT_GT(frame.top, frame.bottom) << "no title bar above the client";
  EXPECT_EQ(start.outerWidth, view.outerWidth);
  EXPECT_EQ(start.outerHeight, view.outerHeight);
  EXPECT_EQ(start.clientX - start.outerX, frame.left);
  EXPECT_EQ(start.clientY - start.outerY, frame.top);

  const int right = ScreenWidth - view.outerWidth, bottom = ScreenHeight - view.outerHeight;
  // From one case to the next only one coordinate changes, so a move that needs both to
  // change, or that takes one axis's border or bound for the other's, shows.
  struct Case {
    const char* what;
    int x, y;            // asked
    int wantX, wantY;    // the outer corner
  } const cases[] = {
      {"inside", 448, 156, 448, 156},
      {"x alone moves", 600, 156, 600, 156},
      {"y alone moves", 600, 300, 600, 300},
      {"x past the right edge: pulled in", right + 40, 300, right, 300},
      {"y past the bottom edge: pulled up", right + 40, bottom + 40, right, bottom},
      {"x back inside, y still pulled up", 100, bottom + 40, 100, bottom},
      {"exactly at the bottom edge", 100, bottom, 100, bottom},
      {"exactly at the right edge", right, bottom, right, bottom},
      {"x off the left edge", -30, bottom, 0, bottom},
      {"y off the top edge", -30, -30, 0, 0},
      {"back inside", 448, 156, 448, 156},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kit::ClearError();
    PlaceWindow(c.x, c.y);
    EXPECT_EQ(kit::LastError(), kit::KitError::None);
    // The first wrong place ends the test: each later one would wait out the hang guard.
    ASSERT_TRUE(SettlesAt(c.wantX, c.wantY)) << "asked (" << c.x << ", " << c.y << ")";
    const kit_test::SystemWindowView v = SystemView();
    const kit::WindowGeometry g = kit::ReadWindowGeometry();
    EXPECT_EQ(v.outerX, c.wantX);
    EXPECT_EQ(v.outerY, c.wantY);
    EXPECT_EQ(g.outerX, v.outerX) << "the kit's outer corner";
    EXPECT_EQ(g.outerY, v.outerY) << "the kit's outer corner";
    EXPECT_EQ(v.clientX - v.outerX, frame.left);
    EXPECT_EQ(v.clientY - v.outerY, frame.top);
  }
  kit_test::EndKit();
}

// SetDisplay's growth may take the window off the screen, and a manager may then move it
// back on; the kit puts the client's corner back where it was, whichever axis was moved.
TEST(KitWindowUnderAWindowManager, SetDisplayKeepsTheClientCornerOnEachAxis) {
  ASSERT_TRUE(StartFramed());
  const kit_test::SystemWindowView view = SystemView();
  struct Case {
    const char* what;
    int x, y;  // the outer corner before
    int width, height;
  } const cases[] = {
      {"grows past the bottom edge only", 100, ScreenHeight - view.outerHeight - 10, 640, 700},
      {"grows past the right edge only", ScreenWidth - view.outerWidth - 10, 100, 900, 480},
      {"grows past both", ScreenWidth - view.outerWidth - 10, ScreenHeight - view.outerHeight - 10,
       900, 700},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetDisplay(640, 480, 32, 0);
    PlaceWindow(c.x, c.y);
    ASSERT_TRUE(SettlesAt(c.x, c.y));
    const kit_test::SystemWindowView before = SystemView();
    SetDisplay(c.width, c.height, 32, 0);
    EXPECT_EQ(kit::LastError(), kit::KitError::None);
    // The manager answers the growth in its own time: the client of the new size, at the
    // corner it had, as the window system has it.
    kit_test::SystemWindowView after;
    ASSERT_TRUE(PresentUntil([&] {
      const kit::WindowGeometry g = kit::ReadWindowGeometry();
      return kit_test::ReadSystemWindowView(after) && g.clientWidth == c.width &&
             g.clientHeight == c.height && after.clientX == before.clientX &&
             after.clientY == before.clientY;
    })) << "the client's corner moved from (" << before.clientX << ", " << before.clientY
        << ") to (" << after.clientX << ", " << after.clientY << ")";
  }
  kit_test::EndKit();
}

// ---- Fullscreen ---------------------------------------------------------------------

// The window covering the whole screen, as the window system has it, and the kit drawing
// into all of it.
bool CoversTheScreen() {
  kit_test::SystemWindowView v;
  return kit_test::ReadSystemWindowView(v) && v.outerX == 0 && v.outerY == 0 &&
         v.outerWidth == ScreenWidth && v.outerHeight == ScreenHeight && v.clientX == 0 &&
         v.clientY == 0 && WindowWidth() == ScreenWidth && WindowHeight() == ScreenHeight;
}

struct Where {
  kit_test::SystemWindowView view;
  kit::WindowGeometry kit;
};
Where Now() { return {SystemView(), kit::ReadWindowGeometry()}; }
// The client's size and corner once the window is back to being as resizable as it was, and
// for the kit's own resizable window the frame's corner too. A window made fixed-size after
// it opened may have its frame redrawn on the way (a fixed window goes fullscreen as a
// resizable one under openbox, which keeps a grip below the client; Windows changes the
// style without redrawing the frame until the window next moves, a pixel thinner each side):
// its client is compared, and the frame's size never is.
bool Same(const Where& a, const Where& b, bool resizable) {
  return kit::WindowResizable() == resizable &&
         (!resizable || (a.view.outerX == b.view.outerX && a.view.outerY == b.view.outerY)) &&
         a.view.clientX == b.view.clientX && a.view.clientY == b.view.clientY &&
         a.kit.clientWidth == b.kit.clientWidth && a.kit.clientHeight == b.kit.clientHeight &&
         a.kit.clientX == b.kit.clientX && a.kit.clientY == b.kit.clientY;
}
std::string Describe(const Where& w) {
  return "outer " + std::to_string(w.view.outerX) + "," + std::to_string(w.view.outerY) + " " +
         std::to_string(w.view.outerWidth) + "x" + std::to_string(w.view.outerHeight) +
         ", client " + std::to_string(w.view.clientX) + "," + std::to_string(w.view.clientY) +
         " " + std::to_string(w.kit.clientWidth) + "x" + std::to_string(w.kit.clientHeight) +
         " (the kit's client corner " + std::to_string(w.kit.clientX) + "," +
         std::to_string(w.kit.clientY) + ")";
}

constexpr std::uint32_t Backdrop = 0xFF2050A0;  // exact in an RGBA8 buffer and on the screen
constexpr std::uint32_t Marker = 0xFFFFFFFF;

// A 320×240 picture: the backdrop, with an 8×8 white square at (10, 20).
void ShowMarkedPicture() {
  SetDisplay(320, 240, 32, 0);
  SetBackdropColour(Backdrop);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) PlotDot(x, y, Marker);
  GrabImage(1, 0, 0, 8, 8, 0);
  ShowSprite(1, 10, 20, 1);
}

bool ScreenShows(int x, int y, std::uint32_t colour) {
  unsigned rgb = 0;
  return kit_test::ReadScreenPixel(x, y, rgb) && rgb == (colour & 0xFFFFFFu);
}

TEST(KitWindowUnderAWindowManager, FullscreenCoversTheScreenWithThePictureLetterboxed) {
  ASSERT_TRUE(StartFramed());
  ShowMarkedPicture();
  UsePixelScaling(true);
  UseFullscreenDisplay();
  EXPECT_TRUE(DisplayIsFullscreen());
  ASSERT_TRUE(PresentUntil(CoversTheScreen)) << "fullscreen never covered the screen";
  EXPECT_EQ(DisplayWidth(), 320);
  EXPECT_EQ(DisplayHeight(), 240);
  // ×4 (1080 / 240 = 4.5) whole: 1280×960 at (320, 60), black around it. Each edge is looked
  // at on both sides, and the marker's corners, 4 screen pixels a picture pixel.
  struct Point {
    const char* what;
    int x, y;
    std::uint32_t colour;
  } const points[] = {
      {"left bar", 319, 500, 0xFF000000},   {"left edge", 320, 500, Backdrop},
      {"right edge", 1599, 500, Backdrop},  {"right bar", 1600, 500, 0xFF000000},
      {"top bar", 900, 59, 0xFF000000},     {"top edge", 900, 60, Backdrop},
      {"bottom edge", 900, 1019, Backdrop}, {"bottom bar", 900, 1020, 0xFF000000},
      {"before the marker", 359, 140, Backdrop}, {"the marker's corner", 360, 140, Marker},
      {"the marker's far corner", 391, 171, Marker}, {"after the marker", 392, 172, Backdrop},
  };
  const auto allShown = [&] {
    for (const Point& p : points)
      if (!ScreenShows(p.x, p.y, p.colour)) return false;
    return true;
  };
  EXPECT_TRUE(PresentUntil(allShown)) << "the screen never showed the letterboxed picture";
  for (const Point& p : points) {
    unsigned rgb = 0;
    EXPECT_TRUE(kit_test::ReadScreenPixel(p.x, p.y, rgb));
    EXPECT_EQ(rgb, p.colour & 0xFFFFFFu) << p.what << " at " << p.x << "," << p.y;
  }
  // The pointer through the same place: screen (361, 141) is picture pixel (10, 20); the bars
  // clamp to the picture's edges.
  const int clicks[][4] = {{361, 141, 10, 20}, {100, 5, 0, 0}, {1919, 1079, 319, 239},
                           {323, 63, 0, 0},    {324, 64, 1, 1}};
  for (const auto& c : clicks) {
    kit::InjectMouseMotion(c[0], c[1]);
    PresentFrame();
    EXPECT_EQ(MouseX(), c[2]) << c[0] << "," << c[1];
    EXPECT_EQ(MouseY(), c[3]) << c[0] << "," << c[1];
  }
  // Smooth scaling: 1440×1080 at (240, 0), the marker from (285, 90) to (321, 126).
  UsePixelScaling(false);
  EXPECT_TRUE(PresentUntil([] {
    return ScreenShows(230, 500, 0xFF000000) && ScreenShows(250, 500, Backdrop) &&
           ScreenShows(1670, 500, Backdrop) && ScreenShows(1690, 500, 0xFF000000) &&
           ScreenShows(300, 108, Marker) && ScreenShows(280, 108, Backdrop);
  })) << "the smoothly scaled picture was not where the fit puts it";
  UseWindowedDisplay();
  EXPECT_FALSE(DisplayIsFullscreen());
  kit_test::EndKit();
}

// Ten round trips, each waiting for the manager to have done its part both ways: the window
// comes back exactly where and as big as it was, and stays there.
TEST(KitWindowUnderAWindowManager, TenFullscreenRoundTripsRestoreTheExactGeometry) {
  ASSERT_TRUE(StartFramed());
  SetDisplay(800, 600, 32, 0);
  PlaceWindow(300, 200);
  ASSERT_TRUE(SettlesAt(300, 200));
  // The kit's window as it starts (with a sizing frame), then one whose size is fixed.
  for (bool resizable : {true, false}) {
    SCOPED_TRACE(resizable ? "resizable" : "fixed size");
    AllowWindowResize(resizable);
    // The frame changes with the style (Windows draws a fixed window's border thinner, and
    // the window system may take its time): wait until the geometry has held for 20 frames.
    Where settled = Now();
    int held = 0;
    ASSERT_TRUE(PresentUntil([&] {
      const Where now = Now();
      held = Same(now, settled, resizable) && now.view.outerX == settled.view.outerX &&
                     now.view.outerY == settled.view.outerY &&
                     now.view.outerWidth == settled.view.outerWidth &&
                     now.view.outerHeight == settled.view.outerHeight
                 ? held + 1
                 : 0;
      settled = now;
      return held >= 20;
    })) << "the window never settled after AllowWindowResize";
    const Where before = settled;
    for (int round = 1; round <= 10; ++round) {
      SCOPED_TRACE(testing::Message() << "round " << round);
      UseFullscreenDisplay();
      ASSERT_TRUE(PresentUntil(CoversTheScreen)) << "not fullscreen: " << Describe(Now());
      UseWindowedDisplay();
      ASSERT_TRUE(PresentUntil([&] { return Same(Now(), before, resizable); }))
          << "back at " << Describe(Now()) << ", was " << Describe(before);
      // The manager may still move it after the kit's calls have returned.
      for (int i = 0; i < 20; ++i) PresentFrame();
      ASSERT_TRUE(Same(Now(), before, resizable))
          << "moved to " << Describe(Now()) << ", was " << Describe(before);
      EXPECT_EQ(WindowWidth(), 800);
      EXPECT_EQ(WindowHeight(), 600);
    }
  }
  const Where before = Now();
  // Resizing allowed while fullscreen: resizable once back, and still so once settled.
  UseFullscreenDisplay();
  ASSERT_TRUE(PresentUntil(CoversTheScreen));
  AllowWindowResize(true);
  UseWindowedDisplay();
  ASSERT_TRUE(PresentUntil([&] { return Same(Now(), before, true); }));
  for (int i = 0; i < 200; ++i) PresentFrame();  // past the time the corner is kept
  EXPECT_TRUE(kit::WindowResizable());
  AllowWindowResize(false);
  // SetDisplay while fullscreen: the window comes back at the new size, its corner kept.
  UseFullscreenDisplay();
  ASSERT_TRUE(PresentUntil(CoversTheScreen));
  SetDisplay(640, 480, 32, 0);
  EXPECT_TRUE(CoversTheScreen()) << "SetDisplay took the window out of fullscreen";
  UseWindowedDisplay();
  EXPECT_TRUE(PresentUntil([&] {
    const Where now = Now();
    return now.kit.clientWidth == 640 && now.kit.clientHeight == 480 &&
           now.view.clientX == before.view.clientX && now.view.clientY == before.view.clientY;
  })) << "back at " << Describe(Now());
  kit_test::EndKit();
}

}  // namespace
