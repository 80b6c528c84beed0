// The kit's error code: the last failing operation's code, kept for tests and tools to read.
// The program never reads it. Main thread only, like every operation that can fail.
#include "platform/core/errors.h"

#include <cmath>

namespace kit {
namespace {
struct {
  KitError last = KitError::None;
} state;
}  // namespace

bool Fail(KitError error) {
  state.last = error;
  return false;
}

bool CheckFinite(float value) { return std::isfinite(value) || Fail(KitError::BadReal); }

bool CheckFinite(float a, float b, float c) {
  return (std::isfinite(a) && std::isfinite(b) && std::isfinite(c)) || Fail(KitError::BadReal);
}

KitError LastError() { return state.last; }
void ClearError() { state.last = KitError::None; }

}  // namespace kit
