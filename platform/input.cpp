// Keys, typed characters, the mouse and the window's focus. The operations read one snapshot of what the window
// layer gathered (core/input_state.h, kept by the backend), so every call within a frame
// sees the same state: PresentFrame takes it as it returns, and the first KeepRunning takes
// one so that a program's first frame has one too. A snapshot copies a few hundred bytes and
// allocates nothing.
//
// Depends on the backend's gathered input and scaling, and display.cpp's size (the picture the
// pointer is mapped onto).
#include "platform/backend.h"
#include "platform/core/errors.h"
#include "platform/internal.h"
#include "platform/kit.h"
#include "platform/kit_diagnostics.h"

namespace {

static_assert(KeyCount <= kit::InputState::KeySlots, "every key code has its slot");
static_assert(MouseMiddle < kit::InputState::ButtonSlots, "every button has its slot");

struct {
  bool snapshotTaken = false;
} state;

// The test seam's hook (kit_diagnostics.h), apart from the state that every start-up resets:
// a test build sets it from a static constructor, before the kit starts. A plain pointer, so
// it is zero before any constructor runs.
struct {
  void (*hook)() = nullptr;
} seam;

bool KnownKey(int key) {
  return (key >= 1 && key < KeyCount) || kit::Fail(kit::KitError::BadArgument);
}

bool KnownButton(int button) {
  return (button >= MouseLeft && button <= MouseMiddle) || kit::Fail(kit::KitError::BadArgument);
}

const kit::InputState& Snapshot() { return kit::backend::Input(); }

}  // namespace

bool KeyHeld(int key) { return KnownKey(key) && Snapshot().KeyHeld(key); }
bool KeyPressed(int key) { return KnownKey(key) && Snapshot().KeyPressed(key); }
bool KeyReleased(int key) { return KnownKey(key) && Snapshot().KeyReleased(key); }

int TypedCharacter() { return static_cast<int>(kit::backend::Input().NextTyped()); }

int MouseX() { return Snapshot().PointerX(); }
int MouseY() { return Snapshot().PointerY(); }
bool MouseHeld(int button) { return KnownButton(button) && Snapshot().ButtonHeld(button); }
bool MousePressed(int button) { return KnownButton(button) && Snapshot().ButtonPressed(button); }
bool MouseReleased(int button) {
  return KnownButton(button) && Snapshot().ButtonReleased(button);
}
int MouseWheel() { return Snapshot().WheelNotches(); }
bool WindowHasFocus() { return Snapshot().HasFocus(); }

namespace kit {

void TakeInputSnapshot() {
  if (seam.hook != nullptr) seam.hook();
  backend::Input().TakeSnapshot(DisplayWidth(), DisplayHeight(), backend::PixelScaling());
  TakePadSnapshot();
  state.snapshotTaken = true;
}

void TakeFirstInputSnapshot() {
  if (!state.snapshotTaken) TakeInputSnapshot();
}

void OnInputSnapshot(void (*hook)()) { seam.hook = hook; }

void ResetInput() {
  state = {};
  backend::Input().Clear();
}

}  // namespace kit
