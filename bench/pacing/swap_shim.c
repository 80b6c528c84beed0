/* swap_shim: an LD_PRELOAD library that writes the time of every shown frame.
 *
 * It wraps SDL_GL_SwapWindow and glXSwapBuffers and appends one line per swap to the file
 * named by SWAP_SHIM_FILE: the CLOCK_MONOTONIC times in nanoseconds at which the program
 * called the swap and at which it returned. The return is when the frame has reached the X
 * server (shown); the call is when the program's pacing let it go, before the rasteriser
 * has finished the frame.
 * Without that variable it only passes the calls on. A swap made by SDL through its own
 * glXSwapBuffers pointer is counted once, as the SDL call. One write per frame: cheap enough
 * at 60 fps, and nothing is lost when the program ends without running exit handlers.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static int outFd = -2; /* -2: not opened yet, -1: not recording */
static __thread int insideSdlSwap;

static long long NowNs(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

static void RecordSwap(long long calledAt) {
  if (outFd == -2) {
    const char* path = getenv("SWAP_SHIM_FILE");
    outFd = path ? open(path, O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644) : -1;
  }
  if (outFd < 0) return;
  char line[48];
  int n = snprintf(line, sizeof line, "%lld %lld\n", calledAt, NowNs());
  if (write(outFd, line, (size_t)n) != n) outFd = -1;
}

static void* Next(const char* name) {
  void* next = dlsym(RTLD_NEXT, name);
  if (next == NULL) {
    fprintf(stderr, "swap_shim: no %s to wrap\n", name);
    abort();
  }
  return next;
}

void SDL_GL_SwapWindow(void* window) {
  static void (*real)(void*);
  /* POSIX's way to turn dlsym's object pointer into a function pointer */
  if (real == NULL) *(void**)&real = Next("SDL_GL_SwapWindow");
  const long long calledAt = NowNs();
  insideSdlSwap = 1;
  real(window);
  insideSdlSwap = 0;
  RecordSwap(calledAt);
}

void glXSwapBuffers(void* display, unsigned long drawable) {
  static void (*real)(void*, unsigned long);
  if (real == NULL) *(void**)&real = Next("glXSwapBuffers");
  const long long calledAt = NowNs();
  real(display, drawable);
  if (!insideSdlSwap) RecordSwap(calledAt);
}
