#include "platform/core/sprite_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kit {

Turn TurnOf(double degrees) {
  double wrapped = std::fmod(degrees, 360.0);
  if (wrapped < 0.0) wrapped += 360.0;
  // Quarter turns exactly, so a sprite turned by 90° shows its texels unblurred and unmoved.
  if (wrapped == 0.0 || wrapped == 360.0) return {1.0, 0.0};
  if (wrapped == 90.0) return {0.0, 1.0};
  if (wrapped == 180.0) return {-1.0, 0.0};
  if (wrapped == 270.0) return {0.0, -1.0};
  constexpr double Pi = 3.14159265358979323846;
  const double radians = wrapped * (Pi / 180.0);
  return {std::cos(radians), std::sin(radians)};
}

Point ToBuffer(const SpriteShape& s, Point local) {
  const double dx = local.x - s.width / 2, dy = local.y - s.height / 2;
  const double cx = s.x + s.width / 2, cy = s.y + s.height / 2;
  return {cx + s.turn.cos * dx - s.turn.sin * dy, cy + s.turn.sin * dx + s.turn.cos * dy};
}

Point ToLocal(const SpriteShape& s, Point buffer) {
  const double dx = buffer.x - (s.x + s.width / 2), dy = buffer.y - (s.y + s.height / 2);
  return {s.turn.cos * dx + s.turn.sin * dy + s.width / 2,
          -s.turn.sin * dx + s.turn.cos * dy + s.height / 2};
}

std::array<Point, 4> CornersOf(const SpriteShape& s) {
  return {ToBuffer(s, {0, 0}), ToBuffer(s, {s.width, 0}), ToBuffer(s, {0, s.height}),
          ToBuffer(s, {s.width, s.height})};
}

namespace {

Bounds BoxAround(const std::array<Point, 4>& corners) {
  Bounds b{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
  for (const Point& p : corners) {
    b.left = std::min(b.left, p.x);
    b.top = std::min(b.top, p.y);
    b.right = std::max(b.right, p.x);
    b.bottom = std::max(b.bottom, p.y);
  }
  return b;
}

}  // namespace

Bounds BoundsOf(const SpriteShape& s) { return BoxAround(CornersOf(s)); }

namespace {

// The corners' extent along an axis.
void Project(const std::array<Point, 4>& corners, Point axis, double& low, double& high) {
  low = high = corners[0].x * axis.x + corners[0].y * axis.y;
  for (const Point& p : corners) {
    const double d = p.x * axis.x + p.y * axis.y;
    low = std::min(low, d);
    high = std::max(high, d);
  }
}

}  // namespace

bool ShapesOverlap(const SpriteShape& a, const SpriteShape& b) {
  if (!(a.width > 0 && a.height > 0 && b.width > 0 && b.height > 0)) return false;
  const std::array<Point, 4> ca = CornersOf(a), cb = CornersOf(b);
  // Two convex shapes are apart exactly when one of their edges' normals separates them.
  const Point axes[4] = {{a.turn.cos, a.turn.sin},
                         {-a.turn.sin, a.turn.cos},
                         {b.turn.cos, b.turn.sin},
                         {-b.turn.sin, b.turn.cos}};
  for (const Point& axis : axes) {
    double aLow, aHigh, bLow, bHigh;
    Project(ca, axis, aLow, aHigh);
    Project(cb, axis, bLow, bHigh);
    if (aHigh <= bLow || bHigh <= aLow) return false;
  }
  return true;
}

namespace {

constexpr double FixedOne = double(std::int64_t{1} << TexelMap::FractionBits);

// A texel coordinate in fixed point. Far outside every frame it is held at ±2^36 texels:
// still outside from every pixel of a back buffer (a row adds at most 2^15 pixels × 2^13
// texels), and far from int64's end.
std::int64_t Fixed(double texels) {
  constexpr double Far = 68719476736.0;  // 2^36
  return static_cast<std::int64_t>(std::llround(std::clamp(texels, -Far, Far) * FixedOne));
}

// A box of texels (the frame's own coordinates) in the unmirrored coordinates of TexelMap's
// mapping.
TexelBox Unmirrored(const TexelBox& box, int frameWidth, int frameHeight, bool flipHorizontal,
                    bool flipVertical) {
  return {flipHorizontal ? frameWidth - box.right : box.left,
          flipVertical ? frameHeight - box.bottom : box.top,
          flipHorizontal ? frameWidth - box.left : box.right,
          flipVertical ? frameHeight - box.top : box.bottom};
}

}  // namespace

Bounds BoundsOfTexels(const SpriteShape& s, int frameWidth, int frameHeight, bool flipHorizontal,
                      bool flipVertical, const TexelBox& box) {
  const TexelBox u = Unmirrored(box, frameWidth, frameHeight, flipHorizontal, flipVertical);
  const double uLow = u.left, uHigh = u.right, vLow = u.top, vHigh = u.bottom;
  const double sx = s.width / frameWidth, sy = s.height / frameHeight;
  return BoxAround({ToBuffer(s, {uLow * sx, vLow * sy}), ToBuffer(s, {uHigh * sx, vLow * sy}),
                    ToBuffer(s, {uLow * sx, vHigh * sy}), ToBuffer(s, {uHigh * sx, vHigh * sy})});
}

TexelMap::TexelMap(const SpriteShape& s, int frameWidth, int frameHeight, bool flipHorizontal,
                   bool flipVertical)
    : frameWidth_(frameWidth),
      frameHeight_(frameHeight),
      flipHorizontal_(flipHorizontal),
      flipVertical_(flipVertical) {
  if (!(s.width > 0 && s.height > 0 && frameWidth > 0 && frameHeight > 0)) return;
  // ToLocal, scaled from the sprite's pixels to the frame's texels.
  const double scaleU = frameWidth / s.width, scaleV = frameHeight / s.height;
  const double cx = s.x + s.width / 2, cy = s.y + s.height / 2;
  columnU_ = s.turn.cos * scaleU;
  rowU_ = s.turn.sin * scaleU;
  baseU_ = (s.width / 2 - s.turn.cos * cx - s.turn.sin * cy) * scaleU;
  columnV_ = -s.turn.sin * scaleV;
  rowV_ = s.turn.cos * scaleV;
  baseV_ = (s.height / 2 + s.turn.sin * cx - s.turn.cos * cy) * scaleV;
  // A column step is at most a frame's width (8192 texels) over one pixel.
  columnUFixed_ = Fixed(columnU_);
  columnVFixed_ = Fixed(columnV_);
  widthFixed_ = static_cast<std::int64_t>(frameWidth) << FractionBits;
  heightFixed_ = static_cast<std::int64_t>(frameHeight) << FractionBits;
}

TexelMap::Row TexelMap::RowAt(int py) const {
  // The centre of column 0 of the row: X = 0.5.
  const double Y = py + 0.5;
  return {Fixed(rowU_ * Y + baseU_ + columnU_ * 0.5), Fixed(rowV_ * Y + baseV_ + columnV_ * 0.5)};
}

bool TexelMap::RowSpan(int py, int& first, int& last, const TexelBox* box) const {
  if (Empty()) return false;
  const double Y = py + 0.5;
  const struct {
    double u, v;
  } row{rowU_ * Y + baseU_, rowV_ * Y + baseV_};
  double low = -std::numeric_limits<double>::infinity();
  double high = std::numeric_limits<double>::infinity();
  // Where column · X + start stays in [from, to) along the row.
  auto within = [&](double column, double start, double from, double to) {
    if (column == 0.0) {
      if (!(start >= from && start < to)) low = std::numeric_limits<double>::infinity();
      return;
    }
    double a = (from - start) / column, b = (to - start) / column;
    if (a > b) std::swap(a, b);
    low = std::max(low, a);
    high = std::min(high, b);
  };
  const TexelBox u = box != nullptr
                        ? Unmirrored(*box, frameWidth_, frameHeight_, flipHorizontal_, flipVertical_)
                        : TexelBox{0, 0, frameWidth_, frameHeight_};
  within(columnU_, row.u, u.left, u.right);
  within(columnV_, row.v, u.top, u.bottom);
  if (!(low <= high)) return false;
  // Pixel centres px + ½ in [low, high], one more each side for the rounding; kept far
  // inside int's range, which no back buffer comes near.
  constexpr double Limit = 1 << 30;
  first = static_cast<int>(std::clamp(std::floor(low - 0.5) - 1.0, -Limit, Limit));
  last = static_cast<int>(std::clamp(std::ceil(high - 0.5) + 1.0, -Limit, Limit));
  return first <= last;
}

namespace {

// ⌊a / b⌋ and ⌈a / b⌉ for b > 0, whatever a's sign.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - (a % b != 0 && a < 0); }
std::int64_t CeilDiv(std::int64_t a, std::int64_t b) { return a / b + (a % b != 0 && a > 0); }

// Narrows [low, high] to the columns x where start + x·step stays in [0, size).
void KeepInside(std::int64_t start, std::int64_t step, std::int64_t size, std::int64_t& low,
                std::int64_t& high) {
  if (step == 0) {
    if (start < 0 || start >= size) high = low - 1;
    return;
  }
  if (step > 0) {
    low = std::max(low, CeilDiv(-start, step));
    high = std::min(high, FloorDiv(size - 1 - start, step));
  } else {
    low = std::max(low, CeilDiv(start - (size - 1), -step));
    high = std::min(high, FloorDiv(start, -step));
  }
}

}  // namespace

bool TexelMap::CoveredColumns(const Row& row, int from, int to, int& first, int& last,
                              const TexelBox* box) const {
  if (Empty() || from > to) return false;
  std::int64_t low = from, high = to;
  const TexelBox u = box != nullptr
                        ? Unmirrored(*box, frameWidth_, frameHeight_, flipHorizontal_, flipVertical_)
                        : TexelBox{0, 0, frameWidth_, frameHeight_};
  const auto fixed = [](int texels) { return static_cast<std::int64_t>(texels) << FractionBits; };
  KeepInside(row.u - fixed(u.left), columnUFixed_, fixed(u.right - u.left), low, high);
  KeepInside(row.v - fixed(u.top), columnVFixed_, fixed(u.bottom - u.top), low, high);
  if (low > high) return false;
  first = static_cast<int>(low);
  last = static_cast<int>(high);
  return true;
}

}  // namespace kit
