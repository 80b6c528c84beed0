// The C heap's tuning for a renderer that allocates large blocks every frame.
#pragma once

namespace kit::system {

// llvmpipe (Mesa's CPU renderer) mallocs and frees blocks of megabytes every frame; where the
// C library would hand the heap's top back to the system each time and grow it again, keep
// it instead. Nothing to do where the heap does not trim so eagerly.
void KeepHeapTopForFrames();

}  // namespace kit::system
