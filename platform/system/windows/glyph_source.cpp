// Glyphs on Windows: GDI renders "Fixedsys", the face the kit asks for.
//
// Fixedsys is a bitmap face (8×15 on Windows 10/11): GDI cannot read it as font bytes for
// FreeType, and scales it only in whole steps. So each glyph is drawn once at its own size
// and scaled here by the largest whole factor that fits the cell (×2 for 32 px: 16×30 glyphs,
// centred in 16×32 cells). Where the system has no Fixedsys, or the cell is smaller than one
// of its glyphs, there are none here and the text renderer takes the kit's built-in face.
#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/system/glyph_source.h"

namespace kit::system {
namespace {

constexpr const wchar_t* WantedFamily = L"Fixedsys";

// One glyph of the bitmap face at its own size, as 0 or 255 coverage.
struct NativeGlyphs {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> coverage;  // GlyphCount cells of width × height
  bool made = false;
  bool usable = false;
};

struct {
  NativeGlyphs native;
} state;

// Draws each character of `chars` (UTF-16 units, one character per `unitsPerChar`-long piece;
// a piece of fewer units ends with 0) at the face's own size into glyphs.coverage.
bool RenderNative(NativeGlyphs& glyphs, const wchar_t* chars, int count, int unitsPerChar) {
  HDC dc = CreateCompatibleDC(nullptr);
  if (dc == nullptr) return false;
  HFONT font = CreateFontW(0, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                           OUT_RASTER_PRECIS, CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY,
                           FIXED_PITCH | FF_MODERN, WantedFamily);
  bool ok = false;
  if (font != nullptr) {
    HGDIOBJ oldFont = SelectObject(dc, font);
    wchar_t face[LF_FACESIZE] = {};
    TEXTMETRICW metrics{};
    // GDI answers with some other face when it has none of that name.
    if (GetTextFaceW(dc, LF_FACESIZE, face) > 0 && lstrcmpiW(face, WantedFamily) == 0 &&
        GetTextMetricsW(dc, &metrics) && metrics.tmHeight > 0 && metrics.tmAveCharWidth > 0) {
      glyphs.width = metrics.tmAveCharWidth;
      glyphs.height = metrics.tmHeight;
      BITMAPINFO info{};
      info.bmiHeader.biSize = sizeof info.bmiHeader;
      info.bmiHeader.biWidth = glyphs.width;
      info.bmiHeader.biHeight = -glyphs.height;  // top-down rows
      info.bmiHeader.biPlanes = 1;
      info.bmiHeader.biBitCount = 32;
      info.bmiHeader.biCompression = BI_RGB;
      void* bits = nullptr;
      HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
      if (bitmap != nullptr && bits != nullptr) {
        HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
        SetTextColor(dc, RGB(255, 255, 255));
        SetBkColor(dc, RGB(0, 0, 0));
        SetBkMode(dc, OPAQUE);
        const std::size_t cell = static_cast<std::size_t>(glyphs.width) * glyphs.height;
        glyphs.coverage.assign(cell * count, 0);
        const auto* pixels = static_cast<const std::uint32_t*>(bits);
        for (int slot = 0; slot < count; ++slot) {
          const wchar_t* c = chars + slot * unitsPerChar;
          UINT units = 0;
          while (units < static_cast<UINT>(unitsPerChar) && c[units] != 0) ++units;
          const RECT all = {0, 0, glyphs.width, glyphs.height};
          ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &all, c, units, nullptr);
          GdiFlush();
          for (std::size_t i = 0; i < cell; ++i)
            glyphs.coverage[slot * cell + i] = static_cast<unsigned char>((pixels[i] >> 16) & 0xFF);
        }
        SelectObject(dc, oldBitmap);
        ok = true;
      }
      if (bitmap != nullptr) DeleteObject(bitmap);
    }
    SelectObject(dc, oldFont);
    DeleteObject(font);
  }
  DeleteDC(dc);
  return ok;
}

const NativeGlyphs& Native() {
  if (!state.native.made) {
    state.native.made = true;
    wchar_t ascii[fonts::GlyphCount];
    for (int slot = 0; slot < fonts::GlyphCount; ++slot)
      ascii[slot] = static_cast<wchar_t>(fonts::FirstGlyph + slot);
    state.native.usable = RenderNative(state.native, ascii, fonts::GlyphCount, 1);
  }
  return state.native;
}

// Whole-factor scale of a native glyph for a cell `cellHeight` high; 0 when none fits.
int ScaleFor(const NativeGlyphs& native, int cellHeight) {
  return native.usable ? cellHeight / native.height : 0;
}

// One native glyph scaled by `scale` into a cell, centred vertically.
void ScaleInto(const NativeGlyphs& native, const unsigned char* from, int scale, int cellWidth,
               int cellHeight, unsigned char* to) {
  const int top = (cellHeight - native.height * scale) / 2;
  for (int y = 0; y < native.height * scale; ++y)
    for (int x = 0; x < cellWidth; ++x)
      to[static_cast<std::size_t>(top + y) * cellWidth + x] =
          from[static_cast<std::size_t>(y / scale) * native.width + x / scale];
}

}  // namespace

bool RenderGlyphs(int cellHeight, fonts::GlyphCells& cells) {
  const NativeGlyphs& native = Native();
  const int scale = ScaleFor(native, cellHeight);
  if (scale < 1) return false;
  cells.cellWidth = native.width * scale;
  cells.cellHeight = cellHeight;
  const std::size_t cellBytes = static_cast<std::size_t>(cells.cellWidth) * cellHeight;
  const std::size_t nativeBytes = static_cast<std::size_t>(native.width) * native.height;
  cells.coverage.assign(cellBytes * fonts::GlyphCount, 0);
  for (int slot = 0; slot < fonts::GlyphCount; ++slot) {
    ScaleInto(native, native.coverage.data() + slot * nativeBytes, scale, cells.cellWidth,
              cellHeight, cells.coverage.data() + slot * cellBytes);
  }
  return true;
}

// GDI draws the face's default character where Fixedsys lacks one. Rare enough (a cache miss
// of the renderer's) to make the device context afresh each time.
bool RenderGlyph(int cellHeight, int cellWidth, char32_t c, unsigned char* cell) {
  const NativeGlyphs& native = Native();
  const int scale = ScaleFor(native, cellHeight);
  if (scale < 1 || cellWidth != native.width * scale || c > 0x10FFFF) return false;
  wchar_t units[2] = {static_cast<wchar_t>(c), 0};
  if (c > 0xFFFF) {
    units[0] = static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
    units[1] = static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
  }
  NativeGlyphs one;
  if (!RenderNative(one, units, 1, 2) || one.width != native.width || one.height != native.height)
    return false;
  ScaleInto(native, one.coverage.data(), scale, cellWidth, cellHeight, cell);
  return true;
}

void ReleaseGlyphs() {
  state = {};
}

}  // namespace kit::system
