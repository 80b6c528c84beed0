// The scene's maths with known points: projection, view, object turns and the box's geometry.
#include "platform/core/matrices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>

namespace kit {
namespace {

constexpr float Tolerance = 1e-4f;

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = Tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(Perspective, MapsTheFrustumCornersToClipSpaceEdges) {
  const float fov = 61.962135f, aspect = 1024.0f / 768.0f;
  const Mat4 p = PerspectiveLeftHanded(fov, aspect, 1, 3000);
  const float t = std::tan(fov * 3.14159265358979f / 360);  // half-height per unit depth
  struct Case {
    Vec3 view;
    float ndcX, ndcY;
  };
  const Case cases[] = {
      {{0, 0, 1}, 0, 0},                              // centre of the near plane
      {{0, 0, 3000}, 0, 0},                           // centre of the far plane
      {{0, 250 * t, 250}, 0, 1},                      // top edge of the view
      {{-250 * t * aspect, 0, 250}, -1, 0},           // left edge
      {{500 * t * aspect, -500 * t, 500}, 1, -1},     // bottom-right corner
  };
  for (const Case& c : cases) {
    const Vec3 ndc = TransformPoint(p, c.view);
    EXPECT_NEAR(ndc.x, c.ndcX, Tolerance) << c.view.z;
    EXPECT_NEAR(ndc.y, c.ndcY, Tolerance) << c.view.z;
    // Depth runs from −1 at the near plane to +1 at the far one, as 1/z does:
    // (f+n)/(f−n) − 2fn/((f−n)z), worked out here from the planes, not from the matrix.
    const double z = c.view.z;
    EXPECT_NEAR(ndc.z, 3001.0 / 2999.0 - 6000.0 / (2999.0 * z), 1e-4) << c.view.z;
  }
  // Behind the camera w is negative, so GL clips it away.
  EXPECT_LT(Transform(p, {0, 0, -10, 1}).w, 0);
}

TEST(LookAlong, TheCameraLooksAlongPlusZFromItsPosition) {
  const Mat4 view = LookAlongLeftHanded({0, 0, -250}, {0, 0, 1}, {0, 1, 0});
  struct Case {
    Vec3 world, viewSpace;
  };
  const Case cases[] = {
      {{0, 0, -250}, {0, 0, 0}},   // the eye itself
      {{0, 0, 0}, {0, 0, 250}},    // the origin, straight ahead
      {{10, 0, 0}, {10, 0, 250}},  // +x stays right in a left-handed frame
      {{0, 10, 0}, {0, 10, 250}},  // +y stays up
  };
  for (const Case& c : cases) ExpectNear(TransformPoint(view, c.world), c.viewSpace);
}

TEST(LookAlong, AnEyeLookingSidewaysTurnsTheWorld) {
  // Looking along +x with +y up: +x is ahead, −z is to the right (left-handed).
  const Mat4 view = LookAlongLeftHanded({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  ExpectNear(TransformPoint(view, {5, 0, 0}), {0, 0, 5});
  ExpectNear(TransformPoint(view, {0, 0, -5}), {5, 0, 0});
  ExpectNear(TransformPoint(view, {0, 5, 0}), {0, 5, 0});
}

TEST(LookAlong, AnEyeAwayFromTheOriginMovesBeforeItTurns) {
  // Looking along +x from (10, 0, 0): the world is moved by −eye first, then turned, so a
  // point 5 ahead of the eye is at view z 5 (turned first, then moved, it would be at −10).
  const Mat4 view = LookAlongLeftHanded({10, 0, 0}, {1, 0, 0}, {0, 1, 0});
  ExpectNear(TransformPoint(view, {15, 0, 0}), {0, 0, 5});
  ExpectNear(TransformPoint(view, {10, 0, -5}), {5, 0, 0});
  ExpectNear(TransformPoint(view, {10, 5, 0}), {0, 5, 0});
}

TEST(LookAlong, AnEyeFarOutStillSeesWhatLiesAhead) {
  const Mat4 view = LookAlongLeftHanded({0, 0, -1e30f}, {0, 0, 1}, {0, 1, 0});
  const Vec3 p = TransformPoint(view, {3, 4, 0});
  EXPECT_FLOAT_EQ(p.x, 3);
  EXPECT_FLOAT_EQ(p.y, 4);
  EXPECT_FLOAT_EQ(p.z, 1e30f);
}

TEST(ObjectMatrix, TurnsAboutXThenYThenZThenMoves) {
  struct Case {
    Vec3 angles;
    Vec3 point;
    Vec3 expected;
  };
  const Case cases[] = {
      {{90, 0, 0}, {0, 1, 0}, {0, 0, 1}},    // x turn takes +y to +z
      {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},    // y turn takes +z to +x
      {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},    // z turn takes +x to +y
      {{90, 90, 0}, {0, 1, 0}, {1, 0, 0}},   // x first (+y → +z), then y (+z → +x)
      {{90, 0, 90}, {0, 0, 1}, {1, 0, 0}},   // x first (+z → −y), then z (−y → +x)
      {{0, 90, 90}, {0, 0, 1}, {0, 1, 0}},   // y first (+z → +x), then z (+x → +y)
      {{360, -720, 450}, {1, 0, 0}, {0, 1, 0}},  // whole turns change nothing; not wrapped
      // 40,000 turns and 90°: radians taken of the float angle itself would be off by 1e-3.
      {{14'400'090, 0, 0}, {0, 1, 0}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    const Mat4 m = ObjectMatrix({0, 0, 0}, c.angles, 1);
    const Vec3 p = TransformPoint(m, c.point);
    SCOPED_TRACE(testing::Message() << c.angles.x << "," << c.angles.y << "," << c.angles.z);
    ExpectNear(p, c.expected);
  }
}

TEST(ObjectMatrix, ScalesThenTurnsThenTranslates) {
  // Edge 10, turned 90° about y, at (1, 2, 3): the corner (0.5, 0.5, 0.5) of the unit box
  // goes to (5, 5, 5), then about y to (5, 5, −5), then to (6, 7, −2).
  const Mat4 m = ObjectMatrix({1, 2, 3}, {0, 90, 0}, 10);
  ExpectNear(TransformPoint(m, {0.5f, 0.5f, 0.5f}), {6, 7, -2});
}

TEST(UnitBox, HasFourVerticesPerFaceAndWindsEachFaceOutward) {
  const BoxGeometry box = UnitBox();
  std::set<std::tuple<float, float, float>> normals;
  for (const BoxVertex& v : box.vertices) {
    normals.insert({v.normal.x, v.normal.y, v.normal.z});
    // Every corner lies on its own face's plane, half an edge out.
    EXPECT_FLOAT_EQ(Dot(v.position, v.normal), 0.5f);
    EXPECT_FLOAT_EQ(std::fabs(v.position.x), 0.5f);
    EXPECT_FLOAT_EQ(std::fabs(v.position.y), 0.5f);
    EXPECT_FLOAT_EQ(std::fabs(v.position.z), 0.5f);
  }
  EXPECT_EQ(normals.size(), 6u);
  for (int t = 0; t < BoxIndexCount / 3; ++t) {
    const BoxVertex& a = box.vertices[box.indices[t * 3]];
    const BoxVertex& b = box.vertices[box.indices[t * 3 + 1]];
    const BoxVertex& c = box.vertices[box.indices[t * 3 + 2]];
    ExpectNear(a.normal, b.normal, 0);
    ExpectNear(a.normal, c.normal, 0);
    // Counter-clockwise seen from outside in a left-handed frame: (b − a) × (c − a) = −n.
    const Vec3 e1 = {b.position.x - a.position.x, b.position.y - a.position.y, b.position.z - a.position.z};
    const Vec3 e2 = {c.position.x - a.position.x, c.position.y - a.position.y, c.position.z - a.position.z};
    const Vec3 n = Normalise(Cross(e1, e2));
    ExpectNear(n, {-a.normal.x, -a.normal.y, -a.normal.z});
  }
}

TEST(Normalise, GivesUnitVectorsAndLeavesZeroAlone) {
  ExpectNear(Normalise({0.1f, -0.7f, 0.2f}), {0.136083f, -0.952579f, 0.272166f});
  ExpectNear(Normalise({0, 0, 0}), {0, 0, 0});
}

}  // namespace
}  // namespace kit
