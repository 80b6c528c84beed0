// The back buffer's two places: a frame of the display's size is built straight in the
// window, any other (a resized window, a frame after a read) offscreen. Both must give the
// same picture, a resized window must still show the whole picture stretched, and a grab
// must read what was drawn wherever the window is and whatever covers it.
#include <gtest/gtest.h>

#include <string_view>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/gl/gl.h"
#include "platform/gl/window_surface.h"
#include "platform/internal.h"
#include "platform/kit.h"
#include "platform/kit_diagnostics.h"
#include "platform/kit_runtime.h"
#include "tests/support/kit_test.h"

#if KIT_TEST_X11
#include <X11/Xlib.h>
// Xlib's macros would shadow the kit's functions of the same names.
#undef DisplayWidth
#undef DisplayHeight
#endif

namespace {

constexpr int W = 320, H = 240;

// "window", "offscreen", or anything else for the kit's own choice.
kit::StartOptions::BackBuffer PathNamed(const char* path) {
  const std::string_view name = path != nullptr ? path : "";
  if (name == "window") return kit::StartOptions::BackBuffer::Window;
  if (name == "offscreen") return kit::StartOptions::BackBuffer::Offscreen;
  return kit::StartOptions::BackBuffer::Automatic;
}

// The kit started with frames put where `path` says, the window shown unless `hidden`.
testing::AssertionResult StartOn(const char* path, bool hidden = true) {
  const bool started = kit::StartUp({.hiddenWindow = hidden,
                                     .glDebug = true,
                                     .builtInFace = true,
                                     .backBuffer = PathNamed(path)});
  if (!started) return testing::AssertionFailure() << "the kit did not start on " << path;
  SetFrameRateCap(0);
  // The display test's order: PresentFrame itself clears the next frame, where its place (the
  // window or offscreen) is chosen, so the checks below see it as PresentFrame returns.
  PresentAtFrameStart();
  SetDisplay(W, H, 32, 0);
  SetBackdropColour(PackColour(32, 48, 64));
  DisableAutoCamera();
  PlaceCamera(0, 0, -250);
  SetLightColour(0, 255, 255, 255);
  SetAmbientColour(PackColour(255, 255, 255));
  return testing::AssertionSuccess();
}

// The display test's kind of scene, small: a gradient plotted and grabbed at set-up, tinted
// translucent sprites of it (one clipped at an edge), spinning cubes, a line of text. The
// sprites keep their own size: a stretched, point-sampled one puts texel edges on pixel
// centres, where the window's buffer (kept top row first, so rasterised the other way up)
// may take the neighbouring texel.
void SetUpScene() {
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) PlotDot(x, y, PackColour((x + y) * 4 + 1, x * 8, y * 8));
  GrabImage(1, 0, 0, 32, 32, 1);
  const int corners[][2] = {{40, 30}, {150, 100}, {300, 220}, {-10, 200}};
  for (int i = 0; i < 4; ++i) {
    ShowSprite(i + 1, corners[i][0], corners[i][1], 1);
    TintSprite(i + 1, 255 - i * 40, 200, 100 + i * 30);
    SetSpriteOpacity(i + 1, 255 - i * 60);
  }
  for (int i = 0; i < 12; ++i) {
    CreateCube(i + 1, 20 + i);
    PlaceObject(i + 1, -120.0f + i * 22, (i % 3 - 1) * 50.0f, 40.0f + i * 7);
    SetObjectColour(i + 1, PackColour(200, 40 + i * 15, 255 - i * 18));
  }
  UseOpaqueText();
  SetFontHeight(16);
  SetTextColours(PackColour(255, 255, 255), PackColour(32, 32, 128));
}

// One frame of the program's loop: text, moves, then PresentFrame.
void StepFrame(int frame) {
  SetPrintPosition(0, 0);
  PrintReal(60.0f + frame);
  for (int i = 0; i < 4; ++i) ShowSprite(i + 1, 40 + i * 60 + frame * 3, 30 + i * 40, 1);
  for (int i = 0; i < 12; ++i) SetObjectAngles(i + 1, frame * 7.0f + i, frame * 5.0f, i * 11.0f);
  PresentFrame();
}

std::vector<std::uint32_t> BackBuffer() {
  int w = 0, h = 0;
  return kit::ReadBackBuffer(w, h);
}

// Pixels that differ, for a failure message that says how much.
int Differences(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
  if (a.size() != b.size()) return -1;
  int n = 0;
  for (std::size_t i = 0; i < a.size(); ++i) n += (a[i] & 0xFFFFFF) != (b[i] & 0xFFFFFF);
  return n;
}

// What the window's own buffer holds, row 0 at the top (after FinishBackBuffer).
std::vector<std::uint32_t> WindowPixels(int& width, int& height) {
  kit::backend::DrawableSize(width, height);
  std::vector<std::uint32_t> rows(static_cast<std::size_t>(width) * height);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, rows.data());
  std::vector<std::uint32_t> topDown(rows.size());
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      topDown[static_cast<std::size_t>(y) * width + x] =
          rows[static_cast<std::size_t>(height - 1 - y) * width + x];
  kit::backend::BindBackBuffer();
  return topDown;
}

// PresentFrame's first half: the sprites drawn and the frame made ready for the swap.
void FinishFrame() {
  kit::backend::BindBackBuffer();
  kit::DrawSprites(kit::DisplayWidth(), kit::DisplayHeight());
  kit::backend::FinishBackBuffer();
}

class BackBufferPaths : public testing::Test {
 protected:
  void TearDown() override { kit_test::EndKit(); }
};

TEST_F(BackBufferPaths, EveryPathGivesTheSamePicture) {
  struct Case {
    const char* path;
    bool lastFrameInWindow;
  };
  const Case cases[] = {{"offscreen", false}, {"window", true}, {"automatic", true}};
  std::vector<std::uint32_t> offscreen;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ASSERT_TRUE(StartOn(c.path));
    SetUpScene();
    for (int frame = 0; frame < 5; ++frame) StepFrame(frame);
    EXPECT_EQ(kit::backend::FrameInWindow(), c.lastFrameInWindow);
    FinishFrame();
    const std::vector<std::uint32_t> picture = BackBuffer();
    if (offscreen.empty()) {
      offscreen = picture;
    } else {
      EXPECT_EQ(Differences(picture, offscreen), 0) << "pixels that differ from the offscreen path";
    }
    kit_test::EndKit();
  }
  ASSERT_TRUE(StartOn("automatic"));  // for TearDown
}

TEST_F(BackBufferPaths, AFrameAfterAReadIsBuiltOffscreenAndTheNextWithoutOneInTheWindow) {
  ASSERT_TRUE(StartOn("automatic"));
  SetUpScene();
  StepFrame(0);
  EXPECT_FALSE(kit::backend::FrameInWindow()) << "the first frame follows the set-up's grab";
  StepFrame(1);
  EXPECT_TRUE(kit::backend::FrameInWindow());
  PlotDot(5, 5, PackColour(255, 0, 0));
  StepFrame(2);
  EXPECT_FALSE(kit::backend::FrameInWindow()) << "the frame after one with a dot";
  StepFrame(3);
  EXPECT_TRUE(kit::backend::FrameInWindow());
  int w = 0, h = 0;
  kit::ReadBackBuffer(w, h);
  EXPECT_FALSE(kit::backend::FrameInWindow()) << "a read moves the frame offscreen";
  StepFrame(4);
  EXPECT_FALSE(kit::backend::FrameInWindow()) << "the frame after one with a read";
}

TEST_F(BackBufferPaths, AResizedWindowShowsTheWholePictureStretchedAndComesBackToTheWindow) {
  ASSERT_TRUE(StartOn("automatic", /*hidden=*/false));
  SetUpScene();
  for (int frame = 0; frame < 3; ++frame) StepFrame(frame);
  ASSERT_TRUE(kit::backend::FrameInWindow());

  kit::backend::SetClientSize(2 * W, 2 * H);
  for (int frame = 3; frame < 6; ++frame) StepFrame(frame);
  EXPECT_FALSE(kit::backend::FrameInWindow()) << "a window twice the display's size";
  FinishFrame();
  int ww = 0, wh = 0;
  const std::vector<std::uint32_t> shown = WindowPixels(ww, wh);
  const std::vector<std::uint32_t> picture = BackBuffer();
  ASSERT_EQ(ww, 2 * W);
  ASSERT_EQ(wh, 2 * H);
  // Stretched by two with linear filtering: a picture pixel among eight of its own colour is
  // its 2×2 block in the window, wherever it is.
  auto at = [](const std::vector<std::uint32_t>& p, int width, int x, int y) {
    return p[static_cast<std::size_t>(y) * width + x] & 0xFFFFFF;
  };
  int checked = 0, wrong = 0;
  for (int y = 1; y < H - 1; ++y) {
    for (int x = 1; x < W - 1; ++x) {
      const std::uint32_t c = at(picture, W, x, y);
      bool flat = true;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) flat = flat && at(picture, W, x + dx, y + dy) == c;
      if (!flat) continue;
      ++checked;
      for (int k = 0; k < 4; ++k) wrong += at(shown, ww, 2 * x + k % 2, 2 * y + k / 2) != c;
    }
  }
  EXPECT_GT(checked, W * H / 2);
  EXPECT_EQ(wrong, 0) << "window pixels unlike the flat picture pixel they stretch";
  PresentFrame();

  kit::backend::SetClientSize(W, H);
  for (int frame = 6; frame < 9; ++frame) StepFrame(frame);
  EXPECT_TRUE(kit::backend::FrameInWindow()) << "the display's size again";
  FinishFrame();
  const std::vector<std::uint32_t> direct = WindowPixels(ww, wh);
  EXPECT_EQ(Differences(direct, BackBuffer()), 0) << "the window shows the picture as it is";
  PresentFrame();
}

#if KIT_TEST_X11
// A plain X window over the kit's, placed without a window manager.
class Cover {
 public:
  Cover(int x, int y, int width, int height) : display_(XOpenDisplay(nullptr)) {
    if (display_ == nullptr) return;
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = 0xFF00FF;
    window_ = XCreateWindow(display_, DefaultRootWindow(display_), x, y, width, height, 0,
                            CopyFromParent, InputOutput, CopyFromParent,
                            CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(display_, window_);
    XSync(display_, False);
  }
  ~Cover() {
    if (display_ == nullptr) return;
    XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
  }
  Cover(const Cover&) = delete;
  Cover& operator=(const Cover&) = delete;
  bool Open() const { return display_ != nullptr; }
  int ScreenWidth() const { return XDisplayWidth(display_, DefaultScreen(display_)); }

 private:
  Display* display_;
  Window window_ = 0;
};

TEST_F(BackBufferPaths, AGrabIsTheSameWithTheWindowHalfOffTheScreenAndCovered) {
  // Three grabs of a rectangle across the middle: at set-up, of a frame built in the window
  // (the grab moves it offscreen), and of the next frame (built offscreen after the grab).
  struct Grabs {
    std::vector<std::uint32_t> setUp, windowFrame, nextFrame, picture;
  };
  auto grab = [](int image) {
    GrabImage(image, W / 4, H / 4, 3 * W / 4, 3 * H / 4, 0);
    int w = 0, h = 0;
    return kit::ReadImage(image, w, h);
  };
  auto run = [&](bool hideHalf, Grabs& out) {
    ASSERT_TRUE(StartOn("automatic", /*hidden=*/false));
    int screenWidth = 0;
    {
      Cover probe(0, 0, 1, 1);
      ASSERT_TRUE(probe.Open());
      screenWidth = probe.ScreenWidth();
    }
    PlaceWindow(hideHalf ? screenWidth - W / 2 : 100, 100);
    for (int i = 0; i < 3; ++i) PresentFrame();  // placed and mapped
    const kit::WindowGeometry g = kit::ReadWindowGeometry();
    // The window's right half is off the screen; over its left 3/8 the cover, so the grab's
    // rectangle (columns W/4 to 3W/4) is part covered, part in sight, part off the screen.
    std::optional<Cover> cover;
    if (hideHalf) cover.emplace(g.clientX, g.clientY, 3 * W / 8, H);
    SetUpScene();
    out.setUp = grab(2);
    for (int frame = 0; frame < 4; ++frame) StepFrame(frame);
    EXPECT_TRUE(kit::backend::FrameInWindow());
    out.windowFrame = grab(3);
    StepFrame(4);
    EXPECT_FALSE(kit::backend::FrameInWindow());
    out.nextFrame = grab(4);
    out.picture = BackBuffer();
    kit_test::EndKit();
  };
  Grabs clear, hidden;
  run(false, clear);
  run(true, hidden);
  EXPECT_EQ(Differences(hidden.setUp, clear.setUp), 0) << "at set-up";
  EXPECT_EQ(Differences(hidden.windowFrame, clear.windowFrame), 0) << "of a frame in the window";
  EXPECT_EQ(Differences(hidden.nextFrame, clear.nextFrame), 0) << "of the frame after";
  EXPECT_EQ(Differences(hidden.picture, clear.picture), 0) << "the whole back buffer";
  ASSERT_TRUE(StartOn("automatic"));  // for TearDown
}
#endif

}  // namespace
