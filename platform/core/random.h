// The kit's random generator: a linear congruential generator whose draws are 15-bit.
#pragma once

#include <cstdint>

namespace kit {

class RandomGenerator {
 public:
  explicit RandomGenerator(std::uint32_t seed = 1) : state_(seed) {}
  // state ← state × 214013 + 2531011 (mod 2³²); yields (state >> 16) & 0x7FFF.
  int Draw();
  // RandomInt / RandomReal arithmetic, on this generator.
  int Int(int n);
  float Real(float limit);
  std::uint32_t State() const { return state_; }

 private:
  std::uint32_t state_;
};

}  // namespace kit
