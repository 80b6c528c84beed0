// A display's retrace and swap, and the kit's frame loop around a PacingPolicy, on simulated
// nanoseconds: tests drive the policy through a minute of frames in milliseconds of real
// time, and a bench can reuse the same model to print cadences.
//
// The loop is the kit's: build the frame (a given time), set the swap interval the policy
// wants, wait for its deadline, swap, report the swap's return, start the next frame.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/core/swap_pacing.h"

namespace retrace_sim {

enum class SwapModel {
  Refused,      // the driver refuses every swap interval; a swap shows at once (Xvfb)
  Blocking,     // the swap returns at the retrace that shows the frame
  OneQueued,    // the swap returns at once while one frame waits for its retrace; the next
                // swap blocks until that frame is on screen
  NotBlocking,  // the driver grants the interval but the swap never waits
};

struct DisplayConfig {
  double refreshHz = 60;
  SwapModel swap = SwapModel::Blocking;
  int maxInterval = 4;             // larger intervals are refused (the old one stays)
  bool honoursInterval = true;     // false: reports the interval but shows every retrace
  std::int64_t phaseNs = 3'210'987;     // one retrace moment
  std::int64_t returnJitterNs = 0;      // a blocked swap returns up to this late (wake-up)
  std::int64_t swapCostNs = 30'000;     // what a swap that does not wait takes
  // The driver finishes the frame inside the swap (a software rasteriser): the frame is
  // handed over this long after the call, plus up to swapWorkJitterNs.
  std::int64_t swapWorkNs = 0;
  std::int64_t swapWorkJitterNs = 0;
  // A busy machine: every swap that waits and returns in [busyFromNs, busyUntilNs) is woken
  // lateMinNs…lateMaxNs after its retrace (on top of returnJitterNs).
  std::int64_t busyFromNs = 0, busyUntilNs = 0;
  std::int64_t lateMinNs = 0, lateMaxNs = 0;
  std::uint64_t seed = 1;
};

// Deterministic, so that every run of a test sees the same jitter.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  // Uniform in [0, bound].
  std::int64_t Upto(std::int64_t bound) {
    if (bound <= 0) return 0;
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return static_cast<std::int64_t>(state_ % static_cast<std::uint64_t>(bound + 1));
  }

 private:
  std::uint64_t state_;
};

struct SwapResult {
  std::int64_t returned = 0;
  std::int64_t shown = 0;    // when the frame reaches the screen
  std::int64_t retrace = -1; // the retrace's number, -1 without vsync
};

class Display {
 public:
  explicit Display(const DisplayConfig& config)
      : config_(config), period_(1e9 / config.refreshHz), random_(config.seed) {}

  struct IntervalAnswer {
    bool granted;
    int reported;
  };
  IntervalAnswer SetSwapInterval(int interval) {
    if (config_.swap == SwapModel::Refused || interval < 0 || interval > config_.maxInterval)
      return {false, interval_};
    interval_ = interval;
    return {true, interval_};
  }
  int ReportedInterval() const { return interval_; }

  SwapResult Swap(std::int64_t calledAt) {
    const std::int64_t ready = calledAt + config_.swapWorkNs + random_.Upto(config_.swapWorkJitterNs);
    if (interval_ == 0 || config_.swap == SwapModel::Refused ||
        config_.swap == SwapModel::NotBlocking) {
      return {ready + config_.swapCostNs, ready, -1};
    }
    const int step = config_.honoursInterval ? interval_ : 1;
    // FIFO: a frame shows at the first retrace after it is handed over, and `step` retraces
    // after the frame before it at the earliest.
    const std::int64_t retrace = std::max(FirstRetraceAfter(ready), last_ + step);
    SwapResult result;
    result.retrace = retrace;
    result.shown = Retrace(retrace);
    if (config_.swap == SwapModel::Blocking) {
      result.returned = WokenAfter(result.shown);
    } else if (pending_ > ready) {
      result.returned = WokenAfter(pending_);
    } else {
      result.returned = ready + config_.swapCostNs;
    }
    last_ = retrace;
    pending_ = result.shown;
    return result;
  }

  std::int64_t Retrace(std::int64_t number) const {
    return config_.phaseNs + std::llround(static_cast<double>(number) * period_);
  }
  std::int64_t FirstRetraceAfter(std::int64_t t) const {
    return static_cast<std::int64_t>(
               std::floor(static_cast<double>(t - config_.phaseNs) / period_)) + 1;
  }
  double PeriodNs() const { return period_; }

 private:
  std::int64_t WokenAfter(std::int64_t at) {
    std::int64_t late = random_.Upto(config_.returnJitterNs);
    if (at >= config_.busyFromNs && at < config_.busyUntilNs)
      late += config_.lateMinNs + random_.Upto(config_.lateMaxNs - config_.lateMinNs);
    return at + late;
  }

  DisplayConfig config_;
  double period_;
  Random random_;
  int interval_ = 0;
  std::int64_t last_ = -1'000'000;  // the newest frame's retrace
  std::int64_t pending_ = 0;        // when the newest frame reaches the screen
};

struct LoopConfig {
  int cap = 60;
  int vsync = 1;        // what the program asks for
  int reportedHz = 60;  // what the platform reports for the display (0: unknown)
  std::int64_t buildNs = 5'000'000;
  std::int64_t buildJitterNs = 0;  // each build takes up to this much longer
  std::int64_t startNs = 1'000'000'000'000;
  std::int64_t seconds = 60;
  std::uint64_t seed = 2;
};

struct Frame {
  std::int64_t handedOver = 0;  // the swap call
  std::int64_t returned = 0;
  std::int64_t shown = 0;
  std::int64_t retrace = -1;
  kit::PacingMode mode = kit::PacingMode::CapSchedule;  // after the swap's return
  int interval = 0;                                     // in force for the swap
};

inline std::vector<Frame> RunFrameLoop(kit::PacingPolicy& policy, Display& display,
                                       const LoopConfig& loop) {
  Random random(loop.seed);
  policy.SetReportedRefresh(loop.reportedHz);
  const Display::IntervalAnswer vsync = display.SetSwapInterval(loop.vsync);
  policy.VsyncAsked(loop.vsync, vsync.granted, vsync.reported);
  policy.SetCap(loop.cap);

  std::vector<Frame> frames;
  frames.reserve(static_cast<std::size_t>(loop.seconds) * 600);
  const std::int64_t end = loop.startNs + loop.seconds * 1'000'000'000;
  std::int64_t t = loop.startNs;
  while (t < end) {
    t += loop.buildNs + random.Upto(loop.buildJitterNs);
    const int wanted = policy.SwapInterval();
    if (wanted != display.ReportedInterval()) {
      const Display::IntervalAnswer answer = display.SetSwapInterval(wanted);
      policy.SwapIntervalSet(wanted, answer.granted, answer.reported);
    }
    t = std::max(t, policy.NextDeadline(t, true));
    Frame frame;
    frame.handedOver = t;
    frame.interval = display.ReportedInterval();
    const SwapResult swap = display.Swap(t);
    policy.SwapReturned(t, swap.returned);
    frame.returned = swap.returned;
    frame.shown = swap.shown;
    frame.retrace = swap.retrace;
    frame.mode = policy.Mode();
    frames.push_back(frame);
    t = swap.returned;
  }
  return frames;
}

// How many retraces each frame handed over from `from` on stayed on screen: the gap to the
// next frame's retrace, counted by length.
inline std::map<std::int64_t, int> RetracesOnScreen(const std::vector<Frame>& frames,
                                                    std::int64_t from) {
  std::map<std::int64_t, int> counts;
  for (std::size_t i = 1; i < frames.size(); ++i) {
    if (frames[i - 1].handedOver < from) continue;
    ++counts[frames[i].retrace - frames[i - 1].retrace];
  }
  return counts;
}

}  // namespace retrace_sim
