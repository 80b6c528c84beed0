// Cubes, camera 0 and light 0 read back from the back buffer, on the program's 1024×768
// display with the camera where the program puts it.
#include <algorithm>
#include <array>
#include <cmath>

#include "tests/drawing/drawing_fixture.h"

namespace drawing_test {
namespace {

constexpr int DisplayW = 1024, DisplayH = 768;
constexpr int CentreX = DisplayW / 2, CentreY = DisplayH / 2;
constexpr Rgb Backdrop = {BackdropRed, BackdropGreen, BackdropBlue};
constexpr std::uint32_t BackdropPixel = BackdropRed << 16 | BackdropGreen << 8 | BackdropBlue;

// The lit colour of a face: ambient 63 (white × 25 %) + colour × max(0, N·−L̂) with a white
// light, clamped; `lit` is N·−L̂, worked out by hand for each face below.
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
    // The program's set-up, in its order.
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
  const std::array<int, 4> box = Extent();
  EXPECT_NEAR(box[0], 615, 1);
  EXPECT_NEAR(box[1], 274, 1);
  EXPECT_NEAR(box[2], 666, 1);
  EXPECT_NEAR(box[3], 322, 1);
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
  };
  const Case cases[] = {
      // Unturned: the front face, N = (0, 0, −1).
      {"front", 0, 0, 0, 0, 0, {200, 100, 50}, 0.272166},
      // y 45°: the front face turns to N = (−0.7071, 0, −0.7071), left of the centre...
      {"y45 left", 0, 45, 0, -60, 0, {200, 100, 50}, 0.288675},
      // ...and the right face to N = (0.7071, 0, −0.7071), right of it.
      {"y45 right", 0, 45, 0, 60, 0, {200, 100, 50}, 0.096225},
      // x 30°: the front face tilts up, N = (0, 0.5, −0.866), above the centre...
      {"x30 front", 30, 0, 0, 0, -60, {200, 100, 50}, 0.711997},
      // ...and the bottom face, N = (0, −0.866, −0.5), faces away from the light: ambient only.
      {"x30 bottom", 30, 0, 0, 0, 110, {200, 100, 50}, 0},
      // x −30°: the top face, N = (0, 0.866, −0.5), catches nearly all the light; the sum
      // passes 255 in red and is clamped.
      {"x-30 top", -30, 0, 0, 0, -110, {255, 100, 0}, 0.960999},
      // z 90° turns about the view axis: still the front face.
      {"z90 front", 0, 0, 90, 0, 0, {200, 100, 50}, 0.272166},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeCube(1, 100, 0, 0, 0, c.colour);
    SetObjectAngles(1, c.ax, c.ay, c.az);
    StartFrame();
    ReadBack();
    EXPECT_TRUE(ColourNear(Pixel(CentreX + c.dx, CentreY + c.dy), Lit(c.colour, c.lit)));
  }
}

TEST_F(ObjectTest, ANearerCubeHidesOneBehindItWhateverTheirOrder) {
  // Object 1 is drawn first and is the nearer: only a depth test keeps object 2 behind it.
  MakeCube(1, 60, 0, 0, 0, {255, 0, 0});
  MakeCube(2, 200, 0, 0, 300, {0, 0, 255});
  StartFrame();
  ReadBack();
  EXPECT_TRUE(ColourNear(Pixel(CentreX, CentreY), Lit({255, 0, 0}, 0.272166)));
  // Beyond the near cube's edge the far one shows.
  EXPECT_TRUE(ColourNear(Pixel(CentreX + 120, CentreY), Lit({0, 0, 255}, 0.272166)));
}

TEST_F(ObjectTest, FromInsideACubeNothingOfItShows) {
  MakeCube(1, 100, 0, 0, -250, {255, 255, 255});  // around the camera
  StartFrame();
  ReadBack();
  EXPECT_EQ(Extent()[2], -1);  // every pixel is the backdrop: its faces all look away
}

TEST_F(ObjectTest, CubesChangeFromTheNextRenderingOn) {
  MakeCube(1, 100, 0, 0, 0, {200, 100, 50});
  StartFrame();
  PlaceObject(1, 1000, 0, 0);  // out of view, but not until the next frame starts
  ReadBack();
  EXPECT_TRUE(ColourNear(Pixel(CentreX, CentreY), Lit({200, 100, 50}, 0.272166)));
  StartFrame();
  ReadBack();
  EXPECT_TRUE(ColourNear(Pixel(CentreX, CentreY), Backdrop, 0));
}

TEST_F(ObjectTest, MakingACubeAgainStartsItAfresh) {
  MakeCube(1, 100, 300, 0, 0, {0, 255, 0});
  SetObjectAngles(1, 0, 45, 0);
  CreateCube(1, 100);  // at the origin, unturned, white
  StartFrame();
  ReadBack();
  EXPECT_TRUE(ColourNear(Pixel(CentreX, CentreY), Lit({255, 255, 255}, 0.272166)));
}

TEST_F(ObjectTest, LightAndAmbientColours) {
  MakeCube(1, 100, 0, 0, 0, {200, 100, 50});
  struct Case {
    const char* name;
    int lightR, lightG, lightB;
    std::uint32_t ambient;
    Rgb expected;
  };
  const Case cases[] = {
      // No light: the ambient alone, white × 25 % = 63 (63.75 truncated).
      {"dark", 0, 0, 0, PackColour(255, 255, 255), {63, 63, 63}},
      // Ambient (200, 100, 0) × 25 % = (50, 25, 0).
      {"coloured ambient", 0, 0, 0, PackColour(200, 100, 0), {50, 25, 0}},
      // A red light lights only the red of the material: 63 + 200 × 0.272166 = 117.4.
      {"red light", 255, 0, 0, PackColour(255, 255, 255), {117, 63, 63}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetLightColour(0, c.lightR, c.lightG, c.lightB);
    SetAmbientColour(c.ambient);
    StartFrame();
    ReadBack();
    EXPECT_TRUE(ColourNear(Pixel(CentreX, CentreY), c.expected));
  }
}

TEST_F(ObjectTest, SetDisplayReturnsCameraAndLightToTheirDefaults) {
  MakeCube(1, 100, 0, 0, 0, {200, 100, 50});
  SetLightColour(0, 0, 0, 0);
  SetDisplay(DisplayW, DisplayH, 32, 0);
  // The light is white again; the camera is back at its default, so it is placed once more.
  PlaceCamera(0, 0, -250);
  StartFrame();
  ReadBack();
  EXPECT_TRUE(ColourNear(Pixel(CentreX, CentreY), Lit({200, 100, 50}, 0.272166)));
}

TEST_F(ObjectTest, FrameOfManyCubesIsOneDraw) {
  for (int i = 1; i <= 416; ++i) {
    MakeCube(i, 10, static_cast<float>(i % 20) * 10 - 100, static_cast<float>(i / 20) * 10 - 100,
             100, {200, 200, 200});
  }
  const long long draws = kit::DrawCallCount();
  StartFrame();
  EXPECT_EQ(kit::DrawCallCount() - draws, 1);  // one instanced draw of the shared box
}

using AutoCameraTest = DrawingTest;

TEST_F(AutoCameraTest, ANewCubeIsFramedUntilTheAutoCameraIsDisabled) {
  // At start-up the camera moves to show each new box whole: an edge-10 box fills the middle.
  CreateCube(1, 10);
  StartFrame();
  ReadBack();
  EXPECT_FALSE(ColourNear(Pixel(320, 240 - 60), Backdrop, 0));
  // Disabled, the camera stays where it was put: from −1000 the next box is a few pixels.
  DisableAutoCamera();
  PlaceCamera(0, 0, -1000);
  CreateCube(2, 10);
  StartFrame();
  ReadBack();
  EXPECT_TRUE(ColourNear(Pixel(320, 240 - 60), Backdrop, 0));
  EXPECT_FALSE(ColourNear(Pixel(320, 240), Backdrop, 0));
}

}  // namespace
}  // namespace drawing_test
