// End signals on POSIX: SIGINT, SIGTERM and SIGHUP (the terminal that started the program
// closed) set a flag that the window's event pump reads, so the program ends through its
// frame loop with status 0, as it does when its window is closed. A SIGHUP that was ignored
// when the window opened (nohup) stays ignored. SIGPIPE is no end signal: a broken pipe or
// a dropped display connection is a failed write, which its writer reports.
//
// The handler may run on any thread (a signal sent to the process lands on whichever thread
// does not block it), so the flag is a lock-free atomic: async-signal-safe to store, and
// race-free to read on the main thread.
#include "platform/system/end_signals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <iterator>

namespace kit::system {
namespace {

static_assert(std::atomic<int>::is_always_lock_free, "the handler's store must be lock-free");
std::atomic<int> endSignalled{0};

extern "C" void OnEndSignal(int) { endSignalled.store(1, std::memory_order_relaxed); }

constexpr int Handled[] = {SIGINT, SIGTERM, SIGHUP};

struct {
  struct sigaction previous[std::size(Handled)] {};
  bool installed[std::size(Handled)] = {};
} state;

}  // namespace

void InstallEndSignals() {
  endSignalled.store(0, std::memory_order_relaxed);
  struct sigaction action {};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a sleep cut short is how a wait notices the signal
  for (std::size_t i = 0; i < std::size(Handled); ++i) {
    struct sigaction current {};
    sigaction(Handled[i], nullptr, &current);
    state.installed[i] = !(Handled[i] == SIGHUP && current.sa_handler == SIG_IGN);
    if (state.installed[i]) sigaction(Handled[i], &action, &state.previous[i]);
  }
}

void RestoreEndSignals() {
  for (std::size_t i = 0; i < std::size(Handled); ++i) {
    if (state.installed[i]) sigaction(Handled[i], &state.previous[i], nullptr);
    state.installed[i] = false;
  }
}

// Once set it is never put back: the display's connection is written to until SDL_Quit has
// closed it, and the kit's one-line messages may come after that.
void KeepBrokenPipesFromEnding() {
  struct sigaction current {};
  if (sigaction(SIGPIPE, nullptr, &current) != 0 || current.sa_handler != SIG_DFL ||
      (current.sa_flags & SA_SIGINFO) != 0)
    return;
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
}

bool EndSignalled() { return endSignalled.load(std::memory_order_relaxed) != 0; }

void RaiseEndSignal(EndSignal signal) {
  switch (signal) {
    case EndSignal::Terminate: std::raise(SIGTERM); break;
    case EndSignal::Interrupt: std::raise(SIGINT); break;
    case EndSignal::Hangup: std::raise(SIGHUP); break;
  }
}

const char* ProgramName() { return program_invocation_short_name; }

void ShowFailure(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

}  // namespace kit::system
