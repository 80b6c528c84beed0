// Ending on the web: a page sends a program no end signals (closing the tab ends the whole
// page at once, and the program keeps nothing to lose), and it has no standard error of its
// own for the one-line messages: they go to the page (page.h).
#include "platform/system/end_signals.h"

#include "platform/system/web/page.h"

namespace kit::system {

void InstallEndSignals() {}
void RestoreEndSignals() {}
void KeepBrokenPipesFromEnding() {}  // no pipes, and the page holds no connection
bool EndSignalled() { return false; }
// Nothing would deliver one, so the test seam's signals have no effect either.
void RaiseEndSignal(EndSignal) {}

const char* ProgramName() { return "display-test"; }

void ShowFailure(const std::string& line) { PageFailed(line); }

}  // namespace kit::system
