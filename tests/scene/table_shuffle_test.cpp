// Shuffles on a tile board with a recording audio back end: which tile flies when, the
// arrival sounds, the backward and parallel kinds; and the flying numbers of the board effects.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "audio/audio_manager.h"
#include "audio/fake_audio.h"
#include "foundation/random.h"
#include "scene/table_shuffle.h"
#include "support/fake_graphics.h"
#include "support/test_env.h"
#include "support/test_table.h"

namespace {

using math::Vec2;
using tabletop::TableShuffle;
using tabletop::TableTile;
using testtable::TestBoard;

class Shuffle : public ::testing::Test {
 protected:
  void SetUp() override {
    gfx = std::make_unique<fakegfx::FakeGraphics>();
    audio::AudioManager::GetInstance()->SetBackEnd(&sound);
    // Three tiles in a row, 0.1 apart: (0.1, 0.1), (0.2, 0.1), (0.3, 0.1).
    a = board.Put("a", 0, 0, 0);
    b = board.Put("b", 0, 2, 0);
    c = board.Put("c", 0, 4, 0);
  }
  void TearDown() override { audio::AudioManager::GetInstance()->SetBackEnd(nullptr); }

  int Plays(const std::string& name) const {
    return int(std::count_if(sound.plays.begin(), sound.plays.end(), [&](const auto& p) { return p.name == name; }));
  }
  static const TableShuffle::Entry& EntryOf(const TableShuffle& s, const TableTile* t) {
    return *std::find_if(s.GetEntries().begin(), s.GetEntries().end(), [t](const auto& e) { return e.tile == t; });
  }
  static bool AtTarget(const TableShuffle::Entry& e) {
    return std::fabs(e.current.x - e.target.x) < 1e-6f && std::fabs(e.current.y - e.target.y) < 1e-6f;
  }

  std::unique_ptr<fakegfx::FakeGraphics> gfx;
  testaudio::FakeAudio sound;
  TestBoard board;
  TableTile *a = nullptr, *b = nullptr, *c = nullptr;
};

TEST_F(Shuffle, DealFliesOneMovingTileAtATimeAndSoundsEachArrival) {
  auto* s = new TableShuffle();
  s->m_SoundName = "deal_card";
  s->Append(a, true);
  s->Append(b, false);  // already in place: skipped
  s->Append(c, true);
  s->Start(0.1f, 0.9f, 1.0f);  // 0.8 below a, about 0.81 below c
  board.SetShuffle(s);
  EXPECT_TRUE(AtTarget(EntryOf(*s, b)));
  EXPECT_FLOAT_EQ(EntryOf(*s, c).current.y, 0.9f);

  board.Update(0.5f);
  EXPECT_FLOAT_EQ(EntryOf(*s, a).current.y, 0.4f);  // a is under way, c waits
  EXPECT_FLOAT_EQ(EntryOf(*s, c).current.y, 0.9f);
  board.Update(0.5f);
  EXPECT_TRUE(AtTarget(EntryOf(*s, a)));
  EXPECT_TRUE(s->HasArrived());
  EXPECT_EQ(Plays("deal_card"), 1);
  board.Update(0.5f);
  EXPECT_FALSE(AtTarget(EntryOf(*s, c)));
  EXPECT_LT(EntryOf(*s, c).current.y, 0.9f);
  board.Update(0.5f);
  // The last arrival finishes the shuffle; the board deletes it in the same update.
  EXPECT_EQ(board.GetShuffle(), nullptr);
  EXPECT_EQ(Plays("deal_card"), 2);
  EXPECT_FLOAT_EQ(sound.Last().volume, 1.0f);
  // Restarted sounds: the first was stopped when the second began.
  EXPECT_EQ(sound.playing.size(), 1u);
}

TEST_F(Shuffle, ShufflesWithNothingToMoveFinishAtTheirFirstUpdate) {
  auto* empty = new TableShuffle();
  empty->Start(0.5f, 0.5f, 1.0f);
  board.SetShuffle(empty);
  board.Update(0.01f);
  EXPECT_EQ(board.GetShuffle(), nullptr);

  auto* still = new TableShuffle();
  still->Append(a, false);
  still->Append(c, false);
  still->Start(0.5f, 0.9f, 1.0f);
  board.SetShuffle(still);
  EXPECT_TRUE(AtTarget(EntryOf(*still, a)));
  EXPECT_TRUE(AtTarget(EntryOf(*still, c)));
  // Drawn instead of the layers: every entry once, through RenderAt.
  board.drawn.clear();
  board.Render(true);
  EXPECT_EQ(board.drawn, (std::vector<std::string>{"a at", "c at"}));
  board.Update(0.01f);
  EXPECT_EQ(board.GetShuffle(), nullptr);
}

TEST_F(Shuffle, WithoutRestartASoundStillPlayingIsNotPlayedAgain) {
  auto* s = new TableShuffle();
  s->m_SoundName = "card_land";
  s->m_bRestartSound = false;
  for (TableTile* t : {a, b, c}) s->Append(t, true);
  s->Start(0.2f, 0.1f, 10.0f);  // at most 0.1 from each place: one update each
  board.SetShuffle(s);
  board.Update(0.1f);
  board.Update(0.1f);
  EXPECT_EQ(Plays("card_land"), 1);
  sound.End(sound.Last().channel);
  board.Update(0.1f);
  EXPECT_EQ(Plays("card_land"), 2);
  EXPECT_EQ(board.GetShuffle(), nullptr);
  // Deleting such a shuffle stops its sound.
  EXPECT_TRUE(sound.playing.empty());
}

TEST_F(Shuffle, BackwardPlaysTheQueueInReverseTowardOnePoint) {
  auto* s = new tabletop::TableShuffleBackward();
  s->Append(a, true);
  s->Append(b, true);
  s->Append(c, true);
  s->Start(0.3f, 0.9f, 1.0f);
  board.SetShuffle(s);
  EXPECT_EQ(s->GetEntries().front().tile, c);
  board.Update(0.1f);
  EXPECT_NEAR(EntryOf(*s, c).current.y, 0.2f, 1e-5f);  // c leaves its place first
  EXPECT_FLOAT_EQ(EntryOf(*s, a).current.y, 0.1f);
  EXPECT_FLOAT_EQ(EntryOf(*s, a).target.y, 0.9f);
}

TEST_F(Shuffle, ParallelFinishesAFifthOfASecondAfterTheSlowestArrival) {
  auto* s = new tabletop::TableShuffleParallel();
  s->m_SoundName = "never";
  s->Append(a, true);
  s->Append(c, true);
  s->Start(0.1f, 0.5f, 1.0f);  // a lands after 0.4 s, c after about 0.45 s (its places: 0.4, 0.447 away)
  board.SetShuffle(s);
  board.Update(0.3f);
  EXPECT_FALSE(AtTarget(EntryOf(*s, a)));
  board.Update(0.1f);
  EXPECT_FALSE(AtTarget(EntryOf(*s, c)));  // still under way: 0.2 s to wait after it lands
  board.Update(0.1f);
  EXPECT_TRUE(AtTarget(EntryOf(*s, c)));
  board.Update(0.05f);
  ASSERT_NE(board.GetShuffle(), nullptr);
  board.Update(0.06f);
  EXPECT_EQ(board.GetShuffle(), nullptr);
  EXPECT_EQ(Plays("never"), 0);
}

class CountingSFX : public tabletop::TableSFX {
 public:
  using TableSFX::TableSFX;
  void OnFlyerArrived(int32_t value) override { arrived.push_back(value); }
  std::vector<int32_t> arrived;
};

TEST_F(Shuffle, FlyingNumbersPopAndReportTheirArrival) {
  const std::string dir = testenv::MakeTempDir("table_numbers");
  ASSERT_EQ(chdir(dir.c_str()), 0);
  testenv::WriteFile(dir + "/numbers.lua", R"(Number = { Image = "digits.png", Size = { 0.02, 0.04 } })");
  CountingSFX fx(&board);
  auto* set = new tabletop::SpriteSFXSet(&fx);
  fx.m_Sets.emplace_back(set);
  board.m_pEffects = &fx;
  set->Load("numbers.lua", 4);
  set->SetMotion(Vec2(1, 1), Vec2(1, 1), Vec2(0, 0), 0);
  set->StartFlyer(set->m_Flyers[0].get(), 7, Vec2(0.2f, 0.5f), Vec2(0.6f, 0.5f), 0xFFFFFF00u);
  set->m_ActiveCount = 1;
  auto glyphHeight = [&] {
    gfx->draws.clear();
    set->Render();
    float top = 1e9f, bottom = -1e9f;
    for (const auto& d : gfx->draws)
      for (const auto& v : d.vertices) {
        top = std::min(top, v.y);
        bottom = std::max(bottom, v.y);
      }
    return (bottom - top) / 768.0f;
  };
  EXPECT_NEAR(glyphHeight(), 0.04f * 0.5f, 1e-3f);
  board.Update(0.5f);
  EXPECT_NEAR(glyphHeight(), 0.04f * 1.5f, 1e-3f);
  EXPECT_NEAR(set->m_Flyers[0]->m_Pos.x, 0.4f, 1e-5f);
  board.Update(0.49f);
  EXPECT_NEAR(glyphHeight(), 0.04f * 0.53f, 1e-3f);
  board.Update(0.02f);
  EXPECT_EQ(fx.arrived, (std::vector<int32_t>{7}));
  EXPECT_EQ(set->m_ActiveCount, 0);
  gfx->draws.clear();
  set->Render();
  EXPECT_TRUE(gfx->draws.empty());
  board.m_pEffects = nullptr;
}

}  // namespace
