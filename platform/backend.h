// The seam to the platform: window, events, clock, back buffer and textures. Only the files
// of one backend folder (sdl_gl/) implement it; the rest of the kit is plain C++.
//
// Pictures cross this seam as 0xAARRGGBB pixels with row 0 at the top, the way the kit's
// operations count rows. All of it runs on the main thread.
#pragma once

#include <cstdint>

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
// Client area to width×height, its top-left corner kept.
void SetClientSize(int width, int height);
// Outer (frame included) top-left corner to (x, y). The frame's size is known only once a
// window manager has framed the window, so PumpEvents places it again when that changes.
void PlaceOuter(int x, int y);
void SetSwapInterval(int interval);
// False while minimised or hidden: nothing can be seen, so nothing is drawn. A window opened
// hidden on purpose (WindowOptions::hidden) counts as visible, since its frames are wanted.
bool WindowVisible();
// Handles pending events; returns true once the program has been told to end (sticky).
bool PumpEvents();
bool EndRequested();

kit::WindowGeometry ReadWindowGeometry();

// ---- Clock ----
std::int64_t NowNs();  // monotonic, high resolution
// Sleeps about `ns`; a signal may end it early, so callers check the clock again.
void SleepNs(std::int64_t ns);

// ---- Back buffer ----
// The back buffer stays bound as the draw target outside ShowBackBuffer, so every renderer
// draws into it. Dots written with WritePixel are gathered and written in one go before the
// next clear, read, show or BindBackBuffer, so a renderer draws over them in the right order
// as long as it binds the back buffer first.
//
// (Re)creates the offscreen colour+depth buffer at this size, cleared to opaque black.
// False (the old buffer kept) when the GL cannot make one that large.
bool ResizeBackBuffer(int width, int height);
// Binds the back buffer for drawing and sets the viewport to it.
void BindBackBuffer();
// Clears depth, and colour too (opaque, the colour's alpha ignored) when `clearColour` is set.
void ClearBackBuffer(bool clearColour, std::uint32_t colour);
// Writes one pixel (0xAARRGGBB); the caller has clipped it.
void WritePixel(int x, int y, std::uint32_t colour);
// Reads a clipped rectangle as 0xAARRGGBB, row 0 at the top.
void ReadPixels(int x, int y, int width, int height, std::uint32_t* out);
// Scales the back buffer into the window's drawable, ready for the swap, so that the swap is
// all that remains to be done at the frame's deadline. Draw nothing into the back buffer
// between this and ShowBackBuffer.
void FinishBackBuffer();
// Swaps; scales the back buffer first unless FinishBackBuffer did since the last swap.
void ShowBackBuffer();
int GlErrorCount();

// ---- Textures ----
// An RGBA8 texture from 0xAARRGGBB pixels, row 0 at the top (texture row 0, v = 0);
// point-sampled when `nearest`, clamped at the edges. Returns an id > 0, or 0 on failure.
int CreateTexture(int width, int height, const std::uint32_t* pixels, bool nearest);
// Reads back a texture made by CreateTexture, width×height pixels, row 0 at the top.
void ReadTexture(int texture, int width, int height, std::uint32_t* out);
void DestroyTexture(int texture);

}  // namespace kit::backend
