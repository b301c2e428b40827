// The audio manager's sequencing of themes, stings, loops and sound events, on a fake back end.
#include "audio/audio_manager.h"

#include <gtest/gtest.h>

#include "audio/fake_audio.h"
#include "game/zav_audio_data.h"

namespace {

using testaudio::FakeAudio;

// Fixed counts: three themes, one sting, three sounds and two loops. Index 0 of sounds and every
// loop index except 1 have an empty name, which is what an unknown name falls back to in the
// PlaySound and loop tests.
class TestData : public audio::AudioData {
 public:
  int32_t GetStartTheme() const override { return startTheme; }
  bool UseCache() const override { return caching; }
  // Only t_field loops, which is why its entry in the Init loads list ends with ' loop'.
  bool IsThemeLooping(int32_t theme) const override { return theme == 2; }
  int32_t GetThemeCount() const override { return 3; }
  int32_t GetStingCount() const override { return 1; }
  int32_t GetSoundCount() const override { return 3; }
  int32_t GetLoopCount() const override { return 2; }
  std::string GetThemeName(int32_t i) const override { return kThemes[i]; }
  std::string GetStingName(int32_t i) const override { return "s_alarm"; }
  std::string GetSoundName(int32_t i) const override { return kSounds[i]; }
  std::string GetLoopName(int32_t i) const override { return i == 1 ? "rain" : ""; }
  // The manager passes its theme index by reference. With nextTheme at -1 the index is left as is
  // and the same theme replays; any value of 0 or more redirects the next play, as
  // ThemeEndedMayChooseTheNextTheme checks.
  void OnThemeEnded(int32_t& theme) override {
    ++themeEnded;
    if (nextTheme >= 0) theme = nextTheme;
  }
  // Only counts: the theme index is untouched, so after a sting the interrupted theme starts
  // again.
  void OnStingEnded(int32_t& theme) override { ++stingEnded; }

  static constexpr const char* kThemes[3] = {"t_main", "t_cave", "t_field"};
  static constexpr const char* kSounds[3] = {"", "click", "door"};
  int32_t startTheme = 0;
  bool caching = true;
  int32_t nextTheme = -1;
  int themeEnded = 0;
  int stingEnded = 0;
};

class AudioManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Registers each theme and the sting path with the fake. The game-data test skips this and
    // compares plays by HashName id instead of by name.
    for (const char* t : TestData::kThemes) fake.Name("sounds/" + std::string(t) + ".ogg");
    fake.Name("sounds/s_alarm.ogg");
    // The back end is set before Init; NothingHappensBeforeInit shows that calls made before Init
    // play nothing.
    man.SetBackEnd(&fake);
  }
  // Init hands data to the manager, so tests that never call Init must delete data themselves.
  void Init() { man.Init(data, true); }
  size_t Plays() const { return fake.plays.size(); }

  FakeAudio fake;
  TestData* data = new TestData;  // owned by the manager after Init
  audio::AudioManager man;
};

// Init reads the bank file 'sounds/soundbank.lua'. It loads the themes in index order and then the
// sting, and only t_field carries the loop flag, shown by the fake as a trailing ' loop'. It then
// plays startTheme, here 1, as a music sample at full volume, so the pass count starts at 1.
TEST_F(AudioManagerTest, InitLoadsThemesAndStingsAndStartsTheStartTheme) {
  data->startTheme = 1;
  Init();
  EXPECT_EQ(fake.initFile, "sounds/soundbank.lua");
  EXPECT_EQ(fake.loads, (std::vector<std::string>{"sounds/t_main.ogg", "sounds/t_cave.ogg",
                                                  "sounds/t_field.ogg loop", "sounds/s_alarm.ogg"}));
  ASSERT_EQ(Plays(), 1u);
  EXPECT_EQ(fake.Last().what, "music_sample");
  EXPECT_EQ(fake.Last().name, "sounds/t_cave.ogg");
  EXPECT_EQ(fake.Last().volume, 1.0f);
  EXPECT_EQ(man.GetMusicChannel(), fake.Last().channel);
  EXPECT_EQ(man.GetThemeIndex(), 1);
  EXPECT_EQ(man.GetThemePasses(), 1);
}

// While the theme plays, Update starts nothing. Once the fake ends the music channel, the next
// Update calls OnThemeEnded once, keeps index 0 because nextTheme is -1, replays t_main and raises
// the passes from 1 to 2.
TEST_F(AudioManagerTest, ThemeRestartsAtItsEndAndTellsTheGame) {
  Init();
  man.Update(0.02f);
  EXPECT_EQ(Plays(), 1u);  // still playing: nothing new
  fake.End(man.GetMusicChannel());
  man.Update(0.02f);
  ASSERT_EQ(Plays(), 2u);
  EXPECT_EQ(fake.Last().name, "sounds/t_main.ogg");
  EXPECT_EQ(data->themeEnded, 1);
  EXPECT_EQ(man.GetThemePasses(), 2);
  EXPECT_TRUE(fake.IsPlaying(man.GetMusicChannel()));
}

// nextTheme is set after Init, so it only acts at the first end: OnThemeEnded writes 2 into the
// manager's index and the replay is t_field.
TEST_F(AudioManagerTest, ThemeEndedMayChooseTheNextTheme) {
  Init();
  data->nextTheme = 2;
  fake.End(man.GetMusicChannel());
  man.Update(0.02f);
  EXPECT_EQ(man.GetThemeIndex(), 2);
  EXPECT_EQ(fake.Last().name, "sounds/t_field.ogg");
}

// SetTheme with false only records index 1 (the name matches regardless of case) and resets passes
// to 0. The old channel plays on until it ends. The switch then starts t_cave without calling
// OnThemeEnded, and only the following end of t_cave is reported.
TEST_F(AudioManagerTest, ThemeChangeWaitsForTheEndWithoutCallback) {
  Init();
  uint32_t first = man.GetMusicChannel();
  man.SetTheme("T_CAVE", false);
  EXPECT_EQ(man.GetThemeIndex(), 1);
  EXPECT_EQ(man.GetThemePasses(), 0);
  man.Update(0.02f);
  EXPECT_EQ(Plays(), 1u);  // the old theme keeps playing
  fake.End(first);
  man.Update(0.02f);
  ASSERT_EQ(Plays(), 2u);
  EXPECT_EQ(fake.Last().name, "sounds/t_cave.ogg");
  EXPECT_EQ(data->themeEnded, 0);  // the first start of a selected theme is silent
  fake.End(man.GetMusicChannel());
  man.Update(0.02f);
  EXPECT_EQ(data->themeEnded, 1);  // its own ending is told
  EXPECT_EQ(fake.Last().name, "sounds/t_cave.ogg");
}

// With startNow true, naming the current theme changes nothing, while a different theme plays at
// once with passes 1. An unknown name selects index 0 and plays t_main.
TEST_F(AudioManagerTest, ThemeChangeWithStartNowAndSameTheme) {
  Init();
  man.SetTheme("t_main", true);  // the current theme: nothing
  EXPECT_EQ(Plays(), 1u);
  man.SetTheme("t_field", true);
  ASSERT_EQ(Plays(), 2u);
  EXPECT_EQ(fake.Last().name, "sounds/t_field.ogg");
  EXPECT_EQ(man.GetThemePasses(), 1);
  man.SetTheme("no_such_theme", true);  // unknown names select index 0
  EXPECT_EQ(man.GetThemeIndex(), 0);
  EXPECT_EQ(fake.Last().name, "sounds/t_main.ogg");
}

// The sting plays on the music channel at once and sets passes to 0. When that channel ends,
// Update calls OnStingEnded instead of OnThemeEnded, clears the sting flag and starts the
// interrupted t_main again as a music sample.
TEST_F(AudioManagerTest, StingInterruptsThemeAndThemeResumesFromItsStart) {
  Init();
  man.SetSting("s_alarm");
  ASSERT_EQ(Plays(), 2u);
  EXPECT_EQ(fake.Last().name, "sounds/s_alarm.ogg");
  EXPECT_TRUE(man.IsStingPlaying());
  EXPECT_EQ(man.GetThemePasses(), 0);
  fake.End(man.GetMusicChannel());
  man.Update(0.02f);
  EXPECT_EQ(data->stingEnded, 1);
  EXPECT_EQ(data->themeEnded, 0);
  EXPECT_FALSE(man.IsStingPlaying());
  ASSERT_EQ(Plays(), 3u);
  EXPECT_EQ(fake.Last().what, "music_sample");
  EXPECT_EQ(fake.Last().name, "sounds/t_main.ogg");
}

// With UseCache false, Init loads nothing. Themes and stings go to the back end as music files by
// path, not as cached music samples.
TEST_F(AudioManagerTest, WithoutCacheThemesPlayAsMusicFiles) {
  data->caching = false;
  Init();
  EXPECT_TRUE(fake.loads.empty());
  ASSERT_EQ(Plays(), 1u);
  EXPECT_EQ(fake.Last().what, "music");
  EXPECT_EQ(fake.Last().name, "sounds/t_main.ogg");
  man.SetSting("s_alarm");
  EXPECT_EQ(fake.Last().what, "music");
  EXPECT_EQ(fake.Last().name, "sounds/s_alarm.ogg");
}

// A missing theme file leaves the music channel at 0, and every Update takes that as an ended
// theme: two Updates give two OnThemeEnded calls while the channel stays 0.
TEST_F(AudioManagerTest, MissingThemeCountsAsEndedEveryUpdate) {
  fake.missing.insert("sounds/t_main.ogg");
  Init();
  EXPECT_EQ(man.GetMusicChannel(), 0u);
  man.Update(0.02f);
  man.Update(0.02f);
  EXPECT_EQ(data->themeEnded, 2);
  EXPECT_EQ(man.GetMusicChannel(), 0u);
}

// PlaySound without playNow only adds to slot 1's pending count, here 3, and IsEventPlaying
// already reports true. The next Update plays the event once at volume 1 and clears pending. After
// the channel ends, a later Update resets the slot channel to 0 without replaying.
TEST_F(AudioManagerTest, SoundRequestedThreeTimesPlaysOnceAtTheNextUpdate) {
  Init();
  size_t before = Plays();
  for (int i = 0; i < 3; ++i) man.PlaySound("click", false);
  EXPECT_EQ(Plays(), before);
  EXPECT_EQ(man.GetSoundSlot(1)->pending, 3);
  EXPECT_TRUE(man.IsEventPlaying("click"));  // pending counts as playing
  man.Update(0.02f);
  ASSERT_EQ(Plays(), before + 1);
  EXPECT_EQ(fake.Last().what, "event");
  EXPECT_EQ(fake.Last().name, "click");
  EXPECT_EQ(fake.Last().volume, 1.0f);
  EXPECT_EQ(man.GetSoundSlot(1)->pending, 0);
  EXPECT_TRUE(man.IsEventPlaying("click"));
  fake.End(fake.Last().channel);
  man.Update(0.02f);
  EXPECT_EQ(man.GetSoundSlot(1)->channel, 0u);
  EXPECT_FALSE(man.IsEventPlaying("click"));
  EXPECT_EQ(Plays(), before + 1);
}

// playNow plays at once. A bias of 0 neither plays nor adds to pending. A bias of 0.5 is queued
// and then flushed by Update at volume 0.5.
TEST_F(AudioManagerTest, PlayNowAndBias) {
  Init();
  size_t before = Plays();
  man.PlaySound("door", true);
  ASSERT_EQ(Plays(), before + 1);
  EXPECT_EQ(fake.Last().name, "door");

  man.PlaySoundWithBias("door", 0.0f, true);  // volume 0 flags nothing
  EXPECT_EQ(Plays(), before + 1);
  EXPECT_EQ(man.GetSoundSlot(2)->pending, 0);

  man.PlaySoundWithBias("door", 0.5f, false);
  man.Update(0.02f);
  EXPECT_EQ(fake.Last().name, "door");
  EXPECT_EQ(fake.Last().volume, 0.5f);

  man.PlaySound("whatever", true);  // unknown: index 0, the empty name
  EXPECT_EQ(fake.Last().name, "");
}

// PlayLoop matches names regardless of case and counts references: the first call starts the loop
// and the second only raises references to 2. Each Update after the loop channel ends starts the
// loop again while references remain.
TEST_F(AudioManagerTest, LoopsRestartWhileReferencedAndCarryTheirCount) {
  Init();
  size_t before = Plays();
  man.PlayLoop("rain");
  man.PlayLoop("RAIN");
  ASSERT_EQ(Plays(), before + 1);  // the second reference does not start another
  EXPECT_EQ(man.GetLoopSlot(1)->references, 2);
  EXPECT_TRUE(man.IsLoopActive("rain"));

  fake.End(man.GetLoopSlot(1)->channel);
  man.Update(0.02f);
  ASSERT_EQ(Plays(), before + 2);  // ended: started again
  EXPECT_EQ(fake.Last().name, "rain");

  // Without force, StopLoop removes one reference, so one is left and the loop still counts as
  // active.
  man.StopLoop("rain", false);
  EXPECT_TRUE(man.IsLoopActive("rain"));
  fake.End(man.GetLoopSlot(1)->channel);
  man.Update(0.02f);
  ASSERT_EQ(Plays(), before + 3);  // one reference left: still restarts

  // Kept here because the last StopLoop clears the slot's channel.
  uint32_t last = man.GetLoopSlot(1)->channel;
  man.StopLoop("rain", false);
  EXPECT_FALSE(man.IsLoopActive("rain"));
  EXPECT_EQ(man.GetLoopSlot(1)->channel, 0u);
  EXPECT_TRUE(fake.IsPlaying(last));  // the current pass plays to its end
  fake.End(last);
  man.Update(0.02f);
  EXPECT_EQ(Plays(), before + 3);  // and is not started again

  // Three references are built up and then StopLoop with true drops all of them at once.
  man.PlayLoop("rain");
  man.PlayLoop("rain");
  man.PlayLoop("rain");
  man.StopLoop("rain", true);
  EXPECT_EQ(man.GetLoopSlot(1)->references, 0);
  EXPECT_FALSE(man.IsLoopActive("rain"));
}

// Before Init none of these calls plays anything and the theme index is -1. data was never handed
// over, so the test deletes it.
TEST_F(AudioManagerTest, NothingHappensBeforeInit) {
  man.Update(0.02f);
  man.PlaySound("click", true);
  man.PlayLoop("rain");
  man.SetSting("s_alarm");
  man.SetTheme("t_cave", true);
  man.ResumeCurrent();
  EXPECT_FALSE(man.IsEventPlaying("click"));
  EXPECT_FALSE(man.IsLoopActive("rain"));
  EXPECT_TRUE(fake.plays.empty());
  EXPECT_EQ(man.GetThemeIndex(), -1);
  delete data;
}

TEST_F(AudioManagerTest, ResumeCurrentStartsTheThemeAgain) {
  Init();
  man.ResumeCurrent();
  ASSERT_EQ(Plays(), 2u);
  EXPECT_EQ(fake.Last().name, "sounds/t_main.ogg");
}

// The inner manager owns its own TestData. Its destructor calls StopAll on the back end once and
// deletes that data. The fixture's data never reached a manager, so it is deleted here.
TEST_F(AudioManagerTest, DestructionStopsAllAndDeletesOwnedData) {
  {
    audio::AudioManager local;
    local.SetBackEnd(&fake);
    local.Init(new TestData, true);
  }
  EXPECT_EQ(fake.stopAlls, 1);
  delete data;
}

// The game's data has no stings and no loops: every such call is refused, nothing breaks.
TEST(AudioManagerGameData, ZeroStingsAndLoopsAreRangeChecked) {
  FakeAudio fake;
  audio::AudioManager man;
  man.SetBackEnd(&fake);
  // The game's data starts at theme_main. With no names registered with the fake, the play is
  // matched by the hashed path.
  man.Init(ZAVAudioData::GetInstance(), true);
  ASSERT_EQ(fake.plays.size(), 1u);
  EXPECT_EQ(fake.plays[0].id, HashName("sounds/theme_main.ogg"));

  man.SetSting("unknown");
  man.PlayLoop("anything");
  man.StopLoop("anything", true);
  EXPECT_FALSE(man.IsLoopActive("anything"));
  // Out-of-range indexes: sting 3, loop -1, sound 80 (past the last event 79), theme 6. None of
  // them plays, and the play count stays at 1.
  man.StartSting(3);
  man.StartLoop(-1, 1.0f);
  man.PlaySoundByIndex(80, true, 1.0f);
  man.SetThemeByIndex(6, true);
  man.Update(0.02f);
  EXPECT_EQ(fake.plays.size(), 1u);
  EXPECT_FALSE(man.IsStingPlaying());

  man.PlaySound("ambient_fire", true);
  EXPECT_EQ(fake.Last().name, "ambient_fire");
  // The theme name matches regardless of case, and the id is the hash of the lowercase path.
  man.SetTheme("THEME_INDOOR", true);
  EXPECT_EQ(fake.Last().id, HashName("sounds/theme_indoor.ogg"));
}

// Out-of-range lookups still return a name: sound 80 and sting 0 give 'unknown', themes 6 and -1
// give theme_main. FindSound ignores case and returns 0 for names it does not have.
TEST(AudioManagerGameData, NamesOfTheGame) {
  ZAVAudioData data;
  EXPECT_EQ(data.GetSoundName(0), "");
  EXPECT_EQ(data.GetSoundName(1), "ambient_bird_chirp_1");
  EXPECT_EQ(data.GetSoundName(3), "ambient_fire");
  EXPECT_EQ(data.GetSoundName(79), "sting_cutscene_text");
  EXPECT_EQ(data.GetSoundName(80), "unknown");
  EXPECT_EQ(data.FindSound("Ambient_Fire"), 3);
  EXPECT_EQ(data.FindSound("ITEM_DROP"), ZAVAudioData::kSoundItemDrop);
  EXPECT_EQ(data.FindSound("room_footsteps_soft_1"), 34);
  EXPECT_EQ(data.FindSound("subgame_music_piano_8"), 72);
  EXPECT_EQ(data.FindSound("nothing"), 0);
  EXPECT_EQ(data.GetThemeName(5), "theme_cutscene_1");
  EXPECT_EQ(data.GetThemeName(6), "theme_main");
  EXPECT_EQ(data.GetThemeName(-1), "theme_main");
  EXPECT_EQ(data.GetStingName(0), "unknown");
  EXPECT_EQ(data.FindSting("unknown"), 0);
  EXPECT_EQ(data.GetLoopName(0), "");
  EXPECT_EQ(data.GetFolder(), "sounds/");
  EXPECT_EQ(data.GetAudioSetFile(), "soundbank.lua");
  EXPECT_EQ(data.GetExtension(), ".ogg");
  EXPECT_TRUE(data.UseCache());
  EXPECT_FALSE(data.IsThemeLooping(0));
  // Every event name is distinct, so each index can be found by its name.
  for (int32_t i = 1; i < ZAVAudioData::kSoundCount; ++i) EXPECT_EQ(data.FindSound(data.GetSoundName(i)), i);
}

}  // namespace
