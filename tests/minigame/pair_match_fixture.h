#pragma once
// What the pair-matching tests share: a working folder with a profile, recorded sounds, a
// recording renderer whose pictures are 64 x 64 pixels, numbered sprite-set pictures and a
// seeded generator.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/audio_manager.h"
#include "audio/fake_audio.h"
#include "foundation/random.h"
#include "game/game_test_env.h"
#include "game/zav_audio_data.h"
#include "minigame/minigame_test_world.h"
#include "minigame/pair_match.h"
#include "support/fake_graphics.h"
#include "ui/sprite_set.h"
#include "ui/ui_manager.h"

namespace pairtest {

// One renderer for the whole run: the sprite set keeps its pictures between tests.
inline fakegfx::FakeGraphics& Gfx() {
  static fakegfx::FakeGraphics* g = [] {
    auto* fake = new fakegfx::FakeGraphics;
    fake->loadWidth = 64;
    fake->loadHeight = 64;
    return fake;
  }();
  return *g;
}

// Sprite-set pictures prefix001 .. prefix<count>.
inline void MakePictures(const std::string& prefix, int count) {
  Gfx();
  for (int k = 1; k <= count; ++k) {
    const std::string name = MatchPictureName(prefix, k);
    if (!ui::SpriteSet::GetInstance().Find(name))
      ui::SpriteSet::GetInstance().CreateSprite(name, name + ".png", 1, 0.1f, false, false, 0.0f, 0.0f, false);
  }
}

class PairFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Gfx();
    audio::AudioManager* man = audio::AudioManager::GetInstance();
    man->SetBackEnd(&sound);
    man->Init(new ZAVAudioData, true);
    math::Random::GetInstance().Seed(1234);
  }
  void TearDown() override {
    audio::AudioManager::GetInstance()->SetBackEnd(nullptr);
    ui::GetUIMan().Shutdown();
  }
  // Sound events played since the last call.
  std::vector<std::string> Sounds() {
    std::vector<std::string> names;
    for (const testaudio::Play& p : sound.plays) names.push_back(p.name);
    sound.plays.clear();
    return names;
  }
  // Frames of 1/60 s.
  static void Run(ZAVMinigameBase& game, float seconds) {
    for (float t = 0.0f; t < seconds - 1e-4f; t += 1.0f / 60.0f) game.Update(1.0f / 60.0f);
  }

  gametest::Env env{"pair_match"};
  testaudio::FakeAudio sound;
  minigametest::TestWorld world;
};

}  // namespace pairtest
