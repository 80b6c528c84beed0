// The real kit started for a test: a window with a GL debug context (hidden unless a test
// needs the window manager to see it), and at the end no GL error raised and everything
// released. Tests that start the kit derive from KitTest, or call StartKit/EndKit.
#pragma once

#include <gtest/gtest.h>

#include "platform/kit_diagnostics.h"
#include "platform/kit_runtime.h"

namespace kit_test {

inline testing::AssertionResult StartKit(bool hidden = true) {
  if (kit::StartUp({.hiddenWindow = hidden, .glDebug = true}))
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
