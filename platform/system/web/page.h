// What the kit tells the page it runs in (index.html, beside the bundle): a frame was shown,
// or the program cannot run. The page keeps window.kitStatus, window.kitFrameTimes and
// window.kitFps from these and says on the page how the program ended.
#pragma once

#include <string>

namespace kit::system {

// A frame has just gone to the page; the first one turns the page's state to "running".
void PageFrameShown();
// The one line on why the program cannot run: shown on the page and on the console (once).
void PageFailed(const std::string& line);

}  // namespace kit::system
