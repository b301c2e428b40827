// Rune mahjong on a real offscreen device with the demo's data: the arcade level started as the
// main menu starts it, a pair of free stones clicked through the minigame's mouse handlers flies
// together and leaves the board, which then shows the table where the stone stood. And no demo
// level is won in two clicks, while most of its deals can be played to the end by the board's own
// rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/crt_rand.h"
#include "foundation/mouse_manager.h"
#include "graphics/dx8_graphics.h"
#include "graphics/sprite_batch.h"
#include "minigame/minigame_factory.h"
#include "minigame/zav_minigame_mahjong.h"
#include "minigame/zav_render_helper.h"
#include "minigame/zav_rune_data.h"
#include "minigame/zav_rune_table.h"
#include "support/data_device.h"
#include "support/log_capture.h"
#include "ui/sprite_set.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

namespace {

// A point on the plain stone beside the rune.
math::Vec2 StonePoint(ZAVRuneTable& t, ZAVRuneTile* tile) {
  return tile->GetPosition() + math::Vec2(t.m_TileSize.x * 0.15f, t.m_TileSize.y * 0.5f);
}

// Two free stones of one ordinary rune, or nulls.
std::pair<ZAVRuneTile*, ZAVRuneTile*> FreePair(ZAVRuneTable& t) {
  std::vector<ZAVRuneTile*> tiles = t.Tiles();
  for (ZAVRuneTile* a : tiles)
    for (ZAVRuneTile* b : tiles)
      if (a != b && a->m_Value == b->m_Value && a->m_Value < 24 && t.IsTileSelectable(a) && t.IsTileSelectable(b))
        return {a, b};
  return {nullptr, nullptr};
}

// The first arcade level, as the main menu starts it.
std::unique_ptr<ZAVMinigameBase> ArcadeLevel() {
  RegisterMahjongGame(nullptr);
  RegisterMahjongKinds();
  ZAVRuneData::GetInstance().LoadData();
  CrtSrand(11);
  return std::unique_ptr<ZAVMinigameBase>(CreateMinigame("mahjong[MAHJONG01]", nullptr));
}

TEST(MahjongPixels, APairClickedWithTheMouseLeavesTheBoard) {
  testgfx::DataDevice device("mahjong");
  Dx8Graphics* g = device.g;
  ASSERT_NE(g, nullptr);
  testenv::LogCapture log;
  {
    std::unique_ptr<ZAVMinigameBase> base = ArcadeLevel();
    auto* game = dynamic_cast<ZAVMinigameMahjong*>(base.get());
    ASSERT_NE(game, nullptr);
    ZAVRuneTable& t = *game->m_pTable;
    EXPECT_EQ(t.m_TileCount, 42);
    input::MouseManager& mouse = input::MouseManager::GetInstance();

    // A click during the deal-in lands every stone at once.
    game->OnMouseDown(input::MOUSE_LEFT, math::Vec2(0.5f, 0.5f));
    game->Update(1.0f / 60.0f);
    ASSERT_EQ(t.GetShuffle(), nullptr);
    for (int i = 0; i < 120; ++i) game->Update(1.0f / 60.0f);  // the landing sparks fade

    auto [a, b] = FreePair(t);
    ASSERT_NE(a, nullptr);
    const math::Vec2 spot = StonePoint(t, a);
    const math::Vec2 centreA = a->GetPosition() + t.m_TileSize * 0.5f;
    const math::Vec2 centreB = b->GetPosition() + t.m_TileSize * 0.5f;
    const int column = a->m_Column, row = a->m_Row, layer = a->m_pLayer->m_LayerID;
    std::vector<uint32_t> px = testgfx::PanelFrame(g, game->m_pPanel);
    const uint32_t stone = testgfx::FilePixel("minigames/mahjong/" + FacePictureName(a->m_Value).substr(7) + ".png",
                                              int(56 * 0.15f), 38);
    EXPECT_TRUE(testenv::NearColour(testgfx::ScreenPixel(px, spot), stone, 40));
    // The picture fills the whole stone, down to its foot (a region of a larger texture).
    const uint32_t foot = testgfx::FilePixel("minigames/mahjong/" + FacePictureName(a->m_Value).substr(7) + ".png",
                                             int(56 * 0.15f), int(76 * 0.9f));
    const math::Vec2 footSpot = spot + math::Vec2(0.0f, t.m_TileSize.y * 0.4f);
    EXPECT_TRUE(testenv::NearColour(testgfx::ScreenPixel(px, footSpot), foot, 40));

    mouse.Move(centreA);
    game->OnMouseMove(math::Vec2(0.0f, 0.0f), centreA);
    EXPECT_EQ(a->m_State, tabletop::TableTile::kHighlighted);
    game->OnMouseDown(input::MOUSE_LEFT, centreA);
    game->OnMouseUp(input::MOUSE_LEFT, centreA);
    EXPECT_EQ(t.m_pFirst, a);
    mouse.Move(centreB);
    game->OnMouseMove(centreA, centreB);
    game->OnMouseDown(input::MOUSE_LEFT, centreB);
    game->OnMouseUp(input::MOUSE_LEFT, centreB);
    EXPECT_TRUE(t.m_bPairInFlight);
    for (int i = 0; i < 120 && t.m_bPairInFlight; ++i) {
      game->Update(1.0f / 60.0f);
      testgfx::PanelFrame(g, game->m_pPanel);
    }
    EXPECT_FALSE(t.m_bPairInFlight);
    for (int i = 0; i < 120; ++i) game->Update(1.0f / 60.0f);  // sparks and shards fade
    EXPECT_EQ(t.m_TileCount, 40);
    EXPECT_EQ(t.FindLayer(layer)->GetTile(column, row), nullptr);
    EXPECT_EQ(game->m_pPanel->GetWidgetByName("runejong_tiles")->GetText(), "040");
    px = testgfx::PanelFrame(g, game->m_pPanel);
    EXPECT_FALSE(testenv::NearColour(testgfx::ScreenPixel(px, spot), stone, 40));
  }
  EXPECT_FALSE(log.Has("Unable to load image")) << log.All();
  EXPECT_FALSE(log.Has("Unable to load board")) << log.All();
  EXPECT_FALSE(log.Has("Error loading Particle")) << log.All();
  minigame::SetKindBuilder(3, nullptr);
}

// The board's stones, edges and shadows drawn through its batch give the pixels they give one
// by one, in fewer draws (every rune face is a picture of its own: one draw a face remains).
TEST(MahjongPixels, TheBatchedBoardDrawsWhatTheStonesDrawOneByOne) {
  testgfx::DataDevice device("mahjong_batch");
  Dx8Graphics* g = device.g;
  ASSERT_NE(g, nullptr);
  std::unique_ptr<ZAVMinigameBase> base = ArcadeLevel();
  auto* game = dynamic_cast<ZAVMinigameMahjong*>(base.get());
  ASSERT_NE(game, nullptr);
  ZAVRuneTable& t = *game->m_pTable;
  game->OnMouseDown(input::MOUSE_LEFT, math::Vec2(0.5f, 0.5f));  // the deal lands at once
  for (int i = 0; i < 120; ++i) game->Update(1.0f / 60.0f);
  ASSERT_EQ(t.GetShuffle(), nullptr);
  auto [a, b] = FreePair(t);
  ASSERT_NE(a, nullptr);
  a->SetSelected();  // an overlay drawn over its stone
  auto draw = [&] { t.Render(true); };
  ASSERT_NE(t.GetSpriteBatch(), nullptr);
  uint64_t batchedDraws = 0, singleDraws = 0;
  const std::vector<uint32_t> batched = testgfx::DrawnFrame(g, draw, batchedDraws);
  t.SetSpriteBatch(nullptr);
  const std::vector<uint32_t> single = testgfx::DrawnFrame(g, draw, singleDraws);
  EXPECT_TRUE(batched == single);
  EXPECT_LT(batchedDraws * 4, singleDraws * 3);
}

// The board is an opaque picture over the whole screen: once the minigame is shown at full size,
// what the frame drew before its panel does not show, and the frame needs no clear.
TEST(MahjongPixels, TheBoardAtFullSizeHidesWhatIsDrawnBeforeIt) {
  testgfx::DataDevice device("mahjong_cover");
  Dx8Graphics* g = device.g;
  ASSERT_NE(g, nullptr);
  std::unique_ptr<ZAVMinigameBase> base = ArcadeLevel();
  ASSERT_NE(base, nullptr);
  EXPECT_TRUE(base->CoversScreen());
  ui::UIManager& man = ui::GetUIMan();
  auto* root = new ZAVRenderHelper(base.get());
  man.InsertPanel(root);
  base->m_Scale = 1.0f;
  base->m_Alpha = 1.0f;
  EXPECT_TRUE(man.CoversScreen());
  const std::vector<uint32_t> cleared = testgfx::DrawnFrame(g, [&] { man.Render(); });
  EXPECT_TRUE(testgfx::UnclearedFrame(g, [&] { man.Render(); }) == cleared);
  base->m_Scale = 0.5f;  // zooming: a scaled snapshot leaves the rest of the screen
  EXPECT_FALSE(man.CoversScreen());
  delete root;
}

// Depth-first over removals of free pairs (tray stones are taken one by one), each board only
// once; solved when the end runes are free together or no stone is left. `pairs` counts the plain
// pairs of the way found.
class Solver {
 public:
  explicit Solver(ZAVRuneTable& t) : m_Table(t), m_Stones(t.Tiles()) {}
  bool Solve(int& pairs) { return Search(pairs); }

 private:
  bool Search(int& pairs) {
    std::vector<bool> left(m_Stones.size(), false);
    std::vector<ZAVRuneTile*> free;
    for (ZAVRuneTile* tile : m_Table.Tiles()) {
      left[size_t(std::find(m_Stones.begin(), m_Stones.end(), tile) - m_Stones.begin())] = true;
      if (m_Table.IsTileSelectable(tile)) free.push_back(tile);
    }
    if (m_Table.Tiles().empty()) return true;
    int ends = 0;
    for (ZAVRuneTile* tile : free) ends += tile->m_Value == ZAVRuneTable::kEndRune;
    if (ends >= 2) return true;
    if (!m_Seen.insert(left).second || m_Seen.size() > 20000) return false;
    auto take = [&](std::vector<ZAVRuneTile*> stones) {
      std::vector<std::pair<tabletop::TableLayer*, std::pair<int, int>>> places;
      for (ZAVRuneTile* s : stones) {
        places.push_back({s->m_pLayer, {s->m_Column, s->m_Row}});
        m_Table.RemoveTile(s);
      }
      const bool solved = Search(pairs);
      for (size_t i = stones.size(); i-- > 0;)
        places[i].first->PlaceTile(stones[i], places[i].second.first, places[i].second.second);
      pairs += solved && stones.size() == 2;
      return solved;
    };
    for (size_t i = 0; i < free.size(); ++i) {
      if (free[i]->m_Value > ZAVRuneTable::kEndRune && take({free[i]})) return true;
      for (size_t j = i + 1; j < free.size(); ++j)
        if (free[i]->m_Value == free[j]->m_Value && free[i]->m_Value < ZAVRuneTable::kEndRune &&
            take({free[i], free[j]}))
          return true;
    }
    return false;
  }

  ZAVRuneTable& m_Table;
  const std::vector<ZAVRuneTile*> m_Stones;
  std::set<std::vector<bool>> m_Seen;
};

// No level is won in two clicks: dealt, its end runes lie under or beside other stones, and the
// way to them takes pairs. Most deals can be played to the end (another is dealt by the board's
// Restart button).
TEST(MahjongDemo, EveryLevelAsksForPlayAndMostDealsCanBePlayedToTheirEnd) {
  testgfx::DataDevice device("mahjong_levels");
  testenv::LogCapture log;
  ZAVRuneData& data = ZAVRuneData::GetInstance();
  data.LoadData();
  ASSERT_GE(data.GetLevelCount(), 5u);
  for (size_t i = 0; i < data.GetLevelCount(); ++i) {
    const std::string name = data.GetLevel(i)->Name;
    int won = 0;
    for (unsigned seed = 1; seed <= 10; ++seed) {
      SCOPED_TRACE(name + " seed " + std::to_string(seed));
      CrtSrand(seed);
      data.SelectLevel(name);
      ZAVRuneTable t;
      t.Load(data.GetLayout(), ZAVMinigameMahjong::kBackground);
      EXPECT_EQ(t.m_TileCount % 2, 0);
      for (ZAVRuneTile* tile : t.Tiles())
        EXPECT_FALSE(tile->m_Value == ZAVRuneTable::kEndRune && t.IsTileSelectable(tile));
      int pairs = 0;
      if (!Solver(t).Solve(pairs)) continue;
      EXPECT_GE(pairs, 2);
      ++won;
    }
    EXPECT_GE(won, 8) << name;
  }
  EXPECT_FALSE(log.Has("Unable to load board")) << log.All();
}

}  // namespace
