// The X11 guard on a real X server (Xvfb, with openbox managing the window, which changes
// what SDL waits for), without the rest of the kit: a window destroyed by another client and
// a connection killed by the server, each in a child process so that a fault shows as the
// wrong exit status or stderr instead of taking the test runner down.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
// After gtest: Xlib's macros (None, Bool, Status) would break its headers.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/system/window_system.h"

namespace {

using kit::system::GuardWindow;
using kit::system::PrepareWindowDestroy;
using kit::system::SettleWindowErrors;
using kit::system::WindowDestroyedFromOutside;

constexpr Uint32 HangGuardMs = 20'000;

struct Guarded {
  SDL_Window* window = nullptr;
  Display* display = nullptr;
  Window xid = 0;
};

Guarded OpenGuardedWindow(Uint32 flags) {
  alarm(HangGuardMs / 1000 + 10);  // a child that hangs dies of SIGALRM and fails its test
  if (SDL_Init(SDL_INIT_VIDEO) != 0) _exit(10);
  Guarded g;
  g.window = SDL_CreateWindow("guard", 0, 0, 64, 64, flags);
  if (g.window == nullptr) _exit(11);
  GuardWindow(g.window);
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(g.window, &info)) _exit(12);
  g.display = info.info.x11.display;
  g.xid = info.info.x11.window;
  return g;
}

// What another client does: xdotool windowclose is XDestroyWindow, xkill is XKillClient.
void FromAnotherClient(void (*act)(Display*, Window), Window xid) {
  Display* other = XOpenDisplay(nullptr);
  if (other == nullptr) _exit(13);
  act(other, xid);
  XSync(other, False);
  XCloseDisplay(other);
}

void Destroy(Display* d, Window w) { XDestroyWindow(d, w); }
void KillOwner(Display* d, Window w) { XKillClient(d, w); }

// SDL's own shutdown after the window is gone: every request on it fails, none may be fatal,
// and none may wait for ever.
[[noreturn]] void EndLikeTheKit(Guarded& g) {
  SDL_SetWindowTitle(g.window, "after");
  PrepareWindowDestroy();
  SDL_DestroyWindow(g.window);
  SettleWindowErrors();
  SDL_Quit();
  _exit(WindowDestroyedFromOutside() ? 0 : 3);
}

void PumpUntilDestroyed() {
  const Uint32 start = SDL_GetTicks();
  while (!WindowDestroyedFromOutside() && SDL_GetTicks() - start < HangGuardMs) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    SDL_Delay(5);
  }
}

const auto OneLine = [](const char* start) {
  return testing::MatchesRegex(std::string(start) + "[^\n]*\n");
};

class X11GuardTest : public testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X display";
  }
};

// How the guard learns of the destroyed window. A request on it fails, and the error alone
// must tell, before SDL has seen any event. A window that is never drawn to (hidden here,
// minimised in real life) gets no swaps whose errors would tell; its DestroyNotify, or any
// request SDL makes on it while pumping, must. A shown window pumped like the kit's: SDL's
// destroy must not then wait for ever on an UnmapNotify that never comes.
struct DestroyCase {
  const char* name;
  Uint32 flags;
  void (*notice)(Guarded&);
};

class DestroyedFromOutside : public X11GuardTest,
                             public testing::WithParamInterface<DestroyCase> {};

TEST_P(DestroyedFromOutside, CountsAsClosedWithOneLine) {
  EXPECT_EXIT(
      {
        Guarded g = OpenGuardedWindow(GetParam().flags);
        FromAnotherClient(Destroy, g.xid);
        GetParam().notice(g);
        if (!WindowDestroyedFromOutside()) _exit(4);
        EndLikeTheKit(g);
      },
      testing::ExitedWithCode(0), OneLine("kit: the window was destroyed from outside"));
}

INSTANTIATE_TEST_SUITE_P(
    Windows, DestroyedFromOutside,
    testing::Values(DestroyCase{"RequestOnShownWindow", SDL_WINDOW_SHOWN,
                                [](Guarded& g) {
                                  SDL_SetWindowTitle(g.window, "request on a dead window");
                                  XSync(g.display, False);
                                }},
                    DestroyCase{"PumpingHiddenWindow", SDL_WINDOW_HIDDEN,
                                [](Guarded&) { PumpUntilDestroyed(); }},
                    DestroyCase{"PumpingShownWindow", SDL_WINDOW_SHOWN,
                                [](Guarded&) { PumpUntilDestroyed(); }}),
    [](const testing::TestParamInfo<DestroyCase>& info) { return info.param.name; });

// Raw X events reach the guard as SDL_SYSWMEVENTs and must not pile up in SDL's queue.
TEST_F(X11GuardTest, RawEventsDoNotReachTheProgram) {
  EXPECT_EXIT(
      {
        Guarded g = OpenGuardedWindow(SDL_WINDOW_SHOWN);
        for (int i = 0; i < 50; ++i) {
          SDL_SetWindowSize(g.window, 64 + i, 64 + i);
          SDL_PumpEvents();
          if (SDL_HasEvent(SDL_SYSWMEVENT)) _exit(5);
        }
        SDL_DestroyWindow(g.window);
        SDL_Quit();
        _exit(0);
      },
      testing::ExitedWithCode(0), "");
}

TEST_F(X11GuardTest, LostConnectionExitsWithStatusOne) {
  EXPECT_EXIT(
      {
        Guarded g = OpenGuardedWindow(SDL_WINDOW_SHOWN);
        FromAnotherClient(KillOwner, g.xid);
        const Uint32 start = SDL_GetTicks();
        while (SDL_GetTicks() - start < HangGuardMs) {
          SDL_Event event;
          while (SDL_PollEvent(&event)) {
          }
          SDL_Delay(5);
        }
        _exit(6);  // the guard should have ended the process long before
      },
      testing::ExitedWithCode(1), OneLine("kit: the connection to the X server was lost"));
}

}  // namespace
