// The set-up's kit calls, in order and with their exact values, against the recording kit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "demo/demo.h"
#include "demo/scene_state.h"
#include "tests/demo/scene_fixture.h"

namespace {

using recorder::Call;

// The caption in code page 932, written here as hex so that it is checked against a second,
// independent spelling of the same 114 bytes (iconv -f UTF-8 -t CP932 of the Japanese text).
std::string CaptionBytes() {
  // The literals join into one text, so the blank that ends each line is needed: without it, the
  // last pair of one line and the first of the next would be read as a single number.
  std::istringstream hex(
      "83 58 83 76 83 89 83 43 83 67 81 95 83 7c 83 8a "
      "83 53 83 93 95 5c 8e a6 83 65 83 58 83 67 81 41 "
      "33 32 81 7e 33 32 83 68 83 62 83 67 81 41 36 34 "
      "96 87 81 41 83 4c 83 85 81 5b 83 75 34 31 36 8c "
      "c2 20 2f 20 56 43 2b 2b 20 26 20 8e a9 8d ec 83 "
      "4c 83 62 83 67 20 26 20 83 7d 83 8b 83 60 83 58 "
      "83 8c 83 62 83 68 82 cc 8e 9e 91 e3 81 42 81 69 "
      "b1 ca");
  std::string bytes;
  // Read as a number, because extracting into a char would take one digit at a time. The cast then
  // keeps the byte, even where a plain char is signed and values above 0x7F turn negative.
  unsigned value = 0;
  while (hex >> std::hex >> value) bytes.push_back(static_cast<char>(value));
  return bytes;
}

// Each test starts from the fixture's cleared scene and first generator state, so the exact values
// expected below do not depend on which tests ran earlier.
class SetUpTest : public SceneTest {
 protected:
  // DemoMain with KeepRunning false at once: the set-up, the thread starts, one KeepRunning.
  const std::vector<Call>& RunSetUp() {
    DemoMain();
    // This refers to the recorder's own log, so a test that resets the recorder must copy the
    // calls first.
    return recorder::Log();
  }
};

TEST_F(SetUpTest, CallsComeInOrder) {
  const auto& log = RunSetUp();
  // The full list has 14 opening calls, 1,024 dots, one grab, 64 × 4 sprite calls, 416 × 4 cube
  // calls and 6 closing ones: 2,965 names.
  std::vector<std::string> expected = {
      "UseWindowedDisplay", "SetDisplay",        "PlaceWindow",       "SetCaption",
      "PresentAtFrameStart", "DrawSpritesOnTop", "DisableBackdrop",   "SetBackdropColour",
      "DisableAutoCamera",  "PlaceCamera",       "SetLightColour",    "SetAmbientColour",
      "ManualPresentation", "SetFrameRateCap"};
  // The dots must all precede the grab, which can only take what has been drawn by then.
  expected.insert(expected.end(), 32 * 32, "PlotDot");
  expected.push_back("GrabImage");
  for (int i = 0; i < SpriteCount; ++i) {
    // The four calls stay together for each sprite; the order is not all positions first, then all
    // sizes. The cubes follow the same pattern.
    expected.insert(expected.end(), {"ShowSprite", "ResizeSprite", "TintSprite", "SetSpriteOpacity"});
  }
  for (int i = 0; i < CubeCount; ++i) {
    expected.insert(expected.end(), {"CreateCube", "PlaceObject", "SetObjectAngles", "SetObjectColour"});
  }
  // The workers start only after the last cube is set up, so they find a complete scene.
  expected.insert(expected.end(), {"UseOpaqueText", "SetFontHeight", "SetTextColours",
                                   "StartDetachedThread", "StartDetachedThread", "KeepRunning"});
  std::vector<std::string> names;
  // Only names are compared here, which keeps the order apart from the values that the other tests
  // check.
  for (const auto& call : log) names.push_back(call.name);
  EXPECT_EQ(names, expected);
}

TEST_F(SetUpTest, WindowFrameOrderCameraLightsAndTextHaveTheirValues) {
  const auto& log = RunSetUp();
  // Arguments are kept as doubles, which hold any 32-bit colour exactly, so == is reliable. The
  // caption is text and goes in the third field, which KitCall leaves empty, so that entry is
  // spelled out.
  const std::vector<Call> head = {
      KitCall("UseWindowedDisplay"),
      KitCall("SetDisplay", {1024, 768, 32, 1}),
      KitCall("PlaceWindow", {448, 156}),
      Call{"SetCaption", {}, CaptionBytes(), nullptr},
      KitCall("PresentAtFrameStart"),
      KitCall("DrawSpritesOnTop"),
      KitCall("DisableBackdrop"),
      KitCall("SetBackdropColour", {0xFF203040}),
      KitCall("DisableAutoCamera"),
      KitCall("PlaceCamera", {0, 0, -250}),
      KitCall("SetLightColour", {0, 255, 255, 255}),
      KitCall("SetAmbientColour", {0xFFFFFFFF}),
      KitCall("ManualPresentation"),
      KitCall("SetFrameRateCap", {60}),
  };
  // With a shorter log, the iterator sum in the next line would run past its end, so the test has
  // to stop here.
  ASSERT_GE(log.size(), head.size());
  EXPECT_EQ(std::vector<Call>(log.begin(), log.begin() + head.size()), head);
  EXPECT_EQ(CaptionBytes().size(), 114u);

  // The text style, then the workers, sprites first, then the frame loop's first question.
  const std::vector<Call> tail = {
      KitCall("UseOpaqueText"),
      KitCall("SetFontHeight", {32}),
      KitCall("SetTextColours", {0xFFFFFFFF, 0xFF202080}),
      Call{"StartDetachedThread", {}, {}, &SpriteMover},
      Call{"StartDetachedThread", {}, {}, &CubeMover},
      KitCall("KeepRunning"),
  };
  ASSERT_GE(log.size(), tail.size());
  // Counted back from the end, so the test does not depend on how many sprite and cube calls come
  // in between.
  EXPECT_EQ(std::vector<Call>(log.end() - tail.size(), log.end()), tail);
}

TEST_F(SetUpTest, GradientIsPlottedRowByRowAndGrabbedWhole) {
  const auto& log = RunSetUp();
  const auto dots = CallsNamed(log, "PlotDot");
  ASSERT_EQ(dots.size(), 32u * 32u);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      // The grey level grows by 4 per step right or down, from 1 at the top left to (31 + 31) * 4
      // + 1 = 249 at the bottom right.
      const double c = (x + y) * 4 + 1;
      // The level is put in the red, green and blue bytes under a full top byte. It never exceeds
      // 249, so no byte carries into the next: x = 1, y = 0 gives c = 5 and 0xFF050505.
      const double grey = 0xFF000000u + c * 0x10000 + c * 0x100 + c;
      // The index is row times 32 plus column, so dot 33 must be at 1, 1; a drawing loop that ran
      // column by column would fail at dot 1.
      ASSERT_EQ(dots[y * 32 + x], KitCall("PlotDot", {double(x), double(y), grey}));
    }
  }
  // Darkest and brightest corner: no dot is black, so the colour key keeps every texel.
  EXPECT_EQ(dots.front().args[2], double(0xFF010101));
  EXPECT_EQ(dots.back().args[2], double(0xFFF9F9F9));
  // A single grab of the full 32×32 square from the origin; the list comparison also rejects a
  // second one.
  EXPECT_EQ(CallsNamed(log, "GrabImage"), std::vector<Call>{KitCall("GrabImage", {1, 0, 0, 32, 32, 1})});
}

// Worked out apart from the kit, from the generator's definition (state 1, ×214013 + 2531011,
// 15-bit draws) and the set-up's draw order, in 32-bit reals.
struct SpriteStart {
  // The array index, from 0. The kit's number for the same sprite is one higher.
  int slot;
  float x, y, velX, velY;
  int red, green, blue, alpha;
};
struct CubeStart {
  int slot;
  float x, y, z, velX, velY, velZ, spinX, spinY, spinZ;
  std::uint32_t colour;
};
// The first draws from state 1 are 41, 18467, 6334 and 26500. Over 32767 and scaled to their
// ranges, they give x = 41 × 1024 / 32767 = 1.2812891 and velX = 0.25 + 6334 × 1.25 / 32767 =
// 0.4916303.
const SpriteStart FirstAndLastSprite[] = {
    {0, 1.2812891f, 432.833527f, 0.491630316f, 1.26092565f, 222, 238, 202, 65},
    {63, 244.226196f, 429.622498f, 0.365932196f, 1.4025315f, 177, 155, 246, 70},
};
// The last slot comes after all the earlier draws, so a draw added, dropped or moved before it
// would shift its values.
const CubeStart FirstAndLastCube[] = {
    {0, 10.5685577f, -89.7518845f, 108.868668f, 0.247592092f, 0.226038396f, 0.0560121462f,
     0.781742334f, 0.603361607f, 0.964212477f, 0xFFEE95B0},
    {415, 30.1919556f, -62.8223534f, 121.088287f, 0.107557908f, 0.121291235f, 0.0734611005f,
     0.589841902f, 0.758182049f, 0.866553247f, 0xFFC4B1EA},
};

TEST_F(SetUpTest, FirstAndLastSpriteAndCubeHaveTheGeneratorsValues) {
  const auto& log = RunSetUp();
  const auto shows = CallsNamed(log, "ShowSprite");
  const auto tints = CallsNamed(log, "TintSprite");
  const auto opacities = CallsNamed(log, "SetSpriteOpacity");
  // The counts are asserted because the loop indexes these lists by slot.
  ASSERT_EQ(shows.size(), std::size_t(SpriteCount));
  ASSERT_EQ(tints.size(), std::size_t(SpriteCount));
  ASSERT_EQ(opacities.size(), std::size_t(SpriteCount));
  const SceneState& s = sceneState;
  for (const auto& e : FirstAndLastSprite) {
    SCOPED_TRACE("sprite slot " + std::to_string(e.slot));
    const double number = e.slot + 1;
    EXPECT_EQ(Load(s.spriteX[e.slot]), e.x);
    EXPECT_EQ(Load(s.spriteY[e.slot]), e.y);
    EXPECT_EQ(Load(s.spriteVelX[e.slot]), e.velX);
    EXPECT_EQ(Load(s.spriteVelY[e.slot]), e.velY);
    // The state keeps the fraction, but the kit gets whole pixels: 432.833527 is shown at 432.
    EXPECT_EQ(shows[e.slot], KitCall("ShowSprite", {number, std::trunc(e.x), std::trunc(e.y), 1}));
    EXPECT_EQ(tints[e.slot], KitCall("TintSprite", {number, double(e.red), double(e.green), double(e.blue)}));
    EXPECT_EQ(opacities[e.slot], KitCall("SetSpriteOpacity", {number, double(e.alpha)}));
  }

  const auto places = CallsNamed(log, "PlaceObject");
  const auto colours = CallsNamed(log, "SetObjectColour");
  ASSERT_EQ(places.size(), std::size_t(CubeCount));
  ASSERT_EQ(colours.size(), std::size_t(CubeCount));
  for (const auto& e : FirstAndLastCube) {
    SCOPED_TRACE("cube slot " + std::to_string(e.slot));
    const double number = e.slot + 1;
    // Widening a 32-bit real to double loses nothing, so the positions can be compared exactly
    // too.
    EXPECT_EQ(places[e.slot], KitCall("PlaceObject", {number, e.x, e.y, e.z}));
    EXPECT_EQ(colours[e.slot], KitCall("SetObjectColour", {number, double(e.colour)}));
    EXPECT_EQ(Load(s.cubeVelX[e.slot]), e.velX);
    EXPECT_EQ(Load(s.cubeVelY[e.slot]), e.velY);
    EXPECT_EQ(Load(s.cubeVelZ[e.slot]), e.velZ);
    EXPECT_EQ(Load(s.cubeSpinX[e.slot]), e.spinX);
    EXPECT_EQ(Load(s.cubeSpinY[e.slot]), e.spinY);
    EXPECT_EQ(Load(s.cubeSpinZ[e.slot]), e.spinZ);
  }
}

// Every slot, not only the two ends: what the kit was given matches the scene state, and
// every value lies in the range its draw allows.
TEST_F(SetUpTest, EverySlotIsHandedToTheKitAsTheSceneStateHoldsIt) {
  const auto& log = RunSetUp();
  const SceneState& s = sceneState;
  const auto shows = CallsNamed(log, "ShowSprite");
  const auto resizes = CallsNamed(log, "ResizeSprite");
  const auto tints = CallsNamed(log, "TintSprite");
  const auto opacities = CallsNamed(log, "SetSpriteOpacity");
  // Pointers let one loop check four lists without copying them, before any is indexed.
  for (const auto* calls : {&shows, &resizes, &tints, &opacities}) {
    ASSERT_EQ(calls->size(), std::size_t(SpriteCount));
  }
  for (int i = 0; i < SpriteCount; ++i) {
    SCOPED_TRACE("sprite slot " + std::to_string(i));
    const float x = Load(s.spriteX[i]), y = Load(s.spriteY[i]);
    // The set-up draws over the whole screen, so x may exceed 992 here; the first step brings it
    // back.
    EXPECT_TRUE(x >= 0 && x <= 1024 && y >= 0 && y <= 768) << x << ", " << y;
    for (float v : {Load(s.spriteVelX[i]), Load(s.spriteVelY[i])}) EXPECT_TRUE(v >= 0.25f && v <= 1.5f) << v;
    EXPECT_EQ(shows[i], KitCall("ShowSprite", {i + 1.0, std::trunc(x), std::trunc(y), 1}));
    EXPECT_EQ(resizes[i], KitCall("ResizeSprite", {i + 1.0, 32, 32}));
    // The next line reads arguments 1 to 3, so their presence is checked first; argument 0 is the
    // sprite's number.
    ASSERT_EQ(tints[i].args.size(), 4u);
    for (int c = 1; c < 4; ++c) EXPECT_TRUE(tints[i].args[c] >= 127 && tints[i].args[c] <= 255);
    // at() throws when an argument is missing, which fails the test instead of reading outside the
    // list.
    EXPECT_TRUE(opacities[i].args.at(1) >= 64 && opacities[i].args.at(1) <= 128);
  }

  const auto creates = CallsNamed(log, "CreateCube");
  const auto places = CallsNamed(log, "PlaceObject");
  const auto angles = CallsNamed(log, "SetObjectAngles");
  const auto colours = CallsNamed(log, "SetObjectColour");
  for (const auto* calls : {&creates, &places, &angles, &colours}) {
    ASSERT_EQ(calls->size(), std::size_t(CubeCount));
  }
  for (int i = 0; i < CubeCount; ++i) {
    SCOPED_TRACE("cube slot " + std::to_string(i));
    const double number = i + 1;
    const float x = Load(s.cubeX[i]), y = Load(s.cubeY[i]), z = Load(s.cubeZ[i]);
    EXPECT_TRUE(x >= -100 && x <= 100 && y >= -100 && y <= 100 && z >= -100 && z <= 300);
    for (float v : {Load(s.cubeVelX[i]), Load(s.cubeVelY[i]), Load(s.cubeVelZ[i])}) {
      EXPECT_TRUE(v >= 0.05f && v <= 0.30f) << v;
    }
    for (float v : {Load(s.cubeSpinX[i]), Load(s.cubeSpinY[i]), Load(s.cubeSpinZ[i])}) {
      EXPECT_TRUE(v >= 0.05f && v <= 1.05f) << v;
    }
    EXPECT_EQ(creates[i], KitCall("CreateCube", {number, 10}));
    EXPECT_EQ(places[i], KitCall("PlaceObject", {number, x, y, z}));
    // Cubes start unturned; only later steps add their spins.
    EXPECT_EQ(angles[i], KitCall("SetObjectAngles", {number, 0, 0, 0}));
    EXPECT_EQ(colours[i], KitCall("SetObjectColour", {number, double(s.cubeColour[i])}));
    const std::uint32_t colour = s.cubeColour[i];
    EXPECT_EQ(colour >> 24, 0xFFu);
    // Each shift brings one colour byte down to the low end: 0xFFEE95B0 gives 238, 149 and 176,
    // all at least 127.
    for (int shift : {16, 8, 0}) EXPECT_GE((colour >> shift) & 0xFF, 127u);
  }
}

TEST_F(SetUpTest, NumberZeroIsNeverUsedAndEveryNumberHasItsFourCalls) {
  const auto& log = RunSetUp();
  // Sprites and objects are numbered separately, both from 1, so one shared set would mix their
  // counts. A multiset keeps repeats, which is what the test counts.
  std::multiset<int> sprites, objects;
  for (const auto& call : log) {
    const std::string& n = call.name;
    if (n == "ShowSprite" || n == "ResizeSprite" || n == "TintSprite" || n == "SetSpriteOpacity") {
      sprites.insert(int(call.args.at(0)));
    } else if (n == "CreateCube" || n == "PlaceObject" || n == "SetObjectAngles" || n == "SetObjectColour") {
      objects.insert(int(call.args.at(0)));
    }
    if (n == "ShowSprite") {
      EXPECT_EQ(call.args.at(3), 1) << "every sprite shows image 1";
    }
    if (n == "GrabImage") {
      EXPECT_EQ(call.args.at(0), 1);
    }
  }
  for (int number = 1; number <= SpriteCount; ++number) EXPECT_EQ(sprites.count(number), 4u) << number;
  for (int number = 1; number <= CubeCount; ++number) EXPECT_EQ(objects.count(number), 4u) << number;
  // With four entries for each of 1 to 64 already found, the total must be 256; a call for 0 or 65
  // would raise it.
  EXPECT_EQ(sprites.size(), 4u * SpriteCount) << "a sprite number outside 1…64";
  EXPECT_EQ(objects.size(), 4u * CubeCount) << "an object number outside 1…416";
}

TEST_F(SetUpTest, LeavesTheFrameLoopsScalarsAndRequestsAlone) {
  RunSetUp();
  // The fixture set these to zero and false, and the frame loop ended at its first question, so
  // any other value would come from the set-up.
  EXPECT_EQ(sceneState.frameParity, 0);
  EXPECT_FALSE(sceneState.spriteStepRequest.load());
  EXPECT_FALSE(sceneState.cubeStepRequest.load());
}

TEST_F(SetUpTest, TwoRunsGiveTheSameLog) {
  // A copy, not a reference, because the reset in the next line empties the log.
  const std::vector<Call> first = RunSetUp();
  recorder::Reset();
  ClearScene();
  // Without this the second run would draw on from where the first one stopped and get different
  // positions and colours.
  kit::ResetRandomGenerator();
  EXPECT_EQ(RunSetUp(), first);
}

}  // namespace
