// paced_run: the display test's scene on the kit, uncapped or paced, with nothing beyond the
// kit and the standard library, so the same figures come from every system's build (the
// Windows build under Wine included) and one system's build can be set beside another's.
//
//   paced_run uncapped [--frames N] [--warmup W]
//   paced_run paced [--fps F] [--seconds S] [--skip S] [--times FILE]
//
// uncapped: no vsync, no cap; W frames, then N timed ones. Prints
//   run=uncapped system=… frames=N fps=… median_ms=… p99_ms=…
// paced: the display test's own set-up (vsync asked, cap F); every PresentFrame return is
// timed on the kit's clock, and S seconds of them are judged as bench/pacing/swap_report.awk
// judges swaps: the S seconds after the first `skip` (start-up and the frame-rate counter's
// first period), as scripts/pacing.sh does, and the S seconds from `skip` after the kit's
// pacing settled (left measuring the retrace; at once where it never measures). Prints
//   run=paced system=… cap=F frames=… fps=… p99_slot_ms=… max_slot_ms=… drift_ms=…
//   settle_s=… steady_frames=… steady_p99_slot_ms=… steady_drift_ms=…
//   pacing=… swap_interval=… reported_hz=… (what the kit's pacing settled on, and the refresh
//   the system reports, 0 for none)
// --times writes every return time (ns), one a line, for a second look at the same run.
//
// Each frame makes the frame loop's calls (frame rate, print, hand-over of every sprite and
// cube) and one motion step, then PresentFrame; paced, it also sleeps the program's 1 ms
// before PresentFrame, as the display test's loop does.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/frame_stats.h"
#include "bench/support/kit_scene.h"
#include "platform/backend.h"
#include "platform/kit.h"
#include "platform/kit_diagnostics.h"
#include "platform/kit_runtime.h"

namespace {

#ifdef _WIN32
constexpr const char* SystemName = "windows";
#else
constexpr const char* SystemName = "linux";
#endif

struct Options {
  bool paced = false;
  int frames = 600;
  int warmup = 30;
  int fps = 60;
  double seconds = 10;
  double skip = 1.5;
  std::string times;
};

[[noreturn]] void Usage() {
  std::fprintf(stderr,
               "usage: paced_run uncapped [--frames N] [--warmup W]\n"
               "       paced_run paced [--fps F] [--seconds S] [--skip S] [--times FILE]\n");
  std::exit(2);
}

double Number(const char* text, double lowest, double highest) {
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  if (end == text || *end != '\0' || !(value >= lowest && value <= highest)) Usage();
  return value;
}

Options Parse(int argc, char** argv) {
  Options o;
  if (argc < 2) Usage();
  if (std::strcmp(argv[1], "paced") == 0) {
    o.paced = true;
  } else if (std::strcmp(argv[1], "uncapped") != 0) {
    Usage();
  }
  for (int i = 2; i < argc; i += 2) {
    if (i + 1 >= argc) Usage();
    const char* arg = argv[i];
    const char* value = argv[i + 1];
    if (!o.paced && std::strcmp(arg, "--frames") == 0) {
      o.frames = static_cast<int>(Number(value, 1, 1e6));
    } else if (!o.paced && std::strcmp(arg, "--warmup") == 0) {
      o.warmup = static_cast<int>(Number(value, 0, 1e6));
    } else if (o.paced && std::strcmp(arg, "--fps") == 0) {
      o.fps = static_cast<int>(Number(value, 1, 1000));
    } else if (o.paced && std::strcmp(arg, "--seconds") == 0) {
      o.seconds = Number(value, 1, 3600);
    } else if (o.paced && std::strcmp(arg, "--skip") == 0) {
      o.skip = Number(value, 0, 60);
    } else if (o.paced && std::strcmp(arg, "--times") == 0) {
      o.times = value;
    } else {
      Usage();
    }
  }
  return o;
}

// One frame of the display test's loop on the bench scene; false once the kit is told to end.
bool Frame(bench::Scene& scene, bool programSleep) {
  if (!KeepRunning()) return false;
  bench::PrintFrameRate();
  bench::HandOver(scene);
  bench::StepScene(scene);
  if (programSleep) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  PresentFrame();
  return true;
}

int RunUncapped(const Options& o, bench::Scene& scene) {
  bench::SetUpKit(scene, 0, 0);
  std::vector<std::int64_t> frameNs;
  frameNs.reserve(static_cast<std::size_t>(o.frames));
  std::int64_t last = kit::backend::NowNs();
  for (int frame = 0; frame < o.warmup + o.frames; ++frame) {
    if (!Frame(scene, false)) break;
    const std::int64_t now = kit::backend::NowNs();
    if (frame >= o.warmup) frameNs.push_back(now - last);
    last = now;
  }
  const bench::FrameStats s = bench::Summarise(frameNs);
  std::printf("run=uncapped system=%s frames=%d fps=%.1f median_ms=%.3f p99_ms=%.3f\n",
              SystemName, s.frames, s.averageFps, s.medianMs, s.p99Ms);
  return s.frames == o.frames ? 0 : 1;
}

struct PacedFigures {
  int frames = 0;       // intervals that end inside the window
  double spanS = 0;     // first to last return inside the window
  double p99SlotMs = 0;
  double maxSlotMs = 0;
  double driftMs = 0;
};

// The window of `seconds` that opens at the first return at or after `openAt`, judged as
// bench/pacing/swap_report.awk does: each interval's distance from the nearer of the cap's
// two whole-millisecond waits (16 and 17 ms at 60), and the drift, the mean phase error of
// the last second's frames minus the first second's (free of the 16/17 pattern and of
// single-frame jitter).
PacedFigures Judge(const std::vector<std::int64_t>& t, int fps, std::int64_t openAt,
                   double seconds) {
  PacedFigures f;
  if (t.size() < 2) return f;
  const std::size_t n = t.size();
  std::size_t first = 0;
  while (first + 1 < n && t[first] < openAt) ++first;
  std::size_t last = first;
  while (last + 1 < n && t[last + 1] <= t[first] + static_cast<std::int64_t>(seconds * 1e9)) {
    ++last;
  }
  f.frames = static_cast<int>(last - first);
  f.spanS = static_cast<double>(t[last] - t[first]) / 1e9;
  if (f.frames == 0) return f;

  const double period = 1000.0 / fps;
  const double shortSlot = std::floor(period);
  const double longSlot = std::ceil(period);
  std::vector<double> distance;
  for (std::size_t k = first + 1; k <= last; ++k) {
    const double d = static_cast<double>(t[k] - t[k - 1]) / 1e6;
    distance.push_back(std::min(std::abs(d - shortSlot), std::abs(d - longSlot)));
  }
  std::sort(distance.begin(), distance.end());
  f.p99SlotMs = bench::Percentile(distance, 0.99);
  f.maxSlotMs = distance.back();

  const int edge = std::min(f.frames / 2, fps);
  if (edge > 0) {
    auto phase = [&](int k) {
      return static_cast<double>(t[first + k] - t[first]) / 1e6 - k * period;
    };
    double early = 0, late = 0;
    for (int i = 0; i < edge; ++i) {
      early += phase(i);
      late += phase(f.frames - edge + 1 + i);
    }
    f.driftMs = (late - early) / edge;
  }
  return f;
}

const char* PacingName(kit::PacingView::Mode mode) {
  switch (mode) {
    case kit::PacingView::Mode::CapSchedule: return "cap-schedule";
    case kit::PacingView::Mode::Measuring: return "measuring";
    case kit::PacingView::Mode::Retrace: return "retrace";
    case kit::PacingView::Mode::CapGrid: return "cap-grid";
  }
  return "unknown";
}

int RunPaced(const Options& o, bench::Scene& scene) {
  bench::SetUpKit(scene, o.fps, 1);
  const auto skipNs = static_cast<std::int64_t>(o.skip * 1e9);
  // Half a second past the window, so its last interval is never cut short.
  const auto tailNs = static_cast<std::int64_t>((o.skip + o.seconds + 0.5) * 1e9);
  // A pacing still measuring the retrace this long after the run's own length has gone wrong.
  constexpr std::int64_t SettleLimitNs = 10'000'000'000;
  std::vector<std::int64_t> returns;
  returns.reserve(static_cast<std::size_t>((o.skip + o.seconds + 1) * o.fps * 2));
  const std::int64_t start = kit::backend::NowNs();
  // Where the swap claims vsync without waiting and the system reports no refresh rate (Wine
  // on Xvfb), the kit measures uncapped for a while first; the second window opens once it
  // has settled, so the pace itself is judged apart from that start.
  std::int64_t settledAt = -1;
  bool ended = false;
  for (;;) {
    if (!Frame(scene, true)) {
      ended = true;
      break;
    }
    const std::int64_t now = kit::backend::NowNs();
    returns.push_back(now);
    if (kit::ReadPacing().mode == kit::PacingView::Mode::Measuring) {
      settledAt = -1;
    } else if (settledAt < 0) {
      settledAt = now;
    }
    if (settledAt >= 0 && now - settledAt >= tailNs) break;
    if (now - start >= tailNs + SettleLimitNs) break;
  }

  if (!o.times.empty()) {
    if (std::FILE* file = std::fopen(o.times.c_str(), "w")) {
      for (std::int64_t r : returns) std::fprintf(file, "%lld\n", static_cast<long long>(r));
      std::fclose(file);
    } else {
      std::fprintf(stderr, "paced_run: could not write %s\n", o.times.c_str());
    }
  }
  const std::int64_t first = returns.empty() ? start : returns.front();
  const PacedFigures all = Judge(returns, o.fps, first + skipNs, o.seconds);
  const PacedFigures steady =
      settledAt >= 0 ? Judge(returns, o.fps, settledAt + skipNs, o.seconds) : PacedFigures{};
  const kit::PacingView pacing = kit::ReadPacing();
  std::printf("run=paced system=%s cap=%d frames=%d fps=%.2f p99_slot_ms=%.3f max_slot_ms=%.3f "
              "drift_ms=%.3f settle_s=%.3f steady_frames=%d steady_p99_slot_ms=%.3f "
              "steady_drift_ms=%.3f pacing=%s swap_interval=%d reported_hz=%d\n",
              SystemName, o.fps, all.frames, all.spanS > 0 ? all.frames / all.spanS : 0,
              all.p99SlotMs, all.maxSlotMs, all.driftMs,
              settledAt >= 0 ? static_cast<double>(settledAt - first) / 1e9 : -1.0,
              steady.frames, steady.p99SlotMs, steady.driftMs, PacingName(pacing.mode),
              pacing.swapInterval, kit::backend::ReportedRefreshHz());
  return ended || settledAt < 0 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = Parse(argc, argv);
  if (!kit::StartUp()) return 1;
  kit::ResetRandomGenerator();
  bench::Scene scene = bench::MakeScene(1);
  const int status = options.paced ? RunPaced(options, scene) : RunUncapped(options, scene);
  std::fflush(stdout);
  kit::ShutDown();
  return status;
}
