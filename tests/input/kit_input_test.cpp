// Keys, typed text and the mouse through the kit's test seam, delivered as the window layer
// delivers them (on the desktop as SDL events through SDL's queue), so the same suite runs
// natively and under Wine. Each frame here is one PresentFrame, which takes the snapshot.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/kit.h"
#include "platform/kit_diagnostics.h"
#include "tests/input/key_names.h"
#include "tests/support/kit_test.h"

namespace {

using kit::KitError;

class KitInput : public kit_test::KitTest {
 protected:
  static std::u32string TypedThisFrame() {
    std::u32string typed;
    for (int c = TypedCharacter(); c != 0; c = TypedCharacter()) typed += static_cast<char32_t>(c);
    return typed;
  }
};

struct Seen {
  bool held, pressed, released;
  bool operator==(const Seen&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Seen& s) {
  return os << "held " << s.held << " pressed " << s.pressed << " released " << s.released;
}
Seen Key(int key) { return {KeyHeld(key), KeyPressed(key), KeyReleased(key)}; }
Seen Button(int button) {
  return {MouseHeld(button), MousePressed(button), MouseReleased(button)};
}

TEST_F(KitInput, AKeyReadsPressedHeldAndReleasedOverFrames) {
  kit::InjectKeyDown(KeyA);
  PresentFrame();
  EXPECT_EQ(Key(KeyA), (Seen{true, true, false}));
  EXPECT_EQ(Key(KeyB), (Seen{false, false, false}));
  PresentFrame();
  EXPECT_EQ(Key(KeyA), (Seen{true, false, false}));
  kit::InjectKeyUp(KeyA);
  PresentFrame();
  EXPECT_EQ(Key(KeyA), (Seen{false, false, true}));
  PresentFrame();
  EXPECT_EQ(Key(KeyA), (Seen{false, false, false}));
  EXPECT_EQ(kit::LastError(), KitError::None);
}

TEST_F(KitInput, ATapBetweenTwoFramesReadsAsPressedAndReleasedInTheNext) {
  kit::InjectKeyDown(KeySpace);
  kit::InjectKeyUp(KeySpace);
  kit::InjectMouseButton(MouseLeft, true);
  kit::InjectMouseButton(MouseLeft, false);
  PresentFrame();
  EXPECT_EQ(Key(KeySpace), (Seen{false, true, true}));
  EXPECT_EQ(Button(MouseLeft), (Seen{false, true, true}));
  PresentFrame();
  EXPECT_EQ(Key(KeySpace), (Seen{false, false, false}));
  EXPECT_EQ(Button(MouseLeft), (Seen{false, false, false}));
}

// Within a frame every call sees the snapshot, whatever arrives meanwhile: KeepRunning pumps
// the events but takes no snapshot once PresentFrame has taken one.
TEST_F(KitInput, EveryCallWithinAFrameSeesTheSameSnapshot) {
  ASSERT_TRUE(KeepRunning());  // the first one takes a snapshot: nothing yet
  kit::InjectKeyDown(KeyW);
  kit::InjectMouseMotion(10, 20);
  kit::InjectWheel(1);
  ASSERT_TRUE(KeepRunning());
  EXPECT_FALSE(KeyHeld(KeyW));
  EXPECT_EQ(MouseX(), 0);
  EXPECT_EQ(MouseWheel(), 0);
  PresentFrame();
  EXPECT_EQ(Key(KeyW), (Seen{true, true, false}));
  kit::InjectKeyUp(KeyW);
  kit::InjectMouseMotion(30, 40);
  ASSERT_TRUE(KeepRunning());
  EXPECT_EQ(Key(KeyW), (Seen{true, true, false}));
  EXPECT_EQ(MouseX(), 10);
  EXPECT_EQ(MouseY(), 20);
  EXPECT_EQ(MouseWheel(), 1);
  PresentFrame();
  EXPECT_EQ(Key(KeyW), (Seen{false, false, true}));
  EXPECT_EQ(MouseX(), 30);
  EXPECT_EQ(MouseWheel(), 0);
}

TEST_F(KitInput, TheFirstKeepRunningTakesASnapshotForTheFirstFrame) {
  kit::InjectKeyDown(KeyArrowUp);
  kit::InjectMouseMotion(7, 9);
  ASSERT_TRUE(KeepRunning());
  EXPECT_EQ(Key(KeyArrowUp), (Seen{true, true, false}));
  EXPECT_EQ(MouseX(), 7);
  EXPECT_EQ(MouseY(), 9);
}

TEST_F(KitInput, FocusLostReleasesEveryHeldKeyAndButton) {
  const int keys[] = {KeyArrowLeft, KeyAltLeft, KeyTab};
  for (int key : keys) kit::InjectKeyDown(key);
  kit::InjectMouseButton(MouseRight, true);
  PresentFrame();
  kit::InjectFocusLoss();
  PresentFrame();
  for (int key : keys) EXPECT_EQ(Key(key), (Seen{false, false, true})) << key;
  EXPECT_EQ(Button(MouseRight), (Seen{false, false, true}));
  // The ups the system sends once the focus is back change nothing.
  for (int key : keys) kit::InjectKeyUp(key);
  kit::InjectMouseButton(MouseRight, false);
  PresentFrame();
  for (int key : keys) EXPECT_EQ(Key(key), (Seen{false, false, false})) << key;
  EXPECT_EQ(Button(MouseRight), (Seen{false, false, false}));
  EXPECT_TRUE(KeepRunning());
}

TEST_F(KitInput, EveryKeyCodeGoesDownAndUpOnItsOwn) {
  for (const kit_test::KeyName& name : kit_test::KeyNames) {
    if (name.key == KeyEscape) continue;  // it ends the program: below
    kit::InjectKeyDown(name.key);
    PresentFrame();
    for (int other = 1; other < KeyCount; ++other)
      ASSERT_EQ(KeyHeld(other), other == name.key) << name.webCode << ", read as " << other;
    kit::InjectKeyUp(name.key);
    PresentFrame();
    ASSERT_TRUE(KeyReleased(name.key)) << name.webCode;
  }
  // Escape reads like any other key, and still ends the program.
  kit::InjectKeyDown(KeyEscape);
  PresentFrame();
  EXPECT_TRUE(KeyPressed(KeyEscape));
  EXPECT_FALSE(KeepRunning());
}

TEST_F(KitInput, ButtonsAreReadApartFromEachOther) {
  for (int button : {MouseLeft, MouseRight, MouseMiddle}) {
    kit::InjectMouseButton(button, true);
    PresentFrame();
    for (int other : {MouseLeft, MouseRight, MouseMiddle})
      EXPECT_EQ(MouseHeld(other), other == button) << button << " read as " << other;
    kit::InjectMouseButton(button, false);
    PresentFrame();
    EXPECT_TRUE(MouseReleased(button)) << button;
  }
}

TEST_F(KitInput, CodesThatNameNoKeyOrButtonAreRefused) {
  kit::InjectKeyDown(KeyA);
  kit::InjectMouseButton(MouseLeft, true);
  PresentFrame();
  struct Query {
    const char* name;
    bool (*read)(int);
    std::vector<int> bad;
  };
  const std::vector<int> badKeys = {0, -1, KeyCount, 255, INT_MIN, INT_MAX};
  const std::vector<int> badButtons = {0, -1, 4, INT_MIN, INT_MAX};
  const Query queries[] = {
      {"KeyHeld", KeyHeld, badKeys},       {"KeyPressed", KeyPressed, badKeys},
      {"KeyReleased", KeyReleased, badKeys}, {"MouseHeld", MouseHeld, badButtons},
      {"MousePressed", MousePressed, badButtons}, {"MouseReleased", MouseReleased, badButtons},
  };
  for (const Query& q : queries) {
    for (int code : q.bad) {
      kit::ClearError();
      EXPECT_FALSE(q.read(code)) << q.name << "(" << code << ")";
      EXPECT_EQ(kit::LastError(), KitError::BadArgument) << q.name << "(" << code << ")";
    }
  }
  kit::ClearError();
  EXPECT_TRUE(KeyHeld(KeyA));
  EXPECT_TRUE(MouseHeld(MouseLeft));
  EXPECT_FALSE(KeyReleased(KeyZ));
  EXPECT_EQ(kit::LastError(), KitError::None);
  // What the seam cannot name is dropped, not turned into some other key.
  kit::InjectKeyDown(0);
  kit::InjectKeyDown(KeyCount);
  kit::InjectMouseButton(4, true);
  PresentFrame();
  for (int key = 1; key < KeyCount; ++key) EXPECT_EQ(KeyPressed(key), false) << key;
}

// The picture is scaled into the client area with its aspect kept and bars around it, so the
// pointer is mapped through the same place and scale and clamped to the picture.
TEST_F(KitInput, ThePointerIsInBackBufferPixelsThroughTheWindowsScaling) {
  struct Case {
    int displayWidth, displayHeight, windowWidth, windowHeight;
    int x, y;
    int wantX, wantY;
  };
  const Case cases[] = {
      {640, 480, 640, 480, 123, 456, 123, 456},
      {640, 480, 1280, 960, 1000, 300, 500, 150},  // a window twice the picture
      {640, 480, 1280, 960, 1279, 959, 639, 479},
      {320, 240, 960, 480, 481, 239, 160, 119},  // twice as big, bars of 160 left and right
      {320, 240, 960, 480, 159, 100, 0, 50},     // on the left bar: the first column
      {320, 240, 960, 480, 800, 100, 319, 50},   // on the right bar: the last column
      {320, 240, 400, 600, 200, 149, 160, 0},    // bars above and below: 400×300 at y 150
      {320, 240, 400, 600, 200, 150, 160, 0},
      {320, 240, 400, 600, 200, 151, 160, 1},
      {640, 480, 320, 240, 100, 200, 201, 401},  // a window smaller than the picture
      {640, 480, 1280, 960, -40, 5000, 0, 479},  // outside: clamped to the picture
      {640, 480, 1280, 960, 99999, -1, 639, 0},
  };
  for (const Case& c : cases) {
    SetDisplay(c.displayWidth, c.displayHeight, 32, 0);
    kit::ResizeWindow(c.windowWidth, c.windowHeight);
    PresentFrame();
    const kit::WindowGeometry g = kit::ReadWindowGeometry();
    ASSERT_EQ(g.clientWidth, c.windowWidth) << "the window did not take its size";
    ASSERT_EQ(g.clientHeight, c.windowHeight) << "the window did not take its size";
    kit::InjectMouseMotion(c.x, c.y);
    PresentFrame();
    EXPECT_EQ(MouseX(), c.wantX) << c.x << "," << c.y << " in " << c.windowWidth << "x"
                                 << c.windowHeight;
    EXPECT_EQ(MouseY(), c.wantY) << c.x << "," << c.y << " in " << c.windowWidth << "x"
                                 << c.windowHeight;
  }
  // A click keeps the pointer where it is.
  kit::InjectMouseButton(MouseMiddle, true);
  PresentFrame();
  EXPECT_TRUE(MousePressed(MouseMiddle));
  EXPECT_EQ(MouseX(), 639);
  EXPECT_EQ(MouseY(), 0);
}

TEST_F(KitInput, WheelNotchesArePositiveAwayFromTheUserAndLastOneFrame) {
  kit::InjectWheel(1);
  kit::InjectWheel(2);
  PresentFrame();
  EXPECT_EQ(MouseWheel(), 3);
  EXPECT_EQ(MouseWheel(), 3);  // read, not consumed
  kit::InjectWheel(-1);
  PresentFrame();
  EXPECT_EQ(MouseWheel(), -1);
  PresentFrame();
  EXPECT_EQ(MouseWheel(), 0);
}

TEST_F(KitInput, TypedTextComesAsCodePointsOnceEach) {
  // Shift held over a typed capital, as a system reports it: the key by its place, the text
  // with Shift applied.
  kit::InjectKeyDown(KeyShiftLeft);
  kit::InjectKeyDown(KeyA);
  kit::InjectText("A");
  kit::InjectKeyUp(KeyA);
  kit::InjectKeyUp(KeyShiftLeft);
  kit::InjectText("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");  // é € 😀
  kit::InjectText("x\xFFy");                                // a byte no character has
  PresentFrame();
  EXPECT_TRUE(KeyPressed(KeyShiftLeft));
  EXPECT_TRUE(KeyPressed(KeyA));
  EXPECT_EQ(TypedThisFrame(), U"A\u00E9\u20AC\U0001F600x\uFFFDy");
  EXPECT_EQ(TypedCharacter(), 0);
  PresentFrame();
  EXPECT_EQ(TypedCharacter(), 0);

  // Longer than one system text event holds: cut between characters, none broken.
  std::string text;
  std::u32string want;
  for (int k = 0; k < 25; ++k) {
    text += "\xE2\x82\xAC";
    want += U'\u20AC';
  }
  kit::InjectText(text.c_str());
  PresentFrame();
  EXPECT_EQ(TypedThisFrame(), want);
}

// A fresh start forgets what was held, typed or turned.
TEST_F(KitInput, StartingAgainForgetsTheInput) {
  kit::InjectKeyDown(KeyD);
  kit::InjectText("q");
  kit::InjectWheel(4);
  kit::InjectMouseMotion(50, 60);
  PresentFrame();
  ASSERT_TRUE(KeyHeld(KeyD));
  ASSERT_TRUE(RestartKit());
  EXPECT_FALSE(KeyHeld(KeyD));
  EXPECT_EQ(TypedCharacter(), 0);
  EXPECT_EQ(MouseWheel(), 0);
  EXPECT_EQ(MouseX(), 0);
  PresentFrame();
  EXPECT_FALSE(KeyHeld(KeyD));
  EXPECT_FALSE(KeyReleased(KeyD));
}

}  // namespace
