// Cubes, camera 0 and light 0 read back from the back buffer, on the program's 1024×768
// display with the camera where the program puts it.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "tests/drawing/drawing_fixture.h"

namespace drawing_test {
namespace {

constexpr int DisplayW = 1024, DisplayH = 768;
constexpr int CentreX = DisplayW / 2, CentreY = DisplayH / 2;
constexpr Rgb Backdrop = {BackdropRed, BackdropGreen, BackdropBlue};
constexpr std::uint32_t BackdropPixel = BackdropRed << 16 | BackdropGreen << 8 | BackdropBlue;

// The lit colour of a face: ambient 63 (white × 25 %) + colour × max(0, N·−L̂) with a white
// light, clamped; `lit` is N·−L̂, worked out by hand for each face below. A lit channel is a
// real rounded to 8 bits, checked to OneStep; an unlit one (lit 0, or a colour of 0) is the
// ambient level alone, a whole byte, checked exactly.
Rgb Lit(Rgb colour, double lit) {
  const auto channel = [&](int c) {
    return std::min(255, static_cast<int>(std::lround(63 + c * std::max(0.0, lit))));
  };
  return {channel(colour.r), channel(colour.g), channel(colour.b)};
}

class ObjectTest : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    SetUpScene();
  }

  // The program's set-up, in its order.
  static void SetUpScene() {
    SetDisplay(DisplayW, DisplayH, 32, 0);
    DisableAutoCamera();
    PlaceCamera(0, 0, -250);
    SetLightColour(0, 255, 255, 255);
    SetAmbientColour(PackColour(255, 255, 255));
  }

  static void MakeCube(int object, float edge, float x, float y, float z, Rgb colour) {
    CreateCube(object, edge);
    PlaceObject(object, x, y, z);
    SetObjectColour(object, PackColour(colour.r, colour.g, colour.b));
  }

  // The smallest rectangle holding every pixel that is not the backdrop: {left, top, right,
  // bottom}, inclusive.
  std::array<int, 4> Extent() const {
    std::array<int, 4> box = {DisplayW, DisplayH, -1, -1};
    for (int y = 0; y < DisplayH; ++y) {
      for (int x = 0; x < DisplayW; ++x) {
        if ((Pixel(x, y) & 0xFFFFFF) == BackdropPixel) continue;
        box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
      }
    }
    return box;
  }

  // Extent() against its expected sides, each to a pixel (which pixel centres an edge that is
  // worked out by hand still covers).
  void ExpectExtent(const std::array<int, 4>& expected) const {
    const std::array<int, 4> box = Extent();
    const char* const sides[] = {"left", "top", "right", "bottom"};
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(box[k], expected[k], 1) << sides[k];
  }
};

TEST_F(ObjectTest, TheCameraSeesThroughItsFieldOfViewFromMinus250) {
  // Edge 20 at (60, 40, 50). The view's half-height at distance d is d × tan(61.962135° / 2)
  // = 0.6 d, its half-width 0.8 d (aspect 4/3). So x at distance d lands at
  // 512 + 512 x / (0.8 d), y at 384 − 384 y / (0.6 d). Seen from the camera the box shows its
  // front, left and bottom faces:
  //   left:   x = 50 at the back (d = 310)   → 512 + 512 × 50 / 248 = 615.2
  //   right:  x = 70 at the front (d = 290)  → 512 + 512 × 70 / 232 = 666.5
  //   top:    y = 50 at the front (d = 290)  → 384 − 384 × 50 / 174 = 273.7
  //   bottom: y = 30 at the back (d = 310)   → 384 − 384 × 30 / 186 = 322.1
  MakeCube(1, 20, 60, 40, 50, {200, 200, 200});
  StartFrame();
  ReadBack();
  ExpectExtent({615, 274, 666, 322});
}

TEST_F(ObjectTest, EachVisibleFaceShowsTheLightingFormula) {
  // Edge 100 at the origin; −L̂ = −(0.1, −0.7, 0.2) / 0.734847 = (−0.136083, 0.952579, −0.272166).
  // Each case names a turn, a pixel relative to the centre, and N·−L̂ of the face seen there,
  // with N the face's world normal after the turn (x, then y, then z).
  struct Case {
    const char* name;
    float ax, ay, az;
    int dx, dy;
    Rgb colour;
    double lit;
    int tolerance;
  };
  const Case cases[] = {
      // Unturned: the front face, N = (0, 0, −1).
      {"front", 0, 0, 0, 0, 0, {200, 100, 50}, 0.272166, OneStep},
      // y 45°: the front face turns to N = (−0.7071, 0, −0.7071), left of the centre...
      {"y45 left", 0, 45, 0, -60, 0, {200, 100, 50}, 0.288675, OneStep},
      // ...and the right face to N = (0.7071, 0, −0.7071), right of it.
      {"y45 right", 0, 45, 0, 60, 0, {200, 100, 50}, 0.096225, OneStep},
      // x 30°: the front face tilts up, N = (0, 0.5, −0.866), above the centre...
      {"x30 front", 30, 0, 0, 0, -60, {200, 100, 50}, 0.711997, OneStep},
      // ...and the bottom face, N = (0, −0.866, −0.5), faces away from the light: the
      // ambient 63 alone.
      {"x30 bottom", 30, 0, 0, 0, 110, {200, 100, 50}, 0, Exact},
      // x −30°: the top face, N = (0, 0.866, −0.5), catches nearly all the light; the sum
      // passes 255 in red and is clamped.
      {"x-30 top", -30, 0, 0, 0, -110, {255, 100, 0}, 0.960999, OneStep},
      // z 90° turns about the view axis: still the front face.
      {"z90 front", 0, 0, 90, 0, 0, {200, 100, 50}, 0.272166, OneStep},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeCube(1, 100, 0, 0, 0, c.colour);
    SetObjectAngles(1, c.ax, c.ay, c.az);
    StartFrame();
    ReadBack();
    EXPECT_TRUE(ColourNear(Pixel(CentreX + c.dx, CentreY + c.dy), Lit(c.colour, c.lit), c.tolerance));
  }
}

TEST_F(ObjectTest, ANearerCubeHidesOneBehindItWhateverTheirOrder) {
  // Object 1 is drawn first and is the nearer: only a depth test keeps object 2 behind it.
  MakeCube(1, 60, 0, 0, 0, {255, 0, 0});
  MakeCube(2, 200, 0, 0, 300, {0, 0, 255});
  StartFrame();
  ReadBack();
  EXPECT_TRUE(ColourNear(Pixel(CentreX, CentreY), Lit({255, 0, 0}, 0.272166), OneStep));
  // Beyond the near cube's edge the far one shows.
  EXPECT_TRUE(ColourNear(Pixel(CentreX + 120, CentreY), Lit({0, 0, 255}, 0.272166), OneStep));
}

// Camera 0 sees from 1 to 3000 in front of it: a box whose front face is just inside either
// plane shows it (lit), one just outside shows nothing. The camera stands at z = −250.
TEST_F(ObjectTest, OnlyWhatLiesBetweenTheNearAndFarPlanesIsDrawn) {
  struct Case {
    const char* name;
    float distance;  // from the camera to the box's front face
    float edge;
    bool drawn;
  };
  const Case cases[] = {
      {"just inside the near plane", 1.1f, 10, true},
      {"just outside the near plane", 0.9f, 10, false},
      {"just inside the far plane", 2990, 100, true},
      {"just outside the far plane", 3010, 100, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeCube(1, c.edge, 0, 0, -250 + c.distance + c.edge / 2, {200, 100, 50});
    StartFrame();
    ReadBack();
    if (c.drawn) {
      EXPECT_TRUE(ColourNear(Pixel(CentreX, CentreY), Lit({200, 100, 50}, 0.272166), OneStep));
    } else {
      EXPECT_EQ(Extent()[2], -1) << "every pixel should be the backdrop";
    }
  }
}

// Boxes are recomputed and uploaded only when they change; a change made after a frame, the
// number of boxes staying the same, must reach the next frame. Box 2, edge 100 at the origin,
// changes; boxes 1 and 3, on either side of it in the instance array and on the screen, stay.
TEST_F(ObjectTest, AChangeAfterAFrameShowsInTheNextOne) {
  constexpr Rgb Colour = {200, 100, 50};
  struct Probe {
    int dx, dy;  // from the centre
    Rgb expected;
    int tolerance;
  };
  struct Case {
    const char* name;
    std::function<void()> change;
    std::vector<Probe> probes;
  };
  const Case cases[] = {
      // Turned only: the front face tilts up, N = (0, 0.5, −0.866) (as "x30 front" above).
      {"turned", [] { SetObjectAngles(2, 30, 0, 0); }, {{0, -60, Lit(Colour, 0.711997), OneStep}}},
      {"recoloured", [] { SetObjectColour(2, PackColour(0, 0, 255)); },
       {{0, 0, Lit({0, 0, 255}, 0.272166), OneStep}}},
      {"moved", [] { PlaceObject(2, 0, 1000, 0); }, {{0, 0, Backdrop, Exact}}},
      // Made again, smaller: at the origin, white, its front face 512 ± 55.7 pixels wide.
      {"made again", [] { CreateCube(2, 40); },
       {{0, 0, Lit({255, 255, 255}, 0.272166), OneStep}, {100, 0, Backdrop, Exact}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeCube(1, 20, -150, 0, 0, Colour);
    MakeCube(2, 100, 0, 0, 0, Colour);
    MakeCube(3, 20, 150, 0, 0, Colour);
    StartFrame();
    c.change();
    StartFrame();
    ReadBack();
    for (const Probe& p : c.probes) {
      EXPECT_TRUE(ColourNear(Pixel(CentreX + p.dx, CentreY + p.dy), p.expected, p.tolerance))
          << "at " << p.dx << "," << p.dy << " from the centre";
    }
    // Boxes 1 and 3 (front faces at distance 240, centred 512 ∓ 512 × 150 / 192 = 400 pixels
    // off the middle) are as they were.
    for (int dx : {-400, 400}) {
      EXPECT_TRUE(ColourNear(Pixel(CentreX + dx, CentreY), Lit(Colour, 0.272166), OneStep))
          << "the box at " << dx;
    }
  }
}

TEST_F(ObjectTest, FromInsideACubeNothingOfItShows) {
  MakeCube(1, 100, 0, 0, -250, {255, 255, 255});  // around the camera
  StartFrame();
  ReadBack();
  EXPECT_EQ(Extent()[2], -1);  // every pixel is the backdrop: its faces all look away
}

// When a change to an object shows: in the display test's order the objects are rendered as
// PresentFrame starts the frame, so a change after it waits for the next frame; in the default
// order they are rendered when the frame is first drawn into (or by PresentFrame), so a change
// made before any drawing, as a program makes in answer to a key, shows in this very frame.
TEST_F(ObjectTest, ACubeChangesFromTheNextRenderingOn) {
  struct Case {
    const char* name;
    bool displayTestOrder;
    bool drawFirst;          // a dot is plotted before the change
    bool changeInThisFrame;  // the change shows in the frame being built
  };
  const Case cases[] = {
      {"display test's order", true, false, false},
      {"default order, changed before drawing", false, false, true},
      {"default order, changed after a dot", false, true, false},
  };
  const std::uint32_t dot = PackColour(255, 255, 255);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(RestartKit());
    SetFrameRateCap(0);
    SetBackdropColour(PackColour(BackdropRed, BackdropGreen, BackdropBlue));
    SetUpScene();
    if (c.displayTestOrder) PresentAtFrameStart();
    MakeCube(1, 100, 0, 0, 0, {200, 100, 50});
    StartFrame();
    StartFrame();
    if (c.drawFirst) PlotDot(0, 0, dot);
    PlaceObject(1, 1000, 0, 0);  // out of view
    ReadBack();
    const Rgb lit = Lit({200, 100, 50}, 0.272166);
    if (c.changeInThisFrame) {
      EXPECT_TRUE(ColourNear(Pixel(CentreX, CentreY), Backdrop, Exact));
    } else {
      EXPECT_TRUE(ColourNear(Pixel(CentreX, CentreY), lit, OneStep));
    }
    // The dot stays over the objects, in either order.
    if (c.drawFirst) {
      EXPECT_EQ(Pixel(0, 0), dot);
    }
    StartFrame();
    ReadBack();
    EXPECT_TRUE(ColourNear(Pixel(CentreX, CentreY), Backdrop, Exact));
  }
}

TEST_F(ObjectTest, MakingACubeAgainStartsItAfresh) {
  MakeCube(1, 100, 300, 0, 0, {0, 255, 0});
  SetObjectAngles(1, 0, 45, 0);
  CreateCube(1, 100);  // at the origin, unturned, white
  StartFrame();
  ReadBack();
  EXPECT_TRUE(ColourNear(Pixel(CentreX, CentreY), Lit({255, 255, 255}, 0.272166), OneStep));
}

// Three cubes in a row; removing them one by one (the middle first, then the ends) leaves the
// others drawn where they were, in their own colours, and the numbers free for new cubes.
TEST_F(ObjectTest, ADeletedCubeIsDrawnNoMoreAndTheOthersStay) {
  const Rgb red = {255, 0, 0}, green = {0, 255, 0}, blue = {0, 0, 255};
  MakeCube(1, 60, -150, 0, 0, red);
  MakeCube(2, 60, 0, 0, 0, green);
  MakeCube(3, 60, 150, 0, 0, blue);
  StartFrame();
  ReadBack();
  // The outer cubes' centres: 150 across at 250 deep is 383 px off centre through the view.
  const int left = CentreX - 383, right = CentreX + 383;
  ASSERT_TRUE(ColourNear(Pixel(CentreX, CentreY), Lit(green, 0.272166), OneStep));
  DeleteObject(2);
  EXPECT_EQ(kit::LastError(), kit::KitError::None);
  StartFrame();
  ReadBack();
  EXPECT_TRUE(ColourNear(Pixel(CentreX, CentreY), Backdrop, Exact));
  EXPECT_FALSE(ColourNear(Pixel(left, CentreY), Backdrop, Exact));
  EXPECT_FALSE(ColourNear(Pixel(right, CentreY), Backdrop, Exact));
  const std::uint32_t rightBefore = Pixel(right, CentreY);
  DeleteObject(1);
  StartFrame();
  ReadBack();
  EXPECT_TRUE(ColourNear(Pixel(left, CentreY), Backdrop, Exact));
  EXPECT_EQ(Pixel(right, CentreY), rightBefore) << "cube 3 keeps its colour as slots move";
  DeleteObject(3);
  StartFrame();
  ReadBack();
  EXPECT_EQ(Extent()[2], -1) << "nothing is drawn";
  kit::ClearError();
  PlaceObject(3, 0, 0, 0);
  EXPECT_EQ(kit::LastError(), kit::KitError::NoSuchObject);
  MakeCube(1, 60, 0, 0, 0, red);  // a deleted number makes a new cube
  StartFrame();
  ReadBack();
  EXPECT_TRUE(ColourNear(Pixel(CentreX, CentreY), Lit(red, 0.272166), OneStep));
}

TEST_F(ObjectTest, LightAndAmbientColours) {
  MakeCube(1, 100, 0, 0, 0, {200, 100, 50});
  struct Case {
    const char* name;
    int lightR, lightG, lightB;
    std::uint32_t ambient;
    Rgb expected;
    int tolerance;
  };
  const Case cases[] = {
      // No light: the ambient alone, white × 25 % = 63 (63.75 truncated), a whole byte that
      // reaches the buffer unchanged.
      {"dark", 0, 0, 0, PackColour(255, 255, 255), {63, 63, 63}, Exact},
      // Ambient (200, 100, 0) × 25 % = (50, 25, 0), whole bytes again.
      {"coloured ambient", 0, 0, 0, PackColour(200, 100, 0), {50, 25, 0}, Exact},
      // A red light lights only the red of the material: 63 + 200 × 0.272166 = 117.4, rounded.
      {"red light", 255, 0, 0, PackColour(255, 255, 255), {117, 63, 63}, OneStep},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetLightColour(0, c.lightR, c.lightG, c.lightB);
    SetAmbientColour(c.ambient);
    StartFrame();
    ReadBack();
    EXPECT_TRUE(ColourNear(Pixel(CentreX, CentreY), c.expected, c.tolerance));
  }
}

TEST_F(ObjectTest, SetDisplayReturnsCameraAndLightToTheirDefaults) {
  MakeCube(1, 100, 0, 0, 0, {200, 100, 50});
  MakeCube(2, 20, 0, 0, 100, {200, 100, 50});
  PlaceCamera(300, 0, -250);
  SetLightColour(0, 0, 0, 0);
  SetDisplay(DisplayW, DisplayH, 32, 0);
  // Straight after: the default camera, at the origin looking along +z, stands inside box 1
  // (whose faces all look away) and sees only the front face of box 2, z = 90, edge 20:
  // x from 512 ± 512 × 10 / (0.8 × 90) = 440.9…583.1, y from 384 ± 384 × 10 / (0.6 × 90) =
  // 312.9…455.1; and the white light lights it again.
  StartFrame();
  ReadBack();
  ExpectExtent({441, 313, 582, 455});
  EXPECT_TRUE(ColourNear(Pixel(CentreX, CentreY), Lit({200, 100, 50}, 0.272166), OneStep));
  // Placed once more where the program puts it, box 1 shows its front again.
  PlaceCamera(0, 0, -250);
  StartFrame();
  ReadBack();
  EXPECT_TRUE(ColourNear(Pixel(CentreX, CentreY), Lit({200, 100, 50}, 0.272166), OneStep));
}

TEST_F(ObjectTest, FrameOfManyCubesIsOneDraw) {
  for (int i = 1; i <= 416; ++i) {
    MakeCube(i, 10, static_cast<float>(i % 20) * 10 - 100, static_cast<float>(i / 20) * 10 - 100,
             100, {200, 200, 200});
  }
  StartFrame();
  const long long draws = kit::DrawCallCount();
  // Read, so the frame is started (in the default order the objects wait for it).
  ReadBack();
  EXPECT_EQ(kit::DrawCallCount() - draws, 1);  // one instanced draw of the shared box
  // Every box is in it: each front face, at z = 95 (distance 345), is centred on
  // (512 + 1.855 x, 384 − 1.855 y) and lit like any unturned front.
  const Rgb front = Lit({200, 200, 200}, 0.272166);
  std::vector<int> missing;
  for (int i = 1; i <= 416; ++i) {
    const double x = (i % 20) * 10 - 100, y = (i / 20) * 10 - 100;
    const double scale = 512 / (0.8 * 345);  // the same vertically: 384 / (0.6 × 345)
    const int px = static_cast<int>(std::floor(CentreX + scale * x));
    const int py = static_cast<int>(std::floor(CentreY - scale * y));
    if (!ColourNear(Pixel(px, py), front, OneStep)) missing.push_back(i);
  }
  EXPECT_EQ(missing, std::vector<int>{}) << "boxes whose front face is not at its place";
}

using AutoCameraTest = DrawingTest;

TEST_F(AutoCameraTest, ANewCubeIsFramedUntilTheAutoCameraIsDisabled) {
  // At start-up the camera moves to show each new box whole: an edge-10 box fills the middle.
  CreateCube(1, 10);
  StartFrame();
  ReadBack();
  EXPECT_FALSE(ColourNear(Pixel(320, 240 - 60), Backdrop, Exact));
  // Disabled, the camera stays where it was put: from −1000 the next box is a few pixels.
  DisableAutoCamera();
  PlaceCamera(0, 0, -1000);
  CreateCube(2, 10);
  StartFrame();
  ReadBack();
  EXPECT_TRUE(ColourNear(Pixel(320, 240 - 60), Backdrop, Exact));
  EXPECT_FALSE(ColourNear(Pixel(320, 240), Backdrop, Exact));
}

}  // namespace
}  // namespace drawing_test
