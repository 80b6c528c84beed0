#include "platform/core/utf8.h"

namespace kit {

char32_t DecodeUtf8(const unsigned char* text, std::size_t length, std::size_t& used) {
  used = 1;
  const unsigned char lead = text[0];
  if (lead < 0x80) return lead;
  int trail = 0;
  char32_t c = 0;
  // The range the first trail byte must fall in: it rules out overlong forms, surrogates and
  // code points past U+10FFFF (Unicode's table 3-7).
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    trail = 1;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    trail = 2;
    c = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    trail = 3;
    c = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return ReplacementCharacter;  // a trail byte, or a lead no character starts with
  }
  for (int k = 1; k <= trail; ++k) {
    if (static_cast<std::size_t>(k) >= length) return ReplacementCharacter;
    const unsigned char b = text[k];
    if (b < low || b > high) return ReplacementCharacter;  // `used` bytes were the bad part
    low = 0x80;
    high = 0xBF;
    c = (c << 6) | (b & 0x3F);
    used = static_cast<std::size_t>(k) + 1;
  }
  return c;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace kit
