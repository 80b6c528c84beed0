#include "platform/core/matrices.h"

#include <cmath>
#include <numbers>

namespace kit {
namespace {

struct SinCos {
  float s, c;
};

SinCos SinCosDegrees(double degrees) {
  // Reduced in double first, so 90° gives exact zeros and large angles keep their digits.
  const double radians = std::fmod(degrees, 360.0) * (std::numbers::pi / 180.0);
  return {static_cast<float>(std::sin(radians)), static_cast<float>(std::cos(radians))};
}

Vec3 Scale(Vec3 v, float k) { return {v.x * k, v.y * k, v.z * k}; }
Vec3 Add(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

}  // namespace

Mat4 Identity() {
  Mat4 r;
  for (int i = 0; i < 4; ++i) r.At(i, i) = 1;
  return r;
}

Mat4 Multiply(const Mat4& a, const Mat4& b) {
  Mat4 r;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += a.At(row, k) * b.At(k, column);
      r.At(row, column) = sum;
    }
  }
  return r;
}

Vec4 Transform(const Mat4& a, Vec4 v) {
  const float in[4] = {v.x, v.y, v.z, v.w};
  float out[4] = {};
  for (int row = 0; row < 4; ++row) {
    for (int k = 0; k < 4; ++k) out[row] += a.At(row, k) * in[k];
  }
  return {out[0], out[1], out[2], out[3]};
}

Vec3 TransformPoint(const Mat4& a, Vec3 p) {
  const Vec4 r = Transform(a, {p.x, p.y, p.z, 1});
  return {r.x / r.w, r.y / r.w, r.z / r.w};
}

float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vec3 Cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vec3 Normalise(Vec3 v) {
  const float length = std::sqrt(Dot(v, v));
  return length > 0 ? Scale(v, 1 / length) : Vec3{};
}

Mat4 PerspectiveLeftHanded(float fovYDegrees, float aspect, float near, float far) {
  const double half = fovYDegrees * (std::numbers::pi / 360.0);
  const float yScale = static_cast<float>(1.0 / std::tan(half));
  Mat4 r;
  r.At(0, 0) = yScale / aspect;
  r.At(1, 1) = yScale;
  r.At(2, 2) = (far + near) / (far - near);
  r.At(2, 3) = -2 * far * near / (far - near);
  r.At(3, 2) = 1;  // w = view z: left-handed, the camera looks along +z
  return r;
}

Mat4 LookAlongLeftHanded(Vec3 eye, Vec3 forward, Vec3 up) {
  const Vec3 z = Normalise(forward);
  const Vec3 x = Normalise(Cross(up, z));
  const Vec3 y = Cross(z, x);
  Mat4 r = Identity();
  const Vec3 axes[3] = {x, y, z};
  for (int row = 0; row < 3; ++row) {
    r.At(row, 0) = axes[row].x;
    r.At(row, 1) = axes[row].y;
    r.At(row, 2) = axes[row].z;
    r.At(row, 3) = -Dot(axes[row], eye);
  }
  return r;
}

Mat4 ObjectMatrix(Vec3 position, Vec3 anglesDegrees, float scale) {
  // Rz · Ry · Rx written out: the renderer builds one per changed object every frame, and
  // two general 4×4 products cost several times this. The terms are those the products
  // would form, in the same order, so the result is the same to the last bit (zeros' signs
  // aside).
  const auto [sx, cx] = SinCosDegrees(anglesDegrees.x);
  const auto [sy, cy] = SinCosDegrees(anglesDegrees.y);
  const auto [sz, cz] = SinCosDegrees(anglesDegrees.z);
  const float p01 = sy * sx, p02 = sy * cx;  // Ry · Rx, first row; its second is (0, cx, −sx)
  Mat4 r = Identity();
  r.At(0, 0) = cz * cy;
  r.At(0, 1) = cz * p01 + -sz * cx;
  r.At(0, 2) = cz * p02 + -sz * -sx;
  r.At(1, 0) = sz * cy;
  r.At(1, 1) = sz * p01 + cz * cx;
  r.At(1, 2) = sz * p02 + cz * -sx;
  r.At(2, 0) = -sy;
  r.At(2, 1) = cy * sx;
  r.At(2, 2) = cy * cx;
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) r.At(row, column) *= scale;
  }
  r.At(0, 3) = position.x;
  r.At(1, 3) = position.y;
  r.At(2, 3) = position.z;
  return r;
}

BoxGeometry UnitBox() {
  // For outward normal n and a tangent u, v = −n × u gives u × v = −n: counter-clockwise
  // seen from outside in a left-handed frame.
  struct Face {
    Vec3 normal, u;
  };
  static constexpr Face faces[6] = {
      {{0, 0, -1}, {1, 0, 0}}, {{0, 0, 1}, {-1, 0, 0}}, {{-1, 0, 0}, {0, 0, -1}},
      {{1, 0, 0}, {0, 0, 1}},  {{0, 1, 0}, {1, 0, 0}},  {{0, -1, 0}, {1, 0, 0}},
  };
  BoxGeometry box{};
  for (int f = 0; f < 6; ++f) {
    const Vec3 n = faces[f].normal;
    const Vec3 u = faces[f].u;
    const Vec3 v = Cross(Scale(n, -1), u);
    const Vec3 centre = Scale(n, 0.5f);
    const float corners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    for (int k = 0; k < 4; ++k) {
      box.vertices[f * 4 + k] = {
          Add(centre, Add(Scale(u, corners[k][0]), Scale(v, corners[k][1]))), n};
    }
    const unsigned short base = static_cast<unsigned short>(f * 4);
    const unsigned short order[6] = {0, 1, 2, 0, 2, 3};
    for (int k = 0; k < 6; ++k) box.indices[f * 6 + k] = static_cast<unsigned short>(base + order[k]);
  }
  return box;
}

}  // namespace kit
