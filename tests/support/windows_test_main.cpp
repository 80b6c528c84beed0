// The tests' entry in the Windows build. Under Wine a test process that has drawn with OpenGL
// now and then never finishes exiting once its tests have passed (seen in drawing suites: every
// test reported, then the process held until CTest's timeout), somewhere in the DLLs' detach.
// The result is known by then and nothing is left to write, so the process ends at once,
// without the detach.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  std::fflush(stdout);
  std::fflush(stderr);
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(result));
  return result;  // not reached
}
