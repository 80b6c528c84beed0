// Solids: the shapes of 3D objects as placed, turned and scaled, for collision and picking: boxes
// (cubes, and planes as boxes of no thickness) and ellipsoids (spheres), each a centre, its
// own three unit axes and its half extents along them. Pure: no GL, tested with tables.
#pragma once

#include "platform/core/matrices.h"

namespace kit {

struct Shape {
  enum class Kind { Box, Ellipsoid };
  Kind kind = Kind::Box;
  Vec3 centre;
  Axes axes{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  Vec3 half;  // along axes.x, .y, .z; an ellipsoid's radii; never negative
};

// The shapes overlap or touch. Exact for two round spheres (all radii equal) and for a round
// sphere against a box (by the box's closest point); otherwise the two boxes, an ellipsoid
// standing for its bounding box, by the separating axis test.
bool ShapesMeet(const Shape& a, const Shape& b);

// Where the segment origin + t·direction, t in 0…1, first meets the shape: true with that t,
// or false. A box by slabs; an ellipsoid as a unit sphere in its own space.
bool SegmentHits(Vec3 origin, Vec3 direction, const Shape& shape, float& t);

}  // namespace kit
