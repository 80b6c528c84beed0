// What a shape costs against its pixels plotted one by one with PlotDot, on the real kit (a
// hidden window, a 1024×768 back buffer): each iteration writes the pixels and then grabs one
// pixel of the buffer as an image, which waits until the writes are in it, so the GPU's share
// is counted too. Reports pixels written per second (items_per_second).
//   fill_box/whole_screen, plot_dots/whole_screen: the whole buffer
//   fill_circle/300, plot_dots/circle_300: a disc of radius 300
//   draw_line/diagonal, plot_dots/diagonal: corner to corner
//   sync_only: the grab alone, the floor under every other figure
// Run it on a display, paired and interleaved (one line):
//   tests/support/with-xvfb.sh build/bench/shapes/shapes_bench --benchmark_repetitions=5
//     --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/core/shapes.h"
#include "platform/kit.h"
#include "platform/kit_runtime.h"

namespace {

constexpr int Width = 1024, Height = 768;
constexpr int SyncImage = 1;

// Waits for the writes before: a grab reads the buffer back.
void Sync() { GrabImage(SyncImage, 0, 0, 1, 1, 1); }

std::uint32_t Colour(benchmark::State& state) {
  return PackColour(static_cast<int>(state.iterations() * 7), 128, 200);
}

void PlotAll(const std::vector<kit::PixelRect>& rects, std::uint32_t colour) {
  for (const kit::PixelRect& r : rects)
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) PlotDot(x, y, colour);
}

long long Area(const std::vector<kit::PixelRect>& rects) {
  long long area = 0;
  for (const kit::PixelRect& r : rects)
    area += static_cast<long long>(r.right - r.left) * (r.bottom - r.top);
  return area;
}

template <typename Draw>
void Shape(benchmark::State& state, const std::vector<kit::PixelRect>& rects, Draw draw) {
  for (auto _ : state) {
    draw(Colour(state));
    Sync();
  }
  state.SetItemsProcessed(state.iterations() * Area(rects));
}

void Dots(benchmark::State& state, const std::vector<kit::PixelRect>& rects) {
  for (auto _ : state) {
    PlotAll(rects, Colour(state));
    Sync();
  }
  state.SetItemsProcessed(state.iterations() * Area(rects));
}

std::vector<kit::PixelRect> BoxPixels() {
  std::vector<kit::PixelRect> rects;
  kit::BoxRects(0, 0, Width, Height, Width, Height, rects);
  return rects;
}
std::vector<kit::PixelRect> CirclePixels() {
  std::vector<kit::PixelRect> rects;
  kit::CircleRects(Width / 2, Height / 2, 300, Width, Height, rects);
  return rects;
}
std::vector<kit::PixelRect> LinePixels() {
  std::vector<kit::PixelRect> rects;
  kit::LineRects(0, 0, Width - 1, Height - 1, Width, Height, rects);
  return rects;
}

void FillBoxBench(benchmark::State& state) {
  Shape(state, BoxPixels(), [](std::uint32_t c) { FillBox(0, 0, Width, Height, c); });
}
void FillCircleBench(benchmark::State& state) {
  Shape(state, CirclePixels(), [](std::uint32_t c) { FillCircle(Width / 2, Height / 2, 300, c); });
}
void DrawLineBench(benchmark::State& state) {
  Shape(state, LinePixels(), [](std::uint32_t c) { DrawLine(0, 0, Width - 1, Height - 1, c); });
}
void SyncOnly(benchmark::State& state) {
  for (auto _ : state) Sync();
}
void BoxDots(benchmark::State& state) { Dots(state, BoxPixels()); }
void CircleDots(benchmark::State& state) { Dots(state, CirclePixels()); }
void LineDots(benchmark::State& state) { Dots(state, LinePixels()); }

BENCHMARK(FillBoxBench)->Name("fill_box/whole_screen")->Unit(benchmark::kMillisecond);
BENCHMARK(BoxDots)->Name("plot_dots/whole_screen")->Unit(benchmark::kMillisecond);
BENCHMARK(FillCircleBench)->Name("fill_circle/300")->Unit(benchmark::kMillisecond);
BENCHMARK(CircleDots)->Name("plot_dots/circle_300")->Unit(benchmark::kMillisecond);
BENCHMARK(DrawLineBench)->Name("draw_line/diagonal")->Unit(benchmark::kMicrosecond);
BENCHMARK(LineDots)->Name("plot_dots/diagonal")->Unit(benchmark::kMicrosecond);
BENCHMARK(SyncOnly)->Name("sync_only")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!kit::StartUp({.hiddenWindow = true})) return 1;
  SetDisplay(Width, Height, 32, 0);
  benchmark::RunSpecifiedBenchmarks();
  kit::ShutDown();
  benchmark::Shutdown();
  return 0;
}
