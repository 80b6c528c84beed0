// The retrace policy on the real kit: the display test's set-up (1024×768, vsync asked, cap
// 60) on a display whose retrace tests/support/retrace_shim.c emulates, one display per CTest
// entry (its environment preloads the shim), and what the pacing chose once it settled.
// Only the choice is checked, never a frame's timing: a slow machine changes how long the
// choice takes, which the frame guard leaves room for, not which one it is; a machine too busy
// to keep the swaps' returns on the retrace is told apart by the shim, and skips.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <ostream>
#include <sstream>
#include <string>

#include "platform/kit.h"
#include "platform/kit_diagnostics.h"
#include "tests/support/kit_test.h"

namespace {

using Mode = kit::PacingView::Mode;

const char* Name(Mode mode) {
  switch (mode) {
    case Mode::CapSchedule: return "CapSchedule";
    case Mode::Measuring: return "Measuring";
    case Mode::Retrace: return "Retrace";
    case Mode::CapGrid: return "CapGrid";
  }
  return "?";
}

// How closely a measured refresh must match the emulated one. Retrace keeps measuring over
// two seconds of returns, so it must tell 60.05 from 60 (0.08 % apart); the grid keeps what
// the first 0.3 s gave, which only has to land within the policy's own match.
constexpr double RetraceAccuracy = 0.001;
constexpr double GridAccuracy = 0.005;

struct Case {
  const char* name;
  const char* hz;      // RETRACE_HZ; nullptr: no shim, Xvfb's own refusal of vsync
  const char* swap;    // RETRACE_SWAP
  const char* report;  // RETRACE_REPORT
  Mode mode;
  int interval;        // the swap interval the pacing wants and the driver has
  bool measures;       // the refresh comes out measured (a swap that blocks)
  bool adaptive = false;  // RETRACE_ADAPTIVE: interval 1 reads back as -1
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

const Case Cases[] = {
    // One frame per retrace where the cap is within 0.5 % of the refresh, however SDL rounds
    // the rate it reports (59.94 truncated reads 59).
    {"hz60_05", "60.05", "block", "round", Mode::Retrace, 1, true},
    {"hz60_000", "60", "block", "round", Mode::Retrace, 1, true},
    {"hz59_94", "59.94", "block", "round", Mode::Retrace, 1, true},
    {"hz59_94_truncated", "59.94", "block", "trunc", Mode::Retrace, 1, true},
    // Every other retrace, or every fourth, at a multiple of the cap.
    {"hz120", "120", "block", "round", Mode::Retrace, 2, true},
    {"hz119_88", "119.88", "block", "round", Mode::Retrace, 2, true},
    {"hz240", "240", "block", "round", Mode::Retrace, 4, true},
    // Any other refresh: the cap's exact grid on interval 1.
    {"hz75", "75", "block", "round", Mode::CapGrid, 1, true},
    {"hz144", "144", "block", "round", Mode::CapGrid, 1, true},
    // A swap that queues one frame: the queue fills while nothing waits, so the retrace shows
    // (frames faster than the retrace; the trivial scene here is).
    {"hz60_05_queue", "60.05", "queue", "round", Mode::Retrace, 1, false},
    {"hz75_queue", "75", "queue", "round", Mode::CapGrid, 1, false},
    // A swap that claims vsync and never waits: the cap's own schedule, interval 1 kept.
    {"hz60_05_noblock", "60.05", "noblock", "round", Mode::CapSchedule, 1, false},
    {"hz120_noblock", "120", "noblock", "round", Mode::CapSchedule, 1, false},
    // A driver that keeps adaptive vsync in force reports -1 for the 1 it granted: it still
    // waits for the retrace, and the kit must not ask again every frame.
    {"hz60_05_adaptive", "60.05", "block", "round", Mode::Retrace, 1, true, true},
    // No shim: Xvfb refuses interval 1, nothing waits for a retrace.
    {"xvfb_refuses", nullptr, nullptr, nullptr, Mode::CapSchedule, 0, false},
};

// Frames in one mode (other than Measuring) that count as settled: two seconds at 60, enough
// for the returns Retrace keeps watching to catch an interval not honoured.
constexpr int SettledFrames = 120;
// The hang guard: at 60 fps 25 s, far more than measuring takes on the slowest machine.
constexpr int MaxFrames = 1500;
// A busy machine wakes a blocked swap late, or makes a frame miss its retrace, and the kit's
// estimator rightly gives up on returns that far off the retrace: its choice then says nothing
// about the display. An attempt whose measured swaps the shim saw disturbed this often is not
// judged; another kit tries again.
constexpr double DisturbedShare = 0.10;
constexpr int Attempts = 3;

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// The shim's counters of swaps and of swaps the machine disturbed (0 without the shim).
long long ShimCounter(const char* name) {
  using Counter = long long (*)();
  void* symbol = dlsym(RTLD_DEFAULT, name);
  if (symbol == nullptr) return 0;
  Counter counter = nullptr;
  std::memcpy(&counter, &symbol, sizeof counter);
  return counter();
}

struct Attempt {
  int frames = 0;
  long long measured = 0;   // swaps made while the pacing reads their returns
  long long disturbed = 0;  // of these, the ones the machine put off the retrace
  kit::PacingView pacing;
  kit::SwapIntervalView interval;
  long long intervalSets = 0;  // the driver asked for an interval, over the whole run
};

// The display test's set-up, then frames until the pacing has held one mode for a while.
Attempt RunTheDisplayTestSetUp() {
  Attempt a;
  SetDisplay(1024, 768, 32, 1);
  SetFrameRateCap(60);
  SetBackdropColour(0xFF204060);
  int settled = 0;
  Mode held = Mode::Measuring;
  while (settled < SettledFrames && a.frames < MaxFrames) {
    const Mode before = kit::ReadPacing().mode;
    const long long swaps = ShimCounter("retrace_shim_swaps");
    const long long disturbed = ShimCounter("retrace_shim_disturbed");
    PresentFrame();
    ++a.frames;
    if (before == Mode::Measuring || before == Mode::Retrace) {
      a.measured += ShimCounter("retrace_shim_swaps") - swaps;
      a.disturbed += ShimCounter("retrace_shim_disturbed") - disturbed;
    }
    const Mode mode = kit::ReadPacing().mode;
    settled = mode != Mode::Measuring && mode == held ? settled + 1 : 0;
    held = mode;
  }
  a.pacing = kit::ReadPacing();
  a.interval = kit::ReadSwapInterval();
  a.intervalSets = ShimCounter("retrace_shim_interval_sets");
  return a;
}

// What is wrong with the attempt's choice; empty when it is the case's.
std::string Judge(const Case& c, const Attempt& a) {
  std::ostringstream wrong;
  if (a.frames >= MaxFrames) wrong << " the pacing never settled;";
  if (a.pacing.mode != c.mode) wrong << " mode " << Name(a.pacing.mode) << ", not " << Name(c.mode) << ";";
  if (a.pacing.swapInterval != c.interval) wrong << " the pacing wants interval " << a.pacing.swapInterval << ";";
  // The driver has what the pacing wants; where it refuses, what the program asked stays.
  const int reported = c.adaptive && c.interval == 1 ? -1 : c.interval;
  if (a.interval.reported != reported) wrong << " the driver reports interval " << a.interval.reported << ";";
  // Asked for only when the wanted interval changes: vsync, measuring, the mode's, a few.
  if (a.intervalSets > 6) wrong << " the kit asked for an interval " << a.intervalSets << " times;";
  const int asked = c.hz != nullptr ? c.interval : 1;
  if (a.interval.asked != asked) wrong << " the kit last asked for " << a.interval.asked << ";";
  if (a.interval.granted != (c.hz != nullptr)) wrong << " granted " << a.interval.granted << ";";
  if (c.measures) {
    const double hz = std::strtod(c.hz, nullptr);
    const double accuracy = c.mode == Mode::Retrace ? RetraceAccuracy : GridAccuracy;
    if (!(std::abs(a.pacing.measuredRefreshHz - hz) <= hz * accuracy))
      wrong << " measured " << a.pacing.measuredRefreshHz << " Hz, not within " << accuracy * 100 << " %;";
  }
  return wrong.str();
}

class RetracePolicyTest : public testing::TestWithParam<Case> {};

TEST_P(RetracePolicyTest, ChoosesItsPacing) {
  const Case& c = GetParam();
  // CTest gives each case its display; run alone, a case would judge the wrong one.
  const bool preloaded = Env("LD_PRELOAD").find("retrace_shim") != std::string::npos;
  if (c.hz != nullptr) {
    ASSERT_TRUE(preloaded && Env("RETRACE_HZ") == c.hz && Env("RETRACE_SWAP") == c.swap &&
                Env("RETRACE_REPORT") == c.report &&
                (Env("RETRACE_ADAPTIVE") == "1") == c.adaptive)
        << "run through CTest: it preloads retrace_shim with RETRACE_HZ=" << c.hz
        << " RETRACE_SWAP=" << c.swap << " RETRACE_REPORT=" << c.report;
  } else {
    ASSERT_FALSE(preloaded || !Env("RETRACE_HZ").empty()) << "this case runs without the shim";
  }

  std::ostringstream busy;
  for (int attempt = 1; attempt <= Attempts; ++attempt) {
    ASSERT_TRUE(kit_test::StartKit());
    const Attempt a = RunTheDisplayTestSetUp();
    kit_test::EndKit();
    const std::string wrong = Judge(c, a);
    if (wrong.empty()) return;
    const bool judged = a.disturbed <= DisturbedShare * static_cast<double>(a.measured);
    ASSERT_FALSE(judged) << "after " << a.frames << " frames (" << a.disturbed << " of "
                         << a.measured << " measured swaps disturbed):" << wrong;
    busy << "\n  attempt " << attempt << ": " << a.disturbed << " of " << a.measured
         << " measured swaps disturbed;" << wrong;
    std::cout << "not judged, the machine too busy: attempt " << attempt << ", " << a.disturbed
              << " of " << a.measured << " measured swaps disturbed;" << wrong << std::endl;
  }
  GTEST_SKIP() << "the machine was too busy to show the retrace:" << busy.str();
}

INSTANTIATE_TEST_SUITE_P(Displays, RetracePolicyTest, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
