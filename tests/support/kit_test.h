// The real kit started for a test: a window with a GL debug context (hidden unless a test
// needs the window manager to see it), and at the end no GL error raised and everything
// released. Tests that start the kit derive from KitTest, or call StartKit/EndKit.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

#include "platform/kit_diagnostics.h"
#include "platform/kit_runtime.h"

namespace kit_test {

// Where the kit builds frames in this run of a suite: CTest runs the drawing suites once more
// with KIT_TEST_BACK_BUFFER=window and =offscreen (the test's own setting, not the kit's).
inline kit::StartOptions::BackBuffer BackBufferForThisRun() {
  const char* chosen = std::getenv("KIT_TEST_BACK_BUFFER");
  if (chosen != nullptr && std::string_view(chosen) == "window")
    return kit::StartOptions::BackBuffer::Window;
  if (chosen != nullptr && std::string_view(chosen) == "offscreen")
    return kit::StartOptions::BackBuffer::Offscreen;
  return kit::StartOptions::BackBuffer::Automatic;
}

inline testing::AssertionResult StartKit(bool hidden = true) {
  if (kit::StartUp({.hiddenWindow = hidden, .glDebug = true, .backBuffer = BackBufferForThisRun()}))
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "the kit did not start (see stderr)";
}

inline void EndKit() {
  EXPECT_EQ(kit::GlErrorCount(), 0);
  kit::ShutDown();
}

class KitTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(StartKit()); }
  void TearDown() override { EndKit(); }
  // A fresh kit within one test, for a table of cases that each need the start-up state.
  static testing::AssertionResult RestartKit() {
    EndKit();
    return StartKit();
  }
};

}  // namespace kit_test
