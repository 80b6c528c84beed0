// STUB
#include "platform/core/frame_pacing.h"
namespace kit {
void FrameSchedule::SetCap(int n) { cap_ = n; }
std::int64_t FrameSchedule::NextDeadline(std::int64_t now) { return now; }
std::int64_t FrameSchedule::WaitLength(std::int64_t) const { return 0; }
}  // namespace kit
