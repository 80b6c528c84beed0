// Gamepads through the kit's test seam: virtual pads plugged in, pressed and pushed as the
// system reports a real pad (on the desktop SDL's virtual joysticks, mapped by its game
// controller API; natively and under Wine). Each frame here is one PresentFrame, which takes
// the snapshot.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kit.h"
#include "platform/kit_diagnostics.h"
#include "tests/support/kit_test.h"

namespace {

using kit::KitError;

// The dead zone's edge as a raw stick value (kit.h: about a quarter of the travel), and the
// raw value halfway from it to the rim, which reads a half.
constexpr double Zone = 7849.0 / 32767.0;
constexpr double Half = Zone + (1 - Zone) / 2;
// SDL carries an axis in 16 bits: a value comes back within a step or two of it.
constexpr double AxisStep = 2.0 / 32767.0;

struct Seen {
  bool held, pressed, released;
  bool operator==(const Seen&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Seen& s) {
  return os << "held " << s.held << " pressed " << s.pressed << " released " << s.released;
}
Seen Button(int pad, int button) {
  return {GamepadHeld(pad, button), GamepadPressed(pad, button), GamepadReleased(pad, button)};
}

class KitPads : public kit_test::KitTest {
 protected:
  void TearDown() override {
    for (int handle : attached_) kit::DetachVirtualPad(handle);
    KitTest::TearDown();
  }
  int Attach(const char* name) {
    const int handle = kit::AttachVirtualPad(name);
    EXPECT_GT(handle, 0) << "no virtual pad for " << name;
    attached_.push_back(handle);
    return handle;
  }
  void Detach(int handle) {
    kit::DetachVirtualPad(handle);
    std::erase(attached_, handle);
  }

 private:
  std::vector<int> attached_;
};

TEST_F(KitPads, APadPluggedInAfterStartWorksAtOnce) {
  PresentFrame();
  EXPECT_FALSE(GamepadConnected(1));
  EXPECT_STREQ(GamepadName(1), "");
  const int pad = Attach("Kit Test Pad");
  EXPECT_FALSE(GamepadConnected(1)) << "the frame's snapshot holds until the next frame";
  PresentFrame();
  EXPECT_TRUE(GamepadConnected(1));
  EXPECT_STREQ(GamepadName(1), "Kit Test Pad");
  EXPECT_FALSE(GamepadConnected(2));
  kit::SetVirtualPadButton(pad, PadSouth, true);
  PresentFrame();
  EXPECT_EQ(Button(1, PadSouth), (Seen{true, true, false}));
  EXPECT_EQ(kit::LastError(), KitError::None);
}

TEST_F(KitPads, AnUnpluggedPadsButtonsReadReleasedAndItsNumberGoesToTheNext) {
  const int first = Attach("first"), second = Attach("second");
  PresentFrame();
  ASSERT_STREQ(GamepadName(1), "first");
  ASSERT_STREQ(GamepadName(2), "second");
  kit::SetVirtualPadButton(first, PadEast, true);
  kit::SetVirtualPadAxis(first, PadLeftX, 1);
  PresentFrame();
  ASSERT_TRUE(GamepadHeld(1, PadEast));
  Detach(first);
  PresentFrame();
  EXPECT_FALSE(GamepadConnected(1));
  EXPECT_STREQ(GamepadName(1), "");
  EXPECT_EQ(Button(1, PadEast), (Seen{false, false, true}));
  EXPECT_EQ(GamepadAxis(1, PadLeftX), 0);
  EXPECT_STREQ(GamepadName(2), "second") << "the other pad keeps its number";
  Attach("third");
  PresentFrame();
  EXPECT_STREQ(GamepadName(1), "third");
  EXPECT_EQ(Button(1, PadEast), (Seen{false, false, false}));
  Detach(second);
  PresentFrame();
  EXPECT_FALSE(GamepadConnected(2));
}

TEST_F(KitPads, AFifthPadTakesTheFirstNumberFreed) {
  int handles[5];
  for (int k = 0; k < 5; ++k) handles[k] = Attach(("pad " + std::to_string(k + 1)).c_str());
  PresentFrame();
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(std::string(GamepadName(n)), "pad " + std::to_string(n));
  Detach(handles[2]);
  PresentFrame();
  EXPECT_STREQ(GamepadName(3), "pad 5");
}

// Each button of the standard layout, alone: it and no other reads held.
TEST_F(KitPads, EveryButtonIsMappedToItsPlace) {
  const int pad = Attach("buttons");
  PresentFrame();
  for (int button = PadSouth; button < PadButtonCount; ++button) {
    SCOPED_TRACE("button " + std::to_string(button));
    kit::SetVirtualPadButton(pad, button, true);
    PresentFrame();
    for (int other = PadSouth; other < PadButtonCount; ++other)
      EXPECT_EQ(GamepadHeld(1, other), other == button) << "button " << other;
    kit::SetVirtualPadButton(pad, button, false);
    PresentFrame();
    // SDL holds the guide button down for at least 250 ms, for pads that report it as an
    // instant tap (SDL_MINIMUM_GUIDE_BUTTON_DELAY_MS): its up comes some frames later.
    for (int frame = 0; button == PadGuide && GamepadHeld(1, button) && frame < 10'000; ++frame)
      PresentFrame();
    EXPECT_EQ(Button(1, button), (Seen{false, false, true}));
  }
}

// Each axis pushed alone, raw value in, reading out; every other axis stays at 0.
TEST_F(KitPads, EveryAxisIsMappedThroughTheDeadZone) {
  struct Case {
    const char* name;
    int axis;
    double raw, reads;
  };
  const Case cases[] = {
      {"left x, a worn stick's rest", PadLeftX, 0.2, 0},
      {"left x, just inside the zone", PadLeftX, Zone - AxisStep, 0},
      {"left x, to the rim", PadLeftX, 1, 1},
      {"left x, halfway out", PadLeftX, Half, 0.5},
      {"left y, up", PadLeftY, -1, -1},
      {"left y, halfway down", PadLeftY, Half, 0.5},
      {"right x, to the left", PadRightX, -1, -1},
      {"right x, resting off centre", PadRightX, -0.15, 0},
      {"right y, down", PadRightY, 1, 1},
      {"left trigger, half pulled", PadLeftTrigger, 0.5, 0.5},
      {"left trigger, a touch (no dead zone)", PadLeftTrigger, 0.05, 0.05},
      {"right trigger, pulled", PadRightTrigger, 1, 1},
  };
  const int pad = Attach("axes");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kit::SetVirtualPadAxis(pad, c.axis, c.raw);
    PresentFrame();
    EXPECT_NEAR(GamepadAxis(1, c.axis), c.reads, 2 * AxisStep);
    if (c.reads == 0) {
      EXPECT_EQ(GamepadAxis(1, c.axis), 0) << "exactly 0 within the zone";
    }
    for (int other = PadLeftX; other < PadAxisCount; ++other) {
      if (other != c.axis) {
        EXPECT_EQ(GamepadAxis(1, other), 0) << "axis " << other;
      }
    }
    kit::SetVirtualPadAxis(pad, c.axis, 0);
  }
  PresentFrame();
  for (int axis = PadLeftX; axis < PadAxisCount; ++axis) EXPECT_EQ(GamepadAxis(1, axis), 0);
}

// The dead zone is round: a diagonal just inside it reads 0 on both axes, though each axis
// alone is past the zone's edge on a square one.
TEST_F(KitPads, TheDeadZoneIsRadial) {
  const int pad = Attach("stick");
  kit::SetVirtualPadAxis(pad, PadLeftX, 0.9 * Zone);
  kit::SetVirtualPadAxis(pad, PadLeftY, -0.4 * Zone);
  PresentFrame();
  EXPECT_EQ(GamepadAxis(1, PadLeftX), 0);
  EXPECT_EQ(GamepadAxis(1, PadLeftY), 0);
  kit::SetVirtualPadAxis(pad, PadLeftX, Half * 0.6);
  kit::SetVirtualPadAxis(pad, PadLeftY, -Half * 0.8);
  PresentFrame();
  EXPECT_NEAR(GamepadAxis(1, PadLeftX), 0.3, 2 * AxisStep);
  EXPECT_NEAR(GamepadAxis(1, PadLeftY), -0.4, 2 * AxisStep);
}

TEST_F(KitPads, APressAndReleaseWithinAFrameReadsAsBoth) {
  const int pad = Attach("taps");
  PresentFrame();
  kit::SetVirtualPadButton(pad, PadStart, true);
  kit::SetVirtualPadButton(pad, PadStart, false);
  PresentFrame();
  EXPECT_EQ(Button(1, PadStart), (Seen{false, true, true}));
  PresentFrame();
  EXPECT_EQ(Button(1, PadStart), (Seen{false, false, false}));
  // Within a frame every call sees the snapshot, whatever the pad does meanwhile.
  kit::SetVirtualPadButton(pad, PadNorth, true);
  ASSERT_TRUE(KeepRunning());
  EXPECT_FALSE(GamepadHeld(1, PadNorth));
  PresentFrame();
  EXPECT_EQ(Button(1, PadNorth), (Seen{true, true, false}));
}

TEST_F(KitPads, BadNumbersAndCodesAreRefused) {
  Attach("refusals");
  PresentFrame();
  struct Case {
    const char* name;
    bool (*call)();
    KitError error;
  };
  const Case cases[] = {
      {"pad 0", [] { return GamepadConnected(0); }, KitError::BadNumber},
      {"pad 5", [] { return GamepadHeld(5, PadSouth); }, KitError::BadNumber},
      {"pad -1", [] { return GamepadAxis(-1, PadLeftX) != 0; }, KitError::BadNumber},
      {"name of pad 5", [] { return *GamepadName(5) != '\0'; }, KitError::BadNumber},
      {"button 0", [] { return GamepadPressed(1, 0); }, KitError::BadArgument},
      {"one past the last button", [] { return GamepadReleased(1, PadButtonCount); },
       KitError::BadArgument},
      {"axis 0", [] { return GamepadAxis(1, 0) != 0; }, KitError::BadArgument},
      {"one past the last axis", [] { return GamepadAxis(1, PadAxisCount) != 0; },
       KitError::BadArgument},
  };
  for (const Case& c : cases) {
    kit::ClearError();
    EXPECT_FALSE(c.call()) << c.name;
    EXPECT_EQ(kit::LastError(), c.error) << c.name;
  }
  kit::ClearError();
  EXPECT_FALSE(GamepadConnected(4));
  EXPECT_EQ(kit::LastError(), KitError::None) << "no pad behind a valid number is no error";
}

}  // namespace
