// What the system's window system adds around SDL's window: which SDL driver to ask for,
// what to say when no window opens, the range of window positions, and the guard against
// the window going away under SDL (X11: see system/posix/x11_guard.cpp).
#pragma once

#include <string>

struct SDL_Window;

namespace kit::system {

// The SDL video driver to ask for when the user has not picked one with SDL_VIDEODRIVER;
// nullptr leaves the choice to SDL.
const char* PreferredVideoDriver();
// Asked before SDL starts: false, with one line (no program name, no newline) in `why`, when
// the driver SDL would take is known to fail here in a way SDL itself would not survive.
bool CanHostWindow(std::string& why);
// One line, without the program's name or newline, on why no window could be opened: `what`
// failed, SDL said `sdlError`; `videoStarted` tells whether SDL's video itself came up.
std::string WhyNoWindow(const char* what, const char* sdlError, bool videoStarted);

// Call right after SDL_SetWindowTitle with the same UTF-8 text: where SDL leaves the title
// unreadable to some readers (X11: WM_NAME, see x11_title.cpp), it is set again so that
// every reader gets the caption. Does nothing for a window of another window system.
void TitleChanged(SDL_Window* window, const std::string& utf8);

// Where the window's client area's top-left corner is on the screen now, as the window system
// has it: SDL's own position can be one it asked for and the manager then overrode (X11),
// until a later event tells it. False where it cannot be read.
bool ClientCorner(SDL_Window* window, int& x, int& y);

// Whether a window manager is there to make a window fullscreen when asked (X11: one that
// says so on the root window; Windows does it itself). Without one the window is moved and
// sized over the screen instead.
bool ManagerMakesFullscreen(SDL_Window* window);

// Whether a fixed-size window goes fullscreen as a resizable one (X11: SDL drops and restores
// a fixed window's size limits around fullscreen, and openbox answers the restore by moving the
// frame by its own borders, then refusing moves). Windows changes a window's frame style
// only by changing its frame's size, so there it stays as it is.
bool ResizableForFullscreen();

// Window positions this window system can hold.
int MinWindowPosition();
int MaxWindowPosition();

// Call right before SDL_CreateWindow. Until GuardWindow, an error the window system raises
// while the window and its GL context are made (X11: the server refusing GLX's context,
// which Xlib would end the process on inside SDL) is kept for WhyNoWindow instead of ending
// the process. Does nothing for another window system.
void BeforeWindow();
// Guards this window (after it and its GL context exist). Safe to call again after SDL has
// been shut down and started anew; does nothing for a window of another window system.
void GuardWindow(SDL_Window* window);
// True once the guarded window has been destroyed from outside; stays true until the next
// GuardWindow.
bool WindowDestroyedFromOutside();
// Call right before SDL_DestroyWindow (see x11_guard.cpp for why X11 needs it).
void PrepareWindowDestroy();
// Call after SDL_DestroyWindow and before SDL_Quit: delivers the window system's errors
// still in flight to the guard.
void SettleWindowErrors();

}  // namespace kit::system
