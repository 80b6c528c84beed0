// The back buffer's dots and the image table: PlotDot, GrabImage, LoadImage, CutImage and the
// images sprites show.
//
// Depends on the backend's back buffer and textures, on display.cpp for the display's size,
// on frame.cpp for the start of the frame the dots and grabs belong to,
// and on file_input.h and png_image.h for the files LoadImage reads. Images are kept by number
// in a paged table (core/handle_table.h), so a few numbers near 22,000,000 cost a page each.
// Each image is a frame of a sheet: the texture GrabImage or LoadImage made, shared (counted)
// by the images CutImage takes from it, so a sheet of 256 frames is one texture, and lives
// until its last image goes. A sheet also keeps a bit per texel, whether its alpha is above
// 0, for SpritesTouch: 1/32 of the texture's size, none for a sheet with no transparent texel.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/core/errors.h"
#include "platform/core/handle_table.h"
#include "platform/file_input.h"
#include "platform/internal.h"
#include "platform/kit.h"
#include "platform/system/heap.h"
#include "platform/kit_diagnostics.h"
#include "platform/png_image.h"

namespace {

// GrabImage's modes: 0 smooths the image when it is scaled, 1 point-samples it and makes
// opaque black transparent.
constexpr int SmoothMode = 0;
constexpr int KeyedMode = 1;

constexpr std::uint32_t OpaqueAlpha = 0xFF000000;
constexpr std::uint32_t ColourBits = 0x00FFFFFF;

class Sheet {
 public:
  Sheet(int width, int height, int texture, const std::uint32_t* pixels)
      : width_(width), height_(height), texture_(texture) {
    const std::size_t count = static_cast<std::size_t>(width) * height;
    if (std::all_of(pixels, pixels + count, [](std::uint32_t p) { return (p >> 24) != 0; })) return;
    words_ = (width + 63) / 64;
    mask_.assign(static_cast<std::size_t>(words_) * height, 0);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if ((pixels[static_cast<std::size_t>(y) * width + x] >> 24) != 0)
          mask_[static_cast<std::size_t>(y) * words_ + (x >> 6)] |= std::uint64_t{1} << (x & 63);
  }
  Sheet(const Sheet&) = delete;
  Sheet& operator=(const Sheet&) = delete;
  ~Sheet() { kit::backend::DestroyTexture(texture_); }

  // The whole sheet as an image.
  kit::ImageView Whole() const {
    return {width_, height_, texture_, 0, 0, width_, height_,
            mask_.empty() ? nullptr : mask_.data(), words_};
  }

 private:
  int width_, height_, texture_;
  int words_ = 0;
  std::vector<std::uint64_t> mask_;
};

// The box of the frame's texels whose alpha is above 0, from the mask a word at a time.
void FindShownTexels(kit::ImageView& v) {
  v.shownLeft = v.shownTop = 0;
  v.shownRight = v.width;
  v.shownBottom = v.height;
  if (v.mask == nullptr) return;
  int left = v.width, top = v.height, right = 0, bottom = 0;
  const int from = v.left, to = v.left + v.width;  // sheet columns, `to` out
  for (int y = 0; y < v.height; ++y) {
    const std::uint64_t* row = v.mask + static_cast<std::size_t>(v.top + y) * v.maskWords;
    // The row's bits inside the frame, word by word.
    auto bits = [&](int word) {
      std::uint64_t w = row[word];
      if (word == from >> 6) w &= ~std::uint64_t{0} << (from & 63);
      if (word == (to - 1) >> 6 && (to & 63) != 0) w &= ~(~std::uint64_t{0} << (to & 63));
      return w;
    };
    int first = -1, last = -1;
    for (int word = from >> 6; word <= (to - 1) >> 6 && first < 0; ++word)
      if (const std::uint64_t w = bits(word)) first = word * 64 + std::countr_zero(w);
    if (first < 0) continue;
    for (int word = (to - 1) >> 6; last < 0; --word)
      if (const std::uint64_t w = bits(word)) last = word * 64 + 63 - std::countl_zero(w);
    left = std::min(left, first - from);
    right = std::max(right, last - from + 1);
    top = std::min(top, y);
    bottom = y + 1;
  }
  if (right <= left) left = top = right = bottom = 0;
  v.shownLeft = left;
  v.shownTop = top;
  v.shownRight = right;
  v.shownBottom = bottom;
}

struct Image {
  kit::ImageView view;
  std::shared_ptr<const Sheet> sheet;  // what `view` points into
};

struct {
  kit::HandleTable<Image> images;
  unsigned generation = 0;  // ImageGeneration
} state;

// Image `image` becomes a new sheet of this texture, made from these pixels; the sheet it was
// part of goes with its last image.
void PutImage(int image, int width, int height, int texture, const std::uint32_t* pixels) {
  Image* entry = state.images.FindOrCreate(image);
  ++state.generation;
  entry->sheet = std::make_shared<const Sheet>(width, height, texture, pixels);
  entry->view = entry->sheet->Whole();
  FindShownTexels(entry->view);
}

}  // namespace

void PlotDot(int x, int y, std::uint32_t colour) {
  if (x < 0 || y < 0 || x >= kit::DisplayWidth() || y >= kit::DisplayHeight()) return;
  kit::StartFrameIfDue();
  kit::backend::WritePixel(x, y, colour);
}

void GrabImage(int image, int left, int top, int right, int bottom, int mode) {
  if (!kit::IsValidNumber(image)) {
    kit::Fail(kit::KitError::BadNumber);
    return;
  }
  if ((mode != SmoothMode && mode != KeyedMode) || right <= left || bottom <= top) {
    kit::Fail(kit::KitError::BadArgument);
    return;
  }
  // Only the part on the buffer is taken; a rectangle wholly off it takes nothing.
  const int x0 = std::max(left, 0), y0 = std::max(top, 0);
  const int x1 = std::min(right, kit::DisplayWidth()), y1 = std::min(bottom, kit::DisplayHeight());
  if (x1 <= x0 || y1 <= y0) {
    kit::Fail(kit::KitError::BadArgument);
    return;
  }
  const int width = x1 - x0, height = y1 - y0;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
  kit::StartFrameIfDue();
  kit::backend::ReadPixels(x0, y0, width, height, pixels.data());
  // The buffer's alpha is no part of the picture: texels are opaque, but for the key.
  for (std::uint32_t& p : pixels) {
    p = (mode == KeyedMode && (p & ColourBits) == 0) ? 0 : (p | OpaqueAlpha);
  }
  const int texture = kit::backend::CreateTexture(width, height, pixels.data(), mode == KeyedMode);
  if (texture == 0) {
    kit::Fail(kit::KitError::DisplayFailed);
    return;
  }
  PutImage(image, width, height, texture, pixels.data());
}

bool LoadImage(int image, const char* path) {
  constexpr const char* Operation = "LoadImage";
  if (!kit::IsValidNumber(image)) return kit::Fail(kit::KitError::BadNumber);
  // A PNG larger than its largest pixels would be stored uncompressed, and then some.
  constexpr std::size_t MaxFileBytes = kit::MaxDecodedBytes + (std::size_t{16} << 20);
  std::vector<std::uint8_t> file;
  if (!kit::ReadProgramFile(Operation, path, MaxFileBytes, file)) return false;
  kit::DecodedPng png;
  std::string cause;
  if (!kit::DecodePng(file.data(), file.size(), png, cause))
    return kit::FailFile(Operation, path, cause);
  file = {};
  // The upload may copy the pixels once more (into GL's order on the web's WebGL).
  if (!kit::system::HeapHasRoomFor(static_cast<std::size_t>(png.width) * png.height * 4))
    return kit::FailFile(Operation, path, "not enough memory to make its texture");
  // Point-sampled as GrabImage's mode 1 is; the file's alpha stands, so no colour key.
  const int texture = kit::backend::CreateTexture(png.width, png.height, png.pixels.get(), true);
  if (texture == 0) return kit::FailFile(Operation, path, "the display cannot make a texture of it");
  PutImage(image, png.width, png.height, texture, png.pixels.get());
  return true;
}

void CutImage(int image, int from, int left, int top, int right, int bottom) {
  if (!kit::IsValidNumber(image) || !kit::IsValidNumber(from)) {
    kit::Fail(kit::KitError::BadNumber);
    return;
  }
  const Image* source = state.images.Find(from);
  if (source == nullptr) {
    kit::Fail(kit::KitError::NoSuchImage);
    return;
  }
  const kit::ImageView& frame = source->view;
  if (right <= left || bottom <= top || left < 0 || top < 0 || right > frame.width ||
      bottom > frame.height) {
    kit::Fail(kit::KitError::BadArgument);
    return;
  }
  // Copied before FindOrCreate, which may move the table's entries; `from` may be `image`.
  Image cut = *source;
  cut.view.left += left;
  cut.view.top += top;
  cut.view.width = right - left;
  cut.view.height = bottom - top;
  FindShownTexels(cut.view);
  *state.images.FindOrCreate(image) = std::move(cut);
  ++state.generation;
}

namespace kit {

const ImageView* FindImage(int number) {
  const Image* image = state.images.Find(number);
  return image ? &image->view : nullptr;
}

bool RemoveImage(int number) {
  if (!state.images.Erase(number)) return false;
  ++state.generation;
  // The textures' memory is the GL's: most of it goes back only with the heap's free pages.
  if (state.images.TakeShrink()) system::ReturnFreeHeap();
  return true;
}

void ResetImages() {
  state.images.Clear();
  ++state.generation;
}

unsigned ImageGeneration() { return state.generation; }

std::vector<std::uint32_t> ReadBackBuffer(int& width, int& height) {
  width = DisplayWidth();
  height = DisplayHeight();
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
  StartFrameIfDue();
  backend::ReadPixels(0, 0, width, height, pixels.data());
  return pixels;
}

std::vector<std::uint32_t> ReadImage(int image, int& width, int& height) {
  const ImageView* view = FindImage(image);
  width = view ? view->width : 0;
  height = view ? view->height : 0;
  if (view == nullptr) return {};
  std::vector<std::uint32_t> sheet(static_cast<std::size_t>(view->sheetWidth) * view->sheetHeight);
  backend::ReadTexture(view->texture, view->sheetWidth, view->sheetHeight, sheet.data());
  if (view->IsWholeSheet()) return sheet;
  std::vector<std::uint32_t> texels(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    std::copy_n(sheet.begin() + static_cast<std::ptrdiff_t>(view->top + y) * view->sheetWidth +
                    view->left,
                width, texels.begin() + static_cast<std::ptrdiff_t>(y) * width);
  return texels;
}

}  // namespace kit
