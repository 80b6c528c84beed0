// What the backend's own files ask of one another (beyond gl_util.h).
#pragma once

namespace kit::backend {

// ---- window.cpp ----
// The window's drawable size in pixels (0×0 without a window).
void DrawableSize(int& width, int& height);
void SwapWindow();

// ---- back_buffer.cpp ----
// Deletes the back buffer's GL objects; the window calls it before the GL context goes.
void ReleaseBackBuffer();

}  // namespace kit::backend
