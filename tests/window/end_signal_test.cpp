// End signals against the frame loop: a signal may be handled on any thread (one sent to the
// process lands on whichever thread does not block it), and it ends the program as the close
// box does. Run under ThreadSanitizer too, where the handler's flag must not race with the
// main thread that reads it.
#include <gtest/gtest.h>

#include <thread>

#if !defined(_WIN32)
#include <csignal>
#endif

#include "platform/kit.h"
#include "platform/kit_diagnostics.h"
#include "tests/support/kit_test.h"

namespace {

using EndSignalTest = kit_test::KitTest;

TEST_F(EndSignalTest, ASignalOnAnyThreadEndsTheProgramForGood) {
  struct Case {
    const char* name;
    kit::EndSignal signal;
    bool onWorker;
  };
  const Case cases[] = {
      {"SIGTERM on the main thread", kit::EndSignal::Terminate, false},
      {"SIGTERM on a worker", kit::EndSignal::Terminate, true},
      {"SIGINT on a worker", kit::EndSignal::Interrupt, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (&c != &cases[0]) {
      ASSERT_TRUE(RestartKit());
    }
    SetFrameRateCap(0);
    PresentFrame();
    ASSERT_TRUE(KeepRunning());
    if (c.onWorker) {
      std::thread worker([&] { kit::InjectEndSignal(c.signal); });
      worker.join();
    } else {
      kit::InjectEndSignal(c.signal);
    }
    EXPECT_FALSE(KeepRunning());
    PresentFrame();  // returns at once, showing nothing
    EXPECT_FALSE(KeepRunning());
  }
}

// Signals keep coming while the main thread is in its frame loop: every read of the flag
// there meets a write from a worker.
TEST_F(EndSignalTest, SignalsFromAWorkerDuringFramesAreSeen) {
  SetFrameRateCap(0);
  std::thread worker([] {
    for (int i = 0; i < 20; ++i) kit::InjectEndSignal(kit::EndSignal::Terminate);
  });
  int frames = 0;
  while (KeepRunning() && frames < 100'000) {
    PresentFrame();
    ++frames;
  }
  worker.join();
  EXPECT_FALSE(KeepRunning());
}

#if !defined(_WIN32)
// What each end signal did before the kit started, it does again once the kit has shut down
// (a SIGHUP after the program's window is gone ends it as it would any program); an ignored
// SIGHUP stays ignored throughout.
TEST(EndSignalHandlers, ArePutBackAtShutDown) {
  const int signals[] = {SIGINT, SIGTERM, SIGHUP};
  using Handler = void (*)(int);
  const Handler own = [](int) {};
  for (Handler before : {own, Handler{SIG_IGN}}) {
    struct sigaction action {}, previous[3] {};
    action.sa_handler = before;
    for (int i = 0; i < 3; ++i) sigaction(signals[i], &action, &previous[i]);
    ASSERT_TRUE(kit_test::StartKit());
    kit_test::EndKit();
    for (int i = 0; i < 3; ++i) {
      struct sigaction now {};
      sigaction(signals[i], nullptr, &now);
      EXPECT_EQ(now.sa_handler, before) << "signal " << signals[i]
                                        << (before == SIG_IGN ? ", ignored" : ", handled");
      sigaction(signals[i], &previous[i], nullptr);
    }
  }
}
#endif

}  // namespace
