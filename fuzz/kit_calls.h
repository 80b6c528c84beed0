// Turns fuzzer input into a sequence of kit calls and runs them on the real kit.
//
// Format, so that seeds can be written by hand (fuzz/make_seeds.py): each call is one byte
// choosing the operation (modulo the operation count; the order of Operations() only ever
// grows at the end, so old inputs keep their meaning), then one selector byte per argument:
// below the argument kind's table size it picks an edge value from the table, 0xFF takes the
// next four bytes raw (little endian; a real's bits), anything else is a small ordinary value.
// Missing bytes read as 0. Texts are a selector (0: null) and a 16-bit length, then the bytes.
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
