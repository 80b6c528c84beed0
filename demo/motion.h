// Arithmetic the two movers share.
#pragma once

#include <atomic>

#include "demo/scene_state.h"
#include "platform/kit.h"

// The bounce of one axis: the two strict tests one after the other, each putting the
// position on the edge it passed and forcing the velocity's sign (its size never changes).
// Returns the corrected position; the velocity is stored only when it turns.
inline float Bounce(float position, std::atomic<float>& velocity, float low, float high) {
  if (position < low) {
    position = low;
    Store(velocity, AbsReal(Load(velocity)));
  }
  if (position > high) {
    position = high;
    Store(velocity, -AbsReal(Load(velocity)));
  }
  return position;
}
