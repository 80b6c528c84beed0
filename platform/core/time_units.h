// Nanosecond timestamps for pacing and the frame counter.
#pragma once

#include <cstdint>

namespace kit {

constexpr std::int64_t NsPerMs = 1'000'000;
constexpr std::int64_t NsPerSecond = 1'000'000'000;

}  // namespace kit
