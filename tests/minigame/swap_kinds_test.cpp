// The jigsaw, picture swap and part swap driven headless: spawn places and drag bounds, snap
// distances, the shuffle with no token at home, the level chain, part groups and locking.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "foundation/console.h"
#include "foundation/crt_rand.h"
#include "foundation/mouse_manager.h"
#include "foundation/random.h"
#include "game/game_test_env.h"
#include "minigame/minigame_factory.h"
#include "minigame/minigame_test_world.h"
#include "minigame/panel_files.h"
#include "minigame/swap_kinds.h"
#include "minigame/zav_minigame_jigsaw.h"
#include "minigame/zav_minigame_partswap.h"
#include "minigame/zav_minigame_pictureswap.h"
#include "minigame/zav_render_helper.h"
#include "support/fake_graphics.h"
#include "support/in_demo_data.h"
#include "support/log_capture.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

namespace {

using minigametest::W;
// Wraps widget entries in a root panel that covers the whole screen.
std::string PanelFile(const std::string& name, const std::string& children) {
  return "Panel = { Name = \"" + name + "\", Type = \"Widget\", Pos = { 0, 0 }, Size = { 1, 1 }, Children = { " +
         children + " } }\n";
}

class SwapKindsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gfx.loadWidth = 128;  // every picture: 0.125 x 1/6 of the screen
    gfx.loadHeight = 128;
    // Registers the builders for the three kinds that TearDown clears again, so no builder
    // outlives the fixture.
    RegisterSwapKinds();
    math::Random::GetInstance().Seed(7);
  }
  void TearDown() override {
    for (int32_t kind : {9, 10, 11}) minigame::SetKindBuilder(kind, nullptr);
  }
  void Run(ZAVMinigameBase& game, float seconds) {
    // Steps of 0.05 s; the 1e-4 margin keeps rounding in the float sum from adding a step: 0.6 s
    // runs twelve updates, 0.85 s seventeen.
    for (float t = 0.0f; t < seconds - 1e-4f; t += 0.05f) game.Update(0.05f);
  }
  static math::Vec2 Centre(const ui::UIWidget* w) { return w->GetPosition() + w->GetSize() * 0.5f; }

  gametest::Env env{"swap_kinds"};
  fakegfx::FakeGraphics gfx;
  minigametest::TestWorld world;
};

// ---------------------------------------------------------------- jigsaw

// Nine slots of 0.125 x 1/6 on a board in the middle; the board may take no piece at the start.
void WriteJigsaw(const gametest::Env& env, const std::string& name, int slots, const std::string& areas) {
  // Slot i sits in column i % 3 and row i / 3: three columns of 0.125 fill the pieces panel's
  // 0.375 width and three rows of 1/6 fill its 0.5 height, and each slot names its own piece
  // picture; areas become the children of invalid_spawn_panel.
  std::string s;
  for (int i = 0; i < slots; ++i)
    s += W("slot" + std::to_string(i), 0.125f * float(i % 3), float(i / 3) / 6.0f, 0.125f, 1.0f / 6.0f,
           "MouseOff = \"piece" + std::to_string(i) + ".png\",");
  env.Write("ui/" + name + ".ui",
            PanelFile(name, W("pieces_panel", 0.3125f, 0.1f, 0.375f, 0.5f, "", s) +
                                W("invalid_spawn_panel", 0, 0, 1, 1, "", areas)));
}

std::unique_ptr<ZAVMinigameJigsaw> Jigsaw(minigametest::TestWorld& world, const std::string& name) {
  return std::unique_ptr<ZAVMinigameJigsaw>(dynamic_cast<ZAVMinigameJigsaw*>(CreateMinigame("jigsaw[" + name + "]", &world)));
}

// The board itself and a corner block are the blocked areas; for each of four seeds, every loose
// piece must lie fully on screen, end at or above 0.75 and touch no area, while every slot stays
// hidden.
TEST_F(SwapKindsTest, JigsawPiecesStartAboveTheLineAndClearOfEveryBlockedArea) {
  WriteJigsaw(env, "jg_spawn", 9, W("board", 0.3125f, 0.1f, 0.375f, 0.5f) + W("corner", 0.0f, 0.0f, 0.2f, 0.3f));
  for (uint32_t seed : {1u, 2u, 3u, 4u}) {
    math::Random::GetInstance().Seed(seed);
    auto game = Jigsaw(world, "jg_spawn");
    ASSERT_TRUE(game);
    ASSERT_EQ(game->m_Loose.size(), 9u);
    for (const auto& piece : game->m_Loose) {
      const math::Vec2 p = piece->sprite.m_Pos, s = piece->sprite.m_Size;
      EXPECT_LE(p.y + s.y, 0.75f);
      EXPECT_GE(p.x, 0.0f);
      EXPECT_LE(p.x + s.x, 1.0f);
      for (const ui::UIWidget* area : game->m_InvalidSpawnAreas) {
        const math::Vec2 a = area->GetPosition(), b = a + area->GetSize();
        // Two rectangles are apart when one lies wholly left of, right of, above or below the
        // other; touching edges count as apart.
        EXPECT_TRUE(p.x + s.x <= a.x || b.x <= p.x || p.y + s.y <= a.y || b.y <= p.y) << area->GetName();
      }
    }
    for (ui::UIWidget* slot : game->m_Slots) EXPECT_FALSE(slot->GetIsVisible());
  }
}

// A script may keep the jigsaw it was given: once the game is gone, a call on it is a script
// error that names it, not a use of freed memory.
TEST_F(SwapKindsTest, AJigsawAScriptKeptIsAScriptErrorOnceGone) {
  console::Console& console = console::Console::GetInstance();
  console.Init("scripts/no_console_here.lua");
  ui::UIManager::RegisterLua(console.GetLuaState());
  ZAVMinigameJigsaw::RegisterLuaBindings(console.GetLuaState());
  WriteJigsaw(env, "jg_kept", 2, "");
  auto game = Jigsaw(world, "jg_kept");
  ASSERT_NE(game, nullptr);
  // kept is a Lua handle to the live game, and GetSlot(1) on it returns a slot.
  console.Do("kept = GetJigsaw() slot = tostring(kept:GetSlot(1) ~= nil)");
  EXPECT_EQ(gametest::ConsoleString("slot"), "true");
  game.reset();
  // pcall catches the error raised through the stale handle, and GetJigsaw is asked again once the
  // game is gone.
  console.Do("local ok, err = pcall(function() return kept:GetSlot(1) end) slot = tostring(ok) .. ' ' .. tostring(err) "
             "now = tostring(GetJigsaw())");
  // pcall returned false, and its message names the deleted jigsaw.
  EXPECT_EQ(gametest::ConsoleString("slot").rfind("false ", 0), 0u);
  EXPECT_NE(gametest::ConsoleString("slot").find("deleted ZAVMinigameJigsaw"), std::string::npos)
      << gametest::ConsoleString("slot");
  EXPECT_EQ(gametest::ConsoleString("now"), "nil");
}

TEST_F(SwapKindsTest, JigsawSpawnSearchEndsWhenNoPlaceIsFree) {
  // An area over the whole screen leaves no free place: the search gives up with a log line, and
  // the pieces still end at the 0.75 line, within 1e-6 for float error.
  WriteJigsaw(env, "jg_full", 2, W("all", 0, 0, 1, 1));
  testenv::LogCapture log;
  auto game = Jigsaw(world, "jg_full");
  ASSERT_TRUE(game);
  EXPECT_TRUE(log.Has("No free spawn place"));
  for (const auto& piece : game->m_Loose) EXPECT_LE(piece->sprite.m_Pos.y + piece->sprite.m_Size.y, 0.75f + 1e-6f);
}

TEST_F(SwapKindsTest, JigsawSnapsWithinTwoHundredthsOfItsOwnSlot) {
  WriteJigsaw(env, "jg_snap", 2, W("board", 0.3125f, 0.1f, 0.375f, 0.5f));
  // Each case builds a new game and drops the piece that belongs to slot 0 on a slot plus an
  // offset; only an offset of at most 0.02 on its own slot snaps.
  struct Case {
    const char* what;
    int32_t slot;  // the slot the piece is dropped on
    math::Vec2 offset;
    bool snaps;
  } cases[] = {
      {"exactly 0.02", 0, {0.02f, 0.0f}, true},
      {"0.021", 0, {0.021f, 0.0f}, false},
      {"on its slot", 0, {0.0f, 0.0f}, true},
      {"on the other slot", 1, {0.0f, 0.0f}, false},
  };
  for (const Case& c : cases) {
    auto game = Jigsaw(world, "jg_snap");
    ASSERT_TRUE(game);
    // Slot 0 is moved to its parent's origin, the board's top left corner at 0.3125, 0.1.
    game->m_Slots[0]->SetPositionRelativeToParent(math::Vec2(0.0f, 0.0f));
    ZAVMinigameJigsaw::Piece* piece = game->m_Loose[0].get();
    for (const auto& p : game->m_Loose) {
      // Every piece is parked at 0, 0.55, away from the click below, while the loop finds the
      // piece that belongs to slot 0.
      p->sprite.m_Pos = math::Vec2(0.0f, 0.55f);
      if (p->slot == 0) piece = p.get();
    }
    // The chosen piece spans 0.8 to 0.925 across and 0.05 to about 0.217 down, so the right click
    // at 0.85, 0.1 lands on it alone.
    piece->sprite.m_Pos = math::Vec2(0.8f, 0.05f);
    game->OnMouseDown(1, math::Vec2(0.85f, 0.1f));  // a right click picks too
    // m_Held is an index into m_Loose.
    ASSERT_EQ(game->m_Loose[size_t(game->m_Held)].get(), piece);
    piece->sprite.m_Pos = game->m_Slots[size_t(c.slot)]->GetPosition() + c.offset;
    game->OnMouseUp(1, piece->sprite.m_Pos);
    EXPECT_EQ(game->m_Held, -1);
    // A snapped piece leaves the loose list and shows its slot; a missed drop keeps both pieces
    // loose.
    EXPECT_EQ(game->m_Loose.size(), c.snaps ? 1u : 2u) << c.what;
    EXPECT_EQ(game->m_Slots[0]->GetIsVisible(), c.snaps) << c.what;
    EXPECT_FALSE(game->m_Slots[1]->GetIsVisible()) << c.what;
  }
}

TEST_F(SwapKindsTest, JigsawDragTakesTheTopPieceAndStaysOnScreen) {
  WriteJigsaw(env, "jg_drag", 3, W("board", 0.3125f, 0.1f, 0.375f, 0.5f));
  auto game = Jigsaw(world, "jg_drag");
  ASSERT_TRUE(game);
  for (auto& p : game->m_Loose) p->sprite.m_Pos = math::Vec2(0.1f, 0.1f);  // all on one spot
  ZAVMinigameJigsaw::Piece* top = game->m_Loose.back().get();
  ZAVMinigameJigsaw::Piece* bottom = game->m_Loose.front().get();
  // The click hits all three pieces; the last one in m_Loose, which is drawn on top, is taken and
  // the order stays as it was.
  game->OnMouseDown(0, math::Vec2(0.15f, 0.15f));
  EXPECT_EQ(game->m_Loose.back().get(), top);
  game->OnMouseUp(0, math::Vec2(0.15f, 0.15f));
  bottom->sprite.m_Pos = math::Vec2(0.12f, 0.12f);  // now the bottom piece alone is under this point
  // The pieces at 0.1 end at 0.225 across, so x 0.23 misses them and hits the bottom piece, which
  // spans 0.12 to 0.245; it is grabbed 0.11 by 0.15 from its corner.
  game->OnMouseDown(0, math::Vec2(0.23f, 0.27f));
  EXPECT_EQ(game->m_Loose.back().get(), bottom);  // picked and drawn on top from now on
  input::MouseManager& mouse = input::MouseManager::GetInstance();
  const math::Vec2 size = bottom->sprite.m_Size;
  // Rendering moves the held piece with the mouse; dragged to the bottom right corner, it stops at
  // the right edge across and at 0.82 for its bottom edge.
  mouse.Move(math::Vec2(1.0f, 1.0f));
  game->Render(math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f));
  EXPECT_FLOAT_EQ(bottom->sprite.m_Pos.x + size.x, 1.0f);
  EXPECT_FLOAT_EQ(bottom->sprite.m_Pos.y + size.y, 0.82f);
  // Dragged to 0, 0, the grab offset would put the piece at negative coordinates; it stops at 0, 0
  // instead.
  mouse.Move(math::Vec2(0.0f, 0.0f));
  game->Render(math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f));
  EXPECT_EQ(bottom->sprite.m_Pos.x, 0.0f);
  EXPECT_EQ(bottom->sprite.m_Pos.y, 0.0f);
}

TEST_F(SwapKindsTest, JigsawSkipShowsEverySlotAndAnEmptyBoardIsSolvedAtOnce) {
  WriteJigsaw(env, "jg_skip", 4, W("board", 0.3125f, 0.1f, 0.375f, 0.5f));
  auto game = Jigsaw(world, "jg_skip");
  ASSERT_TRUE(game);
  ZAVMinigameBase* base = game.get();
  // Called through the base class: every piece goes home, all slots show and the game is solved.
  base->Skip();
  EXPECT_TRUE(game->m_Loose.empty());
  EXPECT_TRUE(game->m_bSolved);
  for (ui::UIWidget* slot : game->m_Slots) EXPECT_TRUE(slot->GetIsVisible());

  // With no slots at all, the game is not solved when it is built, only on its first update.
  WriteJigsaw(env, "jg_empty", 0, W("board", 0, 0, 0.1f, 0.1f));
  auto empty = Jigsaw(world, "jg_empty");
  ASSERT_TRUE(empty);
  EXPECT_FALSE(empty->m_bSolved);
  empty->Update(0.01f);
  EXPECT_TRUE(empty->m_bSolved);
}

TEST_F(SwapKindsTest, TheDemoJigsawIsSolvedByDraggingEveryPieceHome) {
  testenv::InDemoData data;
  testenv::LogCapture log;
  auto game = Jigsaw(world, "jg001a");
  ASSERT_TRUE(game);
  ASSERT_EQ(game->m_Loose.size(), 9u);
  input::MouseManager& mouse = input::MouseManager::GetInstance();
  while (!game->m_Loose.empty()) {
    const ZAVMinigameJigsaw::Piece& piece = *game->m_Loose.back();
    // Grabbed 0.005 inside the top piece's corner and dropped 0.005 inside its slot, well within
    // the snap distance; moving the mouse and rendering drags the piece there before the release.
    const math::Vec2 grab = piece.sprite.m_Pos + math::Vec2(0.005f, 0.005f);
    game->OnMouseDown(0, grab);
    const math::Vec2 drop = game->m_Slots[size_t(piece.slot)]->GetPosition() + math::Vec2(0.005f, 0.005f);
    mouse.Move(drop);
    game->Render(math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f));
    const size_t before = game->m_Loose.size();
    game->OnMouseUp(0, drop);
    // Each drop snaps, taking one piece off the loose list.
    ASSERT_EQ(game->m_Loose.size(), before - 1);
  }
  game->Update(0.01f);
  EXPECT_TRUE(game->m_bSolved);
  // Lookups that miss log the widget's name; neither panel name appears, so the demo panel has
  // both.
  EXPECT_FALSE(log.Has("pieces_panel"));
  EXPECT_FALSE(log.Has("invalid_spawn_panel"));
}

// ---------------------------------------------------------------- picture swap

class PictureSwapTest : public SwapKindsTest {
 protected:
  void SetUp() override {
    SwapKindsTest::SetUp();
    gfx.loadWidth = 512;
    gfx.loadHeight = 512;
    // picture_swap is a panel with no children and is the UI of level bare, which has no board to
    // build.
    env.Write("ui/picture_swap.ui", PanelFile("picture_swap", ""));
    // The picture covers 512 x 512 design pixels.
    for (const char* name : {"pw_one", "pw_two"})
      env.Write(std::string("ui/") + name + ".ui",
                PanelFile(name, W("background", 0, 0, 1, 1) +
                                    W("swap_image", 0.25f, 0.1f, 0.5f, 512.0f / 768.0f, "MouseOff = \"" + std::string(name) + "\",")));
    // Names are looked up ignoring case: L2's NextLevel "l3" finds L3, and the last "l1" repeats
    // L1's name. L3 has no panel of its own, flat has no rows and bare's panel holds no
    // swap_image.
    env.Write("infos/picture_swap_data.lua", R"lua(
      PICTURE_SWAP_DATA = {
        { Name = "L1", UI = "pw_one", Rows = 3, Columns = 3, NextLevel = "L2" },
        { Name = "L2", UI = "pw_two", Rows = 2, Columns = 3, NextLevel = "l3" },
        { Name = "L3", UI = "", Rows = 2, Columns = 2 },
        { Name = "flat", UI = "pw_one", Rows = 0, Columns = 3 },
        { Name = "bare", UI = "picture_swap", Rows = 2, Columns = 2 },
        { Name = "l1", UI = "pw_two", Rows = 9, Columns = 9 },
      })lua");
    // Load with no argument reads the table written above.
    ASSERT_TRUE(ZAVMinigamePictureSwapData::GetInstance().Load());
  }
  void TearDown() override {
    ZAVMinigamePictureSwapData::GetInstance().Load("infos/none.lua");
    SwapKindsTest::TearDown();
  }
  std::unique_ptr<ZAVMinigamePictureSwap> Make(const std::string& level) {
    return std::unique_ptr<ZAVMinigamePictureSwap>(
        dynamic_cast<ZAVMinigamePictureSwap*>(CreateMinigame("picture_swap[" + level + "]", &world)));
  }
  // Clicks a misplaced token and the one sitting in its home cell, then lets the swap land.
  void SwapHome(ZAVMinigamePictureSwap& game, int32_t k) {
    // j is the token lying in k's home cell; clicking k, then j, exchanges them, and 0.85 s
    // outlasts the 0.8 s of the longest swap timed in these tests.
    int32_t j = 0;
    while (game.m_Cells[size_t(j)].current != game.m_Cells[size_t(k)].home) ++j;
    game.OnMouseDown(0, Centre(game.m_Tokens[size_t(k)]));
    game.OnMouseDown(0, Centre(game.m_Tokens[size_t(j)]));
    ASSERT_TRUE(game.m_bSwapping);
    Run(game, 0.85f);
    ASSERT_FALSE(game.m_bSwapping);
  }
  // Puts every token home; false when the level changed on the way.
  void Solve(ZAVMinigamePictureSwap& game) {
    // The panel pointer changes when a solved level puts its successor's panel in place, and the
    // loop stops there.
    const ui::UIWidget* panel = game.m_pPanel;
    for (int32_t k = 0; k < int32_t(game.m_Cells.size()) && game.m_pPanel == panel; ++k)
      if (!game.IsHome(k)) SwapHome(game, k);
  }
};

TEST_F(PictureSwapTest, TheTableIsReadOnceByNameIgnoringCase) {
  const auto& data = ZAVMinigamePictureSwapData::GetInstance();
  EXPECT_EQ(data.GetRecords().size(), 5u);  // the second "l1" is dropped
  ASSERT_NE(data.Find("l2"), nullptr);
  // The next level's name is kept as written.
  EXPECT_EQ(data.Find("l2")->NextLevel, "l3");
  EXPECT_EQ(data.Find("L1")->Rows, 3);
}

// CrtSrand seeds the shuffle; for each seed no token is home, the cells form a permutation of 0 to
// 8, and every token lies at its cell's position.
TEST_F(PictureSwapTest, ShuffleLeavesNoTokenAtHome) {
  for (unsigned seed : {1u, 42u, 1234u, 99999u}) {
    CrtSrand(seed);
    auto game = Make("L1");
    ASSERT_TRUE(game);
    ASSERT_EQ(game->m_Tokens.size(), 9u);
    std::vector<int32_t> seen;
    for (int32_t k = 0; k < 9; ++k) {
      EXPECT_FALSE(game->IsHome(k)) << "seed " << seed << " token " << k;
      seen.push_back(game->m_Cells[size_t(k)].current);
      const math::Vec2 at = game->CellPosition(game->m_Cells[size_t(k)].current);
      EXPECT_NEAR(game->m_Tokens[size_t(k)]->GetPosition().x, at.x, 1e-6f);
      EXPECT_NEAR(game->m_Tokens[size_t(k)]->GetPosition().y, at.y, 1e-6f);
    }
    std::sort(seen.begin(), seen.end());
    for (int32_t k = 0; k < 9; ++k) EXPECT_EQ(seen[size_t(k)], k);
  }
}

TEST_F(PictureSwapTest, SwapTimeFollowsTheLargerAxisDistance) {
  struct Case {
    math::Vec2 apart;
    float seconds;
  } cases[] = {{{0.1f, 0.0f}, 0.3f}, {{0.4f, 0.0f}, 0.6f}, {{0.6f, 0.0f}, 0.8f}, {{0.3f, 0.3f}, 0.45f}, {{0.0f, 0.0f}, 0.3f}};
  for (const Case& c : cases) {
    auto game = Make("L1");
    ASSERT_TRUE(game);
    ui::UIWidget* a = game->m_Tokens[0];
    // A zero distance stands for clicking one token twice, which still starts a swap.
    ui::UIWidget* b = c.apart.x == 0.0f && c.apart.y == 0.0f ? a : game->m_Tokens[1];
    a->SetPositionRelativeToParent(math::Vec2(0.05f, 0.05f));
    if (b != a) b->SetPositionRelativeToParent(math::Vec2(0.05f, 0.05f) + c.apart);
    game->OnMouseDown(0, Centre(a));
    game->OnMouseDown(0, Centre(b));
    ASSERT_TRUE(game->m_bSwapping);
    // The timed cases: 0.1 apart takes 0.3 s, 0.4 apart 0.6 s, 0.6 apart 0.8 s, 0.3 on both axes
    // 0.45 s, and no distance 0.3 s.
    EXPECT_NEAR(game->m_SwapTimer.GetDuration(), c.seconds, 1e-5f);
    // The first token is hidden while the swap moves it and is shown again when it lands.
    EXPECT_FALSE(a->GetIsVisible());
    game->OnMouseDown(0, Centre(a));  // ignored during a swap
    game->OnMouseDown(1, Centre(a));
    EXPECT_TRUE(game->m_bSwapping);
    // One extra step of margin over the swap's time.
    Run(*game, c.seconds + 0.06f);
    EXPECT_FALSE(game->m_bSwapping);
    EXPECT_TRUE(a->GetIsVisible());
  }
}

TEST_F(PictureSwapTest, HomeClicksAndRightClicksClearTheSelection) {
  auto game = Make("L1");
  ASSERT_TRUE(game);
  // Token 0 is sent home first, so that a token at home can be clicked.
  SwapHome(*game, 0);
  ASSERT_TRUE(game->IsHome(0));
  int32_t other = 1;
  while (game->IsHome(other)) ++other;
  game->OnMouseDown(0, Centre(game->m_Tokens[size_t(other)]));
  EXPECT_NE(game->m_pFirst, nullptr);
  game->OnMouseDown(0, Centre(game->m_Tokens[0]));  // at home
  EXPECT_EQ(game->m_pFirst, nullptr);
  game->OnMouseDown(0, Centre(game->m_Tokens[size_t(other)]));
  // A right click anywhere drops the selection without starting a swap.
  game->OnMouseDown(1, math::Vec2(0.0f, 0.0f));
  EXPECT_EQ(game->m_pFirst, nullptr);
  EXPECT_FALSE(game->m_bSwapping);
}

TEST_F(PictureSwapTest, ASwapSendingBothHomeStartsTwoHighlights) {
  auto game = Make("L1");
  ASSERT_TRUE(game);
  // Tokens 0 and 1 lie in each other's cells, so do 2 and 3; the rest are home.
  const int32_t cells[9] = {1, 0, 3, 2, 4, 5, 6, 7, 8};
  for (int32_t k = 0; k < 9; ++k) {
    game->m_Cells[size_t(k)].current = cells[k];
    game->m_Tokens[size_t(k)]->SetPositionRelativeToParent(game->CellPosition(cells[k]));
  }
  game->OnMouseDown(0, Centre(game->m_Tokens[0]));
  game->OnMouseDown(0, Centre(game->m_Tokens[1]));
  // 0.35 s covers the swap; each token that lands home starts its own highlight, and not all
  // tokens are home, since 2 and 3 still lie swapped.
  Run(*game, 0.35f);
  ASSERT_FALSE(game->m_bSwapping);
  EXPECT_TRUE(game->IsHome(0) && game->IsHome(1));
  EXPECT_EQ(game->m_Highlights.size(), 2u);
  EXPECT_FALSE(game->m_bAllHome);
  EXPECT_NEAR(game->m_Tokens[0]->GetPosition().x, game->CellPosition(0).x, 1e-6f);
  // Both flashes run out together and leave one per frame.
  for (int frame = 0; frame < 100 && game->m_Highlights.size() == 2; ++frame) game->Update(0.05f);
  EXPECT_EQ(game->m_Highlights.size(), 1u);
  game->Update(0.05f);
  EXPECT_TRUE(game->m_Highlights.empty());
}

TEST_F(PictureSwapTest, LevelsChainAndTheReplacedPanelIsDeleted) {
  struct Deleted : ui::WidgetListener {
    // Collects the name of each deleted widget it is told of.
    void OnWidgetDeleted(ui::UIWidget* w) override { names.push_back(w->GetName()); }
    std::vector<std::string> names;
  } deleted;
  auto game = Make("L1");
  ASSERT_TRUE(game);
  ZAVRenderHelper root(game.get());  // hosts the panel as the owner does
  EXPECT_EQ(game->m_pPanel->GetName(), "pw_one");
  // Solving L1 chains to L2, whose panel pw_two replaces pw_one, and the old panel is deleted.
  Solve(*game);
  ASSERT_EQ(game->m_pPanel->GetName(), "pw_two");
  EXPECT_NE(std::find(deleted.names.begin(), deleted.names.end(), "pw_one"), deleted.names.end());
  // The new panel hangs under the render helper, which points back at the game; L2's grid of 2 by
  // 3 gives six tokens, and the chain is not solved yet.
  EXPECT_EQ(game->m_pPanel->GetParent(), &root);
  EXPECT_EQ(game->m_pRenderHelper->m_pMinigame, game.get());
  EXPECT_EQ(game->m_Tokens.size(), 6u);
  EXPECT_FALSE(game->m_bSolved);
  // L3 keeps L2's panel and picture with its own grid, and ends the chain.
  Solve(*game);
  // L2's NextLevel "l3" finds L3 ignoring case; its grid of 2 by 2 gives four tokens, and the
  // whole picture stays hidden while the tokens are in play.
  ASSERT_EQ(game->m_Record.Name, "L3");
  EXPECT_EQ(game->m_pPanel->GetName(), "pw_two");
  EXPECT_EQ(game->m_Tokens.size(), 4u);
  EXPECT_FALSE(game->m_pPicture->GetIsVisible());
  Solve(*game);
  // Solving the last level of the chain shows as solved only after an update.
  game->Update(0.01f);
  EXPECT_TRUE(game->m_bSolved);
  EXPECT_TRUE(game->m_pPicture->GetIsVisible());  // the whole picture
}

TEST_F(PictureSwapTest, TheDemoChainIsPlayedThroughToTheWholePicture) {
  testenv::InDemoData data;
  testenv::LogCapture log;
  ASSERT_TRUE(ZAVMinigamePictureSwapData::GetInstance().Load());
  auto game = Make("psw_harbour");
  ASSERT_TRUE(game);
  ZAVRenderHelper root(game.get());
  EXPECT_EQ(game->m_PictureFile, "pictureswap/ps_harbour.jpg");
  Solve(*game);
  // The demo chain goes from the harbour level on to the garden level, which has a picture of its
  // own.
  ASSERT_EQ(game->m_Record.Name, "psw_garden");
  EXPECT_EQ(game->m_PictureFile, "pictureswap/ps_garden.jpg");
  EXPECT_EQ(game->m_Tokens.size(), 16u);
  Solve(*game);
  game->Update(0.01f);
  EXPECT_TRUE(game->m_bSolved);
  EXPECT_TRUE(game->m_pPicture->GetIsVisible());
  // No lookup of swap_image failed along the way.
  EXPECT_FALSE(log.Has("swap_image"));
}

TEST_F(PictureSwapTest, LevelsWithoutABoardBuildNothing) {
  testenv::LogCapture log;
  // nowhere has no record, flat has no rows and bare's panel lacks swap_image, so none of them
  // builds a game, and the unknown name is logged.
  for (const char* level : {"nowhere", "flat", "bare"}) EXPECT_EQ(Make(level), nullptr) << level;
  EXPECT_TRUE(log.Has("nowhere"));
}

// ---------------------------------------------------------------- part swap

class PartSwapTest : public SwapKindsTest {
 protected:
  // Groups of the given sizes, parts side by side; every part has a picture of its own.
  void WritePanel(const std::string& name, const std::vector<int>& groups, bool locking, bool submit) {
    // Part p of group i lies 0.1 * p across its group, with the groups 0.1 apart down the screen;
    // part n shows p<n>.png, so parts are numbered across all groups.
    std::string g;
    int n = 0;
    for (size_t i = 0; i < groups.size(); ++i) {
      std::string parts;
      for (int p = 0; p < groups[i]; ++p, ++n)
        parts += W("part" + std::to_string(n), 0.1f * float(p), 0, 0.09f, 0.09f, "MouseOff = \"p" + std::to_string(n) + ".png\",");
      g += W("group" + std::to_string(i), 0.05f, 0.1f * float(i), 0.9f, 0.09f, "", parts);
    }
    // The Text of swap_sound is read as the swap sound; locking_enabled and submit_button are
    // written only when asked for.
    std::string extra = W("parts_panel", 0, 0, 1, 1, "", g) + W("swap_sound", 0, 0.9f, 0.1f, 0.05f, "Text = \"clack\",");
    if (locking) extra += W("locking_enabled", 0, 0, 0, 0);
    if (submit) extra += W("submit_button", 0.8f, 0.9f, 0.1f, 0.05f);
    env.Write("ui/" + name + ".ui", PanelFile(name, extra));
  }
  std::unique_ptr<ZAVMinigamePartSwap> Make(const std::string& name) {
    return std::unique_ptr<ZAVMinigamePartSwap>(
        dynamic_cast<ZAVMinigamePartSwap*>(CreateMinigame("part_swap[" + name + "]", &world)));
  }
  // A click is a release over the part's centre.
  void Click(ZAVMinigamePartSwap& game, size_t part) { game.OnMouseUp(0, Centre(game.m_Parts[part]->widget)); }
  // Exchanges parts by clicks until every part is right; false when no move is left.
  bool SolveByClicks(ZAVMinigamePartSwap& game) {
    for (int guard = 0; guard < 100; ++guard) {
      // wrong is the first part that does not show its right image, and holder is the part that
      // shows that image; m_Parts.size() means no such part was found.
      size_t wrong = game.m_Parts.size();
      for (size_t i = 0; i < game.m_Parts.size() && wrong == game.m_Parts.size(); ++i)
        if (game.ImageOf(i) != game.m_RightImages[i]) wrong = i;
      if (wrong == game.m_Parts.size()) return true;
      size_t holder = 0;
      while (game.ImageOf(holder) != game.m_RightImages[wrong]) ++holder;
      // The selection is cleared so that the next click selects; if it does not, the part is
      // locked or still fading, and the solve gives up.
      Run(game, 0.6f);  // any cross-fade is over
      game.m_Selected = -1;
      Click(game, wrong);
      if (game.m_Selected != int32_t(wrong)) return false;
      // Clicking the holder exchanges the two images and must drop the selection.
      Click(game, holder);
      if (game.m_Selected != -1) return false;
    }
    return false;
  }
};

TEST_F(PartSwapTest, ScrambleStaysInsideEachGroupAndLeavesSingletonsAlone) {
  WritePanel("pz_groups", {3, 1, 4}, false, false);
  for (uint32_t seed : {3u, 5u, 8u}) {
    math::Random::GetInstance().Seed(seed);
    auto game = Make("pz_groups");
    ASSERT_TRUE(game);
    // Group sizes of 3, 1 and 4 make eight parts; part 3 makes up the middle group on its own and
    // cannot move.
    ASSERT_EQ(game->m_Parts.size(), 8u);
    EXPECT_EQ(game->m_GroupSizes, (std::vector<int32_t>{3, 1, 4}));
    EXPECT_EQ(game->m_SwapSound, "clack");
    EXPECT_EQ(game->ImageOf(3), game->m_RightImages[3]);  // the group of one
    int wrong = 0;
    for (size_t i = 0; i < game->m_Parts.size(); ++i) {
      const std::string& img = game->ImageOf(i);
      const auto it = std::find(game->m_RightImages.begin(), game->m_RightImages.end(), img);
      ASSERT_NE(it, game->m_RightImages.end());
      // Each image comes from a part of the same group, and m_StartImages records the scrambled
      // board.
      EXPECT_EQ(game->m_Parts[size_t(it - game->m_RightImages.begin())]->group, game->m_Parts[i]->group);
      if (img != game->m_RightImages[i]) ++wrong;
      EXPECT_EQ(game->m_StartImages[i], img);
    }
    // For each seed, some part is out of place.
    EXPECT_GT(wrong, 0);
  }
}

TEST_F(PartSwapTest, SelectionMovesBetweenGroupsAndExchangesWithinOne) {
  // Two groups of two with a submit button, so no check runs after an exchange.
  WritePanel("pz_select", {2, 2}, false, true);
  auto game = Make("pz_select");
  ASSERT_TRUE(game);
  Click(*game, 0);
  EXPECT_EQ(game->m_Selected, 0);
  Click(*game, 0);  // the selected part itself: nothing
  EXPECT_EQ(game->m_Selected, 0);
  Click(*game, 2);  // another group: the selection moves
  EXPECT_EQ(game->m_Selected, 2);
  const std::string a = game->ImageOf(2), b = game->ImageOf(3);
  // A click within the selected part's group exchanges the two images and clears the selection.
  Click(*game, 3);
  EXPECT_EQ(game->m_Selected, -1);
  EXPECT_EQ(game->ImageOf(2), b);
  EXPECT_EQ(game->ImageOf(3), a);
  EXPECT_FALSE(game->m_bSolved);  // with a submit button nothing is checked by itself
}

TEST_F(PartSwapTest, LockingWithoutSubmitLocksRightPartsAndStaysSolvable) {
  WritePanel("pz_lock", {3, 3}, true, false);
  ui::UIWidget* panel = ui::GetUIMan().AddPanel("ui/pz_lock.ui");  // listed: it outlives the game
  ASSERT_NE(panel, nullptr);
  auto game = Make("pz_lock");
  ASSERT_TRUE(game);
  // Without a submit button each right part locks as it lands, and solving by clicks still
  // finishes.
  ASSERT_TRUE(SolveByClicks(*game));
  EXPECT_TRUE(game->m_bSolved);
  for (const auto& part : game->m_Parts) EXPECT_TRUE(part->locked);
  // Closing gives the widgets their right images back.
  ui::UIWidget* first = game->m_Parts[0]->widget;
  // A wrong image is set by hand on part 0; deleting the game puts p0.png back.
  first->SetImage(0, "p4.png");
  game.reset();
  EXPECT_EQ(first->GetStateImage(0).GetImageName(), "p0.png");
  ui::GetUIMan().RemovePanel(panel, true);
}

TEST_F(PartSwapTest, AWrongSubmissionResetsWithoutLeavingAWrongPartLocked) {
  WritePanel("pz_submit", {3}, true, true);
  auto game = Make("pz_submit");
  ASSERT_TRUE(game);
  // Put one part right, select it and submit a wrong board: the check locks it and drops the
  // selection; the reset sends it back to its wrong start image and frees it again.
  size_t wrong = 0;
  while (game->ImageOf(wrong) == game->m_RightImages[wrong]) ++wrong;
  size_t holder = 0;
  while (game->ImageOf(holder) != game->m_RightImages[wrong]) ++holder;
  // Clicking wrong, then holder, puts the right image on wrong; clicking wrong again selects it.
  Click(*game, wrong);
  Click(*game, holder);
  ASSERT_EQ(game->ImageOf(wrong), game->m_RightImages[wrong]);
  Click(*game, wrong);
  ASSERT_EQ(game->m_Selected, int32_t(wrong));
  // The wrong board fails the check: the selection drops, every part goes back to its start image,
  // and only parts whose start image was right stay locked.
  EXPECT_FALSE(game->CheckSolution(false));
  EXPECT_EQ(game->m_Selected, -1);
  for (size_t i = 0; i < game->m_Parts.size(); ++i) {
    EXPECT_EQ(game->ImageOf(i), game->m_StartImages[i]);
    EXPECT_EQ(game->m_Parts[i]->locked, game->m_StartImages[i] == game->m_RightImages[i]);
  }
  // Solved by exchanges afterwards, the board passes the check.
  ASSERT_TRUE(SolveByClicks(*game));
  EXPECT_TRUE(game->CheckSolution(false));
  EXPECT_TRUE(game->m_bSolved);
}

TEST_F(PartSwapTest, TheDemoMosaicIsMendedByExchangesAndLocks) {
  testenv::InDemoData data;
  testenv::LogCapture log;
  auto game = Make("ps002a");
  ASSERT_TRUE(game);
  // The demo mosaic ps002a cross-fades and locks, with three groups of three.
  EXPECT_TRUE(game->m_bFading);
  EXPECT_TRUE(game->m_bLocking);
  EXPECT_EQ(game->m_GroupSizes, (std::vector<int32_t>{3, 3, 3}));
  EXPECT_EQ(game->m_SwapSound, "subgame_part_drop_light");
  ASSERT_TRUE(SolveByClicks(*game));
  EXPECT_TRUE(game->m_bSolved);
  EXPECT_FALSE(log.Has("parts_panel"));
}

// Skipped, the demo's mosaic shows its picture whole, as a solve leaves it: every part crosses
// over to its right image while the minigame waits for the click that continues.
TEST_F(PartSwapTest, ASkippedMosaicShowsItsPictureWhole) {
  testenv::InDemoData data;
  auto game = Make("ps002a");
  ASSERT_TRUE(game);
  // The fades from the scramble end within 0.6 s, so part 0 can then be selected.
  Run(*game, 0.6f);
  Click(*game, 0);
  ASSERT_EQ(game->m_Selected, 0);
  size_t wrong = 0;
  for (size_t i = 0; i < game->m_Parts.size(); ++i) wrong += game->ImageOf(i) != game->m_RightImages[i];
  ASSERT_GT(wrong, 0u);
  // Skip solves the game without closing it, clears the selection and gives every part its right
  // image, fading in the parts that started wrong.
  game->Skip();
  EXPECT_TRUE(game->m_bSolved);
  EXPECT_FALSE(game->m_bClosing);
  EXPECT_EQ(game->m_Selected, -1);
  for (size_t i = 0; i < game->m_Parts.size(); ++i) {
    EXPECT_EQ(game->ImageOf(i), game->m_RightImages[i]) << i;
    if (game->m_StartImages[i] != game->m_RightImages[i]) {
      EXPECT_TRUE(game->IsFadeRunning(*game->m_Parts[i])) << i;
    }
  }
  // After another 0.6 s no fade runs on part 0.
  Run(*game, 0.6f);
  EXPECT_FALSE(game->IsFadeRunning(*game->m_Parts[0]));
}

TEST_F(PartSwapTest, TheMosaicCrossFadesAndIgnoresClicksMeanwhile) {
  // A panel named ps002a, written here with one group of two; ps002b below is written the same way
  // with three parts, yet only ps002a fades, so fading follows the name.
  WritePanel("ps002a", {2}, false, false);
  auto game = Make("ps002a");
  ASSERT_TRUE(game);
  EXPECT_TRUE(game->m_bFading);
  Run(*game, 0.6f);
  ASSERT_FALSE(game->IsFadeRunning(*game->m_Parts[0]));
  Click(*game, 0);
  Click(*game, 1);
  ASSERT_TRUE(game->m_bSolved);  // two parts: one exchange mends them
  WritePanel("ps002b", {3}, false, false);
  auto plain = Make("ps002b");
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->m_bFading);
  auto faded = Make("ps002a");
  ASSERT_TRUE(faded);
  // The scramble cross-faded the parts it moved: they cannot be picked yet.
  size_t moved = 0;
  while (!faded->IsFadeRunning(*faded->m_Parts[moved])) ++moved;
  // Taken from the first part whose fade is still running: a click on it selects nothing until the
  // fade is over, 0.55 s later.
  Click(*faded, moved);
  EXPECT_EQ(faded->m_Selected, -1);
  Run(*faded, 0.55f);
  Click(*faded, moved);
  EXPECT_EQ(faded->m_Selected, int32_t(moved));
}

}  // namespace
