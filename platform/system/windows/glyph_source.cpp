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

bool RenderNative(NativeGlyphs& glyphs) {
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
        glyphs.coverage.assign(cell * fonts::GlyphCount, 0);
        const auto* pixels = static_cast<const std::uint32_t*>(bits);
        for (int slot = 0; slot < fonts::GlyphCount; ++slot) {
          const wchar_t c = static_cast<wchar_t>(fonts::FirstGlyph + slot);
          const RECT all = {0, 0, glyphs.width, glyphs.height};
          ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &all, &c, 1, nullptr);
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
    state.native.usable = RenderNative(state.native);
  }
  return state.native;
}

}  // namespace

bool RenderGlyphs(int cellHeight, fonts::GlyphCells& cells) {
  const NativeGlyphs& native = Native();
  const int scale = native.usable ? cellHeight / native.height : 0;
  if (scale < 1) return false;
  cells.cellWidth = native.width * scale;
  cells.cellHeight = cellHeight;
  const int top = (cellHeight - native.height * scale) / 2;
  const std::size_t cellBytes = static_cast<std::size_t>(cells.cellWidth) * cellHeight;
  const std::size_t nativeBytes = static_cast<std::size_t>(native.width) * native.height;
  cells.coverage.assign(cellBytes * fonts::GlyphCount, 0);
  for (int slot = 0; slot < fonts::GlyphCount; ++slot) {
    const unsigned char* from = native.coverage.data() + slot * nativeBytes;
    unsigned char* to = cells.coverage.data() + slot * cellBytes;
    for (int y = 0; y < native.height * scale; ++y)
      for (int x = 0; x < cells.cellWidth; ++x)
        to[static_cast<std::size_t>(top + y) * cells.cellWidth + x] =
            from[static_cast<std::size_t>(y / scale) * native.width + x / scale];
  }
  return true;
}

void ReleaseGlyphs() {
  state = {};
}

}  // namespace kit::system
