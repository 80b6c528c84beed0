/*
 * Asks the window system, not the kit, where the current GL context's window stands and what
 * colour a screen pixel has. Both functions start from SDL's current GL window and take its native
 * handle, then branch at compile time into Win32 or Xlib calls. They keep no state between calls,
 * and report failure by returning false.
 */
#include "tests/window/system_window_view.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace kit_test {

bool ReadSystemWindowView(SystemWindowView& view) {
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  SDL_SysWMinfo info;
  // SDL reads this version to know the struct's layout, so it must be filled in before
  // SDL_GetWindowWMInfo.
  SDL_VERSION(&info.version);
  if (window == nullptr || !SDL_GetWindowWMInfo(window, &info)) return false;
#if defined(_WIN32)
  const HWND hwnd = info.info.win.window;
  RECT outer{};
  POINT client{0, 0};
  if (!GetWindowRect(hwnd, &outer) || !ClientToScreen(hwnd, &client)) return false;
  // A RECT's right and bottom are exclusive, so left 100 and right 420 give a width of 320.
  view = {outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top,
          client.x, client.y};
  return true;
#else
  if (info.subsystem != SDL_SYSWM_X11) return false;
  Display* display = info.info.x11.display;
  const Window client = info.info.x11.window;
  // The top-level ancestor: the manager's frame, or the window itself without a manager.
  Window top = client, root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  for (;;) {
    if (!XQueryTree(display, top, &root, &parent, &children, &count)) return false;
    // Xlib allocates a new child list on each query; only the parent is wanted here, so it is
    // freed every round.
    if (children != nullptr) XFree(children);
    if (parent == root || parent == 0) break;
    top = parent;
  }
  XWindowAttributes frame{};
  Window child = 0;
  if (!XGetWindowAttributes(display, top, &frame)) return false;
  // Translating each window's own (0, 0) to the root gives screen positions however deeply the
  // client is nested.
  if (!XTranslateCoordinates(display, top, root, 0, 0, &view.outerX, &view.outerY, &child) ||
      !XTranslateCoordinates(display, client, root, 0, 0, &view.clientX, &view.clientY, &child))
    return false;
  view.outerWidth = frame.width;
  view.outerHeight = frame.height;
  return true;
#endif
}

bool ReadScreenPixel(int x, int y, unsigned& rgb) {
#if defined(_WIN32)
  // Through the kit's own window where the point is on it: Wine serves the screen's DC from
  // its desktop process, which may be on another X display than the test's window.
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  HWND hwnd = nullptr;
  POINT at{x, y};
  RECT client{};
  if (window != nullptr && SDL_GetWindowWMInfo(window, &info)) {
    hwnd = info.info.win.window;
    ScreenToClient(hwnd, &at);
    GetClientRect(hwnd, &client);
    if (at.x < 0 || at.y < 0 || at.x >= client.right || at.y >= client.bottom) {
      hwnd = nullptr;
      at = {x, y};
    }
  }
  // A null handle here yields the whole screen's DC, which matches `at` being back in screen
  // coordinates.
  HDC dc = GetDC(hwnd);
  if (dc == nullptr) return false;
  const COLORREF c = GetPixel(dc, at.x, at.y);
  ReleaseDC(hwnd, dc);
  if (c == CLR_INVALID) return false;
  // COLORREF holds red in its low byte, so 0x3264C8 becomes 0xC86432.
  rgb = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
  return true;
#else
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
    return false;
  Display* display = info.info.x11.display;
  XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  rgb = static_cast<unsigned>(XGetPixel(image, 0, 0)) & 0xFFFFFFu;
  XDestroyImage(image);
  return true;
#endif
}

}  // namespace kit_test
