// PrintReal's text: "%g" of the 32-bit real.
#include "platform/core/real_format.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>

namespace kit {
namespace {

TEST(FormatReal, WritesLikePercentG) {
  struct Case {
    float value;
    const char* text;
  };
  // Six significant digits with trailing zeros dropped: 999999 and 0.0001 are the last plain forms
  // before the exponent takes over at 1e+06 and 1e-05. Negative zero keeps its sign.
  const Case cases[] = {
      {60, "60"},        {0, "0"},          {59.5f, "59.5"},      {1e6f, "1e+06"},
      {999999.0f, "999999"}, {-3, "-3"},       {-0.0f, "-0"},        {0.0001f, "0.0001"},
      {0.00001f, "1e-05"}, {1.0f / 3, "0.333333"}, {123456789.0f, "1.23457e+08"},
      {FLT_MAX, "3.40282e+38"}, {-FLT_MIN, "-1.17549e-38"},  // the longest it gets
      {FLT_TRUE_MIN, "1.4013e-45"},
  };
  for (const Case& c : cases) {
    RealText buffer;
    // As a std::string the result is compared with the expected text by characters, not by
    // address.
    EXPECT_EQ(std::string(FormatReal(c.value, buffer)), c.text);
  }
}

}  // namespace
}  // namespace kit
