// The page the browser check listens to (tests/web/sound_checks.py): a packaged WAV looped
// from the start, stopped when the check asks (window.Module._kitSoundPageStop()), and the
// page's frames running until Escape. The check clicks first: the browser starts audio only
// after a user gesture.
#include <emscripten/emscripten.h>

#include "platform/kit.h"

namespace {

bool stopAsked = false;  // set between frames, on this same thread

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void kitSoundPageStop() { stopAsked = true; }

void DemoMain() {
  SetFrameRateCap(60);
  if (!LoadSound(1, "sounds/pcm16_stereo_44100.wav")) return;
  LoopSound(1);
  bool stopped = false;
  while (KeepRunning()) {
    if (stopAsked && !stopped) {
      StopSound(1);
      stopped = true;
    }
    PresentFrame();
  }
}
