// STUB: drawing (replaced by the drawing work).
#include "platform/backend_draw.h"
namespace kit::backend {
bool InitDrawing() { return true; }
void ShutDownDrawing() {}
}  // namespace kit::backend
