// See mixer.h. The callback's half works only on fixed arrays inside the mixer.
#include "platform/core/mixer.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace kit::audio {
namespace {

constexpr int FracBits = 32;
// The interpolation weight keeps the position's top 16 fraction bits: (b - a) * weight fits
// in 64 bits with room to spare, and 1/65536 of a step is far below what can be heard.
constexpr int WeightBits = 16;
constexpr std::int32_t WeightMask = (1 << WeightBits) - 1;

std::int16_t Saturate(std::int32_t v) {
  return static_cast<std::int16_t>(std::clamp<std::int32_t>(
      v, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
}

}  // namespace

Mixer::Mixer(int deviceRate) : deviceRate_(deviceRate > 0 ? deviceRate : 48000) {}

Mixer::~Mixer() { Reset(); }

// ---- Main thread ----

void Mixer::Send(const Command& command) {
  Service();
  // Once one command waits, the later ones wait behind it, so the callback sees them in order.
  if (!backlog_.empty() || !commands_.Push(command)) backlog_.push_back(command);
}

void Mixer::FlushBacklog() {
  while (!backlog_.empty() && commands_.Push(backlog_.front())) backlog_.pop_front();
}

void Mixer::Play(int sound, const Samples* samples, int volume, bool loop) {
  if (samples == nullptr || samples->Frames() == 0 || samples->rate <= 0) return;
  Send({Kind::Play, loop, sound, std::clamp(volume, 0, MaxVolume), samples});
}

void Mixer::Stop(int sound) { Send({Kind::Stop, false, sound, 0, nullptr}); }

void Mixer::SetVolume(int sound, int volume) {
  Send({Kind::Volume, false, sound, std::clamp(volume, 0, MaxVolume), nullptr});
}

void Mixer::Release(std::unique_ptr<Samples> samples) {
  if (!samples) return;
  const Samples* given = samples.release();
  released_.push_back(given);
  Send({Kind::Release, false, 0, 0, given});
}

void Mixer::Service() {
  const Samples* samples = nullptr;
  while (retired_.Pop(samples)) {
    const auto given = std::find(released_.begin(), released_.end(), samples);
    if (given != released_.end()) released_.erase(given);
    delete samples;
  }
  FlushBacklog();
}

void Mixer::Reset() {
  // The callback is not running, so this thread may take its end of the queues too.
  Command command;
  while (commands_.Pop(command)) {
  }
  const Samples* samples = nullptr;
  while (retired_.Pop(samples)) {
  }
  backlog_.clear();
  for (Voice& voice : voices_) voice = Voice{};
  pendingCount_ = 0;
  for (const Samples* given : released_) delete given;
  released_.clear();
}

// ---- Audio callback ----

void Mixer::Mix(std::int16_t* out, int frames) {
  TakeCommands();
  while (frames > 0) {
    const int chunk = std::min(frames, ChunkFrames);
    std::fill_n(sum_, chunk * OutputChannels, 0);
    for (Voice& voice : voices_) {
      if (voice.samples != nullptr) MixVoice(voice, sum_, chunk);
    }
    for (int i = 0; i < chunk * OutputChannels; ++i) out[i] = Saturate(sum_[i]);
    out += chunk * OutputChannels;
    frames -= chunk;
  }
  RetireFinished();
}

void Mixer::TakeCommands() {
  while (const Command* command = commands_.Front()) {
    switch (command->kind) {
      case Kind::Play:
        StartVoice(*command);
        break;
      case Kind::Stop:
        for (Voice& voice : voices_) {
          if (voice.samples != nullptr && voice.sound == command->sound) voice = Voice{};
        }
        break;
      case Kind::Volume:
        for (Voice& voice : voices_) {
          if (voice.samples != nullptr && voice.sound == command->sound) {
            voice.volume = command->volume;
          }
        }
        break;
      case Kind::Release:
        // No room to remember it: it stays queued (with everything behind it) until the
        // main thread has taken some back.
        if (pendingCount_ == PendingCapacity) return;
        pending_[pendingCount_++] = command->samples;
        break;
    }
    commands_.Pop();
  }
}

void Mixer::StartVoice(const Command& command) {
  Voice* chosen = &voices_[0];
  for (Voice& voice : voices_) {
    if (voice.samples == nullptr) {
      chosen = &voice;
      break;
    }
    if (voice.started < chosen->started) chosen = &voice;
  }
  chosen->samples = command.samples;
  chosen->sound = command.sound;
  chosen->volume = command.volume;
  chosen->loop = command.loop;
  chosen->position = 0;
  chosen->step = (static_cast<std::uint64_t>(command.samples->rate) << FracBits) /
                 static_cast<std::uint64_t>(deviceRate_);
  chosen->started = voicesStarted_++;
}

void Mixer::MixVoice(Voice& voice, std::int32_t* sum, int frames) {
  const Samples& s = *voice.samples;
  const std::uint64_t length = s.Frames();
  const std::uint64_t end = length << FracBits;
  const std::int16_t* data = s.data.data();
  const int right = s.channels == 2 ? 1 : 0;  // a mono sound feeds both sides
  for (int i = 0; i < frames; ++i) {
    if (voice.position >= end) {
      if (!voice.loop) {
        voice = Voice{};
        return;
      }
      voice.position %= end;
    }
    const std::uint64_t at = voice.position >> FracBits;
    // The frame after the last is the first again for a loop, and the last itself otherwise.
    const std::uint64_t next = at + 1 < length ? at + 1 : (voice.loop ? 0 : at);
    const std::int64_t weight =
        static_cast<std::int64_t>(voice.position >> (FracBits - WeightBits)) & WeightMask;
    for (int c = 0; c < OutputChannels; ++c) {
      const int side = c == 0 ? 0 : right;
      const std::int64_t a = data[at * s.channels + side];
      const std::int64_t b = data[next * s.channels + side];
      const std::int64_t value = a + (((b - a) * weight) >> WeightBits);
      sum[i * OutputChannels + c] += static_cast<std::int32_t>(value * voice.volume / MaxVolume);
    }
    voice.position += voice.step;
  }
}

bool Mixer::Playing(const Samples* samples) const {
  for (const Voice& voice : voices_) {
    if (voice.samples == samples) return true;
  }
  return false;
}

void Mixer::RetireFinished() {
  int kept = 0;
  for (int i = 0; i < pendingCount_; ++i) {
    const Samples* samples = pending_[i];
    if (Playing(samples) || !retired_.Push(samples)) pending_[kept++] = samples;
  }
  pendingCount_ = kept;
}

}  // namespace kit::audio
