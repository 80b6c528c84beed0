/* naive_patch: the key-to-screen bench's peer, the loop a program on SDL2 and OpenGL writes
 * without a kit: poll the events, draw, swap, sleep to 1/60 s after the frame began. It
 * draws what bench/latency/key_patch.cpp draws: a 640x480 window of grey (40, 40, 40) with a
 * 64x64 patch in the top-left corner, white while Space is held and black otherwise.
 * KEY_PATCH_VSYNC=1 asks for swap interval 1 (the emulated retrace grants it, Xvfb refuses
 * it), as key_patch asks for vsync. Escape or the close box ends it.
 */
#include <SDL.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

typedef unsigned int GLenum_;
typedef unsigned int GLbitfield_;
#define GL_COLOR_BUFFER_BIT_ 0x00004000
#define GL_SCISSOR_TEST_ 0x0C11

static const int Width = 640, Height = 480, Side = 64;
static const long long FrameNs = 1000000000LL / 60;

static long long NowNs(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  const char* vsync = getenv("KEY_PATCH_VSYNC");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    SDL_Log("naive_patch: %s", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_Window* window = SDL_CreateWindow("naive key patch", SDL_WINDOWPOS_UNDEFINED,
                                        SDL_WINDOWPOS_UNDEFINED, Width, Height, SDL_WINDOW_OPENGL);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : NULL;
  if (context == NULL) {
    SDL_Log("naive_patch: %s", SDL_GetError());
    return 1;
  }
  SDL_GL_SetSwapInterval(vsync != NULL && strcmp(vsync, "1") == 0 ? 1 : 0);
  void (*clearColor)(float, float, float, float);
  void (*clear)(GLbitfield_);
  void (*enable)(GLenum_);
  void (*disable)(GLenum_);
  void (*scissor)(int, int, int, int);
  *(void**)&clearColor = SDL_GL_GetProcAddress("glClearColor");
  *(void**)&clear = SDL_GL_GetProcAddress("glClear");
  *(void**)&enable = SDL_GL_GetProcAddress("glEnable");
  *(void**)&disable = SDL_GL_GetProcAddress("glDisable");
  *(void**)&scissor = SDL_GL_GetProcAddress("glScissor");
  int white = 0, running = 1;
  while (running) {
    const long long began = NowNs();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (event.type == SDL_QUIT) running = 0;
      if ((event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) && !event.key.repeat) {
        if (event.key.keysym.scancode == SDL_SCANCODE_SPACE) white = event.type == SDL_KEYDOWN;
        if (event.key.keysym.scancode == SDL_SCANCODE_ESCAPE) running = 0;
      }
    }
    disable(GL_SCISSOR_TEST_);
    clearColor(40 / 255.0f, 40 / 255.0f, 40 / 255.0f, 1);
    clear(GL_COLOR_BUFFER_BIT_);
    enable(GL_SCISSOR_TEST_);
    scissor(0, Height - Side, Side, Side);
    clearColor(white, white, white, 1);
    clear(GL_COLOR_BUFFER_BIT_);
    SDL_GL_SwapWindow(window);
    const long long left = began + FrameNs - NowNs();
    if (left > 0) {
      struct timespec t = {left / 1000000000LL, left % 1000000000LL};
      nanosleep(&t, NULL);
    }
  }
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
