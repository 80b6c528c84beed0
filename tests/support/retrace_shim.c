/* retrace_shim: an LD_PRELOAD library that gives a program on Xvfb (which refuses vsync) a
 * display with a vertical retrace, by standing in for SDL's swap interval, display modes and
 * swap. The kit's pacing then meets a retrace it can measure, at any rate, on any machine.
 *
 *   RETRACE_HZ=60.05         the retrace's rate (required; without it every call passes on)
 *   RETRACE_PHASE_NS=N       a retrace moment on CLOCK_MONOTONIC (default 0)
 *   RETRACE_SWAP=block       the swap returns at the retrace that shows the frame (default)
 *               noblock      the swap claims vsync but returns at once
 *               queue        one frame may wait: the swap returns at once unless a frame is
 *                            already waiting, then it blocks until that one is shown
 *   RETRACE_REPORT=round     the display modes' refresh_rate: the rate rounded (default) or
 *                  trunc     truncated to whole hertz, as SDL 2 reports it
 *   RETRACE_ADAPTIVE=1       interval 1 granted is reported as -1, as a driver that keeps
 *                            adaptive vsync in force does (it still waits for the retrace)
 *   RETRACE_LOG=FILE         one line per swap: called real_returned returned retrace_number
 *                            retrace_ns interval (ns on CLOCK_MONOTONIC; number -1 at
 *                            interval 0)
 *
 * The swap interval is granted for any value >= 0 and reported back; the real driver is kept
 * at 0 so that only the emulated retrace ever waits. With interval m a frame is shown at the
 * first retrace after it is complete and at least m retraces after the frame before it, as a
 * GLX swap interval does: a frame on time waits m retraces, a late one only to the next.
 * A frame is complete when the real swap returns, not at the call: llvmpipe finishes
 * rasterising it inside the swap, which on a busy machine outlasts a retrace period, and no
 * display shows a frame before it is drawn (nor returns from a blocked swap between two
 * retraces). Single-threaded, as SDL's GL calls are.
 *
 * For the tests, retrace_shim_interval_sets() counts the calls that ask for a swap interval;
 * retrace_shim_swaps() and retrace_shim_disturbed() count the swaps and those
 * that the machine, not the display, put off the retrace: woken more than 0.5 ms after it (the
 * least a return may be off and still count for the kit's refresh estimator), a frame that
 * missed the queue's slot, a frame slower than the retrace where nothing waits. A busy machine
 * disturbs many; a quiet one next to none.
 */
#define _GNU_SOURCE
#include <SDL.h>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

enum SwapKind { SwapBlock, SwapNoBlock, SwapQueue };

static struct {
  int ready;      /* the environment has been read */
  int active;     /* RETRACE_HZ is set */
  double hz;
  double period;  /* ns */
  long long phase;
  enum SwapKind swap;
  int reportedHz;
  int logFd;
  int interval;          /* what the program was granted */
  int adaptive;          /* interval 1 reads back as -1 */
  long long intervalSets;
  int realIntervalSet;   /* the real driver has been asked for 0 */
  long long lastNumber;  /* the newest frame's retrace */
  long long pendingAt;   /* when the newest frame is shown (queue) */
  long long lastCalled;
  long long swaps, disturbed;
} shim = {.logFd = -1, .lastNumber = -1000000000LL};

static long long NowNs(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

static void SleepUntil(long long at) {
  struct timespec t = {.tv_sec = at / 1000000000LL, .tv_nsec = at % 1000000000LL};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, NULL) == EINTR) {
  }
}

static void* Next(const char* name) {
  void* next = dlsym(RTLD_NEXT, name);
  if (next == NULL) {
    fprintf(stderr, "retrace_shim: no %s to wrap\n", name);
    abort();
  }
  return next;
}

static void ReadEnvironment(void) {
  if (shim.ready) return;
  shim.ready = 1;
  const char* hz = getenv("RETRACE_HZ");
  if (hz == NULL || *hz == '\0') return;
  char* end = NULL;
  shim.hz = strtod(hz, &end);
  if (end == hz || *end != '\0' || !(shim.hz >= 1 && shim.hz <= 1000)) {
    fprintf(stderr, "retrace_shim: RETRACE_HZ=%s is not a rate in 1...1000 Hz\n", hz);
    abort();
  }
  shim.period = 1e9 / shim.hz;
  const char* phase = getenv("RETRACE_PHASE_NS");
  shim.phase = phase != NULL ? atoll(phase) : 0;
  const char* swap = getenv("RETRACE_SWAP");
  if (swap == NULL || *swap == '\0' || strcmp(swap, "block") == 0) {
    shim.swap = SwapBlock;
  } else if (strcmp(swap, "noblock") == 0) {
    shim.swap = SwapNoBlock;
  } else if (strcmp(swap, "queue") == 0) {
    shim.swap = SwapQueue;
  } else {
    fprintf(stderr, "retrace_shim: RETRACE_SWAP=%s is not block, noblock or queue\n", swap);
    abort();
  }
  const char* report = getenv("RETRACE_REPORT");
  if (report != NULL && strcmp(report, "trunc") == 0) {
    shim.reportedHz = (int)shim.hz;
  } else {
    shim.reportedHz = (int)lround(shim.hz);
  }
  const char* adaptive = getenv("RETRACE_ADAPTIVE");
  shim.adaptive = adaptive != NULL && strcmp(adaptive, "1") == 0;
  const char* log = getenv("RETRACE_LOG");
  if (log != NULL && *log != '\0') {
    shim.logFd = open(log, O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
    if (shim.logFd < 0) fprintf(stderr, "retrace_shim: cannot write %s\n", log);
  }
  shim.active = 1;
}

/* A return further than this after its retrace does not count as one for the kit. */
static const long long LateNs = 500000;

static long long RetraceAt(long long number) {
  return shim.phase + llround((double)number * shim.period);
}

static long long FirstRetraceAfter(long long t) {
  return (long long)floor((double)(t - shim.phase) / shim.period) + 1;
}

/* ---- swap interval ---- */

static void KeepRealIntervalAtZero(void) {
  if (shim.realIntervalSet) return;
  shim.realIntervalSet = 1;
  int (*real)(int);
  *(void**)&real = Next("SDL_GL_SetSwapInterval");
  real(0); /* Xvfb takes 0; a real driver must not wait on top of the emulated retrace */
}

int SDL_GL_SetSwapInterval(int interval) {
  ReadEnvironment();
  static int (*real)(int);
  if (!shim.active) {
    if (real == NULL) *(void**)&real = Next("SDL_GL_SetSwapInterval");
    return real(interval);
  }
  KeepRealIntervalAtZero();
  ++shim.intervalSets;
  if (interval < 0) return -1; /* no adaptive vsync */
  shim.interval = interval;
  return 0;
}

int SDL_GL_GetSwapInterval(void) {
  ReadEnvironment();
  static int (*real)(void);
  if (!shim.active) {
    if (real == NULL) *(void**)&real = Next("SDL_GL_GetSwapInterval");
    return real();
  }
  return shim.adaptive && shim.interval == 1 ? -1 : shim.interval;
}

/* ---- display modes: the real ones with the emulated refresh ---- */

static int WithRefresh(int result, SDL_DisplayMode* mode) {
  if (result == 0 && mode != NULL && shim.active) mode->refresh_rate = shim.reportedHz;
  return result;
}

int SDL_GetWindowDisplayMode(SDL_Window* window, SDL_DisplayMode* mode) {
  ReadEnvironment();
  static int (*real)(SDL_Window*, SDL_DisplayMode*);
  if (real == NULL) *(void**)&real = Next("SDL_GetWindowDisplayMode");
  return WithRefresh(real(window, mode), mode);
}

int SDL_GetCurrentDisplayMode(int display, SDL_DisplayMode* mode) {
  ReadEnvironment();
  static int (*real)(int, SDL_DisplayMode*);
  if (real == NULL) *(void**)&real = Next("SDL_GetCurrentDisplayMode");
  return WithRefresh(real(display, mode), mode);
}

int SDL_GetDesktopDisplayMode(int display, SDL_DisplayMode* mode) {
  ReadEnvironment();
  static int (*real)(int, SDL_DisplayMode*);
  if (real == NULL) *(void**)&real = Next("SDL_GetDesktopDisplayMode");
  return WithRefresh(real(display, mode), mode);
}

/* ---- the swap ---- */

static void LogSwap(long long called, long long realReturned, long long returned,
                    long long number, long long at) {
  if (shim.logFd < 0) return;
  char line[128];
  const int n = snprintf(line, sizeof line, "%lld %lld %lld %lld %lld %d\n", called,
                         realReturned, returned, number, at, shim.interval);
  if (write(shim.logFd, line, (size_t)n) != n) shim.logFd = -1;
}

void SDL_GL_SwapWindow(SDL_Window* window) {
  ReadEnvironment();
  static void (*real)(SDL_Window*);
  if (real == NULL) *(void**)&real = Next("SDL_GL_SwapWindow");
  const long long called = NowNs();
  real(window);
  if (!shim.active) return;
  const long long realReturned = NowNs();
  if (shim.interval == 0) {
    /* No vsync: on screen from the next scan-out, nothing waits. */
    const long long number = FirstRetraceAfter(realReturned);
    LogSwap(called, realReturned, realReturned, -1, RetraceAt(number));
    return;
  }
  long long number = FirstRetraceAfter(realReturned);
  if (shim.swap != SwapNoBlock && number < shim.lastNumber + shim.interval)
    number = shim.lastNumber + shim.interval;
  const long long shownAt = RetraceAt(number);
  long long waitedFor = 0;
  int disturbed = 0;
  switch (shim.swap) {
    case SwapBlock: waitedFor = shownAt; break;
    case SwapNoBlock:
      disturbed = called - shim.lastCalled > llround(shim.period);
      break;
    case SwapQueue:
      /* The frame already waiting has to reach the screen before this one can wait. */
      if (shim.pendingAt > realReturned) {
        waitedFor = shim.pendingAt;
      } else {
        disturbed = 1;
      }
      break;
  }
  if (waitedFor > 0) SleepUntil(waitedFor);
  const long long returned = NowNs();
  if (waitedFor > 0) disturbed = returned - waitedFor > LateNs;
  shim.lastNumber = number;
  shim.pendingAt = shownAt;
  shim.lastCalled = called;
  ++shim.swaps;
  shim.disturbed += disturbed;
  LogSwap(called, realReturned, returned, number, shownAt);
}

long long retrace_shim_interval_sets(void) { return shim.intervalSets; }
long long retrace_shim_swaps(void) { return shim.swaps; }
long long retrace_shim_disturbed(void) { return shim.disturbed; }
