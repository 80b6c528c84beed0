// PadState fed by hand: how pads are numbered as they come and go, the stick's dead zone and
// rescaling, and what each snapshot reads of a button.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/pad_state.h"

namespace {

using kit::PadState;

constexpr double Zone = PadState::StickDeadZone;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Connections and unplugs, in order, and the number each connection gets: '+N' device N
// connects (the number it should get follows), '-N' device N goes.
TEST(PadState, NumbersFollowTheOrderOfConnectionAndAreReused) {
  struct Step {
    char action;
    int device;
    int number;  // for '+': what Connect returns; for '-': unused
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"four in order", {{'+', 10, 1}, {'+', 7, 2}, {'+', 30, 3}, {'+', 2, 4}}},
      {"a fifth finds no number", {{'+', 1, 1}, {'+', 2, 2}, {'+', 3, 3}, {'+', 4, 4},
                                   {'+', 5, 0}}},
      {"an unplugged pad's number goes to the next", {{'+', 1, 1}, {'+', 2, 2}, {'-', 1, 0},
                                                      {'+', 3, 1}, {'+', 4, 3}}},
      {"the lowest free number first", {{'+', 1, 1}, {'+', 2, 2}, {'+', 3, 3}, {'-', 3, 0},
                                        {'-', 1, 0}, {'+', 4, 1}, {'+', 5, 3}}},
      {"connecting twice keeps the number", {{'+', 8, 1}, {'+', 9, 2}, {'+', 8, 1}}},
      {"a fifth has a number once one is free", {{'+', 1, 1}, {'+', 2, 2}, {'+', 3, 3},
                                                 {'+', 4, 4}, {'+', 5, 0}, {'-', 2, 0},
                                                 {'+', 5, 2}}},
      {"unplugging an unknown device changes nothing", {{'+', 1, 1}, {'-', 99, 0},
                                                        {'+', 2, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PadState s;
    for (const Step& step : c.steps) {
      if (step.action == '+') {
        EXPECT_EQ(s.Connect(step.device, "pad"), step.number) << "device " << step.device;
      } else {
        s.Disconnect(step.device);
        EXPECT_EQ(s.PadOf(step.device), 0);
      }
    }
  }
}

TEST(PadState, ASnapshotShowsConnectionAndNameUntilTheNext) {
  PadState s;
  s.TakeSnapshot();
  EXPECT_FALSE(s.Connected(1));
  EXPECT_STREQ(s.Name(1), "");
  s.Connect(5, "Kit Pad");
  EXPECT_FALSE(s.Connected(1)) << "seen only from the next snapshot";
  s.TakeSnapshot();
  EXPECT_TRUE(s.Connected(1));
  EXPECT_STREQ(s.Name(1), "Kit Pad");
  s.Disconnect(5);
  EXPECT_TRUE(s.Connected(1));
  s.TakeSnapshot();
  EXPECT_FALSE(s.Connected(1));
  EXPECT_STREQ(s.Name(1), "");
  for (int pad : {0, -1, 5, 1 << 30}) {
    EXPECT_FALSE(s.Connected(pad));
    EXPECT_STREQ(s.Name(pad), "");
  }
}

TEST(PadState, NamesAreCutBetweenCharactersAndNullIsEmpty) {
  PadState s;
  // "é" is two bytes: 126 ASCII and one é make 128, one past the room for 127.
  const std::string cut(PadState::NameCapacity - 2, 'a');
  s.Connect(1, (cut + "\xC3\xA9").c_str());
  s.Connect(2, nullptr);
  const std::string fits(PadState::NameCapacity - 1, 'b');
  s.Connect(3, (fits + "ccc").c_str());
  s.TakeSnapshot();
  EXPECT_EQ(std::string(s.Name(1)), cut);
  EXPECT_STREQ(s.Name(2), "");
  EXPECT_EQ(std::string(s.Name(3)), fits);
}

struct Seen {
  bool held, pressed, released;
  bool operator==(const Seen&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Seen& s) {
  return os << "held " << s.held << " pressed " << s.pressed << " released " << s.released;
}

// Events between snapshots and what each snapshot reads of PadSouth (1) on pad 1: 'd' down,
// 'u' up, 'x' the pad unplugged, 'c' plugged in again (same device), '|' a snapshot.
TEST(PadState, ButtonReadingsAcrossSnapshots) {
  struct Case {
    const char* name;
    const char* events;
    std::vector<Seen> readings;
  };
  const Case cases[] = {
      {"pressed, held, released", "d||u||",
       {{true, true, false}, {true, false, false}, {false, false, true}, {false, false, false}}},
      {"tapped between two snapshots", "du||", {{false, true, true}, {false, false, false}}},
      {"released and pressed again between two", "d|ud|",
       {{true, true, false}, {true, true, true}}},
      {"a repeated down is one press", "dd|d|",
       {{true, true, false}, {true, false, false}}},
      {"unplugged while held: released, and not held when back", "d|x|c|",
       {{true, true, false}, {false, false, true}, {false, false, false}}},
      {"unplugged and back within a frame: released, then not held", "d|xc|d|",
       {{true, true, false}, {false, false, true}, {true, true, false}}},
      {"a button of an unplugged pad is ignored", "x|d|",
       {{false, false, false}, {false, false, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PadState s;
    s.Connect(42, "pad");
    std::size_t next = 0;
    for (const char* e = c.events; *e != '\0'; ++e) {
      switch (*e) {
        case 'd': s.Button(1, 1, true); break;
        case 'u': s.Button(1, 1, false); break;
        case 'x': s.Disconnect(42); break;
        case 'c': s.Connect(42, "pad"); break;
        case '|':
          s.TakeSnapshot();
          ASSERT_LT(next, c.readings.size());
          EXPECT_EQ((Seen{s.Held(1, 1), s.Pressed(1, 1), s.Released(1, 1)}), c.readings[next])
              << "reading " << next;
          ++next;
          break;
      }
    }
    EXPECT_EQ(next, c.readings.size());
  }
}

TEST(PadState, CodesOutsideTheSlotsAreIgnoredAndReadAsNothing) {
  PadState s;
  s.Connect(1, "pad");
  for (int code : {0, -1, PadState::ButtonSlots, 1 << 30}) s.Button(1, code, true);
  for (int code : {0, -1, PadState::AxisSlots}) s.Axis(1, code, 1);
  s.Button(0, 1, true);
  s.Button(5, 1, true);
  s.Button(2, 1, true);  // no pad 2
  s.TakeSnapshot();
  for (int code : {0, -1, PadState::ButtonSlots}) EXPECT_FALSE(s.Held(1, code));
  for (int code : {0, -1, PadState::AxisSlots}) EXPECT_EQ(s.AxisValue(1, code), 0);
  EXPECT_FALSE(s.Held(1, 1));
  EXPECT_FALSE(s.Held(2, 1));
  EXPECT_FALSE(s.Held(0, 1));
  EXPECT_FALSE(s.Held(5, 1));
}

// The dead zone's edges and the rescaling past them: (x, y) in, (x, y) out.
TEST(RadialDeadZone, RestsAtZeroWithinAndReachesTheRimOutside) {
  const double half = Zone + (1 - Zone) / 2;  // halfway from the zone's edge to the rim
  const double diagonal = 1 / std::sqrt(2.0);
  struct Case {
    const char* name;
    double x, y, wantX, wantY;
  };
  const Case cases[] = {
      {"centre", 0, 0, 0, 0},
      {"a worn stick's rest, inside", 0.2, -0.1, 0, 0},
      {"on the zone's edge", Zone, 0, 0, 0},
      {"on the edge along a diagonal", Zone * diagonal, Zone * diagonal, 0, 0},
      {"halfway out reads a half", half, 0, 0.5, 0},
      {"halfway out, up", 0, -half, 0, -0.5},
      {"the rim reads 1", 1, 0, 1, 0},
      {"the rim reads -1", -1, 0, -1, 0},
      {"down reads positive", 0, 1, 0, 1},
      {"a diagonal keeps its direction", half * diagonal, half * diagonal, 0.5 * diagonal,
       0.5 * diagonal},
      {"a square pad's corner is brought onto the circle", 1, 1, diagonal, diagonal},
      {"past the range is clamped", 5, 0, 1, 0},
      {"NaN reads as the centre", NaN, 1, 0, 1},
      {"NaN on both", NaN, NaN, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const kit::StickPosition p = kit::RadialDeadZone(c.x, c.y, Zone);
    EXPECT_NEAR(p.x, c.wantX, 1e-12);
    EXPECT_NEAR(p.y, c.wantY, 1e-12);
    EXPECT_TRUE(p.x == 0 || c.wantX != 0) << "exactly 0 within the zone";
  }
}

TEST(PadState, SticksReadThroughTheDeadZoneAndTriggersAsTheyAre) {
  PadState s;
  s.Connect(1, "pad");
  const double half = Zone + (1 - Zone) / 2;
  s.Axis(1, 1, 0.1);   // left x: resting, a little off
  s.Axis(1, 2, 0.1);
  s.Axis(1, 3, half);  // right x
  s.Axis(1, 4, 0);
  s.Axis(1, 5, 0.05);  // left trigger: no dead zone
  s.Axis(1, 6, 7);     // right trigger past its range
  s.TakeSnapshot();
  EXPECT_EQ(s.AxisValue(1, 1), 0);
  EXPECT_EQ(s.AxisValue(1, 2), 0);
  EXPECT_NEAR(s.AxisValue(1, 3), 0.5, 1e-12);
  EXPECT_EQ(s.AxisValue(1, 4), 0);
  EXPECT_DOUBLE_EQ(s.AxisValue(1, 5), 0.05);
  EXPECT_EQ(s.AxisValue(1, 6), 1);
  s.Axis(1, 5, -0.5);  // a trigger never reads below 0
  s.Disconnect(1);
  s.Connect(1, "pad");  // back: at rest, not where it was
  s.TakeSnapshot();
  EXPECT_EQ(s.AxisValue(1, 3), 0);
  EXPECT_EQ(s.AxisValue(1, 5), 0);
}

}  // namespace
