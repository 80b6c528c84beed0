// The window title's text: code page 932 (Japanese Windows' ANSI code page) to UTF-8.
// Kept behind one function, since a build for Windows would hand the bytes to the system's
// own ANSI conversion instead.
#pragma once

#include <string>

namespace kit::backend {

// Titles take at most this many bytes of the text, as the caption API they come from did.
inline constexpr int MaxTitleBytes = 255;

// Converts at most MaxTitleBytes bytes of the NUL-terminated `bytes`, never ending inside a
// two-byte character; a byte that does not decode becomes U+FFFD and the rest still decodes.
std::string TitleFromCp932(const char* bytes);

}  // namespace kit::backend
