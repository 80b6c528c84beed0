// The audio device on the desktop: SDL's audio (PulseAudio, ALSA, PipeWire on Linux; WASAPI
// or DirectSound on Windows; the `disk` driver for tests), opened as a subsystem beside the
// window's video so that closing it leaves the window alone.
//
// Depends on SDL2 only. SDL's audio thread calls Trampoline under the device's own lock,
// which is what HoldAudio takes from the main thread; the kit's fill itself takes none.
// Limits: one device, interleaved stereo 16-bit at 48 kHz or the rate the device insists on.
#include <SDL.h>

#include <cstring>
#include <string>

#include "platform/backend.h"

namespace kit::backend {
namespace {

constexpr int AskedRate = 48000;
// 1024 frames, about 21 ms at 48 kHz: short enough that a sound starts with its key press,
// long enough that a busy frame does not starve the device.
constexpr int AskedFrames = 1024;

struct {
  SDL_AudioDeviceID device = 0;
  AudioFill fill = nullptr;
  void* user = nullptr;
} state;

void SDLCALL Trampoline(void*, Uint8* stream, int bytes) {
  const int frames = bytes / int(2 * sizeof(std::int16_t));
  if (state.fill == nullptr) {
    std::memset(stream, 0, static_cast<std::size_t>(bytes));
    return;
  }
  state.fill(state.user, reinterpret_cast<std::int16_t*>(stream), frames);
}

}  // namespace

int OpenAudio(std::string& why) {
  if (state.device != 0) CloseAudio();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    why = std::string("SDL's audio: ") + SDL_GetError();
    return 0;
  }
  SDL_AudioSpec want{};
  want.freq = AskedRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = AskedFrames;
  want.callback = Trampoline;
  SDL_AudioSpec have{};
  // Another rate is taken (the mixer resamples to it); SDL converts any other format.
  state.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (state.device == 0) {
    why = std::string("SDL cannot open one: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return 0;
  }
  return have.freq;
}

void StartAudio(AudioFill fill, void* user) {
  if (state.device == 0) return;
  // Set while paused: the audio thread calls nothing until SDL_PauseAudioDevice, which takes
  // the device's lock after these writes.
  state.fill = fill;
  state.user = user;
  SDL_PauseAudioDevice(state.device, 0);
}

void HoldAudio(bool hold) {
  if (state.device == 0) return;
  if (hold) {
    SDL_LockAudioDevice(state.device);
  } else {
    SDL_UnlockAudioDevice(state.device);
  }
}

void CloseAudio() {
  if (state.device == 0) return;
  SDL_CloseAudioDevice(state.device);  // waits for the audio thread to end
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  state = {};
}

}  // namespace kit::backend
