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
#include <cstdint>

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

// A rectangle of a frame's texels in the frame's own coordinates (as TexelAt names them,
// whatever the mirroring), right and bottom out: where a frame has anything to show, so
// collision looks nowhere else.
struct TexelBox {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool Empty() const { return right <= left || bottom <= top; }
};
// The part of the back buffer that texels `box` of a frameWidth×frameHeight frame cover.
Bounds BoundsOfTexels(const SpriteShape& shape, int frameWidth, int frameHeight,
                      bool flipHorizontal, bool flipVertical, const TexelBox& box);

// The mapping of one sprite's pixels into its frame's texels, ready for many pixels. Texel
// coordinates are kept in fixed point (1/2^24 of a texel), so a row is walked with integer
// additions and gives exactly what TexelAt gives pixel by pixel. Pixels are those of a back
// buffer (coordinates within ±32,768); any sprite's position and size may be.
class TexelMap {
 public:
  TexelMap() = default;  // covers nothing
  // `frameWidth`×`frameHeight` texels stretched over `shape`; flips mirror the frame about its
  // centre. A shape of no area covers nothing.
  TexelMap(const SpriteShape& shape, int frameWidth, int frameHeight, bool flipHorizontal,
           bool flipVertical);
  // The texel pixel (px, py) shows, or false where the sprite does not cover it.
  bool TexelAt(int px, int py, int& tx, int& ty) const { return TexelInRow(RowAt(py), px, tx, ty); }
  // The pixel columns row `py` may cover: every covered pixel of the row is in
  // first…last (a few uncovered ones beside them too); false when the row has none. With a
  // box, only the pixels showing texels inside it count.
  bool RowSpan(int py, int& first, int& last, const TexelBox* box = nullptr) const;
  // TexelAt along a row: the row's part of the mapping (its texel coordinates at column 0),
  // computed once.
  struct Row {
    std::int64_t u, v;
  };
  Row RowAt(int py) const;
  bool TexelInRow(const Row& row, int px, int& tx, int& ty) const {
    const std::int64_t u = row.u + px * columnUFixed_, v = row.v + px * columnVFixed_;
    if (u < 0 || u >= widthFixed_ || v < 0 || v >= heightFixed_) return false;
    tx = static_cast<int>(u >> FractionBits);
    ty = static_cast<int>(v >> FractionBits);
    if (flipHorizontal_) tx = frameWidth_ - 1 - tx;
    if (flipVertical_) ty = frameHeight_ - 1 - ty;
    return true;
  }
  // The columns of `row` the sprite covers, exactly those where TexelInRow is true:
  // first…last, clipped to [from, to]; false when there are none.
  // With a box, only the columns showing texels inside it.
  bool CoveredColumns(const Row& row, int from, int to, int& first, int& last,
                      const TexelBox* box = nullptr) const;
  // TexelInRow for a column CoveredColumns gave: no test of the frame's edges.
  void TexelInside(const Row& row, int px, int& tx, int& ty) const {
    tx = static_cast<int>((row.u + px * columnUFixed_) >> FractionBits);
    ty = static_cast<int>((row.v + px * columnVFixed_) >> FractionBits);
    if (flipHorizontal_) tx = frameWidth_ - 1 - tx;
    if (flipVertical_) ty = frameHeight_ - 1 - ty;
  }
  bool Empty() const { return widthFixed_ == 0; }

  static constexpr int FractionBits = 24;

 private:
  // Texel coordinates u = columnU·X + rowU·Y + baseU (v alike) of the pixel centre (X, Y),
  // in the unmirrored frame.
  double columnU_ = 0, rowU_ = 0, baseU_ = 0;
  double columnV_ = 0, rowV_ = 0, baseV_ = 0;
  std::int64_t columnUFixed_ = 0, columnVFixed_ = 0;
  std::int64_t widthFixed_ = 0, heightFixed_ = 0;  // 0: covers nothing
  int frameWidth_ = 0, frameHeight_ = 0;
  bool flipHorizontal_ = false, flipVertical_ = false;
};

}  // namespace kit
