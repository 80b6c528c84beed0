#include "platform/core/matrices.h"

#include <cmath>
#include <cstring>
#include <numbers>

// Only the explicitly left-handed, −1…1 depth forms (perspectiveLH_NO, lookAtLH) are called,
// so GLM_FORCE_LEFT_HANDED or GLM_FORCE_DEPTH_ZERO_TO_ONE set elsewhere changes nothing here.
#define GLM_ENABLE_EXPERIMENTAL  // gtx/euler_angles, stable since glm 0.9.6
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>
#include <glm/gtx/euler_angles.hpp>
#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>

namespace kit {
namespace {

// glm's matrices are column-major like Mat4, so the conversions are plain copies.
static_assert(sizeof(glm::mat4) == sizeof(Mat4::m));

glm::vec3 ToGlm(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 FromGlm(glm::vec3 v) { return {v.x, v.y, v.z}; }

glm::mat4 ToGlm(const Mat4& a) {
  glm::mat4 r;
  std::memcpy(&r[0][0], a.m.data(), sizeof r);
  return r;
}

Mat4 FromGlm(const glm::mat4& a) {
  Mat4 r;
  std::memcpy(r.m.data(), &a[0][0], sizeof r.m);
  return r;
}

// Reduced in double first: glm::radians on the float itself loses the angle's fraction once
// it is large (about 0.1° at a million degrees), and angles here are not wrapped.
float RadiansOf(float degrees) {
  return static_cast<float>(std::fmod(double{degrees}, 360.0) * (std::numbers::pi / 180.0));
}

Vec3 Scale(Vec3 v, float k) { return {v.x * k, v.y * k, v.z * k}; }
Vec3 Add(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

}  // namespace

Mat4 Identity() { return FromGlm(glm::mat4(1.0f)); }

Mat4 Multiply(const Mat4& a, const Mat4& b) { return FromGlm(ToGlm(a) * ToGlm(b)); }

Vec4 Transform(const Mat4& a, Vec4 v) {
  const glm::vec4 r = ToGlm(a) * glm::vec4(v.x, v.y, v.z, v.w);
  return {r.x, r.y, r.z, r.w};
}

Vec3 TransformPoint(const Mat4& a, Vec3 p) {
  const Vec4 r = Transform(a, {p.x, p.y, p.z, 1});
  return {r.x / r.w, r.y / r.w, r.z / r.w};
}

float Dot(Vec3 a, Vec3 b) { return glm::dot(ToGlm(a), ToGlm(b)); }

Vec3 Cross(Vec3 a, Vec3 b) { return FromGlm(glm::cross(ToGlm(a), ToGlm(b))); }

Vec3 Normalise(Vec3 v) {
  // glm::normalize of a zero vector is NaN.
  const glm::vec3 g = ToGlm(v);
  return glm::dot(g, g) > 0 ? FromGlm(glm::normalize(g)) : Vec3{};
}

Mat4 PerspectiveLeftHanded(float fovYDegrees, float aspect, float near, float far) {
  // In double, as the field of view's tangent always was; once per frame, so free.
  return FromGlm(glm::mat4(glm::perspectiveLH_NO(glm::radians(double{fovYDegrees}),
                                                 double{aspect}, double{near}, double{far})));
}

Mat4 LookAlongLeftHanded(Vec3 eye, Vec3 forward, Vec3 up) {
  // lookAtLH wants a target, and eye + forward is the eye itself once the eye is far out
  // (1e30): turn about the origin, then move the eye there (translate multiplies on the right,
  // so the move applies first).
  const glm::mat4 turn = glm::lookAtLH(glm::vec3(0.0f), ToGlm(forward), ToGlm(up));
  return FromGlm(glm::translate(turn, -ToGlm(eye)));
}

Mat4 ObjectMatrix(Vec3 position, Vec3 anglesDegrees, float scale) {
  return ObjectMatrix(position, anglesDegrees, Vec3{scale, scale, scale});
}

Mat4 Inverse(const Mat4& a) { return FromGlm(glm::inverse(ToGlm(a))); }

Axes ObjectAxes(Vec3 anglesDegrees) {
  const glm::mat4 r = glm::eulerAngleZYX(RadiansOf(anglesDegrees.z), RadiansOf(anglesDegrees.y),
                                         RadiansOf(anglesDegrees.x));
  return {FromGlm(glm::vec3(r[0])), FromGlm(glm::vec3(r[1])), FromGlm(glm::vec3(r[2]))};
}

Mat4 ObjectMatrix(Vec3 position, Vec3 anglesDegrees, Vec3 scale) {
  // The renderer builds one per changed object every frame. eulerAngleZYX is Rz · Ry · Rx
  // written out, with float sines (several times cheaper than double ones); scaling the
  // columns and setting the last one stand for the two general 4×4 products S and T would
  // cost.
  glm::mat4 r = glm::eulerAngleZYX(RadiansOf(anglesDegrees.z), RadiansOf(anglesDegrees.y),
                                   RadiansOf(anglesDegrees.x));
  r = glm::scale(r, ToGlm(scale));
  r[3] = glm::vec4(ToGlm(position), 1.0f);
  return FromGlm(r);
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
