// Asks the Wayland compositor what it offers before SDL is let near it.
//
// SDL 2.26's Wayland_VideoInit calls Wayland_InitMouse, which writes through the seat's input
// record without checking it; that record exists only once the compositor has advertised a
// wl_seat. On a compositor with no seat (weston's headless backend, or any compositor on a
// machine with no keyboard or pointer) SDL_Init dies of SIGSEGV, whatever hints are set
// (libsdl-org/SDL#8898, fixed upstream after 2.28.5). So the kit connects first, on a
// connection of its own, and refuses with one line instead.
//
// Depends on libwayland-client only. Limits: one sync round trip, bounded by a timeout so that
// a frozen compositor cannot hang the program here; a seat that arrives later (hot-plug) is
// not waited for, as SDL does not wait for it either.
#include "platform/system/posix/wayland_probe.h"

#include <poll.h>
#include <wayland-client.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

namespace kit::system {
namespace {

// A healthy compositor answers in milliseconds; this only ends the wait on a frozen one.
constexpr std::chrono::seconds AnswerTimeout{10};

// The globals without which SDL 2.26 cannot open a window here, and what their absence says.
struct NeededGlobal {
  const char* interface;
  const char* meaning;  // shown after the name; empty when the name says enough
};
constexpr NeededGlobal NeededGlobals[] = {
    {"wl_compositor", ""},                          // SDL_CreateWindow's surface
    {"wl_shm", ""},                                 // cursors, Mesa's software buffers
    {"xdg_wm_base", " (no desktop shell)"},         // without a role the window never shows
    {"wl_output", " (no screen)"},                  // SDL_Init: "did not add any displays"
    {"wl_seat", " (no keyboard or pointer)"},       // SDL_Init crashes (see above)
};
constexpr std::size_t NeededCount = sizeof NeededGlobals / sizeof NeededGlobals[0];

struct Probe {
  bool seen[NeededCount] = {};
  bool answered = false;
};

void OnGlobal(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
  auto* probe = static_cast<Probe*>(data);
  for (std::size_t i = 0; i < NeededCount; ++i)
    if (std::strcmp(interface, NeededGlobals[i].interface) == 0) probe->seen[i] = true;
}

void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

void OnDone(void* data, wl_callback*, uint32_t) { static_cast<Probe*>(data)->answered = true; }

constexpr wl_registry_listener RegistryListener = {OnGlobal, OnGlobalRemove};
constexpr wl_callback_listener DoneListener = {OnDone};

enum class Wait { Answered, TimedOut, Failed };

// wl_display_roundtrip, but giving up at the deadline instead of blocking for ever.
Wait AwaitAnswer(wl_display* display, const Probe& probe) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + AnswerTimeout;
  while (!probe.answered) {
    if (wl_display_prepare_read(display) != 0) {
      // Events already queued: hand them out before reading more.
      if (wl_display_dispatch_pending(display) < 0) return Wait::Failed;
      continue;
    }
    // The requests are a few bytes; EAGAIN cannot leave any of them behind in practice.
    if (wl_display_flush(display) < 0 && errno != EAGAIN) {
      wl_display_cancel_read(display);
      return Wait::Failed;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
      wl_display_cancel_read(display);
      return Wait::TimedOut;
    }
    pollfd socket{wl_display_get_fd(display), POLLIN, 0};
    const int ready = poll(&socket, 1, static_cast<int>(left));
    if (ready <= 0) {
      wl_display_cancel_read(display);
      if (ready < 0 && errno != EINTR) return Wait::Failed;
      continue;
    }
    if (wl_display_read_events(display) < 0 || wl_display_dispatch_pending(display) < 0)
      return Wait::Failed;
  }
  return Wait::Answered;
}

std::string MissingList(const Probe& probe) {
  std::string missing;
  for (std::size_t i = 0; i < NeededCount; ++i) {
    if (probe.seen[i]) continue;
    if (!missing.empty()) missing += ", ";
    missing += NeededGlobals[i].interface;
    missing += NeededGlobals[i].meaning;
  }
  return missing;
}

}  // namespace

bool WaylandCanHostWindow(std::string& why) {
  why.clear();
  const char* socketFd = std::getenv("WAYLAND_SOCKET");
  if (socketFd != nullptr && *socketFd != '\0') return true;

  const char* set = std::getenv("WAYLAND_DISPLAY");
  const std::string name = set != nullptr && *set != '\0' ? set : "wayland-0";
  const std::string where = "the Wayland display WAYLAND_DISPLAY=" + name;
  // libwayland would print its own complaint on stderr here; say it once, in our words.
  const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
  if (name[0] != '/' && (runtimeDir == nullptr || runtimeDir[0] != '/')) {
    why = "cannot find " + where +
          ": XDG_RUNTIME_DIR, the folder of its socket, is not set to an absolute path";
    return false;
  }

  wl_display* display = wl_display_connect(name.c_str());
  if (display == nullptr) {
    why = "cannot connect to " + where + " (" + std::strerror(errno) +
          "); is its compositor running?";
    return false;
  }
  Probe probe;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &RegistryListener, &probe);
  // The compositor sends every global before it answers a sync issued after get_registry.
  wl_callback* done = wl_display_sync(display);
  wl_callback_add_listener(done, &DoneListener, &probe);
  const Wait wait = AwaitAnswer(display, probe);
  const int error = wl_display_get_error(display);
  wl_callback_destroy(done);
  wl_registry_destroy(registry);
  wl_display_disconnect(display);

  if (wait == Wait::TimedOut) {
    why = where + " did not answer within " + std::to_string(AnswerTimeout.count()) +
          " s; is its compositor stopped?";
    return false;
  }
  if (wait == Wait::Failed) {
    why = "lost " + where + " while asking what it offers (" +
          std::strerror(error != 0 ? error : errno) + ")";
    return false;
  }
  const std::string missing = MissingList(probe);
  if (!missing.empty()) {
    why = "the compositor of " + where + " offers no " + missing +
          ", which SDL's Wayland driver needs; run it under X11 (set DISPLAY) or on a full "
          "Wayland desktop";
    return false;
  }
  return true;
}

}  // namespace kit::system
