// The kit's random generator behind RandomInt and RandomReal.
//
// A linear congruential generator (state × 214013 + 2531011, mod 2³²) yielding 15-bit draws.
// The state starts at 1 and nothing reseeds it, so every run of a program sees the same
// numbers; the exact sequence and the exact float arithmetic are part of the kit's contract,
// so a scene drawn from it is the same on every run and every system.
// The kit's one generator lives here and is touched from the main thread only.
#include "platform/core/random.h"

#include <cmath>
#include <cstdint>

#include "platform/core/errors.h"
#include "platform/kit.h"
#include "platform/kit_diagnostics.h"

namespace kit {

int RandomGenerator::Draw() {
  // Unsigned arithmetic: the wrap modulo 2³² is the generator, not an overflow.
  state_ = state_ * 214013u + 2531011u;
  return static_cast<int>((state_ >> 16) & 0x7FFFu);
}

int RandomGenerator::Int(int n) {
  if (n <= 0) return 0;
  // The draws are taken in this order and only as far as n needs; at most
  // 32767 × 1111 = 36,404,137, so the sum fits an int.
  int sum = 0;
  if (n > 1000) sum += Draw() * 1000;
  if (n > 100) sum += Draw() * 100;
  if (n > 10) sum += Draw() * 10;
  sum += Draw();
  // n + 1 in 64 bits: for n = INT_MAX it does not fit an int.
  return static_cast<int>(sum % (static_cast<std::int64_t>(n) + 1));
}

float RandomGenerator::Real(float limit) {
  if (!std::isfinite(limit)) {
    Fail(KitError::BadReal);
    return 0.0f;
  }
  if (limit <= 0.0f) return 0.0f;
  // Kept in this form and in float: the rounding of 32767 ÷ limit shows in the results, and
  // for the top draw it can land one float step above the limit (200 gives 199.999985, while
  // some limits give limit + 1 ulp). Programs rely on these exact values, so no clamp.
  // The quotient stays finite even at the float maximum.
  const float step = 32767.0f / limit;
  return static_cast<float>(Draw()) / step;
}

namespace {
struct {
  RandomGenerator generator;
} state;
}  // namespace

void ResetRandomGenerator() { state.generator = RandomGenerator(); }

}  // namespace kit

int RandomInt(int n) { return kit::state.generator.Int(n); }
float RandomReal(float limit) { return kit::state.generator.Real(limit); }
