// Xlib's error handlers for the kit's window. Without them a window destroyed by another
// client (XDestroyWindow, e.g. `xdotool windowclose`) makes the next request on it a BadWindow
// error, and Xlib's default handler prints a page and exits; a lost server connection does
// the same through the I/O error handler. With them the first counts as the window being
// closed, and the second ends the process at once with status 1 and one line on stderr.
#pragma once

struct SDL_Window;

namespace kit::backend {

// Guards this window (after it and its GL context exist). Safe to call again after SDL has
// been shut down and started anew; does nothing when the window is not on X11.
void InstallX11Guard(SDL_Window* window);
// True once the guarded window has been destroyed from outside; stays true until the next
// InstallX11Guard.
bool WindowDestroyedFromOutside();
// Call right before SDL_DestroyWindow. SDL hides a window it believes shown before destroying
// it, and waits for the UnmapNotify; for a window destroyed from outside whose UnmapNotify SDL
// has not taken in yet, that wait never ends, so the guard queues one for it.
void PrepareX11WindowDestroy();
// Delivers the X errors still in flight to the guard. Call after destroying the window and
// before SDL closes its display: SDL puts Xlib's default (fatal) handler back first, so an
// error from destroying a window that was already gone would otherwise kill the process.
void SettleX11Errors();

}  // namespace kit::backend
