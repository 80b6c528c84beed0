// Code page 932 to UTF-8 through SDL_iconv (glibc's CP932 table on Linux). iconv stops at the
// first bad byte, so the conversion goes on byte by byte from there, leaving U+FFFD behind.
#include "platform/sdl_gl/text_encoding.h"

#include <SDL.h>

#include <cstddef>

namespace kit::backend {
namespace {

constexpr char Replacement[] = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool IsTrailByte(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// How many bytes are taken: up to MaxTitleBytes, less one when that would split a pair.
std::size_t TakenLength(const unsigned char* s) {
  std::size_t taken = 0;
  while (s[taken] != 0) {
    // s[taken] is not the NUL, so s[taken + 1] can be read.
    const std::size_t size = IsLeadByte(s[taken]) && IsTrailByte(s[taken + 1]) ? 2 : 1;
    if (taken + size > static_cast<std::size_t>(MaxTitleBytes)) break;
    taken += size;
  }
  return taken;
}

// Without the system's table (no iconv, or no CP932 module) ASCII still reads as itself.
std::string AsciiOnly(const char* in, std::size_t size) {
  std::string out;
  for (std::size_t i = 0; i < size; ++i) {
    if (static_cast<unsigned char>(in[i]) < 0x80) {
      out += in[i];
    } else {
      out += Replacement;
      if (IsLeadByte(static_cast<unsigned char>(in[i])) && i + 1 < size) ++i;
    }
  }
  return out;
}

}  // namespace

std::string TitleFromCp932(const char* bytes) {
  const char* in = bytes;
  std::size_t inLeft = TakenLength(reinterpret_cast<const unsigned char*>(bytes));
  SDL_iconv_t cd = SDL_iconv_open("UTF-8", "CP932");
  if (cd == reinterpret_cast<SDL_iconv_t>(-1)) return AsciiOnly(in, inLeft);

  std::string out;
  char chunk[256];
  while (inLeft > 0) {
    char* write = chunk;
    std::size_t writeLeft = sizeof chunk;
    const std::size_t result = SDL_iconv(cd, &in, &inLeft, &write, &writeLeft);
    out.append(chunk, static_cast<std::size_t>(write - chunk));
    if (result == SDL_ICONV_E2BIG) continue;
    if (result == SDL_ICONV_EILSEQ || result == SDL_ICONV_EINVAL || result == SDL_ICONV_ERROR) {
      // One byte is dropped, not the pair: after a bad lead byte an ASCII byte still counts.
      out += Replacement;
      ++in;
      --inLeft;
    }
  }
  SDL_iconv_close(cd);
  return out;
}

}  // namespace kit::backend
