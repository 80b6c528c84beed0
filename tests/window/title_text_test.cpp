// The window title's conversion from code page 932 to UTF-8, with its 255-byte cap: the
// kit's rule over the system's table of pairs.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/title_text.h"
#include "platform/system/title_decoding.h"

namespace {

using kit::MaxTitleBytes;

// The kit's rule over this system's table: the same table of cases holds on every system.
std::string TitleFromCp932(const char* bytes) {
  return kit::TitleFromCp932(bytes, kit::system::DecodeCp932Pair);
}

const std::string Fffd = "\xEF\xBF\xBD";

// The program's caption, in code page 932 as it passes it, and as the title must read.
const char CaptionCp932[] =
    "\x83\x58\x83\x76\x83\x89\x83\x43\x83\x67\x81\x95\x83\x7c\x83\x8a"
    "\x83\x53\x83\x93\x95\x5c\x8e\xa6\x83\x65\x83\x58\x83\x67\x81\x41"
    "\x33\x32\x81\x7e\x33\x32\x83\x68\x83\x62\x83\x67\x81\x41\x36\x34"
    "\x96\x87\x81\x41\x83\x4c\x83\x85\x81\x5b\x83\x75\x34\x31\x36\x8c"
    "\xc2\x20\x2f\x20\x56\x43\x2b\x2b\x20\x26\x20\x8e\xa9\x8d\xec\x83"
    "\x4c\x83\x62\x83\x67\x20\x26\x20\x83\x7d\x83\x8b\x83\x60\x83\x58"
    "\x83\x8c\x83\x62\x83\x68\x82\xcc\x8e\x9e\x91\xe3\x81\x42\x81\x69"
    "\xb1\xca";
const char CaptionUtf8[] =
    "スプライト＆ポリゴン表示テスト、32×32ドット、64枚、キューブ416個 / VC++ & 自作キット & "
    "マルチスレッドの時代。（ｱﾊ";

struct Case {
  const char* name;
  std::string cp932;
  std::string utf8;
};

std::string Repeat(const std::string& s, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += s;
  return out;
}

const Case Cases[] = {
    {"the caption", CaptionCp932, CaptionUtf8},
    {"empty", "", ""},
    {"ASCII stays itself", "Display 1024x768 @60 ~ {ok}", "Display 1024x768 @60 ~ {ok}"},
    {"half-width katakana are single bytes", "\xb1\xca\xdd", "ｱﾊﾝ"},
    {"NEC and IBM extensions of code page 932", "\x87\x40\xed\x40\xfa\x40", "①纊ⅰ"},
    {"a byte that is no character", "A\x80" "B\xa0" "C\xfd", "A" + Fffd + "B" + Fffd + "C" + Fffd},
    {"a lead byte before ASCII keeps the ASCII", "\x81 x", Fffd + " x"},
    {"an unassigned pair", "\x85\x40z", Fffd + "@z"},
    {"a text cut after a lead byte", "ab\x82", "ab" + Fffd},
    {"at most 255 bytes are taken", Repeat("a", 300), Repeat("a", MaxTitleBytes)},
    {"a pair fitting the cap exactly is kept", Repeat("a", 253) + "\x82\xa0" + "zz",
     Repeat("a", 253) + "あ"},
    {"a pair the cap would split is left out", Repeat("a", 254) + "\x82\xa0", Repeat("a", 254)},
    {"a one-byte character fits in the last byte", Repeat("a", 254) + "\xb1" + "z",
     Repeat("a", 254) + "ｱ"},
    {"pairs all the way to the cap", Repeat("\x82\xa0", 130), Repeat("あ", 127)},
};

TEST(TitleFromCp932, ConvertsEachCase) {
  for (const Case& c : Cases) {
    EXPECT_EQ(TitleFromCp932(c.cp932.c_str()), c.utf8) << c.name;
  }
}

// A two-byte character at the cap, for lead bytes across both of code page 932's lead ranges
// (0x81…0x9F and 0xE0…0xFC): after 253 bytes it fits and is kept, after 254 it would be split
// and is left out, whatever its lead byte.
struct CapPair {
  const char* bytes;
  const char* utf8;  // the character, or what an unassigned pair shows
};
const CapPair CapPairs[] = {
    {"\x81\x40", "\u3000"},  // the first lead byte: the ideographic space
    {"\x88\x9f", "亜"},
    {"\x9f\xfc", "滌"},      // the last of the first range
    {"\xe0\x40", "漾"},      // the first of the second range
    {"\xea\xa4", "熙"},
    {"\xed\x40", "纊"},      // NEC's selection of IBM extensions
    {"\xfa\x40", "ⅰ"},       // IBM extensions
    {"\xfc\x4b", "黑"},      // the last lead byte, its last assigned pair
    // Unassigned: the lead byte shows as U+FFFD and the trail byte, ASCII, as itself.
    {"\xfc\x4c", "\xEF\xBF\xBDL"},
};

// The title of `padding` a's and then `bytes`, less those a's, so a failure shows the end.
std::string TitleEndAfter(int padding, const std::string& bytes) {
  const std::string title = TitleFromCp932((Repeat("a", padding) + bytes).c_str());
  const std::string as = Repeat("a", padding);
  return title.compare(0, as.size(), as) == 0 ? title.substr(as.size()) : "(the a's lost) " + title;
}

TEST(TitleFromCp932, APairAtTheCapIsKeptWholeOrLeftOutWhateverItsLeadByte) {
  for (const CapPair& p : CapPairs) {
    SCOPED_TRACE(testing::Message() << "lead byte 0x" << std::hex
                                    << int(static_cast<unsigned char>(p.bytes[0])));
    EXPECT_EQ(TitleEndAfter(253, std::string(p.bytes) + "zz"), p.utf8) << "the pair fits the cap exactly";
    EXPECT_EQ(TitleEndAfter(254, p.bytes), "") << "the cap would split the pair";
  }
}

// A lead byte as the 255th byte: with a byte after it that cannot be its trail (just below or
// above the trail range, DEL inside it, or the text's end) it is no pair the cap would split,
// so it shows as U+FFFD in the last byte; the byte after it lies past the cap.
TEST(TitleFromCp932, ALeadByteAtTheCapWithNoTrailShowsAsAReplacement) {
  for (const unsigned char lead : {0x81, 0x9F, 0xE0, 0xFC}) {
    for (const char* after : {"\x3F", " ", "\x7F", "\xFD", ""}) {
      SCOPED_TRACE(testing::Message() << std::hex << "lead 0x" << int(lead) << ", then 0x"
                                      << int(static_cast<unsigned char>(after[0])));
      const std::string bytes = std::string(1, static_cast<char>(lead)) + after;
      EXPECT_EQ(TitleEndAfter(254, bytes), Fffd);
      // Inside the cap the same two bytes are the replacement, then the second byte alone.
      const std::string alone = after[0] == '\xFD' ? Fffd : std::string(after);
      EXPECT_EQ(TitleEndAfter(10, bytes), Fffd + alone);
    }
  }
}

}  // namespace
