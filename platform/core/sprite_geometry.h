// Where a sprite's pixels fall: the rectangle a turned, mirrored and resized sprite is drawn
// as, whether two such rectangles meet, and which texel of its frame each back-buffer pixel
// shows. The GPU draws the same rectangle, so collision and picking on the CPU agree with the
// picture without reading it back.
//
// The rule: a sprite of width×height at (x, y) turned by θ clockwise is the rectangle
// [0, width)×[0, height) of its own axes, its centre at (x + width/2, y + height/2), turned
// about that centre. Back-buffer pixel (px, py) is covered when its centre (px + ½, py + ½),
// taken into the sprite's axes, lies inside (its left and top edges in, right and bottom
// out), and it shows the texel its centre falls in, the frame stretched over the rectangle
// (mirrored first where the sprite is flipped). That is how a rasteriser fills the two
// triangles and a point sampler picks the texel; a centre exactly on an edge or a texel
// boundary may go either way on a GPU, nowhere else.
#pragma once

#include <array>
#include <limits>

namespace kit {

// cos and sin of a clockwise turn on a screen whose y grows downwards; quarter turns exact.
struct Turn {
  double cos = 1.0;
  double sin = 0.0;
  bool IsNone() const { return cos == 1.0 && sin == 0.0; }
};
// Any finite angle in degrees (the caller refuses the rest).
Turn TurnOf(double degrees);

struct SpriteShape {
  double x = 0, y = 0;           // the unturned sprite's top-left corner
  double width = 0, height = 0;  // drawn size, before the turn
  Turn turn;
};

struct Point {
  double x = 0, y = 0;
};

// The rectangle's corners in back-buffer pixels: its own top-left, top-right, bottom-left and
// bottom-right (before any mirroring), turned.
std::array<Point, 4> CornersOf(const SpriteShape& shape);
// A point of the sprite's own axes (0…width, 0…height) on the back buffer, and back.
Point ToBuffer(const SpriteShape& shape, Point local);
Point ToLocal(const SpriteShape& shape, Point buffer);

struct Bounds {
  double left = 0, top = 0, right = 0, bottom = 0;
};
Bounds BoundsOf(const SpriteShape& shape);

// True when the two rectangles share some area: edges that only touch, or a rectangle of no
// area, do not overlap.
bool ShapesOverlap(const SpriteShape& a, const SpriteShape& b);

// The mapping of one sprite's pixels into its frame's texels, ready for many pixels.
class TexelMap {
 public:
  TexelMap() = default;  // covers nothing
  // `frameWidth`×`frameHeight` texels stretched over `shape`; flips mirror the frame about its
  // centre. A shape of no area covers nothing.
  TexelMap(const SpriteShape& shape, int frameWidth, int frameHeight, bool flipHorizontal,
           bool flipVertical);
  // The texel pixel (px, py) shows, or false where the sprite does not cover it.
  bool TexelAt(int px, int py, int& tx, int& ty) const {
    const double X = px + 0.5, Y = py + 0.5;
    return TexelAtCentre(X, rowU_ * Y + baseU_, rowV_ * Y + baseV_, tx, ty);
  }
  // The pixel columns row `py` may cover: every covered pixel of the row is in
  // first…last (a few uncovered ones beside them too); false when the row has none.
  bool RowSpan(int py, int& first, int& last) const;
  // TexelAt along a row: the row's part of the mapping, computed once.
  struct Row {
    double u, v;
  };
  Row RowAt(int py) const {
    const double Y = py + 0.5;
    return {rowU_ * Y + baseU_, rowV_ * Y + baseV_};
  }
  bool TexelInRow(const Row& row, int px, int& tx, int& ty) const {
    return TexelAtCentre(px + 0.5, row.u, row.v, tx, ty);
  }
  bool Empty() const { return empty_; }

 private:
  bool TexelAtCentre(double X, double rowU, double rowV, int& tx, int& ty) const {
    const double u = columnU_ * X + rowU, v = columnV_ * X + rowV;
    // Negated so a NaN (no area) is outside too.
    if (!(u >= 0.0 && u < frameWidth_ && v >= 0.0 && v < frameHeight_)) return false;
    tx = static_cast<int>(u);
    ty = static_cast<int>(v);
    // A centre a rounding short of the far edge stays in the frame.
    if (tx >= frameWidth_) tx = frameWidth_ - 1;
    if (ty >= frameHeight_) ty = frameHeight_ - 1;
    if (flipHorizontal_) tx = frameWidth_ - 1 - tx;
    if (flipVertical_) ty = frameHeight_ - 1 - ty;
    return true;
  }

  // Texel coordinates u = columnU·X + rowU·Y + baseU (v alike) of the pixel centre (X, Y),
  // in the unmirrored frame.
  double columnU_ = 0, rowU_ = 0, baseU_ = std::numeric_limits<double>::quiet_NaN();
  double columnV_ = 0, rowV_ = 0, baseV_ = std::numeric_limits<double>::quiet_NaN();
  int frameWidth_ = 0, frameHeight_ = 0;
  bool flipHorizontal_ = false, flipVertical_ = false;
  bool empty_ = true;
};

}  // namespace kit
