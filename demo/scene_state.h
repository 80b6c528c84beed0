// The one body of data the set-up, the frame loop and the two motion workers share.
//
// Structure of arrays, one element per slot; each element is one atomic 32-bit value read and
// written with relaxed ordering, so a frame may show some objects before their step and some
// after it, but never a torn value. The step-request flags are set with release ordering by
// the frame loop and tested with acquire ordering by the workers. Static storage and trivially
// destructible: the detached workers may still be running while the process exits.
#pragma once

#include <atomic>
#include <cstdint>

inline constexpr int SpriteCount = 64;
inline constexpr int CubeCount = 416;
inline constexpr int ScreenWidth = 1024;
inline constexpr int ScreenHeight = 768;
inline constexpr int ImageSide = 32;  // the gradient image, and a sprite at scale 1
inline constexpr float CubeEdge = 10;
// The box the cube centres stay in; deeper than wide, in front of the camera at z = −250.
inline constexpr float CubeBoxLow = -100;
inline constexpr float CubeBoxHigh = 100;
inline constexpr float CubeBoxNear = -100;
inline constexpr float CubeBoxFar = 300;

struct SceneState {
  // Sprite slot i is the kit's sprite i + 1. Pixels, y down; left and top edges.
  alignas(64) std::atomic<float> spriteX[SpriteCount];
  std::atomic<float> spriteY[SpriteCount];
  std::atomic<float> spriteVelX[SpriteCount];
  std::atomic<float> spriteVelY[SpriteCount];

  // Cube slot i is the kit's object i + 1. World units and degrees.
  alignas(64) std::atomic<float> cubeX[CubeCount];
  std::atomic<float> cubeY[CubeCount];
  std::atomic<float> cubeZ[CubeCount];
  std::atomic<float> cubeVelX[CubeCount];
  std::atomic<float> cubeVelY[CubeCount];
  std::atomic<float> cubeVelZ[CubeCount];
  std::atomic<float> cubeAngleX[CubeCount];
  std::atomic<float> cubeAngleY[CubeCount];
  std::atomic<float> cubeAngleZ[CubeCount];
  std::atomic<float> cubeSpinX[CubeCount];
  std::atomic<float> cubeSpinY[CubeCount];
  std::atomic<float> cubeSpinZ[CubeCount];
  std::uint32_t cubeColour[CubeCount];  // set-up only, so plain

  // Never changed: sprites are 32×32 and bounce at 992 and 736.
  static constexpr std::int32_t spriteScale = 1;
  std::int32_t measuredFps;  // main thread only
  std::int32_t frameParity;  // main thread only

  // Each flag on a line of its own: the frame loop and one worker touch it, nobody else.
  alignas(64) std::atomic<bool> spriteStepRequest;
  alignas(64) std::atomic<bool> cubeStepRequest;
};

extern SceneState sceneState;

static_assert(std::atomic<float>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

inline float Load(const std::atomic<float>& value) {
  return value.load(std::memory_order_relaxed);
}
inline void Store(std::atomic<float>& value, float newValue) {
  value.store(newValue, std::memory_order_relaxed);
}
