// End signals on POSIX: SIGINT and SIGTERM set a flag that the window's event pump reads, so
// the program ends through its frame loop, as it does when its window is closed.
#include "platform/system/end_signals.h"

#include <cerrno>
#include <csignal>

namespace kit::system {
namespace {

// Set by the handler, read by the event pump: the only thing a handler may do.
volatile std::sig_atomic_t endSignalled = 0;

extern "C" void OnEndSignal(int) { endSignalled = 1; }

struct {
  struct sigaction previousInt {};
  struct sigaction previousTerm {};
} state;

}  // namespace

void InstallEndSignals() {
  endSignalled = 0;
  struct sigaction action {};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a sleep cut short is how a wait notices the signal
  sigaction(SIGINT, &action, &state.previousInt);
  sigaction(SIGTERM, &action, &state.previousTerm);
}

void RestoreEndSignals() {
  sigaction(SIGINT, &state.previousInt, nullptr);
  sigaction(SIGTERM, &state.previousTerm, nullptr);
}

bool EndSignalled() { return endSignalled != 0; }

void RaiseEndSignal(EndSignal signal) {
  std::raise(signal == EndSignal::Interrupt ? SIGINT : SIGTERM);
}

const char* ProgramName() { return program_invocation_short_name; }

}  // namespace kit::system
