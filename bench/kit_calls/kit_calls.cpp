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

// ---- Collision and picking over 1,000 objects ----
// The scene's cubes give way to 1,000 objects of every kind, spread over the camera's view,
// turned and scaled: a third cubes, a third spheres (every other one scaled unevenly), a third
// planes. Registered last, since they take the scene's objects away.
constexpr int GeometryCount = 1000;
constexpr int GeometryFirst = 5001;

void MakeGeometryWorld() {
  static bool made = false;
  if (made) return;
  made = true;
  for (int i = 1; i <= 416; ++i) DeleteObject(i);
  for (int i = 0; i < GeometryCount; ++i) {
    const int object = GeometryFirst + i;
    switch (i % 3) {
      case 0: CreateCube(object, 6 + RandomReal(10)); break;
      case 1: CreateSphere(object, 6 + RandomReal(10)); break;
      default: CreatePlane(object, 6 + RandomReal(10), 6 + RandomReal(10)); break;
    }
    PlaceObject(object, RandomReal(300) - 150, RandomReal(220) - 110, RandomReal(400) - 100);
    SetObjectAngles(object, RandomReal(360), RandomReal(360), RandomReal(360));
    if (i % 6 != 1) ScaleObject(object, 0.5f + RandomReal(2), 0.5f + RandomReal(2), 0.5f + RandomReal(2));
  }
}

// A moved ball against every one of the 1,000: what a game asks each frame.
void BM_ObjectsCollide1000(benchmark::State& state) {
  MakeGeometryWorld();
  constexpr int Ball = GeometryFirst;
  float x = 0;
  RunCounted(state, [&](const bench::Scene&) {
    x = x > 100 ? -100 : x + 1;
    PlaceObject(Ball, x, 0, 50);
    int met = 0;
    for (int i = 1; i < GeometryCount; ++i) met += ObjectsCollide(Ball, GeometryFirst + i);
    benchmark::DoNotOptimize(met);
  });
}
BENCHMARK(BM_ObjectsCollide1000)->Unit(benchmark::kMicrosecond);

// One pick through 1,000 objects whose shapes are known (none moved since the last pick)...
void BM_ObjectAtPoint1000(benchmark::State& state) {
  MakeGeometryWorld();
  int x = 0;
  RunCounted(state, [&](const bench::Scene&) {
    x = (x + 37) % 1024;
    benchmark::DoNotOptimize(ObjectAtPoint(x, (x * 7) % 768));
  });
}
BENCHMARK(BM_ObjectAtPoint1000)->Unit(benchmark::kMicrosecond);

// ...and after every one of them moved: the pick makes each shape again (its angles' sines).
// The 1,000 PlaceObject calls are in the time too.
void BM_ObjectAtPoint1000Moved(benchmark::State& state) {
  MakeGeometryWorld();
  int x = 0;
  float z = 0;
  RunCounted(state, [&](const bench::Scene&) {
    x = (x + 37) % 1024;
    z = z > 10 ? 0 : z + 0.5f;
    for (int i = 0; i < GeometryCount; ++i) PlaceObject(GeometryFirst + i, 0, 0, z + i * 0.1f);
    for (int i = 0; i < GeometryCount; ++i) SetObjectAngles(GeometryFirst + i, z, z, z);
    benchmark::DoNotOptimize(ObjectAtPoint(x, (x * 7) % 768));
  });
}
BENCHMARK(BM_ObjectAtPoint1000Moved)->Unit(benchmark::kMicrosecond);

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
