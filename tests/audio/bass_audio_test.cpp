// The audio back end over the real sound library, on SDL's dummy audio driver.
#include "audio/bass_audio.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "audio/audio_set.h"
#include "audio/audio_test_files.h"
#include "foundation/crt_rand.h"
#include "foundation/log.h"
#include "platform/sound/sound_api.h"
#include "support/log_capture.h"
#include "support/test_env.h"

namespace {

// Each test works in a folder of its own holding "sounds/...".
class BassAudioTest : public ::testing::Test {
 protected:
  // Moves into a fresh temp folder so the relative sounds/ paths resolve there, and writes a 0.3 s
  // tone, a 2 s tone and a tracker module. TearDown shuts the back end down before restoring the
  // old folder.
  void SetUp() override {
    m_oldDir = std::filesystem::current_path();
    std::string dir = testenv::MakeTempDir("bass_audio");
    std::filesystem::current_path(dir);
    testenv::WriteFile("sounds/beep.wav", testaudio::MakeWav(0.3f));
    testenv::WriteFile("sounds/long.wav", testaudio::MakeWav(2.0f));
    testenv::WriteFile("sounds/tune.mod", testaudio::MakeMod());
  }
  void TearDown() override {
    audio.Shutdown();
    std::filesystem::current_path(m_oldDir);
  }
  // Reads the channel's volume from the sound library; -1 stays if the query fails.
  int32_t VolumeOf(uint32_t channel) {
    int32_t v = -1;
    EXPECT_TRUE(sound::ChannelGetAttributes(channel, &v, nullptr));
    return v;
  }

  audio::BassAudio audio;
  std::filesystem::path m_oldDir;
};

TEST_F(BassAudioTest, EffectVolumeIsVolumeTimesSixTenthsTimesRequest) {
  ASSERT_TRUE(audio.Init(""));
  uint32_t id = audio.LoadSample("sounds/long.wav", false);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(id, HashName("sounds/long.wav"));
  struct Case {
    int32_t sfx;
    float request;
    int32_t expected;
  };
  const Case cases[] = {{70, 1.0f, 42}, {100, 0.5f, 30}, {50, 0.1f, 3}, {100, 1.0f, 60}, {1, 1.0f, 0}};
  for (const Case& c : cases) {
    audio.SetSFXVolume(c.sfx);
    uint32_t channel = audio.PlaySample(id, c.request);
    ASSERT_NE(channel, 0u) << c.sfx;
    EXPECT_EQ(VolumeOf(channel), c.expected) << c.sfx << " x " << c.request;
    EXPECT_TRUE(audio.IsPlaying(channel));
    audio.StopSound(channel);
    EXPECT_FALSE(audio.IsPlaying(channel));
  }
  audio.SetSFXVolume(0);
  EXPECT_EQ(audio.PlaySample(id, 1.0f), 0u);
  EXPECT_EQ(audio.GetSFXVolume(), 0);
}

// LoadSample matches paths regardless of case and returns the first id whatever the loop flag. A
// path that failed once stays failed even after the file appears, and an unknown id gives info 0.
TEST_F(BassAudioTest, SamplesAreSharedByNameAndFailuresRemembered) {
  ASSERT_TRUE(audio.Init(""));
  uint32_t id = audio.LoadSample("sounds/beep.wav", false);
  EXPECT_EQ(audio.LoadSample("SOUNDS/BEEP.WAV", true), id);  // the same sample, whatever the flag
  EXPECT_GT(audio.GetSampleInfo(id), 0u);
  EXPECT_EQ(audio.GetSampleInfo(12345u), 0u);

  EXPECT_EQ(audio.LoadSample("sounds/later.wav", false), 0u);
  testenv::WriteFile("sounds/later.wav", testaudio::MakeWav(0.1f));
  EXPECT_EQ(audio.LoadSample("sounds/later.wav", false), 0u);  // never retried

  testenv::WriteFile("sounds/junk.wav", "this is not a sound file at all");
  EXPECT_EQ(audio.LoadSample("sounds/junk.wav", false), 0u);
}

// A sound file that cannot be decoded is named in the log once; it is never tried again.
TEST_F(BassAudioTest, UndecodableSoundFilesAreNamedOnce) {
  ASSERT_TRUE(audio.Init(""));
  // A whole ogg file from the source tree; the cases below are random bytes, its first 40 bytes
  // and its first half.
  const std::string ogg = testenv::ReadFile(std::string(OSTREL_SOURCE_DIR) + "/data/sounds/tick.ogg");
  ASSERT_GT(ogg.size(), 1000u);
  std::string noise(2000, '\0');
  uint32_t seed = 99;
  for (char& c : noise) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24);
  struct Case {
    const char* file;
    std::string bytes;
  } cases[] = {
      {"sounds/noise.ogg", noise},
      {"sounds/head.ogg", ogg.substr(0, 40)},
      {"sounds/half.ogg", ogg.substr(0, ogg.size() / 2)},
  };
  testenv::WriteFile("sounds/tick.ogg", ogg);
  testenv::LogCapture log;
  for (const Case& c : cases) {
    testenv::WriteFile(c.file, c.bytes);
    EXPECT_EQ(audio.LoadSample(c.file, false), 0u) << c.file;
    EXPECT_EQ(audio.LoadSample(c.file, false), 0u) << c.file;
    EXPECT_EQ(log.Count(std::string("Unable to decode sound file ") + c.file + "!"), 1) << c.file << log.All();
  }
  // A whole file and a missing one say nothing of decoding.
  EXPECT_NE(audio.LoadSample("sounds/tick.ogg", false), 0u);
  EXPECT_EQ(audio.LoadSample("sounds/none.ogg", false), 0u);
  // Three decode messages in all, one per broken file.
  EXPECT_EQ(log.Count("Unable to decode sound file"), 3);
}

// One sample plays at most ten times at once, so the eleventh play returns 0. Stopping one of the
// ten frees a place for a new handle.
TEST_F(BassAudioTest, AtMostTenPlaybacksOfOneSample) {
  ASSERT_TRUE(audio.Init(""));
  uint32_t id = audio.LoadSample("sounds/long.wav", false);
  std::vector<uint32_t> channels;
  for (int i = 0; i < 10; ++i) channels.push_back(audio.PlaySample(id, 1.0f));
  for (uint32_t c : channels) EXPECT_TRUE(audio.IsPlaying(c));
  EXPECT_EQ(audio.PlaySample(id, 1.0f), 0u);
  audio.StopSound(channels[3]);
  uint32_t again = audio.PlaySample(id, 1.0f);
  EXPECT_NE(again, 0u);
  EXPECT_NE(again, channels[3]);  // a new handle: the stopped one stays stopped
  EXPECT_FALSE(audio.IsPlaying(channels[3]));
}

TEST_F(BassAudioTest, MusicOfTheSameFileIsNotRestarted) {
  ASSERT_TRUE(audio.Init(""));
  uint32_t a = audio.PlayMusic("sounds/long.wav", 0.5f, true);
  ASSERT_NE(a, 0u);
  EXPECT_EQ(VolumeOf(a), 35);  // music volume 70 x 0.5
  EXPECT_EQ(audio.PlayMusic("SOUNDS/Long.WAV", 1.0f, true), a);
  EXPECT_EQ(audio.PlayMusic("", 1.0f, true), 0u);
  EXPECT_TRUE(audio.IsPlaying(a));
  audio.SetMusicVolume(40);
  EXPECT_EQ(VolumeOf(a), 20);
  uint32_t b = audio.PlayMusic("sounds/beep.wav", 1.0f, false);
  ASSERT_NE(b, 0u);
  EXPECT_NE(b, a);
  EXPECT_FALSE(audio.IsPlaying(a));  // the new music replaced the old
  audio.StopMusic();
  EXPECT_FALSE(audio.IsPlaying(b));
  EXPECT_EQ(audio.GetMusicChannel(), 0u);
}

// Music samples need a music volume above 5: at 5 nothing plays, and at 6 the channel plays at 6.
TEST_F(BassAudioTest, MusicSamplesNeedAMusicVolumeAboveFive) {
  ASSERT_TRUE(audio.Init(""));
  audio.SetMusicVolume(5);
  EXPECT_EQ(audio.PlayMusic("sounds/long.wav", 1.0f, true), 0u);
  audio.SetMusicVolume(6);
  uint32_t c = audio.PlayMusic("sounds/long.wav", 1.0f, true);
  EXPECT_NE(c, 0u);
  EXPECT_TRUE(audio.IsPlaying(c));
  EXPECT_EQ(VolumeOf(c), 6);
}

// Modules ignore both the limit and the request: volume 3 with a request of 0.5 stays 3. Asking
// for another file stops the module even though that file then fails to load.
TEST_F(BassAudioTest, TrackerModulesPlayAsMusic) {
  ASSERT_TRUE(audio.Init(""));
  audio.SetMusicVolume(3);  // the limit is for samples only
  uint32_t m = audio.PlayMusic("sounds/tune.mod", 0.5f, true);
  ASSERT_NE(m, 0u);
  EXPECT_TRUE(audio.IsPlaying(m));
  EXPECT_EQ(VolumeOf(m), 3);  // the request volume is not applied to modules
  EXPECT_EQ(audio.PlayMusic("sounds/TUNE.mod", 1.0f, true), m);
  uint32_t s = audio.PlayMusic("sounds/missing.xm", 1.0f, true);
  EXPECT_EQ(s, 0u);
  EXPECT_FALSE(audio.IsPlaying(m));  // stopped and freed before the load was tried
}

// Init reads sounds/segments.lua. Names match regardless of case, a missing Bias becomes 1.0 and a
// missing Order becomes 0, and the bare string entry is skipped.
TEST_F(BassAudioTest, SegmentsPlayOnceByName) {
  testenv::WriteFile("sounds/segments.lua",
                     "AudioSegments = {\n"
                     "  { Name = \"Intro\", File = \"sounds/long.wav\", Bias = 0.5, Order = 2, Row = 7 },\n"
                     "  { Name = \"plain\", File = \"sounds/beep.wav\" },\n"
                     "  \"not a table\",\n"
                     "}\n");
  ASSERT_TRUE(audio.Init(""));
  const audio::MusicSegments* intro = audio.FindSegment("intro");
  ASSERT_NE(intro, nullptr);
  EXPECT_EQ(intro->file, "sounds/long.wav");
  EXPECT_EQ(intro->bias, 0.5f);
  EXPECT_EQ(intro->order, 2);
  EXPECT_EQ(intro->row, 7);
  const audio::MusicSegments* plain = audio.FindSegment("PLAIN");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->bias, 1.0f);
  EXPECT_EQ(plain->order, 0);

  // intro plays at music 70 x bias 0.5 = 35.
  EXPECT_TRUE(audio.PlaySegment("intro"));
  EXPECT_EQ(VolumeOf(audio.GetMusicChannel()), 35);
  EXPECT_FALSE(audio.PlaySegment("INTRO"));  // already playing
  audio.StopMusic();
  EXPECT_FALSE(audio.PlaySegment("intro"));  // still the last segment, even stopped
  EXPECT_FALSE(audio.PlaySegment("nothing"));
  EXPECT_TRUE(audio.PlaySegment("plain"));
}

// A segments file that fails to run is logged, but Init still succeeds and no segment can play.
TEST_F(BassAudioTest, BrokenSegmentsFileIsLogged) {
  testenv::WriteFile("sounds/segments.lua", "AudioSegments = {");
  std::string logged;
  util::Log::GetInstance().SetCallback([&](const char* line) { logged += line; });
  util::Log::GetInstance().SetMask(util::MSG_ERROR, util::LOG_TO_CALLBACK);
  ASSERT_TRUE(audio.Init(""));
  util::Log::GetInstance().SetCallback(nullptr);
  EXPECT_NE(logged.find("Unable to load audio segment file sounds/segments.lua!"), std::string::npos) << logged;
  EXPECT_FALSE(audio.PlaySegment("intro"));
}

// A paused channel does not count as playing, and the library reports it as kPaused.
TEST_F(BassAudioTest, PauseAndResumeAllOutput) {
  ASSERT_TRUE(audio.Init(""));
  uint32_t id = audio.LoadSample("sounds/beep.wav", true);
  uint32_t c = audio.PlaySample(id, 1.0f);
  ASSERT_TRUE(audio.IsPlaying(c));
  audio.PauseAll();
  EXPECT_FALSE(audio.IsPlaying(c));
  EXPECT_EQ(sound::ChannelIsActive(c), sound::kPaused);
  audio.ResumeAll();
  EXPECT_TRUE(audio.IsPlaying(c));  // a looping sample is still there
}

// The bank path is given to Init. An event plays its sample at 70 x 0.6 x the sample's bias; a
// name that is not an event is played as a file using the request volume.
TEST_F(BassAudioTest, SoundEventsComeFromTheBankElseFromAFile) {
  testenv::WriteFile("sounds/bank.lua",
                     "SoundBank = {\n"
                     "  { Name = \"ding\", Filename = \"sounds/beep.wav\", SoundBias = 0.5 },\n"
                     "  { Name = \"gone\", Filename = \"sounds/missing.wav\" },\n"
                     "}\n");
  ASSERT_TRUE(audio.Init("sounds/bank.lua"));
  ASSERT_NE(audio.GetAudioSet(), nullptr);
  uint32_t c = audio.PlaySoundEvent("DING", 0.9f);
  ASSERT_NE(c, 0u);
  EXPECT_EQ(VolumeOf(c), 21);  // 70 x 0.6 x the sample's bias 0.5; the request volume is not used
  uint32_t f = audio.PlaySoundEvent("sounds/long.wav", 0.5f);  // not an event: a file
  ASSERT_NE(f, 0u);
  // A file plays at 70 x 0.6 x the request 0.5 = 21.
  EXPECT_EQ(VolumeOf(f), 21);
  // The event exists but its file is missing, so nothing plays.
  EXPECT_EQ(audio.PlaySoundEvent("gone", 1.0f), 0u);
}

// Points SDL at a driver name that does not exist so that Init fails, and restores the variable
// before checking. After that every call returns 0 or false.
TEST_F(BassAudioTest, WithoutADeviceEverythingIsSilentAndSafe) {
  const char* old = std::getenv("SDL_AUDIODRIVER");
  std::string keep = old ? old : "";
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  std::string logged;
  util::Log::GetInstance().SetCallback([&](const char* line) { logged += line; });
  util::Log::GetInstance().SetMask(util::MSG_WARNING, util::LOG_TO_CALLBACK);
  EXPECT_FALSE(audio.Init("sounds/bank.lua"));
  util::Log::GetInstance().SetCallback(nullptr);
  if (old) setenv("SDL_AUDIODRIVER", keep.c_str(), 1); else unsetenv("SDL_AUDIODRIVER");
  EXPECT_NE(logged.find("Unable to load BASS sound system!"), std::string::npos) << logged;
  EXPECT_FALSE(audio.IsInitialized());
  EXPECT_EQ(audio.LoadSample("sounds/beep.wav", false), 0u);
  EXPECT_EQ(audio.PlaySoundEvent("sounds/beep.wav", 1.0f), 0u);
  EXPECT_EQ(audio.PlayMusic("sounds/long.wav", 1.0f, true), 0u);
  EXPECT_EQ(audio.PlayMusicSample(1, 1.0f), 0u);
  EXPECT_EQ(audio.PlaySample(1, 1.0f), 0u);
  EXPECT_FALSE(audio.PlaySegment("x"));
  EXPECT_FALSE(audio.IsPlaying(1));
  audio.StopSound(1);
  audio.StopMusic();
  audio.PauseAll();
  audio.ResumeAll();
  audio.SetMusicVolume(50);
  audio.SetChannelVolume(1, 1.0f);
  EXPECT_EQ(audio.GetSampleInfo(1), 0u);
  // The library itself refuses every call without crashing.
  EXPECT_EQ(sound::SampleGetChannel(1, false), 0u);
  EXPECT_FALSE(sound::ChannelPlay(1, true));
  EXPECT_EQ(sound::ErrorGetCode(), sound::kErrorNotInit);
  EXPECT_EQ(sound::SampleCreate(100, 44100, 1, 8, 0), nullptr);
}

// SampleCreate returns a buffer for the program to fill, and SampleCreateDone turns the pending
// buffer into a sample. After SampleFree, the old channel handle fails with kErrorHandle, and Free
// leaves the library uninitialized.
TEST(SoundLibrary, ProgramMadeSamplesPlay) {
  ASSERT_TRUE(sound::Init(1, 44100));
  // A buffer of 44100 x 2 bytes, filled below as 44100 16-bit values; the 8 matches the
  // maxPlaybacks read back.
  void* buffer = sound::SampleCreate(44100 * 2, 44100, 1, 8, 0);
  ASSERT_NE(buffer, nullptr);
  auto* pcm = static_cast<int16_t*>(buffer);
  for (int i = 0; i < 44100; ++i) pcm[i] = static_cast<int16_t>((i % 100) * 200 - 10000);
  sound::Handle sample = sound::SampleCreateDone();
  ASSERT_NE(sample, 0u);
  EXPECT_EQ(sound::SampleCreateDone(), 0u);  // nothing pending any more
  sound::SampleInfo info;
  ASSERT_TRUE(sound::SampleGetInfo(sample, &info));
  EXPECT_EQ(info.length, 44100u * 4u);  // one second of 16-bit stereo at the device rate
  EXPECT_EQ(info.maxPlaybacks, 8u);
  sound::Handle channel = sound::SampleGetChannel(sample, false);
  // 80 and -50 are read back below as volume and pan.
  ASSERT_TRUE(sound::ChannelSetAttributes(channel, -1, 80, -50));
  ASSERT_TRUE(sound::ChannelPlay(channel, true));
  EXPECT_EQ(sound::ChannelIsActive(channel), sound::kPlaying);
  int32_t v = 0, pan = 0;
  EXPECT_TRUE(sound::ChannelGetAttributes(channel, &v, &pan));
  EXPECT_EQ(v, 80);
  EXPECT_EQ(pan, -50);
  // Stopping the sample stops its channel too.
  EXPECT_TRUE(sound::SampleStop(sample));
  EXPECT_EQ(sound::ChannelIsActive(channel), sound::kStopped);
  EXPECT_TRUE(sound::SampleFree(sample));
  EXPECT_FALSE(sound::ChannelPlay(channel, true));
  EXPECT_EQ(sound::ErrorGetCode(), sound::kErrorHandle);
  EXPECT_TRUE(sound::Free());
  EXPECT_FALSE(sound::IsInitialized());
}

}  // namespace
