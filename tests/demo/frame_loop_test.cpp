// The frame loop's rules, frame by frame, against the recording kit and OS.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "demo/demo.h"
#include "demo/scene_state.h"
#include "tests/demo/scene_fixture.h"

namespace {

using recorder::Call;

class FrameLoopTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    // Distinct values per slot, so a value handed to the wrong number shows.
    for (int i = 0; i < SpriteCount; ++i) {
      Store(sceneState.spriteX[i], i * 15 + 0.75f);
      Store(sceneState.spriteY[i], i * 11 + 0.25f);
    }
    for (int i = 0; i < CubeCount; ++i) {
      Store(sceneState.cubeX[i], i * 0.25f - 50);
      Store(sceneState.cubeY[i], 50 - i * 0.125f);
      Store(sceneState.cubeZ[i], i * 0.5f);
      Store(sceneState.cubeAngleX[i], i * 0.75f);
      Store(sceneState.cubeAngleY[i], 359 - i * 0.5f);
      Store(sceneState.cubeAngleZ[i], i * 0.25f + 0.5f);
    }
  }

  // The log cut into frames: each frame is what follows one KeepRunning that answered true.
  static std::vector<std::vector<Call>> Frames(const std::vector<Call>& log) {
    std::vector<std::vector<Call>> frames;
    for (const auto& call : log) {
      if (call.name == "KeepRunning") {
        frames.emplace_back();
      } else if (!frames.empty()) {
        frames.back().push_back(call);
      }
    }
    if (!frames.empty() && frames.back().empty()) frames.pop_back();  // the final false
    return frames;
  }

  // What one frame must call, with the scene state as the fixture left it.
  static std::vector<Call> ExpectedFrame(int fps, bool handOver) {
    std::vector<Call> calls = {KitCall("FramesPerSecond"), KitCall("SetPrintPosition", {0, 0}),
                               KitCall("PrintReal", {double(fps)})};
    if (handOver) {
      const SceneState& s = sceneState;
      for (int i = 0; i < SpriteCount; ++i) {
        calls.push_back(KitCall("ShowSprite", {i + 1.0, std::trunc(Load(s.spriteX[i])),
                                               std::trunc(Load(s.spriteY[i])), 1}));
      }
      for (int i = 0; i < CubeCount; ++i) {
        calls.push_back(KitCall("PlaceObject", {i + 1.0, Load(s.cubeX[i]), Load(s.cubeY[i]), Load(s.cubeZ[i])}));
        calls.push_back(KitCall("SetObjectAngles", {i + 1.0, Load(s.cubeAngleX[i]),
                                                    Load(s.cubeAngleY[i]), Load(s.cubeAngleZ[i])}));
      }
    }
    calls.push_back(KitCall("SleepMilliseconds", {1}));
    calls.push_back(KitCall("PresentFrame"));
    return calls;
  }
};

TEST_F(FrameLoopTest, EndsAtOnceWithoutAnotherKitCallWhenKeepRunningIsFalse) {
  FrameLoop();
  EXPECT_EQ(recorder::Log(), std::vector<Call>{KitCall("KeepRunning")});
  EXPECT_FALSE(sceneState.spriteStepRequest.load());
  EXPECT_FALSE(sceneState.cubeStepRequest.load());
}

// The first frame always hands over; at 45 or less every other frame does, counting from the
// first; above 45 every frame does. The rate is printed on every frame either way.
TEST_F(FrameLoopTest, HandsOverByTheRateAndTheFramesParity) {
  struct Frame {
    int fps;
    bool handOver;
  };
  const std::vector<Frame> frames = {
      {0, true},  {0, false}, {0, true},  {45, false}, {45, true}, {46, true},
      {46, true}, {44, false}, {60, true}, {60, true},  {30, true}, {30, false},
  };
  std::vector<int> readings;
  for (const auto& f : frames) readings.push_back(f.fps);
  recorder::ScriptFramesPerSecond(readings);
  recorder::KeepRunningFor(int(frames.size()));

  FrameLoop();

  const auto& log = recorder::Log();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), KitCall("KeepRunning")) << "a kit call after KeepRunning turned false";
  const auto seen = Frames(log);
  ASSERT_EQ(seen.size(), frames.size());
  for (std::size_t k = 0; k < frames.size(); ++k) {
    SCOPED_TRACE("frame " + std::to_string(k + 1) + " at " + std::to_string(frames[k].fps) + " fps");
    const auto expected = ExpectedFrame(frames[k].fps, frames[k].handOver);
    ASSERT_EQ(seen[k].size(), expected.size()) << "hand-over " << (frames[k].handOver ? "missing" : "unexpected");
    EXPECT_EQ(seen[k], expected);
  }
}

TEST_F(FrameLoopTest, SpritePositionsAreTruncatedTowardsZero) {
  const std::vector<std::pair<float, int>> cases = {
      {0.75f, 0}, {0.25f, 0}, {991.99f, 991}, {992, 992}, {1023.5f, 1023}, {-0.5f, 0}, {-1.75f, -1}, {5.5f, 5},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    Store(sceneState.spriteX[i], cases[i].first);
    Store(sceneState.spriteY[i], cases[i].first);
  }
  recorder::KeepRunningFor(1);
  FrameLoop();
  const auto shows = CallsNamed(recorder::Log(), "ShowSprite");
  ASSERT_EQ(shows.size(), std::size_t(SpriteCount));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const double pixel = cases[i].second;
    EXPECT_EQ(shows[i], KitCall("ShowSprite", {i + 1.0, pixel, pixel, 1})) << cases[i].first;
  }
}

// The requests must be set after the hand-over and before the sleep: a stand-in for the
// workers notes, at each call, whether they are set, then takes them.
TEST_F(FrameLoopTest, RequestsAreSetAfterTheHandOverAndBeforeTheSleep) {
  struct Seen {
    std::string name;
    bool sprite, cube;
  };
  std::vector<Seen> seen;
  recorder::OnCall([&seen](const Call& call) {
    SceneState& s = sceneState;
    seen.push_back({call.name, s.spriteStepRequest.exchange(false), s.cubeStepRequest.exchange(false)});
  });
  recorder::ScriptFramesPerSecond({0, 0, 60, 60});
  recorder::KeepRunningFor(4);

  FrameLoop();

  int sleeps = 0;
  for (const auto& s : seen) {
    if (s.name == "SleepMilliseconds") {
      ++sleeps;
      EXPECT_TRUE(s.sprite && s.cube) << "both requests are set by the time of the sleep";
    } else {
      EXPECT_FALSE(s.sprite || s.cube) << "a request was set before " << s.name;
    }
  }
  EXPECT_EQ(sleeps, 4);
}

}  // namespace
