// The title rule of title_text.h. An undecodable lead byte is dropped alone, not with the
// byte after it, so an ASCII byte that follows a stray lead byte still shows.
#include "platform/core/title_text.h"

#include <cstddef>

#include "platform/core/utf8.h"

namespace kit {
namespace {

bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool IsTrailByte(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }
bool IsHalfWidthKatakana(unsigned char b) { return b >= 0xA1 && b <= 0xDF; }

constexpr char32_t Replacement = 0xFFFD;

// A code point UTF-8 can hold; a table that answered anything else did not decode the pair.
bool IsTitleCharacter(char32_t c) {
  return c != 0 && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
}

}  // namespace

std::string TitleFromCp932(const char* bytes, DecodePair decodePair) {
  const auto* s = reinterpret_cast<const unsigned char*>(bytes);
  std::string out;
  std::size_t i = 0;
  while (s[i] != 0) {
    const unsigned char b = s[i];
    // s[i] is not the NUL, so s[i + 1] can be read.
    const bool pair = IsLeadByte(b) && IsTrailByte(s[i + 1]);
    const std::size_t size = pair ? 2 : 1;
    if (i + size > static_cast<std::size_t>(MaxTitleBytes)) break;
    if (b < 0x80) {
      out += static_cast<char>(b);
    } else if (IsHalfWidthKatakana(b)) {
      AppendUtf8(out, 0xFF61 + (b - 0xA1));
    } else if (pair) {
      char32_t c = 0;
      if (decodePair(b, s[i + 1], c) && IsTitleCharacter(c)) {
        AppendUtf8(out, c);
        i += 2;
        continue;
      }
      AppendUtf8(out, Replacement);  // the trail byte is looked at again on its own
    } else {
      AppendUtf8(out, Replacement);
    }
    ++i;
  }
  return out;
}

}  // namespace kit
