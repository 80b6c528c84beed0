// Files on Windows: the UTF-8 path turned into UTF-16 and opened with _wfopen, since the
// narrow fopen reads paths in the ANSI code page and cannot reach every name. Only a file on
// a disk is taken: a device's name opens as well as a file's.
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/system/file_open.h"

namespace kit::system {

std::FILE* OpenFileForReading(const char* path, std::string& cause) {
  const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, nullptr, 0);
  if (length <= 0) {
    cause = "path is not UTF-8";
    return nullptr;
  }
  std::vector<wchar_t> wide(static_cast<std::size_t>(length));
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, wide.data(), length);
  // _wfopen refuses a folder with EACCES, as it would a locked file: the attributes tell.
  const DWORD attributes = GetFileAttributesW(wide.data());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    cause = "a folder, not a file";
    return nullptr;
  }
  std::FILE* file = _wfopen(wide.data(), L"rb");
  if (file == nullptr) {
    const int error = errno;
    cause = error == ENOENT ? "no such file"
            : error == EACCES ? "permission denied"
            : std::strerror(error);
    return nullptr;
  }
  // A device name (NUL, CON, COM1, in any folder) opens too; CON would wait for the console.
  if (GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)))) != FILE_TYPE_DISK) {
    std::fclose(file);
    cause = "not a regular file";
    return nullptr;
  }
  return file;
}

}  // namespace kit::system
