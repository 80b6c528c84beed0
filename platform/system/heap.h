// The C heap's tuning for a renderer that allocates large blocks every frame, and its figures.
#pragma once

namespace kit::system {

// llvmpipe (Mesa's CPU renderer) mallocs and frees blocks of megabytes every frame; where the
// C library would hand the heap's top back to the system each time and grow it again, keep
// it instead. Nothing to do where the heap does not trim so eagerly.
void KeepHeapTopForFrames();

// Hands the heap's free pages back to the system (which KeepHeapTopForFrames would otherwise
// keep): for when the program has just let go of most of what it had made.
void ReturnFreeHeap();

// Bytes the C heap has handed out and not had back; -1 where the system cannot tell.
long long HeapBytesInUse();

}  // namespace kit::system
