// The hand-over from the frame loop to a worker: one flag per worker, set every frame.
#include <atomic>

#include "demo/demo.h"
#include "demo/os.h"

void AwaitStepRequest(std::atomic<bool>& request) {
  while (!request.load(std::memory_order_acquire)) SleepMilliseconds(1);
  // A request set between the test and this clear is merged into the step that follows.
  request.store(false, std::memory_order_relaxed);
}
