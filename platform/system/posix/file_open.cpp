// Files on Linux, and on the web, where Emscripten's file system holds the files packaged
// into the bundle (cmake/kit_web_files.cmake): paths are bytes, UTF-8 passes as it is.
// Only a regular file is taken, and what it is is asked of the opened file itself (no
// window between a look at the path and the opening). The opening never waits: a FIFO with
// no writer would block a plain open for ever, so it is opened without blocking and the flag
// cleared once the file is known to be regular. A folder opens too, and is told apart here,
// where the cause can still be said plainly.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    cause = Cause(errno);
    return nullptr;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    cause = S_ISDIR(info.st_mode) ? Cause(EISDIR) : "not a regular file";
    close(fd);
    return nullptr;
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags != -1) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  std::FILE* file = fdopen(fd, "rb");
  if (file == nullptr) {
    cause = Cause(errno);
    close(fd);
  }
  return file;
}

}  // namespace kit::system
