// A program on the kit that prints what it reads of the gamepads, one line per change it sees
// in a frame, for the web's checks (tests/web/pad_checks.py), which script the page's
// navigator.getGamepads from outside:
//   ready                         once, at its first frame
//   pad N connected NAME          GamepadConnected turned true, with GamepadName
//   pad N gone                    GamepadConnected turned false
//   pad N down NAME / up NAME     GamepadPressed / GamepadReleased (NAME: South, East, …)
//   pad N tap NAME                pressed and released in one frame, and not held
//   pad N axis NAME V             GamepadAxis when it changes, to three decimals
//   end                           KeepRunning said false
// It runs at 10 frames a second, so that a page refresh or more falls within each frame.
#include <cstdio>
#include <cstring>

#include "platform/kit.h"

namespace {

constexpr const char* ButtonNames[] = {
    "", "South", "East", "West", "North", "Back", "Guide", "Start", "LeftStick", "RightStick",
    "LeftShoulder", "RightShoulder", "Up", "Down", "Left", "Right"};
constexpr const char* AxisNames[] = {"",          "LeftX",       "LeftY",
                                     "RightX",    "RightY",      "LeftTrigger",
                                     "RightTrigger"};
static_assert(sizeof ButtonNames / sizeof *ButtonNames == PadButtonCount);
static_assert(sizeof AxisNames / sizeof *AxisNames == PadAxisCount);

}  // namespace

void DemoMain() {
  SetDisplay(320, 240, 32, 0);
  SetCaption("pad probe");
  SetFrameRateCap(10);
  SetBackdropColour(PackColour(0, 0, 64));
  bool first = true;
  bool connected[5] = {};
  double axes[5][PadAxisCount] = {};
  while (KeepRunning()) {
    if (first) std::printf("ready\n");
    first = false;
    for (int pad = 1; pad <= 4; ++pad) {
      if (GamepadConnected(pad) != connected[pad]) {
        connected[pad] = !connected[pad];
        if (connected[pad]) {
          std::printf("pad %d connected %s\n", pad, GamepadName(pad));
        } else {
          std::printf("pad %d gone\n", pad);
        }
      }
      for (int b = 1; b < PadButtonCount; ++b) {
        if (GamepadPressed(pad, b)) std::printf("pad %d down %s\n", pad, ButtonNames[b]);
        if (GamepadReleased(pad, b)) std::printf("pad %d up %s\n", pad, ButtonNames[b]);
        if (GamepadPressed(pad, b) && GamepadReleased(pad, b) && !GamepadHeld(pad, b))
          std::printf("pad %d tap %s\n", pad, ButtonNames[b]);
      }
      for (int a = 1; a < PadAxisCount; ++a) {
        const double v = GamepadAxis(pad, a);
        if (v != axes[pad][a]) std::printf("pad %d axis %s %.3f\n", pad, AxisNames[a], v);
        axes[pad][a] = v;
      }
    }
    std::fflush(stdout);
    PresentFrame();
  }
  std::printf("end\n");
  std::fflush(stdout);
}
