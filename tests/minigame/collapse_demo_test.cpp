// The demo's collapse chain played through by the game's own rules: both cellar wells clear,
// the lights count them, and the last one solves the minigame. Also the demo's dwarven files
// load without a missing picture.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/crt_rand.h"
#include "game/game_test_env.h"
#include "minigame/minigame_factory.h"
#include "minigame/minigame_test_world.h"
#include "minigame/zav_dwarven_block.h"
#include "minigame/zav_dwarven_data.h"
#include "minigame/zav_dwarven_well.h"
#include "minigame/zav_minigame_collapse.h"
#include "support/fake_graphics.h"
#include "support/in_demo_data.h"
#include "support/log_capture.h"
#include "ui/sprite_set.h"
#include "ui/ui_widget.h"

namespace {

// One move by the rules: the first group found column by column, else a special, paint first
// (it leaves a block behind) and the row slicer last. False when nothing can be clicked.
bool PlayOneMove(ZAVMinigameCollapse& game) {
  // The well is taken from the minigame, so every probe and press below works on the level now in
  // play, including the second well once the first is won.
  ZAVDwarvenWell& well = *game.m_pWell;
  std::vector<well::BaseBlock*> scratch;
  for (int c = 0; c < well.GetColumns(); ++c)
    for (int r = 0; r < well.GetRows(); ++r) {
      // The grid is rebuilt before every probe instead of once per move, so each lookup starts
      // from the blocks' current cells.
      well.RebuildGrid();
      // The probe point is the middle of a cell: its corner plus half a cell.
      const math::Vec2 centre = well.CellToPosition(c, r) + well.GetCellSize() * 0.5f;
      // Only groups of two or more count, so a single block is passed over.
      if (well.FindGroup(centre, scratch, false) > 1) {
        // The tags left by the probe are undone before the real press goes through the game's own
        // mouse handler.
        well.UntagGroup(scratch);
        game.OnMouseDown(0, centre);
        return true;
      }
    }
  // Each kind is tried in turn. The first live dwarven block of that kind is pressed at the middle
  // of its sprite, and other or dead blocks are skipped.
  for (int kind : {ZAVDwarvenBlock::kPaint, ZAVDwarvenBlock::kBomb, ZAVDwarvenBlock::kVSlicer,
                   ZAVDwarvenBlock::kHSlicer}) {
    for (well::BaseBlock* b : well.GetBlocks()) {
      const auto* block = dynamic_cast<const ZAVDwarvenBlock*>(b);
      if (!block || block->m_Kind != kind || !block->IsAlive()) continue;
      game.OnMouseDown(0, b->GetPosition() + b->GetSpriteSize() * 0.5f);
      return true;
    }
  }
  // With neither a group nor a special on the board, the test loop just keeps ticking frames until
  // its frame limit.
  return false;
}

TEST(CollapseDemo, BothCellarWellsClearAndTheChainIsSolved) {
  gametest::Env env("collapse_demo");
  fakegfx::FakeGraphics gfx;
  testenv::InDemoData data;
  testenv::LogCapture log;
  // A fixed seed makes the deal of blocks, and so the number of moves, the same on every run.
  CrtSrand(11);
  ZAVDwarvenData::GetInstance().Reset();
  ZAVMinigameCollapseData::GetInstance().Load();
  LoadDwarvenGame(nullptr);
  RegisterCollapseKinds();
  minigametest::TestWorld world;
  // The bracketed parameter names the level the chain starts on.
  std::unique_ptr<ZAVMinigameBase> base(CreateMinigame("collapse[cl_cellar_01]", &world));
  auto* game = dynamic_cast<ZAVMinigameCollapse*>(base.get());
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->m_Number, 270);
  ASSERT_EQ(game->m_Lights.size(), 2u);
  for (ui::UIWidget* light : game->m_Lights) EXPECT_FALSE(light->GetIsVisible());

  // 30 frames a second for at most 30 * 600 = 18000 frames, which is ten simulated minutes, ending
  // early once the minigame is solved.
  const float dt = 1.0f / 30.0f;
  float wait = 0.0f;
  int moves = 0;
  bool secondLevelSeen = false;
  bool stuck = false;
  for (int frame = 0; frame < 30 * 600 && !game->m_bSolved; ++frame) {
    game->Update(dt);
    ZAVDwarvenWell& well = *game->m_pWell;
    // Latched: a single showing of the no-moves notice fails the test, even if play carries on
    // afterwards.
    stuck = stuck || well.m_bNoMovesShown;
    // Checked once, on the first frame after the first well is won: the second well is loaded and
    // only the first light is on.
    if (game->m_WonLevels == 1 && !secondLevelSeen) {
      secondLevelSeen = true;
      EXPECT_EQ(game->m_pCurrentLevel->Name, "cl_cellar_02");
      ASSERT_EQ(game->m_Lights.size(), 2u);
      EXPECT_TRUE(game->m_Lights[0]->GetIsVisible());
      EXPECT_FALSE(game->m_Lights[1]->GetIsVisible());
    }
    // After each move, wait = 0.4 s is 12 frames at 1/30 s. No move is made while the well is
    // frozen, moving or not yet still.
    wait -= dt;
    if (wait > 0.0f || well.IsFrozen() || well.m_bMoving || !well.IsStill()) continue;
    if (PlayOneMove(*game)) {
      ++moves;
      wait = 0.4f;
    }
  }
  EXPECT_TRUE(game->m_bSolved);
  EXPECT_TRUE(secondLevelSeen);
  EXPECT_GT(moves, 10);
  EXPECT_EQ(game->m_WonLevels, 1);
  EXPECT_TRUE(game->m_Lights[1]->GetIsVisible());
  EXPECT_FALSE(stuck);
  EXPECT_FALSE(log.Has("Missing Sprite")) << log.All();
  EXPECT_FALSE(log.Has("Unable to load")) << log.All();
  EXPECT_FALSE(log.Has("Can't find widget reset_btn")) << log.All();
  EXPECT_FALSE(log.Has("Can't find widget lights_panel")) << log.All();
  // The minigame is destroyed before kind 8's builder is cleared and the shared dwarven data
  // reset, so later tests start with neither registered.
  base.reset();
  minigame::SetKindBuilder(8, nullptr);
  ZAVDwarvenData::GetInstance().Reset();
}

TEST(CollapseDemo, EveryBlockOfTheDemoWellsHasItsPictures) {
  fakegfx::FakeGraphics gfx;
  testenv::InDemoData data;
  testenv::LogCapture log;
  // The sprite file is loaded only when a known sprite is absent, so a set already loaded by an
  // earlier test is not loaded twice.
  if (!ui::SpriteSet::GetInstance().GetSprite("dwarven_tile_wild"))
    ui::SpriteSet::GetInstance().Load("minigames/dwarven_sprites.lua");
  ZAVDwarvenWell well(0);
  for (const char* file : {"levels/collapse_01.lua", "levels/collapse_02.lua"}) {
    ASSERT_TRUE(well.Load(file, -1, -1)) << file;
    for (well::BaseBlock* b : well.GetBlocks()) {
      auto* block = dynamic_cast<ZAVDwarvenBlock*>(b);
      ASSERT_NE(block, nullptr);
      EXPECT_NE(ui::SpriteSet::GetInstance().GetSprite(block->GetSpriteName()), nullptr) << block->GetSpriteName();
      // Only blocks that really reach the tagged state, and are not wild, need a "_selected"
      // picture.
      block->Tag();
      if (block->m_State == well::kBlockTagged && block->m_Kind != ZAVDwarvenBlock::kWild) {
        EXPECT_NE(ui::SpriteSet::GetInstance().GetSprite(block->GetSpriteName() + "_selected"), nullptr)
            << block->GetSpriteName();
      }
    }
    // The base well's Clear is called, qualified by its class, to empty the well before the next
    // file loads into the same object.
    well.GameWell::Clear(-1);
  }
  for (const char* name : {"dwarven_tile_sparkle", "dwarven_tile_highlight", "dwarven_bgtile_normal",
                           "cl018a_gem_red_selected", "dwarven_gem_green_selected"})
    EXPECT_NE(ui::SpriteSet::GetInstance().GetSprite(name), nullptr) << name;
  // Any logged error fails the test, not only missing pictures.
  EXPECT_FALSE(log.Has("MSG_ERROR")) << log.All();
}

}  // namespace
