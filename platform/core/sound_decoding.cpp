// See sound_decoding.h.
#include "platform/core/sound_decoding.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include <vorbis/vorbisfile.h>

namespace kit::audio {
namespace {

constexpr std::uint16_t WavePcm = 1;
constexpr std::uint16_t WaveFloat = 3;
// Only a wrapper: ReadFormat replaces this tag with the one in the first two bytes of the
// sub-format GUID.
constexpr std::uint16_t WaveExtensible = 0xFFFE;
// The GUID of an extensible format is its plain tag followed by these fixed bytes.
constexpr std::uint8_t ExtensibleGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// Built byte by byte, so neither the machine's byte order nor the alignment of p matters: 0x34
// 0x12 gives 0x1234. The caller makes sure the bytes are there.
std::uint16_t Le16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }
std::uint32_t Le32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
         std::uint32_t(p[3]) << 24;
}
bool Tag(const std::uint8_t* p, const char (&tag)[5]) { return std::memcmp(p, tag, 4) == 0; }

// The result is false in every case, so a caller can set the cause and leave in one return
// statement.
bool Refuse(std::string& cause, std::string text) {
  cause = std::move(text);
  return false;
}

// Both decoders come through here before they narrow the rate to int or divide by the channel
// count.
bool CheckShape(int channels, long long rate, std::string& cause) {
  if (channels < 1 || channels > 2) {
    return Refuse(cause, std::to_string(channels) + " channels (mono or stereo only)");
  }
  if (rate < MinSoundRate || rate > MaxSoundRate) {
    return Refuse(cause, "a rate of " + std::to_string(rate) + " Hz (8000 to 96000 only)");
  }
  return true;
}

struct WavFormat {
  std::uint16_t tag = 0;  // WavePcm or WaveFloat once the extensible wrapper is taken off
  int channels = 0;
  long long rate = 0;
  int blockAlign = 0;
  int bits = 0;  // the container's bits per sample
};

// Fills f from the fmt chunk and checks it field by field; f may be used only after true, since a
// refusal leaves it half checked.
bool ReadFormat(const std::uint8_t* p, std::uint32_t size, WavFormat& f, std::string& cause) {
  if (size < 16) return Refuse(cause, "corrupt: the fmt chunk is " + std::to_string(size) + " bytes");
  f.tag = Le16(p);
  f.channels = Le16(p + 2);
  f.rate = Le32(p + 4);
  f.blockAlign = Le16(p + 12);
  f.bits = Le16(p + 14);
  if (f.tag == WaveExtensible) {
    // 16 bytes of plain fields, 2 for the extension's size and 22 of extension make 40; the reads
    // up to the GUID's end at p + 40 rely on this.
    if (size < 40 || Le16(p + 16) < 22) {
      return Refuse(cause, "corrupt: an extensible fmt chunk without its extension");
    }
    // Only compared, not kept: 20 valid bits in a 24-bit container pass and are converted as
    // 24-bit samples.
    const int validBits = Le16(p + 18);
    if (validBits > f.bits) return Refuse(cause, "corrupt: more valid bits than bits per sample");
    if (std::memcmp(p + 26, ExtensibleGuidTail, sizeof ExtensibleGuidTail) != 0) {
      return Refuse(cause, "an extensible WAV of an unknown sub-format");
    }
    // From here plain and extensible files go through the same checks.
    f.tag = Le16(p + 24);
  }
  if (f.tag != WavePcm && f.tag != WaveFloat) {
    return Refuse(cause, "WAV format " + std::to_string(f.tag) +
                             " (PCM and 32-bit float only, no compressed WAV)");
  }
  if (f.tag == WavePcm && f.bits != 8 && f.bits != 16 && f.bits != 24) {
    return Refuse(cause, std::to_string(f.bits) + "-bit PCM (8, 16 or 24-bit only)");
  }
  if (f.tag == WaveFloat && f.bits != 32) {
    return Refuse(cause, std::to_string(f.bits) + "-bit float (32-bit only)");
  }
  if (!CheckShape(f.channels, f.rate, cause)) return false;
  // The bits are 8, 16, 24 or 32 by now, so the division is exact: 24-bit stereo needs a block of
  // 6. It also proves the block is not 0, which DecodeWav divides by.
  if (f.blockAlign != f.channels * (f.bits / 8)) {
    return Refuse(cause, "corrupt: a block of " + std::to_string(f.blockAlign) + " bytes for " +
                             std::to_string(f.channels) + " channels of " +
                             std::to_string(f.bits) + " bits");
  }
  return true;
}

std::int16_t FromFloat(float v) {
  // clamp would let a NaN through, and lround has no defined result for it.
  if (!(v == v)) return 0;  // NaN
  // Full scale is 32767 on both sides, so -1.0 gives -32767, and 0.5 gives 16383.5, rounded to
  // 16384.
  return static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
}

// `samples` counts all channels, and p must hold that many whole samples; they stay interleaved as
// they were.
void ConvertWav(const WavFormat& f, const std::uint8_t* p, std::size_t samples, std::int16_t* out) {
  for (std::size_t i = 0; i < samples; ++i) {
    switch (f.bits) {
      case 8:
        // 8-bit WAV is unsigned with silence at 128: 0 becomes -32768, 128 becomes 0 and 255
        // becomes 32512.
        out[i] = static_cast<std::int16_t>((p[i] - 128) * 256);
        break;
      case 16:
        out[i] = static_cast<std::int16_t>(Le16(p + 2 * i));
        break;
      case 24:  // the top 16 of the 24 bits
        out[i] = static_cast<std::int16_t>(Le16(p + 3 * i + 1));
        break;
      // Only 32-bit float is left after ReadFormat's checks.
      default: {
        float v;
        const std::uint32_t bits = Le32(p + 4 * i);
        std::memcpy(&v, &bits, sizeof v);
        out[i] = FromFloat(v);
      }
    }
  }
}

// An Ogg stream's last page carries the end-of-stream flag; a file cut short ends without
// it, or in the middle of a page. stb_vorbis decodes what there is and says nothing, so the
// kit looks for itself.
bool EndsWithLastPage(const std::uint8_t* bytes, std::size_t size) {
  // The fixed part of a page header; its last byte, at offset 26, counts the entries of the
  // segment table that follows.
  constexpr std::size_t HeaderSize = 27;
  constexpr std::uint8_t EndOfStream = 0x04;
  // Walks back from the last place a whole header fits: 27 bytes give one try, at 0, and fewer
  // give none.
  for (std::size_t at = size >= HeaderSize ? size - HeaderSize + 1 : 0; at-- > 0;) {
    if (!Tag(bytes + at, "OggS")) continue;
    const std::size_t segments = bytes[at + 26];
    if (at + HeaderSize + segments > size) return false;
    std::size_t body = 0;
    // Each table entry is the length of one segment, so their sum is the length of the page's
    // body.
    for (std::size_t i = 0; i < segments; ++i) body += bytes[at + HeaderSize + i];
    // The page must also end exactly where the file does, so a cut body and extra bytes behind it
    // are both refused.
    return (bytes[at + 5] & EndOfStream) != 0 && at + HeaderSize + segments + body == size;
  }
  return false;
}

bool DecodeWav(const std::uint8_t* bytes, std::size_t size, Samples& out, std::string& cause,
               std::size_t maxSamples) {
  if (size < 12 || !Tag(bytes, "RIFF") || !Tag(bytes + 8, "WAVE")) {
    return Refuse(cause, "not a WAV file (no RIFF/WAVE header)");
  }
  // In 64 bits, because a stated size near 2^32 plus 8 would wrap to a small number and pass the
  // next check.
  const std::uint64_t riffEnd = 8 + std::uint64_t{Le32(bytes + 4)};
  if (riffEnd > size) {
    return Refuse(cause, "truncated: the RIFF header says " + std::to_string(riffEnd) +
                             " bytes, the file has " + std::to_string(size));
  }
  // The walk only notes where the chunks are, so fmt and data may come in either order; the first
  // of each counts and other chunks are skipped.
  const std::uint8_t* format = nullptr;
  std::uint32_t formatSize = 0;
  const std::uint8_t* data = nullptr;
  std::uint32_t dataSize = 0;
  std::uint64_t at = 12;
  // A tail under 8 bytes holds no chunk header and is ignored; a missing pad byte after the last
  // chunk merely ends the loop.
  while (at + 8 <= riffEnd) {
    const std::uint8_t* chunk = bytes + at;
    const std::uint32_t chunkSize = Le32(chunk + 4);
    // Checked before any pointer is kept, so the format and data found below lie wholly inside the
    // file.
    if (at + 8 + chunkSize > riffEnd) {
      return Refuse(cause, "truncated: the '" + std::string(reinterpret_cast<const char*>(chunk), 4) +
                               "' chunk runs past the end of the file");
    }
    if (Tag(chunk, "fmt ") && format == nullptr) {
      format = chunk + 8;
      formatSize = chunkSize;
    } else if (Tag(chunk, "data") && data == nullptr) {
      data = chunk + 8;
      dataSize = chunkSize;
    }
    // Chunks start on even offsets: an odd-sized one is followed by a pad byte.
    at += 8 + std::uint64_t{chunkSize} + (chunkSize & 1);
  }
  if (format == nullptr) return Refuse(cause, "corrupt: no fmt chunk");
  WavFormat f;
  if (!ReadFormat(format, formatSize, f, cause)) return false;
  if (data == nullptr) return Refuse(cause, "corrupt: no data chunk");
  const std::size_t frames = dataSize / f.blockAlign;  // a partial last frame is dropped
  if (frames == 0) return Refuse(cause, "no samples in the data chunk");
  // Cannot overflow: a block has at least one byte per channel, so this is at most dataSize.
  const std::size_t samples = frames * f.channels;
  if (samples > maxSamples) return Refuse(cause, "longer than the kit takes");
  out.channels = f.channels;
  out.rate = static_cast<int>(f.rate);
  out.data.resize(samples);
  ConvertWav(f, data, samples, out.data.data());
  return true;
}

// libvorbisfile reads through these from the file's bytes in memory; seeking lets it find
// the stream's length (its last page) before anything is decoded.
struct MemoryReader {
  const std::uint8_t* bytes;
  std::size_t size;
  // Stays within 0 to size: ReadMemory subtracts it from size unsigned, and SeekMemory refuses any
  // place outside.
  std::size_t at = 0;
};

// Follows fread: it counts whole items, not bytes. With 10 bytes left, 5 items of 4 asked for give
// 2, and the position moves by 8.
std::size_t ReadMemory(void* into, std::size_t size, std::size_t count, void* source) {
  auto* r = static_cast<MemoryReader*>(source);
  if (size == 0) return 0;
  const std::size_t n = std::min(count, (r->size - r->at) / size);
  if (n > 0) std::memcpy(into, r->bytes + r->at, n * size);
  r->at += n * size;
  return n;
}

int SeekMemory(void* source, ogg_int64_t offset, int whence) {
  auto* r = static_cast<MemoryReader*>(source);
  const ogg_int64_t base = whence == SEEK_CUR ? ogg_int64_t(r->at) : whence == SEEK_END ? ogg_int64_t(r->size) : 0;
  if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return -1;
  // Compared by subtraction so that no sum can overflow first: at 40 of 100 bytes, SEEK_CUR takes
  // -40 to 60. The end itself is a valid place.
  if (offset < -base || offset > ogg_int64_t(r->size) - base) return -1;
  r->at = static_cast<std::size_t>(base + offset);
  return 0;
}

long TellMemory(void* source) { return static_cast<long>(static_cast<MemoryReader*>(source)->at); }

// Closes the file however the decoding ends.
struct OpenVorbis {
  OggVorbis_File file{};
  // Set only once the open has succeeded, so ov_clear does not run on a file that failed to open.
  bool open = false;
  ~OpenVorbis() {
    if (open) ov_clear(&file);
  }
};

bool DecodeOggVorbis(const std::uint8_t* bytes, std::size_t size, Samples& out,
                     std::string& cause, std::size_t maxSamples) {
  if (!EndsWithLastPage(bytes, size)) return Refuse(cause, "truncated: the Ogg stream has no last page");
  // Declared before the OpenVorbis, which points to it, and so destroyed after it.
  MemoryReader reader{bytes, size};
  // No close function: the bytes belong to the caller.
  const ov_callbacks callbacks{ReadMemory, SeekMemory, nullptr, TellMemory};
  OpenVorbis v;
  const int opened = ov_open_callbacks(&reader, &v.file, nullptr, 0, callbacks);
  if (opened != 0) {
    switch (opened) {
      case OV_ENOTVORBIS:
        return Refuse(cause, "an Ogg file without Vorbis audio");
      case OV_EVERSION:
        return Refuse(cause, "an Ogg Vorbis version the decoder does not know");
      default:
        return Refuse(cause, "corrupt Ogg Vorbis headers");
    }
  }
  v.open = true;
  // With a single stream, the channels and rate read from it below hold for everything decoded.
  if (ov_streams(&v.file) != 1) {
    return Refuse(cause, "a chained Ogg file of " + std::to_string(ov_streams(&v.file)) +
                             " streams (one only)");
  }
  const vorbis_info* info = ov_info(&v.file, 0);
  if (info == nullptr) return Refuse(cause, "corrupt Ogg Vorbis headers");
  if (!CheckShape(info->channels, info->rate, cause)) return false;
  // The length the last page states is checked before any room is made; what is decoded is
  // counted too, since a hostile file may say one length and hold another.
  const ogg_int64_t stated = ov_pcm_total(&v.file, 0);
  if (stated < 0) return Refuse(cause, "corrupt: the Ogg stream's length cannot be read");
  // Dividing the limit avoids overflowing the stated length: a limit of 67,108,864 samples allows
  // 33,554,432 stereo frames.
  if (static_cast<std::uint64_t>(stated) > maxSamples / info->channels) {
    return Refuse(cause, "longer than the kit takes");
  }
  out.channels = info->channels;
  out.rate = static_cast<int>(info->rate);
  out.data.clear();
  out.data.reserve(static_cast<std::size_t>(stated) * info->channels);
  std::vector<char> block(16384);
  for (;;) {
    int section = 0;
    // Asks for little-endian, 2-byte, signed samples. A call may give less than the block holds,
    // so the loop runs until 0, the stream's end.
    const long got = ov_read(&v.file, block.data(), static_cast<int>(block.size()), 0, 2, 1, &section);
    if (got == 0) break;
    // The library could read on after a gap, but a sound with a piece missing is refused.
    if (got < 0) return Refuse(cause, got == OV_HOLE ? "corrupt: a gap in the Ogg stream" : "corrupt Ogg Vorbis audio");
    const std::size_t count = static_cast<std::size_t>(got) / 2;
    if (out.data.size() + count > maxSamples) return Refuse(cause, "longer than the kit takes");
    const std::size_t at = out.data.size();
    out.data.resize(at + count);
    std::memcpy(out.data.data() + at, block.data(), count * 2);  // 16-bit, this machine's order
  }
  // Keeps whole frames only, as the WAV side does.
  out.data.resize(out.data.size() - out.data.size() % info->channels);
  if (out.data.empty()) return Refuse(cause, "no samples in the Ogg Vorbis stream");
  return true;
}

}  // namespace

// The first four bytes choose the decoder, and the file's name plays no part. The size tests come
// first so that Tag does not read past a shorter file.
bool DecodeSound(const std::uint8_t* bytes, std::size_t size, Samples& out, std::string& cause,
                 std::size_t maxSamples) {
  if (size >= 4 && Tag(bytes, "RIFF")) return DecodeWav(bytes, size, out, cause, maxSamples);
  if (size >= 4 && Tag(bytes, "OggS")) return DecodeOggVorbis(bytes, size, out, cause, maxSamples);
  if (size == 0) return Refuse(cause, "an empty file");
  return Refuse(cause, "not a WAV or Ogg Vorbis file");
}

}  // namespace kit::audio
