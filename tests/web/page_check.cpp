// A kit program whose picture is known colour by colour, for checking that red is red where a
// user looks: on the screen natively (page_check_e2e.sh) and on the canvas in the browser
// (page_checks.py), where the packed colours go through WebGL's byte order. Before drawing it
// checks, on the system it runs on, the ranges of the window operations (each axis and each
// depth alone) and that a kit started again after a close request runs; a check that fails
// writes "page-check: FAIL ..." to standard error (the console on the web), and when all have
// run it writes "page-check: N checks run, M failed". It then draws until Escape. Among the
// checks, tests/support/sprite_cases.h's turned, cut and stacked sprites, read back.
//
// The picture (512×384, backdrop grey 40; page_picture.py holds what it must show): at y 16
// plotted squares and at y 64 tinted sprites of a white image, each 32×32 at x 16, 64 and 112
// (red, green, blue); at y 112 a grabbed image of red, green and blue stripes, 32 wide each
// from x 16; at (16, 160) a red sprite at opacity 128; in the upper right a red box and in the
// lower right a white one, both lit by an orange light with no ambient light; in the lower
// left quarter (x 0…255, y 200…383) white lines, boxes and discs, some clipped at the
// buffer's edges, whose every pixel page_picture.py works out from the shapes' rules.
// In the upper middle a plane showing the stripes (x 160…255, y 16…47) and below it a red
// sphere of diameter 60 at (−45, 53.4375, 0), lit by the same light.
// It also loads a font from the files packaged beside it (fonts/, fuzz/font_corpus/).
#include <cstdio>
#include <cstdint>
#include <string>

#include "platform/kit.h"
#include "platform/kit_diagnostics.h"
#include "platform/kit_runtime.h"
#include "tests/support/sprite_cases.h"

namespace {

int checks = 0, failures = 0;

void Check(bool ok, const std::string& what) {
  ++checks;
  if (ok) return;
  ++failures;
  std::fprintf(stderr, "page-check: FAIL %s\n", what.c_str());
}

void ExpectError(kit::KitError want, const std::string& what) {
  const kit::KitError got = kit::LastError();
  Check(got == want, what + ": error " + std::to_string(static_cast<int>(got)) + ", want " +
                         std::to_string(static_cast<int>(want)));
  kit::ClearError();
}

void CheckClientSize(int width, int height, const std::string& when) {
  const kit::WindowGeometry g = kit::ReadWindowGeometry();
  Check(g.clientWidth == width && g.clientHeight == height,
        "the window's client is " + std::to_string(g.clientWidth) + "x" +
            std::to_string(g.clientHeight) + " " + when + ", want " + std::to_string(width) +
            "x" + std::to_string(height));
}

void CheckRanges() {
  using kit::KitError;
  // X11's 16-bit coordinates, which the web takes too.
  const int low = -32768, high = 32767;
  int reportedLow = 0, reportedHigh = 0;
  kit::WindowPositionRange(reportedLow, reportedHigh);
  Check(reportedLow == low && reportedHigh == high, "the window positions' range");
  const struct {
    int x, y;
    KitError want;
  } places[] = {{low, 0, KitError::None},        {high, 0, KitError::None},
                {low - 1, 0, KitError::ValueOutOfRange}, {high + 1, 0, KitError::ValueOutOfRange},
                {0, low, KitError::None},        {0, high, KitError::None},
                {0, low - 1, KitError::ValueOutOfRange}, {0, high + 1, KitError::ValueOutOfRange}};
  for (const auto& p : places) {
    kit::ClearError();
    PlaceWindow(p.x, p.y);
    ExpectError(p.want, "PlaceWindow(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")");
  }
  const struct {
    int width, height, depth;
    KitError want;
  } modes[] = {{64, 48, 16, KitError::None},          {64, 48, 24, KitError::None},
               {64, 48, 32, KitError::None},          {64, 48, 8, KitError::DisplayFailed},
               {8193, 48, 32, KitError::DisplayFailed}, {64, 8193, 32, KitError::DisplayFailed},
               {0, 48, 32, KitError::DisplayFailed},    {64, 0, 32, KitError::DisplayFailed}};
  for (const auto& m : modes) {
    kit::ClearError();
    SetDisplay(m.width, m.height, m.depth, 1);
    ExpectError(m.want, "SetDisplay(" + std::to_string(m.width) + ", " +
                            std::to_string(m.height) + ", " + std::to_string(m.depth) + ")");
  }
  PlaceWindow(100, 80);
  // Vsync asked for only when told (a swap interval of 0 or not).
  for (int vsync : {1, 0, 1, 0}) {
    SetDisplay(64, 48, 32, vsync);
    Check((kit::ReadSwapInterval().asked != 0) == (vsync != 0),
          "SetDisplay(64, 48, 32, " + std::to_string(vsync) + ") asks for that vsync");
  }
}

// Turned, mirrored and cut sprites drawn here as the drawing suite has them drawn on the
// desktop, and collision and picking on this system.
void CheckSprites() {
  SetBackdropColour(PackColour(40, 40, 40));
  const struct {
    const char* name;
    sprite_cases::Problems (*run)();
  } cases[] = {{"quarter turns and mirrors", sprite_cases::QuarterTurnsAndFlips},
               {"an eighth turn", sprite_cases::TurnAgainstTheModel},
               {"cut frames", sprite_cases::CutFramesDoNotBleed},
               {"priorities", sprite_cases::PriorityOrder},
               {"collision and picking", sprite_cases::CollisionTable}};
  for (const auto& c : cases) {
    const sprite_cases::Problems problems = c.run();
    Check(problems.empty(), std::string(c.name) + (problems.empty() ? "" : ": " + problems[0]));
  }
}

// Told to end through the window (its close request), then started again: the new kit runs.
void CheckRestart() {
  kit::InjectCloseRequest();
  Check(!KeepRunning(), "KeepRunning after a close request");
  kit::ShutDown();
  Check(kit::StartUp(), "StartUp after ShutDown");
  Check(KeepRunning(), "KeepRunning after starting again");
  CheckClientSize(640, 480, "at start-up");
}

constexpr int Width = 512, Height = 384;
const std::uint32_t Red = PackColour(255, 0, 0), Green = PackColour(0, 255, 0),
                    Blue = PackColour(0, 0, 255);

void Square(int left, int top, int size, std::uint32_t colour) {
  for (int y = top; y < top + size; ++y)
    for (int x = left; x < left + size; ++x) PlotDot(x, y, colour);
}

// The shapes of the lower left quarter; page_picture.py's Shapes lists the same.
void DrawShapes() {
  const std::uint32_t white = PackColour(255, 255, 255);
  DrawLine(16, 208, 120, 236, white);   // shallow, down
  DrawLine(16, 372, 110, 250, white);   // steep, up
  DrawLine(130, 210, 130, 300, white);  // vertical
  DrawLine(140, 300, 236, 206, white);  // nearly 45°
  DrawLine(-50, 380, 250, 330, white);  // off the left edge
  DrawLine(200, 215, 250, 215, white);  // horizontal
  FillBox(150, 240, 180, 260, white);
  FillBox(-10, 250, 10, 270, white);    // over the left edge
  FillCircle(190, 330, 25, white);
  FillCircle(0, 383, 30, white);        // a quarter in the corner
  FillCircle(60, 300, 0, white);        // one pixel
}

// A TrueType face from the page's files, and a file that is none.
void CheckFonts() {
  const int before = TextWidth("00");
  Check(before > 0 && before % 2 == 0, "TextWidth(\"00\") is two cells");
  Check(LoadFont("fonts/sans.ttf"), "LoadFont of a packaged TrueType face");
  ExpectError(kit::KitError::None, "LoadFont(\"fonts/sans.ttf\")");
  Check(TextWidth("00") == 2 * TextWidth("0") && TextWidth("0") > 0, "TextWidth in the loaded face");
  Check(!LoadFont("fonts/LICENCE.txt"), "LoadFont of a text file");
  ExpectError(kit::KitError::BadFile, "LoadFont(\"fonts/LICENCE.txt\")");
}

void MakeScene() {
  SetDisplay(Width, Height, 24, 1);
  ExpectError(kit::KitError::None, "SetDisplay(512, 384, 24)");
  CheckClientSize(Width, Height, "after SetDisplay(512, 384)");
  SetCaption("page-check");
  SetFrameRateCap(60);
  // Image 1: white; image 2: red, green and blue stripes.
  Square(0, 0, 8, PackColour(255, 255, 255));
  GrabImage(1, 0, 0, 8, 8, 0);
  Square(0, 0, 8, Red);
  Square(8, 0, 8, Green);
  Square(16, 0, 8, Blue);
  GrabImage(2, 0, 0, 24, 8, 1);
  const std::uint32_t tints[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  for (int i = 0; i < 3; ++i) {
    ShowSprite(i + 1, 16 + 48 * i, 64, 1);
    ResizeSprite(i + 1, 32, 32);
    TintSprite(i + 1, static_cast<int>(tints[i][0]), static_cast<int>(tints[i][1]),
               static_cast<int>(tints[i][2]));
  }
  ShowSprite(4, 16, 112, 2);
  ResizeSprite(4, 96, 32);
  ShowSprite(5, 16, 160, 1);
  ResizeSprite(5, 32, 32);
  TintSprite(5, 255, 0, 0);
  SetSpriteOpacity(5, 128);
  SetBackdropColour(PackColour(40, 40, 40));
  ExpectError(kit::KitError::None, "making the sprites");

  DisableAutoCamera();
  PlaceCamera(0, 0, -300);
  SetAmbientColour(PackColour(0, 0, 0));
  SetLightColour(0, 255, 128, 0);
  CreateCube(1, 50);
  PlaceObject(1, 100, 60, 0);
  SetObjectColour(1, Red);
  CreateCube(2, 50);
  PlaceObject(2, 100, -60, 0);
  SetObjectColour(2, PackColour(255, 255, 255));
  for (int i = 1; i <= 2; ++i) SetObjectAngles(i, 30, 40, 0);
  ExpectError(kit::KitError::None, "making the boxes");
  // At z = 0, 300 from the camera, a unit is 192 / (0.6 × 300) = 1.0667 pixels.
  CreatePlane(3, 90, 30);
  PlaceObject(3, -45, 150, 0);
  TextureObject(3, 2);
  CreateSphere(4, 60);
  PlaceObject(4, -45, 53.4375f, 0);
  SetObjectColour(4, Red);
  ExpectError(kit::KitError::None, "making the plane and the sphere");
  Check(ObjectAtPoint(208, 32) == 3 && ObjectAtPoint(208, 135) == 4 && ObjectAtPoint(180, 70) == 0,
        "ObjectAtPoint finds the plane, the sphere and nothing beside them");
}

}  // namespace

void DemoMain() {
  CheckRanges();
  CheckRestart();
  CheckSprites();
  MakeScene();
  CheckFonts();
  std::printf("page-check: %d checks run, %d failed\n", checks, failures);
  std::fflush(stdout);
  while (KeepRunning()) {
    Square(16, 16, 32, Red);
    Square(64, 16, 32, Green);
    Square(112, 16, 32, Blue);
    DrawShapes();
    PresentFrame();
  }
}
