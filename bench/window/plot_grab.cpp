// What the program's set-up costs in back buffer calls: 1024 PlotDot calls for the 32×32
// gradient, then GrabImage of it. Dots are gathered on the CPU and written in one upload, so
// the whole costs about one GL round trip, not one per dot.
// Needs a display: tests/support/with-xvfb.sh build/bench/window/plot_grab
#include <benchmark/benchmark.h>

#include "platform/kit.h"
#include "platform/kit_diagnostics.h"
#include "platform/kit_runtime.h"

namespace {

constexpr int Side = 32;

void PlotGradient() {
  for (int y = 0; y < Side; ++y)
    for (int x = 0; x < Side; ++x) {
      const int c = (x + y) * 4 + 1;
      PlotDot(x, y, PackColour(c, c, c));
    }
}

// The set-up's whole image work: plot, then grab (which writes the dots and reads them back).
void BM_PlotGradientAndGrab(benchmark::State& state) {
  for (auto _ : state) {
    PlotGradient();
    GrabImage(1, 0, 0, Side, Side, 1);
  }
  if (kit::LastError() != kit::KitError::None) state.SkipWithError("a kit call failed");
  state.counters["dots_per_s"] =
      benchmark::Counter(Side * Side, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PlotGradientAndGrab);

}  // namespace

int main(int argc, char** argv) {
  kit::StartOptions options;
  options.hiddenWindow = true;
  if (!kit::StartUp(options)) return 1;
  SetDisplay(1024, 768, 32, 1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  kit::ShutDown();
  return 0;
}
