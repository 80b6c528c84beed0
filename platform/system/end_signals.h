// Ending from outside the window: what the system sends a program to end it (signals on
// POSIX, console events on Windows) ends it as its close box does, and the program's name
// for the kit's one-line messages.
#pragma once

#include <string>

namespace kit::system {

// While the window is open: end signals set a flag instead of killing the process.
void InstallEndSignals();
void RestoreEndSignals();
// True once an end signal arrived since InstallEndSignals. Cleared only by installing again.
bool EndSignalled();

// From the first window on, for the rest of the process: a write to a connection or pipe
// whose other end has gone (the X server that dropped the program, a standard error nobody
// reads any more) fails with EPIPE, and the writer's own path tells it (Xlib's lost
// connection: the kit's line and status 1), where the default SIGPIPE would end the program
// silently with status 141. A SIGPIPE handler or ignore the program set itself stays.
void KeepBrokenPipesFromEnding();

// The test seam's signals, delivered as the system would deliver them: to the calling thread
// (Hangup: the terminal, or on Windows the console, closed).
enum class EndSignal { Terminate, Interrupt, Hangup };
void RaiseEndSignal(EndSignal signal);

// The name the program was started by, for messages ("display-test: ...").
const char* ProgramName();
// A one-line message for the user (why the program cannot run), newline added: standard
// error, or where the program has no console to write to (a Windows program started from
// Explorer) a message box.
void ShowFailure(const std::string& line);

}  // namespace kit::system
