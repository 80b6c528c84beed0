// The audio device on the web: the page's Web Audio, fed by the kit's own mixer through a
// ScriptProcessorNode, so the web plays exactly what the desktop plays. The node's
// onaudioprocess runs on the page's main thread, which is the program's (it runs while the
// program waits in a frame, through ASYNCIFY), so the mixer's two ends are one thread here;
// an AudioWorklet would need a second copy of the wasm module in the audio thread.
//
// Browsers start an AudioContext suspended until the user does something on the page, so the
// context is resumed on the first key or click; until then the mixer runs unheard (below). Between the processor and the speakers is an
// AnalyserNode, the tap the browser check reads: window.kitAudioLevel() is the peak of its
// last block, 0…1; window.kitAudioState() the context's state.
//
// Depends on Emscripten only. Limits: one context; 2048-frame blocks (about 43 ms at 48 kHz),
// the smallest that headless and busy pages keep up with.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <string>

#include "platform/backend.h"

namespace kit::backend {
namespace {

constexpr int BlockFrames = 2048;

struct {
  bool open = false;
  AudioFill fill = nullptr;
  void* user = nullptr;
  std::int16_t block[BlockFrames * 2] = {};
} state;

EM_JS(int, OpenContext, (), {
  const Context = self.AudioContext || self.webkitAudioContext;
  if (!Context) return 0;
  let context;
  try {
    context = new Context();
  } catch (e) {
    return 0;
  }
  // A resume still pending when the program ends (Escape as the page's first key) is
  // rejected by the close; that is no error of the page's.
  const resume = () => {
    if (context.state === 'suspended') context.resume().catch(() => {});
  };
  const gestures = ['keydown', 'mousedown', 'pointerdown', 'touchend'];
  for (const name of gestures) document.addEventListener(name, resume, true);
  Module['kitAudio'] = {context: context, resume: resume, gestures: gestures, nodes: null,
                        drain: null};
  window['kitAudioState'] = () => context.state;
  window['kitAudioLevel'] = () => 0;
  return context.sampleRate | 0;
});

EM_JS(void, ConnectProcessor, (int frames, std::int16_t* block), {
  const audio = Module['kitAudio'];
  const processor = audio.context.createScriptProcessor(frames, 0, 2);
  const tap = audio.context.createAnalyser();
  tap.fftSize = 2048;
  const heard = new Float32Array(tap.fftSize);
  processor.onaudioprocess = (event) => {
    const left = event.outputBuffer.getChannelData(0);
    const right = event.outputBuffer.getChannelData(1);
    _kitMixAudioBlock(left.length);
    const samples = HEAP16.subarray(block >> 1, (block >> 1) + 2 * left.length);
    for (let i = 0; i < left.length; i++) {
      left[i] = samples[2 * i] / 32768;
      right[i] = samples[2 * i + 1] / 32768;
    }
  };
  processor.connect(tap);
  tap.connect(audio.context.destination);
  audio.nodes = [processor, tap];
  // While the page's audio waits for a gesture (or is suspended again), the mixer is still
  // run at the pace it would be and its frames dropped: sounds played before it starts go by
  // unheard instead of piling up and all sounding at the first click, and a loop started
  // then is heard from where it has got to.
  let last = performance.now();
  audio.drain = setInterval(() => {
    const now = performance.now();
    if (audio.context.state === 'running') {
      last = now;
      return;
    }
    let due = Math.floor((now - last) / 1000 * audio.context.sampleRate);
    last = now;
    while (due > 0) {
      const n = Math.min(due, frames);
      _kitMixAudioBlock(n);
      due -= n;
    }
  }, 50);
  window['kitAudioLevel'] = () => {
    tap.getFloatTimeDomainData(heard);
    let peak = 0;
    for (const v of heard) peak = Math.max(peak, Math.abs(v));
    return peak;
  };
});

EM_JS(void, CloseContext, (), {
  const audio = Module['kitAudio'];
  if (!audio) return;
  for (const name of audio.gestures) document.removeEventListener(name, audio.resume, true);
  if (audio.nodes) audio.nodes[0].onaudioprocess = null;
  if (audio.drain) clearInterval(audio.drain);
  audio.context.close();
  Module['kitAudio'] = null;
  window['kitAudioLevel'] = () => 0;
});

}  // namespace

int OpenAudio(std::string& why) {
  if (state.open) CloseAudio();
  const int rate = OpenContext();
  if (rate <= 0) {
    why = "the page has no Web Audio";
    return 0;
  }
  state.open = true;
  return rate;
}

void StartAudio(AudioFill fill, void* user) {
  if (!state.open) return;
  state.fill = fill;
  state.user = user;
  ConnectProcessor(BlockFrames, state.block);
}

// The processor runs on this same thread, between the program's steps: nothing to hold.
void HoldAudio(bool) {}

void MixBlock(int frames) {
  if (frames > BlockFrames) frames = BlockFrames;
  if (state.fill != nullptr) {
    state.fill(state.user, state.block, frames);
  } else {
    for (int i = 0; i < 2 * frames; ++i) state.block[i] = 0;
  }
}

void CloseAudio() {
  if (!state.open) return;
  CloseContext();
  state.open = false;
  state.fill = nullptr;
  state.user = nullptr;
}

}  // namespace kit::backend

// The processor's one call into the program: the next block of frames.
extern "C" EMSCRIPTEN_KEEPALIVE void kitMixAudioBlock(int frames) { kit::backend::MixBlock(frames); }
