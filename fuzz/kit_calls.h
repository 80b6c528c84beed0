// Turns fuzzer input into a sequence of kit calls and runs them on the real kit.
//
// Decoded with libFuzzer's FuzzedDataProvider, which takes numbers from the end of the input
// backwards and texts from its front. Format, so that seeds can be written by hand
// (fuzz/make_seeds.py): each call is one number byte choosing the operation (modulo the
// operation count; the order of Operations() only ever grows at the end, so old inputs keep
// their meaning), then one selector byte per argument: below the argument kind's table size it
// picks an edge value from the table, 0xFF takes the next four number bytes raw (a 32-bit
// ConsumeIntegral: in file order they are little endian; a real's bits), anything else is a
// small ordinary value. Numbers past the end read as 0. Texts are a selector byte (0: null),
// then ConsumeRandomLengthString from the front: a backslash is written twice, and a backslash
// followed by any other byte ends the text.
//
// Bounded so that no honest input looks like a hang: the frame-rate cap stays at 0 or at
// 1000 and more, display sizes stay at or below 1536 unless they are refused anyway, and at
// most MaxPresentsPerInput PresentFrame calls run per input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace fuzz {

inline constexpr int MaxPresentsPerInput = 4;

// The names of the operations, in the order the operation byte picks them.
std::vector<std::string_view> OperationNames();

// Decodes and runs `data` on the kit. A broken promise of the kit (a bad number or real that
// was accepted, a result out of its range) is printed with the call and aborts.
// With `trace` every call is printed to stderr as it is made.
void RunKitCalls(const std::uint8_t* data, std::size_t size, bool trace);

}  // namespace fuzz
