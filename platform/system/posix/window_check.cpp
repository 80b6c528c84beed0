// Whether the driver SDL will take can host a window at all, asked before SDL_Init: SDL
// 2.26's Wayland driver crashes inside SDL_Init on a compositor without a seat, and an X
// server that refuses the connection gets its reason printed by libxcb before SDL returns;
// either way the kit says why in one line instead (see wayland_probe.cpp, x11_probe.cpp).
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/system/posix/wayland_probe.h"
#include "platform/system/posix/x11_probe.h"
#include "platform/system/window_system.h"

namespace kit::system {
namespace {

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// The first driver SDL would really try: the user's list (SDL_VIDEODRIVER, comma-separated)
// or the kit's choice; SDL passes over x11 without a DISPLAY.
std::string_view FirstDriver() {
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  std::string_view list = chosen != nullptr && *chosen != '\0' ? chosen : PreferredVideoDriver();
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    const std::string_view driver = list.substr(0, comma);
    if (!(driver == "x11" && !IsSet("DISPLAY"))) return driver;
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return {};
}

}  // namespace

bool CanHostWindow(std::string& why) {
  if (FirstDriver() == "wayland") return WaylandCanHostWindow(why);
  if (FirstDriver() == "x11") return X11CanHostWindow(why);
  return true;
}

}  // namespace kit::system
