// What deleting gives back: each benchmark makes 100,000 sprites, images or objects and
// deletes them all, over and over, on the real kit (a hidden window). Besides the time per
// thing made and deleted it reports how far the resident set and the heap in use stand above
// where they stood before the timed rounds (rss_left_kib, heap_left_kib: within 1 MiB, 1024,
// when memory comes back), the same after the first round alone (rss_warmup_left_kib,
// heap_warmup_left_kib: the GL keeps the high-water mark of its table of texture names)
// and how far above it the resident set stood with all 100,000 made (rss_made_kib).
// Run it on a display: tests/support/with-xvfb.sh build/bench/removal/removal_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

#include "platform/kit.h"
#include "platform/kit_diagnostics.h"
#include "platform/kit_runtime.h"
#include "platform/system/heap.h"

namespace {

constexpr int Count = 100'000;

long long ResidentKib() {
  long long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%lld %lld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * sysconf(_SC_PAGESIZE) / 1024;
}

// The resident set with everything made, the round's peak.
long long peakKib = 0;
void NotePeak() { peakKib = std::max(peakKib, ResidentKib()); }

void MakeAndDeleteSprites() {
  for (int n = 1; n <= Count; ++n) ShowSprite(n, n % 640, n % 480, 1);
  NotePeak();
  for (int n = 1; n <= Count; ++n) DeleteSprite(n);
}

void MakeAndDeleteImages() {
  for (int n = 2; n < Count + 2; ++n) GrabImage(n, 0, 0, 1, 1, 1);
  NotePeak();
  for (int n = 2; n < Count + 2; ++n) DeleteImage(n);
}

void MakeAndDeleteObjects() {
  for (int n = 1; n <= Count; ++n) CreateCube(n, 10);
  NotePeak();
  for (int n = 1; n <= Count; ++n) DeleteObject(n);
}

// An image per sprite, deleted the image first (taking its sprite), then the objects.
void MakeAndDeleteAll() {
  for (int n = 2; n < Count + 2; ++n) {
    GrabImage(n, 0, 0, 1, 1, 1);
    ShowSprite(n, 0, 0, n);
    CreateCube(n, 10);
  }
  NotePeak();
  for (int n = 2; n < Count + 2; ++n) {
    DeleteImage(n);
    DeleteObject(n);
  }
}

template <void (*Round)()>
void BM_MakeAndDelete(benchmark::State& state) {
  if (!kit::StartUp({.hiddenWindow = true})) {
    state.SkipWithError("the kit did not start");
    return;
  }
  PlotDot(0, 0, PackColour(200, 100, 50));
  GrabImage(1, 0, 0, 1, 1, 1);
  const long long rssStart = ResidentKib();
  const long long heapStart = kit::system::HeapBytesInUse();
  Round();  // warm-up: the GL's and the heap's own first growth
  state.counters["rss_warmup_left_kib"] = static_cast<double>(ResidentKib() - rssStart);
  state.counters["heap_warmup_left_kib"] =
      static_cast<double>(kit::system::HeapBytesInUse() - heapStart) / 1024;
  const long long rssBefore = ResidentKib();
  const long long heapBefore = kit::system::HeapBytesInUse();
  peakKib = 0;
  for (auto _ : state) Round();
  state.counters["rss_left_kib"] = static_cast<double>(ResidentKib() - rssBefore);
  state.counters["heap_left_kib"] =
      static_cast<double>(kit::system::HeapBytesInUse() - heapBefore) / 1024;
  state.counters["rss_made_kib"] = static_cast<double>(peakKib - rssBefore);
  state.counters["per_thing"] = benchmark::Counter(
      static_cast<double>(Count), benchmark::Counter::kIsIterationInvariantRate |
                                      benchmark::Counter::kInvert);
  if (kit::LastError() != kit::KitError::None) state.SkipWithError("a kit call failed");
  kit::ShutDown();
}

BENCHMARK_TEMPLATE(BM_MakeAndDelete, MakeAndDeleteSprites)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_TEMPLATE(BM_MakeAndDelete, MakeAndDeleteImages)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_TEMPLATE(BM_MakeAndDelete, MakeAndDeleteObjects)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_TEMPLATE(BM_MakeAndDelete, MakeAndDeleteAll)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
