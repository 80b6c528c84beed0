// Cube Catcher: steer the saucer with the arrow keys, the mouse or a gamepad (its left stick
// or d-pad), catch the falling gold cubes, dodge the red ones. Three red cubes and the game is
// over. Enter or the pad's South button (Xbox's A) starts a game, Escape quits.
//
// The saucer tilts into its turns; a cube is caught where the saucer's own pixels meet the
// frame round the cube (SpritesTouch), so a cube that passes its transparent tips falls on.
// The stars twinkle through the frames of one sheet (CutImage).
//
// Every frame moves the game on by one fixed step, and the falling cubes come from the kit's
// generator, which starts the same on every run: given the same keys and mouse at the same
// frames, the game plays the same. It says what happens on standard output (the console on
// the web), one line each: "title", "playing", "score N", "lives N", "game over, score N",
// "pad N NAME" when a pad connects, and "fps N" every 300 frames.
#include <kit/kit.h>

#include <cstdio>

namespace {

constexpr int Width = 640, Height = 480;

// Images, sprites, sounds and objects are numbered; these are ours.
enum : int { ShipImage = 1, LifeImage = 2, StarSheet = 3, RingImage = 4 };
constexpr int FirstStarFrame = 10, StarFrames = 4;   // the sheet's frames: images 10…13
enum : int { ShipSprite = 1, FirstLifeSprite = 2 };  // lives: sprites 2, 3, 4
constexpr int FirstStar = 10, StarCount = 40;        // stars: sprites 10…49
constexpr int FirstRing = 60;                        // each falling cube's frame: 60…75
enum : int { CatchSound = 1, LossSound = 2 };
constexpr int FirstCube = 1, MaxCubes = 16;          // cubes: objects 1…16
constexpr int TitleGold = 100, TitleRed = 101;       // the title screen's two cubes

// The camera stands 10 units in front of the cubes' plane. The kit's view is 1.2 times as
// high as it is far away, so in that plane one unit is 480 / 12 = 40 pixels, and the game can
// work in pixels and turn them into units only to place a cube.
constexpr float CameraDistance = 10;
constexpr float PixelsPerUnit = Height / (1.2f * CameraDistance);
constexpr float CubeSide = 28;  // pixels

constexpr int ShipWidth = 64, ShipHeight = 24, ShipY = 440;
constexpr int ShipSpeed = 6;    // pixels a frame with an arrow key held, or the stick pushed over
constexpr float MostTilt = 8;   // degrees the saucer leans into a turn at most
constexpr int StartLives = 3;

const std::uint32_t Backdrop = PackColour(12, 16, 40);
const std::uint32_t Gold = PackColour(255, 190, 40);
const std::uint32_t Red = PackColour(230, 40, 40);
// The big words of the title and the game over screens, each in a colour of its own.
const std::uint32_t TitleInk = PackColour(255, 236, 140);
const std::uint32_t GameOverInk = PackColour(255, 96, 96);
const std::uint32_t Ink = PackColour(235, 235, 245);
const std::uint32_t Clear = PackColour(0, 0, 0);
const std::uint32_t HealthInk = PackColour(90, 220, 120);

enum class Screen { Title, Playing, GameOver };

struct Cube {
  bool falling = false;
  bool red = false;
  float x = 0, y = 0;  // its centre, in pixels
  float speed = 0;     // pixels a frame
  float spin = 0;      // degrees
};

struct Game {
  Screen screen = Screen::Title;
  int shipX = (Width - ShipWidth) / 2;
  float tilt = 0;      // degrees, clockwise
  int lastMouseX = -1;
  bool padSeen[5] = {};  // pads 1…4 said connected
  int score = 0;
  int lives = StartLives;
  int frame = 0;       // frames since the game started
  int nextCube = 0;    // the frame the next cube starts falling
  int shown = 0;       // frames shown since the start, for saying the frame rate now and then
  Cube cubes[MaxCubes];
  float starX[StarCount], starY[StarCount], starSpeed[StarCount];
};

Game game;

void Say(const char* line) {
  std::printf("%s\n", line);
  std::fflush(stdout);
}

void SayNumber(const char* what, int n) {
  std::printf("%s %d\n", what, n);
  std::fflush(stdout);
}

// Pixels to the cubes' plane: x to the right, y up, the screen's centre at the origin.
void PlaceAt(int object, float x, float y) {
  PlaceObject(object, (x - Width / 2) / PixelsPerUnit, (Height / 2 - y) / PixelsPerUnit, 0);
}

void MakeCube(int object, bool red, float side = CubeSide) {
  CreateCube(object, side / PixelsPerUnit);
  SetObjectColour(object, red ? Red : Gold);
}

void ShowLives() {
  for (int i = 0; i < StartLives; ++i) {
    if (i < game.lives) {
      ShowSprite(FirstLifeSprite + i, Width - 24 - 22 * i, 10, LifeImage);
    } else {
      DeleteSprite(FirstLifeSprite + i);
    }
  }
}

void ClearCubes() {
  for (int i = 0; i < MaxCubes; ++i) {
    if (game.cubes[i].falling) {
      DeleteObject(FirstCube + i);
      DeleteSprite(FirstRing + i);
    }
    game.cubes[i] = Cube{};
  }
}

// A square frame the size of a cube, its inside keyed out; tinted to each cube's colour, it
// marks the cube and is what the saucer must touch.
void MakeRing() {
  const int side = static_cast<int>(CubeSide);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const bool edge = x < 2 || y < 2 || x >= side - 2 || y >= side - 2;
      PlotDot(x, y, edge ? PackColour(255, 255, 255) : PackColour(0, 0, 0));
    }
  GrabImage(RingImage, 0, 0, side, side, 1);
}

void ShowRing(int i) {
  const Cube& cube = game.cubes[i];
  const float half = CubeSide / 2;
  ShowSprite(FirstRing + i, static_cast<int>(cube.x - half), static_cast<int>(cube.y - half),
             RingImage);
}

// A star's frame of the twinkle: each star at its own phase.
int StarFrame(int i) { return FirstStarFrame + (i + game.shown / 10) % StarFrames; }

// The backdrop's stars drift down at their own speeds, below the score and above the saucer.
constexpr int SkyTop = 40, SkyBottom = ShipY - 8;

void MakeStars() {
  for (int f = 0; f < StarFrames; ++f) CutImage(FirstStarFrame + f, StarSheet, 4 * f, 0, 4 * f + 4, 4);
  for (int i = 0; i < StarCount; ++i) {
    game.starX[i] = static_cast<float>(i * Width / StarCount + RandomInt(12));
    game.starY[i] = SkyTop + RandomReal(SkyBottom - SkyTop);
    game.starSpeed[i] = 0.2f + RandomReal(0.6f);
    ShowSprite(FirstStar + i, static_cast<int>(game.starX[i]), static_cast<int>(game.starY[i]),
               StarFrame(i));
    SetSpriteOpacity(FirstStar + i, 80 + RandomInt(150));
  }
}

void MoveStars() {
  for (int i = 0; i < StarCount; ++i) {
    game.starY[i] += game.starSpeed[i];
    if (game.starY[i] > SkyBottom) game.starY[i] = SkyTop;
    ShowSprite(FirstStar + i, static_cast<int>(game.starX[i]), static_cast<int>(game.starY[i]),
               StarFrame(i));
  }
}

void ShowTitle() {
  game.screen = Screen::Title;
  MakeCube(TitleGold, false, 44);
  MakeCube(TitleRed, true, 44);
  PlaceAt(TitleGold, 200, 300);
  PlaceAt(TitleRed, 440, 300);
  Say("title");
}

void StartGame() {
  if (game.screen == Screen::Title) {
    DeleteObject(TitleGold);
    DeleteObject(TitleRed);
  }
  ClearCubes();
  game.screen = Screen::Playing;
  game.score = 0;
  game.lives = StartLives;
  game.frame = 0;
  game.nextCube = 30;
  ShowLives();
  Say("playing");
}

void EndGame() {
  game.screen = Screen::GameOver;
  ClearCubes();
  std::printf("game over, score %d\n", game.score);
  std::fflush(stdout);
}

// A new cube at the top, somewhere along it; one in four is red. Cubes come faster and fall
// faster as the score grows.
void DropCube() {
  for (int i = 0; i < MaxCubes; ++i) {
    Cube& cube = game.cubes[i];
    if (cube.falling) continue;
    cube.falling = true;
    cube.red = RandomInt(3) == 0;
    cube.x = CubeSide + RandomReal(Width - 2 * CubeSide);
    cube.y = -CubeSide;
    cube.speed = 2.0f + RandomReal(1.5f) + 0.05f * game.score;
    cube.spin = RandomReal(360);
    MakeCube(FirstCube + i, cube.red);
    ShowRing(i);
    if (cube.red) {
      TintSprite(FirstRing + i, 230, 40, 40);
    } else {
      TintSprite(FirstRing + i, 255, 190, 40);
    }
    SetSpriteOpacity(FirstRing + i, 70);
    break;
  }
  const int gap = 50 - 2 * game.score;
  game.nextCube = game.frame + (gap < 18 ? 18 : gap) + RandomInt(20);
}

// Any pad plays: each one connected says so once, and any of them can start and steer.
void WatchPads() {
  for (int pad = 1; pad <= 4; ++pad) {
    const bool connected = GamepadConnected(pad);
    if (connected && !game.padSeen[pad]) {
      std::printf("pad %d %s\n", pad, GamepadName(pad));
      std::fflush(stdout);
    }
    game.padSeen[pad] = connected;
  }
}

bool StartPressed() {
  if (KeyPressed(KeyEnter)) return true;
  for (int pad = 1; pad <= 4; ++pad)
    if (GamepadPressed(pad, PadSouth)) return true;
  return false;
}

// The pads' steer this frame, in pixels: the left stick as far as it is pushed (the kit's dead
// zone keeps a resting stick at 0), the d-pad at the arrow keys' speed.
int PadSteer() {
  double steer = 0;
  for (int pad = 1; pad <= 4; ++pad) {
    steer += ShipSpeed * GamepadAxis(pad, PadLeftX);
    if (GamepadHeld(pad, PadLeft)) steer -= ShipSpeed;
    if (GamepadHeld(pad, PadRight)) steer += ShipSpeed;
  }
  return static_cast<int>(steer < 0 ? steer - 0.5 : steer + 0.5);
}

void SteerShip() {
  // The mouse steers when it moves; the arrow keys and the pads whenever they are held.
  const int mouseX = MouseX();
  if (game.lastMouseX >= 0 && mouseX != game.lastMouseX) game.shipX = mouseX - ShipWidth / 2;
  game.lastMouseX = mouseX;
  if (KeyHeld(KeyArrowLeft)) game.shipX -= ShipSpeed;
  if (KeyHeld(KeyArrowRight)) game.shipX += ShipSpeed;
  game.shipX += PadSteer();
  if (game.shipX < 0) game.shipX = 0;
  if (game.shipX > Width - ShipWidth) game.shipX = Width - ShipWidth;
}

// The saucer leans into its motion and rights itself when it stops, a quarter of the way a
// frame; shown where it is now, so the catches below meet it there.
void ShowShip(int fromX) {
  float lean = (game.shipX - fromX) * 1.5f;
  lean = lean > MostTilt ? MostTilt : lean < -MostTilt ? -MostTilt : lean;
  game.tilt += (lean - game.tilt) * 0.25f;
  ShowSprite(ShipSprite, game.shipX, ShipY, ShipImage);
  RotateSprite(ShipSprite, game.tilt);
}

void MoveCubes() {
  for (int i = 0; i < MaxCubes; ++i) {
    Cube& cube = game.cubes[i];
    if (!cube.falling) continue;
    cube.y += cube.speed;
    cube.spin = WrapDegrees(cube.spin + 3);  // rolling as it falls, its lit top coming round
    ShowRing(i);
    const bool caught = SpritesTouch(ShipSprite, FirstRing + i);
    if (caught || cube.y > Height + CubeSide) {
      DeleteObject(FirstCube + i);
      DeleteSprite(FirstRing + i);
      cube.falling = false;
    }
    if (caught && !cube.red) {
      ++game.score;
      PlaySound(CatchSound);
      SayNumber("score", game.score);
    } else if (caught) {
      --game.lives;
      PlaySound(LossSound);
      ShowLives();
      SayNumber("lives", game.lives);
    }
    if (cube.falling) {
      PlaceAt(FirstCube + i, cube.x, cube.y);
      SetObjectAngles(FirstCube + i, cube.spin, 30, 0);
    }
  }
}

void Play() {
  const int fromX = game.shipX;
  SteerShip();
  ShowShip(fromX);
  if (game.frame >= game.nextCube) DropCube();
  MoveCubes();
  ++game.frame;
  if (game.lives == 0) EndGame();
}

// ---- What the screen shows

void PrintAt(int x, int y, int size, std::uint32_t colour, const char* text) {
  SetFontHeight(size);
  SetTextColours(colour, Clear);
  SetPrintPosition(x, y);
  PrintText(text);
}

// Centred on x: TextWidth measures the text in the face and height it will be printed in.
void PrintCentred(int x, int y, int size, std::uint32_t colour, const char* text) {
  SetFontHeight(size);
  PrintAt(x - TextWidth(text) / 2, y, size, colour, text);
}

// The saucer's health under the lives: a dark trough, filled a third for each life left.
void DrawHealthBar() {
  constexpr int Left = 560, Top = 32, Right = 634, Bottom = 38;
  FillBox(Left - 1, Top - 1, Right + 1, Bottom + 1, PackColour(90, 90, 120));
  FillBox(Left, Top, Right, Bottom, PackColour(30, 30, 50));
  FillBox(Left, Top, Left + (Right - Left) * game.lives / StartLives, Bottom, HealthInk);
}

void DrawScore() {
  char line[32];
  std::snprintf(line, sizeof line, "Score %d", game.score);
  PrintAt(10, 8, 20, Ink, line);
}

void DrawFrameRate() {
  const int fps = FramesPerSecond();
  if (++game.shown % 300 == 0) SayNumber("fps", fps);
  char line[16];
  std::snprintf(line, sizeof line, "%d fps", fps);
  PrintAt(Width / 2 - 30, 12, 14, PackColour(120, 120, 150), line);
}

void DrawTitle() {
  static float spin = 0;
  spin = WrapDegrees(spin + 1.5f);
  SetObjectAngles(TitleGold, spin, 30, 0);
  SetObjectAngles(TitleRed, -spin, 30, 0);
  PrintCentred(Width / 2, 90, 48, TitleInk, "CUBE CATCHER");
  PrintCentred(200, 230, 18, Ink, "catch gold");
  PrintCentred(440, 230, 18, Ink, "dodge red");
  PrintCentred(Width / 2, 360, 16, Ink, "Arrow keys, the mouse or a pad steer the saucer");
  PrintCentred(Width / 2, 390, 22, TitleInk, "Press Enter or (A) to start");
}

void DrawGameOver() {
  char line[32];
  std::snprintf(line, sizeof line, "Score %d", game.score);
  PrintCentred(Width / 2, 120, 48, GameOverInk, "GAME OVER");
  PrintCentred(Width / 2, 200, 28, Ink, line);
  PrintCentred(Width / 2, 320, 18, Ink, "Enter or (A) plays again, Escape quits");
}

}  // namespace

void DemoMain() {
  SetDisplay(Width, Height, 32, 1);
  SetCaption("Cube Catcher");
  SetFrameRateCap(60);
  SetBackdropColour(Backdrop);
  DisableAutoCamera();
  PlaceCamera(0, 0, -CameraDistance);
  SetLightColour(0, 255, 245, 230);
  SetAmbientColour(PackColour(200, 200, 230));

  // A file that cannot be read leaves a line on standard error; the game still plays, without
  // that picture or sound.
  if (!LoadImage(ShipImage, "assets/ship.png")) {
    // A plain hull instead: the catches need a saucer to touch.
    for (int y = 12; y < ShipHeight - 2; ++y)
      for (int x = 0; x < ShipWidth; ++x) PlotDot(x, y, PackColour(60, 200, 255));
    GrabImage(ShipImage, 0, 0, ShipWidth, ShipHeight, 1);
  }
  LoadImage(LifeImage, "assets/life.png");
  LoadImage(StarSheet, "assets/stars.png");
  LoadSound(CatchSound, "assets/catch.wav");
  LoadSound(LossSound, "assets/loss.wav");
  MakeRing();
  MakeStars();
  ShowSprite(ShipSprite, game.shipX, ShipY, ShipImage);

  ShowTitle();
  while (KeepRunning()) {
    WatchPads();
    switch (game.screen) {
      case Screen::Title:
        DrawTitle();
        if (StartPressed() || MousePressed(MouseLeft)) StartGame();
        break;
      case Screen::Playing:
        Play();
        DrawScore();
        DrawHealthBar();
        break;
      case Screen::GameOver:
        DrawGameOver();
        if (StartPressed()) StartGame();
        break;
    }
    MoveStars();
    if (game.screen != Screen::Playing) ShowShip(game.shipX);  // righting itself
    DrawFrameRate();
    PresentFrame();
  }
}
