// Sounds: LoadSound and the voices that play them, through the one mixer (core/mixer.h) on
// the system's audio device (backend.h's audio part: SDL's on the desktop, Web Audio on the
// web).
//
// Depends on file_input.h to read the file, core/sound_decoding.h to decode it on the
// caller's thread, and the backend's audio device. The device opens at the first LoadSound
// that succeeds, not at start-up: a program without sounds (display-test) never opens one,
// so it starts as fast as before and never holds a sound card it has no use for. Without a
// device the program runs silent, said once on standard error, and every call still checks
// and records as it would with one.
// Limits: sound files up to MaxSoundFileBytes; see core/mixer.h and core/sound_decoding.h.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/core/errors.h"
#include "platform/core/handle_table.h"
#include "platform/core/mixer.h"
#include "platform/core/sound_decoding.h"
#include "platform/file_input.h"
#include "platform/internal.h"
#include "platform/kit.h"
#include "platform/kit_diagnostics.h"

namespace {

// Twice the decoded ceiling of 16-bit samples: no honest sound file is larger.
constexpr std::size_t MaxSoundFileBytes = std::size_t{256} << 20;

struct Sound {
  std::unique_ptr<kit::audio::Samples> samples;
  int volume = kit::audio::MaxVolume;
};

struct {
  kit::HandleTable<Sound> sounds;
  std::unique_ptr<kit::audio::Mixer> mixer;  // null: no device (yet, or at all)
  bool deviceTried = false;
  bool silenceSaid = false;  // once a process
  bool exitHookSet = false;
} state;

void FillFromMixer(void* mixer, std::int16_t* out, int frames) {
  static_cast<kit::audio::Mixer*>(mixer)->Mix(out, frames);
}

void OpenDeviceOnce() {
  if (state.deviceTried) return;
  state.deviceTried = true;
  std::string why;
  const int rate = kit::backend::OpenAudio(why);
  if (rate <= 0) {
    if (!state.silenceSaid) {
      std::fprintf(stderr, "kit: no audio device (%s); sounds are silent\n", why.c_str());
    }
    state.silenceSaid = true;
    return;
  }
  state.mixer = std::make_unique<kit::audio::Mixer>(rate);
  kit::backend::StartAudio(FillFromMixer, state.mixer.get());
  // A process that ends without ShutDown (exit from anywhere, a fuzzer's end) must stop the
  // audio thread before the mixer it calls is destroyed with this file's state: functions
  // given to atexit later than a static was made run before it is destroyed.
  if (!state.exitHookSet) std::atexit([] { kit::backend::CloseAudio(); });
  state.exitHookSet = true;
}

// The entry behind a sound number, recording BadNumber or NoSuchSound when there is none.
Sound* LookupSound(int sound) { return state.sounds.Lookup(sound, kit::KitError::NoSuchSound); }

}  // namespace

bool LoadSound(int sound, const char* path) {
  if (!kit::IsValidNumber(sound)) return kit::Fail(kit::KitError::BadNumber);
  if (path == nullptr) return kit::Fail(kit::KitError::BadArgument);
  std::vector<std::uint8_t> bytes;
  if (!kit::ReadProgramFile("LoadSound", path, MaxSoundFileBytes, bytes)) return false;
  auto samples = std::make_unique<kit::audio::Samples>();
  std::string cause;
  if (!kit::audio::DecodeSound(bytes.data(), bytes.size(), *samples, cause)) {
    return kit::FailFile("LoadSound", path, cause);
  }
  bytes = {};
  OpenDeviceOnce();
  Sound* entry = state.sounds.FindOrCreate(sound);
  // Voices still playing the old samples play them out; the mixer frees them after.
  if (entry->samples && state.mixer) state.mixer->Release(std::move(entry->samples));
  entry->samples = std::move(samples);
  return true;
}

void PlaySound(int sound) {
  const Sound* entry = LookupSound(sound);
  if (entry && state.mixer) state.mixer->Play(sound, entry->samples.get(), entry->volume, false);
}

void LoopSound(int sound) {
  const Sound* entry = LookupSound(sound);
  if (entry && state.mixer) state.mixer->Play(sound, entry->samples.get(), entry->volume, true);
}

void StopSound(int sound) {
  if (LookupSound(sound) && state.mixer) state.mixer->Stop(sound);
}

void SetSoundVolume(int sound, int volume) {
  Sound* entry = LookupSound(sound);
  if (entry == nullptr) return;
  if (volume < 0 || volume > kit::audio::MaxVolume) {
    kit::Fail(kit::KitError::ValueOutOfRange);
    return;
  }
  entry->volume = volume;
  if (state.mixer) state.mixer->SetVolume(sound, volume);
}

namespace kit {

void ResetSounds() {
  // The callback is held off while every voice goes and every sample set is freed here.
  if (state.mixer) {
    backend::HoldAudio(true);
    state.mixer->Reset();
    backend::HoldAudio(false);
  }
  state.sounds.Clear();
}

void ShutDownSound() {
  ResetSounds();
  backend::CloseAudio();
  state.mixer.reset();
  state.deviceTried = false;
}

}  // namespace kit
