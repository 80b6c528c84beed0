// WAV files written byte by byte for the sound tests: any format chunk, right or wrong.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace kit_test {

using Bytes = std::vector<std::uint8_t>;

inline void Put16(Bytes& b, unsigned v) {
  b.push_back(std::uint8_t(v));
  b.push_back(std::uint8_t(v >> 8));
}
inline void Put32(Bytes& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
// Byte by byte: GCC 12 warns falsely (-Wstringop-overflow) on a range insert into an empty
// vector here.
inline void PutTag(Bytes& b, const char* tag) {
  for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(tag[i]));
}

inline Bytes Chunk(const char* tag, const Bytes& body) {
  Bytes b;
  PutTag(b, tag);
  Put32(b, std::uint32_t(body.size()));
  b.insert(b.end(), body.begin(), body.end());
  if (body.size() % 2) b.push_back(0);
  return b;
}

struct Format {
  unsigned tag = 1;  // 1 PCM, 3 float
  unsigned channels = 1;
  std::uint32_t rate = 8000;
  unsigned bits = 16;
  bool extensible = false;
};

inline Bytes FmtBody(const Format& f) {
  Bytes b;
  const unsigned block = f.channels * f.bits / 8;
  Put16(b, f.extensible ? 0xFFFE : f.tag);
  Put16(b, f.channels);
  Put32(b, f.rate);
  Put32(b, f.rate * block);
  Put16(b, block);
  Put16(b, f.bits);
  if (f.extensible) {
    Put16(b, 22);
    Put16(b, f.bits);
    Put32(b, f.channels == 1 ? 0x4 : 0x3);
    Put16(b, f.tag);
    const std::uint8_t tail[14] = {0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
    b.insert(b.end(), tail, tail + 14);
  }
  return b;
}

inline Bytes Riff(const std::vector<Bytes>& chunks) {
  Bytes body;
  PutTag(body, "WAVE");
  for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
  Bytes b;
  PutTag(b, "RIFF");
  Put32(b, std::uint32_t(body.size()));
  b.insert(b.end(), body.begin(), body.end());
  return b;
}

inline Bytes Wav(const Format& f, const Bytes& data) {
  return Riff({Chunk("fmt ", FmtBody(f)), Chunk("data", data)});
}

// 16-bit mono PCM of a sine at `hz`, `amplitude` of full scale, for `seconds`.
inline Bytes ToneWav(int rate, double hz, double amplitude, double seconds) {
  Bytes data;
  const int frames = int(rate * seconds);
  for (int i = 0; i < frames; ++i) {
    const double v = amplitude * 32767 * std::sin(2 * 3.14159265358979 * hz * i / rate);
    Put16(data, std::uint16_t(std::int16_t(std::lround(v))));
  }
  return Wav({1, 1, std::uint32_t(rate), 16}, data);
}

}  // namespace kit_test
