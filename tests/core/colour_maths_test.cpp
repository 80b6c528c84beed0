// PackColour, AbsReal and WrapDegrees.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/kit.h"

namespace {

TEST(PackColour, KeepsTheLowEightBitsOfEachComponentWithOpaqueAlpha) {
  struct Case {
    int red, green, blue;
    std::uint32_t packed;
  };
  const Case cases[] = {
      {0, 0, 0, 0xFF000000u},
      {255, 255, 255, 0xFFFFFFFFu},
      {32, 48, 64, 0xFF203040u},  // the program's backdrop
      {1, 2, 3, 0xFF010203u},     // catches swapped components
      {-1, 256, 255, 0xFFFF00FFu},
      {511, -256, 128, 0xFFFF0080u},
      {INT_MIN, INT_MAX, -129, 0xFF00FF7Fu},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PackColour(c.red, c.green, c.blue), c.packed)
        << c.red << ", " << c.green << ", " << c.blue;
  }
}

TEST(AbsReal, ClearsTheSignOnly) {
  const float inf = std::numeric_limits<float>::infinity();
  const float cases[][2] = {
      {-1.5f, 1.5f}, {1.5f, 1.5f}, {-FLT_MAX, FLT_MAX}, {-FLT_TRUE_MIN, FLT_TRUE_MIN}, {-inf, inf},
  };
  for (const auto& c : cases) EXPECT_EQ(AbsReal(c[0]), c[1]) << c[0];
  EXPECT_FALSE(std::signbit(AbsReal(-0.0f)));
  EXPECT_TRUE(std::isnan(AbsReal(std::numeric_limits<float>::quiet_NaN())));
}

// Where the program uses it (angles below 720) the wrap is exact: value, or value − 360.
TEST(WrapDegrees, IsExactBelow720) {
  struct Case {
    float value, wrapped;
  };
  const Case cases[] = {
      {0.0f, 0.0f},
      {359.5f + 0.8f, 0.29998779f},  // a cube's angle after one spin past 360
      {359.99997f, 359.99997f},      // the largest float below 360 stays
      {360.0f, 0.0f},
      {361.05f, 361.05f - 360.0f},
      {719.99994f, 719.99994f - 360.0f},
      {123.456f, 123.456f},
      {FLT_TRUE_MIN, FLT_TRUE_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(WrapDegrees(c.value), c.wrapped) << c.value;

  // Every float step in a stretch around 360, both sides.
  for (float v = 350.0f; v < 370.0f; v = std::nextafter(v, 400.0f)) {
    const float expected = v >= 360.0f ? v - 360.0f : v;
    ASSERT_EQ(WrapDegrees(v), expected) << v;
  }
}

// From 2^24 up every float is an integer m·2^e, so its wrap is exactly
// (|m| mod 360)·(2^e mod 360) mod 360, worked out in integers, mirrored for negatives.
float WrapOfLargeInteger(float value) {
  int exponent = 0;
  const float fraction = std::frexp(std::fabs(value), &exponent);
  long long remainder = static_cast<long long>(std::ldexp(fraction, 24)) % 360;
  for (int e = 24; e < exponent; ++e) remainder = remainder * 2 % 360;
  if (value < 0) remainder = (360 - remainder) % 360;
  return static_cast<float>(remainder);
}

TEST(WrapDegrees, StaysInRangeAndCongruentForAnyFiniteValue) {
  std::vector<float> values = {-0.0f,   -1e-10f,  -FLT_TRUE_MIN, -90.0f,      -360.0f,
                               -720.5f, 720.0f,   1080.5f,       1e7f,        16777216.0f,
                               1e30f,   -1e30f,   FLT_MAX,       -FLT_MAX,    -359.99997f,
                               -1e-30f, 3.0e9f,   -3.0e9f,       33554436.0f, -16777218.0f};
  // A spread over every binary order of magnitude, both signs.
  for (int e = -149; e <= 127; ++e) {
    values.push_back(std::ldexp(1.2345f, e));
    values.push_back(-std::ldexp(1.2345f, e));
  }
  for (float v : values) {
    const float w = WrapDegrees(v);
    ASSERT_GE(w, 0.0f) << v;
    ASSERT_LT(w, 360.0f) << v;
    EXPECT_FALSE(std::signbit(w)) << v;
    if (std::fabs(v) >= 16777216.0f) {
      EXPECT_EQ(w, WrapOfLargeInteger(v)) << v;
    } else {
      // Below 2^24 the difference is exact in double; it must be a multiple of 360, to within
      // the one rounding that adding 360 to a negative remainder costs.
      const double offBy = std::remainder(static_cast<double>(v) - w, 360.0);
      EXPECT_LE(std::fabs(offBy), 360.0 * FLT_EPSILON) << v;
    }
  }
  EXPECT_EQ(WrapDegrees(-90.0f), 270.0f);
  EXPECT_EQ(WrapDegrees(-720.5f), 359.5f);
  EXPECT_EQ(WrapDegrees(1080.5f), 0.5f);
  EXPECT_EQ(WrapDegrees(-1e-10f), 0.0f);  // 360 − 1e-10 rounds to 360, which is 0
}

TEST(WrapDegrees, NonFiniteGivesNaN) {
  const float inf = std::numeric_limits<float>::infinity();
  for (float v : {std::numeric_limits<float>::quiet_NaN(), inf, -inf}) {
    EXPECT_TRUE(std::isnan(WrapDegrees(v))) << v;
  }
}

}  // namespace
