// The frame counter behind FramesPerSecond, fed timestamps.
//
// One frame is counted for each reading made after a new frame has started, so a program
// that reads once per frame counts every frame. Once more than one second has passed since
// the period began, the reading becomes count ÷ elapsed seconds, truncated, and a new period
// begins. It reads 0 until the first period is complete.
#pragma once

#include <cstdint>

namespace kit {

class FpsCounter {
 public:
  // The period begins here (the kit calls it at start-up).
  void Start(std::int64_t now);
  // PresentFrame calls this when it starts a new frame.
  void FrameStarted() { frameStarted_ = true; }
  // FramesPerSecond.
  int Read(std::int64_t now);

 private:
  std::int64_t periodStart_ = 0;
  int count_ = 0;
  int reading_ = 0;
  bool started_ = false;
  bool frameStarted_ = false;
};

}  // namespace kit
