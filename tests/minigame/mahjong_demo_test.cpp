// The demo's rune mahjong levels played headless by the game's own rules: no level is won in two
// clicks (its end runes lie under or between other stones when it is dealt), and a player who
// takes free pairs reaches the end runes and finishes the board.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/crt_rand.h"
#include "minigame/zav_rune_data.h"
#include "minigame/zav_rune_table.h"
#include "minigame/zav_rune_tile.h"
#include "support/fake_graphics.h"
#include "support/in_demo_data.h"
#include "ui/ui_manager.h"

namespace {

constexpr const char* kBackground = "levels/runejong_background_01.lua";

std::vector<ZAVRuneTile*> FreeEndRunes(ZAVRuneTable& t) {
  std::vector<ZAVRuneTile*> free;
  for (ZAVRuneTile* tile : t.Tiles())
    if (tile->m_Value == ZAVRuneTable::kEndRune && t.IsTileSelectable(tile)) free.push_back(tile);
  return free;
}

// Two free stones of one plain rune, or none.
std::pair<ZAVRuneTile*, ZAVRuneTile*> FreePair(ZAVRuneTable& t) {
  const std::vector<ZAVRuneTile*> tiles = t.Tiles();
  for (size_t i = 0; i < tiles.size(); ++i) {
    if (tiles[i]->m_Value >= ZAVRuneTable::kEndRune || !t.IsTileSelectable(tiles[i])) continue;
    for (size_t j = i + 1; j < tiles.size(); ++j)
      if (tiles[j]->m_Value == tiles[i]->m_Value && t.IsTileSelectable(tiles[j])) return {tiles[i], tiles[j]};
  }
  return {nullptr, nullptr};
}

void Match(ZAVRuneTable& t, ZAVRuneTile* a, ZAVRuneTile* b) {
  t.OnTileClicked(a);
  t.OnTileClicked(b);
  for (int i = 0; i < 600 && t.m_bPairInFlight; ++i) t.Update(1.0f / 60.0f);
}

TEST(MahjongDemo, EveryLevelAsksForPlayBeforeItsEndRunes) {
  testenv::InDemoData data;
  fakegfx::FakeGraphics gfx;
  ZAVRuneData& runes = ZAVRuneData::GetInstance();
  runes.LoadData();
  ASSERT_GE(runes.GetLevelCount(), 5u);
  for (size_t level = 0; level < runes.GetLevelCount(); ++level) {
    const std::string name = runes.GetLevel(level)->Name;
    int won = 0;
    for (unsigned seed = 1; seed <= 10; ++seed) {
      SCOPED_TRACE(name + " seed " + std::to_string(seed));
      CrtSrand(seed);
      runes.SelectLevel(name);
      ZAVRuneTable t;
      t.Load(runes.GetLayout(), kBackground);
      t.RunToEnd();
      t.Update(0.01f);
      // Dealt, no end rune can be taken: the stones over it or beside it must go first.
      EXPECT_TRUE(FreeEndRunes(t).empty());
      // Free pairs taken one after the other uncover the end runes, whose pair ends the board.
      int pairs = 0;
      for (int move = 0; move < 100 && !t.m_bDone; ++move) {
        const std::vector<ZAVRuneTile*> ends = FreeEndRunes(t);
        if (ends.size() == 2) {
          Match(t, ends[0], ends[1]);
          break;
        }
        const auto [a, b] = FreePair(t);
        if (!a) break;
        Match(t, a, b);
        ++pairs;
      }
      t.Update(0.01f);
      if (t.m_bDone) {
        ++won;
        EXPECT_GE(pairs, 2);
      }
    }
    EXPECT_GE(won, 5) << name;
  }
  ui::GetUIMan().Shutdown();
}

}  // namespace
