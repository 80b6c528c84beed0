// The program's entry and everything before the first frame: window and display, frame order,
// backdrop, camera, lights and pacing; the gradient image; the 64 sprites and 416 cubes with
// their starting values in the scene state; the text style; then the workers and the frame loop.
// Every random value comes from the kit's generator, which nobody reseeds, so every run shows
// the same scene; the order of the draws below is therefore part of the picture.
#include <cstdint>

#include "demo/demo.h"
#include "demo/os.h"
#include "demo/scene_state.h"
#include "platform/kit.h"

namespace {

// "スプライト＆ポリゴン表示テスト、32×32ドット、64枚、キューブ416個 / VC++ & 自作キット &
// マルチスレッドの時代。（ｱﾊ" in code page 932, escaped byte by byte so that no editor or
// compiler re-encodes it.
constexpr char Caption[] =
    "\x83\x58\x83\x76\x83\x89\x83\x43\x83\x67\x81\x95\x83\x7c\x83\x8a"
    "\x83\x53\x83\x93\x95\x5c\x8e\xa6\x83\x65\x83\x58\x83\x67\x81\x41"
    "\x33\x32\x81\x7e\x33\x32\x83\x68\x83\x62\x83\x67\x81\x41\x36\x34"
    "\x96\x87\x81\x41\x83\x4c\x83\x85\x81\x5b\x83\x75\x34\x31\x36\x8c"
    "\xc2\x20\x2f\x20\x56\x43\x2b\x2b\x20\x26\x20\x8e\xa9\x8d\xec\x83"
    "\x4c\x83\x62\x83\x67\x20\x26\x20\x83\x7d\x83\x8b\x83\x60\x83\x58"
    "\x83\x8c\x83\x62\x83\x68\x82\xcc\x8e\x9e\x91\xe3\x81\x42\x81\x69"
    "\xb1\xca";
static_assert(sizeof(Caption) == 114 + 1);

// A random component in 127…255, so no tint or cube colour is darker than half.
int RandomComponent() { return RandomInt(128) + 127; }

void SetUpWindowAndFrames() {
  UseWindowedDisplay();
  SetDisplay(ScreenWidth, ScreenHeight, 32, 1);
  PlaceWindow(448, 156);
  SetCaption(Caption);

  PresentAtFrameStart();
  DrawSpritesOnTop();

  DisableBackdrop();
  SetBackdropColour(PackColour(32, 48, 64));
  DisableAutoCamera();
  // SetDisplay resets camera 0 and light 0, so these come after it.
  PlaceCamera(0, 0, -250);
  SetLightColour(0, 255, 255, 255);
  SetAmbientColour(PackColour(255, 255, 255));

  ManualPresentation();
  SetFrameRateCap(60);
}

// A grey gradient, 1 at the top-left to 249 at the bottom-right: never black, so the
// colour key of image mode 1 leaves every texel opaque.
void MakeImage() {
  for (int y = 0; y < ImageSide; ++y) {
    for (int x = 0; x < ImageSide; ++x) {
      const int c = (x + y) * 4 + 1;
      PlotDot(x, y, PackColour(c, c, c));
    }
  }
  GrabImage(1, 0, 0, ImageSide, ImageSide, 1);
}

void MakeSprites() {
  SceneState& s = sceneState;
  for (int i = 0; i < SpriteCount; ++i) {
    Store(s.spriteX[i], RandomReal(ScreenWidth));
    Store(s.spriteY[i], RandomReal(ScreenHeight));
    Store(s.spriteVelX[i], RandomReal(1.25f) + 0.25f);
    Store(s.spriteVelY[i], RandomReal(1.25f) + 0.25f);
    const int sprite = i + 1;
    ShowSprite(sprite, static_cast<int>(Load(s.spriteX[i])), static_cast<int>(Load(s.spriteY[i])), 1);
    const int side = ImageSide * SceneState::spriteScale;
    ResizeSprite(sprite, side, side);
    // Drawn blue first, as the generator's order fixes the colours.
    const int blue = RandomComponent();
    const int green = RandomComponent();
    const int red = RandomComponent();
    TintSprite(sprite, red, green, blue);
    SetSpriteOpacity(sprite, RandomInt(64) + 64);  // 25 % to 50 %
  }
}

void MakeCubes() {
  SceneState& s = sceneState;
  for (int i = 0; i < CubeCount; ++i) {
    Store(s.cubeX[i], RandomReal(200) - 100);
    Store(s.cubeY[i], RandomReal(200) - 100);
    Store(s.cubeZ[i], RandomReal(400) - 100);
    Store(s.cubeVelX[i], RandomReal(0.25f) + 0.05f);
    Store(s.cubeVelY[i], RandomReal(0.25f) + 0.05f);
    Store(s.cubeVelZ[i], RandomReal(0.25f) + 0.05f);
    Store(s.cubeAngleX[i], 0);
    Store(s.cubeAngleY[i], 0);
    Store(s.cubeAngleZ[i], 0);
    Store(s.cubeSpinX[i], RandomReal(1) + 0.05f);
    Store(s.cubeSpinY[i], RandomReal(1) + 0.05f);
    Store(s.cubeSpinZ[i], RandomReal(1) + 0.05f);
    const int blue = RandomComponent();
    const int green = RandomComponent();
    const int red = RandomComponent();
    s.cubeColour[i] = PackColour(red, green, blue);

    const int object = i + 1;
    CreateCube(object, CubeEdge);
    PlaceObject(object, Load(s.cubeX[i]), Load(s.cubeY[i]), Load(s.cubeZ[i]));
    SetObjectAngles(object, Load(s.cubeAngleX[i]), Load(s.cubeAngleY[i]), Load(s.cubeAngleZ[i]));
    SetObjectColour(object, s.cubeColour[i]);
  }
}

void SetUpText() {
  UseOpaqueText();
  SetFontHeight(32);
  SetTextColours(PackColour(255, 255, 255), PackColour(32, 32, 128));
}

}  // namespace

void DemoMain() {
  SetUpWindowAndFrames();
  MakeImage();
  MakeSprites();
  MakeCubes();
  SetUpText();
  // The scene state is complete, so the workers start from the set-up values. A worker that
  // cannot be started leaves its objects standing; nothing waits for either.
  StartDetachedThread(SpriteMover);
  StartDetachedThread(CubeMover);
  FrameLoop();
}
