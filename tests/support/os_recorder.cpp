// The recording OS: logs the program's thread starts and sleeps into the kit recorder's log.
// No thread is started and no time passes; the sleep hook stands in for the other threads.
#include "demo/os.h"
#include "tests/support/kit_recorder.h"

void StartDetachedThread(void (*body)()) {
  recorder::Record(recorder::Call{"StartDetachedThread", {}, {}, body});
}

void SleepMilliseconds(int ms) {
  recorder::Record(recorder::Call{"SleepMilliseconds", {double(ms)}, {}, nullptr});
  recorder::RunSleepHook(ms);
}
