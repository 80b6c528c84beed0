// Spheres, planes, scale and textures read back from the back buffer, on the program's
// 1024×768 display with the camera at (0, 0, −250), against a model of each pixel: the ray
// through the pixel's centre, the shape it meets, and the lighting formula at the hit.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "tests/drawing/drawing_fixture.h"

namespace drawing_test {
namespace {

constexpr int DisplayW = 1024, DisplayH = 768;
constexpr int CentreX = DisplayW / 2, CentreY = DisplayH / 2;
constexpr double CameraZ = -250;
// tan(61.962135° / 2) = 0.6: the view's half-height at distance d is 0.6 d, its half-width 0.8 d.
constexpr double HalfHeight = 0.6, HalfWidth = 0.8;
// −L̂ for the default light, (0.1, −0.7, 0.2) travelling.
constexpr double ToLight[3] = {-0.1 / 0.734847, 0.7 / 0.734847, -0.2 / 0.734847};
constexpr Rgb Backdrop = {BackdropRed, BackdropGreen, BackdropBlue};

struct V3 {
  double x, y, z;
};

// The ray through pixel (px, py)'s centre, from the camera, as a direction in the world.
V3 RayThrough(double px, double py) {
  return {((px + 0.5) / CentreX - 1) * HalfWidth, (1 - (py + 0.5) / CentreY) * HalfHeight, 1};
}

// An axis-aligned ellipsoid at `centre` with these radii: the first hit in front of the
// camera, as the ray's parameter and the outward normal there.
struct Hit {
  double t;
  V3 normal;
};
std::optional<Hit> EllipsoidHit(V3 centre, V3 radii, V3 ray) {
  const V3 o = {-centre.x / radii.x, -centre.y / radii.y, (CameraZ - centre.z) / radii.z};
  const V3 d = {ray.x / radii.x, ray.y / radii.y, ray.z / radii.z};
  const double a = d.x * d.x + d.y * d.y + d.z * d.z;
  const double b = o.x * d.x + o.y * d.y + o.z * d.z;
  const double c = o.x * o.x + o.y * o.y + o.z * o.z - 1;
  const double disc = b * b - a * c;
  if (disc < 0) return std::nullopt;
  const double t = (-b - std::sqrt(disc)) / a;
  if (t < 0) return std::nullopt;
  const V3 p = {o.x + t * d.x, o.y + t * d.y, o.z + t * d.z};  // on the unit sphere
  // The normal of the scaled sphere: the inverse transpose of the scale, p / radii.
  const V3 n = {p.x / radii.x, p.y / radii.y, p.z / radii.z};
  const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  return Hit{t, V3{n.x / length, n.y / length, n.z / length}};
}

std::optional<V3> EllipsoidNormal(V3 centre, V3 radii, V3 ray) {
  const auto hit = EllipsoidHit(centre, radii, ray);
  if (!hit) return std::nullopt;
  return hit->normal;
}

// Within `tolerance` on every channel, for loops over every pixel (ColourNear says why).
bool Near(std::uint32_t pixel, Rgb expected, int tolerance) {
  const Rgb a = RgbOf(pixel);
  return std::abs(a.r - expected.r) <= tolerance && std::abs(a.g - expected.g) <= tolerance &&
         std::abs(a.b - expected.b) <= tolerance;
}

// Ambient 63 + colour × max(0, N·−L̂), clamped.
Rgb Lit(Rgb colour, V3 n) {
  const double lit = std::max(0.0, n.x * ToLight[0] + n.y * ToLight[1] + n.z * ToLight[2]);
  const auto channel = [&](int c) {
    return std::min(255, static_cast<int>(std::lround(63 + c * lit)));
  };
  return {channel(colour.r), channel(colour.g), channel(colour.b)};
}

class ShapeTest : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    SetDisplay(DisplayW, DisplayH, 32, 0);
    DisableAutoCamera();
    PlaceCamera(0, 0, static_cast<float>(CameraZ));
    SetLightColour(0, 255, 255, 255);
    SetAmbientColour(PackColour(255, 255, 255));
  }

  // Saves the frame read back as a PPM when KIT_TEST_DUMP names a folder (to look at a
  // failure).
  void Dump(const char* name) const {
    const char* folder = std::getenv("KIT_TEST_DUMP");
    if (folder == nullptr) return;
    const std::string path = std::string(folder) + "/" + name + ".ppm";
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
      std::fprintf(f, "P6 %d %d 255\n", Width(), Height());
      for (std::uint32_t p : Pixels()) {
        const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16),
                                      static_cast<unsigned char>(p >> 8),
                                      static_cast<unsigned char>(p)};
        std::fwrite(rgb, 1, 3, f);
      }
      std::fclose(f);
    }
  }

  struct Ellipsoid {
    V3 centre, radii;
    Rgb colour;
  };
  // A plane facing the camera across the whole view, at this z.
  struct Wall {
    double z;
    Rgb colour;
  };

  // Every pixel against the ellipsoids' model, the nearest hit showing: inside one by more
  // than a pixel, its lit colour to within two steps (the normal is worked out per pixel in
  // both, in float on the GPU and in double here, and a 8-bit rounding on top); outside all
  // by more than a pixel, the backdrop or the wall; the pixels within a pixel of an outline
  // are left out.
  void ExpectEllipsoids(const std::vector<Ellipsoid>& ellipsoids, const Wall* wall = nullptr) {
    constexpr int None = -1, OnWall = -2;
    // What the pixel's ray meets first (an ellipsoid's index, None or OnWall), and the
    // ellipsoid's normal there.
    const auto nearest = [&](int x, int y, V3* normal) {
      int found = wall != nullptr ? OnWall : None;
      double t = wall != nullptr ? wall->z - CameraZ : 0;  // the ray's z step is 1
      for (int i = 0; i < static_cast<int>(ellipsoids.size()); ++i) {
        const auto hit = EllipsoidHit(ellipsoids[i].centre, ellipsoids[i].radii, RayThrough(x, y));
        if (hit && (found == None || hit->t < t)) {
          found = i, t = hit->t;
          if (normal != nullptr) *normal = hit->normal;
        }
      }
      return found;
    };
    int inside = 0, bad = 0;
    for (int y = 0; y < DisplayH; ++y) {
      for (int x = 0; x < DisplayW; ++x) {
        V3 n{};
        const int shown = nearest(x, y, &n);
        bool edge = false;
        for (int k = 0; k < 4 && !edge; ++k) {
          const int ox = k == 0 ? -1 : k == 1 ? 1 : 0, oy = k == 2 ? -1 : k == 3 ? 1 : 0;
          edge = nearest(x + ox, y + oy, nullptr) != shown;
        }
        if (edge) continue;
        const Rgb expected = shown >= 0       ? Lit(ellipsoids[shown].colour, n)
                             : shown == None ? Backdrop
                                             : Lit(wall->colour, {0, 0, -1});
        inside += shown >= 0;
        constexpr int Tolerance = 2;
        if (!Near(Pixel(x, y), expected, Tolerance) && ++bad <= 5) {
          ADD_FAILURE() << "pixel (" << x << ", " << y << "): "
                        << ColourNear(Pixel(x, y), expected, Tolerance).message();
        }
      }
    }
    EXPECT_EQ(bad, 0);
    EXPECT_GT(inside, 100);
  }

  void ExpectEllipsoid(V3 centre, V3 radii, Rgb colour) {
    ExpectEllipsoids({{centre, radii, colour}});
  }

  // A 64×64 image of four 32×32 quadrants, grabbed as `image` (mode 0): top-left, top-right,
  // bottom-left, bottom-right.
  static void MakeQuadrantImage(int image, const std::array<Rgb, 4>& quadrants) {
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 64; ++x) {
        const Rgb c = quadrants[(y >= 32) * 2 + (x >= 32)];
        PlotDot(x, y, PackColour(c.r, c.g, c.b));
      }
    }
    GrabImage(image, 0, 0, 64, 64, 0);
  }
};

constexpr std::array<Rgb, 4> Quadrants = {Rgb{255, 0, 0}, Rgb{0, 255, 0}, Rgb{0, 0, 255},
                                          Rgb{255, 255, 0}};

TEST_F(ShapeTest, ASphereIsRoundAndLitPerPixelAsTheModel) {
  struct Case {
    const char* name;
    float diameter, x, y, z;
    float sx, sy, sz;
  };
  const Case cases[] = {
      {"in the middle", 200, 0, 0, 0, 1, 1, 1},
      {"off centre, far", 60, 120, -70, 300, 1, 1, 1},
      // Scaled along x only: an ellipsoid, its normals through the inverse transpose.
      {"stretched", 100, 0, 20, 0, 2.5f, 1, 1},
      // Flat, the eye outside it but inside the sphere round it, which no square facing the
      // eye can cover: drawn on its box.
      {"flat, near the eye", 200, 0, -40, -200, 1, 0.1f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CreateSphere(1, c.diameter);
    PlaceObject(1, c.x, c.y, c.z);
    ScaleObject(1, c.sx, c.sy, c.sz);
    SetObjectColour(1, PackColour(200, 150, 100));
    StartFrame();
    ReadBack();
    Dump(c.name);
    const double r = c.diameter / 2.0;
    ExpectEllipsoid({c.x, c.y, c.z}, {r * c.sx, r * c.sy, r * c.sz}, {200, 150, 100});
  }
}

TEST_F(ShapeTest, SpheresOnTheirSquaresAndOnTheirBoxesInOneFrameStackByDepth) {
  // One run of spheres: the second flat and near the eye (drawn on its box), the others on
  // their squares; the third in front of the first, the fourth behind the camera.
  const Ellipsoid spheres[] = {
      {{120, -70, 300}, {30, 30, 30}, {200, 150, 100}},
      {{0, -40, -200}, {100, 10, 100}, {100, 200, 150}},
      {{100, -60, 200}, {20, 20, 20}, {150, 100, 200}},
      {{0, 0, -400}, {50, 50, 50}, {255, 255, 255}},
  };
  for (int i = 0; i < 4; ++i) {
    const Ellipsoid& e = spheres[i];
    const auto f = [](double v) { return static_cast<float>(v); };
    CreateSphere(i + 1, f(2 * e.radii.x));
    ScaleObject(i + 1, 1, f(e.radii.y / e.radii.x), f(e.radii.z / e.radii.x));
    PlaceObject(i + 1, f(e.centre.x), f(e.centre.y), f(e.centre.z));
    SetObjectColour(i + 1, PackColour(e.colour.r, e.colour.g, e.colour.b));
  }
  StartFrame();
  ReadBack();
  Dump("spheres-mixed");
  ExpectEllipsoids({spheres, spheres + 4});
}

TEST_F(ShapeTest, ASphereThroughAPlaneShowsOnlyWhereItIsInFront) {
  // A plane filling the view at z = 0 and a sphere of radius 100 whose centre is behind it,
  // at z = 50 (and off to the side, at x = 40): only its cap in front of the plane shows,
  // as a pixel's ray meets the sphere or the plane first. Its depth is the hit's own, not
  // the face it is drawn on (which lies behind the plane).
  const Ellipsoid sphere = {{40, 0, 50}, {100, 100, 100}, {200, 150, 100}};
  const Wall wall = {0, {100, 200, 50}};
  CreatePlane(1, 2000, 2000);
  SetObjectColour(1, PackColour(wall.colour.r, wall.colour.g, wall.colour.b));
  CreateSphere(2, 200);
  PlaceObject(2, 40, 0, 50);
  SetObjectColour(2, PackColour(sphere.colour.r, sphere.colour.g, sphere.colour.b));
  StartFrame();
  ReadBack();
  Dump("sphere-through-plane");
  ExpectEllipsoids({sphere}, &wall);
}

TEST_F(ShapeTest, APlaneFacesTheCameraAndIsSeenFromItsFrontOnly) {
  // 200 × 150 at z = 0, 250 in front of the camera: x = ±100 lands at 512 ± 512 × 100 / 200,
  // y = ±75 at 384 ∓ 384 × 75 / 150.
  CreatePlane(1, 200, 150);
  SetObjectColour(1, PackColour(100, 200, 50));
  StartFrame();
  ReadBack();
  const std::array<int, 4> box = {256, 192, 767, 575};
  for (int y = 0; y < DisplayH; y += 3) {
    for (int x = 0; x < DisplayW; x += 3) {
      const bool inside = x > box[0] && x < box[2] && y > box[1] && y < box[3];
      const bool outside = x < box[0] - 1 || x > box[2] + 1 || y < box[1] - 1 || y > box[3] + 1;
      if (inside) {
        ASSERT_TRUE(ColourNear(Pixel(x, y), Lit({100, 200, 50}, {0, 0, -1}), OneStep));
      }
      if (outside) {
        ASSERT_TRUE(ColourNear(Pixel(x, y), Backdrop, Exact));
      }
    }
  }
  // Turned half round, its back is to the camera: nothing.
  SetObjectAngles(1, 0, 180, 0);
  StartFrame();
  ReadBack();
  EXPECT_TRUE(ColourNear(Pixel(CentreX, CentreY), Backdrop, Exact));
  // Laid down as a floor below the eye (angles 90 about x): its front faces up, lit from
  // above by N = (0, 1, 0).
  SetObjectAngles(1, 90, 0, 0);
  PlaceObject(1, 0, -50, 0);
  StartFrame();
  ReadBack();
  EXPECT_TRUE(ColourNear(Pixel(CentreX, CentreY + 100), Lit({100, 200, 50}, {0, 1, 0}), OneStep));
}

TEST_F(ShapeTest, ScaleActsAlongTheObjectsOwnAxesBeforeItsAngles) {
  // A cube of edge 20 scaled (1, 4, 1) is a pillar 20 wide and 80 tall; turned 90° about z it
  // lies across: 80 wide and 20 tall. Its front face at z = −10 is 240 from the camera, so a
  // length L there spans 512 L / 192 pixels across and 384 L / 144 down.
  struct Case {
    const char* name;
    float az;
    double width, height;  // of the front face, world units
  };
  const Case cases[] = {{"upright", 0, 20, 80}, {"turned", 90, 80, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CreateCube(1, 20);
    ScaleObject(1, 1, 4, 1);
    SetObjectAngles(1, 0, 0, c.az);
    SetObjectColour(1, PackColour(255, 255, 255));
    StartFrame();
    ReadBack();
    int left = DisplayW, right = -1, top = DisplayH, bottom = -1;
    for (int y = 0; y < DisplayH; ++y) {
      for (int x = 0; x < DisplayW; ++x) {
        if (!Near(Pixel(x, y), Lit({255, 255, 255}, {0, 0, -1}), OneStep)) continue;
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
    }
    EXPECT_NEAR(right - left + 1, 512 * c.width / 192, 1.5);
    EXPECT_NEAR(bottom - top + 1, 384 * c.height / 144, 1.5);
  }
}

TEST_F(ShapeTest, ATextureShowsItsQuadrantsOnACubeFaceAPlaneAndTheSpheresPoles) {
  MakeQuadrantImage(2, Quadrants);
  const auto lit = [](Rgb c, V3 n) { return Lit(c, n); };
  // A cube of edge 100: its front face at z = −50 spans ±50, 200 from the camera, so a
  // quarter of the face's side (25) is 64 pixels across and 48 down; each quadrant's middle.
  CreateCube(1, 100);
  TextureObject(1, 2);
  StartFrame();
  ReadBack();
  Dump("textured-cube");
  const int qx = 64, qy = 48;
  EXPECT_TRUE(ColourNear(Pixel(CentreX - qx, CentreY - qy), lit(Quadrants[0], {0, 0, -1}), OneStep));
  EXPECT_TRUE(ColourNear(Pixel(CentreX + qx, CentreY - qy), lit(Quadrants[1], {0, 0, -1}), OneStep));
  EXPECT_TRUE(ColourNear(Pixel(CentreX - qx, CentreY + qy), lit(Quadrants[2], {0, 0, -1}), OneStep));
  EXPECT_TRUE(ColourNear(Pixel(CentreX + qx, CentreY + qy), lit(Quadrants[3], {0, 0, -1}), OneStep));
  // SetObjectColour tints it: half red.
  SetObjectColour(1, PackColour(128, 255, 255));
  StartFrame();
  ReadBack();
  EXPECT_TRUE(ColourNear(Pixel(CentreX - qx, CentreY - qy), lit({128, 0, 0}, {0, 0, -1}), OneStep));
  EXPECT_TRUE(ColourNear(Pixel(CentreX + qx, CentreY - qy), lit({0, 255, 0}, {0, 0, -1}), OneStep));

  // A plane of 200 × 150 at z = 0: its corners are (256, 192) to (767, 575); 10 pixels in
  // from each, the image's own corner.
  DeleteObject(1);
  CreatePlane(3, 200, 150);
  TextureObject(3, 2);
  StartFrame();
  ReadBack();
  Dump("textured-plane");
  EXPECT_TRUE(ColourNear(Pixel(266, 202), lit(Quadrants[0], {0, 0, -1}), OneStep));
  EXPECT_TRUE(ColourNear(Pixel(757, 202), lit(Quadrants[1], {0, 0, -1}), OneStep));
  EXPECT_TRUE(ColourNear(Pixel(266, 565), lit(Quadrants[2], {0, 0, -1}), OneStep));
  EXPECT_TRUE(ColourNear(Pixel(757, 565), lit(Quadrants[3], {0, 0, -1}), OneStep));

  // A sphere turned so that a pole faces the camera: the top pole (x −90°) shows the image's
  // top half, the bottom pole (x 90°) its bottom half, here red over blue; and from the
  // side (unturned) the sphere's middle shows where they meet, red above, blue below.
  DeleteObject(3);
  MakeQuadrantImage(5, {Rgb{255, 0, 0}, Rgb{255, 0, 0}, Rgb{0, 0, 255}, Rgb{0, 0, 255}});
  CreateSphere(4, 200);
  TextureObject(4, 5);
  struct View {
    const char* name;
    float ax;
    int dy;
    Rgb colour;
    V3 normal;
  };
  const View views[] = {
      {"top pole", -90, 0, {255, 0, 0}, {0, 0, -1}},
      {"bottom pole", 90, 0, {0, 0, 255}, {0, 0, -1}},
      // 30 pixels above and below the middle of the front: the normal of the sphere of
      // radius 100 at 250 there, from the model.
      {"upper front", 0, -30, {255, 0, 0}, *EllipsoidNormal({0, 0, 0}, {100, 100, 100}, RayThrough(CentreX, CentreY - 30))},
      {"lower front", 0, 30, {0, 0, 255}, *EllipsoidNormal({0, 0, 0}, {100, 100, 100}, RayThrough(CentreX, CentreY + 30))},
  };
  for (const View& v : views) {
    SCOPED_TRACE(v.name);
    SetObjectAngles(4, v.ax, 0, 0);
    StartFrame();
    ReadBack();
    Dump(v.name);
    EXPECT_TRUE(ColourNear(Pixel(CentreX, CentreY + v.dy), lit(v.colour, v.normal), OneStep));
  }
}

TEST_F(ShapeTest, AFarTexturedObjectShowsItsImagesAverageNotItsTexels) {
  // A 256×256 checkerboard of single black and white texels, on a plane and a sphere so far
  // off that 70 pixels show 256 texels: mipmapped, every pixel is near the average, grey 127
  // (lit: 63 + 127.5 × 0.272 = 98); point-sampled it would be black or white pixel by pixel.
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) {
      const int level = (x + y) % 2 == 0 ? 255 : 0;
      PlotDot(x, y, PackColour(level, level, level));
    }
  }
  GrabImage(2, 0, 0, 256, 256, 1);
  CreatePlane(1, 300, 300);
  PlaceObject(1, -200, 0, 2500);
  TextureObject(1, 2);
  CreateSphere(2, 300);
  PlaceObject(2, 200, 0, 2500);
  TextureObject(2, 2);
  StartFrame();
  ReadBack();
  // The plane spans 300 × 512 / (0.8 × 2750) = 70 pixels round x = 512 − 47; the sphere's
  // middle is at 512 + 47. The sphere's pixels are lit by their own normals, which change
  // smoothly: there neighbours are compared, a shimmer's jumps being most of 0…255.
  int jump = 0;
  for (int y = CentreY - 20; y <= CentreY + 20; ++y) {
    for (int x = CentreX - 47 - 20; x <= CentreX - 47 + 20; ++x) {
      EXPECT_TRUE(ColourNear(Pixel(x, y), Lit({128, 128, 128}, {0, 0, -1}), 6)) << x << ", " << y;
    }
    for (int x = CentreX + 47 - 20; x < CentreX + 47 + 20; ++x) {
      jump = std::max(jump, std::abs(RgbOf(Pixel(x, y)).g - RgbOf(Pixel(x + 1, y)).g));
    }
  }
  EXPECT_LT(jump, 20);
}

TEST_F(ShapeTest, DeletingTheImageReturnsTheObjectToItsColour) {
  MakeQuadrantImage(2, Quadrants);
  CreateCube(1, 100);
  SetObjectColour(1, PackColour(100, 100, 100));
  TextureObject(1, 2);
  StartFrame();
  ReadBack();
  EXPECT_TRUE(ColourNear(Pixel(CentreX - 64, CentreY - 48),
                         Lit({100, 0, 0}, {0, 0, -1}), OneStep));
  DeleteImage(2);
  StartFrame();
  ReadBack();
  EXPECT_TRUE(ColourNear(Pixel(CentreX - 64, CentreY - 48),
                         Lit({100, 100, 100}, {0, 0, -1}), OneStep));
  // A new image of that number does not come back on the object.
  MakeQuadrantImage(2, Quadrants);
  StartFrame();
  ReadBack();
  EXPECT_TRUE(ColourNear(Pixel(CentreX - 64, CentreY - 48),
                         Lit({100, 100, 100}, {0, 0, -1}), OneStep));
}

TEST_F(ShapeTest, ACutImageShowsOnlyItsFrameOfTheSheet) {
  // The sheet's top-right quadrant (green) cut out; the plane (256…767 × 192…575) shows it
  // alone, corner to corner, even after the sheet's own image is deleted.
  MakeQuadrantImage(2, Quadrants);
  CutImage(3, 2, 32, 0, 64, 32);
  DeleteImage(2);
  CreatePlane(1, 200, 150);
  TextureObject(1, 3);
  StartFrame();
  ReadBack();
  for (const auto& [x, y] : {std::pair{266, 202}, std::pair{757, 202}, std::pair{266, 565},
                             std::pair{757, 565}, std::pair{CentreX, CentreY}}) {
    EXPECT_TRUE(ColourNear(Pixel(x, y), Lit(Quadrants[1], {0, 0, -1}), OneStep)) << x << ", " << y;
  }
}

TEST_F(ShapeTest, SpritesKeepTheirSamplingWhenTheirImageIsOnAnObject) {
  MakeQuadrantImage(2, Quadrants);
  CreateCube(1, 100);
  TextureObject(1, 2);
  ShowSprite(1, 0, 0, 2);
  ResizeSprite(1, 128, 128);
  StartFrame();
  DrawSpritesNow();
  ReadBack();
  // Mode 0 smooths only across a texel: at the sprite's quadrant middles, the texel itself.
  EXPECT_TRUE(ColourNear(Pixel(32, 32), Quadrants[0], Exact));
  EXPECT_TRUE(ColourNear(Pixel(96, 96), Quadrants[3], Exact));
}

TEST_F(ShapeTest, PickingFindsTheNearestObjectThroughOverlappingOnes) {
  // Three objects on the view axis, the nearest a plane, then a sphere, then a big cube; a
  // small sphere off to the right. The pixel's ray meets them in depth order.
  CreateCube(1, 200);
  PlaceObject(1, 0, 0, 400);
  CreateSphere(2, 60);
  PlaceObject(2, 0, 0, 100);
  CreatePlane(3, 20, 20);
  PlaceObject(3, 0, 0, 0);
  CreateSphere(4, 20);
  PlaceObject(4, 100, 0, 0);  // x 100 at 250: pixel 512 + 512 × 100 / 200 = 768
  StartFrame();
  struct Case {
    int x, y, object;
  };
  const Case cases[] = {
      {CentreX, CentreY, 3},       // the plane in front of all
      // Beside the plane (half-width 10 at 250: 25.6 pixels), the sphere (radius 30 at 350:
      // 54.9 pixels); beside that, the cube (half its side at 550: 116 pixels).
      {CentreX + 30, CentreY, 2},
      {CentreX + 60, CentreY, 1},
      {768, CentreY, 4},
      {768, CentreY + 30, 0},  // below the small sphere (radius 10 at 250: 25.6 pixels)
      {5, 5, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ObjectAtPoint(c.x, c.y), c.object) << "pixel (" << c.x << ", " << c.y << ")";
  }
  // Turned to show its edge, the plane is missed and the sphere behind it picked.
  SetObjectAngles(3, 0, 90, 0);
  EXPECT_EQ(ObjectAtPoint(CentreX + 3, CentreY), 2);
  // Off the buffer is refused.
  kit::ClearError();
  EXPECT_EQ(ObjectAtPoint(DisplayW, 0), 0);
  EXPECT_EQ(kit::LastError(), kit::KitError::ValueOutOfRange);
}

}  // namespace
}  // namespace drawing_test
