/* press_keys: presses and releases Space N times through XTest, as a keyboard would, and
 * writes the CLOCK_MONOTONIC time of every press (just before it is sent) to a file, one
 * line each. Between a press and its release, and a release and the next press, it waits a
 * random 120 to 240 ms: long enough for the frame to show, and off any 60 Hz grid, so presses
 * land at every phase of the frame.
 *
 * Usage: press_keys COUNT OUT_FILE   (the focused window gets the keys; DISPLAY as usual)
 */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static long long NowNs(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

static void SleepMs(long ms) {
  struct timespec t = {.tv_sec = ms / 1000, .tv_nsec = (ms % 1000) * 1000000L};
  while (nanosleep(&t, &t) != 0) {
  }
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: press_keys COUNT OUT_FILE\n");
    return 2;
  }
  const int count = atoi(argv[1]);
  FILE* out = fopen(argv[2], "w");
  Display* display = XOpenDisplay(NULL);
  int event, error, major, minor;
  if (out == NULL || display == NULL ||
      !XTestQueryExtension(display, &event, &error, &major, &minor)) {
    fprintf(stderr, "press_keys: no file, no display or no XTest\n");
    return 1;
  }
  const KeyCode space = XKeysymToKeycode(display, XK_space);
  srand(12345);
  for (int i = 0; i < count; ++i) {
    const long long at = NowNs();
    XTestFakeKeyEvent(display, space, True, CurrentTime);
    XFlush(display);
    fprintf(out, "%lld\n", at);
    SleepMs(120 + rand() % 121);
    XTestFakeKeyEvent(display, space, False, CurrentTime);
    XFlush(display);
    SleepMs(120 + rand() % 121);
  }
  fclose(out);
  XCloseDisplay(display);
  return 0;
}
