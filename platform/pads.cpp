// Gamepads. The operations read the pads' part of the frame's input snapshot, which
// input.cpp's TakeInputSnapshot takes with the keys' (core/pad_state.h, kept by the backend).
// The system's pads are opened by the first of these calls, which reads them at once so that
// a pad connected before it reads connected; a program that reads no pad never opens them.
//
// Depends on the backend's pads and on core/errors.h.
#include "platform/backend.h"
#include "platform/core/errors.h"
#include "platform/internal.h"
#include "platform/kit.h"

namespace {

static_assert(PadButtonCount <= kit::PadState::ButtonSlots, "every button has its slot");
static_assert(PadAxisCount <= kit::PadState::AxisSlots, "every axis has its slot");

bool KnownPad(int pad) {
  return (pad >= 1 && pad <= kit::PadState::Pads) || kit::Fail(kit::KitError::BadNumber);
}

bool KnownButton(int button) {
  return (button >= 1 && button < PadButtonCount) || kit::Fail(kit::KitError::BadArgument);
}

bool KnownAxis(int axis) {
  return (axis >= 1 && axis < PadAxisCount) || kit::Fail(kit::KitError::BadArgument);
}

// The first pad operation opens the pads and takes their part of this frame's snapshot.
const kit::PadState& Snapshot() {
  if (!kit::backend::PadsOpen()) {
    kit::backend::OpenPads();
    kit::TakePadSnapshot();
  }
  return kit::backend::Pads();
}

}  // namespace

bool GamepadConnected(int pad) { return KnownPad(pad) && Snapshot().Connected(pad); }

const char* GamepadName(int pad) { return KnownPad(pad) ? Snapshot().Name(pad) : ""; }

bool GamepadHeld(int pad, int button) {
  return KnownPad(pad) && KnownButton(button) && Snapshot().Held(pad, button);
}

bool GamepadPressed(int pad, int button) {
  return KnownPad(pad) && KnownButton(button) && Snapshot().Pressed(pad, button);
}

bool GamepadReleased(int pad, int button) {
  return KnownPad(pad) && KnownButton(button) && Snapshot().Released(pad, button);
}

double GamepadAxis(int pad, int axis) {
  return KnownPad(pad) && KnownAxis(axis) ? Snapshot().AxisValue(pad, axis) : 0;
}

namespace kit {

void TakePadSnapshot() {
  if (!backend::PadsOpen()) return;
  backend::UpdatePads();
  backend::Pads().TakeSnapshot();
}

}  // namespace kit
