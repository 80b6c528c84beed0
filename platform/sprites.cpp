// STUB: sprites (replaced by the drawing work).
#include "platform/internal.h"
#include "platform/kit.h"

void ShowSprite(int, int, int, int) {}
void ResizeSprite(int, int, int) {}
void TintSprite(int, int, int, int) {}
void SetSpriteOpacity(int, int) {}

namespace kit {
bool AnySpriteExists() { return false; }
void DrawSprites(int, int) {}
void ResetSprites() {}
}  // namespace kit
