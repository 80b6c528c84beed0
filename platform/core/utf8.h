// UTF-8 decoding under one rule for every place the kit reads UTF-8 (typed text, printed
// text): a well-formed sequence gives its code point; each maximal part of a sequence that
// cannot be completed gives one U+FFFD and decoding goes on after it, as the Unicode standard
// recommends (and browsers' TextDecoder do), so one bad byte never swallows good ones.
#pragma once

#include <cstddef>
#include <string>

namespace kit {

inline constexpr char32_t ReplacementCharacter = 0xFFFD;

// Decodes the code point at the start of the `length` bytes at `text` (length > 0); `used`
// is set to the bytes it took, at least 1.
char32_t DecodeUtf8(const unsigned char* text, std::size_t length, std::size_t& used);

// Appends the code point's UTF-8 form; the caller passes a code point UTF-8 can hold.
void AppendUtf8(std::string& out, char32_t c);

}  // namespace kit
