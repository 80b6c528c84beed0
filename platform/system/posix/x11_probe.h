// What the X11 files tell each other about a window that cannot be had, and the check asked
// before SDL_Init (see x11_probe.cpp and x11_guard.cpp). Every text is one line without the
// program's name or a newline.
#pragma once

#include <string>

namespace kit::system {

// Opens DISPLAY as SDL's x11 driver would, and closes it again. False, with `why`, when it
// cannot be opened: the server is not there, or it refuses us. Asked before SDL starts,
// because libxcb writes a refusing server's reason on stderr itself, which would make more
// than the kit's one line.
bool X11CanHostWindow(std::string& why);
// Why DISPLAY cannot be opened, as X11CanHostWindow says it; empty when it can.
std::string X11DisplayTrouble();
// The first X error raised while the window and its GL context were made (BeforeWindow until
// GuardWindow): the request the server refused (Xlib's name, e.g. X_GLXCreateContext), and
// Xlib's text of the error.
struct X11SetUpError {
  bool seen = false;
  bool glx = false;  // the request was GLX's
  std::string request;
  std::string text;
};
X11SetUpError X11SetUpRefusal();

}  // namespace kit::system
