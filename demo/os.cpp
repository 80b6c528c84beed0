#include "demo/os.h"

#include <chrono>
#include <system_error>
#include <thread>

void StartDetachedThread(void (*body)()) {
  try {
    std::thread(body).detach();
  } catch (const std::system_error&) {
    // Not fatal: whatever that thread would have moved simply stands still.
  }
}

void SleepMilliseconds(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
