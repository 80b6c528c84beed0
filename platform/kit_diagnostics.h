// What tests, benchmarks and tools may see of the kit beyond its contract. A program written
// on the kit never includes this.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace kit {

// The kit's error codes: the last failing operation leaves one of these behind.
enum class KitError : int {
  None = 0,
  BadNumber = 1,         // a sprite, image or object number outside 1…22,000,000
  NoSuchSprite = 2,      // a valid number with no sprite behind it
  NoSuchImage = 3,
  NoSuchObject = 4,
  BadReal = 5,           // NaN or infinite
  ValueOutOfRange = 6,   // a colour component, opacity, size or edge the operation refuses
  BadArgument = 7,       // a null text, an empty rectangle, an unknown mode or light
  DisplayFailed = 8,     // a display mode that cannot be had
  BadFile = 9,           // a file missing, unreadable, truncated, corrupt or of a kind not taken
  NoSuchSound = 10,
};

KitError LastError();
void ClearError();

// Back to the generator's first state, as at start-up.
void ResetRandomGenerator();

// The back buffer's pixels as 0xAARRGGBB, row 0 at the top; empty without a display.
std::vector<std::uint32_t> ReadBackBuffer(int& width, int& height);
// GL errors and debug-output errors seen since start-up (needs StartOptions::glDebug).
int GlErrorCount();
// Image n's texels as 0xAARRGGBB, row 0 at the top; empty when there is no image n.
std::vector<std::uint32_t> ReadImage(int image, int& width, int& height);
// Frames PresentFrame has shown (scaled and swapped) since start-up.
long long FramesShown();

// The swap interval the kit last asked the driver for, whether the driver took it, and what
// the driver reports now (Xvfb refuses every interval but 0).
struct SwapIntervalView {
  int asked = 0;
  bool granted = false;
  int reported = 0;
};
SwapIntervalView ReadSwapInterval();

// How PresentFrame paces: the cap's own schedule (no vsync, or a swap that does not wait),
// measuring the retrace, the retrace itself at an interval, or the cap on an exact grid.
struct PacingView {
  enum class Mode { CapSchedule, Measuring, Retrace, CapGrid };
  Mode mode = Mode::CapSchedule;
  int swapInterval = 0;           // the interval the pacing wants in force
  double measuredRefreshHz = 0;   // 0 until measured
};
PacingView ReadPacing();

struct WindowGeometry {
  int clientX = 0, clientY = 0, clientWidth = 0, clientHeight = 0;
  int outerX = 0, outerY = 0;  // the frame's corner; the client's when nothing frames it
  int outerWidth = 0, outerHeight = 0;  // frame included
};
// The window positions PlaceWindow takes on this window system.
void WindowPositionRange(int& low, int& high);
// The window as the kit sees it (all 0 without a window).
WindowGeometry ReadWindowGeometry();

// The clock PresentFrame waits on and FramesPerSecond reads, in nanoseconds. Tests put a
// simulated one in place to check pacing without waiting; StartUp puts the real one back.
struct FrameClock {
  std::function<std::int64_t()> now;
  std::function<void(std::int64_t ns)> sleep;
};
void UseFrameClock(FrameClock clock);
// GL draw calls the kit's drawing has issued since start-up: tests read the batching from it.
long long DrawCallCount();

// ---- Test seam: a user's or the system's action, as the kit's window layer would receive
// it, so one suite drives the kit on every system. Each takes effect at the next event pump
// (KeepRunning, PresentFrame).
// A key going down (and staying down), by name: InjectKeyDown(KeyEscape) and the rest below
// say the same by the kit's key codes.
enum class TestKey { Escape, Space, Q, F4, Return };
void InjectKey(TestKey key);
// The window's close request alone (close box, Alt+F4, the window menu), no quit event.
void InjectCloseRequest();
// The program told to quit as a whole (no window event).
void InjectQuit();
// Minimises the window, or restores it.
void MinimiseWindow(bool minimised);
// The client area resized as a user would drag it; the back buffer keeps its size and is
// stretched over it.
void ResizeWindow(int width, int height);
// A key by the kit's code (KeyA…) going down or up, as the window layer reports the physical
// key; a code that names no key is ignored.
void InjectKeyDown(int key);
void InjectKeyUp(int key);
// Text typed, in UTF-8 (a bad byte included), as the system's text input delivers it: the
// characters TypedCharacter returns, with the layout and Shift already applied.
void InjectText(const char* text);
// The pointer moved to (x, y) in window pixels of the client area (not back-buffer pixels).
void InjectMouseMotion(int x, int y);
// MouseLeft, MouseRight or MouseMiddle going down or up.
void InjectMouseButton(int button, bool down);
// Wheel notches, positive away from the user.
void InjectWheel(int notches);
// The window loses the keyboard's focus (Alt+Tab, a click elsewhere).
void InjectFocusLoss();
// A virtual gamepad of the standard layout plugged in, as the system reports a real one (on
// the desktop SDL's virtual joystick, which its game controller API maps; on the web a
// scripted pad in place of navigator.getGamepads). Opens the kit's pads as the first Gamepad
// call does. Returns a handle for the calls below (not the pad's number), 0 when none can be
// made. Each change is reported at once, so a down and an up between two frames are both seen.
int AttachVirtualPad(const char* name);
void DetachVirtualPad(int handle);
// A button by the kit's code (PadSouth…), an axis raw, before the dead zone: sticks −1…1,
// triggers 0…1 (clamped). Unknown handles and codes are ignored.
void SetVirtualPadButton(int handle, int button, bool down);
void SetVirtualPadAxis(int handle, int axis, double value);
// Called on the main thread as each input snapshot is about to be taken, for a test build
// of a program to drive the virtual pads above from its own source of changes (the game's,
// tests/game/pad_feed.cpp); what it changes is seen from the next frame's snapshot on. Null
// removes it. Kept across StartUp and ShutDown, so a static constructor may set it.
void OnInputSnapshot(void (*hook)());
// An end signal as the system delivers it, on the calling thread (any thread may call this).
enum class EndSignal { Terminate, Interrupt, Hangup };
void InjectEndSignal(EndSignal signal);

}  // namespace kit
