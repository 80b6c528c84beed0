// Ending from outside on Windows: Ctrl+C, Ctrl+Break and the console window's close (or
// logoff, shutdown) set a flag that the window's event pump reads, so the program ends through
// its frame loop with status 0, as it does when its window is closed. Messages go to the
// console the program was started from, or to a message box when it has none.
//
// The console's handler runs on a thread of its own, so the flag is a lock-free atomic. For a
// console close Windows ends the process once the handler returns, so the handler holds on
// (up to the system's few seconds) while the frame loop reaches its end and exits with 0.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "platform/system/end_signals.h"

namespace kit::system {
namespace {

std::atomic<int> endSignalled{0};

struct {
  bool consoleLooked = false;
  bool console = false;  // standard error reaches a console, pipe or file
  std::string name;
} state;

// Windows kills the process this long after a close event's handler was called, at most.
constexpr DWORD CloseGraceMs = 4'000;

BOOL WINAPI OnConsoleEvent(DWORD event) {
  endSignalled.store(1, std::memory_order_relaxed);
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
    Sleep(CloseGraceMs);  // the main thread's exit ends this thread first
  return TRUE;
}

std::string Utf8(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return {};
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
  out.resize(static_cast<std::size_t>(size) - 1);
  return out;
}

std::wstring Wide(const std::string& text) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
  if (size <= 1) return {};
  std::wstring out(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, out.data(), size);
  out.resize(static_cast<std::size_t>(size) - 1);
  return out;
}

// A GUI program has no console of its own; started from one, it writes to that console.
bool AttachedToConsole() {
  if (state.consoleLooked) return state.console;
  state.consoleLooked = true;
  const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  if (error != nullptr && error != INVALID_HANDLE_VALUE && GetFileType(error) != FILE_TYPE_UNKNOWN) {
    state.console = true;  // stderr already goes somewhere (a console program, a pipe, a file)
  } else if (AttachConsole(ATTACH_PARENT_PROCESS)) {
    std::FILE* reopened = nullptr;
    state.console = freopen_s(&reopened, "CONOUT$", "w", stderr) == 0;
  }
  return state.console;
}

}  // namespace

void InstallEndSignals() {
  endSignalled.store(0, std::memory_order_relaxed);
  AttachedToConsole();  // so that a console the program was started from can end it too
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

void RestoreEndSignals() { SetConsoleCtrlHandler(OnConsoleEvent, FALSE); }

// Windows has no SIGPIPE: a write to a closed pipe or socket only fails.
void KeepBrokenPipesFromEnding() {}

bool EndSignalled() { return endSignalled.load(std::memory_order_relaxed) != 0; }

void RaiseEndSignal(EndSignal signal) {
  // As the console would: its handler's effect, on the calling thread (a close's hold on the
  // handler's thread is the system's to end, so it is left out here).
  switch (signal) {
    case EndSignal::Terminate: OnConsoleEvent(CTRL_BREAK_EVENT); break;
    case EndSignal::Interrupt: OnConsoleEvent(CTRL_C_EVENT); break;
    case EndSignal::Hangup: endSignalled.store(1, std::memory_order_relaxed); break;
  }
}

// The executable's file name without its folder and ".exe".
const char* ProgramName() {
  if (state.name.empty()) {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::string name = Utf8(path);
    const std::size_t slash = name.find_last_of("\\/");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    if (name.size() > 4 && _stricmp(name.c_str() + name.size() - 4, ".exe") == 0)
      name.resize(name.size() - 4);
    state.name = name.empty() ? "display-test" : name;
  }
  return state.name.c_str();
}

void ShowFailure(const std::string& line) {
  if (AttachedToConsole()) {
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    return;
  }
  const std::wstring text = Wide(line);
  const std::wstring title = Wide(ProgramName());
  MessageBoxW(nullptr, text.c_str(), title.c_str(), MB_OK | MB_ICONERROR);
}

}  // namespace kit::system
