#include "platform/core/solids.h"

#include <algorithm>
#include <cmath>

namespace kit {
namespace {

Vec3 Sub(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 AxisOf(const Axes& axes, int i) { return i == 0 ? axes.x : i == 1 ? axes.y : axes.z; }
float HalfOf(Vec3 half, int i) { return i == 0 ? half.x : i == 1 ? half.y : half.z; }
float LengthSquared(Vec3 v) { return Dot(v, v); }

bool Round(const Shape& s) {
  return s.kind == Shape::Kind::Ellipsoid && s.half.x == s.half.y && s.half.y == s.half.z;
}

// A round sphere against a box: the box's point closest to the centre, in the box's axes.
bool SphereMeetsBox(const Shape& sphere, const Shape& box) {
  const Vec3 d = Sub(sphere.centre, box.centre);
  double outside = 0;
  for (int i = 0; i < 3; ++i) {
    const double along = Dot(d, AxisOf(box.axes, i));
    const double h = HalfOf(box.half, i);
    const double beyond = std::max(0.0, std::abs(along) - h);
    outside += beyond * beyond;
  }
  const double r = sphere.half.x;
  return outside <= r * r;
}

// Two boxes by the separating axis test over their 15 axes (Gottschalk's form: the faces'
// normals of each, then the cross products of their edges). The small term in the products
// keeps near-parallel edges, whose crosses are nearly zero, from separating what meets.
bool BoxesMeet(const Shape& a, const Shape& b) {
  double r[3][3], absR[3][3];
  constexpr double Epsilon = 1e-6;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      r[i][j] = Dot(AxisOf(a.axes, i), AxisOf(b.axes, j));
      absR[i][j] = std::abs(r[i][j]) + Epsilon;
    }
  }
  const Vec3 d = Sub(b.centre, a.centre);
  const double t[3] = {Dot(d, a.axes.x), Dot(d, a.axes.y), Dot(d, a.axes.z)};
  const double ha[3] = {a.half.x, a.half.y, a.half.z};
  const double hb[3] = {b.half.x, b.half.y, b.half.z};
  for (int i = 0; i < 3; ++i) {
    const double ra = ha[i];
    const double rb = hb[0] * absR[i][0] + hb[1] * absR[i][1] + hb[2] * absR[i][2];
    if (std::abs(t[i]) > ra + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const double ra = ha[0] * absR[0][j] + ha[1] * absR[1][j] + ha[2] * absR[2][j];
    const double rb = hb[j];
    if (std::abs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) > ra + rb) return false;
  }
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      const double ra = ha[i1] * absR[i2][j] + ha[i2] * absR[i1][j];
      const double rb = hb[j1] * absR[i][j2] + hb[j2] * absR[i][j1];
      if (std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > ra + rb) return false;
    }
  }
  return true;
}

}  // namespace

bool ShapesMeet(const Shape& a, const Shape& b) {
  // Far apart by their bounding spheres: most pairs end here.
  const double reach = std::sqrt(double{LengthSquared(a.half)}) + std::sqrt(double{LengthSquared(b.half)});
  const Vec3 d = Sub(a.centre, b.centre);
  if (double{LengthSquared(d)} > reach * reach) return false;
  if (Round(a) && Round(b)) {
    const double r = double{a.half.x} + b.half.x;
    return double{LengthSquared(d)} <= r * r;
  }
  if (Round(a) && b.kind == Shape::Kind::Box) return SphereMeetsBox(a, b);
  if (Round(b) && a.kind == Shape::Kind::Box) return SphereMeetsBox(b, a);
  return BoxesMeet(a, b);
}

bool SegmentHits(Vec3 origin, Vec3 direction, const Shape& shape, float& t) {
  const Vec3 o = Sub(origin, shape.centre);
  // Far from the segment by the shape's bounding sphere: most shapes end here.
  {
    const double along = -double{Dot(o, direction)};
    const double length2 = Dot(direction, direction);
    const double k = length2 > 0 ? std::clamp(along / length2, 0.0, 1.0) : 0.0;
    const double cx = o.x + k * direction.x, cy = o.y + k * direction.y, cz = o.z + k * direction.z;
    const double reach2 = double{LengthSquared(shape.half)};
    if (cx * cx + cy * cy + cz * cz > reach2 * (1 + 1e-6) + 1e-12) return false;
  }
  // In the shape's own frame: the axes are unit, so a dot product is a coordinate.
  double p[3], v[3];
  for (int i = 0; i < 3; ++i) {
    p[i] = Dot(o, AxisOf(shape.axes, i));
    v[i] = Dot(direction, AxisOf(shape.axes, i));
  }
  const double h[3] = {shape.half.x, shape.half.y, shape.half.z};
  if (shape.kind == Shape::Kind::Ellipsoid) {
    double a = 0, b = 0, c = -1;
    for (int i = 0; i < 3; ++i) {
      if (h[i] <= 0) return false;
      const double pi = p[i] / h[i], vi = v[i] / h[i];
      a += vi * vi;
      b += pi * vi;
      c += pi * pi;
    }
    if (a <= 0) return false;
    const double disc = b * b - a * c;
    if (disc < 0) return false;
    const double root = std::sqrt(disc);
    double hit = (-b - root) / a;
    if (hit < 0) hit = (-b + root) / a;  // the segment starts inside
    if (hit < 0 || hit > 1) return false;
    t = static_cast<float>(hit);
    return true;
  }
  double enter = 0, leave = 1;
  for (int i = 0; i < 3; ++i) {
    if (v[i] == 0) {
      if (std::abs(p[i]) > h[i]) return false;
      continue;
    }
    double t0 = (-h[i] - p[i]) / v[i], t1 = (h[i] - p[i]) / v[i];
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  t = static_cast<float>(enter);
  return true;
}

}  // namespace kit
