// The real program on the demo data with tests/fixtures/e2e/runes_stuck_driver.lua: the rune
// board from the Minigames list left without a pair and without a reshuffle tells it the way the
// well and the cards do, with the way on, and its Restart deals it again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/e2e_harness.h"

namespace {

using namespace e2e;

// From the Minigames list, on a board of four stones (one beside a stack of three) that its only
// first pair leaves without a move: the stack's two lower stones are the end runes (value 24, kept
// as laid, so the deal is the same every time), the one beside and the top take the one plain
// pair. The notice tells it with the way on, and Restart deals the board again.
TEST(RunesEndToEnd, ARuneBoardWithoutAPairSaysSoAndRestarts) {
  if (!ProgramBuilt()) GTEST_SKIP() << kBuildFirst;
  const std::vector<DataPatch> board = {
      {"levels/runejong_01.lua", "TableTop = {\n",
       "TableTop = { Width = 35, Height = 16, Layers = {\n"
       "  { LayerID = 0, Tiles = { { X = 10, Y = 5, Name = \"rune\", Value = 0 },\n"
       "    { X = 12, Y = 5, Name = \"rune\", Value = 24 } } },\n"
       "  { LayerID = 1, Tiles = { { X = 12, Y = 5, Name = \"rune\", Value = 24 } } },\n"
       "  { LayerID = 2, Tiles = { { X = 12, Y = 5, Name = \"rune\", Value = 0 } } } } }\n"
       "Unused = {\n"},
      {"infos/mahjong_data.lua",
       "Tile_Rune_1 = 3, Tile_Rune_2 = 3, Tile_Rune_3 = 3, Tile_Rune_4 = 3, Tile_Rune_5 = 2, Tile_Rune_6 = 2,\n"
       "\t\tTile_Rune_7 = 2, Tile_Rune_8 = 2,\n",
       "Tile_Rune_1 = 1,\n"}};
  const Played run = Play("e2e_runes_stuck", "e2e/runes_stuck_driver.lua", {.patches = board});
  ASSERT_FALSE(run.log.empty());
  EXPECT_TRUE(InOrder(run.log, {"Entering game state minidemo", "E2E: runes stuck tiles=004",
                                "E2E: runes stuck notice=true pairs=00 caption=No moves are left. text=No more pairs "
                                "can be taken. Restart the board or leave it.",
                                "E2E: runes restarted tiles=004", "E2E: runes stuck=true", "E2E: runes stuck done"}))
      << run.log;
}

}  // namespace
