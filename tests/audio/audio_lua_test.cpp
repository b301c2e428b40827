// The script classes "Audio" and "AudioManager" and the global "GetAudioMan".
#include <gtest/gtest.h>
#include <lua.hpp>

#include "audio/audio_manager.h"
#include "audio/fake_audio.h"
#include "platform/lua/bind.h"
#include "platform/lua/lua_loader.h"

namespace {

// Fixed audio data: themes "main" and "calm", one sting "hit", "click" in sound slot 1 and "rain"
// in loop slot 1, with slot 0 of each left nameless.
class ScriptData : public audio::AudioData {
 public:
  int32_t GetThemeCount() const override { return 2; }
  int32_t GetStingCount() const override { return 1; }
  int32_t GetSoundCount() const override { return 2; }
  int32_t GetLoopCount() const override { return 2; }
  std::string GetThemeName(int32_t i) const override { return i ? "calm" : "main"; }
  std::string GetStingName(int32_t) const override { return "hit"; }
  std::string GetSoundName(int32_t i) const override { return i ? "click" : ""; }
  std::string GetLoopName(int32_t i) const override { return i ? "rain" : ""; }
};

// Each test gets a fresh Lua state with both binding classes registered, and the state is closed
// afterwards.
class AudioLuaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    L = luaL_newstate();
    luaL_openlibs(L);
    audio::Audio::RegisterLuaBindings(L);
    audio::AudioManager::RegisterLuaBindings(L);
  }
  void TearDown() override { lua_close(L); }
  bool Run(const std::string& code) { return lua::RunChunk(L, code, "=test"); }

  lua_State* L = nullptr;
};

// The process-wide manager outlives the test: its back end must too.
testaudio::FakeAudio& SharedFake() {
  // Allocated once and never freed, so the singleton manager's back end stays valid after the test
  // ends.
  static auto* fake = new testaudio::FakeAudio;
  return *fake;
}

TEST_F(AudioLuaTest, ManagerMethods) {
  testaudio::FakeAudio& fake = SharedFake();
  audio::AudioManager* man = audio::AudioManager::GetInstance();
  man->SetBackEnd(&fake);
  man->Init(new ScriptData, true);
  ASSERT_TRUE(Run(R"(
    local m = GetAudioMan()
    m:PlaySound("click", false)
    assert(m:IsEventPlaying("click"))
    m:PlaySoundWithBias("click", 0.5, false)
    m:SetTheme("CALM", true)
    m:PlayLoop("rain")
    assert(m:IsLoopActive("rain"))
    m:StopLoop("rain", false)
    assert(not m:IsLoopActive("rain"))
    m:SetSting("hit")
    m:ResumeCurrent()
  )"));
  // Two plays of "click" leave 2 pending in its slot, with the volume from the biased call. "CALM"
  // picks theme index 1, and the last back-end call carries the hashed path of the calm theme.
  EXPECT_EQ(man->GetSoundSlot(1)->pending, 2);
  EXPECT_EQ(man->GetSoundSlot(1)->volume, 0.5f);
  EXPECT_EQ(man->GetThemeIndex(), 1);
  EXPECT_TRUE(man->IsStingPlaying());
  EXPECT_EQ(fake.Last().name, std::to_string(HashName("sounds/calm.ogg")));
  // A wrong call is a script error, not a crash.
  EXPECT_FALSE(Run("GetAudioMan():PlaySound(12)"));
}

TEST_F(AudioLuaTest, BackEndMethods) {
  // Only pushed to Lua and never given to the manager, so a local fake is enough here.
  testaudio::FakeAudio fake;
  fake.SetInitialized(true);
  lua::Push(L, static_cast<audio::Audio*>(&fake));
  lua_setglobal(L, "audio");
  ASSERT_TRUE(Run(R"(
    audio:SetSFXVolume(30)
    audio:SetMusicVolume(55)
    assert(audio:GetSFXVolume() == 30)
    assert(audio:GetMusicVolume() == 55)
    audio:PlaySound("boom", 1.0)
    audio:PlaySoundEvent("bang", 0.5)
    audio:PlayMusic("sounds/tune.ogg", 1.0, true)
    audio:StopSound(7)
    audio:StopAll()
    assert(audio:PlaySegment("none") == false)
  )"));
  // Only PlaySound, PlaySoundEvent and PlayMusic are recorded as plays; the unknown segment makes
  // PlaySegment return false.
  ASSERT_EQ(fake.plays.size(), 3u);
  EXPECT_EQ(fake.plays[0].name, "boom");
  EXPECT_EQ(fake.plays[1].volume, 0.5f);
  EXPECT_EQ(fake.plays[2].what, "music");
  EXPECT_EQ(fake.stopAlls, 1);
}

}  // namespace
