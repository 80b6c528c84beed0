// The seam to the platform: window, events, clock, back buffer and textures. sdl/ (window,
// events, swap, counter) and gl/ (back buffer, textures) implement it, with system/ below
// them for what differs between systems; the rest of the kit is plain C++.
//
// Pictures cross this seam as 0xAARRGGBB pixels with row 0 at the top, the way the kit's
// operations count rows. All of it runs on the main thread.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/input_state.h"
#include "platform/core/pad_state.h"
#include "platform/kit_diagnostics.h"  // WindowGeometry

namespace kit::backend {

// ---- Window and events ----
struct WindowOptions {
  int width = 640;
  int height = 480;
  bool hidden = false;
  bool glDebug = false;
};
// Opens the window and its GL context; on failure prints one line to stderr, returns false.
bool OpenWindow(const WindowOptions& options);
void CloseWindow();
bool WindowOpen();
// Title from code page 932 bytes (at most 255 taken); undecodable bytes become U+FFFD.
void SetTitleCp932(const char* bytes);
// Client area to width×height, its top-left corner kept. While fullscreen, the size the
// window gets back when it leaves.
void SetClientSize(int width, int height);
// The client area's size in real pixels, the GL drawable's (0×0 without a window).
void DrawableSize(int& width, int& height);
// Fullscreen on the screen the window is on (desktop-sized, no mode change), or back to the
// exact client size and outer corner the window had. On the web the canvas goes fullscreen
// at the next key or click.
void SetFullscreen(bool on);
// True from SetFullscreen(true) until SetFullscreen(false) or until the system left it by
// itself (seen at an event pump).
bool Fullscreen();
// Whether the user may resize the window with its frame; off when the window opens.
void AllowResize(bool allow);
bool Resizable();
// The pointer shown or hidden over the window; shown when the window opens.
void ShowCursor(bool show);
bool CursorShown();
// Outer (frame included) top-left corner to (x, y). The frame's size is known only once a
// window manager has framed the window, so PumpEvents places it again when that changes.
// False (nothing moved) for a position the window system cannot hold.
bool PlaceOuter(int x, int y);
// The positions PlaceOuter takes (X11: 16-bit coordinates).
void WindowPositionRange(int& low, int& high);
// Asks the driver for this swap interval (0: no wait for the retrace).
void SetSwapInterval(int interval);
struct SwapIntervalState {
  int asked = 0;         // the last interval asked for
  bool granted = false;  // the driver took it
  int reported = 0;      // what the driver says the interval is now
};
SwapIntervalState ReadSwapInterval();
// The refresh rate the system reports for the window's display, in whole hertz (59.94 reads
// 60 or 59); 0 when unknown.
int ReportedRefreshHz();
// False while minimised or hidden: nothing can be seen, so nothing is drawn. A window opened
// hidden on purpose (WindowOptions::hidden) counts as visible, since its frames are wanted.
bool WindowVisible();
// Handles pending events; returns true once the program has been told to end (sticky).
bool PumpEvents();
bool EndRequested();

kit::WindowGeometry ReadWindowGeometry();

// The keys (as the kit's codes), buttons, typed text, wheel and pointer that the event pump
// has gathered, with the pointer in window pixels of the client area; emptied when the
// window opens. The kit's input module takes its snapshots from it.
kit::InputState& Input();

// Test seam: what a user would do, delivered as the window layer would deliver it.
// The window's close request alone (close box, Alt+F4, the window menu), with no quit event.
void InjectCloseRequest();
// The whole program told to quit (what SDL sends once the last window is closed).
void InjectQuit();
void MinimiseWindow(bool minimised);
void InjectKeyCode(int key, bool down);
void InjectText(const char* utf8);
void InjectMouseMotion(int x, int y);
void InjectMouseButton(int button, bool down);
void InjectWheel(int notches);
void InjectFocusLoss();
void InjectFocusGain();

// ---- Gamepads ----
// The pads the window layer has gathered (core/pad_state.h), numbered as they connected.
kit::PadState& Pads();
// Opens the system's pads and numbers those already connected: SDL's game controller
// subsystem with its mapping database (it watches the system's devices and may start a
// thread), the page's Gamepad API (nothing to open). The kit's first pad operation does this,
// so a program that reads no pad never has them opened. Nothing without a window; closing the
// window closes them.
void OpenPads();
bool PadsOpen();
// Brings the gathered pads up to now, just before a snapshot: the page polls the Gamepad API
// (SDL's events came in through PumpEvents).
void UpdatePads();
// Test seam: a virtual pad of the standard layout, plugged in as the system reports a real
// one (SDL's virtual joystick, which its game controller API maps; a scripted pad on the web).
// Returns a handle > 0, or 0 when none can be made. Buttons and axes by the kit's codes,
// axes raw (before the dead zone): sticks −1…1, triggers 0…1.
int AttachVirtualPad(const char* name);
void DetachVirtualPad(int handle);
void SetVirtualPadButton(int handle, int button, bool down);
void SetVirtualPadAxis(int handle, int axis, double value);

// ---- Clock ----
std::int64_t NowNs();  // monotonic, high resolution
// Sleeps about `ns`; a signal may end it early, so callers check the clock again.
void SleepNs(std::int64_t ns);
// How much of a wait must be spun rather than slept, for this system's sleep overshoot.
std::int64_t SpinMarginNs();
// Where the page decides when a frame is shown (the web), waits until the page's next
// animation frame callback (at once when already inside one): a frame built there is shown
// at that refresh, so it is the latest moment its input can be taken. False at once where a
// swap shows whatever it hands over (the desktop): there the kit times the start itself.
bool WaitForDrawingTurn();

// ---- Back buffer ----
// The back buffer is the picture of the frame being built, of the display's size. It stays
// bound as the draw target outside ShowBackBuffer, so every renderer draws into it. Dots
// written with WritePixel are gathered and written in one go before the next clear, read,
// show or BindBackBuffer, so a renderer draws over them in the right order as long as it
// binds the back buffer first.
//
// It lives in an offscreen colour+depth buffer, or, for a frame that starts with a colour
// clear while the window's drawable is the display's size, straight in the window's own
// buffer (no scaling at the end). Dots and reads always go through the offscreen buffer,
// which is defined whatever covers the window: a frame goes to the window only once the
// window has been swapped at the display's size (never at set-up) and when the frame before
// it read and plotted nothing; a read or dot that meets a frame in the window anyway moves it
// offscreen first. UseBackBufferPath (tests only) keeps every frame offscreen, or puts every
// frame that can be there in the window.
//
// (Re)creates the offscreen colour+depth buffer at this size, cleared to opaque black.
// False (the old buffer kept) when the GL cannot make one that large.
bool ResizeBackBuffer(int width, int height);
enum class BackBufferPath { Automatic, Offscreen, Window };
// Until the window closes.
void UseBackBufferPath(BackBufferPath path);
// Binds the back buffer for drawing and sets the viewport to it, first writing the dots
// queued by WritePixel.
void BindBackBuffer();
// Clears depth, and colour too (opaque, the colour's alpha ignored) when `clearColour` is set;
// a colour clear is where a frame's place (window or offscreen) is chosen.
void ClearBackBuffer(bool clearColour, std::uint32_t colour);
// Writes one pixel (0xAARRGGBB); the caller has clipped it.
void WritePixel(int x, int y, std::uint32_t colour);
// Reads a clipped rectangle as 0xAARRGGBB, row 0 at the top.
void ReadPixels(int x, int y, int width, int height, std::uint32_t* out);
// Makes the frame ready for the swap, so that the swap is all that remains to be done at the
// frame's deadline: scales the offscreen buffer into the window's drawable, or for a frame
// built in the window, starts the rasteriser on it. Draw nothing into the back buffer between
// this and ShowBackBuffer.
void FinishBackBuffer();
// Waits until the rasteriser has drawn the frame FinishBackBuffer made ready. A frame aimed
// at a retrace calls it, so that its drawing counts as its work: the swap would otherwise
// finish it unseen, inside the wait for the retrace.
void CompleteBackBuffer();
// Swaps; finishes the frame first unless FinishBackBuffer did since the last swap. A frame
// built in the window is gone after it (the next one starts with a clear).
void ShowBackBuffer();
// The picture shown at the largest whole multiple that fits, point-sampled, or (off, as when
// the window opens) at the largest size that fits, smoothed (core/picture_fit.h).
void UsePixelScaling(bool whole);
bool PixelScaling();
// True while the frame being built is in the window's buffer (for tests and benchmarks).
bool FrameInWindow();
int GlErrorCount();

// ---- Textures ----
// An RGBA8 texture from 0xAARRGGBB pixels, row 0 at the top (texture row 0, v = 0);
// point-sampled when `nearest`, clamped at the edges. Returns an id > 0, or 0 on failure.
int CreateTexture(int width, int height, const std::uint32_t* pixels, bool nearest);
// Reads back a texture made by CreateTexture, width×height pixels, row 0 at the top.
void ReadTexture(int texture, int width, int height, std::uint32_t* out);
void DestroyTexture(int texture);

// ---- Audio ----
// The device plays interleaved stereo 16-bit frames that `fill` writes, called on the
// system's audio thread (or the page's audio processing): it must not allocate, lock or wait.
using AudioFill = void (*)(void* user, std::int16_t* out, int frames);
// Opens the audio device, not yet playing; returns its rate in frames a second, or 0 with
// the reason in `why` (no device is no failure of the kit: the caller runs silent).
int OpenAudio(std::string& why);
// Starts calling `fill`, which must live until CloseAudio.
void StartAudio(AudioFill fill, void* user);
// While held, `fill` is not running and does not start (main thread; a no-op without a device).
void HoldAudio(bool hold);
// Stops and closes the device; `fill` is never called again.
void CloseAudio();

}  // namespace kit::backend
