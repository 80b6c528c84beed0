// Sprites: numbered rectangles showing an image, drawn over the frame just before it is shown.
//
// The kit calls only store values in the sprite table. DrawSprites walks the table once per
// frame in ascending number, clips each sprite to the back buffer (dropping those wholly off
// it), and hands the backend one quad list with runs of consecutive sprites sharing a texture,
// so a frame of sprites showing one image is one upload and one draw.
// Depends on images.cpp for the texture behind an image number, looked up at draw time so a
// re-grabbed image shows at once. DeleteImage lives here, above both tables: the sprites
// showing an image go with it, found through a list per image (no walk over every sprite).
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/backend.h"
#include "platform/backend_draw.h"
#include "platform/core/colour.h"
#include "platform/core/handle_table.h"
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
  // The other sprites showing the same image (0: none), a list per image.
  int previousOfImage = 0;
  int nextOfImage = 0;
};

struct {
  HandleTable<Sprite> table;
  // The first sprite showing each image that has any.
  HandleTable<int> firstOfImage;
  // Reused frame to frame, so drawing allocates nothing once the sprite count is steady.
  std::vector<backend::SpriteQuad> quads;
  std::vector<backend::SpriteRun> runs;
} state;

Sprite* LookupSprite(int number) { return state.table.Lookup(number, KitError::NoSuchSprite); }

void LinkToImage(int number, Sprite& sprite) {
  int* first = state.firstOfImage.FindOrCreate(sprite.image);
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

// The part of the sprite on a width×height buffer, or false when none is. 64-bit, since
// x + width can pass INT_MAX.
bool ClipToBuffer(const Sprite& s, int bufferWidth, int bufferHeight, backend::SpriteQuad& q) {
  const std::int64_t left = s.x, top = s.y;
  const std::int64_t right = left + s.width, bottom = top + s.height;
  const std::int64_t l = std::max<std::int64_t>(left, 0), t = std::max<std::int64_t>(top, 0);
  const std::int64_t r = std::min<std::int64_t>(right, bufferWidth);
  const std::int64_t b = std::min<std::int64_t>(bottom, bufferHeight);
  if (l >= r || t >= b) return false;
  // The texture coordinates of the clipped edges, in double: a huge sprite keeps its texels.
  const double w = static_cast<double>(s.width), h = static_cast<double>(s.height);
  q.left = static_cast<float>(l);
  q.top = static_cast<float>(t);
  q.right = static_cast<float>(r);
  q.bottom = static_cast<float>(b);
  q.u0 = static_cast<float>((l - left) / w);
  q.v0 = static_cast<float>((t - top) / h);
  q.u1 = static_cast<float>((r - left) / w);
  q.v1 = static_cast<float>((b - top) / h);
  q.tint = s.tint;
  return true;
}

}  // namespace

bool AnySpriteExists() { return !state.table.Empty(); }

void DrawSprites(int bufferWidth, int bufferHeight) {
  state.quads.clear();
  state.runs.clear();
  state.table.ForEach([&](int, const Sprite& sprite) {
    const ImageView* image = FindImage(sprite.image);
    if (image == nullptr || image->texture == 0) return;
    backend::SpriteQuad quad;
    if (!ClipToBuffer(sprite, bufferWidth, bufferHeight, quad)) return;
    const int index = static_cast<int>(state.quads.size());
    state.quads.push_back(quad);
    if (!state.runs.empty() && state.runs.back().texture == image->texture) {
      ++state.runs.back().count;
    } else {
      state.runs.push_back({image->texture, index, 1});
    }
  });
  if (state.runs.empty()) return;
  backend::BindBackBuffer();
  backend::DrawSpriteRuns(state.quads.data(), static_cast<int>(state.quads.size()),
                          state.runs.data(), static_cast<int>(state.runs.size()), bufferWidth,
                          bufferHeight);
}

void ResetSprites() {
  state.table.Clear();
  state.firstOfImage.Clear();
  state.quads.clear();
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
  // Later calls only move the sprite; its image, size, tint and opacity stay as they are.
  if (created) {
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
  state.table.Erase(sprite);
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
    const int next = state.table.Find(number)->nextOfImage;
    state.table.Erase(number);
    number = next;
  }
  state.firstOfImage.Erase(image);
  if (state.table.TakeShrink()) system::ReturnFreeHeap();
}
