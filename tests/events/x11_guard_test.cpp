// The X11 guard on a real X server (Xvfb, with openbox managing the window, which changes
// what SDL waits for), without the rest of the kit: a window destroyed by another client, a
// request on the window the server refuses, and a connection killed by the server, each in a
// child process so that a fault shows as the wrong exit status or stderr instead of taking
// the test runner down.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
// After gtest: Xlib's macros (None, Bool, Status) would break its headers.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/system/posix/x11_probe.h"
#include "platform/system/window_system.h"

namespace {

using kit::system::BeforeWindow;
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

// Errors handed straight to the installed handler, as Xlib hands them over: only those that
// say the window is gone end the program; any other error naming the window is told once per
// error code and survived; errors about other resources go to the handler from before.
struct FedError {
  int code;
  bool glx = false;          // code counts from GLX's first error
  bool aboutWindow = true;   // otherwise about the root window
};

struct FedErrorsCase {
  const char* name;
  std::vector<FedError> errors;
  bool windowGone;
  bool passedOn;         // reached the handler installed before the guard
  std::string stderrPattern;
};

// The lines on stderr: a refused request fed as X_ChangeWindowAttributes, and the window gone.
std::string Refused(const char* error) {
  return std::string("kit: the X server refused X_ChangeWindowAttributes on the window: ") +
         error + " \\([^\n]*\\); going on\n";
}
const std::string Gone = "kit: the window was destroyed from outside[^\n]*\n";

void PrintTo(const FedErrorsCase& c, std::ostream* os) { *os << c.name; }

class FedErrors : public X11GuardTest, public testing::WithParamInterface<FedErrorsCase> {};

bool passedOn = false;
int RecordPassedOn(Display*, XErrorEvent*) {
  passedOn = true;
  return 0;
}

TEST_P(FedErrors, OnlyALostWindowEndsTheProgram) {
  const FedErrorsCase& c = GetParam();
  EXPECT_EXIT(
      {
        Guarded g = OpenGuardedWindow(SDL_WINDOW_HIDDEN);
        // Guarded again over a recorder, which the guard then takes as the handler before it.
        XSetErrorHandler(RecordPassedOn);
        GuardWindow(g.window);
        XErrorHandler guard = XSetErrorHandler(nullptr);
        XSetErrorHandler(guard);
        int glxMajor = 0;
        int glxEvent = 0;
        int glxError = 0;
        if (!XQueryExtension(g.display, "GLX", &glxMajor, &glxEvent, &glxError)) _exit(14);
        for (const FedError& fed : c.errors) {
          XErrorEvent error{};
          error.type = 0;
          error.display = g.display;
          error.resourceid = fed.aboutWindow ? g.xid : DefaultRootWindow(g.display);
          error.error_code = static_cast<unsigned char>(fed.code + (fed.glx ? glxError : 0));
          error.request_code = X_ChangeWindowAttributes;
          guard(g.display, &error);
        }
        if (WindowDestroyedFromOutside() != c.windowGone) _exit(20);
        if (passedOn != c.passedOn) _exit(21);
        _exit(0);
      },
      testing::ExitedWithCode(0), testing::MatchesRegex(c.stderrPattern));
}

INSTANTIATE_TEST_SUITE_P(
    Errors, FedErrors,
    testing::Values(
        FedErrorsCase{"BadMatch", {{BadMatch}, {BadMatch}, {BadMatch}}, false, false,
                      Refused("BadMatch")},
        FedErrorsCase{"BadValue", {{BadValue}, {BadValue}}, false, false, Refused("BadValue")},
        FedErrorsCase{"BadAccess", {{BadAccess}, {BadAccess}}, false, false,
                      Refused("BadAccess")},
        FedErrorsCase{"BadAlloc", {{BadAlloc}}, false, false, Refused("BadAlloc")},
        FedErrorsCase{"EachCodeToldOnce", {{BadMatch}, {BadAccess}, {BadMatch}, {BadAccess}},
                      false, false, Refused("BadMatch") + Refused("BadAccess")},
        FedErrorsCase{"BadWindow", {{BadWindow}}, true, false, Gone},
        FedErrorsCase{"BadDrawable", {{BadDrawable}}, true, false, Gone},
        // GLXBadDrawable and GLXBadWindow (GL/glxproto.h).
        FedErrorsCase{"GlxBadDrawable", {{2, true}}, true, false, Gone},
        FedErrorsCase{"GlxBadWindow", {{12, true}}, true, false, Gone},
        FedErrorsCase{"RefusedThenGone", {{BadMatch}, {BadWindow}}, true, false,
                      Refused("BadMatch") + Gone},
        // Once gone, every later error is an echo of that.
        FedErrorsCase{"AnythingOnceGone",
                      {{BadWindow}, {BadMatch}, {BadValue}, {BadWindow}, {BadMatch, false, false}},
                      true, false, Gone},
        FedErrorsCase{"OtherResource", {{BadMatch, false, false}, {BadWindow, false, false}},
                      false, true, ""}),
    [](const testing::TestParamInfo<FedErrorsCase>& info) { return info.param.name; });

// A real refusal: focusing a window that is not mapped is BadMatch, naming the window. The
// program goes on with its window, and ends as usual.
TEST_F(X11GuardTest, RefusedRequestOnTheWindowIsSurvived) {
  EXPECT_EXIT(
      {
        Guarded g = OpenGuardedWindow(SDL_WINDOW_HIDDEN);
        for (int i = 0; i < 3; ++i) {
          XSetInputFocus(g.display, g.xid, RevertToParent, CurrentTime);
          XSync(g.display, False);
        }
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        if (WindowDestroyedFromOutside()) _exit(7);
        SDL_SetWindowTitle(g.window, "still here");
        SDL_ShowWindow(g.window);
        XSync(g.display, False);
        if (WindowDestroyedFromOutside()) _exit(8);
        SDL_DestroyWindow(g.window);
        SettleWindowErrors();
        SDL_Quit();
        _exit(0);
      },
      testing::ExitedWithCode(0),
      OneLine("kit: the X server refused X_SetInputFocus on the window: BadMatch"));
}

// While the window and its context are made, an error (the server refusing GLX's context,
// here a made-up one) is kept for the one-line failure instead of ending the process; when
// the window comes up all the same, it is told once.
TEST_F(X11GuardTest, ErrorWhileTheWindowIsMadeIsKept) {
  EXPECT_EXIT(
      {
        alarm(HangGuardMs / 1000 + 10);
        if (SDL_Init(SDL_INIT_VIDEO) != 0) _exit(10);
        BeforeWindow();
        XErrorHandler handler = XSetErrorHandler(nullptr);
        XSetErrorHandler(handler);
        Display* display = XOpenDisplay(nullptr);
        if (display == nullptr) _exit(13);
        XErrorEvent error{};
        error.display = display;
        error.error_code = BadValue;
        error.request_code = X_CreateWindow;
        handler(display, &error);
        const kit::system::X11SetUpError kept = kit::system::X11SetUpRefusal();
        if (!kept.seen || kept.glx || kept.request != "X_CreateWindow" ||
            kept.text.rfind("BadValue", 0) != 0)
          _exit(15);
        SDL_Window* window = SDL_CreateWindow("guard", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
        if (window == nullptr) _exit(11);
        GuardWindow(window);
        if (kit::system::X11SetUpRefusal().seen) _exit(16);
        SDL_DestroyWindow(window);
        SDL_Quit();
        _exit(0);
      },
      testing::ExitedWithCode(0),
      OneLine("kit: the X server refused X_CreateWindow while the window was made: BadValue"));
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
