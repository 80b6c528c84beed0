// The web's heap never hands memory back to the browser, so there is nothing to return. It is
// fixed (the page's INITIAL_MEMORY, no growth), and there a failed malloc aborts the program
// (Emscripten's ABORTING_MALLOC), so a large block is asked for only when it fits.
#include "platform/system/heap.h"

#include <emscripten/heap.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdint>

namespace kit::system {

void ReturnFreeHeap() {}

long long HeapBytesInUse() { return static_cast<long long>(mallinfo().uordblks); }

// The heap not yet taken from (above sbrk's top) and the free blocks within it, less a margin
// for what else the program and the allocation's own bookkeeping need meanwhile; free blocks
// may be scattered, which the margin also covers for blocks of a game's sizes.
bool HeapHasRoomFor(std::size_t bytes) {
  constexpr std::size_t Margin = std::size_t{8} << 20;
  const std::size_t heap = emscripten_get_heap_size();
  const auto top = reinterpret_cast<std::uintptr_t>(sbrk(0));
  const std::size_t untaken = heap > top ? heap - top : 0;
  const std::size_t room = untaken + static_cast<std::size_t>(mallinfo().fordblks);
  return room > Margin && bytes <= room - Margin;
}

}  // namespace kit::system
