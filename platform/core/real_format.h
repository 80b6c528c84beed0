// How PrintReal writes a number: like printf's "%g" (six significant digits, exponent form
// below 1e-4 and from 1e6 on, no trailing zeros).
#pragma once

#include <array>
#include <string_view>

namespace kit {

// Room for the longest "%g" of a float: "-1.17549e-38" and the terminator.
using RealText = std::array<char, 16>;

// Formats a finite value into `out` and returns a view of it; NaN and infinities are the
// caller's to refuse.
std::string_view FormatReal(float value, RealText& out);

}  // namespace kit
