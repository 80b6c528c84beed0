// Code page 932 pairs through glibc's iconv ("CP932": Microsoft's table, with the NEC and IBM
// extensions). SDL_iconv is not used: on Windows it has no code page 932 at all, and the kit
// keeps one path per system.
#include "platform/system/title_decoding.h"

#include <iconv.h>

#include <cstddef>

namespace kit::system {

bool DecodeCp932Pair(unsigned char lead, unsigned char trail, char32_t& codePoint) {
  iconv_t cd = iconv_open("UTF-32LE", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
  unsigned char out[8] = {};
  char* read = in;
  char* write = reinterpret_cast<char*>(out);
  std::size_t inLeft = sizeof in, outLeft = sizeof out;
  const std::size_t result = iconv(cd, &read, &inLeft, &write, &outLeft);
  iconv_close(cd);
  // Exactly one character from exactly both bytes.
  if (result == static_cast<std::size_t>(-1) || inLeft != 0 || sizeof out - outLeft != 4)
    return false;
  codePoint = static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
  return true;
}

}  // namespace kit::system
