/*
 * Keeps two copies of every pad: live state, changed as the window layer reports events, and
 * readings that TakeSnapshot fills from it. The query methods look at the readings alone, so their
 * answers hold still until the next snapshot. Pad numbers start at 1 while the arrays start at 0,
 * and 0 stands for no pad throughout.
 */
#include "platform/core/pad_state.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace kit {
namespace {

constexpr int FirstTrigger = 5;  // PadLeftTrigger; the codes before it are the sticks' axes

// NaN needs its own test because std::clamp would hand it back unchanged.
double Clamped(double value, double low, double high) {
  return std::isnan(value) ? 0 : std::clamp(value, low, high);
}

// Copies at most size − 1 bytes of `from`, backing off a cut UTF-8 character.
void CopyName(char* to, std::size_t size, const char* from) {
  std::size_t n = from == nullptr ? 0 : std::strlen(from);
  if (n >= size) {
    // from[n] is the first byte dropped; while it is a continuation byte the cut falls inside a
    // character. With size 128 and a two-byte character at 126 and 127, n goes from 127 to 126 and
    // the whole character is left out.
    n = size - 1;
    while (n > 0 && (static_cast<unsigned char>(from[n]) & 0xC0) == 0x80) --n;
  }
  if (n > 0) std::memcpy(to, from, n);
  to[n] = '\0';
}

}  // namespace

StickPosition RadialDeadZone(double x, double y, double zone) {
  x = Clamped(x, -1, 1);
  y = Clamped(y, -1, 1);
  const double distance = std::hypot(x, y);
  if (distance <= zone || distance == 0) return {};
  // With zone 0.2, (0.6, 0) gives 0.4 / 0.8 = 0.5. The corner (1, 1) lies at 1.414, is capped to 1
  // and comes out near (0.707, 0.707).
  const double rescaled = std::min(1.0, (distance - zone) / (1 - zone));
  const double k = rescaled / distance;
  return {std::clamp(x * k, -1.0, 1.0), std::clamp(y * k, -1.0, 1.0)};
}

int PadState::Connect(std::int64_t device, const char* name) {
  if (const int known = PadOf(device)) return known;
  for (int n = 0; n < Pads; ++n) {
    Pad& pad = pads_[n];
    if (pad.connected) continue;
    // Whatever the last pad of this number left uncounted (its ups) stays for the snapshot.
    for (SwitchCount& b : pad.buttons) b.down = false;
    std::fill(std::begin(pad.axes), std::end(pad.axes), 0.0);
    pad.connected = true;
    pad.device = device;
    CopyName(pad.name, sizeof pad.name, name);
    return n + 1;
  }
  return 0;
}

void PadState::Disconnect(std::int64_t device) {
  // An unknown device gives number 0, which Live turns into null.
  Pad* pad = Live(PadOf(device));
  if (pad == nullptr) return;
  for (SwitchCount& b : pad->buttons) b.Set(false);
  std::fill(std::begin(pad->axes), std::end(pad->axes), 0.0);
  pad->connected = false;
}

int PadState::PadOf(std::int64_t device) const {
  // Disconnect leaves the device id in place, so the connected test keeps a stale id from
  // matching.
  for (int n = 0; n < Pads; ++n)
    if (pads_[n].connected && pads_[n].device == device) return n + 1;
  return 0;
}

PadState::Pad* PadState::Live(int pad) {
  if (pad < 1 || pad > Pads || !pads_[pad - 1].connected) return nullptr;
  return &pads_[pad - 1];
}

void PadState::Button(int pad, int button, bool down) {
  Pad* p = Live(pad);
  if (p != nullptr && button >= 1 && button < ButtonSlots) p->buttons[button].Set(down);
}

void PadState::Axis(int pad, int axis, double value) {
  Pad* p = Live(pad);
  if (p == nullptr || axis < 1 || axis >= AxisSlots) return;
  p->axes[axis] = axis >= FirstTrigger ? Clamped(value, 0, 1) : Clamped(value, -1, 1);
}

void PadState::TakeSnapshot() {
  for (int n = 0; n < Pads; ++n) {
    Pad& pad = pads_[n];
    PadReading& r = read_[n];
    r.connected = pad.connected;
    std::memcpy(r.name, pad.name, sizeof r.name);
    // The live name outlasts Disconnect, so it is blanked here.
    if (!pad.connected) r.name[0] = '\0';
    // Runs for unconnected pads too, so the ups counted by Disconnect still reach a reading.
    for (int b = 0; b < ButtonSlots; ++b) r.buttons[b] = pad.buttons[b].Snap();
    // Each stick through the dead zone as one point, so a diagonal is not cut to an axis.
    for (int stick = 1; stick < FirstTrigger; stick += 2) {
      const StickPosition p = RadialDeadZone(pad.axes[stick], pad.axes[stick + 1], StickDeadZone);
      r.axes[stick] = p.x;
      r.axes[stick + 1] = p.y;
    }
    for (int t = FirstTrigger; t < AxisSlots; ++t) r.axes[t] = pad.axes[t];
  }
}

bool PadState::Connected(int pad) const {
  return pad >= 1 && pad <= Pads && read_[pad - 1].connected;
}

const char* PadState::Name(int pad) const {
  return pad >= 1 && pad <= Pads ? read_[pad - 1].name : "";
}

SwitchReading PadState::Read(int pad, int button) const {
  if (pad < 1 || pad > Pads || button < 1 || button >= ButtonSlots) return {};
  // No connected test here, or those last releases would be lost.
  return read_[pad - 1].buttons[button];
}

double PadState::AxisValue(int pad, int axis) const {
  if (pad < 1 || pad > Pads || axis < 1 || axis >= AxisSlots) return 0;
  return read_[pad - 1].axes[axis];
}

}  // namespace kit
