// Draws one fixed, still scene on the real kit and writes the frame as it is shown to a
// binary PPM, for reference_check.sh to hold against the stored picture: the backdrop, 48
// lit cubes (some overlapping, some cut by the near plane's neighbourhood), the frame-rate
// text in the built-in face, and 20 tinted, translucent sprites over them, on the back
// buffer path given. Four pairs of boxes pass through each other, far back.
//
//   reference_frame OUT.ppm [automatic|window|offscreen]
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/kit.h"
#include "platform/kit_diagnostics.h"
#include "platform/kit_runtime.h"

namespace {

using BackBuffer = kit::StartOptions::BackBuffer;

BackBuffer PathNamed(std::string_view name) {
  if (name == "window") return BackBuffer::Window;
  if (name == "offscreen") return BackBuffer::Offscreen;
  return BackBuffer::Automatic;
}

void BuildScene() {
  SetDisplay(1024, 768, 32, 0);
  SetBackdropColour(PackColour(32, 48, 64));
  DisableAutoCamera();
  PlaceCamera(0, 0, -250);
  SetLightColour(0, 255, 255, 255);
  SetAmbientColour(PackColour(255, 255, 255));
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const int c = (x + y) * 4 + 1;
      PlotDot(x, y, PackColour(c, c, c));
    }
  GrabImage(1, 0, 0, 32, 32, 1);
  // A grid of cubes at several depths, turned on every axis, with neighbours that overlap.
  for (int i = 0; i < 48; ++i) {
    const int object = i + 1;
    CreateCube(object, 10 + (i % 3) * 6);
    PlaceObject(object, -110.0f + (i % 8) * 30.0f, -70.0f + (i / 8) * 28.0f,
                -40.0f + (i % 5) * 45.0f);
    SetObjectAngles(object, i * 17.0f, i * 29.0f, i * 7.0f);
    SetObjectColour(object, PackColour(127 + (i * 37) % 129, 127 + (i * 53) % 129,
                                       127 + (i * 71) % 129));
  }
  // Pairs of large boxes through each other, far back: where their faces cross at shallow
  // angles is decided by the depth buffer's precision, so another depth format moves it.
  for (int i = 0; i < 4; ++i) {
    const int first = 49 + i * 2;
    CreateCube(first, 60);
    CreateCube(first + 1, 60);
    PlaceObject(first, -150.0f + i * 100.0f, 120.0f, 600.0f);
    PlaceObject(first + 1, -146.0f + i * 100.0f, 118.0f, 604.0f);
    SetObjectAngles(first, 10.0f + i * 5, 20.0f, 0);
    SetObjectAngles(first + 1, 12.0f + i * 5, 17.0f, 3.0f);
    SetObjectColour(first, PackColour(240, 140, 130));
    SetObjectColour(first + 1, PackColour(130, 200, 240));
  }
  for (int i = 0; i < 20; ++i) {
    const int sprite = i + 1;
    ShowSprite(sprite, 40 + i * 47, 100 + (i * 131) % 560, 1);
    TintSprite(sprite, 127 + (i * 41) % 129, 127 + (i * 23) % 129, 127 + (i * 61) % 129);
    SetSpriteOpacity(sprite, 64 + (i * 13) % 65);
  }
  UseOpaqueText();
  SetFontHeight(32);
  SetTextColours(PackColour(255, 255, 255), PackColour(32, 32, 128));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: reference_frame OUT.ppm [automatic|window|offscreen]\n");
    return 2;
  }
  kit::StartOptions options;
  options.hiddenWindow = true;
  options.glDebug = true;
  options.builtInFace = true;
  options.backBuffer = PathNamed(argc > 2 ? argv[2] : "automatic");
  if (!kit::StartUp(options)) return 1;
  BuildScene();

  // The shown frame is read during the pace's wait: by then the sprites are drawn and the
  // frame finished, and only the swap is left. A simulated clock makes the wait certain.
  std::int64_t now = 0;
  std::vector<std::uint32_t> shown;
  int width = 0, height = 0;
  bool capture = false;
  kit::UseFrameClock({[&] { return now += 1'000; },
                      [&](std::int64_t ns) {
                        if (capture && shown.empty()) shown = kit::ReadBackBuffer(width, height);
                        now += ns;
                      }});
  SetFrameRateCap(60);
  ManualPresentation();
  // Frames after set-up's dots and grab: the window is swapped at the display's size first,
  // so the window's own buffer may take the frame that is read.
  for (int i = 0; i < 3; ++i) PresentFrame();
  SetPrintPosition(0, 0);
  PrintReal(59);
  bool inWindow = false;
  capture = true;
  inWindow = kit::backend::FrameInWindow();
  PresentFrame();  // sprites on top, the wait (read there), the swap
  const int errors = kit::GlErrorCount();
  kit::ShutDown();
  if (shown.empty() || width != 1024 || height != 768 || errors != 0) {
    std::fprintf(stderr, "reference_frame: no frame read (%dx%d, %d GL errors)\n", width,
                 height, errors);
    return 1;
  }
  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) {
    std::fprintf(stderr, "reference_frame: cannot write %s\n", argv[1]);
    return 1;
  }
  std::fprintf(out, "P6\n%d %d\n255\n", width, height);
  std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = shown[static_cast<std::size_t>(y) * width + x];
      row[x * 3] = static_cast<unsigned char>(p >> 16);
      row[x * 3 + 1] = static_cast<unsigned char>(p >> 8);
      row[x * 3 + 2] = static_cast<unsigned char>(p);
    }
    std::fwrite(row.data(), 1, row.size(), out);
  }
  std::printf("built in %s\n", inWindow ? "the window" : "the offscreen buffer");
  return std::fclose(out) == 0 ? 0 : 1;
}
