// A known start for every test of the program: an empty scene, a fresh recorder and the
// generator in its first state.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "demo/scene_state.h"
#include "platform/kit_diagnostics.h"
#include "tests/support/kit_recorder.h"

inline void ClearScene() {
  SceneState& s = sceneState;
  for (auto* array : {s.spriteX, s.spriteY, s.spriteVelX, s.spriteVelY}) {
    for (int i = 0; i < SpriteCount; ++i) Store(array[i], 0);
  }
  for (auto* array : {s.cubeX, s.cubeY, s.cubeZ, s.cubeVelX, s.cubeVelY, s.cubeVelZ, s.cubeAngleX,
                      s.cubeAngleY, s.cubeAngleZ, s.cubeSpinX, s.cubeSpinY, s.cubeSpinZ}) {
    for (int i = 0; i < CubeCount; ++i) Store(array[i], 0);
  }
  for (auto& colour : s.cubeColour) colour = 0;
  s.measuredFps = 0;
  s.frameParity = 0;
  s.spriteStepRequest.store(false);
  s.cubeStepRequest.store(false);
}

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearScene();
    recorder::Reset();
    kit::ResetRandomGenerator();
  }
  void TearDown() override { recorder::Reset(); }
};

// Calls of one name, in log order.
inline std::vector<recorder::Call> CallsNamed(const std::vector<recorder::Call>& log,
                                              const std::string& name) {
  std::vector<recorder::Call> out;
  for (const auto& call : log) {
    if (call.name == name) out.push_back(call);
  }
  return out;
}

inline recorder::Call KitCall(std::string name, std::vector<double> args = {}) {
  return recorder::Call{std::move(name), std::move(args), {}, nullptr};
}
