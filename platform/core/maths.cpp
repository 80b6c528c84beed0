// AbsReal and WrapDegrees: the pure maths helpers the motion workers call from their threads.
//
// No state and no error code (the error code belongs to the main thread), so both are safe
// from any thread. WrapDegrees is exact where the program uses it and bounded everywhere else.
#include <cmath>
#include <limits>

#include "platform/kit.h"

float AbsReal(float value) { return std::fabs(value); }

float WrapDegrees(float value) {
  if (!std::isfinite(value)) return std::numeric_limits<float>::quiet_NaN();
  // fmod is exact, so for 0 <= value < 720 this is value or value - 360 to the last bit, and
  // for huge values it costs the same as for small ones (no subtraction loop).
  float wrapped = std::fmod(value, 360.0f);
  if (wrapped < 0.0f) {
    wrapped += 360.0f;
    // A tiny negative remainder plus 360 rounds to 360 itself, which is outside 0…360.
    if (wrapped >= 360.0f) wrapped = 0.0f;
  }
  return wrapped + 0.0f;  // -0 becomes +0
}
