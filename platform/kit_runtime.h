// The kit's own life cycle, for the kit's main and for tests, benchmarks and tools that
// drive the kit with a main of their own. Programs written on the kit never call these.
#pragma once

namespace kit {

struct StartOptions {
  bool hiddenWindow = false;  // tests and fuzzers draw without showing a window
  bool glDebug = false;       // ask for a debug context and count GL errors
  // Text in the kit's built-in face whatever the system has, so tests that read back glyphs
  // see the same pixels on every system.
  bool builtInFace = false;
  // Where frames are built: the kit's own choice (the window's buffer when it is the
  // display's size, else offscreen), or one place always, so that tests draw the same
  // things on both.
  enum class BackBuffer { Automatic, Offscreen, Window };
  BackBuffer backBuffer = BackBuffer::Automatic;
};

// Opens the 640×480 window and display, resets the random generator to its first state.
// On failure prints one line to standard error and returns false.
bool StartUp(const StartOptions& options = {});
// Closes the window and releases everything the kit made.
void ShutDown();

}  // namespace kit
