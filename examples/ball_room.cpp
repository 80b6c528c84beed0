// A ball in a room of crates: the arrow keys roll the ball over a tiled floor (left and right,
// and up and down for away and back), and it stops where it would run into a crate
// (ObjectsCollide). A click on a crate picks it (ObjectAtPoint) and turns it red; a second
// click turns it back. The floor and the crates show pictures from assets/ (TextureObject),
// and the crates are cubes scaled into boxes of different shapes (ScaleObject).
// Runs until Escape or the close box, then prints where the ball ended up and how often a
// crate stopped it.
#include <kit/kit.h>

#include <cstdio>

namespace {

constexpr int Width = 640, Height = 480;
constexpr int Floor = 1, Ball = 2, FirstCrate = 10;  // object numbers
constexpr int FloorImage = 1, CrateImage = 2;        // image numbers
constexpr float BallDiameter = 14;
constexpr float Speed = 60;       // world units per second
constexpr float RoomHalf = 100;   // the floor is 200 × 200, centred on the origin
constexpr float CrateEdge = 20;   // before scaling

struct Crate {
  float x, z;           // its centre on the floor
  float sx, sy, sz;     // its scale
  float turn;           // degrees about the vertical
};
constexpr Crate Crates[] = {
    {50, 20, 1.5f, 1, 1, 0},     // straight to the right of the ball's start
    {-50, 60, 1, 1.5f, 1, 30},   // a tall one, turned
    {0, 80, 3, 1, 1, 0},         // a long one at the back
    {-60, -10, 1, 1, 1, 45},
};
constexpr int CrateCount = sizeof Crates / sizeof Crates[0];

bool Picked[CrateCount] = {};

std::uint32_t CrateColour(int i) {
  return Picked[i] ? PackColour(255, 80, 80) : PackColour(255, 255, 255);
}

bool BallHitsACrate() {
  for (int i = 0; i < CrateCount; ++i) {
    if (ObjectsCollide(Ball, FirstCrate + i)) return true;
  }
  return false;
}

float Clamp(float v, float low, float high) { return v < low ? low : v > high ? high : v; }

}  // namespace

void DemoMain() {
  SetDisplay(Width, Height, 32, 1);
  SetCaption("kit example: ball room");
  SetFrameRateCap(60);
  SetBackdropColour(PackColour(20, 24, 36));
  DisableAutoCamera();
  // The camera looks along +z: standing above the floor's near edge, it sees the room ahead.
  PlaceCamera(0, 40, -120);
  SetAmbientColour(PackColour(160, 160, 160));
  SetLightColour(0, 255, 250, 235);
  // Without the files the floor and crates keep their colours; the kit says why.
  LoadImage(FloorImage, "assets/floor.png");
  LoadImage(CrateImage, "assets/crate.png");

  // The plane faces the camera as made; turned 90° about x it faces up, a floor.
  CreatePlane(Floor, 2 * RoomHalf, 2 * RoomHalf);
  SetObjectAngles(Floor, 90, 0, 0);
  PlaceObject(Floor, 0, 0, 0);
  TextureObject(Floor, FloorImage);
  SetObjectColour(Floor, PackColour(190, 190, 190));  // tints the tiles: the light is from above

  for (int i = 0; i < CrateCount; ++i) {
    const Crate& c = Crates[i];
    const int crate = FirstCrate + i;
    CreateCube(crate, CrateEdge);
    ScaleObject(crate, c.sx, c.sy, c.sz);
    SetObjectAngles(crate, 0, c.turn, 0);
    PlaceObject(crate, c.x, CrateEdge * c.sy / 2, c.z);  // resting on the floor
    TextureObject(crate, CrateImage);
  }

  float x = 0, z = 20;
  CreateSphere(Ball, BallDiameter);
  SetObjectColour(Ball, PackColour(80, 160, 255));
  PlaceObject(Ball, x, BallDiameter / 2, z);
  int stops = 0;
  SetFontHeight(16);
  SetTextColours(PackColour(255, 255, 255), PackColour(0, 0, 0));

  while (KeepRunning()) {
    // Each axis on its own, so the ball slides along a crate rather than sticking to it.
    const float step = Speed * static_cast<float>(FrameSeconds());
    const float dx = step * ((KeyHeld(KeyArrowRight) ? 1 : 0) - (KeyHeld(KeyArrowLeft) ? 1 : 0));
    const float dz = step * ((KeyHeld(KeyArrowUp) ? 1 : 0) - (KeyHeld(KeyArrowDown) ? 1 : 0));
    const float edge = RoomHalf - BallDiameter / 2;
    // The ball goes to (nx, nz) unless a crate is there; then it stays where it was.
    const auto tryMove = [&](float nx, float nz) {
      PlaceObject(Ball, nx, BallDiameter / 2, nz);
      if (BallHitsACrate()) {
        PlaceObject(Ball, x, BallDiameter / 2, z);
        ++stops;
      } else {
        x = nx;
        z = nz;
      }
    };
    if (dx != 0) tryMove(Clamp(x + dx, -edge, edge), z);
    if (dz != 0) tryMove(x, Clamp(z + dz, -edge, edge));

    if (MousePressed(MouseLeft)) {
      const int picked = ObjectAtPoint(MouseX(), MouseY());
      const int i = picked - FirstCrate;
      if (i >= 0 && i < CrateCount) {
        Picked[i] = !Picked[i];
        SetObjectColour(picked, CrateColour(i));
        std::printf("picked crate %d\n", i + 1);
        std::fflush(stdout);
      }
    }

    SetPrintPosition(8, 8);
    PrintText("arrows roll the ball; click a crate to mark it");
    PresentFrame();
  }
  std::printf("ball at %d %d, stopped %d times\n", static_cast<int>(x), static_cast<int>(z), stops);
  std::fflush(stdout);
}
