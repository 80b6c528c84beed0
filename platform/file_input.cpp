// Reading files a program names, and the one line that says why one could not be used.
//
// Depends on system/file_open.h to open a UTF-8 path the system's way. The whole file is read
// into memory (decoders here work on bytes), at most a caller's limit: a file that says it is
// larger is refused before anything is allocated, and one that grows while read is cut off
// at the limit and refused.
#include "platform/file_input.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "platform/core/errors.h"
#include "platform/core/utf8.h"
#include "platform/system/file_open.h"

namespace kit {
namespace {

constexpr std::size_t ReadChunk = 64 * 1024;

// The path as it goes into the line: control bytes and bytes that are not UTF-8 shown escaped
// (a newline would split the line, a stray byte garble a terminal); everything else as it is,
// UTF-8 and Windows' backslashes included.
std::string Printable(const char* path) {
  std::string out;
  const auto* bytes = reinterpret_cast<const unsigned char*>(path);
  const std::size_t length = std::strlen(path);
  for (std::size_t at = 0; at < length;) {
    std::size_t used = 1;
    const char32_t c = DecodeUtf8(bytes + at, length - at, used);
    const bool real = c != ReplacementCharacter || (used == 3 && bytes[at] == 0xEF);
    if (!real || c < 0x20 || c == 0x7F) {
      for (std::size_t i = 0; i < used; ++i) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", bytes[at + i]);
        out += escaped;
      }
    } else {
      out.append(path + at, used);
    }
    at += used;
  }
  return out;
}

// The size the file reports, or -1 when it cannot tell (a pipe); the position is kept at 0.
long ReportedSize(std::FILE* file) {
  if (std::fseek(file, 0, SEEK_END) != 0) return -1;
  const long size = std::ftell(file);
  std::rewind(file);
  return size;
}

bool FailTooLarge(const char* operation, const char* path, std::size_t maxBytes) {
  return FailFile(operation, path,
                  "larger than " + std::to_string(maxBytes) + " bytes, the most taken");
}

}  // namespace

bool FailFile(const char* operation, const char* path, std::string_view cause) {
  const std::string shown = Printable(path != nullptr ? path : "");
  std::fprintf(stderr, "kit: %s \"%s\": %.*s\n", operation, shown.c_str(),
               static_cast<int>(cause.size()), cause.data());
  return Fail(KitError::BadFile);
}

bool ReadProgramFile(const char* operation, const char* path, std::size_t maxBytes,
                     std::vector<std::uint8_t>& bytes) {
  if (path == nullptr) return Fail(KitError::BadArgument);
  if (*path == '\0') return FailFile(operation, path, "empty path");
  std::string cause;
  std::FILE* file = system::OpenFileForReading(path, cause);
  if (file == nullptr) return FailFile(operation, path, cause);
  const long reported = ReportedSize(file);
  if (reported >= 0 && static_cast<unsigned long>(reported) > maxBytes) {
    std::fclose(file);
    return FailTooLarge(operation, path, maxBytes);
  }
  // One byte past the limit is read for, so a file that grew is told from one that fits.
  if (maxBytes == static_cast<std::size_t>(-1)) --maxBytes;
  std::vector<std::uint8_t> read;
  if (reported > 0) read.reserve(static_cast<std::size_t>(reported));
  bool tooLarge = false;
  for (;;) {
    const std::size_t room = maxBytes + 1 - read.size();
    const std::size_t want = room < ReadChunk ? room : ReadChunk;
    const std::size_t at = read.size();
    read.resize(at + want);
    const std::size_t got = std::fread(read.data() + at, 1, want, file);
    read.resize(at + got);
    if (read.size() > maxBytes) {
      tooLarge = true;
      break;
    }
    if (got < want) break;
  }
  const bool readError = std::ferror(file) != 0;
  const int error = errno;
  std::fclose(file);
  if (tooLarge) return FailTooLarge(operation, path, maxBytes);
  if (readError) return FailFile(operation, path, std::string("read error: ") + std::strerror(error));
  bytes = std::move(read);
  return true;
}

}  // namespace kit
