// The sound operations' promises on the real kit: bad numbers and values only record the
// error code, a bad file is one line and leaves the number as it was, and without an audio
// device every call still works (said once).
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>

#include "platform/kit.h"
#include "platform/kit_diagnostics.h"
#include "tests/files/file_test_support.h"
#include "tests/sound/wav_files.h"
#include "tests/support/kit_test.h"

namespace {

using kit::KitError;
using kit_test::ScratchFolder;
using kit_test::StderrOf;

class SoundCalls : public kit_test::KitTest {
 protected:
  void SetUp() override {
    // No device at all: a driver SDL does not have. The calls must not care.
#ifdef _WIN32
    _putenv_s("SDL_AUDIODRIVER", "no-such-driver");
#else
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
#endif
    KitTest::SetUp();
    tone = folder.Write("tone.wav", kit_test::ToneWav(8000, 440, 0.5, 0.05));
  }
  ScratchFolder folder;
  std::string tone;
};

KitError ErrorOf(void (*call)(int), int sound) {
  kit::ClearError();
  call(sound);
  return kit::LastError();
}

TEST_F(SoundCalls, NumbersAndVolumesAreChecked) {
  std::string said = StderrOf([&] { ASSERT_TRUE(LoadSound(7, tone.c_str())); });
  EXPECT_NE(said.find("no audio device"), std::string::npos) << said;
  struct Case {
    int sound;
    KitError error;
  };
  const Case cases[] = {{7, KitError::None},         {22'000'000, KitError::NoSuchSound},
                        {1, KitError::NoSuchSound},   {0, KitError::BadNumber},
                        {-1, KitError::BadNumber},    {22'000'001, KitError::BadNumber},
                        {INT_MIN, KitError::BadNumber}, {INT_MAX, KitError::BadNumber}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sound);
    EXPECT_EQ(ErrorOf(PlaySound, c.sound), c.error);
    EXPECT_EQ(ErrorOf(LoopSound, c.sound), c.error);
    EXPECT_EQ(ErrorOf(StopSound, c.sound), c.error);
    kit::ClearError();
    SetSoundVolume(c.sound, 50);
    EXPECT_EQ(kit::LastError(), c.error);
  }
  for (int volume : {-1, 101, INT_MIN, INT_MAX}) {
    kit::ClearError();
    SetSoundVolume(7, volume);
    EXPECT_EQ(kit::LastError(), KitError::ValueOutOfRange) << volume;
  }
  for (int volume : {0, 100}) {
    kit::ClearError();
    SetSoundVolume(7, volume);
    EXPECT_EQ(kit::LastError(), KitError::None) << volume;
  }
  struct Load {
    int sound;
    const char* path;
    KitError error;
  };
  const Load loads[] = {{0, tone.c_str(), KitError::BadNumber},
                        {22'000'001, tone.c_str(), KitError::BadNumber},
                        {1, nullptr, KitError::BadArgument},
                        {0, nullptr, KitError::BadNumber}};
  for (const Load& l : loads) {
    kit::ClearError();
    said = StderrOf([&] { EXPECT_FALSE(LoadSound(l.sound, l.path)); });
    EXPECT_EQ(kit::LastError(), l.error) << l.sound;
    EXPECT_EQ(said, "");  // a bad argument is no file to name
  }
  // The silence was said once, at the first load only.
  said = StderrOf([&] { EXPECT_TRUE(LoadSound(8, tone.c_str())); });
  EXPECT_EQ(said, "");
}

TEST_F(SoundCalls, ABadFileIsOneLineAndLeavesTheNumberAsItWas) {
  ASSERT_TRUE(LoadSound(5, tone.c_str()));
  const std::string missing = folder.PathOf("missing.wav");
  const std::string text = folder.Write("notes.wav", {'h', 'i', '\n'});
  kit_test::Bytes cut = kit_test::ToneWav(8000, 440, 0.5, 0.05);
  cut.resize(cut.size() / 2);
  const std::string truncated = folder.Write("cut.wav", cut);
  const std::string adpcm = folder.Write("adpcm.wav", kit_test::Wav({2, 1, 8000, 4}, {1, 2, 3, 4}));
  struct Case {
    std::string path;
    const char* cause;
  };
  const Case cases[] = {{missing, "no such file"}, {text, "not a WAV or Ogg Vorbis file"},
                        {truncated, "truncated"}, {adpcm, "WAV format 2"},
                        {folder.MakeFolder("folder.wav"), ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    for (int sound : {5, 6}) {  // one loaded before, one never
      kit::ClearError();
      const std::string said = StderrOf([&] { EXPECT_FALSE(LoadSound(sound, c.path.c_str())); });
      EXPECT_EQ(kit::LastError(), KitError::BadFile);
      EXPECT_EQ(said.rfind("kit: LoadSound \"" + c.path + "\": ", 0), 0u) << said;
      EXPECT_NE(said.find(c.cause), std::string::npos) << said;
      EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
    EXPECT_EQ(ErrorOf(PlaySound, 5), KitError::None);  // still the tone
    EXPECT_EQ(ErrorOf(PlaySound, 6), KitError::NoSuchSound);
  }
}

}  // namespace
