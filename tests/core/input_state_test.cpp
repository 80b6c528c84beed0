// InputState fed events by hand: what each snapshot reads, and the pointer's mapping onto a
// picture stretched over its window.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/core/input_state.h"

namespace {

using kit::InputState;

constexpr int K = 5;  // any key code

struct Seen {
  bool held, pressed, released;
  bool operator==(const Seen&) const = default;
};

Seen KeyAfter(InputState& s, int code) {
  return {s.KeyHeld(code), s.KeyPressed(code), s.KeyReleased(code)};
}

// Events between snapshots, and what each snapshot reads of one key: 'd' down, 'u' up,
// 'f' focus lost, '|' a snapshot, checked against the next reading of the list.
TEST(InputState, KeyReadingsAcrossSnapshots) {
  struct Case {
    const char* name;
    const char* events;
    std::vector<Seen> readings;  // one per '|'
  };
  const Case cases[] = {
      {"pressed, then held, then released", "d|||u||",
       {{true, true, false}, {true, false, false}, {true, false, false}, {false, false, true},
        {false, false, false}}},
      {"tapped between two snapshots: pressed and released, not held", "du||",
       {{false, true, true}, {false, false, false}}},
      {"released and pressed again between two: held, both edges", "d|ud|",
       {{true, true, false}, {true, true, true}}},
      {"auto-repeat downs are not presses", "d|ddd|", {{true, true, false}, {true, false, false}}},
      {"an up with no down is nothing", "u|", {{false, false, false}}},
      {"focus lost releases a held key", "d|f|", {{true, true, false}, {false, false, true}}},
      {"its later real up is nothing", "d|f|u|",
       {{true, true, false}, {false, false, true}, {false, false, false}}},
      {"focus lost with nothing held is nothing", "f|", {{false, false, false}}},
      {"nothing before the first snapshot is read", "d", {}},
  };
  for (const Case& c : cases) {
    InputState s;
    std::size_t reading = 0;
    for (const char* e = c.events; *e != '\0'; ++e) {
      switch (*e) {
        case 'd': s.Key(K, true); break;
        case 'u': s.Key(K, false); break;
        case 'f': s.FocusLost(); break;
        case '|':
          s.TakeSnapshot(640, 480);
          ASSERT_LT(reading, c.readings.size()) << c.name;
          EXPECT_EQ(KeyAfter(s, K), c.readings[reading]) << c.name << ", reading " << reading;
          ++reading;
          break;
      }
    }
    if (c.readings.empty()) {
      EXPECT_EQ(KeyAfter(s, K), (Seen{false, false, false})) << c.name;
    }
    EXPECT_EQ(reading, c.readings.size()) << c.name;
  }
}

TEST(InputState, KeysAndButtonsAreSeparateAndCodesOutsideTheSlotsAreNothing) {
  InputState s;
  s.Key(1, true);
  s.Key(InputState::KeySlots - 1, true);
  s.Button(1, true);
  s.Button(3, true);
  for (int bad : {0, -1, InputState::KeySlots, INT_MIN, INT_MAX}) {
    s.Key(bad, true);
    s.Button(bad, true);
  }
  s.Button(InputState::ButtonSlots, true);
  s.TakeSnapshot(640, 480);
  EXPECT_TRUE(s.KeyHeld(1));
  EXPECT_TRUE(s.KeyHeld(InputState::KeySlots - 1));
  EXPECT_FALSE(s.KeyHeld(3));  // button 3 is not key 3
  EXPECT_TRUE(s.ButtonPressed(1));
  EXPECT_FALSE(s.ButtonHeld(2));
  EXPECT_TRUE(s.ButtonHeld(3));
  for (int bad : {0, -1, InputState::KeySlots, INT_MIN, INT_MAX}) {
    EXPECT_FALSE(s.KeyHeld(bad) || s.KeyPressed(bad) || s.KeyReleased(bad)) << bad;
    EXPECT_FALSE(s.ButtonHeld(bad) || s.ButtonPressed(bad)) << bad;
  }
  EXPECT_FALSE(s.ButtonHeld(InputState::ButtonSlots));

  // Focus lost lets go of buttons as of keys.
  s.FocusLost();
  s.TakeSnapshot(640, 480);
  EXPECT_FALSE(s.KeyHeld(1));
  EXPECT_TRUE(s.KeyReleased(1));
  EXPECT_FALSE(s.ButtonHeld(1));
  EXPECT_TRUE(s.ButtonReleased(3));
}

// Every key and button held when the focus goes, the lowest and highest codes included: each
// reads released in the next snapshot, and held by none.
TEST(InputState, FocusLostLetsGoOfEveryKeyAndButton) {
  InputState s;
  for (int k = 1; k < InputState::KeySlots; ++k) s.Key(k, true);
  for (int b = 1; b < InputState::ButtonSlots; ++b) s.Button(b, true);
  s.TakeSnapshot(640, 480);
  s.FocusLost();
  s.TakeSnapshot(640, 480);
  for (int k = 1; k < InputState::KeySlots; ++k)
    EXPECT_EQ(KeyAfter(s, k), (Seen{false, false, true})) << "key " << k;
  for (int b = 1; b < InputState::ButtonSlots; ++b) {
    EXPECT_FALSE(s.ButtonHeld(b)) << "button " << b;
    EXPECT_TRUE(s.ButtonReleased(b)) << "button " << b;
  }
}

TEST(InputState, TypedCharactersComeOncePerSnapshotInOrderUpToTheQueue) {
  InputState s;
  s.Typed('a');
  s.Typed(0);  // not a character
  s.Typed(0xE9);
  s.Typed(0x1F600);
  s.TakeSnapshot(640, 480);
  EXPECT_EQ(s.NextTyped(), U'a');
  EXPECT_EQ(s.NextTyped(), U'\u00E9');
  EXPECT_EQ(s.NextTyped(), U'\U0001F600');
  EXPECT_EQ(s.NextTyped(), 0u);
  EXPECT_EQ(s.NextTyped(), 0u);
  s.Typed('b');  // typed meanwhile: the next snapshot's
  EXPECT_EQ(s.NextTyped(), 0u);
  s.TakeSnapshot(640, 480);
  EXPECT_EQ(s.NextTyped(), U'b');
  s.TakeSnapshot(640, 480);
  EXPECT_EQ(s.NextTyped(), 0u);  // one snapshot only

  // A frame's worth past the queue keeps its first characters.
  for (int k = 0; k < InputState::TypedCapacity + 10; ++k) s.Typed(U'A' + k % 26);
  s.TakeSnapshot(640, 480);
  for (int k = 0; k < InputState::TypedCapacity; ++k)
    ASSERT_EQ(s.NextTyped(), static_cast<char32_t>(U'A' + k % 26)) << k;
  EXPECT_EQ(s.NextTyped(), 0u);
}

TEST(InputState, WheelSumsItsNotchesPerSnapshotAndSaturates) {
  InputState s;
  s.Wheel(1);
  s.Wheel(1);
  s.Wheel(-3);
  s.TakeSnapshot(640, 480);
  EXPECT_EQ(s.WheelNotches(), -1);
  s.TakeSnapshot(640, 480);
  EXPECT_EQ(s.WheelNotches(), 0);
  s.Wheel(INT_MAX);
  s.Wheel(INT_MAX);
  s.TakeSnapshot(640, 480);
  EXPECT_EQ(s.WheelNotches(), INT_MAX);
  s.Wheel(INT_MIN);
  s.Wheel(-1);
  s.TakeSnapshot(640, 480);
  EXPECT_EQ(s.WheelNotches(), INT_MIN);
}

TEST(InputState, PointerMapsOntoThePictureAndClampsToIt) {
  struct Case {
    int position, windowSide, pictureSide, want;
  };
  const Case cases[] = {
      {0, 640, 640, 0},      {639, 640, 640, 639},  {320, 640, 640, 320},
      {0, 1280, 640, 0},     {1, 1280, 640, 0},     {2, 1280, 640, 1},  // a window twice as big
      {1279, 1280, 640, 639}, {640, 1280, 640, 320},
      {100, 320, 640, 201},  {319, 320, 640, 639},  // half as big: the lower of two
      {500, 1000, 3, 1},     {332, 1000, 3, 0},     {333, 1000, 3, 1},
      {-1, 640, 640, 0},     {INT_MIN, 640, 640, 0}, {640, 640, 640, 639},
      {INT_MAX, 640, 480, 479},
      {10, 0, 640, 0},       {10, 640, 0, 0},       {10, -5, 640, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(kit::MapToPicture(c.position, c.windowSide, c.pictureSide), c.want)
        << c.position << " of " << c.windowSide << " onto " << c.pictureSide;

  // The snapshot maps the last position with the window size it came with.
  InputState s;
  s.Pointer(5, 7, 640, 480);
  s.Pointer(1000, 300, 1280, 960);
  s.TakeSnapshot(640, 480);
  EXPECT_EQ(s.PointerX(), 500);
  EXPECT_EQ(s.PointerY(), 150);
  s.Pointer(-20, 5000, 1280, 960);
  EXPECT_EQ(s.PointerX(), 500);  // the snapshot's, until the next one
  s.TakeSnapshot(640, 480);
  EXPECT_EQ(s.PointerX(), 0);
  EXPECT_EQ(s.PointerY(), 479);
}

}  // namespace
