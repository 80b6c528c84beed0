// One key or button between two snapshots: whether it is down now, and how many times it went
// down and up since the last snapshot (saturating), so a tap between two frames reads as both
// pressed and released in the next one; comparing two frames' states would miss it. A down
// while down (auto-repeat) and an up while up (the up of a key released on focus loss) change
// nothing.
#pragma once

#include <cstdint>

namespace kit {

struct SwitchReading {
  bool held = false, pressed = false, released = false;
};

struct SwitchCount {
  bool down = false;
  std::uint16_t downs = 0;
  std::uint16_t ups = 0;

  void Set(bool isDown) {
    if (down == isDown) return;
    down = isDown;
    std::uint16_t& n = isDown ? downs : ups;
    if (n < UINT16_MAX) ++n;
  }
  // What the snapshot reads, the counts starting again from it.
  SwitchReading Snap() {
    const SwitchReading r{down, downs > 0, ups > 0};
    downs = ups = 0;
    return r;
  }
};

}  // namespace kit
