// The page's side of page.h, as calls into the page's own JavaScript (index.html defines
// Module.kitFrameShown and Module.kitFailed); a page without them gets nothing.
#include "platform/system/web/page.h"

#include <emscripten/emscripten.h>

namespace kit::system {
namespace {

EM_JS(void, CallFrameShown, (), {
  if (Module['kitFrameShown']) Module['kitFrameShown']();
});

EM_JS(void, CallFailed, (const char* line), {
  if (Module['kitFailed']) Module['kitFailed'](UTF8ToString(line));
});

}  // namespace

void PageFrameShown() { CallFrameShown(); }

void PageFailed(const std::string& line) { CallFailed(line.c_str()); }

}  // namespace kit::system
