// The Flash kit's sound handler over the real sound library, on SDL's dummy audio driver.
#include "audio/bass_sound_handler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sound/sound_api.h"

namespace {

// Collects every message the kit logs as "E:" for errors or "C:" otherwise, followed by the text.
// The vector is static, so SetUp must clear it for each test.
struct KitLog {
  static std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
  }
  static void Log(bool error, const char* message) { Lines().push_back((error ? "E:" : "C:") + std::string(message)); }
};

class SoundHandlerTest : public ::testing::Test {
 protected:
  // The sound library is started first so the handler can load samples. The log is cleared before
  // the callback is registered, so only this test's messages are checked. TearDown reverses the
  // order.
  void SetUp() override {
    ASSERT_TRUE(sound::Init(1, 44100));
    KitLog::Lines().clear();
    gameswf::register_log_callback(&KitLog::Log);
  }
  void TearDown() override {
    gameswf::register_log_callback(nullptr);
    sound::Free();
  }
  // 4410 16-bit samples at a constant 1000; each create_sound call passes twice the count as the
  // byte size.
  std::vector<int16_t> pcm = std::vector<int16_t>(4410, 1000);
};

TEST_F(SoundHandlerTest, NativeSamplesBecomeSamplesAndOtherFormatsEmptyEntries) {
  BassSoundHandler h;
  const int a = h.create_sound(pcm.data(), int(pcm.size() * 2), int(pcm.size()), gameswf::sound_handler::FORMAT_NATIVE16,
                               22050, false);
  const int b = h.create_sound(pcm.data(), int(pcm.size() * 2), int(pcm.size()), gameswf::sound_handler::FORMAT_ADPCM,
                               22050, false);
  // Entries are numbered in creation order, and an entry is added even when loading fails.
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  ASSERT_EQ(h.GetSounds().size(), 2u);
  sound::SampleInfo info;
  EXPECT_TRUE(sound::SampleGetInfo(h.GetSounds()[0], &info));
  // An ADPCM entry holds handle 0, and its failure logs two error lines.
  EXPECT_EQ(h.GetSounds()[1], 0u);
  EXPECT_EQ(KitLog::Lines(), (std::vector<std::string>{"E:Unable to load sound\n", "E:BASS Error Code 0\n"}));
}

TEST_F(SoundHandlerTest, StopEmptiesTheEntryAndDeleteKeepsIt) {
  BassSoundHandler h;
  const int a = h.create_sound(pcm.data(), int(pcm.size() * 2), int(pcm.size()), gameswf::sound_handler::FORMAT_NATIVE16,
                               44100, true);
  const int b = h.create_sound(pcm.data(), int(pcm.size() * 2), int(pcm.size()), gameswf::sound_handler::FORMAT_NATIVE16,
                               44100, false);
  h.play_sound(a, 1);
  h.stop_sound(a);
  // Stopping clears the table entry. Deleting frees the sample but leaves its old handle in place.
  EXPECT_EQ(h.GetSounds()[a], 0u);
  const sound::Handle sample = h.GetSounds()[b];
  h.delete_sound(b);
  EXPECT_EQ(h.GetSounds()[b], sample);
  sound::SampleInfo info;
  EXPECT_FALSE(sound::SampleGetInfo(sample, &info));
  // Handles outside the table are ignored.
  h.stop_sound(-1);
  h.delete_sound(7);
  h.play_sound(9, 2);
}

TEST_F(SoundHandlerTest, ALoopCountReplaysTheSampleAsItEnds) {
  BassSoundHandler h;
  // Four seconds at 44100 Hz, so the first 0.1 s advance finds the sample still playing.
  std::vector<int16_t> longer(44100 * 4, 500);
  const int a = h.create_sound(longer.data(), int(longer.size() * 2), int(longer.size()),
                               gameswf::sound_handler::FORMAT_NATIVE16, 44100, false);
  h.play_sound(a, 3);
  // A count of 3 leaves 2 repeats. Each advance after the sample stops replays it and takes one,
  // giving 2, 1, 0. A count of 1 leaves none.
  EXPECT_EQ(h.GetRepeatsLeft(a), 2);
  h.advance(0.1f);  // still playing
  EXPECT_EQ(h.GetRepeatsLeft(a), 2);
  sound::SampleStop(h.GetSounds()[a]);  // as if it had played to its end
  h.advance(0.1f);
  EXPECT_EQ(h.GetRepeatsLeft(a), 1);
  sound::SampleStop(h.GetSounds()[a]);
  h.advance(0.1f);
  EXPECT_EQ(h.GetRepeatsLeft(a), 0);
  h.play_sound(a, 1);
  EXPECT_EQ(h.GetRepeatsLeft(a), 0);
}

}  // namespace
