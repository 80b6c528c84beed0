// Whether the X server of DISPLAY takes us, and if not, why: not there at all, or there and
// refusing (a cookie missing from XAUTHORITY, or a wrong one). Xlib's XOpenDisplay says only
// that it failed; libxcb under it writes the server's reason on stderr, so that is taken
// from there, and the server's socket tells whether anything listens at all.
//
// Depends on Xlib. Limits: the socket is looked at for local displays only (":n", "unix:n");
// a display on another host that refuses without a reason counts as not running. Standard
// error is redirected for the length of one XOpenDisplay, before SDL and the kit's threads
// start.
#include "platform/system/posix/x11_probe.h"

#include <X11/Xlib.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace kit::system {
namespace {

// The server's reason for refusing, written by libxcb on stderr while the display was opened.
struct OpenAttempt {
  bool opened = false;
  std::string reason;
};

OpenAttempt TryOpenDisplay() {
  OpenAttempt attempt;
  const int sink = memfd_create("x11-refusal", MFD_CLOEXEC);
  const int saved = sink < 0 ? -1 : dup(STDERR_FILENO);
  std::fflush(stderr);
  if (saved >= 0) dup2(sink, STDERR_FILENO);
  Display* display = XOpenDisplay(nullptr);
  if (saved >= 0) {
    dup2(saved, STDERR_FILENO);
    close(saved);
    char text[512];
    const ssize_t length = pread(sink, text, sizeof text, 0);
    if (length > 0) attempt.reason.assign(text, static_cast<std::size_t>(length));
  }
  if (sink >= 0) close(sink);
  if (display != nullptr) {
    attempt.opened = true;
    XCloseDisplay(display);
  }
  // One line: the reason ends in newlines, and may be followed by Xlib's own.
  std::replace(attempt.reason.begin(), attempt.reason.end(), '\n', ' ');
  while (!attempt.reason.empty() && std::isspace(static_cast<unsigned char>(attempt.reason.back())))
    attempt.reason.pop_back();
  return attempt;
}

// A server listens on /tmp/.X11-unix/X<n>, Linux servers also on the abstract socket of that
// name; false when neither answers, or DISPLAY is not a local one.
bool LocalServerListens(std::string_view name) {
  if (name.starts_with("unix")) name.remove_prefix(4);
  if (!name.starts_with(':')) return false;
  name.remove_prefix(1);
  const std::string_view number = name.substr(0, name.find('.'));
  if (number.empty() || number.size() > 5 ||
      !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  const std::string path = "/tmp/.X11-unix/X" + std::string(number);
  for (const bool abstract : {true, false}) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + (abstract ? 1 : 0), path.c_str(), path.size());
    const socklen_t length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + (abstract ? 1 : 0) + path.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool listens = connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
    close(fd);
    if (listens) return true;
  }
  return false;
}

bool AboutAuthorisation(std::string reason) {
  for (char& c : reason) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* word : {"authori", "protocol specified", "cookie", "key"})
    if (reason.find(word) != std::string::npos) return true;
  return false;
}

}  // namespace

std::string X11DisplayTrouble() {
  const OpenAttempt attempt = TryOpenDisplay();
  if (attempt.opened) return {};
  const char* value = std::getenv("DISPLAY");
  const std::string name = value != nullptr ? value : "";
  const std::string refused = "the X server at DISPLAY=" + name + " refused the connection";
  if (!attempt.reason.empty())
    return refused + (AboutAuthorisation(attempt.reason)
                          ? " (not authorised; check XAUTHORITY)"
                          : " (it said: " + attempt.reason + ")");
  if (LocalServerListens(name)) return refused;
  return "cannot open the display DISPLAY=" + name + "; is its X server running?";
}

bool X11CanHostWindow(std::string& why) {
  why = X11DisplayTrouble();
  return why.empty();
}

}  // namespace kit::system
