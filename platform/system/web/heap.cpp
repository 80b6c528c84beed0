// The web's heap never hands memory back to the browser, so there is nothing to keep.
#include "platform/system/heap.h"

#include <malloc.h>

namespace kit::system {

void KeepHeapTopForFrames() {}

void ReturnFreeHeap() {}

long long HeapBytesInUse() { return static_cast<long long>(mallinfo().uordblks); }

}  // namespace kit::system
