// The real kit with its window destroyed by another client while frames go on: Mesa then
// fails to fit the gone drawable ("Resizing framebuffer", GL_OUT_OF_MEMORY), before or after
// the kit has heard of the destruction. That complaint is part of the window's end, so the
// one line saying the window was destroyed stays the only one; a GL error of the program's
// while the window lives is still counted and told. Each case runs in a child process, whose
// stderr is the check.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/kit.h"
#include "platform/kit_diagnostics.h"
#include "platform/kit_runtime.h"
// After gtest and the kit: Xlib's macros (None, Bool, Status) would break their headers.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

constexpr int HangGuardSeconds = 60;

Window KitWindow() {
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || !SDL_GetWindowWMInfo(window, &info)) _exit(20);
  return info.info.x11.window;
}

// What `xdotool windowclose` does, from a connection of its own.
void DestroyFromOutside(Window xid) {
  Display* other = XOpenDisplay(nullptr);
  if (other == nullptr) _exit(21);
  XDestroyWindow(other, xid);
  XSync(other, False);
  XCloseDisplay(other);
}

// What Mesa says when it next fits the gone drawable, raised through the same debug output.
// Mesa has by then had an answer on the kit's own connection that came after the
// DestroyNotify, so that event is in Xlib's queue, not yet taken in by SDL or the guard.
void DriverComplains() {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(SDL_GL_GetCurrentWindow(), &info)) _exit(23);
  XSync(info.info.x11.display, False);
  glDebugMessageInsert(GL_DEBUG_SOURCE_THIRD_PARTY, GL_DEBUG_TYPE_ERROR, 1,
                       GL_DEBUG_SEVERITY_HIGH, -1, "GL_OUT_OF_MEMORY in Resizing framebuffer");
}

void Start() {
  alarm(HangGuardSeconds);  // a child that hangs dies of SIGALRM and fails its test
  if (!kit::StartUp({.glDebug = true})) _exit(22);
  PresentFrame();
}

// The frame loop a program runs, up to the end the destruction asks for.
void RunToTheEnd() {
  while (KeepRunning()) PresentFrame();
}

const auto OnlyTheDestroyedLine =
    testing::MatchesRegex("kit: the window was destroyed from outside[^\n]*\n");

class DestroyedWindowGl : public testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X display";
  }
};

// GL's complaint in either order: after the kit has heard of the destruction (the order that
// reached users: DestroyNotify first, the complaint in the frames after it), or before it has
// taken in the event that tells it (held until the window's fate is known, then dropped).
TEST_F(DestroyedWindowGl, ComplaintAboutTheGoneDrawableIsNotAnError) {
  for (const bool complaintFirst : {false, true}) {
    EXPECT_EXIT(
        {
          Start();
          DestroyFromOutside(KitWindow());
          if (complaintFirst) DriverComplains();
          RunToTheEnd();
          if (!complaintFirst) DriverComplains();
          const int errors = kit::GlErrorCount();
          kit::ShutDown();
          _exit(errors == 0 ? 0 : 30);
        },
        testing::ExitedWithCode(0), OnlyTheDestroyedLine)
        << (complaintFirst ? "complaint first" : "destruction heard of first");
  }
}

// While the window lives a program's GL error is told and counted, and so is a driver's
// complaint, even when the window is destroyed in the frame right after them.
TEST_F(DestroyedWindowGl, ErrorWhileTheWindowLivesIsStillTold) {
  EXPECT_EXIT(
      {
        Start();
        glBindTexture(GL_TEXTURE_2D, 0x7FFFFFFF);  // never made: GL_INVALID_OPERATION
        PresentFrame();
        DriverComplains();
        PresentFrame();
        DestroyFromOutside(KitWindow());
        RunToTheEnd();
        const int errors = kit::GlErrorCount();
        kit::ShutDown();
        _exit(errors == 2 ? 0 : 30);
      },
      testing::ExitedWithCode(0),
      testing::MatchesRegex("kit: GL error [^\n]*\nkit: GL error 1: GL_OUT_OF_MEMORY[^\n]*\n"
                             "kit: the window was destroyed[^\n]*\n"));
}

}  // namespace
