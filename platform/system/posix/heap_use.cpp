// The heap's figures and its hand-back on Linux (glibc; elsewhere it cannot tell). Kept apart
// from heap.cpp: <malloc.h> comes first here, so __GLIBC__ is known when it is tested.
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

}  // namespace kit::system
