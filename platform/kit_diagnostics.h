// What tests, benchmarks and tools may see of the kit beyond its contract. A program written
// on the kit never includes this.
#pragma once

#include <cstdint>
#include <vector>

namespace kit {

// The kit's error codes: the last failing operation leaves one of these behind.
enum class KitError : int {
  None = 0,
  BadNumber = 1,         // a sprite, image or object number outside 1…22,000,000
  NoSuchSprite = 2,      // a valid number with no sprite behind it
  NoSuchImage = 3,
  NoSuchObject = 4,
  BadReal = 5,           // NaN or infinite
  ValueOutOfRange = 6,   // a colour component, opacity, size or edge the operation refuses
  BadArgument = 7,       // a null text, an empty rectangle, an unknown mode or light
  DisplayFailed = 8,     // a display mode that cannot be had
};

KitError LastError();
void ClearError();

// Back to the generator's first state, as at start-up.
void ResetRandomGenerator();

// The back buffer's pixels as 0xAARRGGBB, row 0 at the top; empty without a display.
std::vector<std::uint32_t> ReadBackBuffer(int& width, int& height);
// GL errors and debug-output errors seen since start-up (needs StartOptions::glDebug).
int GlErrorCount();
// GL draw calls the kit's drawing has issued since start-up: tests read the batching from it.
long long DrawCallCount();

}  // namespace kit
