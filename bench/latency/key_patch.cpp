// The key-to-frame latency bench's program: a patch in the top-left corner that is white
// while Space is held and black otherwise, over an empty 640×480 display paced at 60 frames
// per second. scripts/latency-bench.sh presses Space from outside and times the first shown
// frame with the patch white. KEY_PATCH_VSYNC=1 asks for vsync (the emulated retrace grants
// it); without it, vsync is refused and the cap alone paces. For scripts/spike-bench.sh,
// KEY_PATCH_WORK_MS=W busies every frame for W ms and KEY_PATCH_SPIKE_EVERY=N every N-th
// frame for three times that.
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "platform/kit.h"

namespace {

constexpr int Patch = 1, White = 1, Black = 2;
constexpr int Side = 64;  // bench/pacing/swap_shim.c reads its centre

void MakeImage(int image, std::uint32_t colour) {
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) PlotDot(x, y, colour);
  GrabImage(image, 0, 0, 4, 4, 0);
}

// Spins for `ms` of wall time: a frame's work that the kit's prediction has to learn.
void Busy(double ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double, std::milli>(ms);
  while (std::chrono::steady_clock::now() < until) {
  }
}

double EnvNumber(const char* name) {
  const char* text = std::getenv(name);
  return text != nullptr ? std::atof(text) : 0;
}

}  // namespace

// The kit's entry passes no arguments on; the choice comes from the environment.
void DemoMain() {
  const char* vsync = std::getenv("KEY_PATCH_VSYNC");
  SetDisplay(640, 480, 32, vsync != nullptr && std::strcmp(vsync, "1") == 0 ? 1 : 0);
  SetCaption("key to frame latency");
  SetFrameRateCap(60);
  SetBackdropColour(PackColour(40, 40, 40));
  MakeImage(White, PackColour(255, 255, 255));
  MakeImage(Black, PackColour(0, 0, 0));
  const double work = EnvNumber("KEY_PATCH_WORK_MS");
  const long long spikeEvery = static_cast<long long>(EnvNumber("KEY_PATCH_SPIKE_EVERY"));
  long long frame = 0;
  bool white = false;
  ShowSprite(Patch, 0, 0, Black);
  ResizeSprite(Patch, Side, Side);
  while (KeepRunning()) {
    // A sprite keeps its image once made, so a change of colour makes it again.
    if (KeyHeld(KeySpace) != white) {
      white = !white;
      DeleteSprite(Patch);
      ShowSprite(Patch, 0, 0, white ? White : Black);
      ResizeSprite(Patch, Side, Side);
    }
    ++frame;
    if (work > 0) Busy(spikeEvery > 0 && frame % spikeEvery == 0 ? 3 * work : work);
    PresentFrame();
  }
}
