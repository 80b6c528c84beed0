// The real kit when the X server drops its connection (what xkill does): the program ends
// with status 1 and the kit's one line, never of SIGPIPE (status 141). A write can meet the
// closed connection in two places: the kit's line on a standard error whose reader has gone
// (reproduced here every time), and a request to the server when the server closes the
// socket between libxcb's poll, which said it could write, and its write (a race of a few
// microseconds, seen once in CI's repeat stage; not reproduced here). Each case runs in a
// child process.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/kit.h"
#include "platform/kit_runtime.h"
// After gtest and the kit: Xlib's macros (None, Bool, Status) would break their headers.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

namespace {

constexpr int HangGuardSeconds = 60;

SDL_SysWMinfo KitWindowInfo() {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(SDL_GL_GetCurrentWindow(), &info)) _exit(20);
  return info;
}

// What xkill does, from a connection of its own: the server drops the kit's connection.
void DropTheKitsConnection() {
  const Window kit = KitWindowInfo().info.x11.window;
  Display* other = XOpenDisplay(nullptr);
  if (other == nullptr) _exit(21);
  XKillClient(other, kit);
  XSync(other, False);
  XCloseDisplay(other);
}

void Start() {
  alarm(HangGuardSeconds);  // a child that hangs dies of SIGALRM and fails its test
  if (!kit::StartUp()) _exit(22);
  PresentFrame();
}

// Standard error a pipe whose reader has gone, as for a program piped into a viewer that was
// closed: the kit's one line then meets a broken pipe too.
void StderrToAClosedPipe() {
  int ends[2];
  if (pipe(ends) != 0) _exit(23);
  close(ends[0]);
  dup2(ends[1], STDERR_FILENO);
  close(ends[1]);
}

const auto TheLostLine =
    testing::MatchesRegex("kit: the connection to the X server was lost; exiting\n");

class LostConnection : public testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X display";
  }
};

// The frame loop going on after the drop: Xlib hears of it and the kit's line ends the
// program, with SIGPIPE no longer its end.
TEST_F(LostConnection, TheFrameLoopEndsWithTheKitsLine) {
  EXPECT_EXIT(
      {
        Start();
        DropTheKitsConnection();
        while (KeepRunning()) PresentFrame();
        _exit(30);  // the loop ended as if closed: not what a lost connection does
      },
      testing::ExitedWithCode(1), TheLostLine);
}

// The kit's line written to a pipe nobody reads: a write to a broken pipe, met every time.
TEST_F(LostConnection, AClosedStandardErrorStillEndsWithStatusOne) {
  EXPECT_EXIT(
      {
        Start();
        StderrToAClosedPipe();
        DropTheKitsConnection();
        while (KeepRunning()) PresentFrame();
        _exit(30);
      },
      testing::ExitedWithCode(1), "");
}

// The program's own choice stays: a handler it set for SIGPIPE is still the one called.
TEST_F(LostConnection, AProgramsOwnPipeHandlerStays) {
  EXPECT_EXIT(
      {
        std::signal(SIGPIPE, [](int) { _exit(40); });
        Start();
        StderrToAClosedPipe();
        DropTheKitsConnection();
        while (KeepRunning()) PresentFrame();
        _exit(30);
      },
      testing::ExitedWithCode(40), "");
}

}  // namespace
