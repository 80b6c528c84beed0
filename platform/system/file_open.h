// Opening a file a program names, by its UTF-8 path, in the system's own way.
#pragma once

#include <cstdio>
#include <string>

namespace kit::system {

// The file opened for reading bytes, or nullptr with the cause in a few words ("no such
// file", "a folder, not a file", "permission denied", ...). The caller closes it.
std::FILE* OpenFileForReading(const char* path, std::string& cause);

}  // namespace kit::system
