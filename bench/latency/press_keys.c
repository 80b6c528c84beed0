/* press_keys: presses and releases Space N times through XTest, as a keyboard would, and
 * writes the CLOCK_MONOTONIC time of every press (just before it is sent) to a file, one
 * line each. Between a press and its release, and a release and the next press, it waits a
 * random 120 to 240 ms: long enough for the frame to show, and off any 60 Hz grid, so presses
 * land at every phase of the frame.
 *
 * With --watch it is also the outside observer: after each press it polls one pixel of the
 * window on the X server (XGetImage, every 0.2 ms) until it turns white, and writes that
 * moment as a second column (0: not white within 500 ms); after each release it waits for the
 * pixel to leave white before the next press. With --retrace the moment seen is moved on to
 * the retrace at or after it (RETRACE_HZ's grid from RETRACE_PHASE_NS, as
 * tests/support/retrace_shim.c emulates it): the frame reaches the X server at its swap and
 * is on the screen from that retrace.
 *
 * With --game it watches examples/game instead, playing: it presses the right and the left
 * arrow in turn and polls the row through the saucer's hull (y 456) until the hull's centre
 * (its cyan pixels) has moved 3 pixels the way of the key; a press it does not see within
 * 500 ms is followed by Enter, which starts a game again after its game over screen.
 *
 * Usage: press_keys COUNT OUT_FILE [--watch WINDOW X,Y | --game WINDOW] [--retrace HZ[,PHASE_NS]]
 *   (the focused window gets the keys; DISPLAY as usual)
 */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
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

static const long long MissedNs = 500000000LL;

static struct {
  Window window;
  int x, y;
  double period, phase; /* the retrace's grid (ns); period 0: none */
} watch;

/* The watched pixel is white (any colour depth: every bit of the visual's masks set). */
static int PixelWhite(Display* display) {
  XImage* image = XGetImage(display, watch.window, watch.x, watch.y, 1, 1, AllPlanes, ZPixmap);
  if (image == NULL) return -1;
  const unsigned long pixel = XGetPixel(image, 0, 0);
  const unsigned long white = image->red_mask | image->green_mask | image->blue_mask;
  XDestroyImage(image);
  return (pixel & white) == white;
}

/* Polls until the pixel is `white` (1) or not (0); the moment seen, or 0 after MissedNs. */
static long long WaitForPixel(Display* display, int white, long long since) {
  for (;;) {
    const long long now = NowNs();
    if (PixelWhite(display) == white) return now;
    if (now - since > MissedNs) return 0;
    const struct timespec t = {0, 200000};
    nanosleep(&t, NULL);
  }
}

/* examples/game's saucer: its hull's colour, (60, 200, 255), on the row through it. */
static const int GameRow = 456, GameWidth = 640;

/* The mean x of the hull's pixels on the row, or -1 with none. */
static double HullCentre(Display* display) {
  XImage* image = XGetImage(display, watch.window, 0, GameRow, GameWidth, 1, AllPlanes, ZPixmap);
  if (image == NULL) return -1;
  double sum = 0;
  int n = 0;
  for (int x = 0; x < GameWidth; ++x) {
    const unsigned long p = XGetPixel(image, x, 0);
    const int r = (int)((p & image->red_mask) >> 16), g = (int)((p & image->green_mask) >> 8),
              b = (int)(p & image->blue_mask);
    if (abs(r - 60) <= 8 && abs(g - 200) <= 8 && abs(b - 255) <= 8) {
      sum += x;
      ++n;
    }
  }
  XDestroyImage(image);
  return n > 0 ? sum / n : -1;
}

/* Polls until the hull's centre has moved 3 pixels from `from` in `direction`; 0 after
 * MissedNs. */
static long long WaitForHull(Display* display, double from, int direction, long long since) {
  for (;;) {
    const long long now = NowNs();
    const double centre = HullCentre(display);
    if (centre >= 0 && from >= 0 && (centre - from) * direction >= 3) return now;
    if (now - since > MissedNs) return 0;
    const struct timespec t = {0, 200000};
    nanosleep(&t, NULL);
  }
}

static long long OnRetrace(long long seen) {
  if (watch.period <= 0 || seen == 0) return seen;
  return (long long)llround(ceil((seen - watch.phase) / watch.period) * watch.period + watch.phase);
}

static int game;

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: press_keys COUNT OUT_FILE [--watch WINDOW X,Y] [--retrace HZ[,PHASE_NS]]\n");
    return 2;
  }
  for (int i = 3; i < argc; ++i) {
    if (strcmp(argv[i], "--watch") == 0 && i + 2 < argc) {
      watch.window = (Window)strtoul(argv[i + 1], NULL, 0);
      if (sscanf(argv[i + 2], "%d,%d", &watch.x, &watch.y) != 2) watch.window = 0;
      i += 2;
    } else if (strcmp(argv[i], "--game") == 0 && i + 1 < argc) {
      watch.window = (Window)strtoul(argv[i + 1], NULL, 0);
      game = 1;
      i += 1;
    } else if (strcmp(argv[i], "--retrace") == 0 && i + 1 < argc) {
      const double hz = atof(argv[i + 1]);
      const char* comma = strchr(argv[i + 1], ',');
      watch.period = hz > 0 ? 1e9 / hz : 0;
      watch.phase = comma != NULL ? atof(comma + 1) : 0;
      i += 1;
    } else {
      fprintf(stderr, "press_keys: %s?\n", argv[i]);
      return 2;
    }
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
  if (game) {
    const KeyCode right = XKeysymToKeycode(display, XK_Right);
    const KeyCode left = XKeysymToKeycode(display, XK_Left);
    const KeyCode enter = XKeysymToKeycode(display, XK_Return);
    for (int i = 0; i < count; ++i) {
      /* Towards the middle, so the saucer never rests against an edge. */
      const double from = HullCentre(display);
      const int direction = from >= 0 && from > GameWidth / 2 ? -1 : 1;
      const KeyCode key = direction > 0 ? right : left;
      const long long at = NowNs();
      XTestFakeKeyEvent(display, key, True, CurrentTime);
      XFlush(display);
      const long long seen = WaitForHull(display, from, direction, at);
      fprintf(out, "%lld %lld\n", at, seen);
      SleepMs(20 + rand() % 60);
      XTestFakeKeyEvent(display, key, False, CurrentTime);
      XFlush(display);
      if (seen == 0) {
        XTestFakeKeyEvent(display, enter, True, CurrentTime);
        XFlush(display);
        SleepMs(50);
        XTestFakeKeyEvent(display, enter, False, CurrentTime);
        XFlush(display);
      }
      SleepMs(120 + rand() % 121);
    }
    fclose(out);
    XCloseDisplay(display);
    return 0;
  }
  for (int i = 0; i < count; ++i) {
    const long long at = NowNs();
    XTestFakeKeyEvent(display, space, True, CurrentTime);
    XFlush(display);
    if (watch.window != 0) {
      const long long seen = OnRetrace(WaitForPixel(display, 1, at));
      fprintf(out, "%lld %lld\n", at, seen);
      const long long held = 120 + rand() % 121;
      while (NowNs() - at < held * 1000000LL) SleepMs(1);
    } else {
      fprintf(out, "%lld\n", at);
      SleepMs(120 + rand() % 121);
    }
    XTestFakeKeyEvent(display, space, False, CurrentTime);
    XFlush(display);
    if (watch.window != 0) WaitForPixel(display, 0, NowNs());
    SleepMs(120 + rand() % 121);
  }
  fclose(out);
  XCloseDisplay(display);
  return 0;
}
