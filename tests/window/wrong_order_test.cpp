// Every operation called in an order a program can reach but the kit does not expect: before
// the display exists (a program's static constructors run before the kit's entry), after the
// window was closed (KeepRunning has turned false and the program goes on), and after ShutDown
// (static destructors and atexit handlers run after DemoMain has returned). Each call must
// leave the error code of the table, crash nothing and raise no GL error; and nothing made in
// the wrong order may outlive a start-up.
//
// Without a display the kit keeps what it can keep for later (colours, caps, a cube's
// numbers) and refuses what needs the display or a thing that does not exist; with the window
// closed, the window is still there until ShutDown, so every operation works as before.
#include <functional>
#include <string>
#include <vector>

#include "platform/kit.h"
#include "tests/support/kit_test.h"

namespace {

using kit::KitError;

constexpr int Image = 1, Sprite = 1, Object = 1;  // made by MakeScene
constexpr int NewImage = 2, NewSprite = 2, NewObject = 2;

struct WrongOrderCall {
  std::string name;
  std::function<void()> call;
  KitError withoutDisplay;  // before StartUp and after ShutDown
  KitError windowClosed;
};

std::vector<WrongOrderCall> Calls() {
  constexpr KitError None = KitError::None;
  return {
      {"UseWindowedDisplay", [] { UseWindowedDisplay(); }, None, None},
      {"SetDisplay", [] { SetDisplay(320, 240, 32, 1); }, KitError::DisplayFailed, None},
      {"PlaceWindow", [] { PlaceWindow(10, 20); }, None, None},
      {"SetCaption", [] { SetCaption("wrong order"); }, None, None},
      {"PresentAtFrameStart", [] { PresentAtFrameStart(); }, None, None},
      {"DrawSpritesOnTop", [] { DrawSpritesOnTop(); }, None, None},
      {"ManualPresentation", [] { ManualPresentation(); }, None, None},
      {"SetFrameRateCap", [] { SetFrameRateCap(0); }, None, None},
      {"KeepRunning", [] { KeepRunning(); }, None, None},
      {"FramesPerSecond", [] { FramesPerSecond(); }, None, None},
      {"PresentFrame", [] { PresentFrame(); }, None, None},
      {"DisableBackdrop", [] { DisableBackdrop(); }, None, None},
      {"SetBackdropColour", [] { SetBackdropColour(PackColour(16, 32, 48)); }, None, None},
      {"PackColour", [] { PackColour(1, 2, 3); }, None, None},
      {"PlotDot", [] { PlotDot(1, 1, PackColour(255, 255, 255)); }, None, None},
      // Without a display the back buffer is 0×0, so every rectangle lies wholly off it.
      {"GrabImage", [] { GrabImage(NewImage, 0, 0, 8, 8, 1); }, KitError::BadArgument, None},
      {"ShowSprite", [] { ShowSprite(NewSprite, 0, 0, Image); }, KitError::NoSuchImage, None},
      {"ResizeSprite", [] { ResizeSprite(Sprite, 8, 8); }, KitError::NoSuchSprite, None},
      {"TintSprite", [] { TintSprite(Sprite, 1, 2, 3); }, KitError::NoSuchSprite, None},
      {"SetSpriteOpacity", [] { SetSpriteOpacity(Sprite, 100); }, KitError::NoSuchSprite, None},
      {"CreateCube", [] { CreateCube(NewObject, 10); }, None, None},
      {"PlaceObject", [] { PlaceObject(Object, 1, 2, 3); }, KitError::NoSuchObject, None},
      {"SetObjectAngles", [] { SetObjectAngles(Object, 1, 2, 3); }, KitError::NoSuchObject, None},
      {"SetObjectColour", [] { SetObjectColour(Object, PackColour(128, 128, 128)); },
       KitError::NoSuchObject, None},
      {"DisableAutoCamera", [] { DisableAutoCamera(); }, None, None},
      {"PlaceCamera", [] { PlaceCamera(0, 0, -100); }, None, None},
      {"SetLightColour", [] { SetLightColour(0, 1, 2, 3); }, None, None},
      {"SetAmbientColour", [] { SetAmbientColour(PackColour(64, 64, 64)); }, None, None},
      {"UseOpaqueText", [] { UseOpaqueText(); }, None, None},
      {"SetFontHeight", [] { SetFontHeight(20); }, None, None},
      {"SetTextColours", [] { SetTextColours(PackColour(255, 255, 255), PackColour(0, 0, 0)); },
       None, None},
      {"SetPrintPosition", [] { SetPrintPosition(1, 1); }, None, None},
      {"PrintReal", [] { PrintReal(1.5f); }, None, None},
      {"RandomInt", [] { RandomInt(10); }, None, None},
      {"RandomReal", [] { RandomReal(10); }, None, None},
      {"AbsReal", [] { AbsReal(-1); }, None, None},
      {"WrapDegrees", [] { WrapDegrees(400); }, None, None},
  };
}

// An image, a sprite and a cube, so that the calls on number 1 reach something while the
// kit runs.
void MakeScene() {
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) PlotDot(x, y, PackColour(200, 100, 50));
  GrabImage(Image, 0, 0, 8, 8, 1);
  ShowSprite(Sprite, 0, 0, Image);
  CreateCube(Object, 10);
}

void ExpectEveryCallGives(KitError WrongOrderCall::*column, const char* state) {
  for (const WrongOrderCall& c : Calls()) {
    kit::ClearError();
    c.call();
    EXPECT_EQ(kit::LastError(), c.*column) << c.name << " " << state;
  }
}

// A kit started after the wrong-order calls is a fresh one: none of what they made is there
// (the cube CreateCube kept without a display included), and it draws without GL errors.
void ExpectFreshStart() {
  ASSERT_TRUE(kit_test::StartKit());
  EXPECT_EQ(kit::LastError(), KitError::None);
  PlaceObject(NewObject, 0, 0, 0);
  EXPECT_EQ(kit::LastError(), KitError::NoSuchObject) << "a cube made before start-up";
  ResizeSprite(Sprite, 8, 8);
  EXPECT_EQ(kit::LastError(), KitError::NoSuchSprite) << "a sprite of the last run";
  EXPECT_TRUE(KeepRunning());
  kit::ClearError();  // the code stays until the next failure
  MakeScene();
  PresentFrame();
  EXPECT_EQ(kit::LastError(), KitError::None);
  kit_test::EndKit();
}

// First in the file, so that in this process the kit has not been started yet.
TEST(WrongOrderTest, BeforeTheDisplayExists) {
  ExpectEveryCallGives(&WrongOrderCall::withoutDisplay, "before StartUp");
  ExpectFreshStart();
}

TEST(WrongOrderTest, AfterTheWindowWasClosed) {
  ASSERT_TRUE(kit_test::StartKit());
  MakeScene();
  kit::InjectCloseRequest();
  ASSERT_FALSE(KeepRunning());
  ExpectEveryCallGives(&WrongOrderCall::windowClosed, "after the close request");
  EXPECT_FALSE(KeepRunning()) << "false for good";
  kit_test::EndKit();
}

TEST(WrongOrderTest, AfterShutDown) {
  ASSERT_TRUE(kit_test::StartKit());
  MakeScene();
  kit_test::EndKit();
  ExpectEveryCallGives(&WrongOrderCall::withoutDisplay, "after ShutDown");
  ExpectFreshStart();
}

}  // namespace
