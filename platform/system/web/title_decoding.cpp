// Code page 932 pairs through the browser's TextDecoder("shift_jis"): the Encoding Standard's
// Shift_JIS, whose table is Microsoft's code page 932 with its NEC and IBM extensions, as
// glibc's CP932 and Windows' own table are.
#include "platform/system/title_decoding.h"

#include <emscripten/emscripten.h>

namespace kit::system {
namespace {

// The code point of exactly one character made of both bytes, else -1. A fresh array, since
// TextDecoder refuses views of the shared memory a threaded build has.
EM_JS(int, DecodeShiftJisPair, (int lead, int trail), {
  try {
    if (!Module['kitShiftJis']) Module['kitShiftJis'] = new TextDecoder('shift_jis', {fatal: true});
    const text = Module['kitShiftJis'].decode(new Uint8Array([lead, trail]));
    const codePoint = text.codePointAt(0);
    return text.length === (codePoint > 0xFFFF ? 2 : 1) ? codePoint : -1;
  } catch (e) {
    return -1;
  }
});

}  // namespace

bool DecodeCp932Pair(unsigned char lead, unsigned char trail, char32_t& codePoint) {
  const int decoded = DecodeShiftJisPair(lead, trail);
  if (decoded < 0) return false;
  codePoint = static_cast<char32_t>(decoded);
  return true;
}

}  // namespace kit::system
