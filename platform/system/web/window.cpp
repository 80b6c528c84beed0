// The window layer on the web, in place of sdl/: the page's canvas is the window, a WebGL2
// context its GL context, the document's keydown events its keys, performance.now its clock.
// Emscripten's HTML5 API reaches all of them without SDL, whose Emscripten video drives its
// swap interval through emscripten_set_main_loop, which a program with its own frame loop
// does not have.
//
// A frame reaches the screen on the first of the browser's refreshes (animation frames) after
// it is finished during which the main thread has given the browser control back. So the swap
// is a wait for the browser's next animation frame (requestAnimationFrame, through ASYNCIFY):
// the frame is composited on that refresh, and the swap blocks until it, as a swap with vsync
// does. The kit hands control back before the swap only in the pace's wait, after the frame
// is finished (gl/back_buffer.cpp); a refresh that came then has shown the frame already, and
// the swap returns at once instead of holding it back a second refresh. Interval 0 only
// yields; interval n waits until n refreshes have passed since the last swap.
//
// Depends on Emscripten's HTML5 API, system/ and the back buffer (gl/back_buffer.cpp).
// Limits: one canvas, "#canvas"; a page cannot place it on the screen, so PlaceOuter only
// checks its numbers.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstring>
#include <string>

#include "platform/backend.h"
#include "platform/core/title_text.h"
#include "platform/gl/gl.h"
#include "platform/gl/gl_util.h"
#include "platform/gl/window_surface.h"
#include "platform/system/end_signals.h"
#include "platform/system/precise_sleep.h"
#include "platform/system/title_decoding.h"
#include "platform/system/web/page.h"

namespace kit::backend {
namespace {

constexpr const char* Canvas = "#canvas";
// The positions PlaceOuter takes, as on X11: a page has no screen position to put them to.
constexpr int LowestPosition = -32768;
constexpr int HighestPosition = 32767;

struct {
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
  bool openedHidden = false;
  bool endRequested = false;
  int swapIntervalAsked = 0;
  int refreshesAtSwap = 0;  // the page's refresh count when the last swap returned
} state;

bool Open() { return state.context > 0; }

// The page's refreshes, counted by one requestAnimationFrame loop for as long as the window
// is open; waiters are woken by the refresh that reaches their count.
EM_JS(void, StartCountingRefreshes, (), {
  const counter = {refreshes: 0, waiters: [], running: true};
  Module['kitRefreshCounter'] = counter;
  const onRefresh = () => {
    if (!counter.running) return;
    counter.refreshes++;
    const waiters = counter.waiters;
    counter.waiters = [];
    for (const wake of waiters) wake();
    requestAnimationFrame(onRefresh);
  };
  requestAnimationFrame(onRefresh);
});

EM_JS(void, StopCountingRefreshes, (), {
  const counter = Module['kitRefreshCounter'];
  if (counter) counter.running = false;
});

EM_JS(int, Refreshes, (), {
  const counter = Module['kitRefreshCounter'];
  return counter ? counter.refreshes : 0;
});

EM_ASYNC_JS(void, WaitForRefreshes, (int count), {
  const counter = Module['kitRefreshCounter'];
  while (counter.running && counter.refreshes < count)
    await new Promise(wake => counter.waiters.push(wake));
});

EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* event, void*) {
  if (std::strcmp(event->key, "Escape") != 0) return EM_FALSE;
  state.endRequested = true;
  return EM_TRUE;
}

void Fail(const char* why) {
  system::ShowFailure(std::string(system::ProgramName()) + ": " + why);
}

}  // namespace

bool OpenWindow(const WindowOptions& options) {
  if (Open()) CloseWindow();
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  // An opaque canvas, as a window is; depth and stencil as the desktop window asks for them
  // (gl/back_buffer.cpp builds a frame there only where the depth has 24 bits).
  attributes.alpha = EM_FALSE;
  attributes.depth = EM_TRUE;
  attributes.stencil = EM_TRUE;
  attributes.antialias = EM_FALSE;
  attributes.preserveDrawingBuffer = EM_FALSE;
  attributes.enableExtensionsByDefault = EM_TRUE;
  emscripten_set_canvas_element_size(Canvas, options.width, options.height);
  state.context = emscripten_webgl_create_context(Canvas, &attributes);
  if (state.context <= 0) {
    state.context = 0;
    Fail("this browser gives the page no WebGL2 context (WebGL2 is switched off, or "
         "unsupported here)");
    return false;
  }
  if (emscripten_webgl_make_context_current(state.context) != EMSCRIPTEN_RESULT_SUCCESS) {
    emscripten_webgl_destroy_context(state.context);
    state = {};
    Fail("the page's WebGL2 context cannot be made current");
    return false;
  }
  StartCountingGlErrors(options.glDebug);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, OnKeyDown);
  StartCountingRefreshes();
  state.refreshesAtSwap = 0;
  system::InstallEndSignals();
  state.openedHidden = options.hidden;
  state.endRequested = false;
  state.swapIntervalAsked = 0;
  return true;
}

void CloseWindow() {
  if (!Open()) return;
  system::RestoreEndSignals();
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, nullptr);
  StopCountingRefreshes();
  ReleaseBackBuffer();
  StopCountingGlErrors();
  emscripten_webgl_make_context_current(0);
  emscripten_webgl_destroy_context(state.context);
  state.context = 0;
}

bool WindowOpen() { return Open(); }

void SetTitleCp932(const char* bytes) {
  if (!Open() || bytes == nullptr) return;
  emscripten_set_window_title(TitleFromCp932(bytes, system::DecodeCp932Pair).c_str());
}

void SetClientSize(int width, int height) {
  if (Open()) emscripten_set_canvas_element_size(Canvas, width, height);
}

void WindowPositionRange(int& low, int& high) {
  low = LowestPosition;
  high = HighestPosition;
}

bool PlaceOuter(int x, int y) {
  return x >= LowestPosition && x <= HighestPosition && y >= LowestPosition &&
         y <= HighestPosition;
}

void SetSwapInterval(int interval) {
  if (Open() && interval >= 0) state.swapIntervalAsked = interval;
}

SwapIntervalState ReadSwapInterval() {
  SwapIntervalState s;
  s.asked = state.swapIntervalAsked;
  s.granted = Open();
  s.reported = Open() ? state.swapIntervalAsked : 0;
  return s;
}

// The browser does not say; the pacing measures the refresh from the swaps.
int ReportedRefreshHz() { return 0; }

bool WindowVisible() {
  if (!Open()) return false;
  if (state.openedHidden) return true;
  // A hidden tab gets no animation frames, so nothing is drawn or swapped there.
  EmscriptenVisibilityChangeEvent visibility{};
  return emscripten_get_visibility_status(&visibility) != EMSCRIPTEN_RESULT_SUCCESS ||
         !visibility.hidden;
}

// The browser delivers events while the program waits (in the swap and in sleeps), straight
// to OnKeyDown: there is no queue to empty.
bool PumpEvents() {
  SettleGlErrors();
  return EndRequested();
}

bool EndRequested() {
  if (system::EndSignalled()) state.endRequested = true;
  return state.endRequested;
}

kit::WindowGeometry ReadWindowGeometry() {
  kit::WindowGeometry g;
  if (!Open()) return g;
  emscripten_get_canvas_element_size(Canvas, &g.clientWidth, &g.clientHeight);
  g.outerWidth = g.clientWidth;
  g.outerHeight = g.clientHeight;
  return g;
}

void DrawableSize(int& width, int& height) {
  width = height = 0;
  if (Open()) emscripten_get_canvas_element_size(Canvas, &width, &height);
}

void SwapWindow() {
  if (!Open()) return;
  if (state.swapIntervalAsked > 0) {
    WaitForRefreshes(state.refreshesAtSwap + state.swapIntervalAsked);
  } else {
    emscripten_sleep(0);
  }
  state.refreshesAtSwap = Refreshes();
  system::PageFrameShown();
}

// A page's canvas cannot be taken away from under the program.
bool WindowGoneFromOutside() { return false; }

// ---- Test seam: what a user would do, as the page would report it ----

void InjectKey(kit::TestKey key) {
  if (key == kit::TestKey::Escape) state.endRequested = true;
}
// A page has no close box, and closing its tab ends everything at once.
void InjectCloseRequest() { state.endRequested = true; }
void InjectQuit() { state.endRequested = true; }
void MinimiseWindow(bool) {}

// ---- Clock ----

std::int64_t NowNs() { return static_cast<std::int64_t>(emscripten_get_now() * 1e6); }

void SleepNs(std::int64_t ns) { system::SleepNs(ns); }

std::int64_t SpinMarginNs() { return system::SpinMarginNs(); }

}  // namespace kit::backend
