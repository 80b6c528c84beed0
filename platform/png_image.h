// PNG files decoded into the kit's pixels (0xAARRGGBB, row 0 at the top), for LoadImage.
//
// Pure: bytes in, pixels or the cause out; no file, no display. Every variant PNG has (1 to
// 16 bits; grey, grey+alpha, RGB, RGBA, palette; tRNS transparency; Adam7 interlacing) comes
// out as 8-bit RGBA; 16-bit samples keep their high byte. Gamma and colour profiles are not
// applied: the numbers in the file are the colours drawn, as with a grabbed image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace kit {

// The largest image taken, by side, and by decoded size (the pixels at the file's own depth,
// and the kit's 8-bit RGBA copy): both are checked from the header, before any allocation.
constexpr std::uint32_t MaxImageSide = 8192;
constexpr std::size_t MaxDecodedBytes = std::size_t{256} << 20;

struct FreePixels {
  void operator()(std::uint32_t* pixels) const;
};

struct DecodedPng {
  int width = 0;
  int height = 0;
  std::unique_ptr<std::uint32_t[], FreePixels> pixels;  // width × height
};

// The image in the file, or false with the cause in a few words ("not a PNG file",
// "truncated", "bad CRC in chunk IDAT", ...).
bool DecodePng(const std::uint8_t* data, std::size_t size, DecodedPng& image, std::string& cause);

}  // namespace kit
