// The page's one question to the program's kit, beside the kit's main: the frame rate that
// FramesPerSecond reports, read by index.html after each shown frame (window.kitFps).
#include <emscripten/emscripten.h>

int FramesPerSecond();

extern "C" EMSCRIPTEN_KEEPALIVE int kitFramesPerSecond() { return FramesPerSecond(); }
