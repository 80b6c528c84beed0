// PNG decoding with libspng (Debian's package on Linux, built from Debian's source for Windows
// and the web: scripts/windows-deps.sh, scripts/web-deps.sh).
//
// libspng is written for untrusted input (it is fuzzed in OSS-Fuzz, checks every chunk's CRC
// and order, and takes limits on the image's size and on the chunks it keeps). Its limits are
// set to the kit's, and the decoded size is checked from the header before the pixels are
// allocated. The pixels come from malloc, not new, and only when the heap has room for them
// (system/heap.h): a failed allocation is a refusal, not an abort, on the web's fixed heap too.
#include "platform/png_image.h"

#include <spng.h>

#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/system/heap.h"

namespace kit {
namespace {

// Ancillary chunks are of no use here (text, profiles) but a hostile file can make them
// large or many, or compressed ones inflate to a lot; these bound what libspng keeps.
constexpr std::size_t MaxChunkBytes = std::size_t{16} << 20;
constexpr std::size_t MaxChunkCacheBytes = std::size_t{32} << 20;
constexpr int MaxChunkCount = 1000;
// Deflate packs at most 1032 bytes into one (258-byte matches of 2 bits each), so a file
// this much smaller than its pixels cannot hold them: refused before they are allocated.
constexpr std::size_t MaxDeflateRatio = 1032;

struct FreeContext {
  void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};

std::uint32_t BigEndian32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// The size in IHDR, read where a valid header has it, for the line of a refused one: libspng
// says only which side it refused.
std::string HeaderSize(const std::uint8_t* data, std::size_t size) {
  if (size < 24) return "its size";
  return std::to_string(BigEndian32(data + 16)) + "x" + std::to_string(BigEndian32(data + 20));
}

std::string Cause(int error, const std::uint8_t* data, std::size_t size) {
  switch (error) {
    case SPNG_ESIGNATURE: return "not a PNG file";
    case SPNG_IO_EOF:
    case SPNG_EOF:
    case SPNG_EIDAT_TOO_SHORT: return "truncated";
    case SPNG_ECHUNK_CRC: return "corrupt (a chunk's CRC does not match its data)";
    case SPNG_EUSER_WIDTH:
    case SPNG_EUSER_HEIGHT:
      return HeaderSize(data, size) + " pixels, larger than the " +
             std::to_string(MaxImageSide) + "x" + std::to_string(MaxImageSide) + " taken";
    case SPNG_EWIDTH:
    case SPNG_EHEIGHT:
      if (size >= 24 && (BigEndian32(data + 16) == 0 || BigEndian32(data + 20) == 0))
        return "bad IHDR: zero width or height";
      [[fallthrough]];
    case SPNG_EBIT_DEPTH:
    case SPNG_ECOLOR_TYPE:
    case SPNG_ECOMPRESSION_METHOD:
    case SPNG_EFILTER_METHOD:
    case SPNG_EINTERLACE_METHOD:
    case SPNG_EIHDR_SIZE:
    case SPNG_ENOIHDR: return std::string("bad IHDR: ") + spng_strerror(error);
    case SPNG_EMEM: return "not enough memory to decode it";
    default: return std::string("corrupt: ") + spng_strerror(error);
  }
}

}  // namespace

void FreePixels::operator()(std::uint32_t* pixels) const { std::free(pixels); }

bool DecodePng(const std::uint8_t* data, std::size_t size, DecodedPng& image, std::string& cause) {
  if (size == 0) {
    cause = "empty file";
    return false;
  }
  std::unique_ptr<spng_ctx, FreeContext> ctx(spng_ctx_new(0));
  if (!ctx) {
    cause = "not enough memory to decode it";
    return false;
  }
  spng_set_image_limits(ctx.get(), MaxImageSide, MaxImageSide);
  spng_set_chunk_limits(ctx.get(), MaxChunkBytes, MaxChunkCacheBytes);
  spng_set_option(ctx.get(), SPNG_CHUNK_COUNT_LIMIT, MaxChunkCount);
  int error = spng_set_png_buffer(ctx.get(), data, size);
  spng_ihdr ihdr{};
  if (error == SPNG_OK) error = spng_get_ihdr(ctx.get(), &ihdr);
  std::size_t ownBytes = 0, rgbaBytes = 0;
  if (error == SPNG_OK) error = spng_decoded_image_size(ctx.get(), SPNG_FMT_PNG, &ownBytes);
  if (error == SPNG_OK) error = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &rgbaBytes);
  if (error != SPNG_OK) {
    cause = Cause(error, data, size);
    return false;
  }
  if (ownBytes > MaxDecodedBytes || rgbaBytes > MaxDecodedBytes) {
    cause = std::to_string(ihdr.width) + "x" + std::to_string(ihdr.height) + " pixels at " +
            std::to_string(ihdr.bit_depth) + " bits decode to more than " +
            std::to_string(MaxDecodedBytes >> 20) + " MB";
    return false;
  }
  if (ownBytes / MaxDeflateRatio > size) {
    cause = "truncated: " + std::to_string(size) + " bytes cannot hold " +
            std::to_string(ihdr.width) + "x" + std::to_string(ihdr.height) + " pixels";
    return false;
  }
  // rgbaBytes is width × height × 4, each side at most MaxImageSide.
  std::unique_ptr<std::uint32_t[], FreePixels> pixels(
      system::HeapHasRoomFor(rgbaBytes) ? static_cast<std::uint32_t*>(std::malloc(rgbaBytes))
                                        : nullptr);
  if (!pixels) {
    cause = "not enough memory for its " + std::to_string(rgbaBytes >> 20) + " MB of pixels";
    return false;
  }
  error = spng_decode_image(ctx.get(), pixels.get(), rgbaBytes, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
  // The chunks after the pixels, to IEND: a file cut off after its image data is truncated
  // too, and said so, rather than taken as it happens to be.
  if (error == SPNG_OK) error = spng_decode_chunks(ctx.get());
  if (error != SPNG_OK) {
    cause = Cause(error, data, size);
    return false;
  }
  // R, G, B, A bytes to the kit's 0xAARRGGBB.
  auto* bytes = reinterpret_cast<std::uint8_t*>(pixels.get());
  const std::size_t count = rgbaBytes / 4;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* p = bytes + i * 4;
    const std::uint32_t packed = std::uint32_t{p[3]} << 24 | std::uint32_t{p[0]} << 16 |
                                 std::uint32_t{p[1]} << 8 | p[2];
    std::memcpy(bytes + i * 4, &packed, sizeof packed);
  }
  image.width = static_cast<int>(ihdr.width);
  image.height = static_cast<int>(ihdr.height);
  image.pixels = std::move(pixels);
  return true;
}

}  // namespace kit
