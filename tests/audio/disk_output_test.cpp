// A sound event played through the manager reaches the output device: SDL's disk driver
// writes the mixed 16-bit stereo stream into a file, which is read back here.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "audio/audio_manager.h"
#include "audio/audio_set.h"
#include "audio/bass_audio.h"
#include "support/test_env.h"

namespace {

class CrackleData : public audio::AudioData {
 public:
  int32_t GetThemeCount() const override { return 0; }
  int32_t GetStingCount() const override { return 0; }
  int32_t GetSoundCount() const override { return 2; }
  int32_t GetLoopCount() const override { return 0; }
  std::string GetThemeName(int32_t) const override { return ""; }
  std::string GetStingName(int32_t) const override { return ""; }
  std::string GetSoundName(int32_t i) const override { return i == 1 ? "crackle" : ""; }
  std::string GetLoopName(int32_t) const override { return ""; }
};

// Frames are 4 bytes (two 16-bit channels).
bool AnyNonSilent(const std::string& raw, size_t from, size_t to) {
  to = std::min(to, raw.size()) & ~size_t(1);
  for (size_t i = from & ~size_t(1); i + 1 < to; i += 2) {
    int16_t v = static_cast<int16_t>(static_cast<uint8_t>(raw[i]) | (static_cast<uint8_t>(raw[i + 1]) << 8));
    if (v > 64 || v < -64) return true;
  }
  return false;
}

// Waits until the output file holds at least size bytes (the driver writes in real time).
std::string WaitForOutput(const std::string& path, size_t size) {
  std::string raw;
  for (int i = 0; i < 1000; ++i) {
    raw = testenv::ReadFile(path);
    if (raw.size() >= size) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return raw;
}

TEST(AudioDiskOutput, SoundEventIsHeardUntilStopped) {
  std::filesystem::path oldDir = std::filesystem::current_path();
  std::string dir = testenv::MakeTempDir("audio_disk");
  std::filesystem::current_path(dir);
  std::filesystem::create_directories("sounds");
  // A long sound of the demo data, made by tools/gen_sounds.
  std::filesystem::copy_file(std::string(OSTREL_SOURCE_DIR) + "/data/sounds/fire.ogg", "sounds/fire.ogg");
  testenv::WriteFile("sounds/soundbank.lua",
                     "SoundBank = { { Name = \"crackle\", Filename = \"sounds/fire.ogg\", SoundBias = 1.0 } }\n");
  const std::string out = dir + "/output.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);

  {
    audio::BassAudio backEnd;
    audio::AudioManager manager;
    manager.SetBackEnd(&backEnd);
    manager.Init(new CrackleData, true);
    ASSERT_TRUE(backEnd.IsInitialized());
    ASSERT_NE(backEnd.GetAudioSet()->Find("crackle"), nullptr);

    const size_t second = 44100 * 4;
    std::string before = WaitForOutput(out, second / 4);
    ASSERT_GE(before.size(), second / 4);
    EXPECT_FALSE(AnyNonSilent(before, 0, before.size()));  // nothing plays yet

    manager.PlaySound("crackle", false);
    manager.Update(0.02f);
    uint32_t channel = manager.GetSoundSlot(1)->channel;
    ASSERT_NE(channel, 0u);
    EXPECT_TRUE(manager.IsEventPlaying("crackle"));

    size_t start = before.size();
    std::string playing = WaitForOutput(out, start + second / 2);
    EXPECT_TRUE(AnyNonSilent(playing, start, playing.size()));

    backEnd.StopSound(channel);
    manager.Update(0.02f);
    EXPECT_FALSE(manager.IsEventPlaying("crackle"));
    EXPECT_EQ(manager.GetSoundSlot(1)->channel, 0u);
    // Skip what was already mixed when the sound stopped, then expect silence.
    size_t stopped = testenv::ReadFile(out).size() + 16384;
    std::string after = WaitForOutput(out, stopped + second / 2);
    ASSERT_GE(after.size(), stopped + second / 2);
    EXPECT_FALSE(AnyNonSilent(after, stopped, after.size()));
    backEnd.Shutdown();
  }
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::filesystem::current_path(oldDir);
}

}  // namespace
