// The kit's key codes (kit.h) as the page's KeyboardEvent.code values, the physical keys
// whatever the layout: one table both ways, for the page's key events and the test seam.
#pragma once

namespace kit::system {

// The code value of a kit key code; "" for a code that names no key.
const char* CodeOfKey(int key);
// The kit key code of a code value; 0 for a key the kit does not name (or null).
int KeyOfCode(const char* code);

}  // namespace kit::system
