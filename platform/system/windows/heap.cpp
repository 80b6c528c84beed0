// Windows' heap keeps freed large blocks' address space cached by itself.
#include "platform/system/heap.h"

namespace kit::system {

void KeepHeapTopForFrames() {}

}  // namespace kit::system
