/*
 * Translates key codes both ways from one hand-written table: the reverse table is computed from
 * it at compile time, so the two directions cannot drift apart, and both lookups turn out-of-range
 * input into their "no key" value.
 */
#include "platform/sdl/key_codes.h"

#include <array>
#include <cstdint>

#include "platform/kit.h"

namespace kit::backend {
namespace {

// Indexed by the kit's code, in kit.h's order.
constexpr SDL_Scancode Scancodes[] = {
    SDL_SCANCODE_UNKNOWN,
    SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT, SDL_SCANCODE_UP, SDL_SCANCODE_DOWN,
    SDL_SCANCODE_SPACE, SDL_SCANCODE_RETURN, SDL_SCANCODE_ESCAPE, SDL_SCANCODE_BACKSPACE,
    SDL_SCANCODE_TAB,
    SDL_SCANCODE_A, SDL_SCANCODE_B, SDL_SCANCODE_C, SDL_SCANCODE_D, SDL_SCANCODE_E,
    SDL_SCANCODE_F, SDL_SCANCODE_G, SDL_SCANCODE_H, SDL_SCANCODE_I, SDL_SCANCODE_J,
    SDL_SCANCODE_K, SDL_SCANCODE_L, SDL_SCANCODE_M, SDL_SCANCODE_N, SDL_SCANCODE_O,
    SDL_SCANCODE_P, SDL_SCANCODE_Q, SDL_SCANCODE_R, SDL_SCANCODE_S, SDL_SCANCODE_T,
    SDL_SCANCODE_U, SDL_SCANCODE_V, SDL_SCANCODE_W, SDL_SCANCODE_X, SDL_SCANCODE_Y,
    SDL_SCANCODE_Z,
    SDL_SCANCODE_0, SDL_SCANCODE_1, SDL_SCANCODE_2, SDL_SCANCODE_3, SDL_SCANCODE_4,
    SDL_SCANCODE_5, SDL_SCANCODE_6, SDL_SCANCODE_7, SDL_SCANCODE_8, SDL_SCANCODE_9,
    SDL_SCANCODE_F1, SDL_SCANCODE_F2, SDL_SCANCODE_F3, SDL_SCANCODE_F4, SDL_SCANCODE_F5,
    SDL_SCANCODE_F6, SDL_SCANCODE_F7, SDL_SCANCODE_F8, SDL_SCANCODE_F9, SDL_SCANCODE_F10,
    SDL_SCANCODE_F11, SDL_SCANCODE_F12,
    SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT, SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL,
    SDL_SCANCODE_LALT, SDL_SCANCODE_RALT,
};
// Catches a missing or extra entry, but not two entries swapped: the order must still be matched
// to kit.h by hand.
static_assert(std::size(Scancodes) == KeyCount, "one scancode per kit key code");

constexpr std::array<std::uint8_t, SDL_NUM_SCANCODES> KeysByScancode() {
  std::array<std::uint8_t, SDL_NUM_SCANCODES> keys{};
  // Starts at 1 because entry 0 is only a placeholder; scancodes not listed keep the 0 from the
  // initialiser. SDL_SCANCODE_LEFT is entry 1, so its slot gets 1. Codes must stay below 256 to
  // fit the byte, and a scancode listed twice would keep the later code.
  for (int key = 1; key < KeyCount; ++key) keys[Scancodes[key]] = static_cast<std::uint8_t>(key);
  return keys;
}
constexpr std::array<std::uint8_t, SDL_NUM_SCANCODES> Keys = KeysByScancode();

}  // namespace

SDL_Scancode ScancodeOfKey(int key) {
  return key >= 1 && key < KeyCount ? Scancodes[key] : SDL_SCANCODE_UNKNOWN;
}

int KeyOfScancode(SDL_Scancode scancode) {
  return scancode >= 0 && scancode < SDL_NUM_SCANCODES ? Keys[scancode] : 0;
}

}  // namespace kit::backend
