// STUB: SDL window, events and clock (replaced by the window work).
#include "platform/backend.h"
namespace kit::backend {
bool OpenWindow(const WindowOptions&) { return true; }
void CloseWindow() {}
bool WindowOpen() { return false; }
void SetTitleCp932(const char*) {}
void SetClientSize(int, int) {}
void PlaceOuter(int, int) {}
void SetSwapInterval(int) {}
bool WindowVisible() { return false; }
bool PumpEvents() { return false; }
bool EndRequested() { return false; }
std::int64_t NowNs() { return 0; }
void SleepNs(std::int64_t) {}
}  // namespace kit::backend
