// The allocation counter's calls where the counting operator new is not linked: nothing is
// counted, and CountsAllocations says so.
#include "bench/support/alloc_counter.h"

namespace bench {
std::uint64_t AllocationCount() { return 0; }
bool CountsAllocations() { return false; }
void TraceAllocations(bool) {}
}  // namespace bench
