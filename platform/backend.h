// The seam to the platform: window, events, clock, back buffer and textures. Only the files
// of one backend folder (sdl_gl/) implement it; the rest of the kit is plain C++.
#pragma once

#include <cstdint>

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
// Outer (frame included) top-left corner to (x, y).
void PlaceOuter(int x, int y);
void SetSwapInterval(int interval);
// False while minimised or hidden: nothing can be seen, so nothing is drawn.
bool WindowVisible();
// Handles pending events; returns true once the program has been told to end (sticky).
bool PumpEvents();
bool EndRequested();

// ---- Clock ----
std::int64_t NowNs();  // monotonic, high resolution
void SleepNs(std::int64_t ns);

// ---- Back buffer ----
// (Re)creates the offscreen colour+depth buffer at this size, cleared to black.
void ResizeBackBuffer(int width, int height);
// Binds the back buffer for drawing and sets the viewport to it.
void BindBackBuffer();
// Clears depth, and colour too when `clearColour` is set.
void ClearBackBuffer(bool clearColour, std::uint32_t colour);
// Writes one pixel (0xAARRGGBB); the caller has clipped it.
void WritePixel(int x, int y, std::uint32_t colour);
// Reads a clipped rectangle as 0xAARRGGBB, row 0 at the top.
void ReadPixels(int x, int y, int width, int height, std::uint32_t* out);
// Scales the back buffer to the window and swaps.
void ShowBackBuffer();
int GlErrorCount();

// ---- Textures ----
// An RGBA8 texture from 0xAARRGGBB pixels, row 0 at the top; point-sampled when `nearest`.
// Returns an id > 0, or 0 on failure.
int CreateTexture(int width, int height, const std::uint32_t* pixels, bool nearest);
void DestroyTexture(int texture);

}  // namespace kit::backend
