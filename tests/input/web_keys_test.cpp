// The web's key table against KeyboardEvent.code for every key code (under node, in the web
// build: it needs no page).
#include <gtest/gtest.h>

#include <string>

#include "platform/kit.h"
#include "platform/html5/key_codes.h"
#include "tests/input/key_names.h"

namespace {

using kit::system::CodeOfKey;
using kit::system::KeyOfCode;

TEST(WebKeyTable, EveryKeyCodeIsItsPhysicalKeyBothWays) {
  for (const kit_test::KeyName& name : kit_test::KeyNames) {
    EXPECT_STREQ(CodeOfKey(name.key), name.webCode);
    EXPECT_EQ(KeyOfCode(name.webCode), name.key) << name.webCode;
  }
  for (int bad : {0, -1, int{KeyCount}, 1000}) EXPECT_STREQ(CodeOfKey(bad), "") << bad;
  // Codes the kit does not name, and the `key` values that look like codes, read as none.
  for (const char* other : {"", "Numpad5", "F13", "MetaLeft", "CapsLock", "NumpadEnter",
                            "keya", "KeyA ", "a", "Shift", "Unidentified"})
    EXPECT_EQ(KeyOfCode(other), 0) << "'" << other << "'";
  EXPECT_EQ(KeyOfCode(nullptr), 0);
}

}  // namespace
