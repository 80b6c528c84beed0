// display-test-soak: display-test itself (its DemoMain, the real kit) with two differences
// that let scripts/soak.sh watch it from outside without touching the program: the kit counts
// GL errors (StartOptions::glDebug), and once a second the main thread prints the frame-rate
// reading the program has just taken and the GL error count, one line on stdout:
//   <seconds since start> fps=<measuredFps> gl_errors=<count>
// The line comes from the program's own 1 ms sleep of the frame loop (demo/os.h), wrapped at
// link time (-Wl,--wrap), which runs right after the loop has read FramesPerSecond() into
// sceneState.measuredFps, on the main thread that owns it.
#include <chrono>
#include <cstdio>
#include <thread>

#include "demo/scene_state.h"
#include "platform/kit_diagnostics.h"
#include "platform/kit_runtime.h"

void DemoMain();

extern "C" void __real__Z17SleepMillisecondsi(int ms);

namespace {

using Clock = std::chrono::steady_clock;

struct Probe {
  std::thread::id mainThread;
  Clock::time_point start;
  Clock::time_point nextReport;
} probe;

void Report(Clock::time_point now) {
  const double seconds = std::chrono::duration<double>(now - probe.start).count();
  std::printf("%.3f fps=%d gl_errors=%d\n", seconds, int(sceneState.measuredFps),
              kit::GlErrorCount());
  std::fflush(stdout);
}

}  // namespace

// The program's SleepMilliseconds, as every caller inside the program reaches it.
extern "C" void __wrap__Z17SleepMillisecondsi(int ms) {
  if (std::this_thread::get_id() == probe.mainThread) {
    const Clock::time_point now = Clock::now();
    if (now >= probe.nextReport) {
      Report(now);
      probe.nextReport += std::chrono::seconds(1);
    }
  }
  __real__Z17SleepMillisecondsi(ms);
}

int main() {
  probe.mainThread = std::this_thread::get_id();
  probe.start = Clock::now();
  probe.nextReport = probe.start + std::chrono::seconds(1);
  if (!kit::StartUp({.glDebug = true})) return 1;
  DemoMain();
  kit::ShutDown();
  return 0;
}
