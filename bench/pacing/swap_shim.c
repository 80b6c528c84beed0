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
 *
 * With SWAP_SHIM_PIXEL=X,Y (window pixels, row 0 at the top) each SDL swap's line gets a
 * third column: that pixel of the frame about to be shown, as 0xRRGGBB, read from the
 * window's back buffer just before the swap (the key-to-frame latency bench reads its patch
 * so). The read waits for the frame's rasterising, which the swap would otherwise do.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static int outFd = -2; /* -2: not opened yet, -1: not recording */
static int pixelX = -1, pixelY = -1; /* SWAP_SHIM_PIXEL, once read */
static __thread int insideSdlSwap;

static long long NowNs(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

static void Open(void) {
  if (outFd != -2) return;
  const char* path = getenv("SWAP_SHIM_FILE");
  outFd = path ? open(path, O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644) : -1;
  const char* pixel = getenv("SWAP_SHIM_PIXEL");
  if (pixel == NULL || sscanf(pixel, "%d,%d", &pixelX, &pixelY) != 2) pixelX = pixelY = -1;
}

/* pixel < 0: no third column. */
static void RecordSwap(long long calledAt, long pixel) {
  Open();
  if (outFd < 0) return;
  char line[64];
  int n = pixel < 0 ? snprintf(line, sizeof line, "%lld %lld\n", calledAt, NowNs())
                    : snprintf(line, sizeof line, "%lld %lld 0x%06lx\n", calledAt, NowNs(), pixel);
  if (write(outFd, line, (size_t)n) != n) outFd = -1;
}

static void* Next(const char* name);

/* GL as SDL hands it out (the kit loads GL through libepoxy, so its symbols need not be in
 * the global scope). The few names of GL 3.3 the read needs: */
typedef unsigned int GLenum_;
#define GL_READ_FRAMEBUFFER_BINDING_ 0x8CAA
#define GL_READ_FRAMEBUFFER_ 0x8CA8
#define GL_READ_BUFFER_ 0x0C02
#define GL_BACK_ 0x0405
#define GL_RGBA_ 0x1908
#define GL_UNSIGNED_BYTE_ 0x1401

/* The window's pixel at (pixelX, pixelY) in the back buffer, or -1. */
static long ReadPixel(void* window) {
  if (pixelX < 0) return -1;
  static void* (*getProc)(const char*);
  static void (*getIntegerv)(GLenum_, int*);
  static void (*bindFramebuffer)(GLenum_, unsigned);
  static void (*readBuffer)(GLenum_);
  static void (*readPixels)(int, int, int, int, GLenum_, GLenum_, void*);
  static void (*drawableSize)(void*, int*, int*);
  if (getProc == NULL) {
    *(void**)&getProc = Next("SDL_GL_GetProcAddress");
    *(void**)&drawableSize = Next("SDL_GL_GetDrawableSize");
    *(void**)&getIntegerv = getProc("glGetIntegerv");
    *(void**)&bindFramebuffer = getProc("glBindFramebuffer");
    *(void**)&readBuffer = getProc("glReadBuffer");
    *(void**)&readPixels = getProc("glReadPixels");
  }
  if (!getIntegerv || !bindFramebuffer || !readBuffer || !readPixels) return -1;
  int width = 0, height = 0, framebuffer = 0, buffer = 0;
  drawableSize(window, &width, &height);
  if (pixelX >= width || pixelY >= height) return -1;
  getIntegerv(GL_READ_FRAMEBUFFER_BINDING_, &framebuffer);
  getIntegerv(GL_READ_BUFFER_, &buffer);
  bindFramebuffer(GL_READ_FRAMEBUFFER_, 0);
  readBuffer(GL_BACK_);
  unsigned char rgba[4] = {0, 0, 0, 0};
  readPixels(pixelX, height - 1 - pixelY, 1, 1, GL_RGBA_, GL_UNSIGNED_BYTE_, rgba);
  bindFramebuffer(GL_READ_FRAMEBUFFER_, (unsigned)framebuffer);
  readBuffer((GLenum_)buffer);
  return (long)rgba[0] << 16 | (long)rgba[1] << 8 | rgba[2];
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
  Open();
  const long long calledAt = NowNs();
  const long pixel = ReadPixel(window);
  insideSdlSwap = 1;
  real(window);
  insideSdlSwap = 0;
  RecordSwap(calledAt, pixel);
}

void glXSwapBuffers(void* display, unsigned long drawable) {
  static void (*real)(void*, unsigned long);
  if (real == NULL) *(void**)&real = Next("glXSwapBuffers");
  const long long calledAt = NowNs();
  real(display, drawable);
  if (!insideSdlSwap) RecordSwap(calledAt, -1);
}
