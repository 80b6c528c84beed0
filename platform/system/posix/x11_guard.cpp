// The kit's Xlib error handlers. Without them a window destroyed by another client
// (XDestroyWindow, e.g. `xdotool windowclose`) makes the next request on it a BadWindow
// error, and Xlib's default handler prints a page and exits; a lost server connection does
// the same through the I/O error handler. With them the first counts as the window being
// closed, and the second ends the process at once with status 1 and one line on stderr.
// Any other error about the window (BadMatch for focusing it while it is unmapped, BadAccess
// for an event another client holds) is a refused request, not a lost window: it is told
// once per kind of error, and the program goes on.
//
// While the window and its GL context are made (BeforeWindow until GuardWindow) every error
// is kept instead: SDL probes GLX with no handler of its own, and a server that refuses the
// context (indirect GLX, LIBGL_ALWAYS_INDIRECT) would otherwise end the process inside
// SDL_CreateWindow with Xlib's page of numbers; kept, it names the cause in WhyNoWindow.
//
// Depends on SDL (for the window's X11 ids and its raw events) and Xlib. Limits: guards one
// window on one display, SDL's own; errors about other resources go to the handler that was
// there before (SDL's, then Xlib's).
#include "platform/system/window_system.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/system/posix/x11_probe.h"

namespace kit::system {
namespace {

// GLX's own errors for a drawable that is not there (GL/glxproto.h), counted from the
// extension's first error code.
constexpr int GlxBadDrawable = 2;
constexpr int GlxBadWindow = 12;

// The first error while the window was made, with what can be named inside the handler.
struct SetUpError {
  bool seen = false;
  int request = 0, minor = 0;
  std::string requestName;  // core requests only; an extension's is looked up later
  std::string text;
};

struct GuardState {
  SDL_Window* sdlWindow = nullptr;
  Display* display = nullptr;
  Window window = 0;
  std::atomic<bool> destroyed{false};
  int glxMajor = -1, glxFirstError = -1;  // -1: the server has no GLX
  std::array<bool, 256> reported{};        // error codes already told, by code
  bool settingUp = false;
  SetUpError setUp;
  XErrorHandler previousErrorHandler = nullptr;
  SDL_EventFilter previousFilter = nullptr;
  void* previousFilterData = nullptr;
};
GuardState state;

void NoteDestroyed() {
  if (state.destroyed.exchange(true)) return;
  std::fputs("kit: the window was destroyed from outside; ending as if it had been closed\n",
             stderr);
}

// Only these say that the window itself is gone; the server names it in other errors too.
bool MeansWindowGone(const XErrorEvent& error) {
  if (error.error_code == BadWindow || error.error_code == BadDrawable) return true;
  const int glx = state.glxFirstError < 0 ? -1 : error.error_code - state.glxFirstError;
  return glx == GlxBadDrawable || glx == GlxBadWindow;
}

// Xlib's own names, as its default handler prints them; neither lookup sends a request,
// which an error handler must not.
std::string CoreRequestName(Display* display, int request) {
  char name[80] = "";
  const std::string code = std::to_string(request);
  XGetErrorDatabaseText(display, "XRequest", code.c_str(), code.c_str(), name, sizeof name);
  return name;
}

std::string ErrorText(Display* display, int code) {
  char text[120] = "";
  XGetErrorText(display, code, text, sizeof text);
  return text;
}

// The GLX requests that make and bind a context (GL/glxproto.h), the ones a refusal names.
std::string GlxRequestName(int minor) {
  switch (minor) {
    case 3: return "X_GLXCreateContext";
    case 5: return "X_GLXMakeCurrent";
    case 24: return "X_GLXCreateNewContext";
    case 26: return "X_GLXMakeContextCurrent";
    case 34: return "X_GLXCreateContextAttribsARB";
    default: return "GLX request " + std::to_string(minor);
  }
}

std::string RequestName(Display* display, int request, int minor, int glxMajor) {
  if (request < 128) return CoreRequestName(display, request);
  if (request == glxMajor) return GlxRequestName(minor);
  return "request " + std::to_string(request) + "." + std::to_string(minor);
}

void ReportRefused(Display* display, const XErrorEvent& error) {
  if (state.reported[error.error_code]) return;
  state.reported[error.error_code] = true;
  std::fprintf(stderr, "kit: the X server refused %s on the window: %s; going on\n",
               RequestName(display, error.request_code, error.minor_code, state.glxMajor).c_str(),
               ErrorText(display, error.error_code).c_str());
}

void KeepSetUpError(Display* display, const XErrorEvent& error) {
  if (state.setUp.seen) return;
  state.setUp.seen = true;
  state.setUp.request = error.request_code;
  state.setUp.minor = error.minor_code;
  if (error.request_code < 128)
    state.setUp.requestName = CoreRequestName(display, error.request_code);
  state.setUp.text = ErrorText(display, error.error_code);
}

int OnXError(Display* display, XErrorEvent* error) {
  if (state.settingUp) {
    KeepSetUpError(display, *error);
    return 0;
  }
  if (display == state.display && state.window != 0) {
    // Once the window is gone every request about it fails (SDL's, Mesa's swaps, SDL's own
    // XDestroyWindow at the end); none of them matters any more.
    if (state.destroyed.load()) return 0;
    if (error->resourceid == state.window) {
      if (MeansWindowGone(*error))
        NoteDestroyed();
      else
        ReportRefused(display, *error);
      return 0;
    }
  }
  return state.previousErrorHandler ? state.previousErrorHandler(display, error) : 0;
}

// Xlib exits as soon as this returns, so it never does; nothing more can be drawn or read.
int OnXIoError(Display*) {
  static const char message[] = "kit: the connection to the X server was lost; exiting\n";
  [[maybe_unused]] ssize_t written = write(STDERR_FILENO, message, sizeof message - 1);
  _exit(1);
}

// A destroyed window that is never drawn to (minimised) raises no error, so the guard also
// watches for its DestroyNotify. SDL reports raw X events only as SDL_SYSWMEVENTs; they are
// looked at and dropped here so that they never fill the event queue.
int FilterEvents(void* data, SDL_Event* event) {
  if (event->type == SDL_SYSWMEVENT) {
    const SDL_SysWMmsg* message = event->syswm.msg;
    if (message != nullptr && message->subsystem == SDL_SYSWM_X11) {
      const XEvent& x = message->msg.x11.event;
      if (x.type == DestroyNotify && state.window != 0 && x.xdestroywindow.window == state.window)
        NoteDestroyed();
    }
    return 0;
  }
  return state.previousFilter ? state.previousFilter(data, event) : 1;
}

void InstallErrorHandler() {
  // SDL restores its own start-up handler when it quits, so install again every time, but
  // never chain to ourselves.
  XErrorHandler previous = XSetErrorHandler(OnXError);
  if (previous != OnXError) state.previousErrorHandler = previous;
}

}  // namespace

void BeforeWindow() {
  state.setUp = {};
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::strcmp(driver, "x11") != 0) return;
  state.sdlWindow = nullptr;
  state.display = nullptr;
  state.window = 0;
  state.settingUp = true;
  InstallErrorHandler();
}

void GuardWindow(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) ||
      info.subsystem != SDL_SYSWM_X11)
    return;
  state.sdlWindow = window;
  state.display = info.info.x11.display;
  state.window = info.info.x11.window;
  state.destroyed = false;
  state.reported = {};
  int glxFirstEvent = 0;
  if (!XQueryExtension(state.display, "GLX", &state.glxMajor, &glxFirstEvent,
                       &state.glxFirstError))
    state.glxMajor = state.glxFirstError = -1;
  // The window and context came up all the same; what was refused on the way is told once.
  if (state.settingUp && state.setUp.seen)
    std::fprintf(stderr, "kit: the X server refused %s while the window was made: %s; going on\n",
                 RequestName(state.display, state.setUp.request, state.setUp.minor,
                             state.glxMajor).c_str(),
                 state.setUp.text.c_str());
  state.settingUp = false;
  state.setUp = {};

  InstallErrorHandler();
  XSetIOErrorHandler(OnXIoError);

  SDL_EventFilter filter = nullptr;
  void* filterData = nullptr;
  if (!SDL_GetEventFilter(&filter, &filterData) || filter != FilterEvents) {
    state.previousFilter = filter;
    state.previousFilterData = filterData;
    SDL_SetEventFilter(FilterEvents, filterData);
  }
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

bool WindowDestroyedFromOutside() { return state.destroyed.load(); }

// SDL hides a window it believes shown before destroying it, and waits for the UnmapNotify;
// for a window destroyed from outside whose UnmapNotify SDL has not taken in yet, that wait
// never ends, so the guard queues one for it.
void PrepareWindowDestroy() {
  if (!state.destroyed.load() || state.sdlWindow == nullptr ||
      (SDL_GetWindowFlags(state.sdlWindow) & SDL_WINDOW_SHOWN) == 0)
    return;
  XEvent unmap{};
  unmap.xunmap.type = UnmapNotify;
  unmap.xunmap.display = state.display;
  unmap.xunmap.event = state.window;
  unmap.xunmap.window = state.window;
  XPutBackEvent(state.display, &unmap);
}

// SDL puts Xlib's default (fatal) handler back before it closes its display, so an error from
// destroying a window that was already gone would otherwise kill the process.
void SettleWindowErrors() {
  if (state.display != nullptr && state.window != 0) XSync(state.display, False);
}

X11SetUpError X11SetUpRefusal() {
  X11SetUpError refusal;
  if (!state.setUp.seen) return refusal;
  refusal.seen = true;
  refusal.text = state.setUp.text;
  refusal.request = state.setUp.requestName;
  if (!refusal.request.empty()) return refusal;
  // An extension's opcode is the server's, the same on every connection; SDL's own may
  // already be closed.
  int glxMajor = -1, firstEvent = 0, firstError = 0;
  if (Display* display = XOpenDisplay(nullptr)) {
    if (!XQueryExtension(display, "GLX", &glxMajor, &firstEvent, &firstError)) glxMajor = -1;
    refusal.glx = state.setUp.request == glxMajor;
    refusal.request = RequestName(display, state.setUp.request, state.setUp.minor, glxMajor);
    XCloseDisplay(display);
  } else {
    refusal.request = "request " + std::to_string(state.setUp.request) + "." +
                      std::to_string(state.setUp.minor);
  }
  return refusal;
}

}  // namespace kit::system
