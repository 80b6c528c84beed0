// The web's heap never hands memory back to the browser, so there is nothing to keep.
#include "platform/system/heap.h"

namespace kit::system {

void KeepHeapTopForFrames() {}

}  // namespace kit::system
