// How long a motion worker takes to answer a step request: the time from the frame loop's
// setting of the flag to the end of the worker's step, on the program's own worker passes
// (await the request with 1 ms polling, then step). The polling makes about 1 ms the floor
// of the worst case. Reported per request: the mean as the benchmark's time, and p50, p99 and
// the maximum as counters in microseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "bench/support/frame_stats.h"
#include "demo/demo.h"
#include "demo/scene_state.h"

namespace {

using Clock = std::chrono::steady_clock;

// The gap before each request: 2 ms plus a step through 0…1 ms that visits every phase of
// the worker's 1 ms poll evenly. The worker starts its poll when its step ends, so a fixed
// gap would meet the poll at one phase only.
std::chrono::microseconds Gap(int request) { return std::chrono::microseconds(2000 + request * 379 % 1000); }

template <void (*Pass)()>
void MeasureWorker(benchmark::State& state, std::atomic<bool>& request) {
  std::atomic<bool> stop{false};
  std::atomic<std::int64_t> stepDoneAt{0};
  std::atomic<int> steps{0};
  std::thread worker([&] {
    while (!stop.load(std::memory_order_acquire)) {
      Pass();
      stepDoneAt.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed);
      steps.fetch_add(1, std::memory_order_release);
    }
  });

  std::vector<double> latencyUs;
  latencyUs.reserve(static_cast<std::size_t>(state.max_iterations));
  int requestNumber = 0;
  for (auto _ : state) {
    std::this_thread::sleep_for(Gap(requestNumber++));
    const int before = steps.load(std::memory_order_acquire);
    const auto requestedAt = Clock::now();
    request.store(true, std::memory_order_release);
    while (steps.load(std::memory_order_acquire) == before) std::this_thread::yield();
    const auto doneAt = Clock::time_point(Clock::duration(stepDoneAt.load(std::memory_order_relaxed)));
    const std::chrono::duration<double> latency = doneAt - requestedAt;
    state.SetIterationTime(latency.count());
    latencyUs.push_back(latency.count() * 1e6);
  }
  stop.store(true, std::memory_order_release);
  request.store(true, std::memory_order_release);
  worker.join();

  std::sort(latencyUs.begin(), latencyUs.end());
  state.counters["p50_us"] = bench::Percentile(latencyUs, 0.5);
  state.counters["p99_us"] = bench::Percentile(latencyUs, 0.99);
  state.counters["max_us"] = latencyUs.empty() ? 0 : latencyUs.back();
}

void BM_SpriteStepLatency(benchmark::State& state) {
  MeasureWorker<SpriteMoverPass>(state, sceneState.spriteStepRequest);
}
void BM_CubeStepLatency(benchmark::State& state) {
  MeasureWorker<CubeMoverPass>(state, sceneState.cubeStepRequest);
}
BENCHMARK(BM_SpriteStepLatency)->UseManualTime()->Iterations(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CubeStepLatency)->UseManualTime()->Iterations(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
