/* swap_shim: an LD_PRELOAD library that writes the time of every shown frame.
 *
 * It wraps SDL_GL_SwapWindow and glXSwapBuffers and, after the real call returns, appends
 * one line to the file named by SWAP_SHIM_FILE: the CLOCK_MONOTONIC time in nanoseconds.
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

static void RecordSwap(void) {
  if (outFd == -2) {
    const char* path = getenv("SWAP_SHIM_FILE");
    outFd = path ? open(path, O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644) : -1;
  }
  if (outFd < 0) return;
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  char line[32];
  int n = snprintf(line, sizeof line, "%lld\n", (long long)t.tv_sec * 1000000000LL + t.tv_nsec);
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
  insideSdlSwap = 1;
  real(window);
  insideSdlSwap = 0;
  RecordSwap();
}

void glXSwapBuffers(void* display, unsigned long drawable) {
  static void (*real)(void*, unsigned long);
  if (real == NULL) *(void**)&real = Next("glXSwapBuffers");
  real(display, drawable);
  if (!insideSdlSwap) RecordSwap();
}
