// A recording stand-in for the kit, for tests and benchmarks of the program: every operation of
// platform/kit.h logs its name and arguments, except PackColour, RandomInt, RandomReal, AbsReal
// and WrapDegrees, which come from the real kit_core so that logged values are the real ones.
// KeepRunning and FramesPerSecond answer from a script. The recording OS (os_recorder.cpp)
// logs thread starts and sleeps into the same log. Main thread only.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace recorder {

struct Call {
  std::string name;
  std::vector<double> args;  // every int, float and packed colour is exact as a double
  std::string text;          // SetCaption's bytes
  void (*body)() = nullptr;  // StartDetachedThread's thread body

  bool operator==(const Call&) const = default;
};

// "ShowSprite(1, 1, 432, 1)"; reals with 9 significant digits, so equal text means equal value.
std::string Describe(const Call& call);
void PrintTo(const Call& call, std::ostream* out);  // for GoogleTest's messages

const std::vector<Call>& Log();

// Empties the log and puts every script and hook back to its default: KeepRunning answers
// false, FramesPerSecond 0, logging on, no hooks.
void Reset();

// KeepRunning answers true `frames` times, then false.
void KeepRunningFor(int frames);
// KeepRunning asks `answer` instead (e.g. to stop once something has been seen).
void KeepRunningWhile(std::function<bool()> answer);
// FramesPerSecond answers these in turn, then repeats the last (0 when empty).
void ScriptFramesPerSecond(std::vector<int> readings);

// With logging off, calls still reach the hook but the log stays as it is (long runs).
void SetLogging(bool on);
// Called with every call as it is made, logged or not.
void OnCall(std::function<void(const Call&)> hook);
// Called by the recording SleepMilliseconds after logging; may set flags or throw to stop a
// worker body that never returns by itself.
void OnSleep(std::function<void(int ms)> hook);

// For the recorders' own use: log one call and run the hook.
void Record(Call call);
void RunSleepHook(int ms);

}  // namespace recorder
