// The random generator: its exact sequence, RandomInt's draws and RandomReal's float arithmetic.
// Expected values were worked out by hand from the generator's definition
// (state ← state × 214013 + 2531011 mod 2³², draw = bits 16…30 of the state).
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <limits>

#include "platform/core/random.h"
#include "platform/kit.h"
#include "platform/kit_diagnostics.h"

namespace {

using kit::RandomGenerator;

TEST(RandomGenerator, FirstDrawsFromStateOne) {
  RandomGenerator generator;
  const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
  for (int draw : expected) EXPECT_EQ(generator.Draw(), draw);
}

TEST(RandomGenerator, StateWrapsModulo2To32AndDrawsAre15Bit) {
  struct Case {
    std::uint32_t seed, next;
    int draw;
  };
  const Case cases[] = {
      {1, 2745024, 41},
      {0, 2531011, 38},
      {0xFFFFFFFFu, 2316998, 35},         // the product wraps
      {0x80000000u, 0x80269EC3u, 0x26},   // bit 31 of the state is not part of the draw
  };
  for (const Case& c : cases) {
    RandomGenerator generator(c.seed);
    EXPECT_EQ(generator.Draw(), c.draw) << c.seed;
    EXPECT_EQ(generator.State(), c.next) << c.seed;
  }
}

// RandomInt(n) sums draw×1000 (n > 1000), draw×100 (n > 100), draw×10 (n > 10) and a last
// draw, in that order, and takes the sum modulo n + 1. From state 1 the draws are
// 41, 18467, 6334, 26500, so e.g. RandomInt(128) = (4100 + 184670 + 6334) mod 129 = 56.
TEST(RandomGenerator, IntDrawsInOrderAndOnlyAsFarAsNeeds) {
  struct Case {
    int n, value, draws;
  };
  const Case cases[] = {
      {INT_MIN, 0, 0}, {-1, 0, 0},  {0, 0, 0},     {1, 1, 1},       {2, 2, 1},
      {10, 8, 1},      {11, 1, 2},  {64, 27, 2},   {100, 91, 2},    {101, 80, 3},
      {128, 56, 3},    {1000, 910, 3}, {1001, 594, 4}, {INT_MAX, 1977540, 4},
  };
  for (const Case& c : cases) {
    RandomGenerator generator;
    EXPECT_EQ(generator.Int(c.n), c.value) << "n = " << c.n;
    RandomGenerator reference;
    for (int i = 0; i < c.draws; ++i) reference.Draw();
    EXPECT_EQ(generator.State(), reference.State()) << "n = " << c.n << ": wrong number of draws";
  }
}

TEST(RandomGenerator, IntStaysInRange) {
  RandomGenerator generator;
  for (int n : {1, 7, 64, 128, 999, 1001, 40'000'000}) {
    for (int i = 0; i < 2000; ++i) {
      const int value = generator.Int(n);
      ASSERT_GE(value, 0) << n;
      ASSERT_LE(value, n) << n;
    }
  }
}

// draw ÷ (32767 ÷ limit), both divisions in float. The rows marked "double" are ones where
// working 32767 ÷ limit out in double instead gives a different float.
TEST(RandomGenerator, RealUsesFloatArithmeticOnConsecutiveDraws) {
  struct Case {
    float limit, value;
  };
  const Case sequence[] = {
      {1024.0f, 1.2812891f},   // draw 41
      {200.0f, 112.717056f},   // draw 18467; double: 112.717064
      {768.0f, 148.457657f},   // draw 6334
      {1.25f, 1.01092565f},    // draw 26500
      {768.0f, 449.28717f},    // draw 19169; double: 449.28714
      {400.0f, 191.949203f},   // draw 15724; double: 191.949219
      {0.25f, 0.0875728652f},  // draw 11478
      {1.0f, 0.895962417f},    // draw 29358
  };
  RandomGenerator generator;
  for (const Case& c : sequence) EXPECT_EQ(generator.Real(c.limit), c.value) << c.limit;
}

TEST(RandomGenerator, RealAtTheEdgesOfFloat) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float limit;
    bool draws;
    kit::KitError error;
  };
  const Case cases[] = {
      {0.0f, false, kit::KitError::None},
      {-0.0f, false, kit::KitError::None},
      {-5.0f, false, kit::KitError::None},
      {std::numeric_limits<float>::quiet_NaN(), false, kit::KitError::BadReal},
      {inf, false, kit::KitError::BadReal},
      {-inf, false, kit::KitError::BadReal},
      {std::numeric_limits<float>::denorm_min(), true, kit::KitError::None},
      {std::numeric_limits<float>::max(), true, kit::KitError::None},
  };
  for (const Case& c : cases) {
    kit::ClearError();
    RandomGenerator generator;
    const float value = generator.Real(c.limit);
    EXPECT_EQ(kit::LastError(), c.error) << c.limit;
    EXPECT_EQ(generator.State() != 1u, c.draws) << c.limit;
    if (!c.draws) {
      EXPECT_EQ(value, 0.0f) << c.limit;
    } else {
      EXPECT_GE(value, 0.0f) << c.limit;
      EXPECT_LE(value, c.limit) << c.limit;
    }
  }
}

// The top draw, 32767, meets the rounding of 32767 ÷ limit head on.
TEST(RandomGenerator, RealOnTheTopDraw) {
  constexpr std::uint32_t TopDrawSeed = 0xF01BF641u;  // its next state is 0x7FFF0000
  struct Case {
    float limit, value;
  };
  const Case cases[] = {
      {1024.0f, 1024.0f},
      {200.0f, 199.999985f},
      {981.94165f, 981.941711f},  // one float step above the limit, as the arithmetic gives
      {std::numeric_limits<float>::max(), std::numeric_limits<float>::max()},  // no overflow
  };
  for (const Case& c : cases) {
    RandomGenerator generator(TopDrawSeed);
    EXPECT_EQ(generator.Real(c.limit), c.value) << c.limit;
  }
}

// RandomInt and RandomReal share the kit's one generator, which ResetRandomGenerator rewinds.
class KitRandom : public ::testing::Test {
 protected:
  void SetUp() override {
    kit::ResetRandomGenerator();
    kit::ClearError();
  }
};

TEST_F(KitRandom, IntAndRealShareOneSequenceFromStateOne) {
  // Draws 41 | 18467, 6334, 26500 | 19169.
  EXPECT_EQ(RandomReal(1024.0f), 1.2812891f);
  EXPECT_EQ(RandomInt(128), 121);
  EXPECT_EQ(RandomReal(1.0f), 0.585009336f);

  kit::ResetRandomGenerator();
  EXPECT_EQ(RandomReal(1024.0f), 1.2812891f);
}

TEST_F(KitRandom, LimitsAtOrBelowZeroGiveZeroWithoutDrawing) {
  EXPECT_EQ(RandomInt(0), 0);
  EXPECT_EQ(RandomInt(-7), 0);
  EXPECT_EQ(RandomReal(0.0f), 0.0f);
  EXPECT_EQ(RandomReal(-1.0f), 0.0f);
  EXPECT_EQ(kit::LastError(), kit::KitError::None);
  EXPECT_EQ(RandomReal(std::numeric_limits<float>::quiet_NaN()), 0.0f);
  EXPECT_EQ(kit::LastError(), kit::KitError::BadReal);
  // None of them drew: the sequence still starts at its first draw.
  EXPECT_EQ(RandomReal(1024.0f), 1.2812891f);
}

}  // namespace
