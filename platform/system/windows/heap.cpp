// The C runtime's heap on Windows: its hand-back to the system and its figures.
#include "platform/system/heap.h"

#include <malloc.h>

namespace kit::system {

void ReturnFreeHeap() { _heapmin(); }

// The C runtime's heap walked block by block: slow, but only tests and benchmarks ask.
long long HeapBytesInUse() {
  _HEAPINFO entry{};
  long long used = 0;
  int status;
  while ((status = _heapwalk(&entry)) == _HEAPOK) {
    if (entry._useflag == _USEDENTRY) used += static_cast<long long>(entry._size);
  }
  return status == _HEAPEND || status == _HEAPEMPTY ? used : -1;
}

bool HeapHasRoomFor(std::size_t) { return true; }

}  // namespace kit::system
