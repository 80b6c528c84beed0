// Looks at display-test's window from the Windows side, as the system reports it, for the
// end-to-end test of the cross build (run under Wine). SDL names its window class "SDL_app";
// the probe makes no window of its own.
//
//   window_probe find      "LEFT TOP RIGHT BOTTOM CLIENT_W CLIENT_H CLIENT_X CLIENT_Y" of the
//                          visible SDL_app window (GetWindowRect, GetClientRect,
//                          ClientToScreen)
//   (every command ends with status 5 when no such window shows)
//   window_probe title     its caption (GetWindowTextW) in UTF-8, as hex bytes
//   window_probe close     posts WM_CLOSE, as the close box does
//   window_probe sysclose  posts WM_SYSCOMMAND SC_CLOSE, as the system menu's Close does
//   window_probe shot      the client area as the screen shows it, a binary PPM on stdout
//   window_probe reading CELL SECONDS
//                          reads the number in the text box at the client's top-left corner
//                          (white Fixedsys on (32, 32, 128), CELL pixels high) against digits
//                          GDI draws itself, five times a second: prints "reading N" whenever
//                          it changes; status 0 once it reads 59 or 60, 1 when SECONDS pass
//                          first, 3 (with the box's pixels) when a clean cell is no digit,
//                          4 when the window goes
//
// The screen is read through the screen's DC, a region at a time: no server grab, so the
// program's frames keep their pace while it is watched.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

// The first visible top-level window of SDL's class. FindWindowW alone returns the first of
// the class in Z order, which may be a hidden one (a window still being made or torn down),
// and then the visible one would be missed.
static BOOL CALLBACK TakeVisibleProgramWindow(HWND window, LPARAM found) {
  wchar_t name[16];
  if (!IsWindowVisible(window) || GetClassNameW(window, name, 16) == 0 ||
      wcscmp(name, L"SDL_app") != 0)
    return TRUE;
  *(HWND*)found = window;
  return FALSE;
}

static HWND FindProgramWindow(void) {
  HWND window = NULL;
  EnumWindows(TakeVisibleProgramWindow, (LPARAM)&window);
  return window;
}

static int Find(HWND window) {
  RECT outer, client;
  POINT origin = {0, 0};
  if (!GetWindowRect(window, &outer) || !GetClientRect(window, &client) ||
      !ClientToScreen(window, &origin))
    return 1;
  printf("%ld %ld %ld %ld %ld %ld %ld %ld\n", outer.left, outer.top, outer.right, outer.bottom,
         client.right - client.left, client.bottom - client.top, origin.x, origin.y);
  return 0;
}

static int Title(HWND window) {
  wchar_t text[1024];
  char utf8[4096];
  const int length = GetWindowTextW(window, text, 1024);
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, length, utf8, sizeof utf8, NULL, NULL);
  if (length > 0 && bytes <= 0) return 1;
  for (int i = 0; i < bytes; ++i) printf("%02x", (unsigned char)utf8[i]);
  printf("\n");
  return 0;
}

static int Post(HWND window, UINT message, WPARAM wParam) {
  return PostMessageW(window, message, wParam, 0) ? 0 : 1;
}

// A 32-bit top-down DIB selected into a memory DC.
typedef struct {
  HDC dc;
  HBITMAP bitmap;
  const unsigned int* pixels;  // 0x00RRGGBB
  int width, height;
} Canvas;

static int MakeCanvas(Canvas* canvas, int width, int height) {
  BITMAPINFO info;
  memset(&info, 0, sizeof info);
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = NULL;
  canvas->dc = CreateCompatibleDC(NULL);
  canvas->bitmap = CreateDIBSection(canvas->dc, &info, DIB_RGB_COLORS, &bits, NULL, 0);
  if (canvas->dc == NULL || canvas->bitmap == NULL) return 0;
  SelectObject(canvas->dc, canvas->bitmap);
  canvas->pixels = bits;
  canvas->width = width;
  canvas->height = height;
  return 1;
}

// The client area's part at (x, y) of the canvas's size, from the screen.
static int Grab(HWND window, Canvas* canvas, int x, int y) {
  POINT origin = {x, y};
  if (!IsWindow(window) || !ClientToScreen(window, &origin)) return 0;
  HDC screen = GetDC(NULL);
  const BOOL ok = BitBlt(canvas->dc, 0, 0, canvas->width, canvas->height, screen, origin.x,
                         origin.y, SRCCOPY);
  ReleaseDC(NULL, screen);
  GdiFlush();
  return ok != 0;
}

static int Shot(HWND window) {
  RECT client;
  Canvas canvas;
  if (!GetClientRect(window, &client) ||
      !MakeCanvas(&canvas, client.right - client.left, client.bottom - client.top) ||
      !Grab(window, &canvas, 0, 0))
    return 1;
  printf("P6\n%d %d\n255\n", canvas.width, canvas.height);
  for (int i = 0; i < canvas.width * canvas.height; ++i) {
    const unsigned int p = canvas.pixels[i];
    putchar((p >> 16) & 0xFF);
    putchar((p >> 8) & 0xFF);
    putchar(p & 0xFF);
  }
  return fflush(stdout) == 0 ? 0 : 1;
}

// ---- The reading -------------------------------------------------------------------------

enum { Ink = '#', Box = '.', Backdrop = ' ', Other = '?' };

static char Classify(unsigned int pixel) {
  switch (pixel & 0xFFFFFF) {
    case 0xFFFFFF: return Ink;
    case 0x202080: return Box;
    case 0x203040: return Backdrop;
    default: return Other;
  }
}

// "0123456789" in Fixedsys as GDI draws it at its own size, then stretched by GDI to the
// largest whole multiple that fits a CELL-high line, centred in it: nothing of the kit's own
// glyph code is reused. One cell per digit, as the face is fixed-pitch.
typedef struct {
  int cellWidth, cellHeight;
  char* cells;  // 10 cells of cellWidth × cellHeight, Ink or Box
} Digits;

static int MakeDigits(int cell, Digits* digits) {
  HDC dc = CreateCompatibleDC(NULL);
  HFONT font = CreateFontW(0, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                           OUT_RASTER_PRECIS, CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY,
                           FIXED_PITCH | FF_MODERN, L"Fixedsys");
  SelectObject(dc, font);
  wchar_t face[LF_FACESIZE] = {0};
  SIZE size;
  GetTextFaceW(dc, LF_FACESIZE, face);
  if (wcscmp(face, L"Fixedsys") != 0 || !GetTextExtentPoint32W(dc, L"0123456789", 10, &size) ||
      size.cy <= 0 || size.cx % 10 != 0 || cell < size.cy) {
    fprintf(stderr, "window_probe: no fixed-pitch Fixedsys of at most %d pixels (got \"%ls\")\n",
            cell, face);
    return 0;
  }
  const int scale = cell / size.cy;
  const int width = size.cx * scale, top = (cell - size.cy * scale) / 2;
  HBITMAP small = CreateCompatibleBitmap(dc, size.cx, size.cy);
  Canvas big;
  if (small == NULL || !MakeCanvas(&big, width, cell)) return 0;
  SelectObject(dc, small);
  SetTextColor(dc, RGB(255, 255, 255));
  SetBkColor(dc, RGB(0, 0, 0));
  SetBkMode(dc, OPAQUE);
  const RECT all = {0, 0, size.cx, size.cy};
  ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &all, L"0123456789", 10, NULL);
  PatBlt(big.dc, 0, 0, width, cell, BLACKNESS);
  SetStretchBltMode(big.dc, COLORONCOLOR);
  StretchBlt(big.dc, 0, top, width, size.cy * scale, dc, 0, 0, size.cx, size.cy, SRCCOPY);
  GdiFlush();

  digits->cellWidth = width / 10;
  digits->cellHeight = cell;
  digits->cells = malloc((size_t)width * cell);
  for (int d = 0; d < 10; ++d)
    for (int y = 0; y < cell; ++y)
      for (int x = 0; x < digits->cellWidth; ++x)
        digits->cells[(d * cell + y) * digits->cellWidth + x] =
            (big.pixels[y * width + d * digits->cellWidth + x] & 0xFFFFFF) ? Ink : Box;
  return 1;
}

static void PrintBox(const Canvas* canvas, int width, int height) {
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) putchar(Classify(canvas->pixels[y * canvas->width + x]));
    putchar('\n');
  }
}

// The number in the box, -1 when something covers it (a sprite passing) or no box shows,
// -2 when a clean cell is no digit.
static int ReadBox(const Canvas* canvas, const Digits* digits, int* boxWidth) {
  const int cw = digits->cellWidth, ch = digits->cellHeight;
  int width = 0, height = 0;
  // The box's width along its third row (above the digits' tops), its height down column 0.
  while (width < canvas->width && Classify(canvas->pixels[2 * canvas->width + width]) == Box)
    ++width;
  while (height < canvas->height && Classify(canvas->pixels[height * canvas->width]) == Box)
    ++height;
  if (width == canvas->width || height == canvas->height) return -1;
  if (Classify(canvas->pixels[2 * canvas->width + width]) != Backdrop ||
      Classify(canvas->pixels[height * canvas->width]) != Backdrop)
    return -1;  // the run ends on something passing, not on the backdrop
  if (height != ch || width == 0 || width % cw != 0 || width / cw > 6) return -1;
  *boxWidth = width;
  for (int y = 0; y < ch; ++y)
    for (int x = 0; x < width; ++x)
      if (Classify(canvas->pixels[y * canvas->width + x]) == Other) return -1;
  int number = 0;
  for (int c = 0; c < width / cw; ++c) {
    int found = -1;
    for (int d = 0; d < 10 && found < 0; ++d) {
      int same = 1;
      for (int y = 0; y < ch && same; ++y)
        for (int x = 0; x < cw && same; ++x)
          same = Classify(canvas->pixels[y * canvas->width + c * cw + x]) ==
                 digits->cells[(d * ch + y) * cw + x];
      if (same) found = d;
    }
    if (found < 0) return -2;
    number = number * 10 + found;
  }
  return number;
}

static int Reading(HWND window, int cell, int seconds) {
  Digits digits;
  Canvas canvas;
  if (cell <= 0 || cell > 100 || !MakeDigits(cell, &digits) ||
      !MakeCanvas(&canvas, digits.cellWidth * 6 + 8, cell + 8))
    return 2;
  const ULONGLONG deadline = GetTickCount64() + (ULONGLONG)seconds * 1000;
  int last = -1;
  do {
    if (!Grab(window, &canvas, 0, 0)) {
      printf("the window is gone\n");
      return 4;
    }
    int width = 0;
    const int number = ReadBox(&canvas, &digits, &width);
    if (number == -2) {
      printf("no digit in the box; its pixels ('#' white, '.' box, '?' other):\n");
      PrintBox(&canvas, width, cell);
      return 3;
    }
    if (number >= 0 && number != last) {
      printf("reading %d\n", number);
      fflush(stdout);
      last = number;
    }
    if (last == 59 || last == 60) return 0;
    Sleep(200);
  } while (GetTickCount64() < deadline);
  return 1;
}

int main(int argc, char** argv) {
  _setmode(_fileno(stdout), _O_BINARY);  // "\n" alone, and the PPM's bytes as they are
  const int reading = argc == 4 && strcmp(argv[1], "reading") == 0;
  if (argc != 2 && !reading) {
    fprintf(stderr, "usage: window_probe find|title|close|sysclose|shot | reading CELL SECONDS\n");
    return 2;
  }
  HWND window = FindProgramWindow();
  if (window == NULL) return 5;
  if (reading) return Reading(window, atoi(argv[2]), atoi(argv[3]));
  if (strcmp(argv[1], "find") == 0) return Find(window);
  if (strcmp(argv[1], "title") == 0) return Title(window);
  if (strcmp(argv[1], "close") == 0) return Post(window, WM_CLOSE, 0);
  if (strcmp(argv[1], "sysclose") == 0) return Post(window, WM_SYSCOMMAND, SC_CLOSE);
  if (strcmp(argv[1], "shot") == 0) return Shot(window);
  fprintf(stderr, "window_probe: unknown command %s\n", argv[1]);
  return 2;
}
