// libFuzzer's entry points for font files: each input is written to a file of its own and
// loaded through LoadFont on the real kit (hidden window, GL debug context), over a face that
// is already there, so a refused file must leave it as it was. A face taken is printed at a
// few heights, ASCII and beyond (its glyphs are rendered only when first printed, so that is
// where FreeType's outline and hinting code runs) into the back buffer, then the kit goes back
// to its start-up state, as in kit_fuzz.cpp.
#include <cstdlib>

#include "fuzz/input_file.h"
#include "platform/internal.h"
#include "platform/kit.h"
#include "platform/kit_diagnostics.h"
#include "platform/kit_runtime.h"

namespace {

fuzz::InputFile input;
// A small face of the seed corpus, loaded before each input (KIT_FUZZ_FONT_BEFORE, from the
// build), so that "the face as it was" is a loaded face, not only the built-in one.
constexpr const char* FaceBefore = KIT_FUZZ_FONT_BEFORE;
constexpr int Height = 17;

[[noreturn]] void Broken(const char* promise) { fuzz::Broken("LoadFont", promise); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!kit::StartUp({.hiddenWindow = true, .glDebug = true})) std::abort();
  input.Name("kit-font-fuzz", ".ttf");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* path = input.Write(data, size);
  SetFontHeight(Height);
  if (!LoadFont(FaceBefore)) Broken("the face before did not load");
  const int widthBefore = TextWidth("0");
  kit::ClearError();
  if (LoadFont(path)) {
    if (kit::LastError() != kit::KitError::None) Broken("a face taken left an error code");
    // Each height renders every ASCII glyph anew; three keep an input at about 50 ms here.
    for (int height : {Height, 1, 40}) {
      SetFontHeight(height);
      if (TextWidth("0") <= 0) Broken("a face taken has cells of no width");
      SetPrintPosition(0, 0);
      PrintText("Hg0~ \xC3\xA9\xE2\x82\xAC\xEF\xBF\xBD\xF0\x9F\x98\x80\n\t|");
      PrintReal(-1.25e-7f);
    }
  } else {
    if (kit::LastError() != kit::KitError::BadFile) Broken("a refused file left no BadFile");
    if (TextWidth("0") != widthBefore) Broken("a refused file changed the face");
  }
  if (kit::GlErrorCount() != 0) Broken("a GL error was raised");
  kit::ResetModules();
  return 0;
}
