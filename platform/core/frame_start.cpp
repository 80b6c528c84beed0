// FrameStartPlanner: the just-in-time start's lead, from a percentile of recent work.
#include "platform/core/frame_start.h"

#include <algorithm>

namespace kit {

std::int64_t FrameStartPlanner::PredictedWorkNs() const {
  if (count_ == 0) return 0;
  std::array<std::int64_t, Window> sorted{};
  std::copy(work_.begin(), work_.begin() + count_, sorted.begin());
  // The rank ⌈p·n/100⌉ (1-based): at 60 samples and 95 %, the 57th, so the three longest
  // frames of the last second stay above it and a single spike does not move it.
  const int rank = std::max(1, (Percentile * count_ + 99) / 100);
  std::nth_element(sorted.begin(), sorted.begin() + (rank - 1), sorted.begin() + count_);
  return sorted[rank - 1];
}

std::int64_t FrameStartPlanner::LeadNs() const {
  return std::max(PredictedWorkNs() + MarginNs, backOff_);
}

std::int64_t FrameStartPlanner::StartAt(std::int64_t slotNs, std::int64_t nowNs) {
  std::int64_t start = nowNs;
  if (count_ >= MinSamples) start = std::clamp(slotNs - LeadNs(), nowNs, std::max(nowNs, slotNs - MarginNs));
  plannedStart_ = start;
  slot_ = slotNs;
  hasSlot_ = true;
  planned_ = true;
  return start;
}

void FrameStartPlanner::StartNow(std::int64_t nowNs) {
  plannedStart_ = nowNs;
  hasSlot_ = false;
  planned_ = true;
}

void FrameStartPlanner::Sample(std::int64_t workNs) {
  newest_ = (newest_ + 1) % Window;
  work_[newest_] = workNs;
  count_ = std::min(count_ + 1, Window);
}

void FrameStartPlanner::BackOff(std::int64_t leadNs) {
  // A lead of a second starts every frame at once at any cap; more only risks overflow.
  backOff_ = std::min(std::max(backOff_, leadNs), MaxLeadNs);
  hold_ = HoldFrames;
}

void FrameStartPlanner::FrameReady(std::int64_t readyNs) {
  if (!planned_) return;
  planned_ = false;
  // A clock that went back gives no work to learn from.
  const std::int64_t work = std::max<std::int64_t>(0, readyNs - plannedStart_);
  lastWork_ = work;
  lastInTime_ = hasSlot_ && readyNs <= slot_ - NearMissNs;
  Sample(work);
  handOver_ -= (handOver_ - MinHandOverNs) / HandOverFadeFrames;
  if (hold_ > 0) {
    --hold_;
  } else if (backOff_ > 0) {
    backOff_ -= backOff_ / 4 + 1;
    if (backOff_ < 0) backOff_ = 0;
  }
  // At most twice the lead a step: a frame the machine stalled for a whole frame would
  // otherwise take every frame after it back to starting at once.
  if (hasSlot_ && readyNs > slot_ - NearMissNs)
    BackOff(std::min(work + work / 8 + MarginNs, 2 * LeadNs()));
}

void FrameStartPlanner::FrameMissed() {
  // Ready late by the kit's own clock: FrameReady has backed the lead off already. Ready in
  // time, yet shown late: the swap's hand-over took more than it was given.
  if (!lastInTime_) return;
  handOver_ = std::min(handOver_ + std::max(handOver_ / 2, MarginNs), MaxHandOverNs);
}

}  // namespace kit
