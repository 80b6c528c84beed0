// The shapes' pixels. A line's row at a column is computed once, exactly, in 128-bit
// arithmetic (the product of two 33-bit differences), and stepped from there with a 64-bit
// remainder, over the buffer's columns only: a line from INT_MIN to INT_MAX costs what its
// visible part does.
#include "platform/core/shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace kit {
namespace {

// Two 33-bit differences multiplied; every compiler the kit is built with (gcc, clang for
// the web and the sanitizers, mingw-w64) has the type.
__extension__ typedef __int128 Wide;

// ⌈n / d⌉ for d > 0.
Wide CeilDiv(Wide n, Wide d) { return n >= 0 ? (n + d - 1) / d : -((-n) / d); }

// The largest s with s² <= n.
std::uint64_t SquareRootFloor(std::uint64_t n) {
  auto s = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(n)));
  while (s > 0 && s * s > n) --s;
  while ((s + 1) * (s + 1) <= n) ++s;
  return s;
}

// Appends pixel (x, y), merged into the last rectangle when it continues its row (or, for a
// line stepped by rows, its column).
void AddPixel(std::vector<PixelRect>& out, std::size_t first, int x, int y, bool byRows) {
  if (out.size() > first) {
    PixelRect& last = out.back();
    if (!byRows && last.top == y && last.right == x) {
      ++last.right;
      return;
    }
    if (byRows && last.left == x && last.bottom == y) {
      ++last.bottom;
      return;
    }
  }
  out.push_back({x, y, x + 1, y + 1});
}

// The line stepped along its major axis `a` (columns unless byRows), from a1 to a2 with
// a1 <= a2 and |b2 − b1| <= a2 − a1: at each step the minor coordinate nearest the exact line,
// ties to the smaller, i.e. b1 + ⌈(2·db·t − da) / (2·da)⌉ at t = a − a1.
void StepLine(std::int64_t a1, std::int64_t b1, std::int64_t a2, std::int64_t b2, int majorSize,
              int minorSize, bool byRows, std::vector<PixelRect>& out) {
  const std::size_t first = out.size();
  const std::int64_t da = a2 - a1, db = b2 - b1;
  const std::int64_t from = std::max<std::int64_t>(a1, 0);
  const std::int64_t to = std::min<std::int64_t>(a2, majorSize - 1);
  if (from > to) return;
  if (da == 0) {  // a single point, on the buffer along the major axis
    if (b1 >= 0 && b1 < minorSize) {
      byRows ? AddPixel(out, first, static_cast<int>(b1), static_cast<int>(a1), byRows)
             : AddPixel(out, first, static_cast<int>(a1), static_cast<int>(b1), byRows);
    }
    return;
  }
  const std::int64_t d = 2 * da;
  const Wide n = Wide{2} * db * (from - a1) - da;
  std::int64_t q = static_cast<std::int64_t>(CeilDiv(n, d));
  std::int64_t r = static_cast<std::int64_t>(Wide{q} * d - n);  // in [0, d)
  for (std::int64_t a = from;; ++a) {
    const std::int64_t b = b1 + q;
    if (b >= 0 && b < minorSize) {
      byRows ? AddPixel(out, first, static_cast<int>(b), static_cast<int>(a), byRows)
             : AddPixel(out, first, static_cast<int>(a), static_cast<int>(b), byRows);
    }
    if (a == to) return;
    // n grows by 2·db a step; |2·db| <= d, so q moves by one at most.
    r -= 2 * db;
    if (r < 0) {
      ++q;
      r += d;
    } else if (r >= d) {
      --q;
      r -= d;
    }
  }
}

}  // namespace

void BoxRects(int left, int top, int right, int bottom, int width, int height,
              std::vector<PixelRect>& out) {
  const int x0 = std::max(left, 0), y0 = std::max(top, 0);
  const int x1 = std::min(right, width), y1 = std::min(bottom, height);
  if (x1 > x0 && y1 > y0) out.push_back({x0, y0, x1, y1});
}

void LineRects(int x1, int y1, int x2, int y2, int width, int height, std::vector<PixelRect>& out) {
  if (width <= 0 || height <= 0) return;
  std::int64_t ax = x1, ay = y1, bx = x2, by = y2;
  const std::int64_t dx = bx > ax ? bx - ax : ax - bx, dy = by > ay ? by - ay : ay - by;
  if (dx >= dy) {
    // Stepping from the left end: the rule above depends on the point only, so which end the
    // caller named first makes no difference.
    if (ax > bx) std::swap(ax, bx), std::swap(ay, by);
    StepLine(ax, ay, bx, by, width, height, false, out);
  } else {
    if (ay > by) std::swap(ax, bx), std::swap(ay, by);
    StepLine(ay, ax, by, bx, height, width, true, out);
  }
}

void CircleRects(int x, int y, int radius, int width, int height, std::vector<PixelRect>& out) {
  if (radius < 0 || width <= 0 || height <= 0) return;
  const std::size_t first = out.size();
  const std::int64_t r = radius;
  const auto rr = static_cast<std::uint64_t>(r * r);  // < 2⁶²
  const std::int64_t top = std::max<std::int64_t>(std::int64_t{y} - r, 0);
  const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{y} + r, height - 1);
  for (std::int64_t row = top; row <= bottom; ++row) {
    const std::int64_t dy = row - y;  // |dy| <= r
    const auto half =
        static_cast<std::int64_t>(SquareRootFloor(rr - static_cast<std::uint64_t>(dy * dy)));
    const std::int64_t left = std::max<std::int64_t>(std::int64_t{x} - half, 0);
    const std::int64_t right = std::min<std::int64_t>(std::int64_t{x} + half + 1, width);
    if (left >= right) continue;
    const PixelRect span{static_cast<int>(left), static_cast<int>(row), static_cast<int>(right),
                         static_cast<int>(row + 1)};
    if (out.size() > first && out.back().left == span.left && out.back().right == span.right &&
        out.back().bottom == span.top) {
      out.back().bottom = span.bottom;
    } else {
      out.push_back(span);
    }
  }
}

}  // namespace kit
