#include "platform/core/utf8.h"

namespace kit {
namespace {

bool InRange(unsigned char byte, unsigned char low, unsigned char high) {
  return byte >= low && byte <= high;
}

}  // namespace

char32_t TakeCodePoint(std::string_view& text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) {
    text.remove_prefix(1);
    return lead;
  }
  // How many bytes follow the lead, and the range of the first of them: only it differs
  // from 80…BF, which is what rules out overlong forms, surrogates and values past U+10FFFF.
  int follow = 0;
  unsigned char low = 0x80, high = 0xBF;
  char32_t value = 0;
  if (InRange(lead, 0xC2, 0xDF)) {
    follow = 1;
    value = lead & 0x1F;
  } else if (InRange(lead, 0xE0, 0xEF)) {
    follow = 2;
    value = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (InRange(lead, 0xF0, 0xF4)) {
    follow = 3;
    value = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    text.remove_prefix(1);  // a continuation byte alone, C0, C1 or F5…FF: never a lead
    return ReplacementCharacter;
  }
  std::size_t taken = 1;
  for (int i = 0; i < follow; ++i, ++taken) {
    if (taken >= text.size() || !InRange(byte(taken), low, high)) {
      text.remove_prefix(taken);  // the well-formed start is one maximal subpart
      return ReplacementCharacter;
    }
    value = value << 6 | (byte(taken) & 0x3F);
    low = 0x80;
    high = 0xBF;
  }
  text.remove_prefix(taken);
  return value;
}

}  // namespace kit
