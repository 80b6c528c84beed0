// UTF-8 decoding for printed text: well-formed sequences as Unicode's table of them has it
// (no overlong forms, no surrogates, nothing above U+10FFFF), and one U+FFFD for each
// maximal subpart of an ill-formed one, the substitution Unicode recommends (and the web's
// TextDecoder does), so a bad byte never swallows the good ones after it.
#pragma once

#include <string_view>

namespace kit {

inline constexpr char32_t ReplacementCharacter = 0xFFFD;

// The code point at the front of `text`, removed from it; U+FFFD for an ill-formed
// sequence, of which as many bytes are removed as made a maximal subpart (at least one).
// `text` must not be empty.
char32_t TakeCodePoint(std::string_view& text);

}  // namespace kit
