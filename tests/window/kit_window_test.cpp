// The kit's window, back buffer, images and frame presentation, driven directly on a private
// Xvfb: each test starts the kit with a hidden window and a GL debug context, and ends by
// checking that no GL error was raised.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/frame_pacing.h"
#include "platform/kit.h"
#include "platform/kit_diagnostics.h"
#include "platform/kit_runtime.h"
#include "platform/gl/gl.h"
#include "tests/support/kit_test.h"

namespace {

using kit::KitError;

constexpr std::uint32_t Black = 0xFF000000;
constexpr std::uint32_t White = 0xFFFFFFFF;

class KitWindow : public kit_test::KitTest {
 protected:

  static std::uint32_t Pixel(int x, int y) {
    int w = 0, h = 0;
    const std::vector<std::uint32_t> pixels = kit::ReadBackBuffer(w, h);
    return pixels.at(static_cast<std::size_t>(y) * w + x);
  }

  static std::vector<std::uint32_t> Image(int image, int& w, int& h) {
    return kit::ReadImage(image, w, h);
  }

  static void PlotGradient() {
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        const int c = (x + y) * 4 + 1;
        PlotDot(x, y, PackColour(c, c, c));
      }
  }
};

// Every test here ends by asking for no GL error, so the count must see one when it happens:
// through the debug callback, and by polling where a plain context gives no callback.
TEST(KitGlErrors, AnErrorRaisedIsCounted) {
  for (bool debug : {true, false}) {
    kit::StartOptions options;
    options.hiddenWindow = true;
    options.glDebug = debug;
    ASSERT_TRUE(kit::StartUp(options));
    EXPECT_EQ(kit::GlErrorCount(), 0);
    // A texture name never made: GL_INVALID_OPERATION in a core context.
    glBindTexture(GL_TEXTURE_2D, 0x7FFFFFFF);
    EXPECT_EQ(kit::GlErrorCount(), 1) << (debug ? "debug context" : "plain context");
    kit::ShutDown();
  }
}

// ---- Back buffer and images -------------------------------------------------------------

TEST_F(KitWindow, GradientGrabbedAsImageHoldsEveryPlottedLevel) {
  PlotGradient();
  GrabImage(1, 0, 0, 32, 32, 1);
  EXPECT_EQ(kit::LastError(), KitError::None);

  int w = 0, h = 0;
  const std::vector<std::uint32_t> texels = Image(1, w, h);
  ASSERT_EQ(w, 32);
  ASSERT_EQ(h, 32);
  // Exact: grey levels go through an RGBA8 buffer and texture unchanged, and no level is
  // black, so the colour key leaves every texel opaque.
  EXPECT_EQ(texels[0], 0xFF010101u);
  EXPECT_EQ(texels[31 * 32 + 31], 0xFFF9F9F9u);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const std::uint32_t c = static_cast<std::uint32_t>((x + y) * 4 + 1);
      ASSERT_EQ(texels[y * 32 + x], 0xFF000000u | c * 0x010101u) << x << "," << y;
    }
}

TEST_F(KitWindow, PlotDotWritesOnePixelRowsCountedFromTheTop) {
  PlotDot(5, 1, White);
  PlotDot(639, 479, PackColour(1, 2, 3));
  EXPECT_EQ(Pixel(5, 1), White);
  EXPECT_EQ(Pixel(5, 0), Black);
  EXPECT_EQ(Pixel(5, 478), Black);
  EXPECT_EQ(Pixel(639, 479), 0xFF010203u);
}

// More dots than the kit gathers before writing them out: none is lost, and of two dots on
// one pixel the later one stays, whichever side of a write-out each falls.
TEST_F(KitWindow, EveryDotOfAWholeBufferIsWrittenAndTheLastOneWins) {
  const auto colourAt = [](int x, int y) { return PackColour(x, y, x ^ y); };
  PlotDot(7, 7, White);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) PlotDot(x, y, colourAt(x, y));
  PlotDot(9, 9, White);
  int w = 0, h = 0;
  const std::vector<std::uint32_t> pixels = kit::ReadBackBuffer(w, h);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const std::uint32_t want = (x == 9 && y == 9) ? White : colourAt(x, y);
      ASSERT_EQ(pixels[static_cast<std::size_t>(y) * 640 + x], want) << x << "," << y;
    }
}

TEST_F(KitWindow, PlotDotOutsideTheDisplayIsIgnored) {
  const int outside[][2] = {{-1, 0},   {0, -1},  {640, 0},           {0, 480},
                            {640, 480}, {-5, -5}, {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}};
  for (const auto& p : outside) PlotDot(p[0], p[1], White);
  EXPECT_EQ(kit::LastError(), KitError::None);
  int w = 0, h = 0;
  for (std::uint32_t pixel : kit::ReadBackBuffer(w, h)) ASSERT_EQ(pixel, Black);
}

TEST_F(KitWindow, GrabImageModeOneKeysOpaqueBlackAndModeZeroKeepsIt) {
  PlotDot(1, 0, PackColour(10, 20, 30));  // (0, 0) stays the start-up black
  struct {
    int mode;
    std::uint32_t black;
  } const cases[] = {{1, 0x00000000}, {0, Black}};
  for (const auto& c : cases) {
    GrabImage(2, 0, 0, 2, 1, c.mode);
    int w = 0, h = 0;
    const std::vector<std::uint32_t> texels = Image(2, w, h);
    ASSERT_EQ(texels.size(), 2u) << "mode " << c.mode;
    EXPECT_EQ(texels[0], c.black) << "mode " << c.mode;
    EXPECT_EQ(texels[1], 0xFF0A141Eu) << "mode " << c.mode;
  }
}

TEST_F(KitWindow, GrabImageTakesOnlyThePartOnTheBuffer) {
  PlotDot(0, 0, PackColour(1, 1, 1));
  PlotDot(639, 479, PackColour(2, 2, 2));
  struct {
    int left, top, right, bottom;
    int width, height;
    int markerX, markerY;  // where the marker dot lands in the image
    std::uint32_t marker;
  } const cases[] = {
      {-8, -8, 16, 16, 16, 16, 0, 0, 0xFF010101},
      {630, 470, 650, 490, 10, 10, 9, 9, 0xFF020202},
      {-INT_MAX, -INT_MAX, INT_MAX, INT_MAX, 640, 480, 639, 479, 0xFF020202},
  };
  for (const auto& c : cases) {
    kit::ClearError();
    GrabImage(3, c.left, c.top, c.right, c.bottom, 1);
    EXPECT_EQ(kit::LastError(), KitError::None);
    int w = 0, h = 0;
    const std::vector<std::uint32_t> texels = Image(3, w, h);
    ASSERT_EQ(w, c.width) << c.left << "," << c.top;
    ASSERT_EQ(h, c.height) << c.left << "," << c.top;
    EXPECT_EQ(texels[static_cast<std::size_t>(c.markerY) * w + c.markerX], c.marker);
  }
}

TEST_F(KitWindow, GrabImageRefusesBadInputAndKeepsTheImageItHad) {
  PlotGradient();
  GrabImage(1, 0, 0, 4, 4, 1);
  int w0 = 0, h0 = 0;
  const std::vector<std::uint32_t> before = Image(1, w0, h0);

  struct {
    int image, left, top, right, bottom, mode;
    KitError error;
  } const cases[] = {
      {0, 0, 0, 32, 32, 1, KitError::BadNumber},
      {-1, 0, 0, 32, 32, 1, KitError::BadNumber},
      {22'000'001, 0, 0, 32, 32, 1, KitError::BadNumber},
      {INT_MIN, 0, 0, 32, 32, 1, KitError::BadNumber},
      {1, 0, 0, 0, 32, 1, KitError::BadArgument},         // no columns
      {1, 0, 10, 32, 10, 1, KitError::BadArgument},       // no rows
      {1, 20, 20, 10, 10, 1, KitError::BadArgument},      // reversed
      {1, -50, -50, -10, -10, 1, KitError::BadArgument},  // wholly off the buffer
      {1, 640, 0, 700, 10, 1, KitError::BadArgument},
      {1, 0, 0, 32, 32, 2, KitError::BadArgument},  // unknown modes
      {1, 0, 0, 32, 32, -1, KitError::BadArgument},
  };
  for (const auto& c : cases) {
    kit::ClearError();
    GrabImage(c.image, c.left, c.top, c.right, c.bottom, c.mode);
    EXPECT_EQ(kit::LastError(), c.error) << c.image << " " << c.left << "," << c.top << " "
                                         << c.right << "," << c.bottom << " mode " << c.mode;
  }
  int w = 0, h = 0;
  EXPECT_EQ(Image(1, w, h), before);
  EXPECT_TRUE(Image(22'000'001, w, h).empty());

  // The highest number is still a number.
  kit::ClearError();
  GrabImage(22'000'000, 0, 0, 2, 2, 1);
  EXPECT_EQ(kit::LastError(), KitError::None);
  EXPECT_EQ(Image(22'000'000, w, h).size(), 4u);
}

// ---- Display and window -----------------------------------------------------------------

TEST_F(KitWindow, SetDisplayResizesBufferAndClientKeepingTheCorner) {
  const kit::WindowGeometry before = kit::ReadWindowGeometry();
  EXPECT_EQ(before.clientWidth, 640);
  EXPECT_EQ(before.clientHeight, 480);

  SetDisplay(1024, 768, 32, 1);
  EXPECT_EQ(kit::LastError(), KitError::None);
  int w = 0, h = 0;
  const std::vector<std::uint32_t> pixels = kit::ReadBackBuffer(w, h);
  EXPECT_EQ(w, 1024);
  EXPECT_EQ(h, 768);
  for (std::uint32_t pixel : pixels) ASSERT_EQ(pixel, Black);

  const kit::WindowGeometry after = kit::ReadWindowGeometry();
  EXPECT_EQ(after.clientWidth, 1024);
  EXPECT_EQ(after.clientHeight, 768);
  EXPECT_EQ(after.clientX, before.clientX);
  EXPECT_EQ(after.clientY, before.clientY);

  PlotDot(1000, 700, White);  // off the old display, on the new one
  EXPECT_EQ(Pixel(1000, 700), White);
}

TEST_F(KitWindow, SetDisplayRefusesModesItCannotHaveAndChangesNothing) {
  PlotDot(3, 3, White);
  const int modes[][3] = {{0, 768, 32},    {1024, 0, 32},   {-1024, 768, 32},
                          {1024, 768, 8},  {1024, 768, 0},  {1024, 768, -32},
                          {9000, 768, 32}, {INT_MAX, INT_MAX, 32}, {INT_MIN, 768, 32}};
  for (const auto& m : modes) {
    kit::ClearError();
    SetDisplay(m[0], m[1], m[2], 1);
    EXPECT_EQ(kit::LastError(), KitError::DisplayFailed) << m[0] << "x" << m[1] << "x" << m[2];
  }
  int w = 0, h = 0;
  kit::ReadBackBuffer(w, h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  EXPECT_EQ(Pixel(3, 3), White);
  EXPECT_EQ(kit::ReadWindowGeometry().clientWidth, 640);
}

// What SetDisplay asks of the driver, whatever the driver grants (Xvfb grants nothing but 0):
// vsync 1 asks for a swap interval, vsync 0 asks for none, and a refused mode asks nothing new.
TEST_F(KitWindow, SetDisplayAsksForVsyncOnlyWhenTold) {
  const int vsyncs[] = {0, 1, 0, 1};
  for (int vsync : vsyncs) {
    kit::ClearError();
    SetDisplay(1024, 768, 32, vsync);
    EXPECT_EQ(kit::LastError(), KitError::None);
    // Any interval but 0 waits for the retrace (a faster screen may be asked for 2).
    EXPECT_EQ(kit::ReadSwapInterval().asked != 0, vsync != 0) << "after SetDisplay(…, " << vsync << ")";
  }
  SetDisplay(0, 768, 32, 0);
  EXPECT_NE(kit::ReadSwapInterval().asked, 0) << "a refused mode changed the swap interval";
  SetDisplay(1024, 768, 32, 0);
  SetDisplay(1024, 0, 32, 1);
  EXPECT_EQ(kit::ReadSwapInterval().asked, 0) << "a refused mode changed the swap interval";
}

TEST_F(KitWindow, PlaceWindowPutsTheOuterCornerThereWithoutAWindowManager) {
  // Without a manager X11 puts no frame around the window; Windows draws its own. Either way
  // the outer corner is where it was asked, and the 640×480 window fits on the 1920×1080
  // screen, so a corner off it moves the least distance that brings the window back inside.
  const kit::WindowGeometry start = kit::ReadWindowGeometry();
  const int right = 1920 - start.outerWidth, bottom = 1080 - start.outerHeight;
  const int corners[][4] = {
      {448, 156, 448, 156}, {-250, -40, 0, 0}, {0, 0, 0, 0}, {1500, 700, right, bottom}};
  for (const auto& c : corners) {
    kit::ClearError();
    PlaceWindow(c[0], c[1]);
    EXPECT_EQ(kit::LastError(), KitError::None);
    const kit::WindowGeometry g = kit::ReadWindowGeometry();
    EXPECT_EQ(g.outerX, c[2]) << c[0] << "," << c[1];
    EXPECT_EQ(g.outerY, c[3]) << c[0] << "," << c[1];
    EXPECT_GE(g.clientX, g.outerX);
    EXPECT_EQ(g.clientWidth, 640);
  }
  // Beyond what the window system's coordinates hold (X11: 16 bits).
  int low = 0, high = 0;
  kit::WindowPositionRange(low, high);
  ASSERT_LT(low, 0);
  const int beyond[][2] = {{high + 1, 0}, {0, low - 1}, {INT_MAX, INT_MIN}};
  for (const auto& c : beyond) {
    kit::ClearError();
    PlaceWindow(c[0], c[1]);
    EXPECT_EQ(kit::LastError(), KitError::ValueOutOfRange) << c[0] << "," << c[1];
  }
  EXPECT_EQ(kit::ReadWindowGeometry().outerX, right);  // the last good place stays
}

// The back buffer keeps SetDisplay's size whatever the window's; the window's size is its
// drawable's pixels (the same as its size where the system does not scale).
TEST_F(KitWindow, DisplayAndWindowSizesFollowSetDisplayAndTheWindowApart) {
  EXPECT_EQ(DisplayWidth(), 640);
  EXPECT_EQ(DisplayHeight(), 480);
  EXPECT_EQ(WindowWidth(), 640);
  EXPECT_EQ(WindowHeight(), 480);
  SetDisplay(320, 200, 32, 0);
  EXPECT_EQ(DisplayWidth(), 320);
  EXPECT_EQ(DisplayHeight(), 200);
  EXPECT_EQ(WindowWidth(), 320);
  EXPECT_EQ(WindowHeight(), 200);
  kit::ResizeWindow(900, 500);
  PresentFrame();
  EXPECT_EQ(DisplayWidth(), 320) << "a resized window changed the back buffer";
  EXPECT_EQ(DisplayHeight(), 200);
  EXPECT_EQ(WindowWidth(), 900);
  EXPECT_EQ(WindowHeight(), 500);
  int w = 0, h = 0;
  kit::ReadBackBuffer(w, h);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 200);
  SetDisplay(7000, 200, 8, 0);  // refused: nothing changes
  EXPECT_EQ(DisplayWidth(), 320);
  EXPECT_EQ(WindowWidth(), 900);
}

// Fullscreen covers the screen with-xvfb.sh gives (1920×1080) whether or not a manager is
// there to do it (here there is none natively), the back buffer kept; windowed again, the
// window is back at its size and corner. A window that is shown: a hidden one has no screen
// to cover on Windows.
TEST(KitWindowShown, FullscreenCoversTheScreenAndWindowedPutsTheWindowBack) {
  ASSERT_TRUE(kit_test::StartKit(/*hidden=*/false));
  SetDisplay(320, 240, 32, 0);
  PlaceWindow(100, 80);
  PresentFrame();
  const kit::WindowGeometry before = kit::ReadWindowGeometry();
  for (int round = 0; round < 3; ++round) {
    UseFullscreenDisplay();
    EXPECT_TRUE(DisplayIsFullscreen());
    for (int i = 0; i < 3; ++i) PresentFrame();
    EXPECT_EQ(WindowWidth(), 1920) << "round " << round;
    EXPECT_EQ(WindowHeight(), 1080) << "round " << round;
    EXPECT_EQ(DisplayWidth(), 320);
    UseWindowedDisplay();
    EXPECT_FALSE(DisplayIsFullscreen());
    for (int i = 0; i < 3; ++i) PresentFrame();
    const kit::WindowGeometry after = kit::ReadWindowGeometry();
    EXPECT_EQ(after.clientWidth, before.clientWidth) << "round " << round;
    EXPECT_EQ(after.clientHeight, before.clientHeight) << "round " << round;
    EXPECT_EQ(after.clientX, before.clientX) << "round " << round;
    EXPECT_EQ(after.clientY, before.clientY) << "round " << round;
  }
  UseWindowedDisplay();  // again: nothing to do
  EXPECT_EQ(kit::LastError(), KitError::None);
  // Resizing allowed, and then refused, while fullscreen: what was said last holds once back.
  for (bool allow : {true, false}) {
    UseFullscreenDisplay();
    PresentFrame();
    AllowWindowResize(allow);
    AllowWindowResize(!allow);
    AllowWindowResize(allow);
    UseWindowedDisplay();
    for (int i = 0; i < 200; ++i) PresentFrame();  // past the time the corner is kept
    EXPECT_EQ(kit::WindowResizable(), allow);
  }
  kit_test::EndKit();
}

// What the window lets the user do and shows them, each switched both ways and back to its
// start-up state by a fresh start.
TEST_F(KitWindow, ResizingCursorAndScalingSwitchBothWaysAndStartAsTheyWere) {
  EXPECT_TRUE(kit::WindowResizable()) << "the start-up window has no sizing frame";
  EXPECT_TRUE(kit::MouseCursorShown());
  for (bool on : {true, false, true}) {
    AllowWindowResize(on);
    EXPECT_EQ(kit::WindowResizable(), on);
    ShowMouseCursor(!on);
    EXPECT_EQ(kit::MouseCursorShown(), !on);
    UsePixelScaling(on);
    PresentFrame();
    EXPECT_EQ(kit::LastError(), KitError::None);
  }
  ASSERT_TRUE(RestartKit());
  EXPECT_TRUE(kit::WindowResizable());
  EXPECT_TRUE(kit::MouseCursorShown());
  EXPECT_FALSE(DisplayIsFullscreen());
}

// The focus is read in the frame's snapshot, as the keys are: a change shows from the next
// frame, and a loss and gain between two frames still releases what was held.
TEST_F(KitWindow, WindowHasFocusFollowsTheWindowFromTheNextFrame) {
  kit::InjectFocusGain();
  EXPECT_TRUE(KeepRunning());
  PresentFrame();
  EXPECT_TRUE(WindowHasFocus());
  kit::InjectKeyDown(KeyA);
  PresentFrame();
  ASSERT_TRUE(KeyHeld(KeyA));
  kit::InjectFocusLoss();
  EXPECT_TRUE(WindowHasFocus()) << "changed within the frame";
  PresentFrame();
  EXPECT_FALSE(WindowHasFocus());
  EXPECT_FALSE(KeyHeld(KeyA));
  kit::InjectKeyDown(KeyA);
  kit::InjectFocusLoss();
  kit::InjectFocusGain();
  PresentFrame();
  EXPECT_TRUE(WindowHasFocus());
  EXPECT_FALSE(KeyHeld(KeyA));
  EXPECT_TRUE(KeepRunning()) << "losing the focus ends nothing";
}

// Pixel scaling maps the pointer through whole multiples: a 100×100 picture in a 350×260
// window is ×2 at (75, 30); smooth, ×2.6 at (45, 0).
TEST_F(KitWindow, PixelScalingMapsThePointerThroughWholeMultiples) {
  SetDisplay(100, 100, 32, 0);
  kit::ResizeWindow(350, 260);
  PresentFrame();
  struct Case {
    bool whole;
    int x, y, wantX, wantY;
  } const cases[] = {
      {true, 75, 30, 0, 0},    {true, 76, 31, 0, 0},    {true, 77, 32, 1, 1},
      {true, 274, 229, 99, 99}, {true, 10, 250, 0, 99}, {false, 45, 0, 0, 0},
      {false, 304, 259, 99, 99}, {false, 175, 130, 50, 50},
  };
  for (const Case& c : cases) {
    UsePixelScaling(c.whole);
    kit::InjectMouseMotion(c.x, c.y);
    PresentFrame();
    EXPECT_EQ(MouseX(), c.wantX) << (c.whole ? "whole " : "smooth ") << c.x << "," << c.y;
    EXPECT_EQ(MouseY(), c.wantY) << (c.whole ? "whole " : "smooth ") << c.x << "," << c.y;
  }
}

TEST_F(KitWindow, SetCaptionRefusesNull) {
  SetCaption(nullptr);
  EXPECT_EQ(kit::LastError(), KitError::BadArgument);
  kit::ClearError();
  SetCaption("\x83\x58\x83\x76");
  EXPECT_EQ(kit::LastError(), KitError::None);
}

// ---- Frames -----------------------------------------------------------------------------

TEST_F(KitWindow, FirstPresentAfterStartUpOrManualPresentationShowsNothing) {
  EXPECT_EQ(kit::FramesShown(), 0);
  PresentFrame();
  EXPECT_EQ(kit::FramesShown(), 0);
  PresentFrame();
  EXPECT_EQ(kit::FramesShown(), 1);
  ManualPresentation();
  PresentFrame();
  EXPECT_EQ(kit::FramesShown(), 1);
  PresentFrame();
  PresentFrame();
  EXPECT_EQ(kit::FramesShown(), 3);
}

TEST_F(KitWindow, FrameStartClearsToTheBackdropOnlyWhileASpriteExists) {
  const std::uint32_t backdrop = PackColour(32, 48, 64);
  SetBackdropColour(backdrop);
  DisableBackdrop();
  PlotDot(100, 100, White);
  PresentFrame();
  // No sprite: only depth is cleared, so the dot and the black around it stay.
  EXPECT_EQ(Pixel(100, 100), White);
  EXPECT_EQ(Pixel(300, 300), Black);

  GrabImage(1, 100, 100, 101, 101, 1);
  ShowSprite(1, 600, 440, 1);
  ASSERT_EQ(kit::LastError(), KitError::None) << "ShowSprite";
  PresentFrame();
  // Exact: 32/255, 48/255 and 64/255 clear to those bytes in an RGBA8 buffer.
  EXPECT_EQ(Pixel(100, 100), backdrop);
  EXPECT_EQ(Pixel(300, 300), backdrop);
}

// A simulated clock: sleeping moves it on by the time asked plus the overshoot a real sleep
// has, and every reading moves it on by a microsecond, so a spin ends.
struct SimulatedClock {
  static constexpr std::int64_t ReadNs = 1'000;
  static constexpr std::int64_t OvershootNs = 80'000;
  std::int64_t now = 1'000'000'000;
  std::int64_t slept = 0;
  std::function<void()> onSleep;

  kit::FrameClock Clock() {
    return {[this] { return now += ReadNs; },
            [this](std::int64_t ns) {
              now += ns + OvershootNs;
              slept += ns + OvershootNs;
              if (onSleep) onSleep();
            }};
  }
};

TEST_F(KitWindow, FramesRaiseNoGlErrorWithSpritesOverABackdrop) {
  // No vsync: where a driver grants it (Wine does, without waiting) the pacing would measure
  // the retrace first instead of waiting on the simulated clock.
  SetDisplay(1024, 768, 32, 0);
  PlotGradient();
  GrabImage(1, 0, 0, 32, 32, 1);
  const std::uint32_t backdrop = PackColour(32, 48, 64);
  SetBackdropColour(backdrop);
  for (int i = 1; i <= 8; ++i) ShowSprite(i, i * 100, i * 60, 1);
  // The kit finishes a frame before its pace's wait and swaps it after, so the back buffer
  // read during the wait is the frame as it is shown.
  SimulatedClock sim;
  kit::UseFrameClock(sim.Clock());
  SetFrameRateCap(60);
  std::vector<std::vector<std::uint32_t>> shownFrames;
  bool taken = false;
  sim.onSleep = [&] {
    if (taken) return;
    int w = 0, h = 0;
    shownFrames.push_back(kit::ReadBackBuffer(w, h));
    taken = true;
  };
  for (int frame = 0; frame < 5; ++frame) {
    taken = false;
    PresentFrame();
  }
  EXPECT_EQ(kit::FramesShown(), 4);
  // The first call only builds a frame (and anchors the pace, without a wait); each later one
  // shows one: the backdrop, the gradient's dots cleared away, and every sprite at its place
  // showing its texels as they are (opaque, untinted: exact).
  ASSERT_EQ(shownFrames.size(), 4u);
  for (std::size_t k = 0; k < shownFrames.size(); ++k) {
    SCOPED_TRACE(testing::Message() << "shown frame " << k + 1);
    const auto at = [&](int x, int y) { return shownFrames[k].at(static_cast<std::size_t>(y) * 1024 + x); };
    EXPECT_EQ(at(5, 5), backdrop);
    EXPECT_EQ(at(50, 700), backdrop);
    for (int i = 1; i <= 8; ++i) {
      const int x = i * 100, y = i * 60;
      EXPECT_EQ(at(x, y), 0xFF010101u) << "sprite " << i;
      EXPECT_EQ(at(x + 5, y + 20), 0xFF656565u) << "sprite " << i;  // (5 + 20) × 4 + 1 = 101
      EXPECT_EQ(at(x + 31, y + 31), 0xFFF9F9F9u) << "sprite " << i;
      EXPECT_EQ(at(x - 1, y), backdrop) << "sprite " << i;
      EXPECT_EQ(at(x + 32, y + 31), backdrop) << "sprite " << i;
    }
  }
  // TearDown checks the GL error count.
}

TEST_F(KitWindow, PresentFrameWaitsTheScheduleOnTheInjectedClock) {
  SimulatedClock sim;
  kit::UseFrameClock(sim.Clock());
  // The display test's order: each return follows its swap at once.
  PresentAtFrameStart();
  SetFrameRateCap(60);
  ManualPresentation();
  PresentFrame();  // anchors the schedule

  kit::FrameSchedule reference;
  reference.SetCap(60);
  const std::int64_t start = sim.now;
  std::int64_t last = start;
  int reading = -1;
  for (int k = 0; k < 120; ++k) {
    reading = FramesPerSecond();
    const std::int64_t sleptBefore = sim.slept;
    PresentFrame();
    const std::int64_t wait = sim.now - last;
    // Each wait ends on its deadline, to within the clock's reading steps.
    EXPECT_NEAR(static_cast<double>(wait), static_cast<double>(reference.WaitLength(k)), 20'000)
        << "wait " << k;
    // Slept, not spun: at most the last few tenths of a millisecond are spent awake.
    EXPECT_LE(wait - (sim.slept - sleptBefore), 500'000) << "wait " << k;
    last = sim.now;
  }
  // 60 frames to the second, not 60 sleeps' overshoot more.
  EXPECT_NEAR(static_cast<double>(sim.now - start), 2e9, 100'000);
  EXPECT_GE(reading, 59);
  EXPECT_LE(reading, 60);
}

// In the default order PresentFrame returns just in time for the next slot, so the program's
// frame (2 ms of work here) is shown a lead after its input was taken, not a frame after; in
// the display test's order it returns at once after the swap. Both keep the swaps on the
// schedule.
TEST_F(KitWindow, PresentFrameReturnsJustInTimeUnlessTheDisplayTestsOrderIsNamed) {
  struct Case {
    const char* name;
    bool displayTestOrder;
    std::int64_t fewest, most;  // return to the next swap
  };
  constexpr std::int64_t Work = 2'000'000;
  const Case cases[] = {
      {"default order", false, Work, Work + 1'000'000},
      {"display test's order", true, 14'000'000, 17'100'000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (&c != &cases[0]) ASSERT_TRUE(RestartKit());
    std::int64_t now = 1'000'000'000, swappedAt = 0;
    long long shown = kit::FramesShown();
    // The first reading after a swap dates it, to within the clock's steps.
    kit::UseFrameClock({[&] {
                          now += 1'000;
                          if (kit::FramesShown() != shown) {
                            shown = kit::FramesShown();
                            swappedAt = now;
                          }
                          return now;
                        },
                        [&](std::int64_t ns) { now += ns + 80'000; }});
    if (c.displayTestOrder) PresentAtFrameStart();
    SetFrameRateCap(60);
    ManualPresentation();
    PresentFrame();
    std::int64_t lastSwap = 0;
    for (int k = 0; k < 90; ++k) {
      const std::int64_t returned = now;
      now += Work;
      PresentFrame();
      if (k < 30) {
        lastSwap = swappedAt;
        continue;  // past the first frames, whose work the kit has not measured yet
      }
      const std::int64_t age = swappedAt - returned;
      EXPECT_GE(age, c.fewest) << "frame " << k;
      EXPECT_LE(age, c.most) << "frame " << k;
      const std::int64_t interval = swappedAt - lastSwap;
      EXPECT_TRUE(std::llabs(interval - 16'000'000) <= 20'000 ||
                  std::llabs(interval - 17'000'000) <= 20'000)
          << "frame " << k << ": " << interval;
      lastSwap = swappedAt;
    }
  }
}

TEST_F(KitWindow, ToldToEndWhileWaitingPresentFrameReturnsAtOnce) {
  struct Ending {
    const char* name;
    std::function<void()> tell;
  };
  const Ending endings[] = {
      {"SIGTERM", [] { kit::InjectEndSignal(kit::EndSignal::Terminate); }},
      {"SIGINT", [] { kit::InjectEndSignal(kit::EndSignal::Interrupt); }},
      {"Escape", [] { kit::InjectKey(kit::TestKey::Escape); }},
      {"quit", [] { kit::InjectQuit(); }},
      {"close box", [] { kit::InjectCloseRequest(); }},
  };
  for (const Ending& ending : endings) {
    SCOPED_TRACE(ending.name);
    if (&ending != &endings[0]) {
      ASSERT_TRUE(RestartKit());
    }
    SimulatedClock sim;
    kit::UseFrameClock(sim.Clock());
    SetFrameRateCap(1);  // a one-second wait
    PresentFrame();
    PresentFrame();
    ASSERT_TRUE(KeepRunning());
    const long long shown = kit::FramesShown();
    const std::int64_t start = sim.now;
    int sleeps = 0;
    sim.onSleep = [&] {
      if (++sleeps == 3) ending.tell();
    };
    PresentFrame();
    EXPECT_EQ(kit::FramesShown(), shown);  // nothing drawn or shown
    EXPECT_LT(sim.now - start, 500'000'000);
    EXPECT_FALSE(KeepRunning());
    EXPECT_FALSE(KeepRunning());  // for good
  }
}

TEST_F(KitWindow, OtherKeysDoNotEndTheProgram) {
  using kit::TestKey;
  for (TestKey key : {TestKey::Space, TestKey::Q, TestKey::F4, TestKey::Return}) {
    kit::InjectKey(key);
    EXPECT_TRUE(KeepRunning()) << static_cast<int>(key);
  }
}

}  // namespace
