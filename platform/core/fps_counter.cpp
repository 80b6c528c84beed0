// STUB
#include "platform/core/fps_counter.h"
namespace kit {
void FpsCounter::Start(std::int64_t now) { periodStart_ = now; }
int FpsCounter::Read(std::int64_t) { return 0; }
}  // namespace kit
