/*
 * Writes a float as "%g" text into the caller's buffer and returns a view of it, valid only while
 * that buffer lives.
 */
#include "platform/core/real_format.h"

#include <cstdio>

namespace kit {

std::string_view FormatReal(float value, RealText& out) {
  const int length = std::snprintf(out.data(), out.size(), "%g", static_cast<double>(value));
  if (length < 0) return {};
  return {out.data(), static_cast<std::size_t>(length) < out.size() ? static_cast<std::size_t>(length)
                                                                     : out.size() - 1};
}

}  // namespace kit
