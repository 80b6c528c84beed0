// The system's code page 932 table, for the title rule of core/title_text.h.
#pragma once

namespace kit::system {

// One two-byte character; false when the system's table has no character for the pair.
bool DecodeCp932Pair(unsigned char lead, unsigned char trail, char32_t& codePoint);

}  // namespace kit::system
