// STUB: text (replaced by the drawing work).
#include "platform/internal.h"
#include "platform/kit.h"

void UseOpaqueText() {}
void SetFontHeight(int) {}
void SetTextColours(std::uint32_t, std::uint32_t) {}
void SetPrintPosition(int, int) {}
void PrintReal(float) {}

namespace kit {
void ResetText() {}
}  // namespace kit
