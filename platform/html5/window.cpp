// The window layer on the web, in place of sdl/: the page's canvas is the window, a WebGL2
// context its GL context, the document's key events its keys (by `code` through one table,
// key_codes.h, and typed characters from `key`), the mouse over the canvas in CSS pixels its
// pointer, the window's blur and focus its focus, the Fullscreen API its fullscreen,
// performance.now its clock. The canvas's backing store has the page's devicePixelRatio
// times its CSS size, so the picture is drawn at the screen's real pixels.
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
// yields; interval n waits until n refreshes have passed since the last swap. A frame that
// starts just in time starts inside a refresh's callback (WaitForDrawingTurn), where the
// page has delivered every event before it, and is shown at the end of that refresh.
//
// Depends on Emscripten's HTML5 API, system/ and the back buffer (gl/back_buffer.cpp).
// Limits: one canvas, "#canvas"; a page cannot place it on the screen, so PlaceOuter only
// checks its numbers.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/backend.h"
#include "platform/core/input_state.h"
#include "platform/core/title_text.h"
#include "platform/core/utf8.h"
#include "platform/gl/gl.h"
#include "platform/gl/gl_util.h"
#include "platform/gl/window_surface.h"
#include "platform/system/end_signals.h"
#include "platform/system/precise_sleep.h"
#include "platform/kit.h"
#include "platform/system/title_decoding.h"
#include "platform/html5/key_codes.h"
#include "platform/html5/pads.h"
#include "platform/system/web/page.h"

namespace kit::backend {
namespace {

constexpr const char* Canvas = "#canvas";
// The positions PlaceOuter takes, as on X11: a page has no screen position to put them to.
constexpr int LowestPosition = -32768;
constexpr int HighestPosition = 32767;

struct {
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
  // The canvas's size in CSS pixels as SetClientSize asked; its backing store has that times
  // the page's devicePixelRatio, the screen's real pixels.
  int cssWidth = 0, cssHeight = 0;
  bool fullscreen = false;  // asked for, and not left since
  bool resizable = true;  // as on the desktop; a page's canvas is never resized by the player
  bool openedHidden = false;
  bool endRequested = false;
  int swapIntervalAsked = 0;
  int refreshesAtSwap = 0;  // the page's refresh count when the last swap returned
  kit::InputState input;
  int injectedX = 0, injectedY = 0;  // the seam's last pointer, where its clicks happen
} state;

bool Open() { return state.context > 0; }

// The page's refreshes, counted by one requestAnimationFrame loop for as long as the window
// is open; waiters are woken by the refresh that reaches their count.
// `inTurn` is true from a refresh's callback until the page next runs a task: the program
// runs inside that refresh until it yields.
EM_JS(void, StartCountingRefreshes, (), {
  const counter = {refreshes: 0, waiters: [], running: true, inTurn: false};
  Module['kitRefreshCounter'] = counter;
  const onRefresh = () => {
    if (!counter.running) return;
    counter.refreshes++;
    counter.inTurn = true;
    setTimeout(() => { counter.inTurn = false; }, 0);
    if (Module['kitPads']) Module['kitPads'].sample();  // html5/pads.cpp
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

EM_JS(int, InRefreshTurn, (), {
  const counter = Module['kitRefreshCounter'];
  return counter && counter.inTurn ? 1 : 0;
});

EM_ASYNC_JS(void, WaitForRefreshes, (int count), {
  const counter = Module['kitRefreshCounter'];
  while (counter.running && counter.refreshes < count)
    await new Promise(wake => counter.waiters.push(wake));
});

// The canvas's top-left corner in the page's client coordinates, where mouse events are.
EM_JS(double, CanvasLeft, (), {
  const canvas = document.getElementById('canvas');
  return canvas ? canvas.getBoundingClientRect().left : 0;
});
EM_JS(double, CanvasTop, (), {
  const canvas = document.getElementById('canvas');
  return canvas ? canvas.getBoundingClientRect().top : 0;
});

// A mouse event's place in the canvas's backing-store pixels, which the canvas's CSS size
// (the page's, or fullscreen's) stretches over it: out[0], out[1]; the backing store's size
// in out[2], out[3]. The canvas's rectangle is read once an event: each read may make the
// page lay itself out.
EM_JS(void, PointerInCanvas, (double clientX, double clientY, int* out), {
  const canvas = document.getElementById('canvas');
  const r = canvas ? canvas.getBoundingClientRect() : {left: 0, top: 0, width: 0, height: 0};
  const width = canvas ? canvas.width : 0, height = canvas ? canvas.height : 0;
  const toPixels = (at, css, pixels) =>
      Math.min(Math.max(Math.floor(at * (css > 0 ? pixels / css : 1)), -1e9), 1e9);
  HEAP32[out >> 2] = toPixels(clientX - r.left, r.width, width);
  HEAP32[(out >> 2) + 1] = toPixels(clientY - r.top, r.height, height);
  HEAP32[(out >> 2) + 2] = width;
  HEAP32[(out >> 2) + 3] = height;
});

// The canvas's CSS size and its backing store at the page's device pixel ratio; in
// fullscreen, the screen's (the browser's own style makes the canvas cover it).
EM_JS(void, SizeCanvas, (int cssWidth, int cssHeight), {
  const canvas = document.getElementById('canvas');
  if (!canvas) return;
  canvas.style.width = cssWidth + 'px';
  canvas.style.height = cssHeight + 'px';
  const ratio = window.devicePixelRatio || 1;
  let width = cssWidth, height = cssHeight;
  if (document.fullscreenElement === canvas) {
    const box = canvas.getBoundingClientRect();
    width = box.width;
    height = box.height;
  }
  const pixelsWide = Math.max(1, Math.round(width * ratio));
  const pixelsHigh = Math.max(1, Math.round(height * ratio));
  if (canvas.width !== pixelsWide) canvas.width = pixelsWide;
  if (canvas.height !== pixelsHigh) canvas.height = pixelsHigh;
});

// What may change the canvas's pixels under the program: fullscreen coming or going, the
// browser's window resized or moved to a screen of another pixel ratio. The listeners only
// note it; the event pump sizes the canvas again. A fullscreen the browser ends by itself
// (its Escape) is noted as such.
EM_JS(void, WatchCanvas, (int on), {
  const canvas = document.getElementById('canvas');
  const watch = Module['kitCanvasWatch'] || (Module['kitCanvasWatch'] = {
    changed: false, left: false, wanted: false,
    onChange: () => {
      watch.changed = true;
      if (watch.wanted && document.fullscreenElement !== canvas && watch.shown) {
        watch.wanted = false;
        watch.left = true;
      }
      watch.shown = document.fullscreenElement === canvas;
    },
    // Browsers let a page go fullscreen only from a key or a click (or just after one).
    onGesture: (event) => {
      if (!watch.wanted || document.fullscreenElement === canvas || !canvas.requestFullscreen) return;
      if (event && event.type === 'keydown' && event.key === 'Escape') return;
      canvas.requestFullscreen().catch(() => {});
    },
  });
  const add = on ? 'addEventListener' : 'removeEventListener';
  document[add]('fullscreenchange', watch.onChange);
  window[add]('resize', watch.onChange);
  document[add]('keydown', watch.onGesture, true);
  document[add]('mousedown', watch.onGesture, true);
  if (!on) { watch.wanted = false; watch.left = false; watch.shown = false; }
});

EM_JS(void, WantFullscreen, (int on), {
  const canvas = document.getElementById('canvas');
  const watch = Module['kitCanvasWatch'];
  if (!canvas || !watch) return;
  watch.wanted = !!on;
  watch.left = false;
  if (on) {
    if (navigator.userActivation && navigator.userActivation.isActive) watch.onGesture(null);
  } else if (document.fullscreenElement === canvas) {
    document.exitFullscreen().catch(() => {});
  }
});

// The browser's own way out (its Escape), which the page sees as the browser leaving.
EM_JS(void, LeaveFullscreen, (), {
  if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
});

EM_JS(int, CanvasFullscreen, (), {
  const canvas = document.getElementById('canvas');
  return canvas && document.fullscreenElement === canvas ? 1 : 0;
});

// 1 for a change since the last call (2 when it was the browser leaving fullscreen).
EM_JS(int, TakeCanvasChange, (), {
  const watch = Module['kitCanvasWatch'];
  if (!watch || !watch.changed) return 0;
  const left = watch.left;
  watch.changed = false;
  watch.left = false;
  return left ? 2 : 1;
});

EM_JS(void, SetCanvasCursor, (int show), {
  const canvas = document.getElementById('canvas');
  if (canvas) canvas.style.cursor = show ? '' : 'none';
});

EM_JS(int, CanvasCursorShown, (), {
  const canvas = document.getElementById('canvas');
  return canvas && canvas.style.cursor === 'none' ? 0 : 1;
});

EM_JS(int, PageHasFocus, (), { return document.hasFocus() ? 1 : 0; });

// A right click on the canvas is the program's, not the page's menu.
EM_JS(void, KeepContextMenu, (int keep), {
  const canvas = document.getElementById('canvas');
  if (!canvas) return;
  if (!Module['kitNoMenu']) Module['kitNoMenu'] = e => e.preventDefault();
  if (keep) canvas.addEventListener('contextmenu', Module['kitNoMenu']);
  else canvas.removeEventListener('contextmenu', Module['kitNoMenu']);
});

// `key` is the character typed when it is exactly one code point ("a", "é", " "), and a
// name otherwise ("Shift", "Dead", "ArrowLeft").
char32_t TypedCharacter(const char* key) {
  const std::size_t length = std::strlen(key);
  if (length == 0) return 0;
  std::size_t used = 0;
  const char32_t c = DecodeUtf8(reinterpret_cast<const unsigned char*>(key), length, used);
  return used == length ? c : 0;
}

// Keys the page would otherwise act on (scrolling, moving the focus, going back); the
// function keys stay the browser's.
bool PageKey(int key) {
  return key != 0 && key != KeyEscape && (key < KeyF1 || key > KeyF12);
}

// With Control or Meta a key is the browser's shortcut (reload, copy), not text; AltGr reads
// as Control+Alt.
bool Shortcut(const EmscriptenKeyboardEvent& event) {
  return (event.ctrlKey && !event.altKey) || event.metaKey;
}

EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* event, void*) {
  const bool escape = std::strcmp(event->key, "Escape") == 0;
  // In fullscreen Escape is the browser's, which leaves fullscreen; the program goes on. (A
  // browser that passes it to the page, as one driven by a test does, is made to leave.)
  if (escape && CanvasFullscreen() != 0) {
    LeaveFullscreen();
  } else if (escape) {
    state.endRequested = true;
  }
  const int key = system::KeyOfCode(event->code);
  if (!event->repeat) state.input.Key(key, true);
  if (Shortcut(*event)) return EM_FALSE;
  state.input.Typed(TypedCharacter(event->key));
  return escape || PageKey(key) ? EM_TRUE : EM_FALSE;
}

EM_BOOL OnKeyUp(int, const EmscriptenKeyboardEvent* event, void*) {
  const int key = system::KeyOfCode(event->code);
  state.input.Key(key, false);
  return PageKey(key) && !Shortcut(*event) ? EM_TRUE : EM_FALSE;
}

void PointerAt(const EmscriptenMouseEvent& event) {
  int at[4] = {};
  PointerInCanvas(event.clientX, event.clientY, at);
  state.input.Pointer(at[0], at[1], at[2], at[3]);
}

// The page numbers the middle button 1 and the right one 2.
int KitButton(unsigned short button) {
  switch (button) {
    case 0: return MouseLeft;
    case 1: return MouseMiddle;
    case 2: return MouseRight;
    default: return 0;
  }
}

// Moves and ups are the document's, so a drag that leaves the canvas still moves the pointer
// (clamped to the picture) and still lets go; downs only count on the canvas.
EM_BOOL OnMouseMove(int, const EmscriptenMouseEvent* event, void*) {
  PointerAt(*event);
  return EM_FALSE;
}

EM_BOOL OnMouseButton(int type, const EmscriptenMouseEvent* event, void*) {
  PointerAt(*event);
  state.input.Button(KitButton(event->button), type == EMSCRIPTEN_EVENT_MOUSEDOWN);
  return EM_FALSE;
}

// One event is one notch: a mouse wheel sends one per notch, whatever its deltaMode and the
// browser's pixels per notch. deltaY < 0 is a turn away from the user.
EM_BOOL OnWheel(int, const EmscriptenWheelEvent* event, void*) {
  if (event->deltaY < 0) state.input.Wheel(1);
  if (event->deltaY > 0) state.input.Wheel(-1);
  return EM_TRUE;  // the page does not scroll under the program
}

EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void*) {
  state.input.FocusLost();
  return EM_FALSE;
}

EM_BOOL OnFocus(int, const EmscriptenFocusEvent*, void*) {
  state.input.FocusGained();
  return EM_FALSE;
}

// Every listener the window has, set or removed in one place.
void Listen(bool on) {
  const char* document = EMSCRIPTEN_EVENT_TARGET_DOCUMENT;
  emscripten_set_keydown_callback(document, nullptr, EM_TRUE, on ? OnKeyDown : nullptr);
  emscripten_set_keyup_callback(document, nullptr, EM_TRUE, on ? OnKeyUp : nullptr);
  emscripten_set_mousemove_callback(document, nullptr, EM_TRUE, on ? OnMouseMove : nullptr);
  emscripten_set_mouseup_callback(document, nullptr, EM_TRUE, on ? OnMouseButton : nullptr);
  emscripten_set_mousedown_callback(Canvas, nullptr, EM_TRUE, on ? OnMouseButton : nullptr);
  emscripten_set_wheel_callback(Canvas, nullptr, EM_TRUE, on ? OnWheel : nullptr);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE,
                               on ? OnBlur : nullptr);
  emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE,
                                on ? OnFocus : nullptr);
  KeepContextMenu(on ? 1 : 0);
  WatchCanvas(on ? 1 : 0);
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
  state.cssWidth = options.width;
  state.cssHeight = options.height;
  SizeCanvas(state.cssWidth, state.cssHeight);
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
  state.input = {};
  if (PageHasFocus() != 0) state.input.FocusGained();
  state.fullscreen = false;
  state.resizable = true;
  SetCanvasCursor(1);
  Listen(true);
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
  if (CanvasFullscreen() != 0) WantFullscreen(0);
  ClosePads();
  Listen(false);
  StopCountingRefreshes();
  ReleaseBackBuffer();
  StopCountingGlErrors();
  emscripten_webgl_make_context_current(0);
  emscripten_webgl_destroy_context(state.context);
  state.context = 0;
}

bool WindowOpen() { return Open(); }

kit::InputState& Input() { return state.input; }

void SetTitleCp932(const char* bytes) {
  if (!Open() || bytes == nullptr) return;
  emscripten_set_window_title(TitleFromCp932(bytes, system::DecodeCp932Pair).c_str());
}

void SetClientSize(int width, int height) {
  if (!Open()) return;
  state.cssWidth = width;
  state.cssHeight = height;
  SizeCanvas(width, height);
}

void DrawableSize(int& width, int& height) {
  width = height = 0;
  if (Open()) emscripten_get_canvas_element_size(Canvas, &width, &height);
}

void SetFullscreen(bool on) {
  if (!Open()) return;
  state.fullscreen = on;
  WantFullscreen(on ? 1 : 0);
}

bool Fullscreen() { return Open() && state.fullscreen; }

// A page cannot let the player drag its canvas's size; the flag is kept for the program.
void AllowResize(bool allow) {
  if (Open()) state.resizable = allow;
}

bool Resizable() { return Open() && state.resizable; }

void ShowCursor(bool show) {
  if (Open()) SetCanvasCursor(show ? 1 : 0);
}

bool CursorShown() { return Open() && CanvasCursorShown() != 0; }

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
// to the listeners: there is no queue to empty.
bool PumpEvents() {
  if (Open()) {
    const int change = TakeCanvasChange();
    if (change == 2) state.fullscreen = false;
    if (change != 0) SizeCanvas(state.cssWidth, state.cssHeight);
  }
  SettleGlErrors();
  return EndRequested();
}

bool EndRequested() {
  if (system::EndSignalled()) state.endRequested = true;
  return state.endRequested;
}

// In CSS pixels, the page's units, as the desktop's geometry is in the window system's.
kit::WindowGeometry ReadWindowGeometry() {
  kit::WindowGeometry g;
  if (!Open()) return g;
  double width = 0, height = 0;
  emscripten_get_element_css_size(Canvas, &width, &height);
  g.clientWidth = static_cast<int>(std::lround(width));
  g.clientHeight = static_cast<int>(std::lround(height));
  g.outerWidth = g.clientWidth;
  g.outerHeight = g.clientHeight;
  return g;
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

bool WaitForDrawingTurn() {
  if (Open() && !InRefreshTurn()) WaitForRefreshes(Refreshes() + 1);
  return true;
}

// A page's canvas cannot be taken away from under the program.
bool WindowGoneFromOutside() { return false; }

// ---- Test seam: what a user would do, as the page would report it ----

// The key by its place alone; what it types comes through InjectText, as on the desktop.
void InjectKeyCode(int key, bool down) {
  const char* code = system::CodeOfKey(key);
  if (*code == '\0') return;
  EmscriptenKeyboardEvent event{};
  std::strncpy(event.code, code, sizeof event.code - 1);
  std::strncpy(event.key, key == KeyEscape ? "Escape" : "Unidentified", sizeof event.key - 1);
  if (down) {
    OnKeyDown(EMSCRIPTEN_EVENT_KEYDOWN, &event, nullptr);
  } else {
    OnKeyUp(EMSCRIPTEN_EVENT_KEYUP, &event, nullptr);
  }
}

// Each character as the `key` of a keydown (a bad byte arrives as U+FFFD, as a page never
// sees one).
void InjectText(const char* utf8) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(utf8);
  std::size_t left = std::strlen(utf8);
  while (left > 0) {
    std::size_t used = 1;
    const char32_t c = DecodeUtf8(bytes, left, used);
    bytes += used;
    left -= used;
    EmscriptenKeyboardEvent event{};
    std::string key;
    AppendUtf8(key, c);
    std::strncpy(event.key, key.c_str(), sizeof event.key - 1);
    OnKeyDown(EMSCRIPTEN_EVENT_KEYDOWN, &event, nullptr);
  }
}

EmscriptenMouseEvent MouseEventAt(int x, int y) {
  EmscriptenMouseEvent event{};
  event.clientX = static_cast<long>(CanvasLeft()) + x;
  event.clientY = static_cast<long>(CanvasTop()) + y;
  return event;
}

void InjectMouseMotion(int x, int y) {
  state.injectedX = x;
  state.injectedY = y;
  const EmscriptenMouseEvent event = MouseEventAt(x, y);
  OnMouseMove(EMSCRIPTEN_EVENT_MOUSEMOVE, &event, nullptr);
}

void InjectMouseButton(int button, bool down) {
  EmscriptenMouseEvent event = MouseEventAt(state.injectedX, state.injectedY);
  switch (button) {
    case MouseLeft: event.button = 0; break;
    case MouseMiddle: event.button = 1; break;
    case MouseRight: event.button = 2; break;
    default: return;
  }
  OnMouseButton(down ? EMSCRIPTEN_EVENT_MOUSEDOWN : EMSCRIPTEN_EVENT_MOUSEUP, &event, nullptr);
}

// One wheel event per notch, as a mouse sends them; more than a hand turns in a frame are
// not sent (a seam call of INT_MIN notches would otherwise loop for minutes).
void InjectWheel(int notches) {
  constexpr long long MostEvents = 1000;
  EmscriptenWheelEvent event{};
  event.deltaMode = DOM_DELTA_LINE;
  event.deltaY = notches > 0 ? -3 : 3;
  const long long events = std::min(std::llabs(static_cast<long long>(notches)), MostEvents);
  for (long long k = 0; k < events; ++k) OnWheel(EMSCRIPTEN_EVENT_WHEEL, &event, nullptr);
}

void InjectFocusLoss() { OnBlur(EMSCRIPTEN_EVENT_BLUR, nullptr, nullptr); }
void InjectFocusGain() { OnFocus(EMSCRIPTEN_EVENT_FOCUS, nullptr, nullptr); }

// A page has no close box, and closing its tab ends everything at once.
void InjectCloseRequest() { state.endRequested = true; }
void InjectQuit() { state.endRequested = true; }
void MinimiseWindow(bool) {}

// ---- Clock ----

std::int64_t NowNs() { return static_cast<std::int64_t>(emscripten_get_now() * 1e6); }

void SleepNs(std::int64_t ns) { system::SleepNs(ns); }

std::int64_t SpinMarginNs() { return system::SpinMarginNs(); }

}  // namespace kit::backend
