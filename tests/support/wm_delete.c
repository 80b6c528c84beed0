// wm-delete WINDOW_ID: asks a window to close the way its close box does, with a
// WM_PROTOCOLS client message carrying WM_DELETE_WINDOW (ICCCM 4.2.8.1). `xdotool
// windowclose` destroys the window instead, which is a different event for the program.
// Exits 3 when the window does not take WM_DELETE_WINDOW: its close box would do nothing.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: wm-delete WINDOW_ID\n");
    return 2;
  }
  char* end = NULL;
  const Window window = (Window)strtoul(argv[1], &end, 0);
  if (end == argv[1] || *end != '\0') {
    fprintf(stderr, "wm-delete: not a window id: %s\n", argv[1]);
    return 2;
  }
  Display* display = XOpenDisplay(NULL);
  if (display == NULL) {
    fprintf(stderr, "wm-delete: cannot open the display\n");
    return 1;
  }
  const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);

  Atom* offered = NULL;
  int count = 0;
  int takesDelete = 0;
  if (XGetWMProtocols(display, window, &offered, &count)) {
    for (int i = 0; i < count; ++i) takesDelete |= offered[i] == deleteWindow;
    XFree(offered);
  }
  if (!takesDelete) {
    fprintf(stderr, "wm-delete: window %s does not take WM_DELETE_WINDOW\n", argv[1]);
    XCloseDisplay(display);
    return 3;
  }

  XEvent event = {0};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = protocols;
  event.xclient.format = 32;
  event.xclient.data.l[0] = (long)deleteWindow;
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XSync(display, False);
  XCloseDisplay(display);
  return 0;
}
