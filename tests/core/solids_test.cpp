// Collision and picking geometry: tables of shapes that meet and that miss, each near the
// boundary where a wrong test would flip its answer.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/solids.h"

namespace {

using kit::Shape;
using kit::Vec3;

Shape Box(Vec3 centre, Vec3 half, Vec3 angles = {}) {
  Shape s;
  s.kind = Shape::Kind::Box;
  s.centre = centre;
  s.half = half;
  s.axes = kit::ObjectAxes(angles);
  return s;
}

Shape Ball(Vec3 centre, float radius) {
  Shape s;
  s.kind = Shape::Kind::Ellipsoid;
  s.centre = centre;
  s.half = {radius, radius, radius};
  return s;
}

Shape Ellipsoid(Vec3 centre, Vec3 radii, Vec3 angles = {}) {
  Shape s = Box(centre, radii, angles);
  s.kind = Shape::Kind::Ellipsoid;
  return s;
}

struct Pair {
  const char* name;
  Shape a, b;
  bool meet;
};

TEST(ShapesMeet, TablesOfMeetingAndMissingPairs) {
  const float r2 = std::sqrt(2.0f);
  const Pair pairs[] = {
      // Two unit boxes (half 1) along x: apart, touching, overlapping.
      {"boxes apart", Box({0, 0, 0}, {1, 1, 1}), Box({2.01f, 0, 0}, {1, 1, 1}), false},
      {"boxes touching", Box({0, 0, 0}, {1, 1, 1}), Box({2, 0, 0}, {1, 1, 1}), true},
      {"boxes overlapping", Box({0, 0, 0}, {1, 1, 1}), Box({1.5f, 0.5f, -0.5f}, {1, 1, 1}), true},
      {"box nested in a box", Box({0, 0, 0}, {5, 5, 5}), Box({1, 1, 1}, {1, 1, 1}), true},
      // Turned 45° about z, the second box reaches √2 along x: at 2.4 it meets, at 2.45 not,
      // though their bounding spheres (√3 each) overlap either way.
      {"turned box meets", Box({0, 0, 0}, {1, 1, 1}), Box({2.4f, 0, 0}, {1, 1, 1}, {0, 0, 45}), true},
      {"turned box misses", Box({0, 0, 0}, {1, 1, 1}), Box({1 + r2 + 0.04f, 0, 0}, {1, 1, 1}, {0, 0, 45}), false},
      // Edge over crossed edge: the first box turned about x has an edge along x at y = √2,
      // the second turned about z one along z at y − √2; only their cross product, y,
      // separates them (no face of either faces y).
      {"crossed edges apart", Box({0, 0, 0}, {1, 1, 1}, {45, 0, 0}),
       Box({0, 2 * r2 + 0.05f, 0}, {1, 1, 1}, {0, 0, 45}), false},
      {"crossed edges meet", Box({0, 0, 0}, {1, 1, 1}, {45, 0, 0}),
       Box({0, 2 * r2 - 0.05f, 0}, {1, 1, 1}, {0, 0, 45}), true},
      // A plane (no thickness) laid as a floor, a box resting on it and one above it.
      {"box on a floor", Box({0, 0, 0}, {10, 10, 0}, {90, 0, 0}), Box({0, 1, 0}, {1, 1, 1}), true},
      {"box above a floor", Box({0, 0, 0}, {10, 10, 0}, {90, 0, 0}), Box({0, 1.01f, 0}, {1, 1, 1}), false},
      // Spheres: exact by their centres' distance.
      {"spheres touching", Ball({0, 0, 0}, 1), Ball({0, 3, 0}, 2), true},
      {"spheres apart", Ball({0, 0, 0}, 1), Ball({0, 3.01f, 0}, 2), false},
      {"sphere nested in a sphere", Ball({0, 0, 0}, 10), Ball({1, 0, 0}, 1), true},
      // A sphere by a box's corner: inside the box's bounding box but off its corner.
      {"sphere off a corner", Ball({1.6f, 1.6f, 0}, 0.8f), Box({0, 0, 0}, {1, 1, 1}), false},
      {"sphere on a corner", Ball({1.5f, 1.5f, 0}, 0.75f), Box({0, 0, 0}, {1, 1, 1}), true},
      {"sphere on a face", Box({0, 0, 0}, {1, 1, 1}), Ball({0, 0, -2}, 1), true},
      {"sphere in a box", Box({0, 0, 0}, {5, 5, 5}), Ball({0, 0, 0}, 1), true},
      // Inside a turned box's axis-aligned bounds (±√2) but off its face, 1.3√2 out along
      // its diagonal: 0.84 beyond the face.
      {"sphere off a turned box", Ball({1.3f, 1.3f, 0}, 0.8f), Box({0, 0, 0}, {1, 1, 1}, {0, 0, 45}), false},
      {"sphere on a turned box", Ball({1.3f, 1.3f, 0}, 0.9f), Box({0, 0, 0}, {1, 1, 1}, {0, 0, 45}), true},
      // An ellipsoid stands for its box: off the box's corner it still meets.
      {"ellipsoid as its box", Ellipsoid({0, 0, 0}, {2, 1, 1}), Ball({2.5f, 1.5f, 0}, 0.75f), true},
      {"ellipsoid apart", Ellipsoid({0, 0, 0}, {2, 1, 1}), Box({4.1f, 0, 0}, {2, 1, 1}), false},
  };
  for (const Pair& p : pairs) {
    EXPECT_EQ(kit::ShapesMeet(p.a, p.b), p.meet) << p.name;
    EXPECT_EQ(kit::ShapesMeet(p.b, p.a), p.meet) << p.name << " (swapped)";
  }
}

struct Ray {
  const char* name;
  Vec3 origin, direction;
  Shape shape;
  bool hits;
  float t;
};

TEST(SegmentHits, SlabsForBoxesAndTheUnitSphereForEllipsoids) {
  const Ray rays[] = {
      {"box straight on", {0, 0, -10}, {0, 0, 20}, Box({0, 0, 0}, {1, 1, 1}), true, 0.45f},
      {"box missed beside", {1.01f, 0, -10}, {0, 0, 20}, Box({0, 0, 0}, {1, 1, 1}), false, 0},
      {"box too far along", {0, 0, -10}, {0, 0, 5}, Box({0, 0, 0}, {1, 1, 1}), false, 0},
      {"box from inside", {0, 0, 0}, {0, 0, 20}, Box({0, 0, 0}, {1, 1, 1}), true, 0},
      // Turned 45° about y, the box's corner faces the ray at z = −√2.
      {"turned box", {0, 0, -10}, {0, 0, 20}, Box({0, 0, 0}, {1, 1, 1}, {0, 45, 0}), true,
       (10 - std::sqrt(2.0f)) / 20},
      {"plane edge on", {0.001f, 0, -10}, {0, 0, 20}, Box({0, 0, 0}, {1, 1, 0}, {0, 90, 0}), false, 0},
      {"plane face on", {0.5f, 0.5f, -10}, {0, 0, 20}, Box({0, 0, 0}, {1, 1, 0}), true, 0.5f},
      {"sphere", {0, 0, -10}, {0, 0, 20}, Ball({0, 0, 0}, 2), true, 0.4f},
      {"sphere missed", {2.01f, 0, -10}, {0, 0, 20}, Ball({0, 0, 0}, 2), false, 0},
      // Stretched 3 along x: met at x = 2.9, where a sphere of radius 1 would be missed.
      {"ellipsoid", {2.9f, 0, -10}, {0, 0, 20}, Ellipsoid({0, 0, 0}, {3, 1, 1}), true,
       (10 - std::sqrt(1 - (2.9f / 3) * (2.9f / 3))) / 20},
      {"ellipsoid turned away", {2.9f, 0, -10}, {0, 0, 20}, Ellipsoid({0, 0, 0}, {3, 1, 1}, {0, 0, 90}), false, 0},
  };
  for (const Ray& r : rays) {
    float t = -1;
    EXPECT_EQ(kit::SegmentHits(r.origin, r.direction, r.shape, t), r.hits) << r.name;
    if (r.hits) EXPECT_NEAR(t, r.t, 1e-5) << r.name;
  }
}

}  // namespace
