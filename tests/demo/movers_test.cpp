// The two motion workers: one step at a time from chosen values, many steps from the real
// set-up, and the request hand-over, all without threads or timing.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <string>
#include <vector>

#include "demo/demo.h"
#include "demo/scene_state.h"
#include "tests/demo/scene_fixture.h"

namespace {

using recorder::Call;

using MoverTest = SceneTest;

// Each row gives one sprite's state on both sides of a single step, so a row can pin position and
// velocity together.
struct SpriteCase {
  const char* what;
  float x, y, velX, velY;              // before the step
  float endX, endY, endVelX, endVelY;  // after it
};

// The limits 992 and 736 are the 1024×768 display less the sprite's 32 pixels. A row is traced as
// move, then clamp, then sign: 1000 + 0.5 = 1000.5 is past 992, so x becomes 992 and the velocity
// -0.5. A sum of exactly 992 or 0 is not past the edge and keeps its sign.
const SpriteCase SpriteCases[] = {
    {"inside, moving", 100, 200, 1.5f, -0.25f, 101.5f, 199.75f, 1.5f, -0.25f},
    {"past the right edge while moving right", 1000, 10, 0.5f, 0.5f, 992, 10.5f, -0.5f, 0.5f},
    {"left of the left edge after the step", 0.25f, 10, -0.75f, 0.5f, 0, 10.5f, 0.75f, 0.5f},
    {"exactly on the right edge: left alone", 991.5f, 10, 0.5f, 0.5f, 992, 10.5f, 0.5f, 0.5f},
    {"exactly on the left edge: left alone", 0.5f, 10, -0.5f, 0.5f, 0, 10.5f, -0.5f, 0.5f},
    {"starts beyond 992, as the set-up allows", 1023.75f, 10, 0.25f, 0.5f, 992, 10.5f, -0.25f, 0.5f},
    {"past the edge but already moving back: sign forced, not flipped", 1000, 10, -0.5f, 0.5f, 992, 10.5f, -0.5f, 0.5f},
    {"before the left edge already moving on: stays positive", -1, 10, 0.5f, 0.5f, 0, 10.5f, 0.5f, 0.5f},
    {"past the bottom edge", 10, 740, 0.5f, 1, 10.5f, 736, 0.5f, -1},
    {"above the top edge", 10, 0.25f, 0.5f, -0.5f, 10.5f, 0, 0.5f, 0.5f},
    {"exactly on the bottom edge: left alone", 10, 735, 0.5f, 1, 10.5f, 736, 0.5f, 1},
    {"starts beyond 736", 10, 767.5f, 0.5f, 0.25f, 10.5f, 736, 0.5f, -0.25f},
    {"corner: both axes bounce in one step", 992, 736, 1.25f, 1.25f, 992, 736, -1.25f, -1.25f},
    {"32-bit sum stored", 0.1f, 0.2f, 0.2f, 0.1f, 0.1f + 0.2f, 0.2f + 0.1f, 0.2f, 0.1f},
};

TEST_F(MoverTest, SpriteStepMovesThenBouncesOnTheEdge) {
  // Row i is stored in sprite slot i, so more rows than slots would write past the end of the
  // scene arrays.
  static_assert(std::size(SpriteCases) <= SpriteCount);
  SceneState& s = sceneState;
  // Slots after the last row keep the zeros from the fixture; at rest in the corner, they have no
  // effect on the rows.
  for (std::size_t i = 0; i < std::size(SpriteCases); ++i) {
    const auto& c = SpriteCases[i];
    Store(s.spriteX[i], c.x);
    Store(s.spriteY[i], c.y);
    Store(s.spriteVelX[i], c.velX);
    Store(s.spriteVelY[i], c.velY);
  }
  // One call steps the whole array, so all rows must be stored before it and read back only after
  // it.
  StepSprites();
  for (std::size_t i = 0; i < std::size(SpriteCases); ++i) {
    const auto& c = SpriteCases[i];
    SCOPED_TRACE(c.what);
    // Exact comparison is meant: the expected values are themselves 32-bit results, and a
    // tolerance would hide a sum kept in higher precision.
    EXPECT_EQ(Load(s.spriteX[i]), c.endX);
    EXPECT_EQ(Load(s.spriteY[i]), c.endY);
    EXPECT_EQ(Load(s.spriteVelX[i]), c.endVelX);
    EXPECT_EQ(Load(s.spriteVelY[i]), c.endVelY);
  }
  // Drawing and sleeping would both be recorded, so an empty log shows that a step changes the
  // scene state alone.
  EXPECT_TRUE(recorder::Log().empty()) << "a step calls the kit only for AbsReal";
}

// Position and velocity travel as a pair because a bounce changes both on the same axis and leaves
// the other axes alone.
struct Axis {
  float position, velocity;
};
// The angles about x, y and z before the step, their spins, and the angles after it.
struct Turns {
  // Index 0 is x, 1 is y and 2 is z, the same order as the pointer tables in the cube test.
  std::array<float, 3> angle, spin, endAngle;
};
// The same turn on all three axes.
constexpr Turns Same(float angle, float spin, float endAngle) {
  // With equal values on all axes a mix-up between axes cannot show, which is why the table also
  // has rows with three different turns.
  return {{angle, angle, angle}, {spin, spin, spin}, {endAngle, endAngle, endAngle}};
}
struct CubeCase {
  const char* what;
  Axis x, y, z;           // before the step
  Axis endX, endY, endZ;  // after it
  Turns turns;
};

// The box runs from -100 to 100 in x and y but from -100 to 300 in z. So 299.9 + 0.2 = 300.1 ends
// at 300 with velocity -0.2, while x = 150 + 0.1 is already outside and is put on 100. Angles wrap
// instead of bouncing: 359.5 + 0.75 = 360.25 becomes 0.25. Near 360 a 32-bit real moves in steps
// of 2^-15, hence end angles such as 1.04998779 where 1.05 might be expected.
const CubeCase CubeCases[] = {
    {"inside, moving", {0, 0.25f}, {0, -0.25f}, {100, 0.125f},
     {0.25f, 0.25f}, {-0.25f, -0.25f}, {100.125f, 0.125f}, Same(10, 0.5f, 10.5f)},
    {"through the far face", {0, 0.1f}, {0, 0.1f}, {299.9f, 0.2f},
     {0.1f, 0.1f}, {0.1f, 0.1f}, {300, -0.2f}, Same(0, 0.05f, 0.05f)},
    {"through the left face", {-100, -0.1f}, {0, 0.1f}, {0, 0.1f},
     {-100, 0.1f}, {0.1f, 0.1f}, {0.1f, 0.1f}, Same(0, 0.05f, 0.05f)},
    {"through the near face and the right and top faces", {100, 0.25f}, {99.875f, 0.25f}, {-99.95f, -0.1f},
     {100, -0.25f}, {100, -0.25f}, {-100, 0.1f}, Same(0, 1, 1)},
    {"exactly on the faces: left alone", {99.75f, 0.25f}, {-99.75f, -0.25f}, {299.75f, 0.25f},
     {100, 0.25f}, {-100, -0.25f}, {300, 0.25f}, Same(0, 1, 1)},
    {"beyond the box, moving away: put on the face, sign forced", {150, 0.1f}, {-150, 0.1f}, {400, -0.1f},
     {100, -0.1f}, {-100, 0.1f}, {300, -0.1f}, Same(0, 1, 1)},
    // 359.5 + 0.8 is 360.299988 as a 32-bit real, wrapped to 0.29998779.
    {"angle wraps past 360", {0, 0.1f}, {0, 0.1f}, {0, 0.1f},
     {0.1f, 0.1f}, {0.1f, 0.1f}, {0.1f, 0.1f}, Same(359.5f, 0.8f, 0.299987793f)},
    {"angle reaching exactly 360 wraps to 0", {0, 0.1f}, {0, 0.1f}, {0, 0.1f},
     {0.1f, 0.1f}, {0.1f, 0.1f}, {0.1f, 0.1f}, Same(359.95f, 0.05f, 0)},
    {"largest angle sum the workers can meet", {0, 0.1f}, {0, 0.1f}, {0, 0.1f},
     {0.1f, 0.1f}, {0.1f, 0.1f}, {0.1f, 0.1f}, Same(360, 1.05f, 1.04998779f)},
    // Every sum exact in 32 bits, so an axis's spin added to another's angle shows.
    {"each axis its own angle and spin", {0, 0.1f}, {0, 0.1f}, {0, 0.1f},
     {0.1f, 0.1f}, {0.1f, 0.1f}, {0.1f, 0.1f},
     {{10, 100, 200}, {0.25f, 0.5f, 0.75f}, {10.25f, 100.5f, 200.75f}}},
    {"one axis wraps, the others do not", {0, 0.1f}, {0, 0.1f}, {0, 0.1f},
     {0.1f, 0.1f}, {0.1f, 0.1f}, {0.1f, 0.1f},
     {{180, 359.5f, 0}, {0.125f, 0.75f, 1}, {180.125f, 0.25f, 1}}},
};

TEST_F(MoverTest, CubeStepMovesSpinsAndBouncesOnTheBoxFaces) {
  SceneState& s = sceneState;
  // Atomics cannot be copied, so these tables hold pointers into the scene: angles[a][i] is the
  // angle of cube i about axis a, and a store through it changes the scene itself.
  std::atomic<float>* const angles[] = {s.cubeAngleX, s.cubeAngleY, s.cubeAngleZ};
  std::atomic<float>* const spins[] = {s.cubeSpinX, s.cubeSpinY, s.cubeSpinZ};
  for (std::size_t i = 0; i < std::size(CubeCases); ++i) {
    const auto& c = CubeCases[i];
    Store(s.cubeX[i], c.x.position);
    Store(s.cubeY[i], c.y.position);
    Store(s.cubeZ[i], c.z.position);
    Store(s.cubeVelX[i], c.x.velocity);
    Store(s.cubeVelY[i], c.y.velocity);
    Store(s.cubeVelZ[i], c.z.velocity);
    for (int a = 0; a < 3; ++a) {
      Store(angles[a][i], c.turns.angle[a]);
      Store(spins[a][i], c.turns.spin[a]);
    }
  }
  // As with the sprites, a single call moves all rows at once.
  StepCubes();
  for (std::size_t i = 0; i < std::size(CubeCases); ++i) {
    const auto& c = CubeCases[i];
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Load(s.cubeX[i]), c.endX.position);
    EXPECT_EQ(Load(s.cubeY[i]), c.endY.position);
    EXPECT_EQ(Load(s.cubeZ[i]), c.endZ.position);
    EXPECT_EQ(Load(s.cubeVelX[i]), c.endX.velocity);
    EXPECT_EQ(Load(s.cubeVelY[i]), c.endY.velocity);
    EXPECT_EQ(Load(s.cubeVelZ[i]), c.endZ.velocity);
    for (int a = 0; a < 3; ++a) {
      // Indexing the literal picks the axis letter, so a failure names x, y or z after the row's
      // text.
      SCOPED_TRACE(testing::Message() << "about " << "xyz"[a]);
      EXPECT_EQ(Load(angles[a][i]), c.turns.endAngle[a]);
      EXPECT_EQ(Load(spins[a][i]), c.turns.spin[a]) << "spins never change";
    }
  }
  EXPECT_TRUE(recorder::Log().empty()) << "a step calls the kit only for AbsReal and WrapDegrees";
}

// From the real set-up, long enough that every sprite and every cube has bounced on every
// axis (the slowest sprite crosses the screen in 3,968 steps, the slowest cube its box in 8,000).
TEST_F(MoverTest, ManyStepsFromTheSetUpStayInRangeAndKeepEverySpeed) {
  // This must come first, because the speeds and spins saved below are the ones the set-up drew.
  DemoMain();  // KeepRunning is false: the set-up alone
  SceneState& s = sceneState;
  // Flat lists: sprite i has its axis a at 2 * i + a, and cube i at 3 * i + a. The insertion order
  // below fixes that layout, and the checks in the loop rely on it.
  std::vector<float> spriteSpeeds, cubeSpeeds, spins;
  for (int i = 0; i < SpriteCount; ++i) {
    spriteSpeeds.insert(spriteSpeeds.end(), {Load(s.spriteVelX[i]), Load(s.spriteVelY[i])});
  }
  for (int i = 0; i < CubeCount; ++i) {
    cubeSpeeds.insert(cubeSpeeds.end(), {Load(s.cubeVelX[i]), Load(s.cubeVelY[i]), Load(s.cubeVelZ[i])});
    spins.insert(spins.end(), {Load(s.cubeSpinX[i]), Load(s.cubeSpinY[i]), Load(s.cubeSpinZ[i])});
  }
  // One flag per axis, all false at first, laid out like the speeds.
  std::vector<bool> spriteTurned(spriteSpeeds.size()), cubeTurned(cubeSpeeds.size());

  // The slowest sprite needs 992 / 0.25 = 3,968 steps and the slowest cube 400 / 0.05 = 8,000
  // along z, so 20,000 leaves ample room for a bounce on each axis.
  constexpr int Steps = 20000;
  for (int step = 0; step < Steps; ++step) {
    StepSprites();
    StepCubes();
    for (int i = 0; i < SpriteCount; ++i) {
      const float x = Load(s.spriteX[i]), y = Load(s.spriteY[i]);
      // The set-up may place a sprite as far out as 1024, 768. The range still holds here because
      // the check follows the first step, which puts such a sprite on the edge. ASSERT ends the
      // test at the first bad value; otherwise one fault could be reported thousands of times.
      ASSERT_TRUE(x >= 0 && x <= 992 && y >= 0 && y <= 736) << "sprite " << i << " at " << x << ", " << y;
      const float v[] = {Load(s.spriteVelX[i]), Load(s.spriteVelY[i])};
      for (int a = 0; a < 2; ++a) {
        // A bounce changes only the sign, so the magnitude must match bit for bit however many
        // bounces there were.
        ASSERT_EQ(std::fabs(v[a]), spriteSpeeds[2 * i + a]) << "sprite " << i;
        // Set-up velocities are positive, so a negative one proves a bounce at the far edge. The
        // flag stays set after the sprite turns back.
        if (v[a] < 0) spriteTurned[2 * i + a] = true;
      }
    }
    for (int i = 0; i < CubeCount; ++i) {
      const float x = Load(s.cubeX[i]), y = Load(s.cubeY[i]), z = Load(s.cubeZ[i]);
      ASSERT_TRUE(x >= -100 && x <= 100 && y >= -100 && y <= 100 && z >= -100 && z <= 300)
          << "cube " << i << " at " << x << ", " << y << ", " << z;
      const float v[] = {Load(s.cubeVelX[i]), Load(s.cubeVelY[i]), Load(s.cubeVelZ[i])};
      const float spin[] = {Load(s.cubeSpinX[i]), Load(s.cubeSpinY[i]), Load(s.cubeSpinZ[i])};
      const float angle[] = {Load(s.cubeAngleX[i]), Load(s.cubeAngleY[i]), Load(s.cubeAngleZ[i])};
      for (int a = 0; a < 3; ++a) {
        ASSERT_EQ(std::fabs(v[a]), cubeSpeeds[3 * i + a]) << "cube " << i;
        ASSERT_EQ(spin[a], spins[3 * i + a]) << "cube " << i;
        // The upper end is excluded: a sum of exactly 360 has to wrap to 0.
        ASSERT_TRUE(angle[a] >= 0 && angle[a] < 360) << "cube " << i << " angle " << angle[a];
        if (v[a] < 0) cubeTurned[3 * i + a] = true;
      }
    }
  }
  // Unlike the checks in the loop, these go on after a failure and list each axis that never
  // turned. Number 5 is sprite 2's y, or cube 1's z in the next line.
  for (std::size_t k = 0; k < spriteTurned.size(); ++k) EXPECT_TRUE(spriteTurned[k]) << "sprite axis " << k;
  for (std::size_t k = 0; k < cubeTurned.size(); ++k) EXPECT_TRUE(cubeTurned[k]) << "cube axis " << k;
}

// The two workers seen the same way: a body, its loop's pass, its flag, and one position
// that moves by exactly 1 per step from where the test puts it.
struct Worker {
  const char* name;
  void (*body)();
  void (*pass)();
  // The three references bind to the scene's own atomics, so a store through a Worker, even a
  // const one, reaches the flag or slot the worker code uses.
  std::atomic<bool>& request;
  std::atomic<float>& position;
  std::atomic<float>& velocity;
};

// Slot 0 stands for the whole array here; its x alone is enough to count steps.
std::vector<Worker> Workers() {
  SceneState& s = sceneState;
  return {
      {"SpriteMover", &SpriteMover, &SpriteMoverPass, s.spriteStepRequest, s.spriteX[0], s.spriteVelX[0]},
      {"CubeMover", &CubeMover, &CubeMoverPass, s.cubeStepRequest, s.cubeX[0], s.cubeVelX[0]},
  };
}

// From 10 at speed 1, the few steps these tests take stay inside both the screen and the box, so
// no bounce disturbs the count, and whole numbers this small are exact in 32 bits.
void PlaceForCounting(const Worker& w) {
  Store(w.position, 10);
  Store(w.velocity, 1);
}
float StepsTaken(const Worker& w) { return Load(w.position) - 10; }

TEST_F(MoverTest, RequestsSetSeveralTimesMergeIntoOneStepAndAreCleared) {
  for (const auto& w : Workers()) {
    SCOPED_TRACE(w.name);
    // Both workers share one recorder, so the second round needs an empty log of its own.
    recorder::Reset();
    PlaceForCounting(w);
    // The request is a flag and not a counter: three stores leave it just as one would. It is set
    // before the pass because nothing in this test would set it later.
    for (int k = 0; k < 3; ++k) w.request.store(true, std::memory_order_release);
    w.pass();
    EXPECT_EQ(StepsTaken(w), 1);
    EXPECT_FALSE(w.request.load());
    EXPECT_TRUE(recorder::Log().empty()) << "a set request is taken without sleeping";
  }
}

TEST_F(MoverTest, AwaitingARequestSleepsOneMillisecondBetweenTests) {
  std::atomic<bool>& request = sceneState.spriteStepRequest;
  int sleeps = 0;
  // The hook plays the frame loop's part on the same thread. The flag is tested and found false
  // three times, and the fourth test finds it set, which gives exactly three sleeps in the log.
  recorder::OnSleep([&](int) {
    if (++sleeps == 3) request.store(true, std::memory_order_release);
  });
  AwaitStepRequest(request);
  EXPECT_EQ(recorder::Log(), std::vector<Call>(3, KitCall("SleepMilliseconds", {1})));
  // Waiting also takes the request; if it stayed set, the next wait would end at once and step
  // without being asked.
  EXPECT_FALSE(request.load());
}

// The bodies never return; the sleep hook throws to end them once enough has been seen.
struct StopWorker {};

TEST_F(MoverTest, BodyStepsAtOnceThenOncePerRequest) {
  for (const auto& w : Workers()) {
    SCOPED_TRACE(w.name);
    recorder::Reset();
    PlaceForCounting(w);
    // Both lists are filled on entry to each sleep, before the hook sets anything, so they show
    // what the worker did since the previous sleep.
    std::vector<float> stepsAtEachSleep;
    std::vector<bool> requestAtEachSleep;
    recorder::OnSleep([&](int) {
      stepsAtEachSleep.push_back(StepsTaken(w));
      requestAtEachSleep.push_back(w.request.load());
      // The size already counts the current sleep, so case 1 is the first one. The count goes 1
      // after the unasked step, 2 after one request, 3 after the merged three, and is still 3 at
      // the fourth sleep.
      switch (stepsAtEachSleep.size()) {
        case 1: w.request.store(true); break;  // one request
        case 2:                                // three requests before the next test: one step
          for (int k = 0; k < 3; ++k) w.request.store(true);
          break;
        case 3: break;  // none: the worker sleeps again
        // The exception leaves through the worker's endless loop and is caught by EXPECT_THROW
        // below.
        default: throw StopWorker{};
      }
    });
    EXPECT_THROW(w.body(), StopWorker);
    EXPECT_EQ(stepsAtEachSleep, (std::vector<float>{1, 2, 3, 3})) << "the first step comes before any wait";
    // False at each sleep means the request set during the sleep before had been taken, not merely
    // seen.
    EXPECT_EQ(requestAtEachSleep, (std::vector<bool>{false, false, false, false}));
    for (const auto& call : recorder::Log()) EXPECT_EQ(call, KitCall("SleepMilliseconds", {1}));
  }
}

}  // namespace
