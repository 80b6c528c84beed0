// Every key code of kit.h with the names each system gives its physical key: the web's
// KeyboardEvent.code and SDL's scancode name. Written out by hand from those systems'
// documentation, so a slip in a kit table (one key for another) shows against it.
#pragma once

#include <iterator>

#include "platform/kit.h"

namespace kit_test {

struct KeyName {
  int key;
  const char* webCode;
  const char* sdlName;
};

inline constexpr KeyName KeyNames[] = {
    {KeyArrowLeft, "ArrowLeft", "Left"}, {KeyArrowRight, "ArrowRight", "Right"},
    {KeyArrowUp, "ArrowUp", "Up"}, {KeyArrowDown, "ArrowDown", "Down"},
    {KeySpace, "Space", "Space"}, {KeyEnter, "Enter", "Return"},
    {KeyEscape, "Escape", "Escape"}, {KeyBackspace, "Backspace", "Backspace"},
    {KeyTab, "Tab", "Tab"},
    {KeyA, "KeyA", "A"}, {KeyB, "KeyB", "B"}, {KeyC, "KeyC", "C"}, {KeyD, "KeyD", "D"},
    {KeyE, "KeyE", "E"}, {KeyF, "KeyF", "F"}, {KeyG, "KeyG", "G"}, {KeyH, "KeyH", "H"},
    {KeyI, "KeyI", "I"}, {KeyJ, "KeyJ", "J"}, {KeyK, "KeyK", "K"}, {KeyL, "KeyL", "L"},
    {KeyM, "KeyM", "M"}, {KeyN, "KeyN", "N"}, {KeyO, "KeyO", "O"}, {KeyP, "KeyP", "P"},
    {KeyQ, "KeyQ", "Q"}, {KeyR, "KeyR", "R"}, {KeyS, "KeyS", "S"}, {KeyT, "KeyT", "T"},
    {KeyU, "KeyU", "U"}, {KeyV, "KeyV", "V"}, {KeyW, "KeyW", "W"}, {KeyX, "KeyX", "X"},
    {KeyY, "KeyY", "Y"}, {KeyZ, "KeyZ", "Z"},
    {KeyDigit0, "Digit0", "0"}, {KeyDigit1, "Digit1", "1"}, {KeyDigit2, "Digit2", "2"},
    {KeyDigit3, "Digit3", "3"}, {KeyDigit4, "Digit4", "4"}, {KeyDigit5, "Digit5", "5"},
    {KeyDigit6, "Digit6", "6"}, {KeyDigit7, "Digit7", "7"}, {KeyDigit8, "Digit8", "8"},
    {KeyDigit9, "Digit9", "9"},
    {KeyF1, "F1", "F1"}, {KeyF2, "F2", "F2"}, {KeyF3, "F3", "F3"}, {KeyF4, "F4", "F4"},
    {KeyF5, "F5", "F5"}, {KeyF6, "F6", "F6"}, {KeyF7, "F7", "F7"}, {KeyF8, "F8", "F8"},
    {KeyF9, "F9", "F9"}, {KeyF10, "F10", "F10"}, {KeyF11, "F11", "F11"}, {KeyF12, "F12", "F12"},
    {KeyShiftLeft, "ShiftLeft", "Left Shift"}, {KeyShiftRight, "ShiftRight", "Right Shift"},
    {KeyControlLeft, "ControlLeft", "Left Ctrl"}, {KeyControlRight, "ControlRight", "Right Ctrl"},
    {KeyAltLeft, "AltLeft", "Left Alt"}, {KeyAltRight, "AltRight", "Right Alt"},
};

// The table names every code once, in kit.h's order (so a key added to kit.h without a row
// here fails the tables' tests).
constexpr bool CoversEveryKey() {
  if (std::size(KeyNames) != KeyCount - 1) return false;
  for (int k = 0; k < KeyCount - 1; ++k)
    if (KeyNames[k].key != k + 1) return false;
  return true;
}
static_assert(CoversEveryKey(), "one row per key code, in order");

}  // namespace kit_test
