// Gamepads through SDL's game controller API: its database maps thousands of pads onto one
// layout whose buttons and axes are, in order, kit.h's (code = SDL's + 1). The subsystem opens
// at the first pad operation (OpenPads), so the window's start-up is what it always was for a
// program that reads no pad. Pads come and go by SDL's device events, which the event pump
// hands here; a pad beyond the fourth is opened only once a number is free.
//
// Pads are read whether or not the window has the keyboard focus (SDL's background-events
// hint): a pad is a device of its own, and a hidden test window never has the focus.
//
// The test seam's pads are SDL's virtual joysticks, declared with the standard layout's
// buttons and axes so that the game controller API maps them as it maps a known pad; each
// change is pushed through SDL at once, so its events queue in order, as a real pad's do.
//
// Depends on SDL2 (game controller, joystick) and core/pad_state.h.
// Limits: four pads numbered, eight virtual pads at once.
#include "platform/sdl/pads.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/backend.h"
#include "platform/kit.h"

namespace kit::backend {
namespace {

static_assert(PadButtonCount == SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 2,
              "the kit's buttons are SDL's first fifteen, in SDL's order");
static_assert(PadAxisCount == SDL_CONTROLLER_AXIS_MAX + 1, "the kit's axes are SDL's");

constexpr int VirtualCapacity = 8;

struct {
  bool open = false;
  kit::PadState pads;
  SDL_Joystick* virtualPads[VirtualCapacity] = {};
} state;

double AxisValue(Sint16 value) { return value / 32767.0; }

// Opens the controller at this device index and numbers it, with its state as it is now;
// closes it again when all four numbers are taken, so it can be offered again later.
void Connect(int device) {
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device);
  if (id < 0 || state.pads.PadOf(id) != 0 || !SDL_IsGameController(device)) return;
  SDL_GameController* controller = SDL_GameControllerOpen(device);
  if (controller == nullptr) return;
  const int pad = state.pads.Connect(id, SDL_GameControllerName(controller));
  if (pad == 0) {
    SDL_GameControllerClose(controller);
    return;
  }
  for (int b = 0; b + 1 < PadButtonCount; ++b)
    state.pads.Button(pad, b + 1,
                      SDL_GameControllerGetButton(controller, SDL_GameControllerButton(b)) != 0);
  for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a)
    state.pads.Axis(pad, a + 1,
                    AxisValue(SDL_GameControllerGetAxis(controller, SDL_GameControllerAxis(a))));
}

void ConnectEveryDevice() {
  const int devices = SDL_NumJoysticks();
  for (int d = 0; d < devices; ++d) Connect(d);
}

void Disconnect(SDL_JoystickID id) {
  state.pads.Disconnect(id);
  if (SDL_GameController* c = SDL_GameControllerFromInstanceID(id)) SDL_GameControllerClose(c);
  ConnectEveryDevice();  // a pad that found no number may have one now
}

int VirtualSlot(int handle) {
  for (int k = 0; k < VirtualCapacity; ++k) {
    SDL_Joystick* j = state.virtualPads[k];
    if (j != nullptr && SDL_JoystickInstanceID(j) + 1 == handle) return k;
  }
  return -1;
}

}  // namespace

kit::PadState& Pads() { return state.pads; }

bool PadsOpen() { return state.open; }

void OpenPads() {
  if (state.open || !WindowOpen()) return;
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
  state.open = true;
  state.pads = {};
  ConnectEveryDevice();
}

void UpdatePads() {}

bool HandlePadEvent(const SDL_Event& event) {
  if (!state.open) return false;
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      Connect(event.cdevice.which);  // a device index here
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      Disconnect(event.cdevice.which);  // an instance id here
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      // Buttons past the d-pad (paddles, touchpad, misc) have no kit code.
      if (event.cbutton.button < PadButtonCount - 1)
        state.pads.Button(state.pads.PadOf(event.cbutton.which), event.cbutton.button + 1,
                          event.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    case SDL_CONTROLLERAXISMOTION:
      state.pads.Axis(state.pads.PadOf(event.caxis.which), event.caxis.axis + 1,
                      AxisValue(event.caxis.value));
      return true;
    default:
      return false;
  }
}

void ClosePads() {
  if (!state.open) return;
  for (SDL_Joystick* j : state.virtualPads)
    if (j != nullptr) DetachVirtualPad(SDL_JoystickInstanceID(j) + 1);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);  // closes every controller still open
  state = {};
}

// ---- Test seam ----

int AttachVirtualPad(const char* name) {
  OpenPads();
  int slot = 0;
  while (slot < VirtualCapacity && state.virtualPads[slot] != nullptr) ++slot;
  if (!state.open || slot == VirtualCapacity) return 0;
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = PadButtonCount - 1;
  desc.button_mask = (1u << desc.nbuttons) - 1;
  desc.axis_mask = (1u << desc.naxes) - 1;
  desc.name = name != nullptr ? name : "";
  const int device = SDL_JoystickAttachVirtualEx(&desc);
  if (device < 0) return 0;
  SDL_Joystick* joystick = SDL_JoystickOpen(device);
  if (joystick == nullptr) {
    SDL_JoystickDetachVirtual(device);
    return 0;
  }
  state.virtualPads[slot] = joystick;
  // A trigger's joystick axis spans −32768 (at rest) to 32767 (pulled).
  SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_JOYSTICK_AXIS_MIN);
  SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MIN);
  SDL_JoystickUpdate();
  return SDL_JoystickInstanceID(joystick) + 1;
}

void DetachVirtualPad(int handle) {
  const int slot = VirtualSlot(handle);
  if (slot < 0) return;
  SDL_Joystick*& joystick = state.virtualPads[slot];
  const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
  SDL_JoystickClose(joystick);
  joystick = nullptr;
  const int devices = SDL_NumJoysticks();
  for (int d = 0; d < devices; ++d)
    if (SDL_JoystickGetDeviceInstanceID(d) == id) SDL_JoystickDetachVirtual(d);
}

void SetVirtualPadButton(int handle, int button, bool down) {
  const int slot = VirtualSlot(handle);
  if (slot < 0 || button < 1 || button >= PadButtonCount) return;
  SDL_JoystickSetVirtualButton(state.virtualPads[slot], button - 1, down ? 1 : 0);
  SDL_JoystickUpdate();
}

void SetVirtualPadAxis(int handle, int axis, double value) {
  const int slot = VirtualSlot(handle);
  if (slot < 0 || axis < 1 || axis >= PadAxisCount || std::isnan(value)) return;
  const bool trigger = axis - 1 >= SDL_CONTROLLER_AXIS_TRIGGERLEFT;
  const double raw = trigger ? -32768.0 + std::clamp(value, 0.0, 1.0) * 65535.0
                             : std::clamp(value, -1.0, 1.0) * 32767.0;
  SDL_JoystickSetVirtualAxis(state.virtualPads[slot], axis - 1,
                             static_cast<Sint16>(std::lround(raw)));
  SDL_JoystickUpdate();
}

}  // namespace kit::backend
