// The sound bank: events from "SoundBank", random choice among an event's samples, biases.
#include "audio/audio_set.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "audio/fake_audio.h"
#include "foundation/crt_rand.h"
#include "foundation/log.h"
#include "support/test_env.h"

namespace {

using testaudio::FakeAudio;

// Error and warning log lines are routed into logged so tests can search them. TearDown removes
// the callback because the log is one shared instance.
class AudioSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = testenv::MakeTempDir("audio_set");
    fake.SetInitialized(true);
    util::Log::GetInstance().SetCallback([this](const char* line) { logged += line; });
    util::Log::GetInstance().SetMask(util::MSG_ERROR, util::LOG_TO_CALLBACK);
    util::Log::GetInstance().SetMask(util::MSG_WARNING, util::LOG_TO_CALLBACK);
  }
  void TearDown() override { util::Log::GetInstance().SetCallback(nullptr); }
  // Every call overwrites the same bank.lua in the test's temp folder.
  std::string Bank(const std::string& text) {
    std::string path = m_dir + "/bank.lua";
    testenv::WriteFile(path, text);
    return path;
  }

  std::string m_dir;
  std::string logged;
  FakeAudio fake;
};

// Names group into one event regardless of case, keeping file order. A SoundBias of 0 or -3
// becomes 0.1, a missing one 1.0, and 2.5 also becomes 1.0. baseName drops the folder, with either
// slash, and the extension. The bare entry 42 is skipped.
TEST_F(AudioSetTest, LoadsEventsWithTheirSamplesInFileOrder) {
  audio::AudioSet set(&fake);
  ASSERT_TRUE(set.Load(Bank("SoundBank = {\n"
                            " { Name = \"door\", Filename = \"sounds/door_a.ogg\", SoundBias = 0 },\n"
                            " { Name = \"bell\", Filename = \"sounds\\\\bells\\\\bell.ogg\", SoundBias = 2.5 },\n"
                            " { Name = \"DOOR\", Filename = \"sounds/door_b.ogg\", SoundBias = 0.5 },\n"
                            " { Name = \"door\", Filename = \"sounds/door_c.ogg\" },\n"
                            " { Name = \"door\", Filename = \"sounds/door_d.ogg\", SoundBias = -3 },\n"
                            " 42,\n"
                            "}\n")));
  EXPECT_EQ(set.Count(), 2u);
  const audio::AudioSubset* door = set.Find("Door");
  ASSERT_NE(door, nullptr);
  ASSERT_EQ(door->samples.size(), 4u);
  const float biases[] = {0.1f, 0.5f, 1.0f, 0.1f};
  const char* bases[] = {"door_a", "door_b", "door_c", "door_d"};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(door->samples[i].bias, biases[i]) << i;
    EXPECT_EQ(door->samples[i].baseName, bases[i]) << i;
    // The fake reports 2048 bytes per sample, so five samples make the logged 10kb.
    EXPECT_EQ(door->samples[i].size, 2048u);
  }
  EXPECT_EQ(door->samples[0].sampleId, HashName("sounds/door_a.ogg"));
  const audio::AudioSubset* bell = set.Find("bell");
  ASSERT_NE(bell, nullptr);
  EXPECT_EQ(bell->samples[0].bias, 1.0f);
  EXPECT_EQ(bell->samples[0].baseName, "bell");
  EXPECT_EQ(fake.loads.size(), 5u);  // every sample loaded at once, not looping
  EXPECT_EQ(fake.loads[0], "sounds/door_a.ogg");
  EXPECT_NE(logged.find("Audio files 5(10kb)"), std::string::npos) << logged;
}

// Play picks the sample as CrtRand() % 3, so reseeding with 1234 reproduces the expected sequence.
// Each play uses the sample's bias as its volume and stores its channel in lastChannel.
TEST_F(AudioSetTest, PlayPicksWithTheProjectGenerator) {
  audio::AudioSet set(&fake);
  ASSERT_TRUE(set.Load(Bank("SoundBank = {\n"
                            " { Name = \"step\", Filename = \"s0.ogg\", SoundBias = 0.3 },\n"
                            " { Name = \"step\", Filename = \"s1.ogg\", SoundBias = 0.6 },\n"
                            " { Name = \"step\", Filename = \"s2.ogg\", SoundBias = 0.9 },\n"
                            "}\n")));
  for (const char* f : {"s0.ogg", "s1.ogg", "s2.ogg"}) fake.Name(f);
  CrtSrand(1234);
  std::vector<int> expected;
  for (int i = 0; i < 30; ++i) expected.push_back(CrtRand() % 3);
  CrtSrand(1234);
  const audio::AudioSubset* step = set.Find("step");
  for (int i = 0; i < 30; ++i) {
    int64_t channel = set.Play("step");
    ASSERT_GT(channel, 0);
    EXPECT_EQ(step->lastChannel, static_cast<uint32_t>(channel));
    const testaudio::Play& p = fake.Last();
    EXPECT_EQ(p.what, "sample");
    EXPECT_EQ(p.name, "s" + std::to_string(expected[i]) + ".ogg");
    const float biases[] = {0.3f, 0.6f, 0.9f};
    EXPECT_EQ(p.volume, biases[expected[i]]);  // the sample's bias
  }
  EXPECT_EQ(fake.playing.size(), 30u);  // plays overlap: none was stopped
}

// A sample whose load failed keeps size 0, and playing its event returns kNoEvent without a play,
// just as an unknown event name does.
TEST_F(AudioSetTest, UnknownEventsAndFailedSamplesGiveMinusOne) {
  fake.missing.insert("sounds/gone.ogg");
  audio::AudioSet set(&fake);
  ASSERT_TRUE(set.Load(Bank("SoundBank = { { Name = \"gone\", Filename = \"sounds/gone.ogg\" } }")));
  EXPECT_EQ(set.Play("nothing"), audio::AudioSet::kNoEvent);
  EXPECT_EQ(set.Play("gone"), audio::AudioSet::kNoEvent);
  EXPECT_EQ(set.Find("gone")->samples[0].size, 0u);
  EXPECT_TRUE(fake.plays.empty());
}

// A bank that fails to run and a missing file both return false and log the path, and the failed
// load leaves Count at 0.
TEST_F(AudioSetTest, ABankThatDoesNotRunIsReported) {
  audio::AudioSet set(&fake);
  std::string path = Bank("SoundBank = { oops");
  EXPECT_FALSE(set.Load(path));
  EXPECT_NE(logged.find("Unable to load audio-set " + path + "!"), std::string::npos) << logged;
  EXPECT_EQ(set.Count(), 0u);
  logged.clear();
  EXPECT_FALSE(set.Load(m_dir + "/missing.lua"));
  EXPECT_NE(logged.find("Unable to load audio-set "), std::string::npos);
  // No table at all is an empty bank, not an error.
  EXPECT_TRUE(set.Load(Bank("x = 1")));
  EXPECT_EQ(set.Count(), 0u);
}

// The back end plays bank events at their bias, and anything else as a file of that name.
TEST_F(AudioSetTest, SoundEventsFallBackToFiles) {
  fake.useBase = true;
  fake.LoadBank(Bank("SoundBank = { { Name = \"ping\", Filename = \"ping.ogg\", SoundBias = 0.4 } }"));
  fake.Name("ping.ogg");
  fake.Name("pong.ogg");
  EXPECT_NE(fake.PlaySoundEvent("ping", 0.9f), 0u);
  EXPECT_EQ(fake.Last().name, "ping.ogg");
  // A bank event ignores the requested 0.9 and uses its sample's bias, 0.4; a plain file name uses
  // the request.
  EXPECT_EQ(fake.Last().volume, 0.4f);
  EXPECT_NE(fake.PlaySoundEvent("pong.ogg", 0.9f), 0u);
  EXPECT_EQ(fake.Last().name, "pong.ogg");
  EXPECT_EQ(fake.Last().volume, 0.9f);
  fake.SetInitialized(false);
  // Once the fake is no longer initialized, even a bank event returns 0.
  EXPECT_EQ(fake.PlaySoundEvent("ping", 1.0f), 0u);
}

}  // namespace
