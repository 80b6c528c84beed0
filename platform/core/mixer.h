// The kit's one sound mixer, the same on every system: voices playing decoded sounds,
// resampled to the device's rate and mixed into its interleaved stereo 16-bit frames.
//
// Two threads use it. The main thread (the kit's sound operations) sends commands; the audio
// callback (SDL's audio thread, or the page's audio processing) runs Mix. The callback never
// allocates, locks or waits: commands reach it through a fixed-size lock-free queue, and a
// sound's samples, which the main thread owns, are handed over on release and come back
// through a second queue once no voice plays them, to be freed on the main thread.
//
// Resampling is linear interpolation between neighbouring frames: a few operations a sample
// with no filter state, which is enough for a game's effects at the rates taken (8 to 96 kHz
// onto a 44.1 or 48 kHz device); its faint images above the source's band are the price of a
// callback that stays cheap at 16 voices.
// Limits: at most MaxVoices voices at once (the oldest gives way); a sound at most
// 2^31 frames (the decoders stop far below).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "platform/core/spsc_queue.h"

namespace kit::audio {

inline constexpr int MaxVoices = 16;
inline constexpr int OutputChannels = 2;
inline constexpr int MaxVolume = 100;

// A decoded sound: 16-bit frames at the sound's own rate, interleaved when stereo.
struct Samples {
  std::vector<std::int16_t> data;
  int channels = 1;  // 1 or 2
  int rate = 0;      // frames a second
  std::size_t Frames() const { return channels > 0 ? data.size() / channels : 0; }
};

class Mixer {
 public:
  explicit Mixer(int deviceRate);
  // Frees every sample set handed to it. Only once the callback has stopped for good.
  ~Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  int DeviceRate() const { return deviceRate_; }

  // ---- Main thread ----
  // A new voice for `samples` (which must stay alive until released here), at volume
  // 0…MaxVolume, once or over and over; the oldest voice gives way when all are busy.
  void Play(int sound, const Samples* samples, int volume, bool loop);
  // Every voice of the sound stops.
  void Stop(int sound);
  // Every voice of the sound takes this volume.
  void SetVolume(int sound, int volume);
  // Gives the samples up: voices still playing them finish, then they are freed on the main
  // thread by a later call here (any of these calls, or Service).
  void Release(std::unique_ptr<Samples> samples);
  // Frees the samples the callback has finished with, and sends the commands that found the
  // queue full (only when more than its 256 were sent between two callbacks); every other
  // call here does this first.
  void Service();
  // Silences every voice and frees every released sample set at once. Only while the
  // callback cannot run (the device paused or locked, or no device at all).
  void Reset();

  // ---- Audio callback ----
  // Mixes `frames` interleaved stereo frames into `out` (overwritten), after taking the
  // commands sent so far.
  void Mix(std::int16_t* out, int frames);

 private:
  enum class Kind : std::uint8_t { Play, Stop, Volume, Release };
  struct Command {
    Kind kind = Kind::Stop;
    bool loop = false;
    int sound = 0;
    int volume = 0;
    const Samples* samples = nullptr;
  };
  struct Voice {
    const Samples* samples = nullptr;  // nullptr: the voice is free
    int sound = 0;
    int volume = 0;
    bool loop = false;
    std::uint64_t position = 0;  // in source frames, 32.32 fixed point
    std::uint64_t step = 0;      // source frames per device frame, 32.32
    std::uint64_t started = 0;   // the order voices started in, for giving way
  };
  static constexpr std::size_t QueueCapacity = 256;
  // Released samples that voices still play: at most one per voice, and a few waiting for
  // room in the retire queue.
  static constexpr int PendingCapacity = 64;
  static constexpr int ChunkFrames = 512;

  // Main thread.
  void Send(const Command& command);
  void FlushBacklog();
  // Callback.
  void TakeCommands();
  void StartVoice(const Command& command);
  void MixVoice(Voice& voice, std::int32_t* sum, int frames);
  void RetireFinished();
  bool Playing(const Samples* samples) const;

  const int deviceRate_;
  SpscQueue<Command, QueueCapacity> commands_;
  SpscQueue<const Samples*, QueueCapacity> retired_;
  // Main thread: commands that found the queue full, sent first at the next call, in order.
  std::deque<Command> backlog_;
  // Main thread: every sample set released and not yet back, so the destructor frees them.
  std::vector<const Samples*> released_;

  // Callback only.
  Voice voices_[MaxVoices];
  std::uint64_t voicesStarted_ = 0;
  const Samples* pending_[PendingCapacity] = {};
  int pendingCount_ = 0;
  std::int32_t sum_[ChunkFrames * OutputChannels] = {};
};

}  // namespace kit::audio
