// The desktop's side of the input (SDL, natively and under Wine): the scancode table against
// SDL's own names for every key code, and what SDL reports that the seam does not make (a
// flipped wheel, auto-repeat, keys the kit does not name).
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/kit.h"
#include "platform/sdl/key_codes.h"
#include "tests/input/key_names.h"
#include "tests/support/kit_test.h"

namespace {

using kit::backend::KeyOfScancode;
using kit::backend::ScancodeOfKey;

TEST(SdlKeyTable, EveryKeyCodeIsItsPhysicalKeyBothWays) {
  for (const kit_test::KeyName& name : kit_test::KeyNames) {
    // The name check comes first because the round trip alone would pass if two keys were swapped
    // in both directions of the table.
    const SDL_Scancode scancode = ScancodeOfKey(name.key);
    EXPECT_STREQ(SDL_GetScancodeName(scancode), name.sdlName) << name.webCode;
    EXPECT_EQ(KeyOfScancode(scancode), name.key) << name.webCode;
  }
  for (int bad : {0, -1, int{KeyCount}, 1000}) EXPECT_EQ(ScancodeOfKey(bad), SDL_SCANCODE_UNKNOWN);
  // Keys the kit does not name read as none.
  for (SDL_Scancode other : {SDL_SCANCODE_UNKNOWN, SDL_SCANCODE_KP_5, SDL_SCANCODE_F13,
                             SDL_SCANCODE_LGUI, SDL_SCANCODE_CAPSLOCK, SDL_SCANCODE_KP_ENTER,
                             static_cast<SDL_Scancode>(SDL_NUM_SCANCODES - 1)})
    EXPECT_EQ(KeyOfScancode(other), 0) << SDL_GetScancodeName(other);
  // One past the last scancode SDL defines; the list above ends on the last one inside the range.
  EXPECT_EQ(KeyOfScancode(static_cast<SDL_Scancode>(SDL_NUM_SCANCODES)), 0);
}

class SdlInput : public kit_test::KitTest {
 protected:
  // SDL_PushEvent copies the event into the queue and returns 1 on success, 0 when a filter drops
  // it and a negative value on error. A failed ASSERT here leaves only Push, so the calling test
  // runs on.
  static void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
  static SDL_Event KeyEvent(Uint32 type, SDL_Scancode scancode, Uint8 repeat = 0) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.scancode = scancode;
    // The key's meaning under the current layout, filled in beside its physical place as in a real
    // SDL event.
    event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    event.key.repeat = repeat;
    return event;
  }
};

TEST_F(SdlInput, AFlippedWheelIsTurnedBackToAwayFromTheUser) {
  struct Case {
    int y;
    Uint32 direction;
    int want;
  } const cases[] = {{1, SDL_MOUSEWHEEL_NORMAL, 1}, {-2, SDL_MOUSEWHEEL_NORMAL, -2},
                     {-1, SDL_MOUSEWHEEL_FLIPPED, 1}, {3, SDL_MOUSEWHEEL_FLIPPED, -3}};
  // Each case gets its own frame, since notches arriving within one frame add up. A flipped -1
  // must read as 1, and a flipped 3 as -3.
  for (const Case& c : cases) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = c.y;
    event.wheel.direction = c.direction;
    Push(event);
    PresentFrame();
    EXPECT_EQ(MouseWheel(), c.want) << c.y << (c.direction == SDL_MOUSEWHEEL_FLIPPED ? " flipped" : "");
  }
}

TEST_F(SdlInput, AutoRepeatIsNoNewPressAndUnnamedKeysAreNone) {
  Push(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_D));
  PresentFrame();
  ASSERT_TRUE(KeyPressed(KeyD));
  // The same key goes down again with no up between, marked as a repeat: it must stay held without
  // a second press.
  Push(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_D, 1));
  Push(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_KP_5));
  PresentFrame();
  EXPECT_TRUE(KeyHeld(KeyD));
  EXPECT_FALSE(KeyPressed(KeyD));
  // Checking every code shows that keypad 5 did not land on some other key.
  for (int key = 1; key < KeyCount; ++key) EXPECT_EQ(KeyHeld(key), key == KeyD) << key;
  Push(KeyEvent(SDL_KEYUP, SDL_SCANCODE_D));
  PresentFrame();
  EXPECT_TRUE(KeyReleased(KeyD));
  EXPECT_TRUE(KeepRunning());
}

}  // namespace
