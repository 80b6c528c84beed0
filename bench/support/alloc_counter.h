// Counts every call of the global operator new in this process (the benchmark that links
// alloc_counter.cpp replaces it), so a benchmark can show what one frame allocates.
#pragma once

#include <cstdint>

namespace bench {

std::uint64_t AllocationCount();

}  // namespace bench
