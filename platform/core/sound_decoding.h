// Sound files to samples: WAV, read by the kit's own parser, and Ogg Vorbis through Xiph's
// libvorbisfile and libogg (Debian's on Linux, built from Debian's sources into the Windows and
// web sysroots). Xiph's decoder is the reference one, fuzzed for years by OSS-Fuzz, and
// checks a setup header's codebook sizes against the bytes that are there before it
// allocates; stb_vorbis, the single-file alternative, dereferenced a null comment list in its
// clean-up within seconds of the kit's own fuzzing (fuzz/sound_corpus/regression_*).
// A file is outside input: every size is checked against the bytes there are, and the
// decoded length against MaxSoundSamples before anything that size is allocated.
//
// Limits: mono or stereo, 8 to 96 kHz; WAV as PCM 8, 16 or 24-bit or 32-bit float (plain or
// WAVE_FORMAT_EXTENSIBLE); at most MaxSoundSamples samples once decoded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/core/mixer.h"

namespace kit::audio {

// 64 Mi samples, 128 MB as 16-bit: eleven minutes of 48 kHz stereo, more than a game's
// longest piece of music, and a ceiling a hostile header cannot talk the kit past.
inline constexpr std::size_t MaxSoundSamples = std::size_t{64} << 20;
inline constexpr int MinSoundRate = 8000;
inline constexpr int MaxSoundRate = 96000;

// Decodes a WAV or Ogg Vorbis file from its bytes, told apart by their first bytes.
// False with a one-phrase cause (e.g. "truncated: the data chunk runs past the end of the
// file") when the bytes are not a sound the kit takes; `out` is then unspecified. A sound
// longer than `maxSamples` (all channels counted) is refused before it is stored.
bool DecodeSound(const std::uint8_t* bytes, std::size_t size, Samples& out, std::string& cause,
                 std::size_t maxSamples = MaxSoundSamples);

}  // namespace kit::audio
