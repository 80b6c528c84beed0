// The C heap's figures, its hand-back to the system and its room.
#pragma once

#include <cstddef>

namespace kit::system {

// Hands the heap's free pages back to the system: for when the program has just let go of
// most of what it had made.
void ReturnFreeHeap();

// Bytes the C heap has handed out and not had back; -1 where the system cannot tell.
long long HeapBytesInUse();

// Whether a block this large can be had without taking the process down: false only where
// the heap is fixed and a failed allocation aborts (the web), and the heap has not that much
// room left; elsewhere true (the allocation itself then says, as malloc's null or new's throw).
bool HeapHasRoomFor(std::size_t bytes);

}  // namespace kit::system
