// The window's title as X11 clients that read only WM_NAME see it, where the window really
// is, and whether a manager is there to make it fullscreen. SDL 2.26 writes the UTF-8
// caption into WM_NAME converted to the C library's locale but typed STRING (Latin-1), so
// in every locale such clients (xprop's WM_NAME, older managers and taskbars, xwininfo) show
// mojibake; _NET_WM_NAME, which SDL sets too, is fine. Here WM_NAME is set again as the
// ICCCM wants it: STRING when the caption is all Latin-1, otherwise COMPOUND_TEXT.
//
// Depends on SDL (for the window's X11 ids) and Xlib. Xutf8TextListToTextProperty converts
// from UTF-8 whatever the locale, so the program's locale is left alone (C by default).
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <string>

#include "platform/system/window_system.h"

namespace kit::system {

void TitleChanged(SDL_Window* window, const std::string& utf8) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) ||
      info.subsystem != SDL_SYSWM_X11)
    return;
  Display* display = info.info.x11.display;
  char* list[] = {const_cast<char*>(utf8.c_str())};
  XTextProperty property{};
  // A positive result counts characters Xlib could not encode and replaced (its compound
  // text carries what no ISO 2022 charset holds as UTF-8 segments, so it should not happen);
  // then UTF8_STRING, which Xlib has read since XFree86 4, keeps the caption whole.
  int status = Xutf8TextListToTextProperty(display, list, 1, XStdICCTextStyle, &property);
  if (status > 0) {
    XFree(property.value);
    status = Xutf8TextListToTextProperty(display, list, 1, XUTF8StringStyle, &property);
  }
  if (status != Success) return;
  XSetWMName(display, info.info.x11.window, &property);
  XFree(property.value);
  XFlush(display);
}

bool ClientCorner(SDL_Window* window, int& x, int& y) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) ||
      info.subsystem != SDL_SYSWM_X11)
    return false;
  Display* display = info.info.x11.display;
  Window child = 0;
  return XTranslateCoordinates(display, info.info.x11.window, DefaultRootWindow(display), 0, 0,
                               &x, &y, &child) != 0;
}

bool ManagerMakesFullscreen(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) ||
      info.subsystem != SDL_SYSWM_X11)
    return true;  // Wayland's compositor, SDL's own way
  Display* display = info.info.x11.display;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == 0) return false;
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, left = 0;
  unsigned char* data = nullptr;
  const bool there = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                        XA_WINDOW, &type, &format, &items, &left,
                                        &data) == Success &&
                     items == 1;
  if (data != nullptr) XFree(data);
  return there;
}

}  // namespace kit::system
