// Rune mahjong headless: the rune data and its weighted draws, the free-side rule, matching and
// removing pairs, the counters, the undo log, the tray powers, hints, reshuffles, the no-moves
// notice, re-dealing a board without a move, and the arcade series.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "foundation/console.h"
#include "foundation/crt_rand.h"
#include "foundation/keyboard_manager.h"
#include "graphics/font_manager.h"
#include "platform/window/system.h"
#include "support/log_capture.h"
#include "support/shatter_check.h"
#include "minigame/minigame_factory.h"
#include "minigame/pair_match_fixture.h"
#include "minigame/zav_minigame_mahjong.h"
#include "minigame/zav_render_helper.h"
#include "minigame/zav_rune_data.h"
#include "minigame/zav_rune_table.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

namespace {

// Two stones side by side on a row, a third on its own row, and a fourth that covers nothing.
const char* const kLevels = R"lua(
MAHJONG_DATA = {
  { Name = "FIRST", Layout = "levels/four.lua", NextLevel = "SECOND", Tile_Rune_1 = 1 },
  { Name = "SECOND", Layout = "levels/four.lua", Tile_Rune_2 = 1 },
  { Name = "MAHJONG01", Layout = "levels/runejong_bonus_01.lua", Tile_Rune_3 = 5 },
  { Name = "MAHJONG02", Layout = "levels/runejong_bonus_02.lua", Tile_Rune_1 = 1, Tile_Rune_2 = 3 },
  "not a level",
})lua";

// Builds a layout script from tile strings whose first character is the layer digit and whose text
// after the digit and its space is pasted in as the tile's fields. For example, "1 X = 5, Y = 5,
// Value = 1" becomes { X = 5, Y = 5, Value = 1, Name = "rune" } inside layer 1.
std::string Board(const std::vector<std::string>& tiles) {
  std::string text = "TableTop = { Width = 35, Height = 16, Layers = {\n";
  // All three layers are written even when they hold no stones. A tile whose digit is outside 0..2
  // lands in none of them.
  for (int layer = 0; layer < 3; ++layer) {
    text += "{ LayerID = " + std::to_string(layer) + ", Tiles = {\n";
    for (const std::string& t : tiles)
      if (t[0] - '0' == layer) text += "{ " + t.substr(2) + ", Name = \"rune\" },\n";
    text += "} },\n";
  }
  return text + "} }\n";
}

// A row of four stones (X 2..8, Y 2) and one on another row (X 2, Y 6) with its fellow (X 6, Y 6).
const char* const kPanel = R"(Panel = { Name = "runejong_game", Size = {1, 1}, Children = {
    { Name = "render_window", Size = {1, 1} },
    { Name = "runejong_pairs", Pos = {0, 0.9}, Size = {0.1, 0.05} },
    { Name = "runejong_tiles", Pos = {0.1, 0.9}, Size = {0.1, 0.05} },
    { Name = "runejong_timer", Pos = {0.2, 0.9}, Size = {0.1, 0.05} },
    { Name = "reshuffle_btn", Pos = {0.3, 0.9}, Size = {0.1, 0.05} },
    { Name = "reshuffle_val", Pos = {0.4, 0.9}, Size = {0.1, 0.05} },
    { Name = "restart_btn", Pos = {0.5, 0.9}, Size = {0.1, 0.05} },
    { Name = "next_btn", Pos = {0.6, 0.9}, Size = {0.1, 0.05} },
    { Name = "exit_btn", Pos = {0.7, 0.9}, Size = {0.1, 0.05} } } })";

// Each test gets the level data, a background layout, the six-stone default board, the mahjong
// panel, a seeded random stream and a console with the game's Lua functions registered. Sounds,
// env and the profile store come from PairFixture.
class MahjongTest : public pairtest::PairFixture {
 protected:
  void SetUp() override {
    PairFixture::SetUp();
    // The data file is written before LoadData below reads it, so SelectLevel sees these five
    // entries.
    env.Write("infos/mahjong_data.lua", kLevels);
    env.Write("levels/runejong_background_01.lua", "TableTop = { Width = 35, Height = 16 }");
    WriteBoard({"0 X = 2, Y = 2, Value = 0", "0 X = 4, Y = 2, Value = 0", "0 X = 6, Y = 2, Value = 0",
                "0 X = 8, Y = 2, Value = 0", "0 X = 2, Y = 6, Value = 0", "0 X = 6, Y = 6, Value = 0"});
    env.Write("ui/mahjong.ui", kPanel);
    ZAVRuneData::GetInstance().LoadData();
    // A fixed seed makes every deal and draw in a test repeat from run to run.
    CrtSrand(7);
    console::Console& c = console::Console::GetInstance();
    // The console is initialised before its Lua state is handed to RegisterMahjongGame and before
    // the CreatePrompt stub is defined.
    c.Init("no_console.lua");
    c.SetEcho(false);
    RegisterMahjongGame(c.GetLuaState());
    // The game's prompt: its caption and text keys, the script of its OK.
    c.Do("prompts = 0 function CreatePrompt(caption, text, script) prompts = prompts + 1 promptScript = script "
         "promptKeys = caption .. '/' .. text end");
    // The panel is loaded through the UI manager and taken out of its panel list again, so the
    // fixture's unique_ptr holds it and each table binds to it directly.
    panel.reset(ui::GetUIMan().AddPanel("ui/mahjong.ui"));
    ui::GetUIMan().RemovePanel(panel.get(), false);
  }
  // Every level in kLevels points at levels/four.lua, so rewriting it changes the board the next
  // Table call loads.
  void WriteBoard(const std::vector<std::string>& tiles) { env.Write("levels/four.lua", Board(tiles)); }
  // A table of the level's board with the faces given in the standard order, the deal-in run.
  std::unique_ptr<ZAVRuneTable> Table(const std::vector<int>& faces, const char* level = "FIRST") {
    // The level is selected before the table is built so the deal draws from that level's rune
    // weights.
    ZAVRuneData::GetInstance().SelectLevel(level);
    auto t = std::make_unique<ZAVRuneTable>();
    t->SetHostPanel(panel.get());
    t->Load("levels/four.lua", "levels/runejong_background_01.lua");
    // RunToEnd and one short update finish the deal-in before the faces are overwritten. With an
    // empty faces list the dealt faces stay.
    t->RunToEnd();
    t->Update(0.01f);
    SetFaces(*t, faces);
    return t;
  }
  // Faces go to the stones in the order Tiles() returns them; for the default board that is (2,2),
  // (4,2), (6,2), (8,2), (2,6), (6,6). Stones past the end of faces keep their value, and the pair
  // count is rebuilt afterwards so m_AvailablePairs matches the new faces.
  static void SetFaces(ZAVRuneTable& t, const std::vector<int>& faces) {
    std::vector<ZAVRuneTile*> tiles = t.Tiles();
    for (size_t i = 0; i < tiles.size() && i < faces.size(); ++i) {
      tiles[i]->m_Value = faces[i];
      tiles[i]->RefreshPictures();
    }
    t.RecountPairs(3);
  }
  // Yields null both for an empty cell and for a cell whose tile is not a ZAVRuneTile. The tests
  // use this to check that a stone was removed.
  static ZAVRuneTile* At(ZAVRuneTable& t, int column, int row, int layer = 0) {
    return dynamic_cast<ZAVRuneTile*>(t.FindLayer(layer)->GetTile(column, row));
  }
  static void Frames(ZAVRuneTable& t, float seconds) {
    // Steps at 60 updates a second. Float accumulation can add one extra step, so Frames(t, 1.0f)
    // runs about 60 updates.
    for (float s = 0.0f; s < seconds; s += 1.0f / 60.0f) t.Update(1.0f / 60.0f);
  }
  std::string Text(const char* widget) { return panel->GetWidgetByName(widget)->GetText(); }
  // lua_tonumber gives 0 for nil or a non-number, so a global that was never set reads as 0.
  static double Global(const char* name) {
    lua_State* L = console::Console::GetInstance().GetLuaState();
    lua_getglobal(L, name);
    const double v = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return v;
  }

  std::unique_ptr<ui::UIWidget> panel;
};

// The fifth entry is a string, not a table, and is not counted. An unknown name selects index 0,
// and the fields FIRST leaves out read as 0 for hints and reshuffles.
TEST_F(MahjongTest, RuneDataReadsLevelsWithDefaultsAndDrawsByWeight) {
  ZAVRuneData& data = ZAVRuneData::GetInstance();
  ASSERT_EQ(data.GetLevelCount(), 4u);
  data.SelectLevel("nobody");
  EXPECT_EQ(data.GetCurrent(), 0);
  EXPECT_EQ(data.GetUI(), "mahjong");
  EXPECT_EQ(data.GetNextLevel(), "SECOND");
  EXPECT_EQ(data.GetHintTime(), 0);
  EXPECT_EQ(data.GetReshuffles(), 0);
  data.SelectLevel("MAHJONG01");
  // MAHJONG01 weights only rune 3, so each of the 20 draws is 3.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(data.DrawRandomRune(), 3);
  // Weights 1 and 3: face 1 for r = 0, face 2 for r = 1 .. 3, r being CrtRand() % 4.
  data.SelectLevel("MAHJONG02");
  // The expected faces are computed from the same seed, then the seed is reset so DrawRandomRune
  // consumes the same CrtRand values. For example, r = 0 gives 1 and r = 2 gives 2.
  CrtSrand(99);
  std::vector<int> expected;
  for (int i = 0; i < 40; ++i) expected.push_back(CrtRand() % 4 == 0 ? 1 : 2);
  CrtSrand(99);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(data.DrawRandomRune(), expected[size_t(i)]);

  // With no levels loaded, nothing is current (-1) and the built-in defaults apply: the runejong_1
  // layout, a 15 second hint, 3 reshuffles, and draws of 0.
  env.Write("infos/mahjong_data.lua", "MAHJONG_DATA = {}");
  data.LoadData();
  data.SelectLevel("x");
  EXPECT_EQ(data.GetCurrent(), -1);
  EXPECT_EQ(data.GetLayout(), "levels/runejong_1.lua");
  EXPECT_EQ(data.GetHintTime(), 15);
  EXPECT_EQ(data.GetReshuffles(), 3);
  EXPECT_EQ(data.DrawRandomRune(), 0);
}

// Each weight is the largest int, so their sum does not fit an int. Each of the 20 draws must
// still give rune 1.
TEST_F(MahjongTest, HugeRuneWeightsStillDrawTheFirstRune) {
  env.Write("infos/mahjong_data.lua",
            "MAHJONG_DATA = { { Name = 'BIG', Tile_Rune_1 = 2147483647, Tile_Rune_2 = 2147483647 } }");
  ZAVRuneData& data = ZAVRuneData::GetInstance();
  data.LoadData();
  data.SelectLevel("BIG");
  CrtSrand(5);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(data.DrawRandomRune(), 1);
}

TEST_F(MahjongTest, AStoneIsFreeWithOneSideOpenAndNothingAbove) {
  struct Case {
    std::vector<std::string> tiles;
    bool free;
  };
  // Stones are two columns wide. A neighbour one row off still blocks its side, as in the third
  // case with stones on both sides. A stone one layer up blocks only when it overlaps: (5,5) does,
  // (6,4) does not.
  const Case cases[] = {
      {{"0 X = 4, Y = 4, Value = 1"}, true},
      {{"0 X = 4, Y = 4, Value = 1", "0 X = 2, Y = 4, Value = 1"}, true},
      {{"0 X = 4, Y = 4, Value = 1", "0 X = 2, Y = 5, Value = 1", "0 X = 6, Y = 3, Value = 1"}, false},
      {{"0 X = 4, Y = 4, Value = 1", "1 X = 5, Y = 5, Value = 1"}, false},
      {{"0 X = 4, Y = 4, Value = 1", "1 X = 6, Y = 4, Value = 1"}, true},
  };
  for (const Case& c : cases) {
    WriteBoard(c.tiles);
    // Freeness does not depend on faces, so the dealt faces are kept.
    auto t = Table({});
    EXPECT_EQ(t->IsTileSelectable(At(*t, 4, 4)), c.free) << c.tiles.size() << " stones";
  }
}

TEST_F(MahjongTest, APairOfFreeStonesFliesTogetherAndIsRemovedThenUndone) {
  // The 2s at (4,2) and (8,2) cannot pair because (4,2) has stones on both sides. The only free
  // pair is the two 4s at (2,6) and (6,6).
  auto t = Table({1, 2, 3, 2, 4, 4});
  EXPECT_EQ(t->m_TileCount, 6);
  EXPECT_EQ(t->m_AvailablePairs, 1);  // 2 at (4,2) is covered on both sides
  ZAVRuneTile* a = At(*t, 2, 6);
  ZAVRuneTile* b = At(*t, 6, 6);
  // Drains the sounds played so far, so the next check sees only the clicks below.
  Sounds();
  // A second click on the selected stone leaves it selected.
  t->OnTileClicked(a);
  t->OnTileClicked(a);
  EXPECT_EQ(t->m_pFirst, a);
  t->OnTileClicked(At(*t, 2, 2));  // another rune: the selection moves
  EXPECT_EQ(t->m_pFirst, At(*t, 2, 2));
  t->OnTileClicked(At(*t, 4, 2));  // not free
  EXPECT_EQ(t->m_pSecond, nullptr);
  // With the first stone replaced by a, clicking its free match b starts the pair's flight.
  t->OnTileClicked(a);
  EXPECT_EQ(t->m_pFirst, a);
  t->OnTileClicked(b);
  EXPECT_TRUE(t->m_bPairInFlight);
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"subgame_match_two", "subgame_match_one", "subgame_match_one",
                                                "subgame_match_two"}));
  // A second of frames lets the flight end and both stones leave the board.
  Frames(*t, 1.0f);
  EXPECT_FALSE(t->m_bPairInFlight);
  EXPECT_EQ(t->m_TileCount, 4);
  EXPECT_EQ(At(*t, 2, 6), nullptr);
  // Tiles show three digits and pairs two. The timer still reads zero at this point.
  EXPECT_EQ(Text("runejong_tiles"), "004");
  EXPECT_EQ(Text("runejong_pairs"), "00");
  EXPECT_EQ(Text("runejong_timer"), "000");
  EXPECT_EQ(Sounds(), std::vector<std::string>{"subgame_match_correct"});

  t->Undo();
  EXPECT_EQ(t->m_TileCount, 6);
  ASSERT_NE(At(*t, 2, 6), nullptr);
  EXPECT_EQ(At(*t, 6, 6)->m_Value, 4);
  EXPECT_EQ(Text("runejong_pairs"), "01");
  // One undo step is held: a second undo changes nothing and does not end the board.
  t->Undo();
  EXPECT_EQ(t->m_TileCount, 6);
  EXPECT_FALSE(t->m_bDone);

  // The last pair gone, the board is done in the next update.
  SetFaces(*t, {1, 2, 2, 1, 3, 3});
  for (auto [x, y] : {std::pair{2, 6}, {6, 6}, {2, 2}, {8, 2}, {4, 2}, {6, 2}}) {
    t->OnTileClicked(At(*t, x, y));
    if (t->m_bPairInFlight) Frames(*t, 1.0f);
  }
  EXPECT_EQ(t->m_TileCount, 0);
  EXPECT_TRUE(t->m_bDone);
}

TEST_F(MahjongTest, AShatteredFaceFadesFromHalfItsLife) {
  auto t = Table({1, 2, 3, 2, 4, 4});
  // The shatter is fed a face stone and a velocity; the effect splits it into 12 pieces.
  t->GetSFX()->ShatterFace(At(*t, 2, 6), math::Vec2(0.4f, 0.4f));
  ASSERT_EQ(t->GetSFX()->m_Shatters.size(), 1u);
  vfx::VFXShatterFXBase& fx = *t->GetSFX()->m_Shatters[0];
  EXPECT_EQ(fx.GetPieces().size(), 12u);
  fx.Update(0.3f);
  EXPECT_TRUE(testshatter::FadesFromHalfLife(fx));
}

TEST_F(MahjongTest, CountersFormatAndClamp) {
  ZAVRuneUI ui;
  ui.Bind(panel.get());
  // Values past the counter's width clamp: 150 shows "99" and 5000 shows "999".
  ui.SetPairs(150);
  ui.SetTiles(7);
  ui.SetTimer(5000);
  EXPECT_EQ(Text("runejong_pairs"), "99");
  EXPECT_EQ(Text("runejong_tiles"), "007");
  EXPECT_EQ(Text("runejong_timer"), "999");
  // The reshuffle button is inactive at 0 reshuffles and active again at 3.
  ui.SetReshuffles(0);
  EXPECT_EQ(Text("reshuffle_val"), "0");
  EXPECT_FALSE(panel->GetWidgetByName("reshuffle_btn")->GetIsActive());
  ui.SetReshuffles(3);
  EXPECT_EQ(Text("reshuffle_val"), "3");
  EXPECT_TRUE(panel->GetWidgetByName("reshuffle_btn")->GetIsActive());
}

TEST_F(MahjongTest, UndoLogKeepsOneKindOfAction) {
  auto t = Table({1, 2, 3, 2, 4, 4});
  ZAVRuneUndo log;
  // Entries of the same kind add up. A different kind makes Record return false and restarts the
  // log with only the new entry, here (6,2), face 3, named "rune".
  EXPECT_TRUE(log.Record(At(*t, 2, 2), ZAVRuneUndo::kRemoval));
  EXPECT_TRUE(log.Record(At(*t, 4, 2), ZAVRuneUndo::kRemoval));
  EXPECT_FALSE(log.Record(At(*t, 6, 2), ZAVRuneUndo::kFaceChange));
  ASSERT_EQ(log.m_Entries.size(), 1u);
  EXPECT_EQ(log.m_Entries[0]->column, 6);
  EXPECT_EQ(log.m_Entries[0]->face, 3);
  EXPECT_EQ(log.m_Entries[0]->name, "rune");
}

TEST_F(MahjongTest, TrayStonesGoToTheTrayAndActAsPowers) {
  // 41: one more reshuffle.
  auto t = Table({1, 7, 3, 41, 4, 4});
  t->OnTileClicked(At(*t, 8, 2));
  EXPECT_EQ(t->m_TileCount, 5);
  EXPECT_EQ(t->m_ReshufflesLeft, 1);
  EXPECT_EQ(t->m_Tray[0], 0);

  // 42: a hint flags the free pairs.
  t = Table({1, 7, 3, 42, 4, 4});
  t->OnTileClicked(At(*t, 8, 2));
  EXPECT_TRUE(At(*t, 2, 6)->m_bHint);
  EXPECT_TRUE(At(*t, 6, 6)->m_bHint);
  EXPECT_FALSE(At(*t, 2, 2)->m_bHint);

  // 44 armed: the next clicked stone's rune goes everywhere; a tray stone clicked disarms it.
  t = Table({5, 7, 5, 44, 45, 25});
  // Clicking 44 arms slot 0 and the stone stays in the tray until used.
  t->OnTileClicked(At(*t, 8, 2));
  EXPECT_EQ(t->m_ArmedSlot, 0);
  // (6,6) holds 25. Clicking it while armed disarms slot 0, keeps 44 in the tray and selects the
  // stone instead.
  t->OnTileClicked(At(*t, 6, 6));
  EXPECT_EQ(t->m_ArmedSlot, -1);
  EXPECT_EQ(t->m_Tray[0], 44);
  EXPECT_EQ(t->m_pFirst, At(*t, 6, 6));
  // The selection is cleared by hand and the slot rearmed, so the next click goes to the power.
  t->RestoreTileLook(t->m_pFirst);
  t->m_pFirst = nullptr;
  t->m_ArmedSlot = 0;
  // The clicked rune 5 is removed from both (2,2) and (6,2), taking the count from 5 to 3 and
  // using up the tray slot.
  t->OnTileClicked(At(*t, 2, 2));
  EXPECT_EQ(t->m_pFirst, nullptr);
  EXPECT_EQ(At(*t, 2, 2), nullptr);
  EXPECT_EQ(At(*t, 6, 2), nullptr);
  EXPECT_EQ(t->m_TileCount, 3);
  EXPECT_EQ(t->m_Tray[0], 0);
  // Undo brings the removed rune back.
  t->Undo();
  EXPECT_EQ(t->m_TileCount, 5);
  EXPECT_EQ(At(*t, 6, 2)->m_Value, 5);

  // 45 armed: the second clicked stone's rune becomes the first's.
  t = Table({5, 7, 7, 45, 5, 7});
  t->OnTileClicked(At(*t, 8, 2));
  EXPECT_EQ(t->m_ArmedSlot, 0);
  t->OnTileClicked(At(*t, 2, 6));
  EXPECT_EQ(t->m_ArmedSlot, 0);
  t->OnTileClicked(At(*t, 6, 6));
  EXPECT_EQ(t->m_ArmedSlot, -1);
  EXPECT_EQ(t->m_pFirst, nullptr);
  EXPECT_EQ(At(*t, 4, 2)->m_Value, 5);
  EXPECT_EQ(At(*t, 6, 2)->m_Value, 5);
  EXPECT_EQ(At(*t, 6, 6)->m_Value, 5);
  t->Undo();
  EXPECT_EQ(At(*t, 4, 2)->m_Value, 7);
  EXPECT_EQ(At(*t, 6, 6)->m_Value, 7);

  // 43 in the tray after a pair: the pair comes back.
  t = Table({1, 7, 3, 43, 4, 4});
  // 43 is put straight into the tray. After the 4s fly away, the pair is back (count 6) and the
  // slot is spent.
  t->m_Tray[0] = 43;
  t->OnTileClicked(At(*t, 2, 6));
  t->OnTileClicked(At(*t, 6, 6));
  Frames(*t, 1.0f);
  EXPECT_EQ(t->m_TileCount, 6);
  EXPECT_EQ(t->m_Tray[0], 0);
}

TEST_F(MahjongTest, EndRunesFinishTheBoardAndTheRestPopsOut) {
  // The two 24s at (2,2) and (8,2) are free. Matching them marks the board done with the count
  // still at 6, and the next run-to-end clears every stone.
  auto t = Table({24, 2, 3, 24, 5, 6});
  t->OnTileClicked(At(*t, 2, 2));
  t->OnTileClicked(At(*t, 8, 2));
  Frames(*t, 1.0f);
  EXPECT_TRUE(t->m_bDone);
  EXPECT_EQ(t->m_TileCount, 6);
  t->RunToEnd();
  t->Update(0.01f);
  EXPECT_TRUE(t->Tiles().empty());
}

TEST_F(MahjongTest, ReshuffleDealsAgainAndNoMovesIsNoticedOnce) {
  auto t = Table({1, 2, 3, 2, 4, 5});
  // FIRST sets no reshuffles, so Shuffle with none left stays in phase 0.
  EXPECT_EQ(t->m_ReshufflesLeft, 0);
  t->Shuffle();
  EXPECT_EQ(t->m_ReshufflePhase, 0);
  t->m_ReshufflesLeft = 1;
  // With one left, the shuffle starts phase 1 and the counter drops to 0 at once. The next step
  // re-deals faces, leaving at least one pair and a face-change undo entry, and the one after
  // returns to phase 0.
  t->Shuffle();
  EXPECT_EQ(t->m_ReshufflesLeft, 0);
  EXPECT_EQ(t->m_ReshufflePhase, 1);
  EXPECT_EQ(Text("reshuffle_val"), "0");
  t->RunToEnd();
  t->Update(0.01f);
  EXPECT_EQ(t->m_ReshufflePhase, 2);
  EXPECT_GE(t->m_AvailablePairs, 1);
  EXPECT_EQ(t->m_pUndo->m_Kind, ZAVRuneUndo::kFaceChange);
  t->RunToEnd();
  t->Update(0.01f);
  EXPECT_EQ(t->m_ReshufflePhase, 0);

  // No two faces match, so there is no move. Five seconds of frames raise the no-moves prompt.
  SetFaces(*t, {1, 2, 3, 4, 5, 6});
  EXPECT_EQ(t->m_AvailablePairs, 0);
  Frames(*t, 5.0f);
  EXPECT_EQ(Global("prompts"), 1.0);
  lua_State* L = console::Console::GetInstance().GetLuaState();
  lua_getglobal(L, "promptKeys");
  EXPECT_STREQ(lua_tostring(L, -1), "NO_MORE_MOVES_PROMPT/NO_MORE_MOVES");
  lua_pop(L, 1);
  // Ending the board sets done. Running the prompt's OK script clears done again.
  console::Console::GetInstance().Do(std::string("EndRJ = 1 ") + "GetRunejongBoard():EndRJ(true)");
  EXPECT_TRUE(t->m_bDone);
  lua_getglobal(L, "promptScript");
  console::Console::GetInstance().Do(lua_tostring(L, -1));
  lua_pop(L, 1);
  EXPECT_FALSE(t->m_bDone);
  // Five more seconds raise no second prompt.
  Frames(*t, 5.0f);
  EXPECT_EQ(Global("prompts"), 1.0);
}

TEST_F(MahjongTest, ABoardDealtWithoutAMoveIsDealtAgain) {
  // One row of six: only the two outer stones are free; the end runes are held inside it.
  WriteBoard({"0 X = 2, Y = 2, Value = 0", "0 X = 4, Y = 2, Value = 24", "0 X = 6, Y = 2, Value = 0",
              "0 X = 8, Y = 2, Value = 0", "0 X = 10, Y = 2, Value = 24", "0 X = 12, Y = 2, Value = 0"});
  env.Write("infos/mahjong_data.lua",
            "MAHJONG_DATA = { { Name = 'TWO', Layout = 'levels/four.lua', Tile_Rune_1 = 1, Tile_Rune_2 = 1 } }");
  ZAVRuneData::GetInstance().LoadData();
  // For each seed the finished deal must have a pair. A face-change undo entry shows that a deal
  // without a move was redone, which ends the test. If no seed in 1..29 does that, the test fails.
  for (unsigned seed = 1; seed < 30; ++seed) {
    CrtSrand(seed);
    auto t = Table({}, "TWO");
    EXPECT_GE(t->m_AvailablePairs, 1) << "seed " << seed;
    if (t->m_pUndo->m_Kind == ZAVRuneUndo::kFaceChange) return;  // a deal was redone
  }
  ADD_FAILURE() << "no seed dealt a board without a move";
}

TEST_F(MahjongTest, TheLevelChainSolvesAndTheArcadeNextUnlocksTheFollowingLevel) {
  RegisterMahjongKinds();
  // Solving FIRST moves on to its NextLevel, SECOND (index 1), without solving the game. SECOND
  // has no NextLevel, so solving it solves the chain and enables Next.
  std::unique_ptr<ZAVMinigameBase> base(CreateMinigame("mahjong[FIRST]", nullptr));
  auto* game = dynamic_cast<ZAVMinigameMahjong*>(base.get());
  ASSERT_NE(game, nullptr);
  ASSERT_NE(game->m_pTable, nullptr);
  game->m_pTable->EndRJ(true);
  game->Update(0.01f);
  EXPECT_EQ(ZAVRuneData::GetInstance().GetCurrent(), 1);
  EXPECT_FALSE(game->m_bSolved);
  game->m_pTable->EndRJ(true);
  game->Update(0.01f);
  EXPECT_TRUE(game->m_bSolved);
  ASSERT_NE(game->m_pNextButton, nullptr);
  EXPECT_TRUE(game->m_pNextButton->GetIsActive());

  // Only a name ending in runejong_bonus_NN.lua gives an arcade number. The other forms give 0.
  EXPECT_EQ(ArcadeLevelOf("levels/runejong_bonus_05.lua"), 5);
  EXPECT_EQ(ArcadeLevelOf("_05.lua"), 0);
  EXPECT_EQ(ArcadeLevelOf("levels/runejong_bonus.lua"), 0);

  // Next from arcade level 1 loads MAHJONG02 (index 3), unlocks level 2, and leaves the game
  // unsolved with Next inactive.
  game->m_ArcadeLevel = 1;
  game->OnNextReleased();
  EXPECT_EQ(game->m_ArcadeLevel, 2);
  EXPECT_EQ(game->m_LevelText, "MAHJONG02");
  EXPECT_EQ(ZAVRuneData::GetInstance().GetCurrent(), 3);
  EXPECT_TRUE(env.rms->IsUnlocked(2));
  EXPECT_FALSE(game->m_pNextButton->GetIsActive());
  EXPECT_FALSE(game->m_bSolved);

  // The data hold no MAHJONG03: the series ends there, as it does after level 25.
  for (int last : {2, 25}) {
    game->m_bClosing = false;
    game->m_ArcadeLevel = last;
    game->OnNextReleased();
    EXPECT_TRUE(game->m_bClosing);
    EXPECT_TRUE(game->IsReadyToClose());
    EXPECT_EQ(game->m_ArcadeLevel, last);
  }

  // Exit after a solved arcade level unlocks the next one (never past the last).
  base.reset(CreateMinigame("mahjong[MAHJONG01]", nullptr));
  game = dynamic_cast<ZAVMinigameMahjong*>(base.get());
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->m_ArcadeLevel, 1);
  game->m_pTable->EndRJ(true);
  game->Update(0.01f);
  EXPECT_EQ(game->m_ArcadeLevel, 1);
  game->OnExitReleased();
  EXPECT_TRUE(env.rms->IsUnlocked(2));
  EXPECT_TRUE(game->IsReadyToClose());
  // Kind builder slot 3 is cleared at the end of each test that calls RegisterMahjongKinds.
  minigame::SetKindBuilder(3, nullptr);
}

TEST_F(MahjongTest, ALevelOnAnotherPanelReplacesThePanelUnderTheOwnersHelper) {
  env.Write("infos/mahjong_data.lua", R"lua(MAHJONG_DATA = {
  { Name = "ONE", Layout = "levels/four.lua", NextLevel = "TWO", Tile_Rune_1 = 1 },
  { Name = "TWO", Layout = "levels/four.lua", UI = "mahjong_two", Tile_Rune_2 = 1 } })lua");
  std::string two = kPanel;
  // 13 is the length of "runejong_game", so the copy differs only in its panel name.
  two.replace(two.find("runejong_game"), 13, "runejong_two");
  env.Write("ui/mahjong_two.ui", two);
  ZAVRuneData::GetInstance().LoadData();
  struct Deleted : ui::WidgetListener {
    void OnWidgetDeleted(ui::UIWidget* w) override { names.push_back(w->GetName()); }
    std::vector<std::string> names;
  } deleted;
  RegisterMahjongKinds();
  std::unique_ptr<ZAVMinigameBase> base(CreateMinigame("mahjong[ONE]", nullptr));
  auto* game = dynamic_cast<ZAVMinigameMahjong*>(base.get());
  ASSERT_NE(game, nullptr);
  {
    // The render helper parents the game's panel to root, and root.Tick drives the game's update
    // from inside that helper.
    ZAVRenderHelper root(game);  // hosts the panel as the owner does
    ASSERT_EQ(game->m_pPanel->GetName(), "runejong_game");
    game->m_pTable->EndRJ(true);
    root.Tick(0.01f);  // the update runs inside the first panel's render helper
    // The switch to TWO swaps in the second panel under the same root. The first panel is deleted
    // once, and the game gets a new render helper and a fresh next button from the new panel.
    ASSERT_EQ(game->m_pPanel->GetName(), "runejong_two");
    EXPECT_EQ(game->m_pPanel->GetParent(), &root);
    EXPECT_EQ(std::count(deleted.names.begin(), deleted.names.end(), "runejong_game"), 1);
    ASSERT_NE(game->m_pRenderHelper, nullptr);
    EXPECT_EQ(game->m_pRenderHelper->m_pMinigame, game);
    EXPECT_EQ(game->m_pNextButton, game->m_pPanel->GetWidgetByName("next_btn"));
    // The new panel drives the game: the second board solves the chain.
    game->m_pTable->EndRJ(true);
    root.Tick(0.01f);
    EXPECT_TRUE(game->m_bSolved);
  }
  // Destroying the game deletes the second panel once and does not delete the first panel again.
  base.reset();
  EXPECT_EQ(std::count(deleted.names.begin(), deleted.names.end(), "runejong_game"), 1);
  EXPECT_EQ(std::count(deleted.names.begin(), deleted.names.end(), "runejong_two"), 1);
  minigame::SetKindBuilder(3, nullptr);
}

TEST_F(MahjongTest, AMissingButtonIsLoggedInTheSharedForm) {
  RegisterMahjongKinds();
  std::string text = kPanel;
  // Cuts the next_btn line up to the start of the exit_btn line, so the panel loads without a Next
  // button.
  text.erase(text.find("    { Name = \"next_btn\""), text.find("    { Name = \"exit_btn\"") - text.find("    { Name = \"next_btn\""));
  env.Write("ui/mahjong.ui", text);
  testenv::LogCapture log;
  std::unique_ptr<ZAVMinigameBase> game(CreateMinigame("mahjong[FIRST]", nullptr));
  ASSERT_NE(game, nullptr);
  // The expected text is the exact warning line the log capture holds.
  EXPECT_TRUE(log.Has("> Can't find widget next_btnin panel runejong_game  [MSG_WARNING]")) << log.All();
  minigame::SetKindBuilder(3, nullptr);
}

}  // namespace

namespace {

// Adds a second profile, index 1, which opens the editor in the tests below. Editor message boxes
// are recorded as "caption: text", and the editor's Lua hooks append their names to called.
class MahjongEditorTest : public MahjongTest {
 protected:
  void SetUp() override {
    MahjongTest::SetUp();
    env.rms->AddProfile("my_pet_is_lazy", "", "english");
    win::SetMessageBoxHook([this](const std::string& text, const std::string& caption) {
      boxes.push_back(caption + ": " + text);
    });
    console::Console::GetInstance().Do(
        "called = '' function StopRJEditor() called = called .. 'stop' end "
        "function EditRJCards() called = called .. 'cards' end");
  }
  void TearDown() override {
    // The hook's lambda captures this, so it is cleared before the fixture goes away.
    win::SetMessageBoxHook(nullptr);
    MahjongTest::TearDown();
  }
  static std::string Called() {
    lua_State* L = console::Console::GetInstance().GetLuaState();
    lua_getglobal(L, "called");
    // A nil called reads as an empty string.
    std::string s = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pop(L, 1);
    return s;
  }
  std::vector<std::string> boxes;
};

TEST_F(MahjongEditorTest, TheEditorOpensForACheatProfileAndClosesOnlyOnAnEvenCount) {
  auto t = Table({1, 1, 2, 2, 3, 3});
  env.rms->SetProfile(0);
  // Key codes follow the Windows virtual-key values: 112 F1, 37 and 39 the arrows, 120 F9, 67 C,
  // 17 Ctrl, 119 F8.
  t->OnKey(112);
  EXPECT_EQ(t->GetEditor(), nullptr);  // not for an ordinary profile
  env.rms->SetProfile(1);
  t->OnKey(112);
  ASSERT_NE(t->GetEditor(), nullptr);
  EXPECT_EQ(t->m_BrushFace, 1);

  // The brush face wraps both ways.
  t->OnKey(37);
  EXPECT_EQ(t->m_BrushFace, 24);
  t->OnKey(39);
  EXPECT_EQ(t->m_BrushFace, 1);

  // The help beside the board: one blank line before the mouse keys.
  t->RenderWithEditorOverlay();
  std::string help;
  // Keeps the queued print that begins with the help's first line.
  for (const FontManager::PrintEntry& entry : FontManager::GetInstance().GetQueue())
    if (entry.text.rfind("F1 - Toggle Editor", 0) == 0) help = entry.text;
  EXPECT_EQ(help,
            "F1 - Toggle Editor\nF7 - Load\nF8 - Save\nF9 - Exit\nC  - Cards\n\nMouse Wheel - Change Layer"
            "\nUp/Down - Change Layer\nRight Click - Delete Tile");

  // The preview stone under the pointer is not counted; an odd count refuses to close.
  t->GetEditor()->OnMouseMove(math::Vec2(0, 0), math::Vec2(0.7f, 0.6f));
  t->GetEditor()->Render();
  t->RemoveTile(At(*t, 2, 6));
  t->OnKey(112);
  EXPECT_EQ(boxes, std::vector<std::string>{"Cannot Save: Odd number of tiles!"});
  ASSERT_NE(t->GetEditor(), nullptr);
  EXPECT_EQ(t->m_TileCount, 5);

  // Keys run the game's editor scripts; F9 only stops, also with Ctrl.
  input::KeyboardManager::GetInstance().KeyDown(17);
  t->OnKey(120);
  input::KeyboardManager::GetInstance().KeyUp(17);
  t->OnKey(67);
  EXPECT_EQ(Called(), "stopcards");

  // Ctrl+F8 saves back to the board's own file.
  t->GetEditor()->SetTileBrush("card", 9);
  t->GetEditor()->GetBrush()->SetPosition(t->CellToPosition(2, 6) + math::Vec2(0.01f, 0.01f));
  t->GetEditor()->OnMouseButton(0, t->CellToPosition(2, 6) + math::Vec2(0.01f, 0.01f));
  input::KeyboardManager::GetInstance().KeyDown(17);
  t->OnKey(119);
  input::KeyboardManager::GetInstance().KeyUp(17);
  EXPECT_EQ(boxes.size(), 1u);
  ZAVRuneTable copy;
  copy.TableBase::Load("levels/four.lua");
  copy.CountTiles();
  EXPECT_EQ(copy.m_TileCount, 6);

  // Even: closing deals the edited board.
  t->OnKey(112);
  EXPECT_EQ(t->GetEditor(), nullptr);
  EXPECT_EQ(t->m_TileCount, 6);
  // The level deals rune 1; without end runes on the board two are dealt in too.
  for (ZAVRuneTile* tile : t->Tiles()) EXPECT_TRUE(tile->m_Value == 1 || tile->m_Value == 24) << tile->m_Value;
}

TEST_F(MahjongEditorTest, ClosingWithNoStonesIsRefused) {
  auto t = Table({});
  env.rms->SetProfile(1);
  t->StartRJEditor();
  ASSERT_NE(t->GetEditor(), nullptr);
  // Each stone is taken off the board and then freed, so the table is left with none.
  for (ZAVRuneTile* tile : t->Tiles()) {
    t->RemoveTile(tile);
    delete tile;
  }
  // Closing with an empty board is refused with its own box, and the editor stays open.
  t->ShutdownRJEditor();
  EXPECT_EQ(boxes, std::vector<std::string>{"Cannot Save: No tiles!"});
  EXPECT_NE(t->GetEditor(), nullptr);
}

}  // namespace

namespace {

// What a script asks of the board while the board's code runs (the no-moves prompt its update
// opens, an editor key that runs the editor scripts), inside the world's dispatch, is done once
// that code has returned.
TEST_F(MahjongEditorTest, WhatAScriptAsksOfTheBoardWaitsUntilTheBoardsCodeHasReturned) {
  // In the first case, the prompt a stuck board raises asks for a reload. In the second, F9's stop
  // script asks for shutdown. Either call reaches the board while its own code is still running.
  const struct {
    bool inEditor;  // F9 in the open editor, else frames of a board without a move
    const char* call;
  } cases[] = {
      {false, "GetRunejongBoard():Load('levels/four.lua', '')"},
      {true, "GetRunejongBoard():ShutdownRJEditor()"},
  };
  env.rms->SetProfile(1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    // ask stands in for both CreatePrompt and StopRJEditor. It counts its calls and makes the
    // case's call on the board from inside the script.
    console::Console::GetInstance().Do(std::string("asked = 0 local function ask() asked = asked + 1 ") + c.call +
                                       " end CreatePrompt = ask StopRJEditor = ask");
    auto t = Table({1, 2, 3, 4, 5, 6});
    ASSERT_EQ(t->m_AvailablePairs, 0);
    if (c.inEditor) {
      t->StartRJEditor();
      ASSERT_NE(t->GetEditor(), nullptr);
      tabletop::TableEditor* editor = t->GetEditor();
      {
        // While the dispatch scope is open, the shutdown asked for by F9 leaves the editor in
        // place. It takes effect once the scope ends.
        ui::UIManager::DispatchScope input(ui::GetUIMan());
        t->OnKey(120);
        EXPECT_EQ(t->GetEditor(), editor);
      }
      EXPECT_EQ(t->GetEditor(), nullptr);
    } else {
      // Frames run inside a dispatch scope until the prompt has been asked for, with a 5 second
      // limit.
      for (float s = 0.0f; s < 5.0f && Global("asked") == 0.0; s += 1.0f / 60.0f) {
        ui::UIManager::DispatchScope tick(ui::GetUIMan());
        t->Update(1.0f / 60.0f);
        // The stuck board is the board's until its update has returned.
        if (Global("asked") != 0.0) EXPECT_EQ(t->m_AvailablePairs, 0);
      }
      // The level deals rune 1 only: the new board has pairs.
      EXPECT_GE(t->m_AvailablePairs, 1);
      // The deferred reload deals FIRST's rune-1 board and clears the no-moves notice, so a later
      // stuck board can raise it again.
      EXPECT_FALSE(t->m_bNoMovesGiven);
    }
    // Each case asks exactly once.
    EXPECT_EQ(Global("asked"), 1.0);
  }
}

}  // namespace
