// The window system on Windows: SDL's own driver, no outside destruction to guard against
// (the system tells SDL of its window's end), and window positions of 32-bit coordinates.
#include <SDL.h>

#include <string>

#include "platform/system/window_system.h"

namespace kit::system {

const char* PreferredVideoDriver() { return nullptr; }

bool CanHostWindow(std::string&) { return true; }

std::string WhyNoWindow(const char* what, const char* sdlError, bool) {
  return std::string(what) + " (SDL: " + sdlError + ")";
}

// Room left within an int for the frame and the window's own size around the corner.
int MinWindowPosition() { return -(1 << 30); }
int MaxWindowPosition() { return 1 << 30; }

// Windows moves a window at once and tells SDL as it does.
bool ClientCorner(SDL_Window* window, int& x, int& y) {
  if (window == nullptr) return false;
  SDL_GetWindowPosition(window, &x, &y);
  return true;
}

bool ManagerMakesFullscreen(SDL_Window*) { return true; }

bool ResizableForFullscreen() { return false; }

// SDL's own title (in UTF-16) is all Windows reads.
void TitleChanged(SDL_Window*, const std::string&) {}

// No X server that could refuse the context with a fatal error.
void BeforeWindow() {}

void GuardWindow(SDL_Window*) {}
bool WindowDestroyedFromOutside() { return false; }
void PrepareWindowDestroy() {}
void SettleWindowErrors() {}

}  // namespace kit::system
