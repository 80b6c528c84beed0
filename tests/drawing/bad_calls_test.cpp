// Every drawing operation called with what it refuses: bad numbers, numbers never created,
// components outside 0…255, NaN and infinite reals. Each call must leave its error code, no
// GL error, and the picture exactly as it was, both the frame being built and every frame
// after (so nothing was stored either).
#include <climits>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "tests/drawing/drawing_fixture.h"

namespace drawing_test {
namespace {

using kit::KitError;

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();
constexpr int BadNumbers[] = {0, -1, 22'000'001, INT_MIN, INT_MAX};
constexpr float BadReals[] = {NaN, Inf, -Inf};
constexpr int BadComponents[] = {256, -1, INT_MAX, INT_MIN};
constexpr int Sprite = 1, Object = 1;
constexpr int NeverSprite = 5, NeverObject = 7, NeverImage = 9;

// "(value)", built by appending: GCC 12 warns (-Wrestrict, a false positive) on
// "(" + std::to_string(value) + ")".
template <typename T>
std::string Tag(T value) {
  return std::string("(").append(std::to_string(value)).append(")");
}

struct BadCall {
  std::string name;
  std::function<void()> call;
  KitError error;
};

std::vector<BadCall> BadCalls() {
  std::vector<BadCall> calls;
  const auto add = [&](std::string name, std::function<void()> call, KitError error) {
    calls.push_back({std::move(name), std::move(call), error});
  };
  for (int n : BadNumbers) {
    const std::string tag = Tag(n);
    add("ShowSprite" + tag, [n] { ShowSprite(n, 0, 0, 1); }, KitError::BadNumber);
    add("ShowSprite image" + tag, [n] { ShowSprite(Sprite, 0, 0, n); }, KitError::BadNumber);
    add("ResizeSprite" + tag, [n] { ResizeSprite(n, 8, 8); }, KitError::BadNumber);
    add("TintSprite" + tag, [n] { TintSprite(n, 0, 0, 0); }, KitError::BadNumber);
    add("SetSpriteOpacity" + tag, [n] { SetSpriteOpacity(n, 0); }, KitError::BadNumber);
    add("CreateCube" + tag, [n] { CreateCube(n, 10); }, KitError::BadNumber);
    add("PlaceObject" + tag, [n] { PlaceObject(n, 0, 0, 0); }, KitError::BadNumber);
    add("SetObjectAngles" + tag, [n] { SetObjectAngles(n, 0, 0, 0); }, KitError::BadNumber);
    add("SetObjectColour" + tag, [n] { SetObjectColour(n, 0xFF000000); }, KitError::BadNumber);
    add("DeleteSprite" + tag, [n] { DeleteSprite(n); }, KitError::BadNumber);
    add("DeleteImage" + tag, [n] { DeleteImage(n); }, KitError::BadNumber);
    add("DeleteObject" + tag, [n] { DeleteObject(n); }, KitError::BadNumber);
  }
  add("DeleteSprite, no such sprite", [] { DeleteSprite(NeverSprite); }, KitError::NoSuchSprite);
  add("DeleteImage, no such image", [] { DeleteImage(NeverImage); }, KitError::NoSuchImage);
  add("DeleteObject, no such object", [] { DeleteObject(NeverObject); }, KitError::NoSuchObject);
  add("PrintText null", [] { PrintText(nullptr); }, KitError::BadArgument);
  add("ShowSprite, no such image", [] { ShowSprite(NeverSprite, 0, 0, NeverImage); },
      KitError::NoSuchImage);
  add("ResizeSprite, no such sprite", [] { ResizeSprite(NeverSprite, 8, 8); }, KitError::NoSuchSprite);
  add("TintSprite, no such sprite", [] { TintSprite(NeverSprite, 0, 0, 0); }, KitError::NoSuchSprite);
  add("SetSpriteOpacity, no such sprite", [] { SetSpriteOpacity(NeverSprite, 0); },
      KitError::NoSuchSprite);
  add("PlaceObject, no such object", [] { PlaceObject(NeverObject, 0, 0, 0); }, KitError::NoSuchObject);
  add("SetObjectAngles, no such object", [] { SetObjectAngles(NeverObject, 0, 0, 0); },
      KitError::NoSuchObject);
  add("SetObjectColour, no such object", [] { SetObjectColour(NeverObject, 0); },
      KitError::NoSuchObject);

  add("ResizeSprite width -1", [] { ResizeSprite(Sprite, -1, 8); }, KitError::ValueOutOfRange);
  add("ResizeSprite height INT_MIN", [] { ResizeSprite(Sprite, 8, INT_MIN); }, KitError::ValueOutOfRange);
  for (int c : BadComponents) {
    const std::string tag = Tag(c);
    add("TintSprite red" + tag, [c] { TintSprite(Sprite, c, 0, 0); }, KitError::ValueOutOfRange);
    add("TintSprite green" + tag, [c] { TintSprite(Sprite, 0, c, 0); }, KitError::ValueOutOfRange);
    add("TintSprite blue" + tag, [c] { TintSprite(Sprite, 0, 0, c); }, KitError::ValueOutOfRange);
    add("SetSpriteOpacity" + tag, [c] { SetSpriteOpacity(Sprite, c); }, KitError::ValueOutOfRange);
    add("SetLightColour red" + tag, [c] { SetLightColour(0, c, 0, 0); }, KitError::ValueOutOfRange);
    add("SetLightColour green" + tag, [c] { SetLightColour(0, 0, c, 0); }, KitError::ValueOutOfRange);
    add("SetLightColour blue" + tag, [c] { SetLightColour(0, 0, 0, c); }, KitError::ValueOutOfRange);
  }
  for (int light : {-1, 1, 8, INT_MAX, INT_MIN}) {
    add("SetLightColour light " + std::to_string(light), [light] { SetLightColour(light, 0, 0, 0); },
        KitError::BadArgument);
  }

  for (float r : BadReals) {
    const std::string tag = Tag(r);
    add("CreateCube edge" + tag, [r] { CreateCube(NeverObject, r); }, KitError::BadReal);
    add("PlaceObject x" + tag, [r] { PlaceObject(Object, r, 0, 0); }, KitError::BadReal);
    add("PlaceObject y" + tag, [r] { PlaceObject(Object, 0, r, 0); }, KitError::BadReal);
    add("PlaceObject z" + tag, [r] { PlaceObject(Object, 0, 0, r); }, KitError::BadReal);
    add("SetObjectAngles x" + tag, [r] { SetObjectAngles(Object, r, 0, 0); }, KitError::BadReal);
    add("SetObjectAngles y" + tag, [r] { SetObjectAngles(Object, 0, r, 0); }, KitError::BadReal);
    add("SetObjectAngles z" + tag, [r] { SetObjectAngles(Object, 0, 0, r); }, KitError::BadReal);
    add("PlaceCamera x" + tag, [r] { PlaceCamera(r, 0, -250); }, KitError::BadReal);
    add("PlaceCamera y" + tag, [r] { PlaceCamera(0, r, -250); }, KitError::BadReal);
    add("PlaceCamera z" + tag, [r] { PlaceCamera(0, 0, r); }, KitError::BadReal);
    add("PrintReal" + tag, [r] { PrintReal(r); }, KitError::BadReal);
  }
  for (float edge : {0.0f, -0.0f, -1.0f, -std::numeric_limits<float>::max()}) {
    add("CreateCube edge " + std::to_string(edge), [edge] { CreateCube(NeverObject, edge); },
        KitError::ValueOutOfRange);
  }
  return calls;
}

class BadCallTest : public DrawingTest {
 protected:
  // A scene in which every refused value would show: a stretched, tinted, translucent sprite
  // over a turned, coloured cube, lit white, and opaque text waiting at (560, 420).
  void SetUp() override {
    DrawingTest::SetUp();
    MakeGradientImage(1);
    ShowSprite(Sprite, 100, 100, 1);
    ResizeSprite(Sprite, 48, 40);
    TintSprite(Sprite, 200, 150, 100);
    SetSpriteOpacity(Sprite, 128);
    DisableAutoCamera();
    PlaceCamera(0, 0, -250);
    CreateCube(Object, 100);
    PlaceObject(Object, 20, -10, 30);
    SetObjectAngles(Object, 10, 20, 30);
    SetObjectColour(Object, PackColour(200, 100, 50));
    SetLightColour(0, 255, 255, 255);
    SetAmbientColour(PackColour(255, 255, 255));
    UseOpaqueText();
    SetFontHeight(32);
    SetTextColours(PackColour(255, 255, 255), PackColour(32, 32, 128));
    SetPrintPosition(560, 420);
    kit::ClearError();
  }

  // The frame as the next PresentFrame would show it.
  std::vector<std::uint32_t> NextFrame() {
    StartFrame();
    DrawSpritesNow();
    ReadBack();
    return Pixels();
  }
  std::vector<std::uint32_t> FrameBeingBuilt() {
    ReadBack();
    return Pixels();
  }
};

TEST_F(BadCallTest, IsRefusedWithItsErrorAndChangesNothing) {
  const std::vector<std::uint32_t> scene = NextFrame();
  for (const BadCall& bad : BadCalls()) {
    SCOPED_TRACE(bad.name);
    const std::vector<std::uint32_t> building = FrameBeingBuilt();
    kit::ClearError();
    bad.call();
    EXPECT_EQ(kit::LastError(), bad.error);
    EXPECT_TRUE(FrameBeingBuilt() == building) << "drew into the frame being built";
    EXPECT_TRUE(NextFrame() == scene) << "changed what later frames show";
    EXPECT_EQ(kit::GlErrorCount(), 0);
  }
  // Nothing was made by a refused call, and the print position never moved.
  kit::ClearError();
  ResizeSprite(NeverSprite, 8, 8);
  EXPECT_EQ(kit::LastError(), KitError::NoSuchSprite);
  PlaceObject(NeverObject, 0, 0, 0);
  EXPECT_EQ(kit::LastError(), KitError::NoSuchObject);
  StartFrame();
  PrintReal(1);
  ReadBack();
  EXPECT_TRUE(ColourNear(Pixel(560, 420), {32, 32, 128}, Exact));
  EXPECT_TRUE(ColourNear(Pixel(559, 420), {BackdropRed, BackdropGreen, BackdropBlue}, Exact));
}

TEST_F(BadCallTest, ExtremeButValidValuesAreTakenWithoutHarm) {
  // Finite reals at the ends of the float range and ints at the ends of int: taken as given,
  // drawn or clipped away, never an error. Each call leaves a picture told in advance from the
  // scene's, and once every value is put back the scene is exactly what it was.
  const std::vector<std::uint32_t> scene = NextFrame();
  const float big = std::numeric_limits<float>::max();
  static constexpr Rgb Backdrop = {BackdropRed, BackdropGreen, BackdropBlue};
  // What pixel (x, y) shows, given the scene's pixel there.
  using Picture = std::function<Rgb(int x, int y, Rgb scene)>;
  // The sprite's rectangle, (100, 100) 48×40, lies over the backdrop alone.
  const Picture withoutSprite = [](int x, int y, Rgb scene) {
    return x >= 100 && x < 148 && y >= 100 && y < 140 ? Backdrop : scene;
  };
  const Picture backdropOnly = [](int, int, Rgb) { return Backdrop; };
  // INT_MAX pixels square from (100, 100): what is on the buffer of it is all the first
  // texel (level 1), tinted (200, 150, 100) and blended at 128 over what lies below.
  const Picture firstTexelOverTheRest = [&](int x, int y, Rgb scene) {
    const Rgb below = withoutSprite(x, y, scene);
    if (x < 100 || y < 100) return below;
    return Rgb{Blend(1, 200, 128, below.r), Blend(1, 150, 128, below.g), Blend(1, 100, 128, below.b)};
  };
  struct Extreme {
    const char* name;
    std::function<void()> call;
    const Picture& shows;
    int tolerance;  // OneStep where a translucent sprite is blended, else Exact
  };
  const Extreme calls[] = {
      {"sprite INT_MAX square at its place", [] { ResizeSprite(Sprite, INT_MAX, INT_MAX); },
       firstTexelOverTheRest, OneStep},
      {"sprite at (INT_MIN, INT_MAX)", [] { ShowSprite(Sprite, INT_MIN, INT_MAX, 1); },
       withoutSprite, Exact},
      {"sprite INT_MAX square there", [] { ResizeSprite(Sprite, INT_MAX, INT_MAX); },
       withoutSprite, Exact},
      {"sprite at (INT_MAX, INT_MIN)", [] { ShowSprite(Sprite, INT_MAX, INT_MIN, 1); },
       withoutSprite, Exact},
      {"box at the float range's ends", [big] { PlaceObject(Object, big, -big, big); },
       backdropOnly, Exact},
      {"box turned by huge angles", [big] { SetObjectAngles(Object, big, -big, 1e30f); },
       backdropOnly, Exact},
      // Made again at the origin: the camera stands inside it, and its faces all look away.
      {"box of the largest edge", [big] { CreateCube(Object, big); }, backdropOnly, Exact},
      {"camera at the float range's ends", [big] { PlaceCamera(-big, big, -big); },
       backdropOnly, Exact},
      {"black box", [] { SetObjectColour(Object, 0); }, backdropOnly, Exact},
      {"ambient with alpha 0", [] { SetAmbientColour(0x00FFFFFF); }, backdropOnly, Exact},
      {"print position at (INT_MAX, INT_MIN)", [] { SetPrintPosition(INT_MAX, INT_MIN); },
       backdropOnly, Exact},
      {"the largest real printed", [big] { PrintReal(big); }, backdropOnly, Exact},
      {"text colours at the ends", [] { SetTextColours(0, 0xFFFFFFFF); }, backdropOnly, Exact},
  };
  for (const Extreme& extreme : calls) {
    SCOPED_TRACE(extreme.name);
    kit::ClearError();
    extreme.call();
    EXPECT_EQ(kit::LastError(), KitError::None);
    const std::vector<std::uint32_t> frame = NextFrame();
    ASSERT_EQ(frame.size(), scene.size());
    int wrong = 0;
    testing::AssertionResult first = testing::AssertionSuccess();
    for (int y = 0; y < Height(); ++y) {
      for (int x = 0; x < Width(); ++x) {
        const std::size_t i = static_cast<std::size_t>(y) * Width() + x;
        testing::AssertionResult same =
            ColourNear(frame[i], extreme.shows(x, y, RgbOf(scene[i])), extreme.tolerance);
        if (!same && wrong++ == 0) first = same << " at " << x << "," << y;
      }
    }
    EXPECT_EQ(wrong, 0) << "pixels unlike the expected picture; the first: " << first.message();
  }
  for (int line = 0; line < 3; ++line) PrintReal(1);  // print lines past INT_MIN + 3 × 32
  EXPECT_EQ(kit::LastError(), KitError::None);
  const std::vector<std::uint32_t> printed = FrameBeingBuilt();
  EXPECT_TRUE(printed == NextFrame()) << "text printed off the buffer drew on it";

  // Every value back as the scene had it: the very same picture.
  ShowSprite(Sprite, 100, 100, 1);
  ResizeSprite(Sprite, 48, 40);
  CreateCube(Object, 100);
  PlaceObject(Object, 20, -10, 30);
  SetObjectAngles(Object, 10, 20, 30);
  SetObjectColour(Object, PackColour(200, 100, 50));
  PlaceCamera(0, 0, -250);
  SetAmbientColour(PackColour(255, 255, 255));
  SetTextColours(PackColour(255, 255, 255), PackColour(32, 32, 128));
  EXPECT_TRUE(NextFrame() == scene) << "an extreme value left something behind";
}

}  // namespace
}  // namespace drawing_test
