// The dwarven well driven headless: its level data, the block kinds and specials, group hover
// with the quota preview, breaking and falling, the stuck-level notice and its reload, and the
// collapse chain over a well that does not load.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <memory>
#include <string>
#include <vector>

#include "foundation/console.h"
#include "foundation/crt_rand.h"
#include "foundation/mouse_manager.h"
#include "game/game_test_env.h"
#include "minigame/minigame_factory.h"
#include "minigame/minigame_test_world.h"
#include "minigame/zav_dwarven_block.h"
#include "minigame/zav_dwarven_data.h"
#include "minigame/zav_dwarven_editor.h"
#include "minigame/zav_dwarven_ui.h"
#include "minigame/zav_dwarven_well.h"
#include "minigame/zav_minigame_collapse.h"
#include "platform/window/virtual_keys.h"
#include "support/fake_graphics.h"
#include "support/log_capture.h"
#include "support/shatter_check.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

namespace {

using Block = ZAVDwarvenBlock;

// Pushes the global, converts it and pops it again, so the Lua stack is left as it was. Numbers
// pass lua_isstring too, so a counter comes back as text: a global `asked` holding 1 reads as "1".
// Anything else, nil included, gives "".
std::string LuaString(const char* global) {
  lua_State* L = console::Console::GetInstance().GetLuaState();
  lua_getglobal(L, global);
  std::string v = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
  lua_pop(L, 1);
  return v;
}

// A well file: one entry per block as "type colour column row".
struct Entry {
  const char* type;
  const char* colour;
  int x, y;
};
// Builds the Lua text a well loads, with every block one cell in size. {"normal", "red", 1, 1}
// becomes `{ Type = "normal", Color = "red", X = 1, Y = 1, Width = 1, Height = 1 },` inside
// `Blocks = { ... }`. Lua accepts the trailing comma after the last entry.
std::string WellFile(const std::vector<Entry>& blocks) {
  std::string s = "Blocks = {\n";
  for (const Entry& e : blocks)
    s += std::string("{ Type = \"") + e.type + "\", Color = \"" + e.colour + "\", X = " + std::to_string(e.x) +
         ", Y = " + std::to_string(e.y) + ", Width = 1, Height = 1 },\n";
  return s + "}\n";
}

// The HUD widgets the well's HUD looks up by name: the click counter with its panel and six quota
// slots. The quota slots carry no position or size, since only their text and state image are
// checked.
const char* const kHudPanel = R"(Panel = { Name = "dwarven_game", Size = {1, 1}, Children = {
  { Name = "dwarven_clicks", Pos = {0.9, 0.1}, Size = {0.04, 0.04} },
  { Name = "dwarven_clicks_panel", Pos = {0.88, 0.08}, Size = {0.1, 0.1} },
  { Name = "dwarven_quota_1" }, { Name = "dwarven_quota_2" }, { Name = "dwarven_quota_3" },
  { Name = "dwarven_quota_4" }, { Name = "dwarven_quota_5" }, { Name = "dwarven_quota_6" } } })";
// The notice a stuck level opens. The well hooks the release handler of its PromptOK button.
const char* const kNoMovesPanel = R"(Panel = { Name = "no_moves_left", Size = {0.4, 0.3}, Children = {
  { Name = "PromptOK", Pos = {0.4, 0.5}, Size = {0.1, 0.05} } } })";

class DwarvenTest : public ::testing::Test {
 protected:
  // Each test starts with the console script absent, so the console runs without it. The popup
  // functions defined below record each start and end in the global `calls`, which lets tests
  // check the order of popups as one string.
  void SetUp() override {
    console::Console& console = console::Console::GetInstance();
    console.Init("scripts/no_console_here.lua");
    console.Do(R"lua(calls = ""
      function START_POPUP(n, bg) calls = calls .. "start " .. n .. ";" end
      function END_POPUP(n, bg) calls = calls .. "end " .. n .. ";" end)lua");
    // The level data is a singleton, so its records and its load state are cleared here and again
    // in TearDown; otherwise one test's records would leak into the next.
    ZAVDwarvenData::GetInstance().Reset();
    // A fixed seed keeps the colour and special rolls made during a well's load the same on every
    // run.
    CrtSrand(3);
    env.Write("ui/dwarven_game.ui", kHudPanel);
    // The HUD panel must be registered before any well is made, because the well's HUD finds its
    // widgets in it.
    ui::GetUIMan().AddPanel("ui/dwarven_game.ui");
  }
  void TearDown() override { ZAVDwarvenData::GetInstance().Reset(); }

  // Writes the level data file. `record` is the text between the outer braces, so it may hold
  // several records separated by commas, or values that are not tables.
  void Data(const std::string& record) { env.Write("scripts/dwarven_leveldata.lua", "DWARVEN_LEVELDATA = { " + record + " }"); }

  // The load result is checked with EXPECT rather than ASSERT. A failed load marks the test as
  // failed, but the well is still returned.
  std::unique_ptr<ZAVDwarvenWell> Well(const std::vector<Entry>& blocks) {
    env.Write("level.lua", WellFile(blocks));
    auto well = std::make_unique<ZAVDwarvenWell>(0);
    EXPECT_TRUE(well->LoadLevel("level.lua", "level.lua"));
    return well;
  }
  // The centre of a cell in the well's position space, so the clicks and hovers below land inside
  // the cell and not on its edge.
  static math::Vec2 At(const ZAVDwarvenWell& well, int c, int r) {
    return well.CellToPosition(c, r) + well.GetCellSize() * 0.5f;
  }
  // The grid is rebuilt first so the answer reflects blocks that fell or died since the last
  // rebuild. An empty cell gives nullptr.
  static Block* BlockAt(ZAVDwarvenWell& well, int c, int r) {
    well.InvalidateGrid();
    well.RebuildGrid();
    return dynamic_cast<Block*>(well.GetBlockAtCell(c, r));
  }
  // Frames of 1/30 s.
  static void Run(ZAVDwarvenWell& well, float seconds) {
    // Steps the well in fixed frames of 1/30 s. Because `t` adds up float steps, the frame count
    // near a whole-second boundary rests on rounding, so tests leave slack around their timing.
    for (float t = 0.0f; t < seconds; t += 1.0f / 30.0f) well.Update(1.0f / 30.0f);
  }

  // Files written through env (level data, layouts, UI panels) are the ones the game code reads
  // back by those paths.
  gametest::Env env{"dwarven"};
  // Fake graphics; the backdrop test sets the size it reports for loaded images.
  fakegfx::FakeGraphics gfx;
};

// ---------------------------------------------------------------- level data

TEST_F(DwarvenTest, AMissingFileAnswersDefaultsAndIsReadOnlyOnce) {
  // The capture must exist before the data is first touched, because the first getter is what
  // loads the file and logs the failure.
  testenv::LogCapture log;
  ZAVDwarvenData& data = ZAVDwarvenData::GetInstance();
  // With no file, the defaults are: 99 clicks, a quota of 5 in each slot, no special, colour 2,
  // special kind 1 and no bonus.
  EXPECT_EQ(data.GetClicksAvailable(), 99);
  EXPECT_EQ(data.GetQuota(0), 5);
  EXPECT_EQ(data.GetQuota(5), 5);
  EXPECT_FALSE(data.RollSpecial());
  EXPECT_EQ(data.RollColour(), 2);
  EXPECT_EQ(data.RollSpecialKind(), 1);
  EXPECT_FALSE(data.RollBonus(100));
  // Exactly one message, although seven getters ran: the failed load is not retried on each
  // access.
  EXPECT_EQ(log.Count("Unable to load data from file scripts/dwarven_leveldata.lua!"), 1) << log.All();
  // The failure is remembered: a file written later is not read until the data is reloaded.
  Data("{ Clicks_Available = 7 }");
  EXPECT_EQ(data.GetClicksAvailable(), 99);
  EXPECT_EQ(log.Count("Unable to load data from file"), 1);
  // An explicit Load reads the file again, and the new click budget shows.
  data.Load();
  EXPECT_EQ(data.GetClicksAvailable(), 7);
}

TEST_F(DwarvenTest, RecordsAreReadWithDefaultsAndOnlyTheFirstIsUsed) {
  Data(R"({ Set_Quota_1 = 4, Set_Quota_3 = 9, Color_Red = 2, Color_Blue = 3, Color_White = 1, Special_Wild = 4,
            Special_Bomb = 2, Special_Paint_V = 1 }, { Clicks_Available = 1, Set_Quota_1 = 8 }, 42)");
  ZAVDwarvenData& data = ZAVDwarvenData::GetInstance();
  // Still 99: the first record has no Clicks_Available, and the second record's value of 1 is
  // never used.
  EXPECT_EQ(data.GetClicksAvailable(), 99);
  // The bare 42 is not a table, so only the two braced records count.
  ASSERT_EQ(data.GetRecords().size(), 2u);
  const ZAVDwarvenData::LevelData& r = *data.GetRecords()[0];
  EXPECT_EQ(r.name, "noname");
  EXPECT_EQ(r.layout, "level/dwarven_1.lua");
  EXPECT_EQ(r.bonusTarget, 5);
  EXPECT_FLOAT_EQ(r.bonusChance, 0.5f);
  // The colour names map to fixed slots: Red to 2, Blue to 0, White to 11. The total is their sum,
  // 2 + 3 + 1 = 6.
  EXPECT_EQ(r.colourWeights[2], 2);
  EXPECT_EQ(r.colourWeights[0], 3);
  EXPECT_EQ(r.colourWeights[11], 1);
  EXPECT_EQ(r.colourTotal, 6);
  // Special_Wild is weighted in the special table at slot 6. Special_Bomb (slot 7) and
  // Special_Paint_V (slot 11) go into the bonus table instead, which gives a bonus total of 2 + 1
  // = 3.
  EXPECT_EQ(r.specialWeights[6], 4);
  EXPECT_EQ(r.specialTotal, 4);
  EXPECT_EQ(r.bonusWeights[7], 2);
  EXPECT_EQ(r.bonusWeights[11], 1);
  EXPECT_EQ(r.bonusTotal, 3);
  EXPECT_EQ(data.GetQuota(0), 4);
  // An unset quota reads as 0.
  EXPECT_EQ(data.GetQuota(1), 0);
  EXPECT_EQ(data.GetQuota(2), 9);

  // A well takes the quotas up to the first one below 2: a single quota of 4.
  auto well = Well({{"normal", "red", 1, 1}});
  // The quotas are 4, 0, 9. The 0 is below 2, so the well stops there: one quota, and slot 2 stays
  // 0 rather than taking the 9.
  EXPECT_EQ(well->m_QuotaCount, 1);
  EXPECT_EQ(well->m_Quotas[0], 4);
  EXPECT_EQ(well->m_Quotas[2], 0);
}

TEST_F(DwarvenTest, WeightedChoicesFollowTheFifteenBitGenerator) {
  Data(R"({ Color_Blue = 3, Color_Red = 1, Special_Gem = 1, Special_Blocker = 3, Special_Percentage = 0.25 })");
  ZAVDwarvenData& data = ZAVDwarvenData::GetInstance();
  // This call forces the load before the random stream is replayed, so no roll is spent on
  // loading.
  data.GetClicksAvailable();
  for (unsigned seed : {1u, 9u, 12345u}) {
    // The stream is drawn once to learn its values, then reseeded, so the rolls below consume
    // exactly the same numbers in order.
    CrtSrand(seed);
    std::vector<int> rolls;
    for (int i = 0; i < 60; ++i) rolls.push_back(CrtRand());
    CrtSrand(seed);
    // Each pass makes three rolls, and each roll consumes one draw in the order of the calls.
    for (size_t i = 0; i < rolls.size(); i += 3) {
      // Blue (weight 3) comes before red (weight 1), so a draw of 10 gives 10 % 4 = 2 < 3, which
      // is blue (0), and a draw of 7 gives 3, which is red (2). Gem (1) precedes blocker (3) in
      // the same way. The special chance 0.25 is compared as draw % 10000 < 2500.
      EXPECT_EQ(data.RollColour(), rolls[i] % 4 < 3 ? 0 : 2);
      EXPECT_EQ(data.RollSpecialKind(), rolls[i + 1] % 4 < 1 ? 2 : 4);
      EXPECT_EQ(data.RollSpecial(), rolls[i + 2] % 10000 < 2500);
    }
  }
  // Every colour weight 0: red.
  Data(R"({ Color_Blue = 0, Special_Percentage = 1 })");
  data.Load();
  EXPECT_EQ(data.RollColour(), 2);
  EXPECT_EQ(data.RollSpecialKind(), 1);
  EXPECT_TRUE(data.RollSpecial());
}

TEST_F(DwarvenTest, HugeWeightsAndChancesStillDraw) {
  Data(R"({ Color_Blue = 2147483647, Color_Red = 2147483647, Special_Gem = 2147483647, Special_Wild = 2000000000,
            Special_Percentage = 1e10, Special_Bomb = 1, Bonus_Percentage = 0/0 })");
  ZAVDwarvenData& data = ZAVDwarvenData::GetInstance();
  data.Load();
  const ZAVDwarvenData::LevelData& r = *data.GetRecords()[0];
  // Two weights of 2147483647 add up to the int maximum instead of overflowing.
  EXPECT_EQ(r.colourTotal, 2147483647);
  CrtSrand(5);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(data.RollColour(), 0);  // the draw (below 32768) falls in blue's share
    // The same holds for specials: the gem's huge weight comes first, so every draw lands on kind
    // 2.
    EXPECT_EQ(data.RollSpecialKind(), 2);
    EXPECT_TRUE(data.RollSpecial());
    // In Lua, 0/0 is NaN, and a NaN bonus chance never grants a bonus.
    EXPECT_FALSE(data.RollBonus(100));
  }
}

TEST_F(DwarvenTest, ASpecialShareOfNormalBlocksTurnsSpecialAtTheStart) {
  // Green is the only weighted colour, so every gem made at load takes colour 1.
  Data(R"({ Special_Percentage = 0.25, Special_Gem = 1, Special_Blocker = 3, Color_Green = 1, Set_Quota_1 = 3 })");
  std::vector<Entry> blocks;
  // 200 normal blocks. A 25% special share gives about 50 specials, split 1 : 3 between gems and
  // blockers. The tolerances of 18 blocks and 0.15 leave room for a seeded sample of this size.
  for (int c = 0; c < 20; ++c)
    for (int r = 0; r < 10; ++r) blocks.push_back({"normal", "red", c, r});
  auto well = Well(blocks);
  int gems = 0, blockers = 0, normals = 0;
  for (well::BaseBlock* b : well->GetBlocks()) {
    const auto* block = dynamic_cast<const Block*>(b);
    ASSERT_NE(block, nullptr);
    if (block->m_Kind == Block::kGem) {
      ++gems;
      EXPECT_EQ(block->m_Colour, 1);
    }
    if (block->m_Kind == Block::kBlocker) ++blockers;
    if (block->m_Kind == Block::kNormal) ++normals;
  }
  // Each block stays one of the three kinds; the load only changes a block's kind and keeps the
  // count.
  EXPECT_EQ(gems + blockers + normals, 200);
  EXPECT_NEAR(gems + blockers, 50, 18);
  EXPECT_NEAR(double(blockers) / double(gems + blockers), 0.75, 0.15);
}

// ---------------------------------------------------------------- blocks

TEST_F(DwarvenTest, BlocksAreMadeFromTheirTypeAndColourTexts) {
  // This well is never loaded; it serves only as the factory for CreateBlock.
  auto well = std::make_unique<ZAVDwarvenWell>(0);
  struct Case {
    const char* type;
    const char* colour;
    int kind;  // -1: nothing made
    int colourIndex;
    const char* typeName;
    const char* sprite;
    int width, height;
  } cases[] = {
      {"normal[blue]", "random", Block::kNormal, 0, "normal[blue]", "cl018a_gem_blue", 1, 1},
      {"normal[blue]", "red", Block::kNormal, 2, "normal[blue]", "cl018a_gem_red", 1, 1},
      {"normal", "GREEN", Block::kNormal, 1, "normal", "cl018a_gem_green", 1, 1},
      {"normal", "mauve", Block::kNormal, 2, "normal", "cl018a_gem_red", 1, 1},
      {"wildgem", "yellow", Block::kGem, 3, "gem", "dwarven_gem_yellow", 1, 1},
      {"rock", "red", -1, 0, "", "", 0, 0},
      {"default", "red", -1, 0, "", "", 0, 0},
      {"wall", "red", Block::kWall, 33, "wall[1]", "cl018a_wall_1", 1, 1},
      {"wall[2x3]", "none", Block::kWall, 33, "wall[2x3]", "cl018a_wall_2x3", 2, 3},
      {"blocker", "blue", Block::kBlocker, 33, "blocker[1]", "dwarven_blocker_1", 1, 1},
      {"paint[red]", "none", Block::kPaint, 33, "paint[none]", "dwarven_paint_none", 1, 1},
      {"paint[red]", "blue", Block::kPaint, 33, "paint[blue]", "dwarven_paint_blue", 1, 1},
      {"wild", "red", Block::kWild, 34, "wild", "dwarven_tile_wild", 1, 1},
      {"bomb", "none", Block::kBomb, 33, "bomb[1]", "dwarven_bomb_1", 1, 1},
      {"hslicer[2]", "none", Block::kHSlicer, 33, "hslicer[2]", "dwarven_hslicer_2", 1, 1},
      {"vslicer", "none", Block::kVSlicer, 33, "vslicer[1]", "dwarven_vslicer_1", 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " / " + c.colour);
    // KindFromName answers 0 for names that make no block, which is why -1 is compared as 0.
    EXPECT_EQ(Block::KindFromName(c.type), c.kind < 0 ? 0 : c.kind);
    // The test owns each made block and frees it at the end of the pass. Column 2 and row 3 become
    // the block's destination cell.
    std::unique_ptr<well::BaseBlock> made(well->CreateBlock(c.type, c.colour, 2, 3, 1, 1));
    if (c.kind < 0) {
      EXPECT_EQ(made, nullptr);
      continue;
    }
    auto* block = dynamic_cast<Block*>(made.get());
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->m_Kind, c.kind);
    EXPECT_EQ(block->m_Colour, c.colourIndex);
    EXPECT_EQ(block->GetTypeName(), c.typeName);
    EXPECT_EQ(block->GetSpriteName(), c.sprite);
    EXPECT_EQ(block->m_Width, c.width);
    EXPECT_EQ(block->m_Height, c.height);
    EXPECT_EQ(block->m_DestColumn, 2);
    EXPECT_EQ(block->m_DestRow, 3);
  }
  EXPECT_EQ(Block::KindName(7), "bomb");
  // Kind 12 reads back as "default", the same text that makes no block in the table above.
  EXPECT_EQ(Block::KindName(12), "default");
}

TEST_F(DwarvenTest, SpecialsFireOnTheirCellsAndSpareWalls) {
  Data("{ Set_Quota_1 = 3 }");
  // Row 5: a bomb between a wall and a blocker, a red block above it; row 7: a slicer row;
  // column 12: a vertical slicer; paint beside another paint and a normal block.
  auto well = Well({{"wall", "none", 1, 5},      {"bomb", "none", 2, 5},     {"blocker", "none", 3, 5},
                    {"normal", "red", 2, 4},     {"normal", "blue", 6, 7},   {"hslicer", "none", 8, 7},
                    {"wall", "none", 10, 7},     {"normal", "blue", 12, 2},  {"vslicer", "none", 12, 5},
                    {"paint[green]", "green", 16, 5}, {"paint", "red", 17, 5}, {"normal", "red", 15, 5},
                    {"wild", "none", 16, 4}});
  // The bomb breaks the red block above it and the blocker beside it. The wall on its other side
  // stays in the normal state.
  well->OnMouseDown(0, At(*well, 2, 5));
  EXPECT_EQ(BlockAt(*well, 1, 5)->m_State, well::kBlockNormal);
  EXPECT_EQ(BlockAt(*well, 2, 4), nullptr);  // destroyed blocks leave the grid
  EXPECT_EQ(BlockAt(*well, 3, 5), nullptr);
  // The horizontal slicer clears its row, taking the blue at column 6, but spares the wall at
  // column 10.
  well->OnMouseDown(0, At(*well, 8, 7));
  EXPECT_EQ(BlockAt(*well, 6, 7), nullptr);
  EXPECT_NE(BlockAt(*well, 10, 7), nullptr);
  // The vertical slicer at row 5 reaches up its column to the blue at row 2.
  well->OnMouseDown(0, At(*well, 12, 5));
  EXPECT_EQ(BlockAt(*well, 12, 2), nullptr);

  // Paint: the other paint changes its paint colour, the red block turns green, the wild gem
  // keeps "any", and the paint becomes a green normal block.
  well->OnMouseDown(0, At(*well, 16, 5));
  Block* other = BlockAt(*well, 17, 5);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->m_Kind, Block::kPaint);
  EXPECT_EQ(other->GetTypeName(), "paint[green]");
  EXPECT_EQ(BlockAt(*well, 15, 5)->m_Colour, 1);
  EXPECT_EQ(BlockAt(*well, 16, 4)->m_Colour, 34);
  Block* painted = BlockAt(*well, 16, 5);
  ASSERT_NE(painted, nullptr);
  EXPECT_EQ(painted->m_Kind, Block::kNormal);
  EXPECT_EQ(painted->m_Colour, 1);
}

// Both blockers fall within two seconds. One lands on the wall and one reaches the bottom, and
// each ends as a wall, so every block in the well, the original wall included, is kWall.
TEST_F(DwarvenTest, ABlockerBreaksOnAWallOrTheLastRow) {
  Data("{ Set_Quota_1 = 3 }");
  auto well = Well({{"blocker", "none", 2, 10}, {"wall", "none", 2, 14}, {"blocker", "none", 6, 15}});
  Run(*well, 2.0f);
  for (well::BaseBlock* b : well->GetBlocks()) EXPECT_EQ(dynamic_cast<Block*>(b)->m_Kind, Block::kWall);
}

// ---------------------------------------------------------------- groups

TEST_F(DwarvenTest, HoverTagsTheGroupAndHighlightsTheBestQuota) {
  // The quotas are 9, 3, 2, 3, all at least 2, so four are used; slot 3 shows "3" and slot 4 is
  // marked unused.
  Data("{ Set_Quota_1 = 9, Set_Quota_2 = 3, Set_Quota_3 = 2, Set_Quota_4 = 3 }");
  // Three reds in a row with a wild gem joining a blue, a red touching only diagonally.
  auto well = Well({{"normal", "red", 4, 18}, {"normal", "red", 5, 18}, {"wild", "none", 6, 18},
                    {"normal", "blue", 7, 18}, {"normal", "red", 7, 17}, {"normal", "red", 3, 17},
                    {"normal", "yellow", 10, 18}});
  ZAVDwarvenUI* hud = well->GetHUD();
  ASSERT_NE(hud, nullptr);
  ASSERT_NE(hud->m_pQuotas[3], nullptr);
  EXPECT_EQ(hud->m_pQuotas[3]->GetText(), "3");
  EXPECT_EQ(hud->m_pQuotas[4]->GetStateImage(0).GetImageName(), "dwarven_quota_unused");

  // The group is the reds at (4, 18) and (5, 18) plus the wild gem at (6, 18). The reds at (3, 17)
  // and (7, 17) only touch it diagonally and stay out.
  well->OnMouseMove(At(*well, 0, 0), At(*well, 4, 18));
  EXPECT_EQ(well->m_HoverSize, 3);
  EXPECT_TRUE(well->m_bHoverMeetsQuota);
  EXPECT_EQ(hud->m_Highlighted, 1);  // 3 is the largest quota not above 3, and comes first
  EXPECT_EQ(hud->m_pQuotas[1]->GetStateImage(0).GetImageName(), "dwarven_quota_selected");
  EXPECT_EQ(BlockAt(*well, 6, 18)->m_State, well::kBlockTagged);
  EXPECT_EQ(BlockAt(*well, 3, 17)->m_State, well::kBlockNormal);
  EXPECT_EQ(BlockAt(*well, 7, 17)->m_State, well::kBlockNormal);

  // The wild gem joins the blue block's group too; a lone yellow has none.
  well->OnMouseMove(At(*well, 4, 18), At(*well, 7, 18));
  EXPECT_EQ(well->m_HoverSize, 2);
  EXPECT_EQ(hud->m_Highlighted, 2);
  EXPECT_EQ(hud->m_pQuotas[1]->GetStateImage(0).GetImageName(), "dwarven_quota_uncheck");
  EXPECT_EQ(BlockAt(*well, 4, 18)->m_State, well::kBlockNormal);
  // A yellow with no same-coloured neighbour forms no group, and the hover set is emptied.
  well->OnMouseMove(At(*well, 7, 18), At(*well, 10, 18));
  EXPECT_EQ(well->m_HoverSize, 0);
  EXPECT_TRUE(well->m_HoverGroup.empty());
}

TEST_F(DwarvenTest, TheHUDClampsTheClicksAndMovesTheHighlight) {
  // The HUD is made with no well and finds its widgets in the panel added in SetUp.
  ZAVDwarvenUI hud(nullptr);
  hud.Init();
  ASSERT_NE(hud.m_pClicks, nullptr);
  struct Case {
    int clicks;
    const char* shown;
  } cases[] = {{1200, "999"}, {-4, "0"}, {42, "42"}};
  for (const Case& c : cases) {
    hud.SetClicks(c.clicks);
    EXPECT_EQ(hud.m_pClicks->GetText(), c.shown);
  }
  const int quotas[] = {6, 4};
  // Only two quotas are given, so the four slots after them show the unused image.
  hud.SetQuotas(quotas, 2);
  EXPECT_EQ(hud.m_pQuotas[0]->GetText(), "6");
  EXPECT_EQ(hud.m_pQuotas[1]->GetText(), "4");
  for (int i = 2; i < 6; ++i) EXPECT_EQ(hud.m_pQuotas[size_t(i)]->GetStateImage(0).GetImageName(), "dwarven_quota_unused");
  // Only one slot is highlighted at a time; moving the highlight from 1 to 0 resets slot 1 to
  // "uncheck".
  hud.HighlightQuota(1, true);
  hud.HighlightQuota(0, true);
  EXPECT_EQ(hud.m_Highlighted, 0);
  EXPECT_EQ(hud.m_pQuotas[1]->GetStateImage(0).GetImageName(), "dwarven_quota_uncheck");
  EXPECT_EQ(hud.m_pQuotas[0]->GetStateImage(0).GetImageName(), "dwarven_quota_selected");
}

TEST_F(DwarvenTest, TheHUDsGamePanelShowsWithALevelAndGoesWithTheWell) {
  Data("{ Set_Quota_1 = 2 }");
  ui::UIWidget* game = ui::GetUIMan().GetPanel("dwarven_game");
  ASSERT_NE(game, nullptr);
  // The panel is hidden first, so the well's load must be what shows it.
  game->SetIsVisible(false);
  auto well = Well({{"normal", "blue", 4, 18}});
  EXPECT_TRUE(game->GetIsVisible());
  well->ResetLevel();
  EXPECT_TRUE(game->GetIsVisible());
  // Destroying the well hides the game panel again.
  well.reset();
  EXPECT_FALSE(game->GetIsVisible());
}

TEST_F(DwarvenTest, AClickBreaksTheGroupAndTheBlocksAboveFall) {
  Data("{ Set_Quota_1 = 5, Clicks_Available = 3 }");
  auto well = Well({{"normal", "red", 4, 18}, {"normal", "red", 5, 18}, {"normal", "blue", 4, 17},
                    {"normal", "green", 4, 16}, {"normal", "green", 9, 18}});
  Block* blue = BlockAt(*well, 4, 17);
  // Hovering first fills the hover group, so the click is also checked to clear it.
  well->OnMouseMove(At(*well, 0, 0), At(*well, 5, 18));
  well->OnMouseDown(0, At(*well, 5, 18));
  // The blue above a broken red starts to hop before it falls, and the well starts its pulse at
  // scale 1.5.
  EXPECT_TRUE(blue->m_bHopping);
  EXPECT_TRUE(well->m_bPulseActive);
  EXPECT_FLOAT_EQ(well->m_PulseScale, 1.5f);
  EXPECT_EQ(well->m_HoverSize, 0);
  // Each broken block shatters; its pieces keep their strength for half their life.
  ASSERT_EQ(well->m_Shatters.size(), 2u);
  for (auto& shatter : well->m_Shatters) {
    shatter->Update(0.3f);
    EXPECT_TRUE(testshatter::FadesFromHalfLife(*shatter));
  }
  Run(*well, 1.0f);
  // After a second the blue has fallen into row 18 and the green has dropped into row 17, while
  // the emptied cell at (5, 18) stays empty.
  EXPECT_EQ(BlockAt(*well, 4, 18), blue);
  EXPECT_EQ(BlockAt(*well, 4, 17)->m_Colour, 1);
  EXPECT_EQ(BlockAt(*well, 5, 18), nullptr);
  // Neither the click budget nor the quotas are spent by a click.
  EXPECT_EQ(well->m_Clicks, 3);
  EXPECT_EQ(well->m_QuotaCount, 1);
  EXPECT_EQ(well->GetHUD()->m_pClicks->GetText(), "3");
  // A single block is no group.
  well->OnMouseDown(0, At(*well, 9, 18));
  EXPECT_NE(BlockAt(*well, 9, 18), nullptr);
}

TEST_F(DwarvenTest, WithoutQuotasOrClicksGroupsStay) {
  struct Case {
    const char* record;
    bool bombFires;
  } cases[] = {{"{ Set_Quota_1 = 1 }", false}, {"{ Set_Quota_1 = 4, Clicks_Available = 0 }", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    Data(c.record);
    // The singleton was already loaded by the previous pass, so the new record needs an explicit
    // reload.
    ZAVDwarvenData::GetInstance().Load();
    auto well = Well({{"normal", "red", 4, 18}, {"normal", "red", 5, 18}, {"bomb", "none", 12, 18}});
    well->OnMouseDown(0, At(*well, 4, 18));
    EXPECT_NE(BlockAt(*well, 4, 18), nullptr);
    well->OnMouseDown(0, At(*well, 12, 18));
    EXPECT_EQ(BlockAt(*well, 12, 18) == nullptr, c.bombFires);
  }
}

TEST_F(DwarvenTest, TheHoverGroupLosesBlocksThatDie) {
  Data("{ Set_Quota_1 = 5 }");
  auto well = Well({{"normal", "red", 4, 18}, {"normal", "red", 5, 18}, {"normal", "red", 6, 18},
                    {"bomb", "none", 7, 17}});
  well->OnMouseMove(At(*well, 0, 0), At(*well, 4, 18));
  ASSERT_EQ(well->m_HoverGroup.size(), 3u);
  // The bomb at (7, 17) reaches the red at (6, 18) diagonally.
  well->OnMouseDown(0, At(*well, 7, 17));  // the bomb takes (6, 18)
  well->Update(0.01f);
  // The two steps add up to 0.07 s.
  well->Update(0.06f);  // past the well's step, which removes the dead
  ASSERT_EQ(well->m_HoverGroup.size(), 2u);
  // Each block left in the hover group is still alive.
  for (well::BaseBlock* b : well->m_HoverGroup) EXPECT_TRUE(b->IsAlive());
}

TEST_F(DwarvenTest, AWinComesAtTheFirstSettleCheckAfterTheLastClick) {
  Data("{ Set_Quota_1 = 2 }");
  auto well = Well({{"normal", "red", 4, 18}, {"normal", "red", 5, 18}, {"wall", "none", 8, 18},
                    {"blocker", "none", 10, 16}});
  // Half a second with a group still on the board neither wins nor opens any popup.
  Run(*well, 0.5f);
  EXPECT_FALSE(well->IsFrozen());
  EXPECT_EQ(LuaString("calls"), "");
  well->OnMouseDown(0, At(*well, 4, 18));
  // The board has only a wall and a falling blocker left, but the win waits for a settle check: it
  // has not come after 0.4 s and has come by 0.9 s.
  Run(*well, 0.4f);
  EXPECT_FALSE(well->IsFrozen());  // still idle after the click
  Run(*well, 0.5f);
  EXPECT_TRUE(well->IsFrozen());
  // Winning opens no popup through START_POPUP.
  EXPECT_EQ(LuaString("calls"), "");
}

// ---------------------------------------------------------------- stuck levels

TEST_F(DwarvenTest, AStuckLevelShowsTheNoticeOnceAndItsOKReloads) {
  env.Write("ui/no_moves_left.ui", kNoMovesPanel);
  ui::UIWidget* panel = ui::GetUIMan().AddPanel("ui/no_moves_left.ui");
  ASSERT_NE(panel, nullptr);
  ui::UIWidget* ok = panel->GetWidgetByName("PromptOK");
  Data("{ Set_Quota_1 = 2 }");
  auto well = Well({{"normal", "red", 4, 18}, {"normal", "red", 5, 18}, {"normal", "blue", 6, 18},
                    {"bomb", "none", 9, 18}});
  Run(*well, 1.0f);
  EXPECT_EQ(LuaString("calls"), "");
  well->OnMouseDown(0, At(*well, 4, 18));
  // Three seconds allow many settle checks, yet the notice starts only once.
  Run(*well, 3.0f);
  // A stuck level is not frozen, unlike a won one.
  EXPECT_FALSE(well->IsFrozen());
  EXPECT_EQ(LuaString("calls"), "start no_moves_left;");
  ASSERT_TRUE(ok->m_Handlers[ui::EVENT_LMB_RELEASE].IsSet());

  // OK: the level is read again, and once stuck again the notice shows again.
  const ui::EventHandler h = ok->m_Handlers[ui::EVENT_LMB_RELEASE];
  h.callback(h.receiver, ui::EVENT_LMB_RELEASE, ok);
  // OK ends the notice, reloads the layout and clears the shown flag, so a later stuck state can
  // open it again.
  EXPECT_EQ(LuaString("calls"), "start no_moves_left;end no_moves_left;");
  EXPECT_NE(BlockAt(*well, 4, 18), nullptr);
  EXPECT_FALSE(well->m_bNoMovesShown);
  well->OnMouseDown(0, At(*well, 4, 18));
  Run(*well, 3.0f);
  EXPECT_EQ(LuaString("calls"), "start no_moves_left;end no_moves_left;start no_moves_left;");

  // The well's end unhooks the button.
  well.reset();
  EXPECT_FALSE(ok->m_Handlers[ui::EVENT_LMB_RELEASE].IsSet());
}

TEST_F(DwarvenTest, ResetReloadsTheLevelAndEnablesTheResetButtonAgain) {
  // A bonus panel with the reset button the well's reset re-enables.
  env.Write("ui/dwarven_bonus.ui", R"(Panel = { Name = "dwarven_bonus", Size = {1, 1}, Children = {
    { Name = "reset_button", Size = {0.1, 0.1} } } })");
  ui::UIWidget* bonus = ui::GetUIMan().AddPanel("ui/dwarven_bonus.ui");
  Data("{ Set_Quota_1 = 2 }");
  auto well = Well({{"normal", "red", 4, 18}, {"normal", "red", 5, 18}});
  well->OnMouseDown(0, At(*well, 4, 18));
  Run(*well, 0.2f);
  EXPECT_EQ(BlockAt(*well, 4, 18), nullptr);
  lua_State* L = console::Console::GetInstance().GetLuaState();
  // The bindings and the current well must both be set before the script can reach the well
  // through GetDwarvenWell.
  ZAVDwarvenWell::RegisterLuaBindings(L);
  ZAVDwarvenWell::SetCurrent(well.get());
  console::Console::GetInstance().Do("GetDwarvenWell():ResetLevel()");
  EXPECT_NE(BlockAt(*well, 4, 18), nullptr);
  // The reset hides the bonus panel and leaves its reset button active, as checked once it is
  // shown again.
  EXPECT_FALSE(bonus->GetIsVisible());
  bonus->SetIsVisible(true);
  EXPECT_TRUE(bonus->GetWidgetByName("reset_button")->GetIsActive());
  well.reset();
  // Destroying the current well clears the current pointer.
  EXPECT_EQ(ZAVDwarvenWell::GetCurrent(), nullptr);
}

// ---------------------------------------------------------------- editor

TEST_F(DwarvenTest, TheEditorTurnsSpecialsIntoRedBlocksAndClosingStartsAgain) {
  Data("{ Set_Quota_1 = 2, Special_Percentage = 1, Special_Wild = 1 }");
  // With a special chance of 1 and only the wild special weighted, the blue normal block turns
  // wild at load.
  auto well = Well({{"normal", "blue", 4, 18}, {"wall", "none", 5, 18}, {"bomb", "none", 6, 18}});
  EXPECT_EQ(BlockAt(*well, 4, 18)->m_Kind, Block::kWild);
  // F1 opens it only for a profile named with the cheat word.
  well->OnKey(112);
  EXPECT_EQ(well->GetEditor(), nullptr);
  // Opening the editor directly turns the wild and the bomb into red normal blocks and leaves the
  // wall as it is.
  well->SetEditorOpen(true);
  ASSERT_NE(dynamic_cast<ZAVDwarvenEditor*>(well->GetEditor()), nullptr);
  for (int c : {4, 6}) {
    EXPECT_EQ(BlockAt(*well, c, 18)->m_Kind, Block::kNormal);
    EXPECT_EQ(BlockAt(*well, c, 18)->m_Colour, 2);
  }
  EXPECT_EQ(BlockAt(*well, 5, 18)->m_Kind, Block::kWall);
  well->OnKey(112);  // not allowed either way: it stays open
  ASSERT_NE(well->GetEditor(), nullptr);
  // F9 runs the editor scripts' "StartDwarvenEditor(false)", which closes it through Lua.
  console::Console& console = console::Console::GetInstance();
  ZAVDwarvenWell::RegisterLuaBindings(console.GetLuaState());
  ZAVDwarvenWell::SetCurrent(well.get());
  console.Do("function StartDwarvenEditor(open) GetDwarvenWell():SetEditorOpen(open) end");
  // Key 120 (F9) runs the script function defined above, which closes the editor through the
  // binding.
  well->OnKey(120);
  EXPECT_EQ(well->GetEditor(), nullptr);
  console.Do("StartDwarvenEditor(true)");
  // Opening through the script binding leaves the editor closed. The level restarted by the close
  // holds wild blocks at both cells, the bomb's cell included.
  EXPECT_EQ(well->GetEditor(), nullptr);
  EXPECT_EQ(BlockAt(*well, 4, 18)->m_Kind, Block::kWild);
  EXPECT_EQ(BlockAt(*well, 6, 18)->m_Kind, Block::kWild);
}

// What a script asks of the well while the well's code runs (an editor key that runs the editor
// scripts, the no-moves notice its update opens), inside the world's dispatch, is done once that
// code has returned: the editor or the level under way is not freed beneath it.
TEST_F(DwarvenTest, WhatAScriptAsksOfTheWellWaitsUntilTheWellsCodeHasReturned) {
  console::Console& console = console::Console::GetInstance();
  ZAVDwarvenWell::RegisterLuaBindings(console.GetLuaState());
  env.Write("ui/no_moves_left.ui", kNoMovesPanel);
  ui::GetUIMan().AddPanel("ui/no_moves_left.ui");
  Data("{ Set_Quota_1 = 2 }");
  const struct {
    bool inEditor;     // a B key in the open editor, else a click that leaves the level stuck
    const char* call;  // run by the script the well's code calls
    bool editorAfter;
  } cases[] = {
      {true, "GetDwarvenWell():ResetLevel()", true},
      {true, "GetDwarvenWell():SetEditorOpen(false)", false},
      {false, "GetDwarvenWell():ResetLevel()", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    // One function both counts its calls and makes the case's request. It is installed as the B
    // key's editor script and as START_POPUP, which replaces SetUp's recorder, so either path runs
    // the request from inside the well's code.
    console.Do(std::string("asked = 0 local function ask() asked = asked + 1 ") + c.call +
               " end Dwarven_EditBackground = ask START_POPUP = ask");
    auto well = Well({{"normal", "red", 4, 18}, {"normal", "red", 5, 18}, {"normal", "blue", 6, 18},
                      {"bomb", "none", 9, 18}});
    ZAVDwarvenWell::SetCurrent(well.get());
    if (c.inEditor) {
      well->SetEditorOpen(true);
      auto* editor = dynamic_cast<ZAVDwarvenEditor*>(well->GetEditor());
      ASSERT_NE(editor, nullptr);
      {
        // The scope stands for the world's dispatch, so requests made inside it wait until the
        // scope ends.
        ui::UIManager::DispatchScope input(ui::GetUIMan());
        // Key 66 is B.
        well->OnKey(66);
        ASSERT_EQ(LuaString("asked"), "1");
        // The editor whose key ran the script is the well's still, and took the key's mode.
        EXPECT_EQ(well->GetEditor(), editor);
        EXPECT_EQ(editor->m_EditMode, ZAVDwarvenEditor::kModeBackground);
      }
    } else {
      well->OnMouseDown(0, At(*well, 4, 18));
      // Frames continue until the notice's script runs or three seconds pass, each frame inside
      // its own dispatch scope.
      for (float t = 0.0f; t < 3.0f && LuaString("asked") == "0"; t += 1.0f / 30.0f) {
        ui::UIManager::DispatchScope tick(ui::GetUIMan());
        well->Update(1.0f / 30.0f);
        // The stuck level is the well's until its update has returned.
        if (LuaString("asked") != "0") EXPECT_EQ(BlockAt(*well, 4, 18), nullptr);
      }
      ASSERT_EQ(LuaString("asked"), "1");
    }
    // Once the scopes have ended, the request has been carried out: the editor is closed only in
    // the case that asked for that, and in all three cases the level has been reloaded.
    EXPECT_EQ(well->GetEditor() != nullptr, c.editorAfter);
    EXPECT_NE(BlockAt(*well, 4, 18), nullptr);
    // A reset level that gets stuck again shows the notice again.
    if (!c.inEditor) {
      well->OnMouseDown(0, At(*well, 4, 18));
      Run(*well, 3.0f);
      // The reset also clears the shown flag, so the next stuck state calls the script a second
      // time.
      EXPECT_EQ(LuaString("asked"), "2");
    }
  }
}

TEST_F(DwarvenTest, TheEditorsColourFollowsTheArrowsAndTheWheelInBlockMode) {
  Data("{ Set_Quota_1 = 2 }");
  auto well = Well({{"normal", "blue", 4, 18}});
  well->SetEditorOpen(true);
  auto* editor = dynamic_cast<ZAVDwarvenEditor*>(well->GetEditor());
  ASSERT_NE(editor, nullptr);
  auto brushColour = [&] {
    auto* brush = dynamic_cast<well::BlockBrush*>(editor->GetBrush());
    return brush && brush->GetBlock() ? brush->GetBlock()->m_Colour : -1;
  };
  // The editor's colour index is not the block colour: editor 0 gives block colour 2 and editor 6
  // gives block colour 5. The arrows wrap around, so Right from 6 goes to 0 and Left from 0 goes
  // to 6.
  editor->m_ColourIndex = 6;
  well->OnKey(39);  // Right from black: red
  EXPECT_EQ(editor->m_ColourIndex, 0);
  EXPECT_EQ(brushColour(), 2);
  well->OnKey(37);  // Left from red: black
  EXPECT_EQ(editor->m_ColourIndex, 6);
  EXPECT_EQ(brushColour(), 5);
  editor->OnMouseWheel(1, At(*well, 1, 1));
  EXPECT_EQ(editor->m_ColourIndex, 6);  // not in block mode
  editor->EditBlocks();
  // Only block mode lets the wheel change the colour, and the wheel wraps the same way as the
  // arrows.
  editor->OnMouseWheel(1, At(*well, 1, 1));
  EXPECT_EQ(editor->m_ColourIndex, 0);
  editor->OnMouseWheel(-1, At(*well, 1, 1));
  EXPECT_EQ(editor->m_ColourIndex, 6);
  // Over the shown options panel the wheel scrolls its list and leaves the colour.
  console::Console::GetInstance().Do("calls = '' function ScrollEnvDown() calls = calls .. 'down' end");
  // The panel's MouseOff image file is written so the panel can be added.
  env.Write("opt.png", "");
  env.Write("ui/table_options.ui",
            R"(Panel = { Name = "table_options", Pos = { 0, 0 }, Size = { 1, 1 }, MouseOff = "opt.png" })");
  ui::UIWidget* options = ui::GetUIMan().AddPanel("ui/table_options.ui");
  ASSERT_NE(options, nullptr);
  // The visible options panel covers the whole screen, so the wheel scrolls its list through
  // ScrollEnvDown instead.
  options->SetIsVisible(true);
  editor->OnMouseWheel(1, At(*well, 1, 1));
  EXPECT_EQ(editor->m_ColourIndex, 6);
  EXPECT_EQ(LuaString("calls"), "down");
  ui::GetUIMan().RemovePanel(options, true);

  // Control+F8 saves to the well's file, and does nothing without one.
  well->m_FileName.clear();
  editor->SaveLevel(true);
  for (const std::string& m : editor->m_Messages) EXPECT_NE(m, "Level saved");
  well->m_FileName = "saved.lua";
  editor->SaveLevel(true);
  EXPECT_EQ(editor->GetShownMessages().back(), "Level saved");
  std::unique_ptr<ZAVDwarvenWell> reread = std::make_unique<ZAVDwarvenWell>(0);
  // The saved file loads back as a well.
  EXPECT_TRUE(reread->Load("saved.lua", -1, -1));
}

TEST_F(DwarvenTest, BackdropItemsArePickedPlacedAndDeletedInTheEditor) {
  // The fake graphics reports 64 by 64 for loaded images, which gives the backdrop item a size
  // that can be hit by a click.
  gfx.loadWidth = 64;
  gfx.loadHeight = 64;
  Data("{ Set_Quota_1 = 2 }");
  env.Write("level.lua", WellFile({{"normal", "blue", 20, 18}}) +
                             "Transient = { { Image = \"dust.png\", Pos = { 0.1, 0.1 }, Dir = { 0.01, 0 }, Layer = 2 } }\n");
  auto well = std::make_unique<ZAVDwarvenWell>(0);
  ASSERT_TRUE(well->LoadLevel("level.lua", "level.lua"));
  ASSERT_EQ(well->m_pBackdrop->GetItems().size(), 1u);
  well->SetEditorOpen(true);
  auto* editor = dynamic_cast<ZAVDwarvenEditor*>(well->GetEditor());
  ASSERT_NE(editor, nullptr);
  const math::Vec2 onItem(0.12f, 0.12f);
  // A left click on the item picks it into a transient brush and switches to backdrop mode. The
  // backdrop keeps the original, as the count of 2 below shows.
  editor->OnMouseDown(input::MOUSE_LEFT, onItem);
  auto* brush = dynamic_cast<TransientBrush*>(editor->GetBrush());
  ASSERT_NE(brush, nullptr);
  EXPECT_EQ(editor->m_EditMode, ZAVDwarvenEditor::kModeBackdrop);
  // First click: the start; second click: the direction, and the item joins the backdrop.
  editor->OnMouseDown(input::MOUSE_LEFT, math::Vec2(0.5f, 0.5f));
  EXPECT_TRUE(brush->m_bPlacing);
  // Shift held: a mostly sideways first move keeps the direction horizontal until released.
  win::SetVirtualKeyDown(VK_LSHIFT, true);
  // The first move is 0.1 across and 0.02 down with Shift held, which locks the axis to horizontal
  // (2), so the later move to y 0.7 keeps y at the start.
  editor->OnMouseMove(math::Vec2(0.5f, 0.5f), math::Vec2(0.6f, 0.52f));
  EXPECT_EQ(brush->m_AxisLock, 2);
  editor->OnMouseMove(math::Vec2(0.6f, 0.52f), math::Vec2(0.62f, 0.7f));
  EXPECT_FLOAT_EQ(brush->m_Pos.y, brush->m_Start.y);
  win::SetVirtualKeyDown(VK_LSHIFT, false);
  // Releasing Shift clears the lock, and y follows the cursor again.
  editor->OnMouseMove(math::Vec2(0.62f, 0.7f), math::Vec2(0.62f, 0.7f));
  EXPECT_EQ(brush->m_AxisLock, 0);
  EXPECT_GT(brush->m_Pos.y, brush->m_Start.y + 0.1f);
  editor->OnMouseMove(math::Vec2(0.62f, 0.7f), math::Vec2(0.6f, 0.5f));
  // The direction is the end minus the start: from (0.5, 0.5) to (0.6, 0.5) gives (0.1, 0), which
  // is placed as a second item.
  editor->OnMouseDown(input::MOUSE_LEFT, math::Vec2(0.6f, 0.5f));
  EXPECT_FALSE(brush->m_bPlacing);
  ASSERT_EQ(well->m_pBackdrop->GetItems().size(), 2u);
  EXPECT_NEAR(well->m_pBackdrop->GetItems().back()->m_Dir.x, 0.1f, 1e-5f);
  EXPECT_NEAR(well->m_pBackdrop->GetItems().back()->m_Dir.y, 0.0f, 1e-5f);
  // A right click takes a backdrop item first.
  editor->DropBrush();
  // With no brush held, a right click over the item removes it, leaving one.
  editor->OnMouseDown(input::MOUSE_RIGHT, onItem);
  EXPECT_EQ(well->m_pBackdrop->GetItems().size(), 1u);
}

// ---------------------------------------------------------------- collapse

TEST_F(DwarvenTest, AWellThatDoesNotLoadIsNeverWon) {
  // The empty name and "BROKEN" do not become records; only "broken" remains, and the lookup below
  // finds it as "Broken", so names are matched without regard to case.
  env.Write("infos/collapse_data.lua", R"(COLLAPSE_DATA = {
    { Name = "broken", Well = "levels/missing.lua", UI = "", NextLevel = "" }, { Name = "" }, { Name = "BROKEN" } })");
  ZAVMinigameCollapseData::GetInstance().Load();
  ASSERT_EQ(ZAVMinigameCollapseData::GetInstance().GetRecords().size(), 1u);
  RegisterCollapseKinds();
  testenv::LogCapture log;
  minigametest::TestWorld world;
  std::unique_ptr<ZAVMinigameBase> base(CreateMinigame("collapse[Broken]", &world));
  auto* game = dynamic_cast<ZAVMinigameCollapse*>(base.get());
  ASSERT_NE(game, nullptr);
  EXPECT_TRUE(log.Has("Unable to load well from file levels/missing.lua"));
  // 90 frames are three seconds, and a well that failed to load neither freezes nor solves the
  // game.
  for (int i = 0; i < 90; ++i) game->Update(1.0f / 30.0f);
  EXPECT_FALSE(game->m_pWell->IsFrozen());
  EXPECT_FALSE(game->m_bSolved);
  // A name with no record makes no minigame.
  EXPECT_EQ(CreateMinigame("collapse[nowhere]", &world), nullptr);
  minigame::SetKindBuilder(8, nullptr);
}

}  // namespace
