// The mixer (core/mixer.h) driven as the audio callback would drive it, with sounds small
// enough to check every output sample.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "platform/core/mixer.h"

namespace {

using kit::audio::Mixer;
using kit::audio::Samples;
using Frames = std::vector<std::int16_t>;  // interleaved stereo, as the device takes them

std::unique_ptr<Samples> Sound(std::vector<std::int16_t> data, int channels = 1, int rate = 48000) {
  auto s = std::make_unique<Samples>();
  s->data = std::move(data);
  s->channels = channels;
  s->rate = rate;
  return s;
}

Frames Mix(Mixer& mixer, int frames) {
  Frames out(std::size_t(frames) * 2, 0x5555);  // overwritten, silence included
  mixer.Mix(out.data(), frames);
  return out;
}

Frames Both(std::vector<std::int16_t> mono) {
  Frames f;
  for (std::int16_t v : mono) {
    f.push_back(v);
    f.push_back(v);
  }
  return f;
}

TEST(Mixer, MonoFeedsBothSidesStereoKeepsThemAndTheEndIsSilence) {
  Mixer mixer(48000);
  const auto mono = Sound({100, -200, 300});
  const auto stereo = Sound({1, 2, 3, 4}, 2);
  mixer.Play(1, mono.get(), 100, false);
  EXPECT_EQ(Mix(mixer, 5), Both({100, -200, 300, 0, 0}));
  mixer.Play(2, stereo.get(), 100, false);
  EXPECT_EQ(Mix(mixer, 3), (Frames{1, 2, 3, 4, 0, 0}));
  EXPECT_EQ(Mix(mixer, 2), Both({0, 0}));  // nothing plays before a command
}

TEST(Mixer, ResamplesLinearlyToTheDeviceRate) {
  struct Case {
    const char* name;
    int rate, device;
    std::vector<std::int16_t> in;
    std::vector<std::int16_t> out;
  };
  const Case cases[] = {
      // Half the device's rate: every second output frame lies halfway between two inputs,
      // and the last is held (not faded to zero) before the voice ends.
      {"24 kHz on 48 kHz", 24000, 48000, {0, 1000, -1000}, {0, 500, 1000, 0, -1000, -1000, 0}},
      // Twice the device's rate: every second input is stepped over.
      {"96 kHz on 48 kHz", 96000, 48000, {10, 20, 30, 40, 50}, {10, 30, 50, 0}},
      // 22,050 onto 44,100 is exactly half too.
      {"22.05 kHz on 44.1 kHz", 22050, 44100, {0, 2000}, {0, 1000, 2000, 2000, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mixer mixer(c.device);
    const auto s = Sound(c.in, 1, c.rate);
    mixer.Play(1, s.get(), 100, false);
    EXPECT_EQ(Mix(mixer, int(c.out.size())), Both(c.out));
  }
}

TEST(Mixer, AThreeToOneRatioAdvancesAtTheRightPace) {
  // 16 kHz on 48 kHz: a ramp of 0, 300, 600… comes out as 0, 100, 200…, give or take the
  // interpolation's rounding; 48,000 frames of it are one second of the sound.
  Mixer mixer(48000);
  std::vector<std::int16_t> ramp(16000);
  for (int i = 0; i < 16000; ++i) ramp[i] = std::int16_t((i % 100) * 300);
  const auto s = Sound(ramp, 1, 16000);
  mixer.Play(1, s.get(), 100, false);
  const Frames out = Mix(mixer, 48003);
  for (int i = 0; i < 297; ++i) EXPECT_NEAR(out[2 * i], i * 100, 1) << i;
  EXPECT_NE(out[2 * 47999], 0);
  EXPECT_EQ(out[2 * 48002], 0);  // ended after its 16,000 frames
}

TEST(Mixer, VolumeScalesAndApplesToPlayingVoicesAtOnce) {
  Mixer mixer(48000);
  const auto s = Sound(std::vector<std::int16_t>(8, 20000));
  const auto other = Sound(std::vector<std::int16_t>(8, 1000));
  mixer.Play(1, s.get(), 50, false);
  EXPECT_EQ(Mix(mixer, 2), Both({10000, 10000}));
  mixer.Play(2, other.get(), 100, false);
  mixer.SetVolume(1, 0);  // the other sound's voice keeps its own
  EXPECT_EQ(Mix(mixer, 2), Both({1000, 1000}));
  mixer.SetVolume(1, 100);
  EXPECT_EQ(Mix(mixer, 2), Both({21000, 21000}));
}

TEST(Mixer, VoicesSumAndSaturateInsteadOfWrapping) {
  Mixer mixer(48000);
  const auto loud = Sound({30000, -30000, 10000});
  mixer.Play(1, loud.get(), 100, false);
  mixer.Play(1, loud.get(), 100, false);
  EXPECT_EQ(Mix(mixer, 3), Both({32767, -32768, 20000}));
}

TEST(Mixer, LoopsUntilStoppedAndStopTakesEveryVoiceOfTheSoundOnly) {
  Mixer mixer(48000);
  const auto a = Sound({1, 2, 3});
  const auto b = Sound(std::vector<std::int16_t>(100, 1000));
  mixer.Play(1, a.get(), 100, true);
  mixer.Play(1, a.get(), 100, true);
  mixer.Play(2, b.get(), 100, false);
  EXPECT_EQ(Mix(mixer, 7), Both({1002, 1004, 1006, 1002, 1004, 1006, 1002}));
  mixer.Stop(1);
  EXPECT_EQ(Mix(mixer, 2), Both({1000, 1000}));
}

TEST(Mixer, TheOldestVoiceGivesWayWhenAllAreBusy) {
  Mixer mixer(48000);
  std::vector<std::unique_ptr<Samples>> sounds;
  for (int i = 0; i <= kit::audio::MaxVoices; ++i) {
    sounds.push_back(Sound(std::vector<std::int16_t>(4, std::int16_t(100 * (i + 1)))));
  }
  int sum = 0;
  for (int i = 0; i <= kit::audio::MaxVoices; ++i) {
    mixer.Play(i + 1, sounds[i].get(), 100, false);
    if (i > 0) sum += 100 * (i + 1);  // the first, oldest, is the one to go
  }
  EXPECT_EQ(Mix(mixer, 1), Both({std::int16_t(sum)}));
}

TEST(Mixer, ReleasedSamplesPlayOutBeforeTheyAreFreed) {
  Mixer mixer(48000);
  auto old = Sound({5, 6, 7, 8});
  const Samples* playing = old.get();
  mixer.Play(1, playing, 100, false);
  EXPECT_EQ(Mix(mixer, 1), Both({5}));
  mixer.Release(std::move(old));  // as LoadSound does when the number is loaded again
  EXPECT_EQ(Mix(mixer, 4), Both({6, 7, 8, 0}));  // AddressSanitizer sees any early free
  mixer.Service();
}

// Released while a voice plays it, a sound comes back to the main thread only once the voice
// is done: the main thread's calls in between free nothing, so the voice reads its own
// samples to the end (blocks freed early are handed out again at once, here to a sound of
// the same size with other samples, and AddressSanitizer sees the read).
TEST(Mixer, ASoundReleasedWhilePlayingIsFreedOnlyOnceItEnds) {
  Mixer mixer(48000);
  auto s = Sound({1, 2, 3, 4, 5, 6, 7, 8});
  mixer.Play(1, s.get(), 100, false);
  EXPECT_EQ(Mix(mixer, 2), Both({1, 2}));
  mixer.Release(std::move(s));
  EXPECT_EQ(Mix(mixer, 2), Both({3, 4}));  // the callback takes the release, and mixes on
  mixer.Service();
  const auto other = Sound(std::vector<std::int16_t>(8, 9999));
  EXPECT_EQ(Mix(mixer, 5), Both({5, 6, 7, 8, 0}));
  mixer.Service();
}

TEST(Mixer, CommandsBeyondTheQueueWaitAndKeepTheirOrder) {
  // With no callback running, far more commands than the queue holds: the last of each kind
  // must still win once the callback runs.
  Mixer mixer(48000);
  const auto s = Sound(std::vector<std::int16_t>(4, 100));
  for (int i = 0; i < 1000; ++i) {
    mixer.Play(1, s.get(), 100, false);
    mixer.SetVolume(1, i % 100);
    mixer.Stop(1);
  }
  mixer.Play(1, s.get(), 100, false);
  mixer.SetVolume(1, 50);
  for (int i = 0; i < 20; ++i) {
    Mix(mixer, 0);    // the callback takes what the queue holds
    mixer.Service();  // the main thread sends what waited
  }
  EXPECT_EQ(Mix(mixer, 1), Both({50}));
}

// Between two callbacks, command counts around the queue's 256: a Play first, fillers, a
// Play last. Each command is taken once, in order, however many were sent: both sounds
// play, each once (a command overwritten or taken twice loses the first or doubles one).
TEST(Mixer, EveryCommandAroundAFullQueueIsTakenOnceInOrder) {
  const auto first = Sound(std::vector<std::int16_t>(8, 100));
  const auto last = Sound(std::vector<std::int16_t>(8, 10));
  for (int count : {2, 255, 256, 257, 258, 511, 512, 513, 1000}) {
    SCOPED_TRACE(count);
    Mixer mixer(48000);
    mixer.Play(1, first.get(), 100, false);
    for (int i = 0; i < count - 2; ++i) mixer.Stop(99);
    mixer.Play(2, last.get(), 100, false);
    for (int i = 0; i < 8; ++i) {
      Mix(mixer, 0);    // the callback takes what the queue holds, mixing nothing yet
      mixer.Service();  // the main thread sends what waited
    }
    EXPECT_EQ(Mix(mixer, 1), Both({110}));
  }
}

TEST(Mixer, ResetSilencesEverythingAndFreesWhatWasReleased) {
  Mixer mixer(48000);
  auto s = Sound(std::vector<std::int16_t>(100, 100));
  mixer.Play(1, s.get(), 100, true);
  Mix(mixer, 1);
  mixer.Release(std::move(s));
  mixer.Reset();  // LeakSanitizer and AddressSanitizer check the freeing
  EXPECT_EQ(Mix(mixer, 2), Both({0, 0}));
}

// The main thread and the audio thread at once, as on the desktop: ThreadSanitizer (the tsan
// stage runs this suite) checks that the queues are the only thing they share.
TEST(Mixer, MainThreadAndCallbackThreadShareOnlyTheQueues) {
  Mixer mixer(48000);
  std::atomic<bool> done{false};
  std::thread callback([&] {
    Frames out(256 * 2);
    while (!done.load()) mixer.Mix(out.data(), 256);
    mixer.Mix(out.data(), 256);
  });
  for (int round = 0; round < 2000; ++round) {
    auto s = Sound(std::vector<std::int16_t>(64 + round % 64, std::int16_t(round)), 1 + round % 2,
                   8000 + round);
    mixer.Play(round % 5, s.get(), round % 101, round % 3 == 0);
    if (round % 7 == 0) mixer.Stop(round % 5);
    mixer.SetVolume(round % 5, round % 100);
    mixer.Release(std::move(s));
  }
  for (int i = 0; i < 5; ++i) mixer.Stop(i);
  done = true;
  callback.join();
  mixer.Service();
}

}  // namespace
