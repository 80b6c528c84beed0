// The window system on Linux: X11, or Wayland where there is no X display at all, and what
// to say when neither gives a window. Positions are X11's 16-bit coordinates.
//
// SDL 2.26 falls back to its offscreen driver when no display can be opened, and a program
// then runs unseen, for ever, at full speed. So only a real driver is asked for, and without
// a display the window fails to open and says so: with the real cause when the display is
// there but refuses us (x11_probe.cpp), or refuses GLX's context (x11_guard.cpp).
#include <cstdlib>
#include <string>

#include "platform/system/posix/x11_probe.h"
#include "platform/system/window_system.h"

namespace kit::system {
namespace {

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

}  // namespace

// Wayland only where there is no X display at all (SDL 2's X11 path under XWayland is the
// better-trodden one).
const char* PreferredVideoDriver() {
  return !IsSet("DISPLAY") && IsSet("WAYLAND_DISPLAY") ? "wayland" : "x11";
}

std::string WhyNoWindow(const char* what, const char* sdlError, bool videoStarted) {
  const bool userChose = IsSet("SDL_VIDEODRIVER");
  if (!userChose && !IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY"))
    return "no display found (DISPLAY is not set); run it in an X11 or Wayland session, or "
           "under a virtual X server such as Xvfb";
  if (!userChose && IsSet("DISPLAY") && !videoStarted) {
    const std::string trouble = X11DisplayTrouble();
    if (!trouble.empty()) return trouble;
    return std::string("cannot open the display DISPLAY=") + std::getenv("DISPLAY") +
           " (SDL: " + sdlError + ")";
  }
  // Mesa's indirect GLX (forced by LIBGL_ALWAYS_INDIRECT) speaks GL 1.4 at most, so a core
  // context is refused: by the server, or by SDL before it asks.
  const char* indirect = IsSet("LIBGL_ALWAYS_INDIRECT")
                             ? "LIBGL_ALWAYS_INDIRECT is set: indirect GLX has no core contexts"
                             : nullptr;
  const X11SetUpError refusal = X11SetUpRefusal();
  if (refusal.seen) {
    const std::string refused = std::string(what) + ": the X server refused " +
                                (refusal.glx ? std::string("GLX") : refusal.request);
    if (refusal.glx && indirect != nullptr) return refused + " (" + indirect + ")";
    return refused + " (" + refusal.text +
           (refusal.glx ? " for " + refusal.request : std::string()) + ")";
  }
  if (indirect != nullptr) return std::string(what) + " (SDL: " + sdlError + "; " + indirect + ")";
  return std::string(what) + " (SDL: " + sdlError + ")";
}

// X11 coordinates are 16-bit; a position outside this would wrap.
bool ResizableForFullscreen() { return true; }

int MinWindowPosition() { return -32768; }
int MaxWindowPosition() { return 32767; }

}  // namespace kit::system
