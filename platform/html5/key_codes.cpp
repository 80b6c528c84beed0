#include "platform/html5/key_codes.h"

#include <cstring>
#include <iterator>

#include "platform/kit.h"

namespace kit::system {
namespace {

// Indexed by the kit's code, in kit.h's order: the kit's names are these with "Key" before
// them (the letters' own codes already start with it).
constexpr const char* Codes[] = {
    "",
    "ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown", "Space", "Enter", "Escape",
    "Backspace", "Tab",
    "KeyA", "KeyB", "KeyC", "KeyD", "KeyE", "KeyF", "KeyG", "KeyH", "KeyI", "KeyJ", "KeyK",
    "KeyL", "KeyM", "KeyN", "KeyO", "KeyP", "KeyQ", "KeyR", "KeyS", "KeyT", "KeyU", "KeyV",
    "KeyW", "KeyX", "KeyY", "KeyZ",
    "Digit0", "Digit1", "Digit2", "Digit3", "Digit4", "Digit5", "Digit6", "Digit7", "Digit8",
    "Digit9",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "ShiftLeft", "ShiftRight", "ControlLeft", "ControlRight", "AltLeft", "AltRight",
};
static_assert(std::size(Codes) == KeyCount, "one code per kit key code");

}  // namespace

const char* CodeOfKey(int key) { return key >= 1 && key < KeyCount ? Codes[key] : ""; }

int KeyOfCode(const char* code) {
  if (code == nullptr || *code == '\0') return 0;
  for (int key = 1; key < KeyCount; ++key)
    if (std::strcmp(Codes[key], code) == 0) return key;
  return 0;
}

}  // namespace kit::system
