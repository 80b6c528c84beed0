// Code page 932 pairs through the system's own table (MultiByteToWideChar). SDL_iconv has no
// code page 932 on Windows. Only whole pairs are asked for; the bytes around one the table
// cannot decode are the kit's rule's business (core/title_text.cpp), since this table maps
// some of them differently from other systems.
#include <windows.h>

#include "platform/system/title_decoding.h"

namespace kit::system {

bool DecodeCp932Pair(unsigned char lead, unsigned char trail, char32_t& codePoint) {
  const char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
  wchar_t out[2] = {};
  // MB_ERR_INVALID_CHARS: an unassigned pair fails instead of becoming the default character.
  const int written = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, in, 2, out, 2);
  if (written != 1) return false;
  codePoint = out[0];
  return true;
}

}  // namespace kit::system
