// Files a program names (images, sounds): read whole, with one way of saying what was wrong.
//
// Below kit.h's file operations, above system/file_open.h. Such a file is outside input: it
// may be missing, a folder, truncated, hostile or huge, and each of those ends in one line on
// standard error (the console on the web) and the kit's error code, never in more.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace kit {

// One line on standard error naming the operation, the file and the cause, e.g.
//   kit: LoadImage "assets/ship.png": not a PNG file
// records KitError::BadFile and returns false.
bool FailFile(const char* operation, const char* path, std::string_view cause);

// The whole file at a UTF-8 path, at most maxBytes; false after FailFile (missing, a folder,
// unreadable, larger than maxBytes, read error). A null path is refused with BadArgument and
// no line.
bool ReadProgramFile(const char* operation, const char* path, std::size_t maxBytes,
                     std::vector<std::uint8_t>& bytes);

}  // namespace kit
