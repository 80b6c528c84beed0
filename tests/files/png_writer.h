// PNG files made by the tests, of every variant the format has, with the pixels each must
// decode to worked out from the format's rules (not from a decoder), and the ways to spoil
// them. The compressed data is zlib's "stored" blocks: the decoder's inflate reads them like
// any other, and the tests need no compressor of their own.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace png_test {

using Bytes = std::vector<std::uint8_t>;

enum ColourType : int { Grey = 0, Rgb = 2, Palette = 3, GreyAlpha = 4, Rgba = 6 };

struct Variant {
  std::string name;
  int colourType;
  int bitDepth;
  bool interlaced = false;
  bool transparency = false;  // a tRNS chunk: palette alphas, or the grey/RGB colour key
  int width = 7;              // 7×5: rows of sub-byte samples end mid-byte, and Adam7's
  int height = 5;             // passes 1 to 7 are not all full
};

inline int Channels(int colourType) {
  switch (colourType) {
    case Grey: case Palette: return 1;
    case GreyAlpha: return 2;
    case Rgb: return 3;
    default: return 4;
  }
}

inline int PaletteSize(const Variant& v) { return v.bitDepth == 1 ? 2 : v.bitDepth == 2 ? 4 : 11; }
inline std::array<std::uint8_t, 3> PaletteEntry(int i) {
  return {static_cast<std::uint8_t>(i * 23 + 5), static_cast<std::uint8_t>(255 - i * 19),
          static_cast<std::uint8_t>(i * 61 % 256)};
}
// tRNS with fewer entries than the palette: the rest stay opaque.
inline std::vector<std::uint8_t> PaletteAlphas(const Variant& v) {
  return PaletteSize(v) == 2 ? std::vector<std::uint8_t>{0} : std::vector<std::uint8_t>{0, 128, 200};
}

// Sample c of pixel (x, y) as stored: 0…2^depth−1. 16-bit samples are a byte times 257, so
// that their high byte (what an 8-bit image keeps) is the byte, however it is rounded.
inline int Sample(const Variant& v, int x, int y, int c) {
  if (v.colourType == Palette) return (x + y * 3) % PaletteSize(v);
  const int byte = (x * 37 + y * 91 + c * 53 + 11) % 256;
  if (v.bitDepth == 16) return byte * 257;
  return byte % (1 << v.bitDepth);
}
// The colour key of a grey or RGB image's tRNS: the colour of pixel (1, 1).
inline int KeySample(const Variant& v, int c) { return Sample(v, 1, 1, c); }

// What pixel (x, y) must decode to, as 0xAARRGGBB.
inline std::uint32_t Expected(const Variant& v, int x, int y) {
  auto eight = [&](int s) {  // a sample scaled to 8 bits: by bit replication below 8
    return v.bitDepth == 16 ? s >> 8 : s * 255 / ((1 << v.bitDepth) - 1);
  };
  int r, g, b, a = 255;
  if (v.colourType == Palette) {
    const int i = Sample(v, x, y, 0);
    const auto e = PaletteEntry(i);
    r = e[0], g = e[1], b = e[2];
    const auto alphas = PaletteAlphas(v);
    if (v.transparency && i < static_cast<int>(alphas.size())) a = alphas[i];
  } else {
    const bool colour = v.colourType == Rgb || v.colourType == Rgba;
    r = eight(Sample(v, x, y, 0));
    g = colour ? eight(Sample(v, x, y, 1)) : r;
    b = colour ? eight(Sample(v, x, y, 2)) : r;
    if (v.colourType == GreyAlpha) a = eight(Sample(v, x, y, 1));
    if (v.colourType == Rgba) a = eight(Sample(v, x, y, 3));
    if (v.transparency) {
      bool keyed = true;
      for (int c = 0; c < Channels(v.colourType); ++c)
        keyed = keyed && Sample(v, x, y, c) == KeySample(v, c);
      if (keyed) a = 0;
    }
  }
  return static_cast<std::uint32_t>(a) << 24 | static_cast<std::uint32_t>(r) << 16 |
         static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b);
}

inline std::uint32_t Crc32(const std::uint8_t* p, std::size_t n) {
  std::uint32_t crc = 0xFFFFFFFF;
  for (std::size_t i = 0; i < n; ++i) {
    crc ^= p[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

inline void Put32(Bytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

inline void Chunk(Bytes& out, const char* type, const Bytes& data) {
  Put32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  Put32(out, Crc32(out.data() + start, out.size() - start));
}

inline Bytes Signature() { return {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}; }

inline Bytes Ihdr(std::uint32_t width, std::uint32_t height, int bitDepth, int colourType,
                  bool interlaced) {
  Bytes d;
  Put32(d, width);
  Put32(d, height);
  d.push_back(static_cast<std::uint8_t>(bitDepth));
  d.push_back(static_cast<std::uint8_t>(colourType));
  d.push_back(0);  // deflate
  d.push_back(0);  // adaptive filtering
  d.push_back(interlaced ? 1 : 0);
  return d;
}

// The zlib stream of `raw` in stored blocks.
inline Bytes Stored(const Bytes& raw) {
  Bytes z = {0x78, 0x01};
  std::size_t at = 0;
  do {
    const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
    z.push_back(at + n == raw.size() ? 1 : 0);
    z.push_back(static_cast<std::uint8_t>(n));
    z.push_back(static_cast<std::uint8_t>(n >> 8));
    z.push_back(static_cast<std::uint8_t>(~n));
    z.push_back(static_cast<std::uint8_t>(~n >> 8));
    z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
             raw.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
  } while (at < raw.size());
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  Put32(z, b << 16 | a);
  return z;
}

// The zlib stream of n zero bytes in one fixed-Huffman block: a literal 0, then matches of 258
// bytes at distance 1 (13 bits each), so a large image fits a small file. n − 1 must be a
// multiple of 258.
inline Bytes DeflatedZeros(std::size_t n) {
  Bytes z = {0x78, 0x01};
  std::uint32_t acc = 0;
  int bits = 0;
  auto put = [&](std::uint32_t value, int count) {  // LSB first, as deflate packs its bits
    acc |= value << bits;
    bits += count;
    while (bits >= 8) {
      z.push_back(static_cast<std::uint8_t>(acc));
      acc >>= 8;
      bits -= 8;
    }
  };
  auto code = [&](std::uint32_t value, int count) {  // Huffman codes go most significant first
    for (int i = count - 1; i >= 0; --i) put((value >> i) & 1, 1);
  };
  put(1, 1);               // the final block
  put(1, 2);               // fixed Huffman codes
  code(0x30, 8);           // literal 0
  for (std::size_t i = 0; i < (n - 1) / 258; ++i) {
    code(0xC5, 8);         // length 258 (code 285)
    code(0, 5);            // distance 1
  }
  code(0, 7);              // end of block
  if (bits > 0) put(0, 8 - bits);
  Put32(z, static_cast<std::uint32_t>(n % 65521) << 16 | 1);  // Adler-32 of zeros
  return z;
}

// A valid grey image of this size, all black, in a file of some tens of kilobytes. Each row's
// filter byte is a zero too, so (width + 1) × height − 1 must be a multiple of 258.
inline Bytes BlackGrey8(std::uint32_t width, std::uint32_t height) {
  Bytes out = Signature();
  Chunk(out, "IHDR", Ihdr(width, height, 8, Grey, false));
  Chunk(out, "IDAT", DeflatedZeros(static_cast<std::size_t>(width + 1) * height));
  Chunk(out, "IEND", {});
  return out;
}

// The scanlines (filter 0) of the pixels in columns x0, x0+dx, … and rows y0, y0+dy, …
inline void Scanlines(const Variant& v, int x0, int dx, int y0, int dy, Bytes& raw) {
  const int channels = Channels(v.colourType);
  for (int y = y0; y < v.height; y += dy) {
    if (x0 >= v.width) return;
    raw.push_back(0);
    int bits = 0, acc = 0;
    for (int x = x0; x < v.width; x += dx) {
      for (int c = 0; c < channels; ++c) {
        const int s = Sample(v, x, y, c);
        if (v.bitDepth == 16) {
          raw.push_back(static_cast<std::uint8_t>(s >> 8));
          raw.push_back(static_cast<std::uint8_t>(s));
        } else {
          acc = acc << v.bitDepth | s;
          bits += v.bitDepth;
          if (bits == 8) {
            raw.push_back(static_cast<std::uint8_t>(acc));
            bits = acc = 0;
          }
        }
      }
    }
    if (bits > 0) raw.push_back(static_cast<std::uint8_t>(acc << (8 - bits)));
  }
}

// The whole file of a variant.
inline Bytes Encode(const Variant& v) {
  Bytes out = Signature();
  Chunk(out, "IHDR", Ihdr(v.width, v.height, v.bitDepth, v.colourType, v.interlaced));
  if (v.colourType == Palette) {
    Bytes plte;
    for (int i = 0; i < PaletteSize(v); ++i) {
      const auto e = PaletteEntry(i);
      plte.insert(plte.end(), e.begin(), e.end());
    }
    Chunk(out, "PLTE", plte);
  }
  if (v.transparency) {
    Bytes trns;
    if (v.colourType == Palette) {
      trns = PaletteAlphas(v);
    } else {
      for (int c = 0; c < Channels(v.colourType); ++c) {
        trns.push_back(static_cast<std::uint8_t>(KeySample(v, c) >> 8));
        trns.push_back(static_cast<std::uint8_t>(KeySample(v, c)));
      }
    }
    Chunk(out, "tRNS", trns);
  }
  Bytes raw;
  if (v.interlaced) {
    // Adam7: (x0, dx, y0, dy) of passes 1 to 7.
    const int passes[7][4] = {{0, 8, 0, 8}, {4, 8, 0, 8}, {0, 4, 4, 8}, {2, 4, 0, 4},
                              {0, 2, 2, 4}, {1, 2, 0, 2}, {0, 1, 1, 2}};
    for (const auto& p : passes) Scanlines(v, p[0], p[1], p[2], p[3], raw);
  } else {
    Scanlines(v, 0, 1, 0, 1, raw);
  }
  Chunk(out, "IDAT", Stored(raw));
  Chunk(out, "IEND", {});
  return out;
}

// Every variant: each bit depth of each colour type, with and without transparency where the
// format has it, and interlaced ones of sub-byte, 8-bit and 16-bit samples.
inline std::vector<Variant> AllVariants() {
  std::vector<Variant> all;
  for (int depth : {1, 2, 4, 8, 16}) all.push_back({"grey" + std::to_string(depth), Grey, depth});
  all.push_back({"grey8_trns", Grey, 8, false, true});
  all.push_back({"grey16_trns", Grey, 16, false, true});
  all.push_back({"grey2_trns", Grey, 2, false, true});
  for (int depth : {8, 16}) {
    const std::string d = std::to_string(depth);
    all.push_back({"grey_alpha" + d, GreyAlpha, depth});
    all.push_back({"rgb" + d, Rgb, depth});
    all.push_back({"rgb" + d + "_trns", Rgb, depth, false, true});
    all.push_back({"rgba" + d, Rgba, depth});
  }
  for (int depth : {1, 2, 4, 8}) {
    const std::string d = std::to_string(depth);
    all.push_back({"palette" + d, Palette, depth});
    all.push_back({"palette" + d + "_trns", Palette, depth, false, true});
  }
  all.push_back({"grey1_interlaced", Grey, 1, true, false, 13, 11});
  all.push_back({"palette4_trns_interlaced", Palette, 4, true, true, 13, 11});
  all.push_back({"rgba8_interlaced", Rgba, 8, true, false, 13, 11});
  all.push_back({"rgb16_interlaced", Rgb, 16, true, false, 3, 2});  // passes 2, 3 and 5 empty
  return all;
}

// The variant's file, named for a test's table.
inline Variant ByName(const std::string& name) {
  for (const Variant& v : AllVariants())
    if (v.name == name) return v;
  return {};
}

// The offset of the first chunk of this type (its length field), or the file's size.
inline std::size_t FindChunk(const Bytes& file, const char* type) {
  std::size_t at = 8;
  while (at + 8 <= file.size()) {
    if (std::equal(type, type + 4, file.begin() + static_cast<std::ptrdiff_t>(at + 4))) return at;
    const std::uint32_t length = static_cast<std::uint32_t>(file[at]) << 24 | file[at + 1] << 16 |
                                 file[at + 2] << 8 | file[at + 3];
    at += 12 + length;
  }
  return file.size();
}

// After changing a chunk's data: its CRC made right again, so only the change is wrong.
inline void FixCrc(Bytes& file, std::size_t chunk) {
  const std::uint32_t length = static_cast<std::uint32_t>(file[chunk]) << 24 |
                               file[chunk + 1] << 16 | file[chunk + 2] << 8 | file[chunk + 3];
  const std::uint32_t crc = Crc32(file.data() + chunk + 4, 4 + length);
  for (int i = 0; i < 4; ++i)
    file[chunk + 8 + length + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
}

// A file whose header is all there is: the size checks must refuse it before any pixel.
inline Bytes HeaderOnly(std::uint32_t width, std::uint32_t height, int bitDepth, int colourType) {
  Bytes out = Signature();
  Chunk(out, "IHDR", Ihdr(width, height, bitDepth, colourType, false));
  Chunk(out, "IEND", {});
  return out;
}

struct BadFile {
  std::string name;
  Bytes bytes;
  std::string cause;  // the line's cause, or its beginning when it ends in "..."
};

// Files that are not PNG images, or broken ones, each with what the line must say.
inline std::vector<BadFile> BadFiles() {
  const Bytes good = Encode(ByName("rgba8"));
  const std::size_t ihdr = FindChunk(good, "IHDR"), idat = FindChunk(good, "IDAT");
  auto cut = [&](std::size_t n) { return Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n)); };
  auto ihdrField = [&](std::size_t offset, std::uint8_t value) {
    Bytes b = good;
    b[ihdr + 8 + offset] = value;
    FixCrc(b, ihdr);
    return b;
  };
  Bytes badIhdrCrc = good, badIdatCrc = good, badZlib = good, noPalette;
  badIhdrCrc.at(ihdr + 8 + 13) ^= 0x01;  // the first byte of IHDR's CRC
  badIdatCrc.at(FindChunk(good, "IEND") - 1) ^= 0x40;  // IDAT's CRC, its last byte
  badZlib.at(idat + 8 + 3) ^= 0xFF;      // the stored block's length no longer matches its check
  FixCrc(badZlib, idat);
  noPalette = Signature();
  Chunk(noPalette, "IHDR", Ihdr(2, 2, 8, Palette, false));
  Chunk(noPalette, "IDAT", Stored(Bytes(6, 0)));
  Chunk(noPalette, "IEND", {});
  const std::string text = "GIF89a: a picture, but not this kind";
  return {
      {"empty", {}, "empty file"},
      {"text", Bytes(text.begin(), text.end()), "not a PNG file"},
      {"half_signature", cut(4), "truncated"},
      {"signature_only", cut(8), "truncated"},
      {"half_ihdr", cut(ihdr + 14), "truncated"},
      {"ihdr_only", cut(idat), "truncated"},
      {"half_idat", cut(idat + 30), "truncated"},
      {"bad_ihdr_crc", badIhdrCrc, "corrupt (a chunk's CRC does not match its data)"},
      {"bad_idat_crc", badIdatCrc, "corrupt (a chunk's CRC does not match its data)"},
      {"bad_zlib", badZlib, "corrupt: ..."},
      {"palette_without_plte", noPalette, "corrupt: ..."},
      {"bit_depth_3", ihdrField(8, 3), "bad IHDR: ..."},
      {"colour_type_5", ihdrField(9, 5), "bad IHDR: ..."},
      {"interlace_method_2", ihdrField(12, 2), "bad IHDR: ..."},
      {"zero_width", HeaderOnly(0, 5, 8, Rgba), "bad IHDR: zero width or height"},
      {"zero_height", HeaderOnly(7, 0, 8, Rgba), "bad IHDR: zero width or height"},
      {"too_wide", HeaderOnly(8193, 1, 8, Grey), "8193x1 pixels, larger than the 8192x8192 taken"},
      {"too_tall", HeaderOnly(1, 8193, 8, Grey), "1x8193 pixels, larger than the 8192x8192 taken"},
      {"too_large_decoded", HeaderOnly(8192, 4097, 16, Rgba),
       "8192x4097 pixels at 16 bits decode to more than 256 MB"},
      // Within both limits, but the file is far too small to hold them: refused before the
      // 256 MB of pixels are allocated.
      {"largest_without_data", HeaderOnly(8192, 8192, 8, Rgba), "truncated: ..."},
  };
}

// Whether a line's cause is the one a bad file expects.
inline bool CauseMatches(const std::string& cause, const std::string& expected) {
  const std::string dots = "...";
  if (expected.size() > dots.size() && expected.compare(expected.size() - 3, 3, dots) == 0)
    return cause.compare(0, expected.size() - 3, expected, 0, expected.size() - 3) == 0;
  return cause == expected;
}

}  // namespace png_test
