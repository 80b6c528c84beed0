// The real workers on real threads, with the frame loop reading their arrays as they write
// them. The workers run forever on static data and cannot be joined, so this executable holds
// this one test and nothing else shares their state. Built with -fsanitize=thread as well.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "demo/demo.h"
#include "demo/scene_state.h"
#include "platform/kit_diagnostics.h"
#include "tests/support/kit_recorder.h"

namespace {

using recorder::Call;

// What the frame loop handed over for one object: where it was first, and whether it has
// been seen anywhere else since (which proves its worker stepped it).
struct Seen {
  std::vector<double> first;
  bool moved = false;
};

TEST(DemoThreadsTest, WorkersMoveEverythingAndKeepItInRangeWhileTheFrameLoopReads) {
  kit::ResetRandomGenerator();
  recorder::Reset();
  recorder::SetLogging(false);       // hundreds of thousands of calls; the hook checks them
  recorder::ScriptFramesPerSecond({60});  // above 45: every frame hands over

  std::vector<Seen> sprites(SpriteCount), cubes(CubeCount), angles(CubeCount);
  int stillToMove = SpriteCount + 2 * CubeCount;
  int frames = 0;
  bool inLoop = false;
  std::vector<float> speeds;  // |velocity| of every axis, taken at the first frame
  std::vector<float> spins;

  auto note = [&stillToMove](Seen& seen, const std::vector<double>& values) {
    if (seen.first.empty()) {
      seen.first = values;
    } else if (!seen.moved && seen.first != values) {
      seen.moved = true;
      --stillToMove;
    }
  };
  recorder::OnCall([&](const Call& call) {
    if (call.name == "KeepRunning") inLoop = true;
    if (!inLoop) return;  // the set-up's own calls
    const auto& a = call.args;
    if (call.name == "ShowSprite") {
      Seen& seen = sprites.at(int(a[0]) - 1);
      // Before its first step a sprite may still stand where the set-up drew it, up to 1024
      // and 768; once it has moved, a completed step keeps it inside 0…992 and 0…736.
      const double maxX = seen.moved ? 992 : 1024, maxY = seen.moved ? 736 : 768;
      ASSERT_TRUE(a[1] >= 0 && a[1] <= maxX && a[2] >= 0 && a[2] <= maxY)
          << "sprite " << a[0] << " at " << a[1] << ", " << a[2];
      note(seen, {a[1], a[2]});
    } else if (call.name == "PlaceObject") {
      ASSERT_TRUE(a[1] >= -100 && a[1] <= 100 && a[2] >= -100 && a[2] <= 100 && a[3] >= -100 && a[3] <= 300)
          << "cube " << a[0] << " at " << a[1] << ", " << a[2] << ", " << a[3];
      note(cubes.at(int(a[0]) - 1), {a[1], a[2], a[3]});
    } else if (call.name == "SetObjectAngles") {
      for (int k = 1; k <= 3; ++k) ASSERT_TRUE(a[k] >= 0 && a[k] <= 360) << "cube " << a[0] << " angle " << a[k];
      note(angles.at(int(a[0]) - 1), {a[1], a[2], a[3]});
    }
  });

  // At least a few hundred frames of reads against the workers' writes; then stop once every
  // sprite and cube has been seen to move. The frame cap is the hang guard (each frame sleeps
  // 1 ms, so it stands at well over 20 s).
  constexpr int MinFrames = 300;
  constexpr int MaxFrames = 20000;
  recorder::KeepRunningWhile([&] {
    const SceneState& s = sceneState;
    if (frames == 0) {
      for (int i = 0; i < SpriteCount; ++i) {
        speeds.insert(speeds.end(), {std::fabs(Load(s.spriteVelX[i])), std::fabs(Load(s.spriteVelY[i]))});
      }
      for (int i = 0; i < CubeCount; ++i) {
        speeds.insert(speeds.end(), {std::fabs(Load(s.cubeVelX[i])), std::fabs(Load(s.cubeVelY[i])),
                                     std::fabs(Load(s.cubeVelZ[i]))});
        spins.insert(spins.end(), {Load(s.cubeSpinX[i]), Load(s.cubeSpinY[i]), Load(s.cubeSpinZ[i])});
      }
    }
    ++frames;
    if (::testing::Test::HasFatalFailure()) return false;
    return frames <= MinFrames || (stillToMove > 0 && frames <= MaxFrames);
  });

  DemoMain();  // starts both workers for real, then runs the frame loop

  EXPECT_EQ(stillToMove, 0) << "after " << frames << " frames";
  for (int i = 0; i < SpriteCount; ++i) EXPECT_TRUE(sprites[i].moved) << "sprite " << i + 1;
  for (int i = 0; i < CubeCount; ++i) {
    EXPECT_TRUE(cubes[i].moved) << "cube " << i + 1;
    EXPECT_TRUE(angles[i].moved) << "cube " << i + 1 << " angles";
  }

  // Speeds never change, whatever the workers are doing now.
  const SceneState& s = sceneState;
  std::size_t k = 0;
  for (int i = 0; i < SpriteCount; ++i) {
    EXPECT_EQ(std::fabs(Load(s.spriteVelX[i])), speeds[k++]);
    EXPECT_EQ(std::fabs(Load(s.spriteVelY[i])), speeds[k++]);
  }
  for (int i = 0; i < CubeCount; ++i) {
    for (const auto* velocity : {s.cubeVelX, s.cubeVelY, s.cubeVelZ}) {
      EXPECT_EQ(std::fabs(Load(velocity[i])), speeds[k++]);
    }
    EXPECT_EQ(Load(s.cubeSpinX[i]), spins[3 * i]);
    EXPECT_EQ(Load(s.cubeSpinY[i]), spins[3 * i + 1]);
    EXPECT_EQ(Load(s.cubeSpinZ[i]), spins[3 * i + 2]);
  }
  recorder::Reset();
}

}  // namespace
