// Where the OpenGL side meets the window layer (sdl/): what the back buffer needs of the
// window, and what the window must let the back buffer do before its GL context goes.
#pragma once

namespace kit::backend {

// ---- sdl/window.cpp ----
// DrawableSize (backend.h): the size the back buffer is scaled into.
void SwapWindow();
// True once the window has been destroyed by someone else; takes in the window system's
// pending events first, so that whatever GL has said about the gone drawable is already
// explained (X11 delivers the DestroyNotify before any later reply about the window).
bool WindowGoneFromOutside();

// ---- gl/back_buffer.cpp ----
// Deletes the back buffer's GL objects; the window calls it before the GL context goes.
void ReleaseBackBuffer();

}  // namespace kit::backend
