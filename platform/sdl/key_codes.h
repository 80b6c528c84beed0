// The kit's key codes (kit.h) as SDL's scancodes, the physical keys whatever the layout: one
// table both ways, for the event pump and the test seam.
#pragma once

#include <SDL.h>

namespace kit::backend {

// The scancode of a kit key code; SDL_SCANCODE_UNKNOWN for a code that names no key.
SDL_Scancode ScancodeOfKey(int key);
// The kit key code of a scancode; 0 for a key the kit does not name.
int KeyOfScancode(SDL_Scancode scancode);

}  // namespace kit::backend
