// One step of each motion worker: all 64 sprites, all 416 cubes. The scene comes from the
// program's own set-up (against the recording kit) and keeps stepping from there, so bounces
// and wraps happen as often as they do in the running program.
#include <benchmark/benchmark.h>

#include "demo/demo.h"
#include "demo/scene_state.h"
#include "platform/kit_diagnostics.h"
#include "tests/support/kit_recorder.h"

namespace {

void SetUpScene() {
  kit::ResetRandomGenerator();
  recorder::Reset();
  DemoMain();  // KeepRunning answers false: the set-up only, no threads
  recorder::Reset();
}

void BM_StepSprites(benchmark::State& state) {
  SetUpScene();
  for (auto _ : state) StepSprites();
  state.SetItemsProcessed(state.iterations() * SpriteCount);
}
BENCHMARK(BM_StepSprites);

void BM_StepCubes(benchmark::State& state) {
  SetUpScene();
  for (auto _ : state) StepCubes();
  state.SetItemsProcessed(state.iterations() * CubeCount);
}
BENCHMARK(BM_StepCubes);

}  // namespace
