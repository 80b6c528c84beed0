// The kit's process entry: open the window and display, run the program, exit 0.
#include <cstdlib>

#include "platform/kit_runtime.h"

void DemoMain();

int main() {
  if (!kit::StartUp()) return 1;  // StartUp has said why on stderr
  DemoMain();
  kit::ShutDown();
  // An explicit exit, not a return: in a browser main has returned long before (its first
  // wait handed the page back), so only exit ends the program there; elsewhere it is the
  // same as returning 0.
  std::exit(0);
}
