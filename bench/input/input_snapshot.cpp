// The input's per-frame work on the pure core: the snapshot PresentFrame takes once a frame,
// with nothing gathered (the display test's case) and after a busy frame's events, and a
// program's reads of every key and button. Each reports allocs_per_frame, calls of operator
// new per iteration over the timed loop. Runs without a display:
//   build/bench/input/input_snapshot
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/support/alloc_counter.h"
#include "platform/core/input_state.h"

namespace {

template <typename Work>
void RunCounted(benchmark::State& state, Work work) {
  kit::InputState input;
  for (int i = 0; i < 8; ++i) work(input);
  const std::uint64_t before = bench::AllocationCount();
  for (auto _ : state) {
    work(input);
    benchmark::DoNotOptimize(input);
  }
  state.counters["allocs_per_frame"] = benchmark::Counter(
      static_cast<double>(bench::AllocationCount() - before), benchmark::Counter::kAvgIterations);
}

// A frame in which nothing happened, as every frame of the display test.
void BM_QuietSnapshot(benchmark::State& state) {
  RunCounted(state, [](kit::InputState& input) { input.TakeSnapshot(1024, 768); });
}
BENCHMARK(BM_QuietSnapshot);

// A busy frame: keys down and up, a typed word, the pointer moved a few times, a click and a
// notch, then the snapshot.
void BM_BusySnapshot(benchmark::State& state) {
  RunCounted(state, [](kit::InputState& input) {
    for (int key = 1; key <= 8; ++key) input.Key(key, true);
    for (char32_t c : U"typed text") input.Typed(c);
    for (int k = 0; k < 8; ++k) input.Pointer(100 + k, 200 + k, 2048, 1536);
    input.Button(1, true);
    input.Wheel(1);
    for (int key = 1; key <= 8; ++key) input.Key(key, false);
    input.Button(1, false);
    input.TakeSnapshot(1024, 768);
  });
}
BENCHMARK(BM_BusySnapshot);

// A program reading all of it once a frame: every key's three states, the buttons, the
// typed queue, the pointer and the wheel.
void BM_ReadEverything(benchmark::State& state) {
  RunCounted(state, [](kit::InputState& input) {
    int seen = 0;
    for (int key = 1; key < kit::InputState::KeySlots; ++key)
      seen += input.KeyHeld(key) + input.KeyPressed(key) + input.KeyReleased(key);
    for (int b = 1; b < kit::InputState::ButtonSlots; ++b)
      seen += input.ButtonHeld(b) + input.ButtonPressed(b) + input.ButtonReleased(b);
    while (input.NextTyped() != 0) ++seen;
    seen += input.PointerX() + input.PointerY() + input.WheelNotches();
    benchmark::DoNotOptimize(seen);
  });
}
BENCHMARK(BM_ReadEverything);

}  // namespace

BENCHMARK_MAIN();
