// STUB: frame clock and presentation (replaced by the window work).
#include "platform/internal.h"
#include "platform/kit.h"

void PresentAtFrameStart() {}
void DrawSpritesOnTop() {}
void ManualPresentation() {}
void SetFrameRateCap(int) {}
int FramesPerSecond() { return 0; }
void PresentFrame() {}
void DisableBackdrop() {}
void SetBackdropColour(std::uint32_t) {}

namespace kit {
void ResetFrame() {}
}  // namespace kit
