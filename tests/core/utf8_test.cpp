// UTF-8 decoding: well-formed sequences at the edges of each length, and the replacement of
// ill-formed ones, one U+FFFD per maximal subpart.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/core/utf8.h"

namespace {

std::u32string Decode(std::string_view text) {
  std::u32string out;
  while (!text.empty()) out += kit::TakeCodePoint(text);
  return out;
}

struct Case {
  const char* name;
  std::string_view bytes;
  std::u32string_view decoded;
};

TEST(Utf8, WellFormedSequencesDecodeAtTheEdgesOfEachLength) {
  const Case cases[] = {
      {"ASCII and NUL", {"a\0z", 3}, {U"a\0z", 3}},
      {"two bytes", "\xc2\x80\xdf\xbf", U"\u0080\u07ff"},
      {"three bytes", "\xe0\xa0\x80\xed\x9f\xbf\xee\x80\x80\xef\xbf\xbf", U"\u0800\ud7ff\ue000\uffff"},
      {"four bytes", "\xf0\x90\x80\x80\xf4\x8f\xbf\xbf", U"\U00010000\U0010ffff"},
      {"a replacement character itself", "\xef\xbf\xbd", U"\ufffd"},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.decoded) << c.name;
}

TEST(Utf8, IllFormedSequencesGiveOneReplacementPerMaximalSubpart) {
  // The cases of Unicode's own table of U+FFFD substitution, and the edges of each range.
  const Case cases[] = {
      {"lone continuation", "\x80\xbf", U"\ufffd\ufffd"},
      {"C0 and C1 are never leads", "\xc0\x80\xc1\xbf", U"\ufffd\ufffd\ufffd\ufffd"},
      {"F5 to FF are never leads", "\xf5\x80\xff", U"\ufffd\ufffd\ufffd"},
      {"overlong three bytes", "\xe0\x9f\xbf", U"\ufffd\ufffd\ufffd"},
      {"overlong four bytes", "\xf0\x8f\xbf\xbf", U"\ufffd\ufffd\ufffd\ufffd"},
      {"surrogates", "\xed\xa0\x80\xed\xbf\xbf", U"\ufffd\ufffd\ufffd\ufffd\ufffd\ufffd"},
      {"past U+10FFFF", "\xf4\x90\x80\x80", U"\ufffd\ufffd\ufffd\ufffd"},
      {"truncated at the end", "a\xf1\x80\x80", U"a\ufffd"},
      {"cut short by ASCII", "\xe1\x80z\xc2", U"\ufffdz\ufffd"},
      {"cut short by a lead", "\xf0\x9f\xe2\x82\xac", U"\ufffd\u20ac"},
      {"Unicode's example", "\x61\xf1\x80\x80\xe1\x80\xc2\x62\x80\x63\x80\xbf\x64",
       U"a\ufffd\ufffd\ufffdb\ufffdc\ufffd\ufffdd"},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.decoded) << c.name;
}

}  // namespace
