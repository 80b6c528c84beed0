// Gamepads as a program reads them: up to four pads, numbered by the order they connect, fed
// by the window layer as its system reports them (a device id of its own, buttons going down
// and up, raw axis values) and read through one snapshot a frame.
//
// Numbers: a pad that connects takes the lowest number free, so the first four pads read 1 to 4
// in the order they came and an unplugged pad's number goes to the next one. A fifth pad waits
// for a free number; the window layer offers it again when one is freed.
//
// Buttons count their downs and ups between snapshots as the keys do (core/switch_count.h), so
// a tap between two frames reads as pressed and released; a pad unplugged has every held button
// released. Sticks read through a radial dead zone (RadialDeadZone below), triggers as they are.
// Nothing is allocated: names are cut to a fixed buffer.
#pragma once

#include <cstdint>

#include "platform/core/switch_count.h"

namespace kit {

// A stick's (x, y), each −1…1, through a dead zone of `zone` (0 ≤ zone < 1) around the centre:
// within it both read exactly 0; outside it the distance from the centre is rescaled from
// zone…1 to 0…1 along the same direction, so a worn stick resting off centre reads 0 and a
// stick pushed to its rim still reads 1. Values past the unit circle are brought onto it.
// NaN reads 0.
struct StickPosition {
  double x = 0, y = 0;
};
StickPosition RadialDeadZone(double x, double y, double zone);

class PadState {
 public:
  static constexpr int Pads = 4;          // numbers 1…4
  static constexpr int ButtonSlots = 16;  // button codes 1…15 (kit.h's PadSouth…PadRight)
  static constexpr int AxisSlots = 7;     // axis codes 1…6 (PadLeftX…PadRightTrigger)
  static constexpr int NameCapacity = 128;  // bytes kept of a name, its terminator included
  // The stick's dead zone: XInput's recommended left-stick figure (7849 of 32767), which
  // covers the rest position of worn sticks on the pads SDL's database lists.
  static constexpr double StickDeadZone = 7849.0 / 32767.0;

  // ---- Fed by the window layer. `device` is the layer's own id for the pad.
  // Gives the device the lowest free number and returns it, or 0 with all four taken; a device
  // already numbered keeps its number. The name is cut to NameCapacity − 1 bytes, never
  // within a UTF-8 character; null reads as empty.
  int Connect(std::int64_t device, const char* name);
  // Frees the device's number; its held buttons go up (counted for the next snapshot).
  void Disconnect(std::int64_t device);
  // The number of the device, 0 when it has none.
  int PadOf(std::int64_t device) const;
  // Codes outside the slots, and pads outside 1…4 or not connected, are ignored.
  void Button(int pad, int button, bool down);
  // Sticks −1…1 (y down positive), triggers 0…1, as the system reports them; clamped, NaN 0.
  void Axis(int pad, int axis, double value);

  // ---- The snapshot.
  void TakeSnapshot();
  bool Connected(int pad) const;
  const char* Name(int pad) const;  // "" for none
  bool Held(int pad, int button) const { return Read(pad, button).held; }
  bool Pressed(int pad, int button) const { return Read(pad, button).pressed; }
  bool Released(int pad, int button) const { return Read(pad, button).released; }
  // Sticks through the dead zone, triggers as fed; 0 for a pad not connected.
  double AxisValue(int pad, int axis) const;

 private:
  struct Pad {
    bool connected = false;
    std::int64_t device = 0;
    char name[NameCapacity] = {};
    SwitchCount buttons[ButtonSlots];
    double axes[AxisSlots] = {};
  };
  struct PadReading {
    bool connected = false;
    char name[NameCapacity] = {};
    SwitchReading buttons[ButtonSlots];
    double axes[AxisSlots] = {};
  };
  Pad* Live(int pad);
  SwitchReading Read(int pad, int button) const;

  Pad pads_[Pads];
  PadReading read_[Pads];
};

}  // namespace kit
