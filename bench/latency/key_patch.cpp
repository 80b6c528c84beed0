// The key-to-frame latency bench's program: a patch in the top-left corner that is white
// while Space is held and black otherwise, over an empty 640×480 display paced at 60 frames
// per second. scripts/latency-bench.sh presses Space from outside and times the first shown
// frame with the patch white. KEY_PATCH_VSYNC=1 asks for vsync (the emulated retrace grants
// it); without it, vsync is refused and the cap alone paces.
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
    PresentFrame();
  }
}
