// Sound files to samples (core/sound_decoding.h): every WAV variant against the samples it
// was written from, the Ogg Vorbis fixtures against the tone they were encoded from, and the
// bad files each with the cause LoadSound will print for it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/sound_decoding.h"
#include "tests/sound/wav_files.h"

namespace kit::sound_fixtures {
// Both arrays are declared without a bound, so sizeof cannot measure them here; each needs its
// Size constant beside it, and the two must be passed together.
extern const unsigned char ToneMonoOgg[];
extern const std::size_t ToneMonoOggSize;
extern const unsigned char ToneStereoOgg[];
extern const std::size_t ToneStereoOggSize;
}  // namespace kit::sound_fixtures

namespace {

using kit_test::Bytes;
using kit_test::Chunk;
using kit_test::FmtBody;
using kit_test::Format;
using kit_test::Put16;
using kit_test::Put32;
using kit_test::Riff;
using kit_test::Wav;
using kit::audio::Samples;

// Every test decodes through here, so a vector's pointer and length cannot drift apart. Only the
// ceiling test passes maxSamples; the others run at the kit's own limit.
bool Decode(const Bytes& b, Samples& out, std::string& cause,
            std::size_t maxSamples = kit::audio::MaxSoundSamples) {
  return kit::audio::DecodeSound(b.data(), b.size(), out, cause, maxSamples);
}

// Samples that reach both ends of 16 bits, zero and the smallest steps.
const std::vector<std::int16_t> Known = {0, 12345, -12345, 32767, -32768, 1000, -1, 255, 256};

// Writes samples as little-endian PCM of the given width. 8-bit WAV is unsigned with silence at
// 128, so 12345 becomes 48 + 128 = 176 and -12345, whose shift rounds down to -49, becomes 79. A
// width other than 8, 16 or 24 gives no bytes at all.
Bytes Encode(unsigned bits, const std::vector<std::int16_t>& values) {
  Bytes b;
  for (std::int16_t v : values) {
    if (bits == 8) b.push_back(std::uint8_t((v >> 8) + 128));
    if (bits == 16) Put16(b, std::uint16_t(v));
    // The low byte comes first and is not zero, so a decoder that read the wrong two of the three
    // bytes would give visibly different samples.
    if (bits == 24) {  // a low byte the decoder drops, then the 16 bits
      b.push_back(0x5A);
      Put16(b, std::uint16_t(v));
    }
  }
  return b;
}

// Each case is written from known samples and must come back with the same channels, rate and
// values. The extra chunks stand between fmt and data, so the decoder has to walk the chunks
// rather than expect data at a fixed offset; the 3-byte LIST also makes it step over a pad byte.
TEST(WavDecoding, EveryPcmVariantGivesItsSamples) {
  struct Case {
    const char* name;
    Format format;
    Bytes extraChunk;  // before the data
  };
  const Case cases[] = {
      {"8-bit mono", {1, 1, 8000, 8}, {}},
      {"16-bit mono", {1, 1, 44100, 16}, {}},
      {"16-bit stereo", {1, 2, 48000, 16}, {}},
      {"24-bit stereo 96 kHz", {1, 2, 96000, 24}, {}},
      {"extensible 16-bit", {1, 1, 22050, 16, true}, {}},
      {"extensible 24-bit stereo", {1, 2, 32000, 24, true}, {}},
      {"odd chunk padded before the data", {1, 1, 11025, 16}, Chunk("LIST", {'a', 'b', 'c'})},
      {"an unknown even chunk", {1, 2, 16000, 8}, Chunk("fact", {1, 2, 3, 4})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::int16_t> values = Known;
    // Known holds nine values, which would leave half a stereo frame at the end; the tenth makes
    // five whole frames, so nothing is dropped.
    if (c.format.channels == 2) values.push_back(7);  // whole frames
    std::vector<std::int16_t> expected = values;
    if (c.format.bits == 8) {
      // The same rounding down as in Encode, then scaled back: -12345 becomes -49 * 256 = -12544,
      // 32767 becomes 32512, and 255 becomes 0.
      for (std::int16_t& v : expected) v = std::int16_t((v >> 8) * 256);  // 8 bits survive
    }
    // An empty extraChunk adds no bytes to the file, so cases without one need no branch.
    const Bytes file = Riff({Chunk("fmt ", FmtBody(c.format)), c.extraChunk,
                             Chunk("data", Encode(c.format.bits, values))});
    Samples s;
    std::string cause;
    ASSERT_TRUE(Decode(file, s, cause)) << cause;
    EXPECT_EQ(s.channels, int(c.format.channels));
    EXPECT_EQ(s.rate, int(c.format.rate));
    EXPECT_EQ(s.data, expected);
  }
}

// The expected values fix the scale at 32767 on both sides, so -1.0 gives -32767 and never -32768.
// Halves round away from zero: 0.5 * 32767 is 16383.5, which becomes 16384. Infinities clamp like
// any value out of range.
TEST(WavDecoding, FloatSamplesAreClampedAndNaNIsSilence) {
  struct Case {
    float in;
    std::int16_t out;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {{0.0f, 0},      {0.5f, 16384},  {-0.5f, -16384}, {1.0f, 32767},
                        {-1.0f, -32767}, {2.0f, 32767}, {-inf, -32767},  {inf, 32767},
                        {std::numeric_limits<float>::quiet_NaN(), 0},    {1e-9f, 0}};
  // The same ten values, five stereo frames, go through both headers: the float tag 3 stands in
  // the plain format field, or in the sub-format of an extensible one.
  for (bool extensible : {false, true}) {
    Bytes data;
    std::vector<std::int16_t> expected;
    for (const Case& c : cases) {
      std::uint32_t bits;
      // Copies the float's bit pattern, NaN and infinities included; a cast would convert the
      // value instead.
      std::memcpy(&bits, &c.in, 4);
      Put32(data, bits);
      expected.push_back(c.out);
    }
    Samples s;
    std::string cause;
    ASSERT_TRUE(Decode(Wav({3, 2, 48000, 32, extensible}, data), s, cause)) << cause;
    EXPECT_EQ(s.channels, 2);
    EXPECT_EQ(s.data, expected) << (extensible ? "extensible" : "plain");
  }
}

// Nine bytes at four bytes a stereo frame hold two whole frames, so four samples remain. The
// chunk's size field says 9, without the pad byte.
TEST(WavDecoding, APartialLastFrameIsDropped) {
  Bytes data = Encode(16, {1, 2, 3, 4});
  data.push_back(9);  // half of a fifth sample: odd data, padded
  Samples s;
  std::string cause;
  ASSERT_TRUE(Decode(Wav({1, 2, 8000, 16}, data), s, cause)) << cause;
  EXPECT_EQ(s.data, (std::vector<std::int16_t>{1, 2, 3, 4}));
}

// The dominant pitch of one channel, from its rising zero crossings.
double Pitch(const Samples& s, int channel) {
  // n crossings enclose n - 1 periods. At 44,100 Hz, 110 crossings spread over 10,925 frames give
  // 109 * 44100 / 10925, about 440 Hz. Fewer than two crossings give 0, which also avoids dividing
  // by a zero distance.
  int crossings = 0;
  std::size_t first = 0, last = 0;
  for (std::size_t i = 1; i < s.Frames(); ++i) {
    if (s.data[(i - 1) * s.channels + channel] < 0 && s.data[i * s.channels + channel] >= 0) {
      if (crossings == 0) first = i;
      last = i;
      ++crossings;
    }
  }
  return crossings > 1 ? (crossings - 1) * double(s.rate) / double(last - first) : 0;
}

// Pools the samples of all channels, which suits the stereo fixture because both of its tones have
// the same level. The samples must not be empty, or the division is 0 / 0.
double Rms(const Samples& s) {
  double sum = 0;
  for (std::int16_t v : s.data) sum += double(v) * v;
  return std::sqrt(sum / double(s.data.size()));
}

Bytes Fixture(const unsigned char* bytes, std::size_t size) { return Bytes(bytes, bytes + size); }

// fuzz/make_sound_seeds.py encodes 0.25 s of 440 Hz at half scale (the right channel at
// 880 Hz) with oggenc -q 0: lossy, so the pitch and level are checked, not each sample.
TEST(OggVorbisDecoding, TheFixturesDecodeToTheirTone) {
  struct Case {
    const char* name;
    Bytes file;
    int channels, rate;
  };
  const Case cases[] = {
      {"mono 44.1 kHz", Fixture(kit::sound_fixtures::ToneMonoOgg, kit::sound_fixtures::ToneMonoOggSize), 1, 44100},
      {"stereo 22.05 kHz", Fixture(kit::sound_fixtures::ToneStereoOgg, kit::sound_fixtures::ToneStereoOggSize), 2, 22050},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Samples s;
    std::string cause;
    ASSERT_TRUE(Decode(c.file, s, cause)) << cause;
    EXPECT_EQ(s.channels, c.channels);
    EXPECT_EQ(s.rate, c.rate);
    // One hundredth of a second either way: at 44,100 Hz, 11,025 frames give or take 441.
    EXPECT_NEAR(double(s.Frames()) / s.rate, 0.25, 0.01);
    EXPECT_NEAR(Pitch(s, 0), 440, 5);
    if (c.channels == 2) {
      // Checking the right channel for its own pitch catches swapped or duplicated channels, which
      // the length and level would not show.
      EXPECT_NEAR(Pitch(s, 1), 880, 10);
    }
    EXPECT_NEAR(Rms(s), 16384 / std::sqrt(2.0), 1500);  // a sine's RMS is its peak over √2
  }
}

// Takes its bytes by value, as Poke32 and NotVorbis do, so the good file stays whole for the other
// cases.
Bytes Cut(Bytes b, std::size_t size) {
  b.resize(size);
  return b;
}

// Overwrites four bytes in place, low byte first as RIFF stores its sizes; at + 3 must lie inside
// the file.
Bytes Poke32(Bytes b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = std::uint8_t(v >> (8 * i));
  return b;
}


// The first packet's "vorbis" made "vorbiz": a whole Ogg stream, of another codec.
Bytes NotVorbis(Bytes b) {
  // A page header of 27 bytes and a one-entry segment table put the first packet at 28. Its type
  // byte is followed by the six letters at 29 to 34, so this changes the last one.
  b[28 + 6] ^= 3;
  return b;
}

TEST(SoundDecoding, BadFilesAreRefusedWithTheirCause) {
  const Bytes pcm = Encode(16, Known);
  const Bytes good = Wav({1, 1, 8000, 16}, pcm);
  const Bytes ogg = Fixture(kit::sound_fixtures::ToneMonoOgg, kit::sound_fixtures::ToneMonoOggSize);
  Bytes fmt = FmtBody({1, 1, 8000, 16});
  Bytes badGuid = FmtBody({1, 1, 8000, 16, true});
  // Only the last byte of the sub-format GUID changes; the PCM tag at its start stays right, so
  // the decoder must compare the whole GUID.
  badGuid.back() ^= 1;
  Bytes shortExtension = FmtBody({1, 1, 8000, 16, true});
  // Of the 40 bytes, 24 keep everything up to the channel mask and lose the sub-format, though the
  // tag still says extensible.
  shortExtension.resize(24);
  Bytes wrongBlock = fmt;
  // Offset 12 is the block size, after the tag, channels, rate and byte rate. 16-bit mono needs 2.
  wrongBlock[12] = 3;
  struct Case {
    const char* name;
    Bytes file;
    const char* cause;
  };
  // Each file has one thing wrong, and cause is only a part of the expected message. In good,
  // offset 8 is the WAVE tag and offset 40 the data chunk's size: 12 bytes of RIFF header, 24 of
  // fmt chunk and 4 of data tag come before it. The size poked there, 1000, far exceeds the 18
  // bytes of samples, while the RIFF size stays right.
  const Case cases[] = {
      {"empty", {}, "an empty file"},
      {"text", {'h', 'e', 'l', 'l', 'o', '\n'}, "not a WAV or Ogg Vorbis file"},
      {"a PNG", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, "not a WAV or Ogg Vorbis file"},
      {"RIFF of another kind", Poke32(good, 8, 0x20495641u /* "AVI " */), "no RIFF/WAVE header"},
      {"RIFF alone", {'R', 'I', 'F', 'F'}, "no RIFF/WAVE header"},
      {"cut in the data", Cut(good, good.size() - 3), "truncated: the RIFF header says"},
      {"data chunk past the end", Poke32(good, 40, 1000), "'data' chunk runs past the end"},
      {"no fmt", Riff({Chunk("data", pcm)}), "no fmt chunk"},
      {"no data", Riff({Chunk("fmt ", fmt)}), "no data chunk"},
      {"fmt too small", Riff({Chunk("fmt ", Bytes(8)), Chunk("data", pcm)}), "fmt chunk is 8 bytes"},
      {"empty data", Wav({1, 1, 8000, 16}, {}), "no samples"},
      {"ADPCM", Wav({2, 1, 8000, 16}, pcm), "WAV format 2"},
      {"12-bit PCM", Wav({1, 1, 8000, 12}, pcm), "12-bit PCM"},
      {"32-bit PCM", Wav({1, 1, 8000, 32}, pcm), "32-bit PCM"},
      {"64-bit float", Wav({3, 1, 8000, 64}, pcm), "64-bit float"},
      {"three channels", Wav({1, 3, 8000, 16}, pcm), "3 channels"},
      {"no channels", Wav({1, 0, 8000, 16}, pcm), "0 channels"},
      {"4 kHz", Wav({1, 1, 4000, 16}, pcm), "4000 Hz"},
      {"192 kHz", Wav({1, 1, 192000, 16}, pcm), "192000 Hz"},
      {"wrong block size", Riff({Chunk("fmt ", wrongBlock), Chunk("data", pcm)}), "a block of 3 bytes"},
      {"extensible of another kind", Riff({Chunk("fmt ", badGuid), Chunk("data", pcm)}), "unknown sub-format"},
      {"extensible without extension", Riff({Chunk("fmt ", shortExtension), Chunk("data", pcm)}), "without its extension"},
      {"Ogg of something else", NotVorbis(ogg), "an Ogg file without Vorbis audio"},
      {"Ogg alone", {'O', 'g', 'g', 'S'}, "truncated"},
      {"Ogg cut in half", Cut(ogg, ogg.size() / 2), "truncated"},
      {"Ogg cut in its headers", Cut(ogg, 200), "truncated"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Samples s;
    std::string cause;
    EXPECT_FALSE(Decode(c.file, s, cause));
    EXPECT_NE(cause.find(c.cause), std::string::npos) << "the cause was: " << cause;
  }
}

// The ceiling on a decoded sound, met with one sample to spare and one too many.
TEST(SoundDecoding, SoundsLongerThanTheCeilingAreRefused) {
  // Six samples are only three frames, so refusing them at a ceiling of 5 shows that the ceiling
  // counts samples, not frames.
  const Bytes wav = Wav({1, 2, 8000, 16}, Encode(16, {1, 2, 3, 4, 5, 6}));
  const Bytes ogg = Fixture(kit::sound_fixtures::ToneStereoOgg, kit::sound_fixtures::ToneStereoOggSize);
  const std::size_t oggSamples = 2 * 5512;  // 0.25 s of 22,050 Hz stereo, less the encoder's trim
  struct Case {
    const char* name;
    // A reference, so wav and ogg must outlive the table.
    const Bytes& file;
    std::size_t ceiling;
    bool taken;
  };
  const Case cases[] = {{"WAV at the ceiling", wav, 6, true},
                        {"WAV over it", wav, 5, false},
                        {"Ogg well over it", ogg, oggSamples / 2, false},
                        {"Ogg under it", ogg, oggSamples + 4096, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Samples s;
    std::string cause;
    EXPECT_EQ(Decode(c.file, s, cause, c.ceiling), c.taken) << cause;
    if (!c.taken) {
      // The whole message is compared here, so both formats must report the ceiling in the same
      // words.
      EXPECT_EQ(cause, "longer than the kit takes");
    }
  }
}

}  // namespace
