// floor: draws the display test's scene with the raw-OpenGL floor renderer for a number of
// frames and prints the same frame-time line as the kit's throughput program.
//
//   floor [--load K] [--frames N] [--warmup W] [--pace FPS] [--snapshot FILE.ppm]
//         [--variant plain|best] [--csv FILE]
//
// --variant best draws the way floor_renderer.h's Variant says; its lines name the renderer
// "floor-best".
// Uncapped by default; --pace 60 waits with the kit's FrameSchedule and an absolute sleep
// (no spin), for comparing the CPU a paced frame costs.
#include <SDL.h>
#include <malloc.h>
#include <time.h>

#include <cstdio>
#include <vector>

#include "bench/floor/floor_renderer.h"
#include "bench/support/frame_stats.h"
#include "platform/core/frame_pacing.h"
#include "platform/kit_diagnostics.h"

namespace {

std::int64_t NowNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

void SleepUntil(std::int64_t deadline) {
  timespec t{static_cast<time_t>(deadline / 1'000'000'000),
             static_cast<long>(deadline % 1'000'000'000)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) != 0) {
  }
}

// False once the window is closed or Escape pressed.
bool Pump() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) return false;
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const bench::RunOptions options = bench::ParseOptions(argc, argv, "floor");
  const floor_gl::Variant variant = floor_gl::Variant::Named(options.variant);
  if (!variant.valid) {
    std::fprintf(stderr, "floor: no variant %s (plain, best)\n", options.variant.c_str());
    return 2;
  }
  // llvmpipe mallocs and frees large blocks every frame; with glibc's defaults the heap top
  // is trimmed and grown again each time, which costs page faults (about 1 ms of system time
  // a frame at 4×). Keeping the top spares the floor a cost that is the allocator's, not the
  // drawing's.
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  mallopt(M_TOP_PAD, 16 << 20);
  kit::ResetRandomGenerator();
  bench::Scene scene = bench::MakeScene(options.load);

  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "floor: SDL_Init: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // Depth lives in the offscreen back buffer, or, drawing directly, in the window's: 24 bits
  // as offscreen (asked without stencil, Mesa gives 32).
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, variant.direct ? 24 : 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, variant.direct ? 8 : 0);
  SDL_Window* window =
      SDL_CreateWindow("floor", 448, 156, bench::ScreenWidth, bench::ScreenHeight, SDL_WINDOW_OPENGL);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (context == nullptr) {
    std::fprintf(stderr, "floor: no OpenGL 3.3 window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetSwapInterval(0);

  floor_gl::Renderer renderer(variant);
  if (!renderer.Init(scene)) return 1;

  kit::FrameSchedule schedule;
  schedule.SetCap(options.pace);
  std::vector<std::int64_t> frameNs;
  frameNs.reserve(static_cast<std::size_t>(options.frames));
  const int total = options.warmup + options.frames;
  std::int64_t last = NowNs();
  std::int64_t cpuStart = bench::ThreadCpuNs();  // from the end of the warm-up on
  for (int frame = 0; frame < total && Pump(); ++frame) {
    bench::StepScene(scene);
    renderer.DrawSprites(scene);
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    renderer.BlitToWindow(w, h);
    // Everything but the swap is done before the wait, so the frame's moment is the wait's.
    if (options.pace > 0) SleepUntil(schedule.NextDeadline(NowNs()));
    SDL_GL_SwapWindow(window);
    renderer.StartNextFrame(scene);
    const std::int64_t now = NowNs();
    if (frame + 1 == options.warmup) cpuStart = bench::ThreadCpuNs();
    if (frame >= options.warmup) frameNs.push_back(now - last);
    last = now;
  }
  const bench::FrameStats stats = bench::FinishRun(frameNs, cpuStart, options, "floor");

  // The snapshot is the frame that would be shown next: its cubes, then its sprites.
  if (!options.snapshot.empty()) renderer.DrawSprites(scene);
  if (!options.snapshot.empty() &&
      !bench::WritePpm(options.snapshot, bench::ScreenWidth, bench::ScreenHeight,
                       renderer.ReadBack())) {
    std::fprintf(stderr, "floor: could not write %s\n", options.snapshot.c_str());
  }
  std::printf("%s\n", bench::FormatStats(options.variant == "plain" ? "floor" : "floor-" + options.variant, options.load, stats).c_str());
  renderer.Release();
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
