// Sprites: numbered rectangles showing an image, drawn over the frame just before it is shown,
// turned, mirrored and stacked by priority; and the collision and picking that ask where they
// are drawn.
//
// The kit calls only store values in the sprite table. DrawSprites walks the sprites once per
// frame in draw order (ascending number, or by priority once any sprite has one: that order is
// sorted again only after it changes), clips each to the back buffer (dropping those wholly off
// it), and hands the backend one list with runs of consecutive sprites sharing a texture, so a
// frame of sprites showing one sheet is one upload and one draw.
// Where a sprite's pixels fall is core/sprite_geometry.h's rule, which both the drawing and
// SpritesOverlap, SpritesTouch and SpriteAtPoint follow; the touch and the pick read the alpha
// images keep on the CPU (images.cpp), never the picture.
// Depends on images.cpp for the texture behind an image number, looked up at draw time so a
// re-grabbed image shows at once. DeleteImage lives here, above both tables: the sprites
// showing an image go with it, found through a list per image (no walk over every sprite).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/backend_draw.h"
#include "platform/core/colour.h"
#include "platform/core/handle_table.h"
#include "platform/core/sprite_geometry.h"
#include "platform/internal.h"
#include "platform/kit.h"
#include "platform/system/heap.h"

namespace kit {
namespace {

struct Sprite {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  int image = 0;
  std::uint32_t tint = 0xFFFFFFFF;  // alpha byte: the opacity
  Turn turn;
  bool flipHorizontal = false;
  bool flipVertical = false;
  int priority = 0;
  // The other sprites showing the same image (0: none), a list per image.
  int previousOfImage = 0;
  int nextOfImage = 0;
};

struct {
  HandleTable<Sprite> table;
  // The first sprite showing each image that has any.
  HandleTable<int> firstOfImage;
  // Sprites whose priority is not 0: while there are none, the draw order is the numbers'.
  int prioritised = 0;
  // The draw order by priority, and whether a sprite came, went or changed priority since it
  // was sorted.
  std::vector<int> order;
  std::vector<std::pair<int, int>> sortKeys;  // (priority, number)
  bool orderStale = true;
  // Reused frame to frame, so drawing allocates nothing once the sprite count is steady.
  std::vector<backend::SpriteDraw> draws;
  std::vector<backend::SpriteRun> runs;
} state;

Sprite* LookupSprite(int number) { return state.table.Lookup(number, KitError::NoSuchSprite); }

// The sprite becomes the head of its image's list; its old links (a sprite that changes
// image still holds them) are overwritten, never followed.
void LinkToImage(int number, Sprite& sprite) {
  int* first = state.firstOfImage.FindOrCreate(sprite.image);
  sprite.previousOfImage = 0;
  sprite.nextOfImage = *first;
  if (*first != 0) state.table.Find(*first)->previousOfImage = number;
  *first = number;
}

void UnlinkFromImage(const Sprite& sprite) {
  if (sprite.nextOfImage != 0) state.table.Find(sprite.nextOfImage)->previousOfImage = sprite.previousOfImage;
  if (sprite.previousOfImage != 0) {
    state.table.Find(sprite.previousOfImage)->nextOfImage = sprite.nextOfImage;
  } else if (sprite.nextOfImage != 0) {
    *state.firstOfImage.Find(sprite.image) = sprite.nextOfImage;
  } else {
    state.firstOfImage.Erase(sprite.image);
  }
}

// Every removal of a sprite from the table goes through here.
void EraseSprite(int number, const Sprite& sprite) {
  if (sprite.priority != 0) --state.prioritised;
  state.orderStale = true;
  state.table.Erase(number);
}

// The sprites' numbers, the bottom one first.
const std::vector<int>& DrawOrder() {
  if (state.prioritised == 0) return state.table.Numbers();
  if (state.orderStale) {
    state.sortKeys.clear();
    state.table.ForEach([](int number, const Sprite& s) { state.sortKeys.push_back({s.priority, number}); });
    // Numbers are unique, so the pairs' order is total: equal priorities stay by number.
    std::sort(state.sortKeys.begin(), state.sortKeys.end());
    state.order.clear();
    for (const auto& key : state.sortKeys) state.order.push_back(key.second);
    state.orderStale = false;
  }
  return state.order;
}

SpriteShape ShapeOf(const Sprite& s) {
  return {static_cast<double>(s.x), static_cast<double>(s.y), static_cast<double>(s.width),
          static_cast<double>(s.height), s.turn};
}

// The part of an unturned sprite on a width×height buffer, in pixels and in the frame's
// texture coordinates (0…1), or false when none is. 64-bit, since x + width can pass INT_MAX.
bool ClipUnturned(const Sprite& s, int bufferWidth, int bufferHeight, Bounds& pixels, Bounds& uv) {
  const std::int64_t left = s.x, top = s.y;
  const std::int64_t right = left + s.width, bottom = top + s.height;
  const std::int64_t l = std::max<std::int64_t>(left, 0), t = std::max<std::int64_t>(top, 0);
  const std::int64_t r = std::min<std::int64_t>(right, bufferWidth);
  const std::int64_t b = std::min<std::int64_t>(bottom, bufferHeight);
  if (l >= r || t >= b) return false;
  // The texture coordinates of the clipped edges, in double: a huge sprite keeps its texels.
  const double w = static_cast<double>(s.width), h = static_cast<double>(s.height);
  pixels = {static_cast<double>(l), static_cast<double>(t), static_cast<double>(r),
            static_cast<double>(b)};
  uv = {(l - left) / w, (t - top) / h, (r - left) / w, (b - top) / h};
  return true;
}

// A turned sprite's part that can reach the buffer: the box, in its own axes, of the buffer's
// corners, so a huge sprite is drawn as a rectangle about the buffer's size and keeps its
// precision in float. False when it is wholly off the buffer.
bool ClipTurned(const SpriteShape& shape, int bufferWidth, int bufferHeight, Bounds& local) {
  const Bounds drawn = BoundsOf(shape);
  if (drawn.right <= 0 || drawn.bottom <= 0 || drawn.left >= bufferWidth ||
      drawn.top >= bufferHeight || shape.width <= 0 || shape.height <= 0)
    return false;
  const Point corners[4] = {ToLocal(shape, {0, 0}), ToLocal(shape, {double(bufferWidth), 0}),
                            ToLocal(shape, {0, double(bufferHeight)}),
                            ToLocal(shape, {double(bufferWidth), double(bufferHeight)})};
  double left = corners[0].x, top = corners[0].y, right = left, bottom = top;
  for (const Point& p : corners) {
    left = std::min(left, p.x);
    top = std::min(top, p.y);
    right = std::max(right, p.x);
    bottom = std::max(bottom, p.y);
  }
  local = {std::max(0.0, left), std::max(0.0, top), std::min(shape.width, right),
           std::min(shape.height, bottom)};
  return local.left < local.right && local.top < local.bottom;
}

// The sprite as the backend draws it, or false when none of it is on the buffer.
bool MakeDraw(const Sprite& s, const ImageView& image, int bufferWidth, int bufferHeight,
              backend::SpriteDraw& d) {
  Bounds uv;
  if (s.turn.IsNone()) {
    Bounds pixels;
    if (!ClipUnturned(s, bufferWidth, bufferHeight, pixels, uv)) return false;
    d.x = static_cast<float>(pixels.left);
    d.y = static_cast<float>(pixels.top);
    d.acrossX = static_cast<float>(pixels.right - pixels.left);
    d.acrossY = 0;
    d.downX = 0;
    d.downY = static_cast<float>(pixels.bottom - pixels.top);
  } else {
    const SpriteShape shape = ShapeOf(s);
    Bounds local;
    if (!ClipTurned(shape, bufferWidth, bufferHeight, local)) return false;
    const Point origin = ToBuffer(shape, {local.left, local.top});
    const Point across = ToBuffer(shape, {local.right, local.top});
    const Point down = ToBuffer(shape, {local.left, local.bottom});
    d.x = static_cast<float>(origin.x);
    d.y = static_cast<float>(origin.y);
    d.acrossX = static_cast<float>(across.x - origin.x);
    d.acrossY = static_cast<float>(across.y - origin.y);
    d.downX = static_cast<float>(down.x - origin.x);
    d.downY = static_cast<float>(down.y - origin.y);
    uv = {local.left / shape.width, local.top / shape.height, local.right / shape.width,
          local.bottom / shape.height};
  }
  // Mirrored about the frame's centre.
  if (s.flipHorizontal) uv.left = 1 - uv.left, uv.right = 1 - uv.right;
  if (s.flipVertical) uv.top = 1 - uv.top, uv.bottom = 1 - uv.bottom;
  const double sw = image.sheetWidth, sh = image.sheetHeight;
  if (!image.IsWholeSheet()) {
    // From the frame's coordinates to the sheet's.
    uv = {(image.left + uv.left * image.width) / sw, (image.top + uv.top * image.height) / sh,
          (image.left + uv.right * image.width) / sw, (image.top + uv.bottom * image.height) / sh};
  }
  d.u0 = static_cast<float>(uv.left);
  d.v0 = static_cast<float>(uv.top);
  d.u1 = static_cast<float>(uv.right);
  d.v1 = static_cast<float>(uv.bottom);
  d.frameLeft = static_cast<float>((image.left + 0.5) / sw);
  d.frameTop = static_cast<float>((image.top + 0.5) / sh);
  d.frameRight = static_cast<float>((image.left + image.width - 0.5) / sw);
  d.frameBottom = static_cast<float>((image.top + image.height - 0.5) / sh);
  d.tint = s.tint;
  return true;
}

// A sprite's pixels with what they show: nothing for one of no opacity or no area.
struct Coverage {
  const ImageView* image;
  TexelMap map;
};
bool CoverageOf(const Sprite& s, Coverage& out) {
  const ImageView* image = FindImage(s.image);
  if (image == nullptr || (s.tint >> 24) == 0) return false;
  out = {image, TexelMap(ShapeOf(s), image->width, image->height, s.flipHorizontal, s.flipVertical)};
  return !out.map.Empty();
}

// The buffer's pixel rows and columns a drawn box reaches, or false for none.
bool PixelsOf(const Bounds& b, int& left, int& top, int& right, int& bottom) {
  const double w = DisplayWidth(), h = DisplayHeight();
  left = static_cast<int>(std::clamp(std::floor(b.left), 0.0, w));
  top = static_cast<int>(std::clamp(std::floor(b.top), 0.0, h));
  right = static_cast<int>(std::clamp(std::ceil(b.right), 0.0, w));
  bottom = static_cast<int>(std::clamp(std::ceil(b.bottom), 0.0, h));
  return left < right && top < bottom;
}

// The frame's texels that show, in the frame's own coordinates (TexelMap mirrors them).
TexelBox ShownBox(const ImageView& image) {
  return {image.shownLeft, image.shownTop, image.shownRight, image.shownBottom};
}

bool ShowsAt(const Coverage& c, int px, int py) {
  int tx = 0, ty = 0;
  return c.map.TexelAt(px, py, tx, ty) && c.image->Shows(tx, ty);
}

}  // namespace

bool AnySpriteExists() { return !state.table.Empty(); }

void DrawSprites(int bufferWidth, int bufferHeight) {
  state.draws.clear();
  state.runs.clear();
  for (const int number : DrawOrder()) {
    const Sprite& sprite = *state.table.Find(number);
    const ImageView* image = FindImage(sprite.image);
    if (image == nullptr || image->texture == 0) continue;
    backend::SpriteDraw draw;
    if (!MakeDraw(sprite, *image, bufferWidth, bufferHeight, draw)) continue;
    const int index = static_cast<int>(state.draws.size());
    state.draws.push_back(draw);
    if (!state.runs.empty() && state.runs.back().texture == image->texture) {
      ++state.runs.back().count;
    } else {
      state.runs.push_back({image->texture, index, 1});
    }
  }
  if (state.runs.empty()) return;
  backend::BindBackBuffer();
  backend::DrawSpriteRuns(state.draws.data(), static_cast<int>(state.draws.size()),
                          state.runs.data(), static_cast<int>(state.runs.size()), bufferWidth,
                          bufferHeight);
}

void ResetSprites() {
  state.table.Clear();
  state.firstOfImage.Clear();
  state.prioritised = 0;
  state.order.clear();
  state.sortKeys.clear();
  state.orderStale = true;
  state.draws.clear();
  state.runs.clear();
}

long long DrawCallCount() { return backend::DrawCallCount(); }

}  // namespace kit

void ShowSprite(int sprite, int x, int y, int image) {
  using namespace kit;
  if (!IsValidNumber(sprite) || !IsValidNumber(image)) {
    Fail(KitError::BadNumber);
    return;
  }
  const ImageView* view = FindImage(image);
  if (view == nullptr) {
    Fail(KitError::NoSuchImage);
    return;
  }
  bool created = false;
  Sprite* s = state.table.FindOrCreate(sprite, &created);
  // Later calls move the sprite and may change the image it shows (a sheet's next frame);
  // its size, tint, opacity, turn, mirroring and priority stay as they are.
  if (!created && s->image != image) {
    UnlinkFromImage(*s);
    s->image = image;
    LinkToImage(sprite, *s);
  }
  if (created) {
    state.orderStale = true;
    s->width = view->width;
    s->height = view->height;
    s->image = image;
    LinkToImage(sprite, *s);
  }
  s->x = x;
  s->y = y;
}

void ResizeSprite(int sprite, int width, int height) {
  using namespace kit;
  Sprite* s = LookupSprite(sprite);
  if (s == nullptr) return;
  if (width < 0 || height < 0) {
    Fail(KitError::ValueOutOfRange);
    return;
  }
  s->width = width;
  s->height = height;
}

void TintSprite(int sprite, int red, int green, int blue) {
  using namespace kit;
  Sprite* s = LookupSprite(sprite);
  if (s == nullptr) return;
  if (!IsComponent(red) || !IsComponent(green) || !IsComponent(blue)) {
    Fail(KitError::ValueOutOfRange);
    return;
  }
  s->tint = (s->tint & 0xFF000000u) | (PackColour(red, green, blue) & 0x00FFFFFFu);
}

void SetSpriteOpacity(int sprite, int alpha) {
  using namespace kit;
  Sprite* s = LookupSprite(sprite);
  if (s == nullptr) return;
  if (!IsComponent(alpha)) {
    Fail(KitError::ValueOutOfRange);
    return;
  }
  s->tint = (s->tint & 0x00FFFFFFu) | (static_cast<std::uint32_t>(alpha) << 24);
}

void DeleteSprite(int sprite) {
  using namespace kit;
  const Sprite* s = LookupSprite(sprite);
  if (s == nullptr) return;
  UnlinkFromImage(*s);
  EraseSprite(sprite, *s);
  if (state.table.TakeShrink()) system::ReturnFreeHeap();
}

void DeleteImage(int image) {
  using namespace kit;
  if (!IsValidNumber(image)) {
    Fail(KitError::BadNumber);
    return;
  }
  if (!RemoveImage(image)) {
    Fail(KitError::NoSuchImage);
    return;
  }
  const int* first = state.firstOfImage.Find(image);
  for (int number = first ? *first : 0; number != 0;) {
    const Sprite& s = *state.table.Find(number);
    const int next = s.nextOfImage;
    EraseSprite(number, s);
    number = next;
  }
  state.firstOfImage.Erase(image);
  if (state.table.TakeShrink()) system::ReturnFreeHeap();
}

void RotateSprite(int sprite, float degrees) {
  using namespace kit;
  Sprite* s = LookupSprite(sprite);
  if (s == nullptr) return;
  if (!std::isfinite(degrees)) {
    Fail(KitError::BadReal);
    return;
  }
  s->turn = TurnOf(degrees);
}

void FlipSprite(int sprite, bool horizontal, bool vertical) {
  using namespace kit;
  Sprite* s = LookupSprite(sprite);
  if (s == nullptr) return;
  s->flipHorizontal = horizontal;
  s->flipVertical = vertical;
}

void SetSpritePriority(int sprite, int priority) {
  using namespace kit;
  Sprite* s = LookupSprite(sprite);
  if (s == nullptr || s->priority == priority) return;
  state.prioritised += (priority != 0) - (s->priority != 0);
  s->priority = priority;
  state.orderStale = true;
}

bool SpritesOverlap(int a, int b) {
  using namespace kit;
  const Sprite* sa = LookupSprite(a);
  if (sa == nullptr) return false;
  const Sprite* sb = LookupSprite(b);
  if (sb == nullptr) return false;
  return ShapesOverlap(ShapeOf(*sa), ShapeOf(*sb));
}

bool SpritesTouch(int a, int b) {
  using namespace kit;
  const Sprite* sa = LookupSprite(a);
  if (sa == nullptr) return false;
  const Sprite* sb = LookupSprite(b);
  if (sb == nullptr) return false;
  Coverage ca{nullptr, {}}, cb{nullptr, {}};
  if (!CoverageOf(*sa, ca) || !CoverageOf(*sb, cb)) return false;
  // Only where each frame has texels that show: most sprites have a transparent margin.
  const TexelBox boxA = ShownBox(*ca.image), boxB = ShownBox(*cb.image);
  if (boxA.Empty() || boxB.Empty()) return false;
  const Bounds ba = BoundsOfTexels(ShapeOf(*sa), ca.image->width, ca.image->height,
                                   sa->flipHorizontal, sa->flipVertical, boxA);
  const Bounds bb = BoundsOfTexels(ShapeOf(*sb), cb.image->width, cb.image->height,
                                   sb->flipHorizontal, sb->flipVertical, boxB);
  const Bounds both{std::max(ba.left, bb.left), std::max(ba.top, bb.top),
                    std::min(ba.right, bb.right), std::min(ba.bottom, bb.bottom)};
  int left, top, right, bottom;
  if (!PixelsOf(both, left, top, right, bottom)) return false;
  for (int py = top; py < bottom; ++py) {
    const TexelMap::Row rowA = ca.map.RowAt(py), rowB = cb.map.RowAt(py);
    // Only the columns where both sprites show a texel of their shown boxes, found exactly,
    // so the pixels between need no test of either frame's edges.
    int first, last;
    if (!ca.map.CoveredColumns(rowA, left, right - 1, first, last, &boxA) ||
        !cb.map.CoveredColumns(rowB, first, last, first, last, &boxB))
      continue;
    // Both sprites' texels at every pixel, combined without branching: a pattern of shown
    // and hidden texels would make a branch on each a coin toss for the processor.
    for (int px = first; px <= last; ++px) {
      int ax, ay, bx, by;
      ca.map.TexelInside(rowA, px, ax, ay);
      cb.map.TexelInside(rowB, px, bx, by);
      if (ca.image->Shows(ax, ay) & cb.image->Shows(bx, by)) return true;
    }
  }
  return false;
}

int SpriteAtPoint(int x, int y) {
  using namespace kit;
  if (x < 0 || y < 0 || x >= kit::DisplayWidth() || y >= kit::DisplayHeight()) return 0;
  const std::vector<int>& order = DrawOrder();
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    const Sprite& s = *state.table.Find(*it);
    const Bounds b = BoundsOf(ShapeOf(s));
    if (x + 1 <= b.left || x >= b.right || y + 1 <= b.top || y >= b.bottom) continue;
    Coverage c{nullptr, {}};
    if (CoverageOf(s, c) && ShowsAt(c, x, y)) return *it;
  }
  return 0;
}
