// What turning and mirroring cost a frame of sprites, and what SpritesTouch costs.
//
// BM_TurnedOverUnturned draws 10,000 16×16 sprites of one sheet (16 frames cut from one
// image), moved every frame, uncapped, on a shown 1024×768 window: in each round a run of
// frames with every sprite upright, then the same frames with every sprite turned (a
// different angle each, never a quarter turn) and two in three mirrored. The rounds
// alternate which goes first, so both see the same machine; the figure is the median of the
// rounds' ratios (turned ÷ upright), with operator new counted over every timed frame.
// BM_SpritesTouch times SpritesTouch on two 64×64 sprites turned 30° (and 75°): lying on one
// another with their opaque halves apart (case 0: the halves' boxes do not meet, so almost
// nothing is looked at), meeting where both are opaque (1), and with opaque columns that
// interleave (2: every pixel both cover is tested and none answers, the slowest case).
// Start it on a display: tests/support/with-xvfb.sh build/bench/sprites/sprites_bench.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/support/alloc_counter.h"
#include "platform/kit.h"
#include "platform/kit_diagnostics.h"
#include "platform/kit_runtime.h"

namespace {

constexpr int Sprites = 10'000, Sheet = 1, FirstFrame = 10, Frames = 16;

void MakeSheet() {
  for (int f = 0; f < Frames; ++f)
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        PlotDot(16 * f + x, y, PackColour(40 + 12 * f, 8 * x + 4, 8 * y + 4));
  GrabImage(Sheet, 0, 0, 16 * Frames, 16, 1);
  for (int f = 0; f < Frames; ++f) CutImage(FirstFrame + f, Sheet, 16 * f, 0, 16 * f + 16, 16);
}

void Turn(bool turned) {
  for (int i = 1; i <= Sprites; ++i) {
    RotateSprite(i, turned ? static_cast<float>((i * 37) % 360) + 0.5f : 0.0f);
    FlipSprite(i, turned && i % 3 != 0, turned && i % 3 == 1);
  }
}

// One frame: every sprite moved a step, then shown.
void Frame(int step) {
  for (int i = 1; i <= Sprites; ++i)
    ShowSprite(i, (i * 97 + step * 3) % 1008, (i * 61 + step * 2) % 752, FirstFrame + i % Frames);
  PresentFrame();
}

double TimeFrames(int frames, int& step) {
  const auto start = std::chrono::steady_clock::now();
  for (int f = 0; f < frames; ++f) Frame(step++);
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
         frames;
}

void BM_TurnedOverUnturned(benchmark::State& state) {
  constexpr int FramesPerRun = 20;
  int step = 0;
  for (int f = 0; f < 10; ++f) Frame(step++);  // warm: buffers at their size
  std::vector<double> ratios, upright, turned;
  for (std::vector<double>* v : {&ratios, &upright, &turned}) v->reserve(state.max_iterations);
  const std::uint64_t before = bench::AllocationCount();
  int timedFrames = 0;
  for (auto _ : state) {
    const bool turnedFirst = ratios.size() % 2 == 1;
    double ms[2];
    for (int k = 0; k < 2; ++k) {
      const bool turn = (k == 0) == turnedFirst;
      Turn(turn);
      Frame(step++);  // the change's own frame is not timed
      ms[turn] = TimeFrames(FramesPerRun, step);
      timedFrames += FramesPerRun;
    }
    upright.push_back(ms[0]);
    turned.push_back(ms[1]);
    ratios.push_back(ms[1] / ms[0]);
  }
  // Over every frame of the rounds, the untimed ones and Turn's calls included.
  const std::uint64_t allocations = bench::AllocationCount() - before;
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
  };
  state.counters["upright_ms"] = median(upright);
  state.counters["turned_ms"] = median(turned);
  state.counters["ratio"] = median(ratios);
  state.counters["ratio_low"] = *std::min_element(ratios.begin(), ratios.end());
  state.counters["ratio_high"] = *std::max_element(ratios.begin(), ratios.end());
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / std::max(timedFrames, 1);
  if (kit::LastError() != kit::KitError::None) state.SkipWithError("a kit call failed");
}
BENCHMARK(BM_TurnedOverUnturned)->Iterations(9)->Unit(benchmark::kMillisecond);

// The cases: 0, halves apart; 1, halves meeting; 2, stripes apart (every pixel both cover is
// tested: the slowest there is).
void BM_SpritesTouch(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  // Images 2 and 3: the left and the right half opaque; 4 and 5: the even and the odd
  // columns (keyed black elsewhere).
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 256; ++x) {
      const bool shows = x < 128 ? (x < 32 || x >= 96) : (x % 2 == (x < 192 ? 0 : 1));
      PlotDot(x, y, shows ? PackColour(200, 200, 200) : PackColour(0, 0, 0));
    }
  for (int image = 2; image <= 5; ++image) GrabImage(image, 64 * (image - 2), 0, 64 * (image - 1), 64, 1);
  const int a = Sprites + 1, b = Sprites + 2;
  ShowSprite(a, 400, 300, which == 2 ? 4 : 2);
  ShowSprite(b, 400, 300, which == 0 ? 3 : which == 1 ? 2 : 5);
  RotateSprite(a, 30);
  RotateSprite(b, which == 1 ? 75 : 30);
  bool touch = false;
  for (auto _ : state) {
    touch = SpritesTouch(a, b);
    benchmark::DoNotOptimize(touch);
  }
  if (touch != (which == 1)) state.SkipWithError("SpritesTouch gave the wrong answer");
  DeleteSprite(a);
  DeleteSprite(b);
}
BENCHMARK(BM_SpritesTouch)->DenseRange(0, 2)->ArgName("case")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!kit::StartUp()) {
    std::fprintf(stderr, "sprites_bench: the kit did not start (is there a display?)\n");
    return 1;
  }
  SetDisplay(1024, 768, 32, 0);
  SetFrameRateCap(0);
  MakeSheet();
  for (int i = 1; i <= Sprites; ++i) ShowSprite(i, 0, 0, FirstFrame);
  kit::ClearError();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  kit::ShutDown();
  return 0;
}
