// A program on the kit that prints what it reads of the keyboard and mouse, one line per
// event it sees in a frame, for end-to-end tests that send it real events (xdotool on X11,
// the browser's own on the web):
//   ready                       once, at its first frame
//   down NAME / up NAME         KeyPressed / KeyReleased, NAME as the web's KeyboardEvent.code
//   typed U+XXXX                each TypedCharacter
//   button N down / button N up MousePressed / MouseReleased
//   wheel N                     MouseWheel, when not 0
//   mouse X Y                   MouseX, MouseY, when they change
//   window W H                  WindowWidth, WindowHeight, when they change
//   fullscreen 1 / fullscreen 0 DisplayIsFullscreen, when it changes
//   focus 1 / focus 0           WindowHasFocus, when it changes
//   end                         KeepRunning said false
// The display is 320×240, so a window of any other size shows the pointer's scaling. The
// window may be resized, and F11 or Alt+Enter switches fullscreen on and off.
#include <cstdio>

#include "platform/kit.h"
#include "tests/input/key_names.h"

void DemoMain() {
  SetDisplay(320, 240, 32, 0);
  SetCaption("input probe");
  SetFrameRateCap(60);
  SetBackdropColour(PackColour(0, 64, 0));
  AllowWindowResize(true);
  bool first = true;
  int x = -1, y = -1, width = -1, height = -1, fullscreen = -1, focus = -1;
  while (KeepRunning()) {
    if (first) std::printf("ready\n");
    first = false;
    // Alt down at some time this frame: held, or gone down or up since the last one.
    const auto alt = [](int key) { return KeyHeld(key) || KeyPressed(key) || KeyReleased(key); };
    if (KeyPressed(KeyF11) || (KeyPressed(KeyEnter) && (alt(KeyAltLeft) || alt(KeyAltRight)))) {
      if (DisplayIsFullscreen()) {
        UseWindowedDisplay();
      } else {
        UseFullscreenDisplay();
      }
    }
    if (WindowWidth() != width || WindowHeight() != height) {
      width = WindowWidth();
      height = WindowHeight();
      std::printf("window %d %d\n", width, height);
    }
    if (DisplayIsFullscreen() != (fullscreen == 1)) {
      fullscreen = DisplayIsFullscreen() ? 1 : 0;
      std::printf("fullscreen %d\n", fullscreen);
    }
    if (WindowHasFocus() != (focus == 1)) {
      focus = WindowHasFocus() ? 1 : 0;
      std::printf("focus %d\n", focus);
    }
    for (const kit_test::KeyName& name : kit_test::KeyNames) {
      if (KeyPressed(name.key)) std::printf("down %s\n", name.webCode);
      if (KeyReleased(name.key)) std::printf("up %s\n", name.webCode);
    }
    for (int c = TypedCharacter(); c != 0; c = TypedCharacter()) std::printf("typed U+%04X\n", c);
    for (int button : {MouseLeft, MouseRight, MouseMiddle}) {
      if (MousePressed(button)) std::printf("button %d down\n", button);
      if (MouseReleased(button)) std::printf("button %d up\n", button);
    }
    if (MouseWheel() != 0) std::printf("wheel %d\n", MouseWheel());
    if (MouseX() != x || MouseY() != y) {
      x = MouseX();
      y = MouseY();
      std::printf("mouse %d %d\n", x, y);
    }
    std::fflush(stdout);
    PresentFrame();
  }
  std::printf("end\n");
  std::fflush(stdout);
}
