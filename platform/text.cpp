// Text: numbers and UTF-8 text printed at once into the frame being built, in a monospaced
// face.
//
// The style (cell height, colours, opaque boxes) and the print position live here; the backend
// finds the face, renders its glyphs once per cell height and draws a line of cells in one
// draw. LoadFont reads its file through file_input.h and hands the bytes to the backend's
// text renderer, which tries them as a face. Depends on display.cpp for the back buffer's size.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/backend_draw.h"
#include "platform/core/errors.h"
#include "platform/core/real_format.h"
#include "platform/core/utf8.h"
#include "platform/file_input.h"
#include "platform/internal.h"
#include "platform/kit.h"

namespace kit {
namespace {

constexpr int DefaultFontHeight = 16;
constexpr int LargestFontHeight = 100;

struct {
  bool opaque = false;
  int fontHeight = DefaultFontHeight;
  std::uint32_t foreground = 0xFFFFFFFF;
  std::uint32_t background = 0xFF000000;
  // 64-bit: printing line after line from near INT_MAX must not overflow.
  long long x = 0;
  long long y = 0;
  long long lineStart = 0;
} state;

}  // namespace

void ResetText() {
  state = {};
  backend::ForgetFontFile();
}

}  // namespace kit

void UseOpaqueText() { kit::state.opaque = true; }

void SetFontHeight(int size) {
  kit::state.fontHeight = (size < 0 || size > kit::LargestFontHeight) ? kit::LargestFontHeight : size;
}

void SetTextColours(std::uint32_t foreground, std::uint32_t background) {
  kit::state.foreground = foreground | 0xFF000000u;
  kit::state.background = background | 0xFF000000u;
}

void SetPrintPosition(int x, int y) {
  kit::state.x = x;
  kit::state.y = y;
  kit::state.lineStart = x;
}

namespace kit {
namespace {

// Draws one line of UTF-8 at the print position, then moves it to the start of the next.
void PrintLine(std::string_view text) {
  const int width = DisplayWidth();
  const int height = DisplayHeight();
  // A minimised window shows nothing: drawing its text every frame would only keep the
  // rasteriser busy. The print position moves on all the same.
  if (width > 0 && height > 0 && state.fontHeight > 0 && backend::WindowVisible()) {
    backend::BindBackBuffer();
    backend::DrawTextRow(text, state.x, state.y,
                         {state.fontHeight, state.foreground, state.background, state.opaque},
                         width, height);
  }
  state.x = state.lineStart;
  state.y += state.fontHeight;
}

}  // namespace
}  // namespace kit

void PrintReal(float value) {
  using namespace kit;
  if (!CheckFinite(value)) return;
  RealText buffer;
  PrintLine(FormatReal(value, buffer));
}

void PrintText(const char* text) {
  using namespace kit;
  if (text == nullptr) {
    Fail(KitError::BadArgument);
    return;
  }
  // '\n' is never part of a multi-byte sequence, so lines split before decoding.
  std::string_view rest(text);
  for (;;) {
    const std::size_t end = rest.find('\n');
    PrintLine(rest.substr(0, end));
    if (end == std::string_view::npos) return;
    rest.remove_prefix(end + 1);
  }
}

int TextWidth(const char* text) {
  using namespace kit;
  if (text == nullptr) return Fail(KitError::BadArgument), 0;
  const long long cell = backend::TextCellWidth(state.fontHeight);
  if (cell <= 0) return 0;
  // Counted as DrawTextRow lays cells: one per decoded character, a line per '\n'.
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  std::size_t left = std::char_traits<char>::length(text);
  long long widest = 0, line = 0;
  while (left > 0) {
    if (*bytes == '\n') {
      line = 0;
      ++bytes;
      --left;
      continue;
    }
    std::size_t used = 0;
    DecodeUtf8(bytes, left, used);
    bytes += used;
    left -= used;
    widest = std::max(widest, ++line);
  }
  return static_cast<int>(std::min<long long>(widest * cell, INT_MAX));
}

bool LoadFont(const char* path) {
  using namespace kit;
  constexpr const char* Operation = "LoadFont";
  // The largest faces in use (a whole CJK collection) are a few tens of megabytes.
  constexpr std::size_t MaxFontBytes = std::size_t{64} << 20;
  std::vector<std::uint8_t> file;
  if (!ReadProgramFile(Operation, path, MaxFontBytes, file)) return false;
  std::string cause;
  if (!backend::UseFontFile(std::move(file), state.fontHeight, cause))
    return FailFile(Operation, path, cause);
  return true;
}
