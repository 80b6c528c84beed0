// throughput: draws the display test's scene with the kit, uncapped, for a number of frames,
// and prints the same frame-time line as the floor renderer.
//
//   throughput [--load K] [--frames N] [--warmup W] [--pace FPS] [--snapshot FILE.ppm]
//              [--csv FILE] [--variant cubes|spheres|bare-spheres]
//
// --variant spheres makes every cube a sphere of the cube's edge showing the sprites' image
// (TextureObject), lit, moved and turned as the cubes are: the textured sphere's cost beside
// the cube's; bare-spheres leaves the image off.
//
// Each frame makes the frame loop's calls (frame rate, print, hand-over of every sprite and
// cube) and one motion step, then PresentFrame. The hand-over happens on every frame, also
// where the program would skip every other one below 45 fps: the kit's full load is what is
// measured. The program's 1 ms sleep is left out, as it is from the floor. Its line also gives
// the kit's operator-new calls per timed frame (where the counting operator new is linked)
// and the peak resident memory.
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/support/alloc_counter.h"
#include "bench/support/frame_stats.h"
#include "bench/support/kit_scene.h"
#include "platform/internal.h"
#include "platform/kit.h"
#include "platform/kit_diagnostics.h"
#include "platform/kit_runtime.h"

namespace {

std::int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

int main(int argc, char** argv) {
  const bench::RunOptions options = bench::ParseOptions(argc, argv, "throughput");
  if (!kit::StartUp()) return 1;
  kit::ResetRandomGenerator();
  bench::Scene scene = bench::MakeScene(options.load);
  bench::SetUpKit(scene, options.pace, 0);
  const bool bare = options.variant == "bare-spheres";
  const bool spheres = bare || options.variant == "spheres";
  if (!spheres && options.variant != "plain" && options.variant != "cubes") {
    std::fprintf(stderr, "throughput: no variant %s (cubes, spheres, bare-spheres)\n",
                 options.variant.c_str());
    return 2;
  }
  for (int i = 0; spheres && i < scene.CubeCount(); ++i) {
    CreateSphere(i + 1, bench::CubeEdge);
    SetObjectColour(i + 1, scene.cubeColour[i]);
    if (!bare) TextureObject(i + 1, 1);
  }

  std::vector<std::int64_t> frameNs;
  frameNs.reserve(static_cast<std::size_t>(options.frames));
  const int total = options.warmup + options.frames;
  std::int64_t last = NowNs();
  std::int64_t cpuStart = bench::ThreadCpuNs();  // from the end of the warm-up on
  std::uint64_t allocStart = bench::AllocationCount();
  for (int frame = 0; frame < total && KeepRunning(); ++frame) {
    bench::PrintFrameRate();
    bench::HandOver(scene);
    bench::StepScene(scene);
    PresentFrame();
    const std::int64_t now = NowNs();
    if (frame + 1 == options.warmup) {
      cpuStart = bench::ThreadCpuNs();
      allocStart = bench::AllocationCount();
      bench::TraceAllocations(true);  // BENCH_ALLOC_BACKTRACE=1: where a timed frame allocates
    }
    if (frame >= options.warmup) frameNs.push_back(now - last);
    last = now;
  }
  bench::TraceAllocations(false);
  const std::uint64_t allocations = bench::AllocationCount() - allocStart;
  bench::FrameStats stats = bench::FinishRun(frameNs, cpuStart, options, "throughput");
  if (bench::CountsAllocations() && !frameNs.empty()) {
    stats.allocsPerFrame = static_cast<double>(allocations) / static_cast<double>(frameNs.size());
  }

  // The snapshot is the frame being built, with its sprites drawn as PresentFrame would draw
  // them (the frame-rate text differs from run to run, so it is left out).
  if (!options.snapshot.empty()) {
    kit::DrawSprites(kit::DisplayWidth(), kit::DisplayHeight());
    int w = 0, h = 0;
    const std::vector<std::uint32_t> pixels = kit::ReadBackBuffer(w, h);
    if (!bench::WritePpm(options.snapshot, w, h, pixels)) {
      std::fprintf(stderr, "throughput: could not write %s\n", options.snapshot.c_str());
    }
  }
  std::printf("%s\n", bench::FormatStats(bare ? "kit-bare-spheres" : spheres ? "kit-spheres" : "kit", options.load, stats).c_str());
  kit::ShutDown();
  return 0;
}
