// STUB: window and events (replaced by the window work).
#include "platform/internal.h"
#include "platform/kit.h"
#include "platform/kit_runtime.h"

void UseWindowedDisplay() {}
void SetDisplay(int, int, int, int) {}
void PlaceWindow(int, int) {}
void SetCaption(const char*) {}
bool KeepRunning() { return false; }

namespace kit {
bool StartUp(const StartOptions&) { return true; }
void ShutDown() {}
int DisplayWidth() { return 640; }
int DisplayHeight() { return 480; }
bool EndRequested() { return false; }
bool PumpWindowEvents() { return false; }
}  // namespace kit
