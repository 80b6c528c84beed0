// Packed colours (0xAARRGGBB) taken apart.
#pragma once

#include <cstdint>

namespace kit {

// Splits a packed colour into ints of 0…255 and tests whether an int fits that range.
constexpr int RedOf(std::uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }
constexpr int GreenOf(std::uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int BlueOf(std::uint32_t c) { return static_cast<int>(c & 0xFF); }
// The unsigned shift fills with zeros, so no mask is needed.
constexpr int AlphaOf(std::uint32_t c) { return static_cast<int>(c >> 24); }

inline bool IsComponent(int value) { return value >= 0 && value <= 255; }

}  // namespace kit
