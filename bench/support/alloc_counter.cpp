// Replaces the global operator new family with malloc plus a relaxed counter. Only C++
// allocations are counted: Mesa and SDL allocate with malloc, which is theirs to answer for.
#include "bench/support/alloc_counter.h"

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::uint64_t> allocations{0};
std::atomic<bool> tracing{false};
thread_local bool insideTrace = false;

void Count() {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (!tracing.load(std::memory_order_relaxed) || insideTrace) return;
  insideTrace = true;
  void* frames[24];
  const int depth = backtrace(frames, 24);
  static const char Rule[] = "---- allocation\n";
  (void)!write(STDERR_FILENO, Rule, sizeof Rule - 1);
  backtrace_symbols_fd(frames, depth, STDERR_FILENO);
  insideTrace = false;
}

void* Allocate(std::size_t size) {
  Count();
  return std::malloc(size == 0 ? 1 : size);
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
  Count();
  const auto a = static_cast<std::size_t>(align);
  // aligned_alloc wants a size that is a multiple of the alignment.
  return std::aligned_alloc(a, (size + a - 1) / a * a);
}
}  // namespace

namespace bench {
std::uint64_t AllocationCount() { return allocations.load(std::memory_order_relaxed); }

bool CountsAllocations() { return true; }

void TraceAllocations(bool on) {
  if (on && std::getenv("BENCH_ALLOC_BACKTRACE") == nullptr) return;
  if (on) {
    // backtrace() loads its unwinder on first use, which allocates: do that before tracing.
    void* frame[1];
    backtrace(frame, 1);
  }
  tracing.store(on, std::memory_order_relaxed);
}
}  // namespace bench

void* operator new(std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t align) {
  if (void* p = AllocateAligned(size, align)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) {
  if (void* p = AllocateAligned(size, align)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
