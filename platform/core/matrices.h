// Vectors and 4×4 matrices for the 3D scene, in the kit's left-handed world (+x right, +y up,
// +z away from the camera), and the box geometry every cube is drawn from.
//
// Matrices are column-major (m[column * 4 + row]), the layout GL and glm take, and act on
// column vectors: Multiply(a, b) applies b first. Pure: no GL, testable with known points.
// Built with glm (matrices.cpp); these types stay the kit's own, so callers need no glm.
#pragma once

#include <array>

namespace kit {

struct Vec3 {
  float x = 0, y = 0, z = 0;
};
struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
};

struct Mat4 {
  std::array<float, 16> m{};
  float At(int row, int column) const { return m[column * 4 + row]; }
  float& At(int row, int column) { return m[column * 4 + row]; }
};

Mat4 Identity();
Mat4 Multiply(const Mat4& a, const Mat4& b);
Vec4 Transform(const Mat4& a, Vec4 v);
// The point after the perspective divide (x/w, y/w, z/w).
Vec3 TransformPoint(const Mat4& a, Vec3 p);

float Dot(Vec3 a, Vec3 b);
Vec3 Cross(Vec3 a, Vec3 b);
// The unit vector along v; (0, 0, 0) stays (0, 0, 0).
Vec3 Normalise(Vec3 v);

// Left-handed perspective for GL's clip space: view-space z = near maps to depth −1 and
// z = far to +1; the vertical field of view is in degrees, aspect is width / height.
Mat4 PerspectiveLeftHanded(float fovYDegrees, float aspect, float near, float far);
// Left-handed view matrix: the eye at `eye` looking along `forward` (not zero), `up` roughly
// up. A direction rather than a target, so an eye far out (1e30) still has one.
Mat4 LookAlongLeftHanded(Vec3 eye, Vec3 forward, Vec3 up);
// An object's world matrix: uniform scale, then rotation about x, then y, then z (degrees,
// not wrapped), then the translation to `position`.
Mat4 ObjectMatrix(Vec3 position, Vec3 anglesDegrees, float scale);
// The same with a scale along each of the object's own axes, applied before the angles.
Mat4 ObjectMatrix(Vec3 position, Vec3 anglesDegrees, Vec3 scale);
// The object's own axes in the world (the columns of ObjectMatrix's rotation): unit vectors.
struct Axes {
  Vec3 x, y, z;
};
Axes ObjectAxes(Vec3 anglesDegrees);
// The inverse of an invertible matrix.
Mat4 Inverse(const Mat4& a);

// The unit box centred on the origin: one normal per face, so 24 vertices and 36 indices.
// Each triangle winds counter-clockwise as seen from outside the box in the left-handed
// frame, which GL's default front face keeps after the projection above.
struct BoxVertex {
  Vec3 position;  // corners at ±0.5
  Vec3 normal;
};
inline constexpr int BoxVertexCount = 24;
inline constexpr int BoxIndexCount = 36;
struct BoxGeometry {
  std::array<BoxVertex, BoxVertexCount> vertices;
  std::array<unsigned short, BoxIndexCount> indices;
};
BoxGeometry UnitBox();

}  // namespace kit
