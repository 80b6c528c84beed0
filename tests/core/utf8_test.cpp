// The kit's UTF-8 decoding: well-formed sequences, and how much of a bad one each U+FFFD
// stands for (the count and order browsers' decoders give).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/utf8.h"

namespace {

// Decodes the whole string, advancing by the byte count each call reports, so a wrong count shows
// up in the output. For "\xE2\x82" "A" the first call must use 2 bytes; using 1 would leave \x82
// to give a second R.
std::vector<char32_t> DecodeAll(const std::string& bytes) {
  std::vector<char32_t> out;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t left = bytes.size();
  while (left > 0) {
    std::size_t used = 0;
    out.push_back(kit::DecodeUtf8(p, left, used));
    // The loop ends only when left reaches zero, so each call must use at least one byte; using
    // more than left would wrap the unsigned subtraction.
    EXPECT_GE(used, 1u);
    EXPECT_LE(used, left);
    p += used;
    left -= used;
  }
  return out;
}

constexpr char32_t R = kit::ReplacementCharacter;

TEST(Utf8, DecodesEachSequenceAndReplacesEachMaximalBadPart) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<char32_t> want;
  };
  // Literals such as "a\x80" "b" are split because a hex escape takes in every hex digit after it,
  // and b is one.
  const Case cases[] = {
      {"ascii", "Az~", {'A', 'z', '~'}},
      {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", {0xE9, 0x20AC, 0x1F600}},
      {"the ends of each length", "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF4\x8F\xBF\xBF",
       {0x7F, 0x80, 0x7FF, 0x800, 0xFFFF, 0x10FFFF}},
      {"a lone trail byte", "a\x80" "b", {'a', R, 'b'}},
      {"leads no character has", "\xC0\xC1\xF5\xFF", {R, R, R, R}},
      {"overlong three bytes: lead alone, then two trails", "\xE0\x80\x80", {R, R, R}},
      {"a surrogate", "\xED\xA0\x80", {R, R, R}},
      {"past U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
      {"cut short before ASCII: one replacement", "\xE2\x82" "A", {R, 'A'}},
      {"cut short at the end", "x\xF0\x9F\x98", {'x', R}},
      {"a new lead inside a sequence", "\xE2\xC3\xA9", {R, 0xE9}},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeAll(c.bytes), c.want) << c.name;
}

TEST(Utf8, EveryLengthEncodesAndDecodesBack) {
  // Neighbours such as U+07FF and U+0800 straddle the points where the encoding grows by a byte.
  for (char32_t c : {U'\0', U'A', U'\x7F', U'\x80', U'\u07FF', U'\u0800', U'\uFFFD', U'\uFFFF',
                     U'\U00010000', U'\U0001F600', U'\U0010FFFF'}) {
    std::string bytes;
    kit::AppendUtf8(bytes, c);
    std::size_t used = 0;
    EXPECT_EQ(kit::DecodeUtf8(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                              used),
              c);
    // U+FFFD decodes to the same value as an error, so the length check matters too.
    EXPECT_EQ(used, bytes.size()) << static_cast<unsigned>(c);
  }
}

}  // namespace
