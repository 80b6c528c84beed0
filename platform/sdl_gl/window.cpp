// The SDL side of the backend: the window and its GL 3.3 core context, events, the clock and
// the end signals.
//
// Depends on SDL2 (video), libepoxy, the X11 guard (x11_guard.h) and the back buffer
// (back_buffer.cpp). Limits: one window per process; after CloseWindow it can be opened anew.
//
// SDL 2.26 falls back to its offscreen driver when no display can be opened, and a program
// then runs unseen, for ever, at full speed. So unless the user has picked a driver
// (SDL_VIDEODRIVER), only the real one is asked for, and without a display the window fails
// to open and says so.
#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/backend.h"
#include "platform/sdl_gl/backend_internal.h"
#include "platform/sdl_gl/gl.h"
#include "platform/sdl_gl/gl_util.h"
#include "platform/sdl_gl/text_encoding.h"
#include "platform/sdl_gl/x11_guard.h"

namespace kit::backend {
namespace {

// Set by the SIGINT/SIGTERM handler, read by PumpEvents: the only thing a handler may do.
volatile std::sig_atomic_t endSignalled = 0;

extern "C" void OnEndSignal(int) { endSignalled = 1; }

// X11 coordinates are 16-bit; a client position outside this would wrap.
constexpr int MinCoordinate = -32768;
constexpr int MaxCoordinate = 32767;

struct Borders {
  int top = 0, left = 0, bottom = 0, right = 0;
  bool operator==(const Borders&) const = default;
};

struct {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool openedHidden = false;
  bool endRequested = false;
  // PlaceOuter's corner, kept while the window waits for its frame: placed before a manager
  // has framed it, it is placed once more when the frame's size arrives. Only once, so that a
  // later change (a maximised window loses its borders) never moves it behind the user.
  bool awaitingFrame = false;
  int outerX = 0, outerY = 0;
  struct sigaction previousInt {};
  struct sigaction previousTerm {};
} state;

// Which driver to ask SDL for when the user has not said: Wayland only where there is no X
// display at all (SDL 2's X11 path under XWayland is the better-trodden one).
const char* RealVideoDriver() {
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((display == nullptr || *display == '\0') && wayland != nullptr && *wayland != '\0')
    return "wayland";
  return "x11";
}

bool UserChoseDriver() {
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  return chosen != nullptr && *chosen != '\0';
}

// One line: what failed and what to do about it.
void ReportNoWindow(const char* what) {
  const char* name = program_invocation_short_name;
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const bool hasDisplay = display != nullptr && *display != '\0';
  const bool hasWayland = wayland != nullptr && *wayland != '\0';
  if (!UserChoseDriver() && !hasDisplay && !hasWayland) {
    std::fprintf(stderr,
                 "%s: no display found (DISPLAY is not set); run it in an X11 or Wayland "
                 "session, or under a virtual X server such as Xvfb\n",
                 name);
  } else if (!UserChoseDriver() && hasDisplay && SDL_WasInit(SDL_INIT_VIDEO) == 0) {
    std::fprintf(stderr,
                 "%s: cannot open the display DISPLAY=%s (SDL: %s); is its X server running?\n",
                 name, display, SDL_GetError());
  } else {
    std::fprintf(stderr, "%s: %s (SDL: %s)\n", name, what, SDL_GetError());
  }
}

void InstallSignalHandlers() {
  endSignalled = 0;
  struct sigaction action {};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a sleep cut short is how a wait notices the signal
  sigaction(SIGINT, &action, &state.previousInt);
  sigaction(SIGTERM, &action, &state.previousTerm);
}

void RestoreSignalHandlers() {
  sigaction(SIGINT, &state.previousInt, nullptr);
  sigaction(SIGTERM, &state.previousTerm, nullptr);
}

// The manager's frame around the client area; zero with no manager or before it frames us.
Borders FrameBorders() {
  Borders b;
  if (SDL_GetWindowBordersSize(state.window, &b.top, &b.left, &b.bottom, &b.right) != 0)
    return {};
  return b;
}

void ApplyPlacement() {
  const Borders borders = FrameBorders();
  state.awaitingFrame = borders == Borders{};
  const int x = std::clamp(state.outerX + borders.left, MinCoordinate, MaxCoordinate);
  const int y = std::clamp(state.outerY + borders.top, MinCoordinate, MaxCoordinate);
  SDL_SetWindowPosition(state.window, x, y);
}

void HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      state.endRequested = true;
      break;
    case SDL_WINDOWEVENT:
      // The close box, Alt+F4 and the window menu's Close all arrive as this; SDL_QUIT does
      // not always follow it.
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) state.endRequested = true;
      break;
    case SDL_KEYDOWN:
      if (event.key.keysym.sym == SDLK_ESCAPE) state.endRequested = true;
      break;
    default:
      break;
  }
}

}  // namespace

bool OpenWindow(const WindowOptions& options) {
  if (state.window != nullptr) CloseWindow();
  if (!UserChoseDriver()) SDL_SetHint(SDL_HINT_VIDEODRIVER, RealVideoDriver());
  // SDL's own handlers would turn SIGINT into SDL_QUIT from inside the handler; ours only
  // set a flag.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    ReportNoWindow("cannot start SDL's video");
    return false;
  }

  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, options.glDebug ? SDL_GL_CONTEXT_DEBUG_FLAG : 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // Depth lives in the back buffer; the window only ever receives a finished picture.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE;
  if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
  state.window = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  options.width, options.height, flags);
  if (state.window == nullptr) {
    ReportNoWindow("cannot open the window");
    SDL_Quit();
    return false;
  }
  state.context = SDL_GL_CreateContext(state.window);
  if (state.context == nullptr || SDL_GL_MakeCurrent(state.window, state.context) != 0) {
    ReportNoWindow("cannot make an OpenGL 3.3 core context");
    if (state.context != nullptr) SDL_GL_DeleteContext(state.context);
    SDL_DestroyWindow(state.window);
    state = {};
    SDL_Quit();
    return false;
  }
  InstallX11Guard(state.window);
  StartCountingGlErrors(options.glDebug);
  InstallSignalHandlers();
  state.openedHidden = options.hidden;
  state.endRequested = false;
  state.awaitingFrame = false;
  return true;
}

void CloseWindow() {
  if (state.window == nullptr) return;
  RestoreSignalHandlers();
  ReleaseBackBuffer();
  StopCountingGlErrors();
  SDL_GL_MakeCurrent(state.window, nullptr);
  SDL_GL_DeleteContext(state.context);
  PrepareX11WindowDestroy();
  SDL_DestroyWindow(state.window);
  SettleX11Errors();
  SDL_Quit();
  state.window = nullptr;
  state.context = nullptr;
}

bool WindowOpen() { return state.window != nullptr; }

void SetTitleCp932(const char* bytes) {
  if (state.window == nullptr || bytes == nullptr) return;
  SDL_SetWindowTitle(state.window, TitleFromCp932(bytes).c_str());
}

void SetClientSize(int width, int height) {
  if (state.window == nullptr) return;
  int x = 0, y = 0;
  SDL_GetWindowPosition(state.window, &x, &y);
  SDL_SetWindowSize(state.window, width, height);
  // Growing keeps the top-left corner on X11, but a manager may re-centre a resized window.
  int nowX = 0, nowY = 0;
  SDL_GetWindowPosition(state.window, &nowX, &nowY);
  if (nowX != x || nowY != y) SDL_SetWindowPosition(state.window, x, y);
}

void PlaceOuter(int x, int y) {
  if (state.window == nullptr) return;
  state.outerX = x;
  state.outerY = y;
  ApplyPlacement();
}

void SetSwapInterval(int interval) {
  // Xvfb and some drivers refuse; the frame cap alone paces then, and nobody is told.
  if (state.window != nullptr) SDL_GL_SetSwapInterval(interval);
}

bool WindowVisible() {
  if (state.window == nullptr) return false;
  if (state.openedHidden) return true;
  return (SDL_GetWindowFlags(state.window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) == 0;
}

bool PumpEvents() {
  if (state.window != nullptr) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) HandleEvent(event);
    if (WindowDestroyedFromOutside()) state.endRequested = true;
    // The manager tells the frame's size only once it has framed the window.
    if (state.awaitingFrame && !(FrameBorders() == Borders{})) ApplyPlacement();
  }
  return EndRequested();
}

bool EndRequested() {
  if (endSignalled) state.endRequested = true;
  return state.endRequested;
}

kit::WindowGeometry ReadWindowGeometry() {
  kit::WindowGeometry g;
  if (state.window == nullptr) return g;
  SDL_GetWindowPosition(state.window, &g.clientX, &g.clientY);
  SDL_GetWindowSize(state.window, &g.clientWidth, &g.clientHeight);
  const Borders borders = FrameBorders();
  g.outerX = g.clientX - borders.left;
  g.outerY = g.clientY - borders.top;
  return g;
}

void DrawableSize(int& width, int& height) {
  width = height = 0;
  if (state.window != nullptr) SDL_GL_GetDrawableSize(state.window, &width, &height);
}

void SwapWindow() {
  if (state.window != nullptr) SDL_GL_SwapWindow(state.window);
}

std::int64_t NowNs() {
  const Uint64 counter = SDL_GetPerformanceCounter();
  const Uint64 frequency = SDL_GetPerformanceFrequency();
  // Split so that counter × 10⁹ cannot overflow, whatever the frequency.
  return static_cast<std::int64_t>(counter / frequency * 1'000'000'000 +
                                   counter % frequency * 1'000'000'000 / frequency);
}

void SleepNs(std::int64_t ns) {
  if (ns <= 0) return;
  // nanosleep rather than SDL_Delay, whose whole milliseconds are too coarse for pacing.
  timespec wait{};
  wait.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
  wait.tv_nsec = static_cast<long>(ns % 1'000'000'000);
  // One nanosleep, not a loop over EINTR: a signal ends the sleep, and the caller's wait
  // then sees the end flag.
  nanosleep(&wait, nullptr);
}

}  // namespace kit::backend
