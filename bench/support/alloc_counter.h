// Counts every call of the global operator new in this process (the benchmark that links
// alloc_counter.cpp replaces it), so a benchmark can show what one frame allocates.
#pragma once

#include <cstdint>

namespace bench {

std::uint64_t AllocationCount();

// False where the counting operator new is left out (alloc_counter_off.cpp: the Windows
// build, which has no glibc backtraces); AllocationCount is then always 0.
bool CountsAllocations();

// While on, and BENCH_ALLOC_BACKTRACE is set in the environment, every counted allocation
// writes its call stack to standard error: to find what allocates in a timed loop.
void TraceAllocations(bool on);

}  // namespace bench
