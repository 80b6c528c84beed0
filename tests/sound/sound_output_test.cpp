// What the real kit plays, heard through SDL's disk driver: it writes the device's frames
// (interleaved stereo 16-bit at 48 kHz, as the kit opens it) to a file at the pace a sound
// card would take them. Each capture starts the kit, plays, waits and shuts the kit down,
// which closes the device and the file; the checks look at where the sound starts, not at
// exact times, so a slow machine only moves the start.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/kit.h"
#include "platform/kit_diagnostics.h"
#include "tests/files/file_test_support.h"
#include "tests/sound/wav_files.h"
#include "tests/support/kit_test.h"
// After gtest and the kit, as elsewhere.
#include <SDL.h>
#include <dlfcn.h>

// A sound card that will not take 48 kHz: while set, the device the kit opens is asked for
// this rate instead and reports it, as a card fixed at 44.1 kHz answers. Defined here, the
// program's own SDL_OpenAudioDevice is the one the kit calls; it passes on to SDL's.
namespace {
int fixedDeviceRate = 0;
}  // namespace

extern "C" SDL_AudioDeviceID SDL_OpenAudioDevice(const char* device, int iscapture,
                                                 const SDL_AudioSpec* desired,
                                                 SDL_AudioSpec* obtained, int allowedChanges) {
  using Open = SDL_AudioDeviceID (*)(const char*, int, const SDL_AudioSpec*, SDL_AudioSpec*, int);
  const auto sdls = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "SDL_OpenAudioDevice"));
  SDL_AudioSpec asked = *desired;
  if (fixedDeviceRate != 0) asked.freq = fixedDeviceRate;
  return sdls(device, iscapture, &asked, obtained, allowedChanges);
}

namespace {

using kit_test::ScratchFolder;
using kit_test::ToneWav;

constexpr int DeviceRate = 48000;
constexpr int Quiet = 64;  // below this a sample is silence (the tones are thousands)

struct Capture {
  std::vector<std::int16_t> left, right;
  std::size_t start = 0, end = 0;  // the first and one past the last sounding frame
  int rate = DeviceRate;           // the device's frames a second
  double Seconds() const { return double(end - start) / rate; }
};

void Wait(double seconds) {
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

Capture Record(ScratchFolder& folder, const std::function<void()>& play) {
  const std::string file = folder.PathOf("device.raw");
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  EXPECT_TRUE(kit_test::StartKit());
  play();
  kit_test::EndKit();
  std::ifstream in(file, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Capture c;
  if (fixedDeviceRate != 0) c.rate = fixedDeviceRate;
  const std::size_t frames = bytes.size() / 4;
  const auto* samples = reinterpret_cast<const std::int16_t*>(bytes.data());
  bool any = false;
  for (std::size_t i = 0; i < frames; ++i) {
    c.left.push_back(samples[2 * i]);
    c.right.push_back(samples[2 * i + 1]);
    if (std::abs(samples[2 * i]) > Quiet || std::abs(samples[2 * i + 1]) > Quiet) {
      if (!any) c.start = i;
      any = true;
      c.end = i + 1;
    }
  }
  return c;
}

// Pitch from the rising zero crossings of the sounding part of the left side.
double Pitch(const Capture& c) {
  int crossings = 0;
  std::size_t first = 0, last = 0;
  for (std::size_t i = c.start + 1; i < c.end; ++i) {
    if (c.left[i - 1] < 0 && c.left[i] >= 0) {
      if (crossings++ == 0) first = i;
      last = i;
    }
  }
  return crossings > 1 ? (crossings - 1) * double(c.rate) / double(last - first) : 0;
}

int Peak(const Capture& c) {
  int peak = 0;
  for (std::size_t i = c.start; i < c.end; ++i) peak = std::max(peak, std::abs(int(c.left[i])));
  return peak;
}

class SoundOutput : public testing::Test {
 protected:
  ScratchFolder folder;
  std::string Tone(const std::string& name, int rate, double hz, double amplitude, double seconds) {
    return folder.Write(name, ToneWav(rate, hz, amplitude, seconds));
  }
};

TEST_F(SoundOutput, ToneAtItsPitchAndLengthFromEitherRate) {
  struct Case {
    const char* name;
    int rate;
  };
  // 22,050 Hz is resampled to the device's 48 kHz: the same pitch and length come out.
  for (const Case& c : {Case{"48 kHz", 48000}, Case{"22.05 kHz", 22050}}) {
    SCOPED_TRACE(c.name);
    const std::string path = Tone("tone.wav", c.rate, 440, 0.25, 0.5);
    const Capture heard = Record(folder, [&] {
      ASSERT_TRUE(LoadSound(1, path.c_str()));
      PlaySound(1);
      Wait(0.9);
    });
    EXPECT_NEAR(Pitch(heard), 440, 2);
    EXPECT_NEAR(heard.Seconds(), 0.5, 0.01);
    EXPECT_NEAR(Peak(heard), 0.25 * 32767, 0.25 * 32767 * 0.02);
    EXPECT_EQ(heard.left, heard.right);  // mono on both sides
  }
}

// A device that grants another rate than the 48 kHz asked: the mixer resamples to the rate
// granted, so pitch and length stay (told 48 kHz, it would play 9 % slow and low).
TEST_F(SoundOutput, ADeviceAtAnotherRateKeepsPitchAndLength) {
  for (int rate : {44100, 22050}) {
    SCOPED_TRACE(rate);
    const std::string path = Tone("tone.wav", 48000, 440, 0.25, 0.5);
    fixedDeviceRate = rate;
    const Capture heard = Record(folder, [&] {
      ASSERT_TRUE(LoadSound(1, path.c_str()));
      PlaySound(1);
      Wait(0.9);
    });
    fixedDeviceRate = 0;
    EXPECT_NEAR(Pitch(heard), 440, 2);
    EXPECT_NEAR(heard.Seconds(), 0.5, 0.01);
  }
}

TEST_F(SoundOutput, VoicesSumAndVolumeScales) {
  const std::string path = Tone("tone.wav", 48000, 440, 0.25, 0.3);
  const double full = 0.25 * 32767;
  struct Case {
    const char* name;
    int voices, volume;
    double peak;
  };
  const Case cases[] = {{"one voice", 1, 100, full},
                        {"two voices of it at once", 2, 100, 2 * full},
                        {"volume 50", 1, 50, full / 2},
                        {"two voices at volume 50", 2, 50, full}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Capture heard = Record(folder, [&] {
      ASSERT_TRUE(LoadSound(3, path.c_str()));
      SetSoundVolume(3, c.volume);
      for (int i = 0; i < c.voices; ++i) PlaySound(3);
      Wait(0.6);
    });
    EXPECT_NEAR(Peak(heard), c.peak, c.peak * 0.02);
    EXPECT_NEAR(Pitch(heard), 440, 2);
  }
}

TEST_F(SoundOutput, LoopRunsUntilStopAndStopSilencesAtOnce) {
  const std::string path = Tone("short.wav", 48000, 440, 0.25, 0.1);
  std::chrono::steady_clock::time_point looped, stopped;
  const Capture heard = Record(folder, [&] {
    ASSERT_TRUE(LoadSound(2, path.c_str()));
    LoopSound(2);
    looped = std::chrono::steady_clock::now();
    Wait(0.5);
    StopSound(2);
    stopped = std::chrono::steady_clock::now();
    Wait(0.4);
  });
  const double asked = std::chrono::duration<double>(stopped - looped).count();
  // Five times the sound's own length, ending within two device buffers (about 43 ms) of the
  // stop, and silence from there on (end is the last sounding frame of the whole capture).
  EXPECT_GT(heard.Seconds(), 0.45);
  EXPECT_NEAR(heard.Seconds(), asked, 0.05);
  EXPECT_GT(heard.left.size() - heard.end, std::size_t(0.3 * DeviceRate));
  EXPECT_NEAR(Pitch(heard), 440, 2);
}

TEST_F(SoundOutput, ALoadedAgainNumberPlaysItsNewSoundAndTheOldOnePlaysOut) {
  const std::string low = Tone("low.wav", 48000, 220, 0.25, 0.3);
  const std::string high = Tone("high.wav", 48000, 880, 0.25, 0.3);
  const Capture heard = Record(folder, [&] {
    ASSERT_TRUE(LoadSound(1, low.c_str()));
    PlaySound(1);
    ASSERT_TRUE(LoadSound(1, high.c_str()));  // while the first still plays
    Wait(0.5);
    PlaySound(1);
    Wait(0.5);
  });
  Capture first = heard, second = heard;
  first.end = heard.start + std::size_t(0.28 * DeviceRate);
  second.start = heard.end - std::size_t(0.28 * DeviceRate);
  EXPECT_NEAR(Pitch(first), 220, 2);
  EXPECT_NEAR(Pitch(second), 880, 4);
}

}  // namespace
