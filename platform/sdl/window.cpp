// The window through SDL: the window and its GL 3.3 core context, its events, title, size
// and place, and the swap. The same on every system; what differs (the driver to ask for,
// the end signals, the guard against the window going away) comes from system/.
//
// Keys reach the kit as its own codes through one scancode table (key_codes.h), typed text
// as code points, the pointer in window pixels: the input module maps it onto the picture.
//
// Depends on SDL2 (video), libepoxy, system/ and the back buffer (gl/back_buffer.cpp).
// Limits: one window per process; after CloseWindow it can be opened anew.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/backend.h"
#include "platform/core/input_state.h"
#include "platform/core/title_text.h"
#include "platform/core/utf8.h"
#include "platform/core/window_placement.h"
#include "platform/gl/gl.h"
#include "platform/gl/gl_util.h"
#include "platform/gl/window_surface.h"
#include "platform/kit.h"
#include "platform/sdl/key_codes.h"
#include "platform/sdl/pads.h"
#include "platform/system/end_signals.h"
#include "platform/system/title_decoding.h"
#include "platform/system/window_system.h"

namespace kit::backend {
namespace {

// How long after a resize a move of the window is the manager's answer to it.
constexpr Uint64 KeepCornerMs = 2'000;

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
  // SetClientSize's client corner, kept for a while: a manager answers a growth that takes
  // the window off the screen by moving it (on one axis or both), in its own time, after
  // SDL_SetWindowSize has returned. Put back once, and only within KeepCornerMs, for the
  // same reason as above: a move after that is the user's.
  bool keepingCorner = false;
  // Leaving fullscreen, SDL and the manager each put the window back in their own time, one
  // after the other: every move of the window is answered until the time is up.
  bool keepAfterCorrection = false;
  int keptX = 0, keptY = 0;
  Uint64 keepUntilMs = 0;
  // The windowed client's corner and size before fullscreen, given back when it ends.
  bool fullscreen = false;
  // A trip to fullscreen made as a resizable window (see SetFullscreen), and whether the
  // window is to be fixed-size again once it is back.
  bool resizableTrip = false;
  bool fixedSize = false;
  // AllowWindowResize while SDL has the window fullscreen, which SDL would ignore: taken once
  // the window is back.
  bool resizeAsked = false, resizeAllowed = false;
  bool coveringByHand = false;  // fullscreen without a manager: moved and sized over the screen
  int windowedX = 0, windowedY = 0, windowedWidth = 0, windowedHeight = 0;
  int swapIntervalAsked = 0;
  bool swapIntervalGranted = false;
  kit::InputState input;
  int pointerX = 0, pointerY = 0;  // the last position SDL reported, in window pixels
} state;

bool UserChoseDriver() {
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  return chosen != nullptr && *chosen != '\0';
}

// One line: what failed and what to do about it.
void ReportNoWindow(const char* what) {
  const std::string why =
      system::WhyNoWindow(what, SDL_GetError(), SDL_WasInit(SDL_INIT_VIDEO) != 0);
  system::ShowFailure(std::string(system::ProgramName()) + ": " + why);
}

// The manager's frame around the client area; zero with no manager or before it frames us.
Borders FrameBorders() {
  Borders b;
  if (SDL_GetWindowBordersSize(state.window, &b.top, &b.left, &b.bottom, &b.right) != 0)
    return {};
  return b;
}

// The usable part (without panels) of the display that holds `point`, else of the window's.
bool UsableAreaAt(int x, int y, ScreenRect& area) {
  const SDL_Point point{x, y};
  int display = SDL_GetPointDisplayIndex(&point);
  if (display < 0) display = std::max(0, SDL_GetWindowDisplayIndex(state.window));
  SDL_Rect r{};
  if (SDL_GetDisplayUsableBounds(display, &r) != 0 && SDL_GetDisplayBounds(display, &r) != 0)
    return false;
  area = {r.x, r.y, r.w, r.h};
  return area.width > 0 && area.height > 0;
}

// The asked outer corner, moved onto the usable area where the window would not be reachable
// there (its title bar and close box off the screen), then turned into SDL's client corner.
void ApplyPlacement() {
  const Borders borders = FrameBorders();
  state.awaitingFrame = borders == Borders{};
  WindowPosition outer{state.outerX, state.outerY};
  ScreenRect area;
  if (UsableAreaAt(state.outerX, state.outerY, area)) {
    int width = 0, height = 0;
    SDL_GetWindowSize(state.window, &width, &height);
    outer = PlaceInUsableArea(outer, width + borders.left + borders.right,
                              height + borders.top + borders.bottom, area);
  }
  const int low = system::MinWindowPosition(), high = system::MaxWindowPosition();
  const int x = std::clamp(outer.x + borders.left, low, high);
  const int y = std::clamp(outer.y + borders.top, low, high);
  SDL_SetWindowPosition(state.window, x, y);
}

// SDL numbers the middle button 2 and the right one 3; the kit, 3 and 2.
int KitButton(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return MouseLeft;
    case SDL_BUTTON_RIGHT: return MouseRight;
    case SDL_BUTTON_MIDDLE: return MouseMiddle;
    default: return 0;
  }
}

// SDL reports the pointer in the window's units, which a high-DPI screen's scaling makes
// larger than pixels: the input takes it in the drawable's pixels, at the centre of the
// pixels the unit covers.
void PointerAt(int x, int y) {
  state.pointerX = x;
  state.pointerY = y;
  int width = 0, height = 0, pixelsWide = 0, pixelsHigh = 0;
  SDL_GetWindowSize(state.window, &width, &height);
  SDL_GL_GetDrawableSize(state.window, &pixelsWide, &pixelsHigh);
  const auto toPixels = [](int at, int units, int pixels) {
    if (units <= 0 || units == pixels) return at;
    return static_cast<int>(((2LL * at + 1) * pixels) / (2LL * units));
  };
  state.input.Pointer(toPixels(x, width, pixelsWide), toPixels(y, height, pixelsHigh),
                      pixelsWide, pixelsHigh);
}

void Typed(const char* text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  std::size_t left = std::strlen(text);
  while (left > 0) {
    std::size_t used = 1;
    state.input.Typed(DecodeUtf8(bytes, left, used));
    bytes += used;
    left -= used;
  }
}

// Growing keeps the top-left corner on X11, but a manager may move a resized window, on
// either axis, to keep it on the screen or to re-centre it: the client at (x, y) goes back to
// the corner it had, and is kept no longer.
void KeepClientCornerAt(int x, int y) {
  if (!state.keepingCorner || (x == state.keptX && y == state.keptY)) return;
  state.keepingCorner = state.keepAfterCorrection;
  SDL_SetWindowPosition(state.window, state.keptX, state.keptY);
}

// Keeps the client's corner at (x, y) for a while against the manager's moves: once, or
// (`throughout`) against every move until the time is up.
void KeepCorner(int x, int y, bool throughout) {
  state.keptX = x;
  state.keptY = y;
  state.keepingCorner = true;
  state.keepAfterCorrection = throughout;
  state.keepUntilMs = SDL_GetTicks64() + KeepCornerMs;
}

void HandleEvent(const SDL_Event& event) {
  if (HandlePadEvent(event)) return;
  switch (event.type) {
    case SDL_QUIT:
      state.endRequested = true;
      break;
    case SDL_WINDOWEVENT:
      // The close box, Alt+F4 and the window menu's Close all arrive as this; SDL_QUIT does
      // not always follow it.
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) state.endRequested = true;
      // Keys let go of while another window has the focus never come up here.
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) state.input.FocusLost();
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) state.input.FocusGained();
      if (event.window.event == SDL_WINDOWEVENT_MOVED)
        KeepClientCornerAt(event.window.data1, event.window.data2);
      break;
    case SDL_KEYDOWN:
      if (event.key.keysym.sym == SDLK_ESCAPE) state.endRequested = true;
      if (event.key.repeat == 0) state.input.Key(KeyOfScancode(event.key.keysym.scancode), true);
      break;
    case SDL_KEYUP:
      state.input.Key(KeyOfScancode(event.key.keysym.scancode), false);
      break;
    case SDL_TEXTINPUT:
      Typed(event.text.text);
      break;
    case SDL_MOUSEMOTION:
      PointerAt(event.motion.x, event.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      PointerAt(event.button.x, event.button.y);
      state.input.Button(KitButton(event.button.button), event.type == SDL_MOUSEBUTTONDOWN);
      break;
    case SDL_MOUSEWHEEL:
      // A system set to "natural" scrolling reports the other way round, and says so.
      state.input.Wheel(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y
                                                                        : event.wheel.y);
      break;
    default:
      break;
  }
}

}  // namespace

bool OpenWindow(const WindowOptions& options) {
  if (state.window != nullptr) CloseWindow();
  // Before the first connection to the display, which the probes below already make.
  system::KeepBrokenPipesFromEnding();
  const char* driver = system::PreferredVideoDriver();
  if (!UserChoseDriver() && driver != nullptr) SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
  std::string why;
  if (!system::CanHostWindow(why)) {
    system::ShowFailure(std::string(system::ProgramName()) + ": " + why);
    return false;
  }
  // The kit owns the process entry (a plain main on every system), so SDL is told that its
  // own entry shim is not wanted.
  SDL_SetMainReady();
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
  // A frame of the display's size is drawn straight into the window, which so needs a depth
  // buffer of the offscreen one's 24 bits (FrameFitsWindow checks it). Asked alone, Mesa
  // gives 32; with 8 stencil bits (unused) the usual packed 24+8.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

  // The drawable in the screen's real pixels where the system scales windows (the Windows
  // manifest's per-monitor awareness does the same there); a normal window with a sizing
  // frame and a maximise box, as the kit's window has always been, until AllowWindowResize
  // fixes its size.
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
  if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
  system::BeforeWindow();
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
  system::GuardWindow(state.window);
  StartCountingGlErrors(options.glDebug);
  system::InstallEndSignals();
  state.openedHidden = options.hidden;
  // Nothing asked of this window's driver yet (a window opened before may have asked).
  state.swapIntervalAsked = 0;
  state.swapIntervalGranted = false;
  state.endRequested = false;
  state.awaitingFrame = false;
  state.input = {};
  if ((SDL_GetWindowFlags(state.window) & SDL_WINDOW_INPUT_FOCUS) != 0) state.input.FocusGained();
  state.pointerX = state.pointerY = 0;
  state.keepingCorner = false;
  state.fullscreen = false;
  state.resizableTrip = state.fixedSize = false;
  state.resizeAsked = false;
  state.coveringByHand = false;
  SDL_ShowCursor(SDL_ENABLE);
  return true;
}

void CloseWindow() {
  if (state.window == nullptr) return;
  system::RestoreEndSignals();
  ClosePads();
  ReleaseBackBuffer();
  StopCountingGlErrors();
  SDL_GL_MakeCurrent(state.window, nullptr);
  SDL_GL_DeleteContext(state.context);
  system::PrepareWindowDestroy();
  SDL_DestroyWindow(state.window);
  system::SettleWindowErrors();
  SDL_Quit();
  state.window = nullptr;
  state.context = nullptr;
}

bool WindowOpen() { return state.window != nullptr; }

kit::InputState& Input() { return state.input; }

void SetTitleCp932(const char* bytes) {
  if (state.window == nullptr || bytes == nullptr) return;
  SDL_SetWindowTitle(state.window, TitleFromCp932(bytes, system::DecodeCp932Pair).c_str());
  system::TitleChanged(state.window, SDL_GetWindowTitle(state.window));
}

void SetClientSize(int width, int height) {
  if (state.window == nullptr) return;
  if (state.fullscreen) {
    state.windowedWidth = width;
    state.windowedHeight = height;
    return;
  }
  int x = 0, y = 0;
  SDL_GetWindowPosition(state.window, &x, &y);
  KeepCorner(x, y, false);
  SDL_SetWindowSize(state.window, width, height);
  SDL_GetWindowPosition(state.window, &x, &y);
  KeepClientCornerAt(x, y);
}

void SetFullscreen(bool on) {
  if (state.window == nullptr || on == state.fullscreen) return;
  if (on) {
    SDL_GetWindowPosition(state.window, &state.windowedX, &state.windowedY);
    SDL_GetWindowSize(state.window, &state.windowedWidth, &state.windowedHeight);
    state.keepingCorner = false;
    state.awaitingFrame = false;
    state.coveringByHand = !system::ManagerMakesFullscreen(state.window);
    if (state.coveringByHand) {
      // No manager, so no frame either: the window itself is put over its screen.
      const int display = std::max(0, SDL_GetWindowDisplayIndex(state.window));
      SDL_Rect bounds{};
      if (SDL_GetDisplayBounds(display, &bounds) != 0) return;
      SDL_SetWindowPosition(state.window, bounds.x, bounds.y);
      SDL_SetWindowSize(state.window, bounds.w, bounds.h);
      state.fullscreen = true;
      return;
    }
    // Desktop-sized: the screen keeps its mode, so nothing flickers and no other window moves.
    // Where the system asks it (system::ResizableForFullscreen), a fixed-size window makes
    // the trip as a resizable one, with no size limits to change, and is fixed again once back
    // and settled (its frame, resizable meanwhile, may differ until then).
    if (!state.resizableTrip && system::ResizableForFullscreen() && !Resizable()) {
      state.resizableTrip = state.fixedSize = true;
      SDL_SetWindowResizable(state.window, SDL_TRUE);
    }
    if (SDL_SetWindowFullscreen(state.window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
      if (state.fixedSize) SDL_SetWindowResizable(state.window, SDL_FALSE);
      state.resizableTrip = state.fixedSize = false;
      return;
    }
    state.fullscreen = true;
    return;
  }
  state.fullscreen = false;
  if (state.coveringByHand) {
    SDL_SetWindowSize(state.window, state.windowedWidth, state.windowedHeight);
    SDL_SetWindowPosition(state.window, state.windowedX, state.windowedY);
    return;
  }
  SDL_SetWindowFullscreen(state.window, 0);
  if (state.resizeAsked) {
    state.resizeAsked = false;
    SDL_SetWindowResizable(state.window, state.resizeAllowed ? SDL_TRUE : SDL_FALSE);
  }
  // SDL (and a manager, in its own time) put back the windowed geometry they kept. A move
  // asked for now would be turned into the frame's corner with the borders of fullscreen,
  // which are none: the corner is only kept against a later move, as after SetDisplay, and
  // the size set where SetDisplay changed it meanwhile.
  KeepCorner(state.windowedX, state.windowedY, true);
  int width = 0, height = 0;
  SDL_GetWindowSize(state.window, &width, &height);
  if (width != state.windowedWidth || height != state.windowedHeight)
    SDL_SetWindowSize(state.window, state.windowedWidth, state.windowedHeight);
}

bool Fullscreen() { return state.window != nullptr && state.fullscreen; }

void AllowResize(bool allow) {
  if (state.window == nullptr) return;
  // On a resizable trip the window stays resizable until it is back (see SetFullscreen).
  if (state.resizableTrip) {
    state.fixedSize = !allow;
    return;
  }
  if (state.fullscreen && !state.coveringByHand) {
    state.resizeAsked = true;
    state.resizeAllowed = allow;
    return;
  }
  SDL_SetWindowResizable(state.window, allow ? SDL_TRUE : SDL_FALSE);
}

bool Resizable() {
  if (state.window != nullptr && state.resizeAsked) return state.resizeAllowed;
  return state.window != nullptr && !state.fixedSize &&
         (SDL_GetWindowFlags(state.window) & SDL_WINDOW_RESIZABLE) != 0;
}

void ShowCursor(bool show) {
  if (state.window != nullptr) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

bool CursorShown() { return state.window != nullptr && SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE; }


void WindowPositionRange(int& low, int& high) {
  low = system::MinWindowPosition();
  high = system::MaxWindowPosition();
}

bool PlaceOuter(int x, int y) {
  const int low = system::MinWindowPosition(), high = system::MaxWindowPosition();
  if (x < low || x > high || y < low || y > high) return false;
  if (state.window == nullptr) return true;
  state.outerX = x;
  state.outerY = y;
  state.keepingCorner = false;  // the program's own move, which a resize's must not undo
  ApplyPlacement();
  return true;
}

void SetSwapInterval(int interval) {
  // Xvfb and some drivers refuse; the frame cap alone paces then, and nobody is told.
  if (state.window == nullptr) return;
  state.swapIntervalAsked = interval;
  state.swapIntervalGranted = SDL_GL_SetSwapInterval(interval) == 0;
}

SwapIntervalState ReadSwapInterval() {
  SwapIntervalState s;
  s.asked = state.swapIntervalAsked;
  s.granted = state.window != nullptr && state.swapIntervalGranted;
  s.reported = state.window != nullptr ? SDL_GL_GetSwapInterval() : 0;
  return s;
}

int ReportedRefreshHz() {
  if (state.window == nullptr) return 0;
  SDL_DisplayMode mode{};
  if (SDL_GetWindowDisplayMode(state.window, &mode) != 0) return 0;
  return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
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
    if (system::WindowDestroyedFromOutside()) state.endRequested = true;
    SettleGlErrors();  // the frame's GL errors, now that the window's fate is known
    // The manager tells the frame's size only once it has framed the window.
    if (state.awaitingFrame && !(FrameBorders() == Borders{})) ApplyPlacement();
    if (state.keepingCorner && SDL_GetTicks64() > state.keepUntilMs) state.keepingCorner = false;
    if (state.resizableTrip && !state.fullscreen && !state.keepingCorner) {
      state.resizableTrip = false;
      if (state.fixedSize) SDL_SetWindowResizable(state.window, SDL_FALSE);
      state.fixedSize = false;
    }
    // Coming back from fullscreen, SDL's own idea of the window's place can be the one it
    // asked for while the manager put it elsewhere: the window system's is looked at.
    int x = 0, y = 0;
    if (state.keepingCorner && state.keepAfterCorrection &&
        system::ClientCorner(state.window, x, y) && (x != state.keptX || y != state.keptY)) {
      SDL_SetWindowPosition(state.window, state.keptX, state.keptY);
    }
    // And its size: a resizable window can be given the fullscreen size again after it is
    // back (Wine under openbox, about one trip in fifty), which is no choice of the user's.
    if (state.keepingCorner && state.keepAfterCorrection && !state.fullscreen) {
      int width = 0, height = 0;
      SDL_GetWindowSize(state.window, &width, &height);
      if (width != state.windowedWidth || height != state.windowedHeight)
        SDL_SetWindowSize(state.window, state.windowedWidth, state.windowedHeight);
    }
  }
  return EndRequested();
}

bool EndRequested() {
  if (system::EndSignalled()) state.endRequested = true;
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
  g.outerWidth = g.clientWidth + borders.left + borders.right;
  g.outerHeight = g.clientHeight + borders.top + borders.bottom;
  return g;
}

void DrawableSize(int& width, int& height) {
  width = height = 0;
  if (state.window != nullptr) SDL_GL_GetDrawableSize(state.window, &width, &height);
}

void SwapWindow() {
  if (state.window != nullptr) SDL_GL_SwapWindow(state.window);
}

bool WindowGoneFromOutside() {
  if (state.window != nullptr) SDL_PumpEvents();  // the guard watches them go by
  return system::WindowDestroyedFromOutside();
}

// ---- Test seam: what a user would do, as SDL would report it ----

// The key's symbol is the one the layout in force gives its scancode, as SDL reports it.
void InjectKeyCode(int key, bool down) {
  const SDL_Scancode scancode = ScancodeOfKey(key);
  if (scancode == SDL_SCANCODE_UNKNOWN) return;
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.scancode = scancode;
  event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
  if (state.window != nullptr) event.key.windowID = SDL_GetWindowID(state.window);
  SDL_PushEvent(&event);
}

// In events of at most SDL's 31 bytes, cut between characters as SDL cuts them.
void InjectText(const char* utf8) {
  constexpr std::size_t Room = SDL_TEXTINPUTEVENT_TEXT_SIZE - 1;
  std::size_t left = std::strlen(utf8);
  while (left > 0) {
    std::size_t n = std::min(left, Room);
    const auto trail = [&](std::size_t k) { return (utf8[k] & 0xC0) == 0x80; };
    if (n < left) {
      std::size_t cut = n;
      while (cut > n - 3 && trail(cut)) --cut;
      if (cut > 0 && !trail(cut)) n = cut;
    }
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    if (state.window != nullptr) event.text.windowID = SDL_GetWindowID(state.window);
    std::memcpy(event.text.text, utf8, n);
    SDL_PushEvent(&event);
    utf8 += n;
    left -= n;
  }
}

void InjectMouseMotion(int x, int y) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  if (state.window != nullptr) event.motion.windowID = SDL_GetWindowID(state.window);
  event.motion.x = x;
  event.motion.y = y;
  SDL_PushEvent(&event);
}

void InjectMouseButton(int button, bool down) {
  SDL_Event event{};
  event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  switch (button) {
    case MouseLeft: event.button.button = SDL_BUTTON_LEFT; break;
    case MouseRight: event.button.button = SDL_BUTTON_RIGHT; break;
    case MouseMiddle: event.button.button = SDL_BUTTON_MIDDLE; break;
    default: return;
  }
  if (state.window != nullptr) event.button.windowID = SDL_GetWindowID(state.window);
  event.button.clicks = 1;
  event.button.x = state.pointerX;  // where the pointer is, as a real click reports it
  event.button.y = state.pointerY;
  SDL_PushEvent(&event);
}

void InjectWheel(int notches) {
  SDL_Event event{};
  event.type = SDL_MOUSEWHEEL;
  if (state.window != nullptr) event.wheel.windowID = SDL_GetWindowID(state.window);
  event.wheel.y = notches;
  event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  SDL_PushEvent(&event);
}

namespace {
// A window event the system would send about the kit's window.
void PushWindowEvent(SDL_WindowEventID which) {
  if (state.window == nullptr) return;
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = static_cast<Uint8>(which);
  event.window.windowID = SDL_GetWindowID(state.window);
  SDL_PushEvent(&event);
}
}  // namespace

void InjectFocusLoss() { PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST); }
void InjectFocusGain() { PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED); }
void InjectCloseRequest() { PushWindowEvent(SDL_WINDOWEVENT_CLOSE); }

void InjectQuit() {
  SDL_Event event{};
  event.type = SDL_QUIT;
  SDL_PushEvent(&event);
}

void MinimiseWindow(bool minimised) {
  if (state.window == nullptr) return;
  if (minimised) {
    SDL_MinimizeWindow(state.window);
  } else {
    SDL_RestoreWindow(state.window);
    SDL_RaiseWindow(state.window);
  }
}

}  // namespace kit::backend
