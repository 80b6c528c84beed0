// The heap on Linux (glibc; elsewhere it cannot tell its figures): its hand-back and figures.
// <malloc.h> comes first, so __GLIBC__ is known when it is tested.
#include <malloc.h>

#include "platform/system/heap.h"

namespace kit::system {

void ReturnFreeHeap() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

long long HeapBytesInUse() {
#if defined(__GLIBC__)
  const struct mallinfo2 info = mallinfo2();
  return static_cast<long long>(info.uordblks + info.hblkhd);  // small blocks and mapped ones
#else
  return -1;
#endif
}

// The heap grows on demand; a failed allocation says so itself (malloc's null, new's throw).
bool HeapHasRoomFor(std::size_t) { return true; }

}  // namespace kit::system
