// What one frame costs the main thread in kit calls, on the real kit state, and what it
// allocates. Opens a shown window, so PresentFrame does its whole work (a hidden one draws nothing):
// start it on a display, e.g. tests/support/with-xvfb.sh build/bench/kit_calls/kit_calls.
//
// Each benchmark reports allocs_per_frame: calls of operator new per iteration, counted
// over the timed loop after a warm-up of the same work (steady state). With
// BENCH_ALLOC_BACKTRACE=1 each of those allocations prints its call stack.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>

#include "bench/support/alloc_counter.h"
#include "bench/support/kit_scene.h"
#include "platform/kit.h"
#include "platform/kit_diagnostics.h"
#include "platform/kit_runtime.h"

namespace {

// A few frames' worth of positions, stepped ahead once, so each iteration hands over values
// that differ from the last ones, as the program's do.
constexpr int FrameVariants = 8;
std::array<bench::Scene, FrameVariants> frames;

void PrepareFrames() {
  kit::ResetRandomGenerator();
  bench::Scene scene = bench::MakeScene(1);
  bench::SetUpKit(scene, 0, 0);
  for (bench::Scene& frame : frames) {
    bench::StepScene(scene);
    frame = scene;
  }
}

template <typename Work>
void RunCounted(benchmark::State& state, Work work) {
  for (int i = 0; i < 2 * FrameVariants; ++i) work(frames[i % FrameVariants]);
  bench::TraceAllocations(true);
  const std::uint64_t before = bench::AllocationCount();
  std::size_t i = 0;
  for (auto _ : state) {
    work(frames[i++ % FrameVariants]);
    benchmark::ClobberMemory();
  }
  const std::uint64_t allocations = bench::AllocationCount() - before;
  bench::TraceAllocations(false);
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
  if (kit::LastError() != kit::KitError::None) {
    state.SkipWithError("a kit call failed: the scene is not set up as the program's");
  }
}

// The frame loop's hand-over: 64 ShowSprite, 416 PlaceObject, 416 SetObjectAngles.
void BM_HandOver(benchmark::State& state) {
  RunCounted(state, [](const bench::Scene& s) { bench::HandOver(s); });
}
BENCHMARK(BM_HandOver);

// The frame rate's reading and printing, which happen on every frame.
void BM_PrintFrameRate(benchmark::State& state) {
  RunCounted(state, [](const bench::Scene&) { bench::PrintFrameRate(); });
}
BENCHMARK(BM_PrintFrameRate);

// A game's text line: UTF-8 beyond ASCII (Latin, Greek, Cyrillic, a symbol) and a line
// break, printed every frame. Its glyphs are rendered into the atlas during the warm-up, so
// the steady state allocates nothing.
void BM_PrintText(benchmark::State& state) {
  RunCounted(state, [](const bench::Scene&) {
    SetPrintPosition(8, 200);
    PrintText("Score \xc3\xa9\xce\xa9\xd0\x96 \xe2\x82\xac 120\nLives \xe2\x99\xa5\xe2\x99\xa5\xe2\x99\xa5");
  });
}
BENCHMARK(BM_PrintText);

// One uncapped PresentFrame after the frame loop's other calls; the time includes the
// rasterising, so it says more about the machine than the kit: the allocations are the point.
void BM_PresentFrame(benchmark::State& state) {
  RunCounted(state, [](const bench::Scene& s) {
    bench::PrintFrameRate();
    bench::HandOver(s);
    PresentFrame();
  });
}
BENCHMARK(BM_PresentFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!kit::StartUp()) {
    std::fprintf(stderr, "kit_calls: the kit did not start (is there a display?)\n");
    return 1;
  }
  PrepareFrames();
  kit::ClearError();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  kit::ShutDown();
  return 0;
}
