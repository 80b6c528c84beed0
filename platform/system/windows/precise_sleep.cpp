// Sleeping on Windows: a high-resolution waitable timer where the system has one (Windows 10
// 1803 and later), else Sleep at the 1 ms timer resolution the kit asks for while it runs.
// Either may overshoot: about half a millisecond with the timer, 1–2 ms with Sleep, which is
// what the spun margin must cover. The timer's margin is that half millisecond and no more:
// the kit stays awake only the last few tenths of a wait, as on other systems, and a rarer
// longer overshoot makes only that frame late (the schedule counts from the deadline, not
// from the wake-up).
#include <windows.h>
#include <timeapi.h>

#include "platform/system/precise_sleep.h"

namespace kit::system {
namespace {

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

struct {
  HANDLE timer = nullptr;
  bool fine = false;
} state;

}  // namespace

void BeginFineTimers() {
  if (state.fine) return;
  state.fine = timeBeginPeriod(1) == TIMERR_NOERROR;
  if (state.timer == nullptr)
    state.timer = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                         TIMER_ALL_ACCESS);
}

void EndFineTimers() {
  if (state.fine) timeEndPeriod(1);
  state.fine = false;
  if (state.timer != nullptr) CloseHandle(state.timer);
  state.timer = nullptr;
}

void SleepNs(std::int64_t ns) {
  if (ns <= 0) return;
  if (state.timer != nullptr) {
    LARGE_INTEGER due{};
    due.QuadPart = -(ns / 100);  // relative, in 100 ns units
    if (due.QuadPart == 0) due.QuadPart = -1;
    if (SetWaitableTimerEx(state.timer, &due, 0, nullptr, nullptr, nullptr, 0)) {
      WaitForSingleObject(state.timer, INFINITE);
      return;
    }
  }
  // Whole milliseconds, rounded down: the spun margin makes up the rest.
  Sleep(static_cast<DWORD>(ns / 1'000'000));
}

std::int64_t SpinMarginNs() { return state.timer != nullptr ? 500'000 : 2'000'000; }

}  // namespace kit::system
