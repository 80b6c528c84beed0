// The window title's text: code page 932 bytes (the caption's encoding) to UTF-8.
//
// The rule is the kit's own and the same on every system: at most MaxTitleBytes bytes are
// taken, never ending inside a two-byte character, and a byte or pair that does not decode
// becomes U+FFFD while the rest still decodes. ASCII and the half-width katakana are single
// bytes whose code points are fixed, so they are decoded here; only a two-byte character
// needs the system's table (system/title_decoding.h), since systems differ in how they
// treat the bytes around one they cannot decode.
#pragma once

#include <string>

namespace kit {

// Titles take at most this many bytes of the text, as the caption APIs of Windows do.
inline constexpr int MaxTitleBytes = 255;

// Turns a well-formed lead and trail byte into a code point; false when the pair is not a
// character (unassigned).
using DecodePair = bool (*)(unsigned char lead, unsigned char trail, char32_t& codePoint);

// Converts at most MaxTitleBytes bytes of the NUL-terminated `bytes`.
std::string TitleFromCp932(const char* bytes, DecodePair decodePair);

}  // namespace kit
