// The back buffer's dots and the image table: PlotDot, GrabImage, LoadImage and the images
// sprites show.
//
// Depends on the backend's back buffer and textures, on display.cpp for the display's size,
// and on file_input.h and png_image.h for the files LoadImage reads. Images are kept by number
// in a paged table (core/numbers.h), so a few numbers near 22,000,000 cost a page each.
// Limits: an image is a texture of the grabbed or decoded size; it lives until the kit shuts
// down, the same number is grabbed or loaded again, or DeleteImage.
#include <algorithm>
#include <cstddef>
#include <cstdint>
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

struct {
  kit::HandleTable<kit::ImageView> images;
  unsigned generation = 0;  // ImageGeneration
} state;

// Image `image` becomes this texture; the one it had, if any, goes.
void PutImage(int image, int width, int height, int texture) {
  kit::ImageView* entry = state.images.FindOrCreate(image);
  if (entry->texture != 0) {
    kit::backend::DestroyTexture(entry->texture);
    ++state.generation;
  }
  *entry = {width, height, texture};
}

}  // namespace

void PlotDot(int x, int y, std::uint32_t colour) {
  if (x < 0 || y < 0 || x >= kit::DisplayWidth() || y >= kit::DisplayHeight()) return;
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
  PutImage(image, width, height, texture);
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
  PutImage(image, png.width, png.height, texture);
  return true;
}

namespace kit {

const ImageView* FindImage(int number) { return state.images.Find(number); }

bool RemoveImage(int number) {
  const ImageView* image = state.images.Find(number);
  if (image == nullptr) return false;
  if (image->texture != 0) backend::DestroyTexture(image->texture);
  state.images.Erase(number);
  ++state.generation;
  // The textures' memory is the GL's: most of it goes back only with the heap's free pages.
  if (state.images.TakeShrink()) system::ReturnFreeHeap();
  return true;
}

void ResetImages() {
  state.images.ForEach([](int, ImageView& image) { backend::DestroyTexture(image.texture); });
  state.images.Clear();
  ++state.generation;
}

unsigned ImageGeneration() { return state.generation; }

std::vector<std::uint32_t> ReadBackBuffer(int& width, int& height) {
  width = DisplayWidth();
  height = DisplayHeight();
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
  backend::ReadPixels(0, 0, width, height, pixels.data());
  return pixels;
}

std::vector<std::uint32_t> ReadImage(int image, int& width, int& height) {
  const ImageView* view = FindImage(image);
  width = view ? view->width : 0;
  height = view ? view->height : 0;
  std::vector<std::uint32_t> texels(static_cast<std::size_t>(width) * height);
  if (view) backend::ReadTexture(view->texture, width, height, texels.data());
  return texels;
}

}  // namespace kit
