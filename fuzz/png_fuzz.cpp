// libFuzzer's entry points for PNG files: each input is written to a file of its own and
// loaded through LoadImage on the real kit (hidden window, GL debug context), over an image
// that is already there, so a refused file must leave it as it was. Then the kit goes back to
// its start-up state, as in kit_fuzz.cpp.
#include <cstdlib>
#include <vector>

#include "fuzz/input_file.h"
#include "platform/internal.h"
#include "platform/kit.h"
#include "platform/kit_diagnostics.h"
#include "platform/kit_runtime.h"

namespace {

constexpr int Image = 7;
fuzz::InputFile input;

[[noreturn]] void Broken(const char* promise) { fuzz::Broken("LoadImage", promise); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!kit::StartUp({.hiddenWindow = true, .glDebug = true})) std::abort();
  input.Name("kit-png-fuzz", ".png");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* path = input.Write(data, size);
  // What is there before: a grabbed 2×1 image.
  PlotDot(0, 0, 0xFF102030);
  PlotDot(1, 0, 0xFF405060);
  GrabImage(Image, 0, 0, 2, 1, 1);
  int width = 0, height = 0;
  const std::vector<std::uint32_t> before = kit::ReadImage(Image, width, height);
  kit::ClearError();
  if (LoadImage(Image, path)) {
    const std::vector<std::uint32_t> after = kit::ReadImage(Image, width, height);
    if (after.empty() || width > 8192 || height > 8192) Broken("an image of no size or over 8192");
    // Drawn once, so the texture is used as a sprite's would be.
    ShowSprite(1, 0, 0, Image);
    PresentFrame();
  } else {
    if (kit::LastError() != kit::KitError::BadFile) Broken("a refused file left no BadFile");
    if (kit::ReadImage(Image, width, height) != before) Broken("a refused file changed the image");
  }
  if (kit::GlErrorCount() != 0) Broken("a GL error was raised");
  kit::ResetModules();
  return 0;
}
