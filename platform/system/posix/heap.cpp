// glibc trims the heap's top as soon as 128 KiB are free there, so a frame's blocks cost page
// faults on the main thread each time (about a tenth of its time at ten times the display
// test's load); larger thresholds keep them mapped.
#include "platform/system/heap.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace kit::system {

void KeepHeapTopForFrames() {
#if defined(__GLIBC__)
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  mallopt(M_TOP_PAD, 16 << 20);
#endif
}

bool HeapHasRoomFor(std::size_t) { return true; }

}  // namespace kit::system
