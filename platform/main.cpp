// The kit's process entry: open the window and display, run the program, exit 0.
#include "platform/kit_runtime.h"

void DemoMain();

int main() {
  if (!kit::StartUp()) return 1;  // StartUp has said why on stderr
  DemoMain();
  kit::ShutDown();
  return 0;
}
