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
//
// The same table holds every operation with a range at its edges, one axis, component or
// mode at a time: the last value taken and the first refused on each side, so that a bound
// checked on one axis only, or an accepted value refused, shows in its own row.
#include <cfloat>
#include <climits>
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
  KitError running;         // while the kit runs, its window closed or not
};

// The display's size from the "SetDisplay" row on, which the edge rows after it depend on.
constexpr int Width = 320, Height = 240;

// The window positions each window system holds: X11's coordinates are 16-bit; Windows' are
// 32-bit, less room for the frame and the window's own size around the corner.
#if defined(_WIN32)
constexpr int LowestPosition = -(1 << 30), HighestPosition = 1 << 30;
#else
constexpr int LowestPosition = -32768, HighestPosition = 32767;
#endif

// Rows for one operation's edges: `call(value)` with each value taken and each refused.
template <typename Call>
void AddEdges(std::vector<WrongOrderCall>& rows, const std::string& name, Call call,
              std::vector<int> taken, std::vector<int> refused, KitError refusal,
              KitError withoutDisplayTaken, KitError withoutDisplayRefused) {
  for (int v : taken)
    rows.push_back({name + "(" + std::to_string(v) + ")", [call, v] { call(v); },
                    withoutDisplayTaken, KitError::None});
  for (int v : refused)
    rows.push_back({name + "(" + std::to_string(v) + ")", [call, v] { call(v); },
                    withoutDisplayRefused, refusal});
}

std::vector<WrongOrderCall> Calls() {
  constexpr KitError None = KitError::None;
  constexpr KitError Display = KitError::DisplayFailed, Range = KitError::ValueOutOfRange;
  std::vector<WrongOrderCall> rows = {
      {"UseWindowedDisplay", [] { UseWindowedDisplay(); }, None, None},
  };
  // Each depth on its own, and each side's bound on its own axis (a one-pixel other side keeps
  // the largest buffers small).
  for (int depth : {16, 24, 32})
    rows.push_back({"SetDisplay depth " + std::to_string(depth),
                    [depth] { SetDisplay(64, 48, depth, 0); }, Display, None});
  for (int depth : {0, 8, 15, 31, 33})
    rows.push_back({"SetDisplay depth " + std::to_string(depth),
                    [depth] { SetDisplay(64, 48, depth, 0); }, Display, Display});
  AddEdges(rows, "SetDisplay width", [](int w) { SetDisplay(w, 1, 32, 0); }, {1, 8192},
           {0, 8193}, Display, Display, Display);
  AddEdges(rows, "SetDisplay height", [](int h) { SetDisplay(1, h, 32, 0); }, {1, 8192},
           {0, 8193}, Display, Display, Display);
  // The window system's coordinates, each axis alone at each end.
  const int low = LowestPosition, high = HighestPosition;
  AddEdges(rows, "PlaceWindow x", [](int x) { PlaceWindow(x, 20); }, {low, high},
           {low - 1, high + 1}, Range, None, Range);
  AddEdges(rows, "PlaceWindow y", [](int y) { PlaceWindow(10, y); }, {low, high},
           {low - 1, high + 1}, Range, None, Range);
  rows.insert(rows.end(), {
      {"SetDisplay", [] { SetDisplay(Width, Height, 32, 1); }, KitError::DisplayFailed, None},
      {"PlaceWindow", [] { PlaceWindow(10, 20); }, None, None},
  });
  // Each edge of the rectangle alone: one row or column just on the buffer, or just off it.
  const auto grab = [](int l, int t, int r, int b) {
    return [=] { GrabImage(NewImage, l, t, r, b, 1); };
  };
  rows.insert(rows.end(), {
      {"GrabImage last column", grab(Width - 1, 0, Width, 1), KitError::BadArgument, None},
      {"GrabImage last row", grab(0, Height - 1, 1, Height), KitError::BadArgument, None},
      {"GrabImage first column", grab(-5, 0, 1, 1), KitError::BadArgument, None},
      {"GrabImage first row", grab(0, -5, 1, 1), KitError::BadArgument, None},
      {"GrabImage right of the buffer", grab(Width, 0, Width + 1, 1), KitError::BadArgument,
       KitError::BadArgument},
      {"GrabImage below the buffer", grab(0, Height, 1, Height + 1), KitError::BadArgument,
       KitError::BadArgument},
      {"GrabImage left of the buffer", grab(-1, 0, 0, 1), KitError::BadArgument,
       KitError::BadArgument},
      {"GrabImage above the buffer", grab(0, -1, 1, 0), KitError::BadArgument,
       KitError::BadArgument},
      {"GrabImage no columns", grab(5, 5, 5, 6), KitError::BadArgument, KitError::BadArgument},
      {"GrabImage no rows", grab(5, 5, 6, 5), KitError::BadArgument, KitError::BadArgument},
  });
  // Sizes, components and opacity: 0 and 255 (or no bound) taken, one past refused. Without a
  // display no sprite exists to take them.
  const KitError NoSprite = KitError::NoSuchSprite;
  AddEdges(rows, "ResizeSprite width", [](int w) { ResizeSprite(Sprite, w, 8); }, {0, 1 << 20},
           {-1}, Range, NoSprite, NoSprite);
  AddEdges(rows, "ResizeSprite height", [](int h) { ResizeSprite(Sprite, 8, h); }, {0, 1 << 20},
           {-1}, Range, NoSprite, NoSprite);
  AddEdges(rows, "TintSprite red", [](int c) { TintSprite(Sprite, c, 0, 0); }, {0, 255},
           {-1, 256}, Range, NoSprite, NoSprite);
  AddEdges(rows, "TintSprite green", [](int c) { TintSprite(Sprite, 0, c, 0); }, {0, 255},
           {-1, 256}, Range, NoSprite, NoSprite);
  AddEdges(rows, "TintSprite blue", [](int c) { TintSprite(Sprite, 0, 0, c); }, {0, 255},
           {-1, 256}, Range, NoSprite, NoSprite);
  AddEdges(rows, "SetSpriteOpacity", [](int a) { SetSpriteOpacity(Sprite, a); }, {0, 255},
           {-1, 256}, Range, NoSprite, NoSprite);
  AddEdges(rows, "SetLightColour red", [](int c) { SetLightColour(0, c, 0, 0); }, {0, 255},
           {-1, 256}, Range, None, Range);
  AddEdges(rows, "SetLightColour green", [](int c) { SetLightColour(0, 0, c, 0); }, {0, 255},
           {-1, 256}, Range, None, Range);
  AddEdges(rows, "SetLightColour blue", [](int c) { SetLightColour(0, 0, 0, c); }, {0, 255},
           {-1, 256}, Range, None, Range);
  const KitError BadPad = KitError::BadNumber, BadCode = KitError::BadArgument;
  AddEdges(rows, "GamepadConnected", [](int p) { GamepadConnected(p); }, {1, 4}, {0, 5},
           BadPad, None, BadPad);
  AddEdges(rows, "GamepadName", [](int p) { GamepadName(p); }, {1, 4}, {0, 5}, BadPad, None,
           BadPad);
  AddEdges(rows, "GamepadHeld button", [](int b) { GamepadHeld(1, b); }, {PadSouth, PadRight},
           {0, PadButtonCount}, BadCode, None, BadCode);
  AddEdges(rows, "GamepadPressed pad", [](int p) { GamepadPressed(p, PadSouth); }, {1, 4},
           {0, 5}, BadPad, None, BadPad);
  AddEdges(rows, "GamepadReleased button", [](int b) { GamepadReleased(4, b); },
           {PadSouth, PadRight}, {0, PadButtonCount}, BadCode, None, BadCode);
  AddEdges(rows, "GamepadAxis axis", [](int a) { GamepadAxis(1, a); },
           {PadLeftX, PadRightTrigger}, {0, PadAxisCount}, BadCode, None, BadCode);
  AddEdges(rows, "GamepadAxis pad", [](int p) { GamepadAxis(p, PadLeftX); }, {1, 4}, {0, 5},
           BadPad, None, BadPad);
  AddEdges(rows, "FillCircle radius", [](int r) { FillCircle(10, 10, r, PackColour(1, 2, 3)); },
           {0, INT_MAX}, {-1, INT_MIN}, Range, None, Range);
  rows.insert(rows.end(), {
      {"CreateCube smallest edge", [] { CreateCube(NewObject, FLT_TRUE_MIN); }, None, None},
      {"CreateCube largest edge", [] { CreateCube(NewObject, FLT_MAX); }, None, None},
      {"CreateCube edge 0", [] { CreateCube(NewObject, 0.0f); }, Range, Range},
      {"CreateSphere diameter 0", [] { CreateSphere(NewObject, 0.0f); }, Range, Range},
      {"CreatePlane height 0", [] { CreatePlane(NewObject, 1, 0.0f); }, Range, Range},
      {"ScaleObject factor 0", [] { ScaleObject(Object, 1, 0.0f, 1); }, KitError::NoSuchObject,
       Range},
  });
  rows.insert(rows.end(), {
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
      {"CreateSphere", [] { CreateSphere(NewObject, 10); }, None, None},
      {"CreatePlane", [] { CreatePlane(NewObject, 10, 20); }, None, None},
      {"ScaleObject", [] { ScaleObject(Object, 1, 2, 3); }, KitError::NoSuchObject, None},
      {"TextureObject", [] { TextureObject(Object, Image); }, KitError::NoSuchObject, None},
      {"ObjectsCollide", [] { ObjectsCollide(Object, Object); }, KitError::NoSuchObject, None},
      // Without a display the back buffer is 0×0, so no pixel is on it.
      {"ObjectAtPoint", [] { ObjectAtPoint(1, 1); }, Range, None},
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
      {"PrintText", [] { PrintText("wrong order\n"); }, None, None},
      {"KeyHeld", [] { KeyHeld(KeyA); }, None, None},
      {"KeyPressed", [] { KeyPressed(KeyArrowLeft); }, None, None},
      {"KeyReleased", [] { KeyReleased(KeySpace); }, None, None},
      {"TypedCharacter", [] { TypedCharacter(); }, None, None},
      {"MouseX", [] { MouseX(); }, None, None},
      {"MouseY", [] { MouseY(); }, None, None},
      {"MouseHeld", [] { MouseHeld(MouseLeft); }, None, None},
      {"MousePressed", [] { MousePressed(MouseRight); }, None, None},
      {"MouseReleased", [] { MouseReleased(MouseMiddle); }, None, None},
      {"MouseWheel", [] { MouseWheel(); }, None, None},
      // Pads open at the first of these while the kit runs; without a window they read none.
      {"GamepadConnected", [] { GamepadConnected(1); }, None, None},
      {"GamepadName", [] { GamepadName(2); }, None, None},
      {"GamepadHeld", [] { GamepadHeld(3, PadSouth); }, None, None},
      {"GamepadPressed", [] { GamepadPressed(4, PadRight); }, None, None},
      {"GamepadReleased", [] { GamepadReleased(1, PadStart); }, None, None},
      {"GamepadAxis", [] { GamepadAxis(1, PadRightTrigger); }, None, None},
      {"ElapsedSeconds", [] { ElapsedSeconds(); }, None, None},
      {"FrameSeconds", [] { FrameSeconds(); }, None, None},
      // A file that is not there: the one line and BadFile, whatever the order.
      {"LoadImage", [] { LoadImage(NewImage, "no such folder/image.png"); }, KitError::BadFile,
       KitError::BadFile},
      {"LoadSound", [] { LoadSound(1, "no such folder/sound.wav"); }, KitError::BadFile,
       KitError::BadFile},
      {"PlaySound", [] { PlaySound(1); }, KitError::NoSuchSound, KitError::NoSuchSound},
      {"LoopSound", [] { LoopSound(1); }, KitError::NoSuchSound, KitError::NoSuchSound},
      {"StopSound", [] { StopSound(1); }, KitError::NoSuchSound, KitError::NoSuchSound},
      {"SetSoundVolume", [] { SetSoundVolume(1, 50); }, KitError::NoSuchSound,
       KitError::NoSuchSound},
      {"RotateSprite", [] { RotateSprite(Sprite, 30); }, KitError::NoSuchSprite, None},
      {"FlipSprite", [] { FlipSprite(Sprite, true, false); }, KitError::NoSuchSprite, None},
      {"SetSpritePriority", [] { SetSpritePriority(Sprite, 2); }, KitError::NoSuchSprite, None},
      {"CutImage", [] { CutImage(Image, Image, 0, 0, 8, 8); }, KitError::NoSuchImage, None},
      {"SpritesOverlap", [] { SpritesOverlap(Sprite, Sprite); }, KitError::NoSuchSprite, None},
      {"SpritesTouch", [] { SpritesTouch(Sprite, Sprite); }, KitError::NoSuchSprite, None},
      {"SpriteAtPoint", [] { SpriteAtPoint(1, 1); }, None, None},
      // Shapes: like PlotDot, nothing to write without a display and no error for it.
      {"DrawLine", [] { DrawLine(0, 0, 40, 20, PackColour(255, 255, 255)); }, None, None},
      {"FillBox", [] { FillBox(0, 0, 40, 20, PackColour(255, 255, 255)); }, None, None},
      {"FillCircle", [] { FillCircle(20, 20, 10, PackColour(255, 255, 255)); }, None, None},
      {"TextWidth", [] { TextWidth("wrong order"); }, None, None},
      {"TextWidth null", [] { TextWidth(nullptr); }, KitError::BadArgument, KitError::BadArgument},
      {"LoadFont", [] { LoadFont("no such folder/font.ttf"); }, KitError::BadFile,
       KitError::BadFile},
      // What the rows above made: the sprite and image need the display, a cube does not. The
      // cube is one of its own, so that NewObject is left for the fresh start to look for.
      {"DeleteSprite", [] { DeleteSprite(NewSprite); }, KitError::NoSuchSprite, None},
      {"DeleteImage", [] { DeleteImage(NewImage); }, KitError::NoSuchImage, None},
      {"DeleteObject", [] { CreateCube(NewObject + 1, 10); DeleteObject(NewObject + 1); }, None,
       None},
      // The window's kind and looks need a window; its queries read 0 or false without one.
      {"UseFullscreenDisplay", [] { UseFullscreenDisplay(); UseWindowedDisplay(); }, Display,
       None},
      {"DisplayIsFullscreen", [] { DisplayIsFullscreen(); }, None, None},
      {"AllowWindowResize", [] { AllowWindowResize(true); AllowWindowResize(false); }, Display,
       None},
      {"DisplayWidth", [] { DisplayWidth(); }, None, None},
      {"DisplayHeight", [] { DisplayHeight(); }, None, None},
      {"WindowWidth", [] { WindowWidth(); }, None, None},
      {"WindowHeight", [] { WindowHeight(); }, None, None},
      {"UsePixelScaling", [] { UsePixelScaling(true); UsePixelScaling(false); }, Display, None},
      {"WindowHasFocus", [] { WindowHasFocus(); }, None, None},
      {"ShowMouseCursor", [] { ShowMouseCursor(false); ShowMouseCursor(true); }, Display, None},
  });
  return rows;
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
  EXPECT_EQ(DisplayWidth(), 0);
  EXPECT_EQ(WindowHeight(), 0);
  EXPECT_FALSE(DisplayIsFullscreen());
  EXPECT_FALSE(WindowHasFocus());
  ExpectFreshStart();
}

TEST(WrongOrderTest, WindowPositionsAreTheWindowSystems) {
  int low = 0, high = 0;
  kit::WindowPositionRange(low, high);
  EXPECT_EQ(low, LowestPosition);
  EXPECT_EQ(high, HighestPosition);
}

TEST(WrongOrderTest, WhileRunning) {
  ASSERT_TRUE(kit_test::StartKit());
  MakeScene();
  ExpectEveryCallGives(&WrongOrderCall::running, "while running");
  EXPECT_TRUE(KeepRunning());
  kit_test::EndKit();
}

TEST(WrongOrderTest, AfterTheWindowWasClosed) {
  ASSERT_TRUE(kit_test::StartKit());
  MakeScene();
  kit::InjectCloseRequest();
  ASSERT_FALSE(KeepRunning());
  ExpectEveryCallGives(&WrongOrderCall::running, "after the close request");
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
