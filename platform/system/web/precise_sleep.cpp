// Sleeping in a browser: emscripten_sleep hands the main thread back to the browser (ASYNCIFY
// unwinds the program's stack and resumes it from a timer), so the page stays alive while the
// kit waits. Its timers have whole milliseconds, and nested ones are clamped to about 4 ms.
#include "platform/system/precise_sleep.h"

#include <emscripten/emscripten.h>

namespace kit::system {

// The browser's timers are what they are.
void BeginFineTimers() {}
void EndFineTimers() {}

void SleepNs(std::int64_t ns) {
  if (ns <= 0) return;
  emscripten_sleep(static_cast<unsigned>(ns / 1'000'000));
}

// A timer may fire a few milliseconds late; the frame's deadline only matters where the swap
// does not wait for the browser's refresh, and then 2 ms of spinning keeps most frames on it.
std::int64_t SpinMarginNs() { return 2'000'000; }

}  // namespace kit::system
