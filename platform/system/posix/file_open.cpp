// Files on Linux, and on the web, where Emscripten's file system holds the files packaged
// into the bundle (cmake/kit_web_files.cmake): paths are bytes, UTF-8 passes as it is.
// fopen takes a folder for reading (the read fails later with EISDIR), so it is told apart
// here, where the cause can still be said plainly.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/system/file_open.h"

namespace kit::system {
namespace {

std::string Cause(int error) {
  switch (error) {
    case ENOENT: return "no such file";
    case ENOTDIR: return "no such file (a part of the path is not a folder)";
    case EACCES: return "permission denied";
    case EISDIR: return "a folder, not a file";
    case ENAMETOOLONG: return "path too long";
    default: return std::strerror(error);
  }
}

}  // namespace

std::FILE* OpenFileForReading(const char* path, std::string& cause) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) {
    cause = Cause(errno);
    return nullptr;
  }
  struct stat info {};
  if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) {
    cause = S_ISDIR(info.st_mode) ? Cause(EISDIR) : "not a regular file";
    std::fclose(file);
    return nullptr;
  }
  return file;
}

}  // namespace kit::system
