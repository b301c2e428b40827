// Tripeaks driven headless on a small board: the deal, free and covered cards, plays and combos,
// the no-moves notice, undo, reshuffles and redeals, the level settings, and the minigame's
// chain of boards and the records it refuses.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <memory>
#include <string>
#include <vector>

#include "foundation/console.h"
#include "foundation/crt_rand.h"
#include "game/game_test_env.h"
#include "minigame/minigame_factory.h"
#include "minigame/minigame_test_world.h"
#include "minigame/tripeaks_table.h"
#include "minigame/zav_editor_util.h"
#include "minigame/zav_minigame_tripeaks.h"
#include "platform/lua/weak_target.h"
#include "support/fake_graphics.h"
#include "support/log_capture.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

namespace {

// Layer 0: A (4, 0) and B (8, 0); layer 1: C (3, 1), D (5, 1) covering A and E (9, 1) covering B.
// Traversal order: A, B, C, D, E.
constexpr const char* kBoard = R"(TableTop = { Width = 26, Height = 13, Layers = {
  { LayerID = 0, Tiles = { { X = 4, Y = 0, Name = "card", Value = 0 }, { X = 8, Y = 0, Name = "card_unturn", Value = 0 } } },
  { LayerID = 1, Tiles = { { X = 3, Y = 1, Name = "card", Value = 0 }, { X = 5, Y = 1, Name = "card", Value = 0 },
                           { X = 9, Y = 1, Name = "card", Value = 0 } } } } })";

// The panel the table writes its counters into; Text reads these widgets back by name after plays.
constexpr const char* kPanel = R"(Panel = { Name = "tripeaks", Type = "Widget", Pos = { 0, 0 }, Size = { 1, 1 }, Children = {
  { Name = "render_window", Type = "Widget", Pos = { 0, 0 }, Size = { 1, 1 } },
  { Name = "tripeaks_combo", Type = "Widget", Pos = { 0, 0.9 }, Size = { 0.1, 0.05 } },
  { Name = "tripeaks_maxcombo", Type = "Widget", Pos = { 0.1, 0.9 }, Size = { 0.1, 0.05 } },
  { Name = "tripeaks_decksize", Type = "Widget", Pos = { 0.2, 0.9 }, Size = { 0.1, 0.05 } },
  { Name = "tripeaks_restart_btn", Type = "Widget", Pos = { 0.7, 0.9 }, Size = { 0.1, 0.05 } },
  { Name = "tripeaks_reshuffle_btn", Type = "Widget", Pos = { 0.8, 0.9 }, Size = { 0.1, 0.05 } },
  { Name = "tripeaks_reshuffle_val", Type = "Widget", Pos = { 0.9, 0.9 }, Size = { 0.05, 0.05 } },
  { Name = "tripeaks_undo_button", Type = "Widget", Pos = { 0.9, 0.95 }, Size = { 0.05, 0.05 } } } })";

// A clock the test sets by hand. FakeTicks is handed to the game's m_pTicks, so a press and its
// release can be given any times.
uint32_t s_Ticks = 0;
uint32_t FakeTicks() { return s_Ticks; }

// Reads a global from the console's Lua state. A missing or non-number global reads as -1, so it
// can't be mistaken for a count of 0. The value is popped so the stack stays balanced.
double LuaNumber(const char* global) {
  lua_State* L = console::Console::GetInstance().GetLuaState();
  lua_getglobal(L, global);
  const double v = lua_isnumber(L, -1) ? lua_tonumber(L, -1) : -1.0;
  lua_pop(L, 1);
  return v;
}

class TripeaksTest : public ::testing::Test {
 protected:
  // Writes the files the tests load. A plain background and the five-card board. A one-card board.
  // Two level settings with Decks 1 and 0. The tripeaks records: "one" chains to "two", "ONE"
  // repeats a name in other case, two records have unplayable Decks, and the last has no Name.
  // Last comes the panel.
  void SetUp() override {
    env.Write("levels/bg.lua", "TableTop = { Width = 26, Height = 13 }");
    env.Write("levels/board.lua", kBoard);
    env.Write("levels/one_01.lua", R"(TableTop = { Width = 26, Height = 13, Layers = {
      { LayerID = 0, Tiles = { { X = 6, Y = 3, Name = "card", Value = 0 } } } } })");
    env.Write("scripts/tripeaks_leveldata.lua", "TRIPEAKS_LEVELDATA = { { Name = 'a', Decks = 1 }, { Name = 'b', Decks = 0 } }");
    env.Write("infos/tripeaks_data.lua", R"(TRIPEAKS_DATA = {
      { Name = "one", Layout = "levels/one_01.lua", NextLevel = "two", Decks = 1, Suit = "STARS" },
      { Name = "two", Layout = "levels/one_01.lua", Decks = 2, Suit = "number" },
      { Name = "ONE", Layout = "levels/board.lua", Decks = 2 },
      { Name = "nodecks", Layout = "levels/one_01.lua", Suit = "moon" },
      { Name = "threepiles", Layout = "levels/one_01.lua", Decks = 3, Suit = "moon" },
      { Layout = "levels/one_01.lua", Decks = 1 } })");
    env.Write("ui/tripeaks.ui", kPanel);
    ZAVTriData::GetInstance().Load();
    ZAVTriData::GetInstance().SetLevel(0);
    ZAVMinigameTripeaksData::GetInstance().Load("infos/tripeaks_data.lua");
    // The console comes up, then the Lua functions the game calls are defined. START_POPUP counts
    // only the 'no_moves_left' notices. CreatePrompt appends "caption/text/ok;" to prompts for
    // each prompt.
    console::Console::GetInstance().Init("scripts/no_console_here.lua");
    console::Console::GetInstance().Do(
        "popups = 0 prompts = '' function START_POPUP(name, bg) if name == 'no_moves_left' then popups = popups + 1 end end "
        "function CreatePrompt(caption, text, ok) prompts = prompts .. caption .. '/' .. text .. '/' .. ok .. ';' end");
    // A fixed seed, so the random deal is the same on every run until Values overwrites it.
    CrtSrand(11);
    RegisterTripeaksKinds();
  }
  // Clears kind builder 2 after each test.
  void TearDown() override { minigame::SetKindBuilder(2, nullptr); }

  // A table on the five-card board with suit 1 and the given number of piles. Loading it starts
  // the deal animation, so tests set values and then Settle.
  std::unique_ptr<ZAVTriTable> Table(int32_t piles) {
    auto t = std::make_unique<ZAVTriTable>(1, piles);
    t->Load("levels/board.lua", "levels/bg.lua");
    return t;
  }
  // The top tile at a cell, or nullptr when the cell is empty.
  static ZAVTriTile* At(ZAVTriTable& t, int32_t column, int32_t row) {
    return static_cast<ZAVTriTile*>(t.GetTopTileAt(column, row));
  }
  // A, B, C, D, E.
  static void Values(ZAVTriTable& t, std::vector<int32_t> v) {
    // Cells in A, B, C, D, E order. A shorter list sets only the first cards, so {3, 3} sets A and
    // B.
    const int32_t cells[5][2] = {{4, 0}, {8, 0}, {3, 1}, {5, 1}, {9, 1}};
    for (size_t i = 0; i < v.size(); ++i) At(t, cells[i][0], cells[i][1])->SetValue(v[i]);
  }
  static void Settle(ZAVTriTable& t) {
    for (int i = 0; i < 2000 && (t.GetShuffle() || t.m_bFlight || t.m_DealState != 0); ++i) t.Update(0.02f);
    // One more update runs after everything has come to rest.
    t.Update(0.02f);
  }
  static void Click(ZAVTriTable& t, tabletop::TableTile* card) {
    t.OnMouseButton(0, card->GetPosition() + t.TilesToSize(0.5f, 0.5f));
  }
  static std::string Text(const char* name) {
    ui::UIWidget* panel = ui::GetUIMan().GetPanel("tripeaks");
    ui::UIWidget* w = panel ? panel->GetWidgetByName(name) : nullptr;
    return w ? w->GetText() : "<none>";
  }

  gametest::Env env{"tripeaks"};
  fakegfx::FakeGraphics gfx;
  // The world passed to CreateMinigame in the minigame tests.
  minigametest::TestWorld world;
};

TEST_F(TripeaksTest, TheDealFliesBoardCardsThenThePileFromTheDealPoint) {
  auto t = Table(1);
  ASSERT_EQ(t->m_Width, 26);
  ASSERT_EQ(t->m_Height, 13);
  ZAVTriTile* pile = t->GetPileCard(0);
  ASSERT_NE(pile, nullptr);
  // With one pile, the pile sits at column 13, half the width of 26, in row 11.
  EXPECT_EQ(pile->m_Column, 13);
  EXPECT_EQ(pile->m_Row, 11);
  EXPECT_EQ(t->GetBoardCardCount(), 5);
  // Six cards in all: the five board cards and the pile card.
  EXPECT_EQ(t->m_TotalCards, 6);
  const math::Vec2 deal = t->GetDealPoint();
  EXPECT_NEAR(deal.x, 0.465f, 1e-5f);
  EXPECT_NEAR(deal.y, 0.7225f, 1e-4f);
  ASSERT_NE(t->GetShuffle(), nullptr);
  std::vector<tabletop::TableTile*> order;
  for (const auto& e : t->GetShuffle()->GetEntries()) {
    order.push_back(e.tile);
    EXPECT_TRUE(e.moves);
  }
  // The deal flies the board cards in traversal order, then the pile card last.
  const std::vector<tabletop::TableTile*> expected = {At(*t, 4, 0), At(*t, 8, 0), At(*t, 3, 1), At(*t, 5, 1),
                                                       At(*t, 9, 1), pile};
  EXPECT_EQ(order, expected);
  EXPECT_EQ(t->GetShuffle()->m_SoundName, "tripeaks_deal");
  for (auto* card : order) {
    // Each dealt value lies in 1 to 8.
    EXPECT_GE(card->m_Value, 1);
    EXPECT_LE(card->m_Value, 8);
  }
  Settle(*t);
  EXPECT_EQ(t->GetShuffle(), nullptr);
}

TEST_F(TripeaksTest, CoveredCardsShowTheirBacksAndTurnUpWhenFreed) {
  auto t = Table(1);
  Settle(*t);
  ZAVTriTile* b = At(*t, 8, 0);
  // A is covered by C and D, and B by E, so both are disabled. B was loaded as "card_unturn" and
  // shows its back.
  EXPECT_EQ(At(*t, 4, 0)->m_State, tabletop::TableTile::kDisabled);
  EXPECT_EQ(b->m_State, tabletop::TableTile::kDisabled);
  EXPECT_TRUE(b->m_bFaceDown);
  for (auto cell : {std::pair{3, 1}, {5, 1}, {9, 1}}) EXPECT_EQ(At(*t, cell.first, cell.second)->m_State, 0);
  // A covered card has no pile to go to.
  EXPECT_EQ(t->FindTargetPile(b), -1);
  // Playing E frees B, which turns face up for good.
  t->GetPileCard(0)->SetValue(3);
  // E holds 4 against a pile top of 3, one apart, so it plays. E is B's only cover.
  Values(*t, {1, 1, 1, 1, 4});
  Click(*t, At(*t, 9, 1));
  Settle(*t);
  EXPECT_EQ(b->m_State, 0);
  EXPECT_FALSE(b->m_bFaceDown);
}

TEST_F(TripeaksTest, NumbersMatchOneApartWithOneAndSixNeighbours) {
  const struct {
    int32_t card, waste;
    bool match;
  } cases[] = {{6, 1, true}, {1, 6, true}, {3, 3, false}, {7, 2, true}, {8, 3, true}, {7, 1, false},
               {9, 4, true}, {12, 1, true}, {2, 5, false}};
  for (const auto& c : cases)
    EXPECT_EQ(ZAVTriTable::NumbersMatch(ZAVTriTile::NumberOf(c.card), ZAVTriTile::NumberOf(c.waste)), c.match)
        << c.card << " on " << c.waste;
  EXPECT_EQ(ZAVTriTile::NumberOf(0), 0);
  // Remainders towards zero over the whole range of a file's values.
  EXPECT_EQ(ZAVTriTile::NumberOf(INT32_MIN), -2);
  EXPECT_EQ(ZAVTriTile::NumberOf(INT32_MAX), 1);
  // The suit picks the face image set: 1 moon, 2 num, 3 star. The number is padded to three
  // digits.
  EXPECT_EQ(ZAVTriTile::FaceImage(1, ZAVTriTile::NumberOf(7)), "tp015a_moon_001");
  EXPECT_EQ(ZAVTriTile::FaceImage(2, 4), "tp015a_num_004");
  EXPECT_EQ(ZAVTriTile::FaceImage(3, 6), "tp015a_star_006");
  // Suit names match without regard to case, but only whole names: "star" is unknown and gives 0.
  EXPECT_EQ(ZAVMinigameTripeaksData::SuitOf("STARS"), 3);
  EXPECT_EQ(ZAVMinigameTripeaksData::SuitOf("star"), 0);
}

TEST_F(TripeaksTest, PlaysOnOnePileCountACombo) {
  ui::GetUIMan().AddPanel("ui/tripeaks.ui");
  auto t = Table(1);
  t->GetPileCard(0)->SetValue(3);
  // The pile starts on 3, and C, D and E hold 4, 5 and 6, so each play goes one up on the same
  // pile.
  Values(*t, {1, 1, 4, 5, 6});
  Settle(*t);
  for (auto cell : {std::pair{3, 1}, {5, 1}, {9, 1}}) {
    Click(*t, At(*t, cell.first, cell.second));
    EXPECT_TRUE(t->m_bFlight);
    Settle(*t);
  }
  EXPECT_EQ(t->GetPileCard(0)->m_Value, 6);
  EXPECT_EQ(t->m_Combo, 3);
  EXPECT_EQ(t->m_MaxCombo, 3);
  // The history holds the tops each play covered: 3, 4, then 5.
  EXPECT_EQ(t->m_PileHistory[0], (std::vector<int32_t>{3, 4, 5}));
  EXPECT_EQ(t->GetBoardCardCount(), 2);
  // With C and D gone, A is free.
  EXPECT_EQ(At(*t, 4, 0)->m_State, 0);
  // Counters are shown padded to three digits.
  EXPECT_EQ(Text("tripeaks_combo"), "003");
  EXPECT_EQ(Text("tripeaks_maxcombo"), "003");
  EXPECT_EQ(Text("tripeaks_decksize"), "006");
  // A covered card and a card that matches no pile are ignored.
  Values(*t, {3, 3});
  // A is free but holds 3 against the pile's 6, and they are not next to each other, so the click
  // starts no flight.
  Click(*t, At(*t, 4, 0));
  EXPECT_FALSE(t->m_bFlight);
  // The panel added at the start is removed so it does not outlive the test.
  ui::GetUIMan().RemovePanel(ui::GetUIMan().GetPanel("tripeaks"), true);
}

TEST_F(TripeaksTest, TwoPilesStartNewRunsAndTheClickedPileIsPreferred) {
  auto t = Table(2);
  // Two piles sit at columns 11 and 14.
  ASSERT_EQ(t->GetPileCard(0)->m_Column, 11);
  ASSERT_EQ(t->GetPileCard(1)->m_Column, 14);
  t->GetPileCard(0)->SetValue(3);
  t->GetPileCard(1)->SetValue(1);
  // C (4) and D (5) run up pile 0 from 3. E (2) matches only pile 1's 1, so the combo starts again
  // at 1 while the best stays 2.
  Values(*t, {3, 1, 4, 5, 2});
  Settle(*t);
  for (auto cell : {std::pair{3, 1}, {5, 1}, {9, 1}}) {
    Click(*t, At(*t, cell.first, cell.second));
    Settle(*t);
  }
  EXPECT_EQ(t->GetPileCard(0)->m_Value, 5);
  EXPECT_EQ(t->GetPileCard(1)->m_Value, 2);
  EXPECT_EQ(t->m_Combo, 1);
  EXPECT_EQ(t->m_MaxCombo, 2);
  // A (3) and B (1) are free; the 3 matches both piles' tops (2 on both) and goes where asked.
  t->GetPileCard(0)->SetValue(2);
  Click(*t, t->GetPileCard(0));
  Click(*t, t->GetPileCard(1));
  // The last pile clicked becomes the preferred one.
  EXPECT_EQ(t->m_PreferredPile, 1);
  Click(*t, At(*t, 4, 0));
  Settle(*t);
  EXPECT_EQ(t->GetPileCard(1)->m_Value, 3);
  EXPECT_EQ(t->GetPileCard(0)->m_Value, 2);
}

TEST_F(TripeaksTest, TheNoMovesNoticeComesOnceWhenTheLastMoveIsGone) {
  {
    // With every card on 1 against a 3, no move is ever possible, and no notice comes.
    auto fresh = Table(1);
    fresh->GetPileCard(0)->SetValue(3);
    Values(*fresh, {1, 1, 1, 1, 1});
    Settle(*fresh);
    EXPECT_EQ(LuaNumber("popups"), 0.0);
  }
  auto t = Table(1);
  t->GetPileCard(0)->SetValue(3);
  Values(*t, {1, 1, 4, 1, 1});
  Settle(*t);
  // Only C (4) can play: the 1s don't match 3, and A and B are covered.
  EXPECT_EQ(t->m_PlayableCount, 1);
  Click(*t, At(*t, 3, 1));
  Settle(*t);
  for (int i = 0; i < 10; ++i) t->Update(0.02f);
  // After C the pile shows 4, the free D and E hold 1, and A and B are still covered, so no move
  // is left and the notice comes once.
  EXPECT_EQ(t->m_PlayableCount, 0);
  EXPECT_EQ(LuaNumber("popups"), 1.0);
}

TEST_F(TripeaksTest, UndoPutsThePlayedCardBackAndALoadForgetsTheStack) {
  auto t = Table(1);
  t->GetPileCard(0)->SetValue(3);
  // C (4) goes on 3, then D (5) goes on 4: two undo records.
  Values(*t, {1, 1, 4, 5, 1});
  Settle(*t);
  ZAVTriTile* c = At(*t, 3, 1);
  Click(*t, c);
  Settle(*t);
  Click(*t, At(*t, 5, 1));
  Settle(*t);
  ASSERT_EQ(t->m_Undo.size(), 2u);
  t->Undo();
  t->Undo();
  // The played card was replaced on the pile by the next one: its value comes back as a card.
  c = At(*t, 3, 1);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->m_Value, 4);
  // The card comes back on its own layer, 1.
  EXPECT_EQ(c->GetLayerIndex(), 1);
  EXPECT_EQ(At(*t, 5, 1)->m_Value, 5);
  EXPECT_EQ(t->GetPileCard(0)->m_Value, 3);
  EXPECT_EQ(t->m_Combo, 0);
  EXPECT_EQ(t->m_PileHistory[0], (std::vector<int32_t>{3, 4}));
  EXPECT_EQ(t->GetBoardCardCount(), 5);
  // Undo with an empty stack does nothing.
  t->Undo();  // empty: nothing
  Click(*t, c);
  Settle(*t);
  ASSERT_EQ(t->m_Undo.size(), 1u);
  // Loading a board empties the undo stack.
  t->Load("levels/board.lua", "levels/bg.lua");
  EXPECT_TRUE(t->m_Undo.empty());
}

TEST_F(TripeaksTest, ReshufflesRunOutAndUndoRestoresTheBoard) {
  ui::GetUIMan().AddPanel("ui/tripeaks.ui");
  auto t = Table(1);
  t->GetPileCard(0)->SetValue(3);
  // Two reshuffles are left at the start, as the counter shows.
  Values(*t, {1, 2, 4, 5, 6});
  Settle(*t);
  EXPECT_EQ(Text("tripeaks_reshuffle_val"), "2");
  Click(*t, At(*t, 3, 1));
  Settle(*t);
  std::vector<int32_t> before;
  t->ForEachCard([&](tabletop::TableTile*& slot) { before.push_back(slot->m_Value); });
  t->Reshuffle();
  // A reshuffle starts a deal (state 1). A second call while it runs is ignored and uses no
  // reshuffle.
  EXPECT_EQ(t->m_DealState, 1);
  t->Reshuffle();  // busy: nothing
  EXPECT_EQ(t->m_ReshufflesLeft, 1);
  Settle(*t);
  EXPECT_EQ(Text("tripeaks_reshuffle_val"), "1");
  // The pile's only earlier top card (3) came back; the 4 went into the history.
  EXPECT_EQ(t->GetPileCard(0)->m_Value, 3);
  EXPECT_EQ(t->m_PileHistory[0], (std::vector<int32_t>{4, 3}));
  ASSERT_EQ(t->m_Undo.size(), 2u);
  // The reshuffle is recorded on the undo stack after C's play, and undoing it restores the board
  // values and the 4 on the pile.
  EXPECT_EQ(t->m_Undo.back()->kind, ZAVTriUndoRecord::kReshuffle);
  t->Undo();
  std::vector<int32_t> after;
  t->ForEachCard([&](tabletop::TableTile*& slot) { after.push_back(slot->m_Value); });
  EXPECT_EQ(after, before);
  EXPECT_EQ(t->GetPileCard(0)->m_Value, 4);
  t->Reshuffle();
  Settle(*t);
  EXPECT_EQ(t->m_ReshufflesLeft, 0);
  EXPECT_EQ(Text("tripeaks_reshuffle_val"), "0");
  const size_t records = t->m_Undo.size();
  // With none left, a reshuffle adds no record and starts no deal. Its only trace is the one
  // prompt checked below.
  t->Reshuffle();
  EXPECT_EQ(t->m_ReshufflesLeft, 0);
  EXPECT_EQ(t->m_Undo.size(), records);
  EXPECT_EQ(t->m_DealState, 0);
  lua_State* L = console::Console::GetInstance().GetLuaState();
  lua_getglobal(L, "prompts");
  EXPECT_STREQ(lua_tostring(L, -1), "RESHUFFLE_PROMPT/NO_RESHUFFLE_LEFT_TEXT/;");
  lua_pop(L, 1);
  ui::GetUIMan().RemovePanel(ui::GetUIMan().GetPanel("tripeaks"), true);
}

TEST_F(TripeaksTest, ARedealGivesTheFirstFreeCardAMatchAndKeepsThePiles) {
  auto t = Table(1);
  t->GetPileCard(0)->SetValue(3);
  // A holds the only 4. After the redeal, C is the first card checked, and it holds a 4 that
  // matches the pile's 3.
  Values(*t, {4, 1, 1, 1, 1});
  Settle(*t);
  ZAVTriTile* pile = t->GetPileCard(0);
  t->Redeal(false);
  // Gathered in reverse: E first, A last; the pile stays.
  ASSERT_NE(t->GetShuffle(), nullptr);
  EXPECT_EQ(t->GetShuffle()->GetEntries().front().tile, pile);
  EXPECT_FALSE(t->GetShuffle()->GetEntries().front().moves);
  Settle(*t);
  // The same pile card object is kept, and a redeal leaves nothing to undo.
  EXPECT_EQ(t->GetPileCard(0), pile);
  EXPECT_TRUE(t->m_Undo.empty());
  EXPECT_EQ(At(*t, 3, 1)->GetNumber(), 4);
  int32_t fours = 0;
  t->ForEachCard([&](tabletop::TableTile*& slot) { fours += slot->m_Value == 4 ? 1 : 0; });
  // The 4 was moved, not copied: the board still holds exactly one.
  EXPECT_EQ(fours, 1);
  // With piles and no history the pile keeps its card.
  t->Redeal(true);
  Settle(*t);
  EXPECT_EQ(t->GetPileCard(0)->m_Value, 3);
}

TEST_F(TripeaksTest, LevelSettingsChooseTheDeckCount) {
  ZAVTriData& data = ZAVTriData::GetInstance();
  ASSERT_EQ(data.m_Levels.size(), 2u);
  // A level below zero gives the first level (Decks 1). One past the end gives the last, index 1,
  // with Decks 0.
  data.SetLevel(-3);
  EXPECT_EQ(data.GetDecks(), 1);
  data.SetLevel(9);
  EXPECT_EQ(data.m_Index, 1);
  EXPECT_EQ(data.GetDecks(), 0);
  EXPECT_EQ(data.m_Levels[0]->deckImage, "card_back_1");
  testenv::LogCapture log;
  env.Write("scripts/tripeaks_leveldata.lua", "this is not lua");
  // A file that isn't Lua logs an error, and GetDecks gives 1 afterwards.
  data.Load();
  EXPECT_TRUE(log.Has("Unable to load data from file scripts/tripeaks_leveldata.lua!"));
  EXPECT_EQ(data.GetDecks(), 1);
}

TEST_F(TripeaksTest, ClearedBoardsChainToTheNextRecordAndTheLastSolves) {
  std::unique_ptr<ZAVMinigameBase> base(CreateMinigame("tripeaks[one]", &world));
  auto* game = dynamic_cast<ZAVMinigameTripeaks*>(base.get());
  ASSERT_NE(game, nullptr);
  game->m_pTicks = &FakeTicks;
  for (int level = 0; level < 2; ++level) {
    ZAVTriTable* t = game->GetTable();
    ASSERT_NE(t, nullptr);
    // "one" has suit "STARS" (3) and Decks 1; "two" has suit "number" (2) and Decks 2. The pile
    // count follows Decks.
    EXPECT_EQ(t->m_Suit, level == 0 ? 3 : 2);
    EXPECT_EQ(t->m_Piles, level == 0 ? 1 : 2);
    for (int i = 0; i < 400 && t->GetShuffle(); ++i) game->Update(0.02f);
    ZAVTriTile* card = At(*t, 6, 3);
    ASSERT_NE(card, nullptr);
    // Setting a pile to value % 6 + 1 puts it one above the card's number, wrapping 6 to 1. A 3
    // gets 4, a 6 gets 1, and a 7 (number 1) gets 2.
    for (int p = 0; p < t->m_Piles; ++p) t->GetPileCard(p)->SetValue(card->m_Value % 6 + 1);
    const math::Vec2 at = card->GetPosition() + t->TilesToSize(0.5f, 0.5f);
    // Held too long: nothing; a quick click plays the card.
    s_Ticks = 100;
    game->OnMouseDown(0, at);
    s_Ticks = 1200;
    game->OnMouseUp(0, at);
    EXPECT_FALSE(t->m_bFlight);
    game->OnMouseDown(0, at);
    // A release 0.012 across from the press plays nothing; a later release 0.005 off each way
    // does.
    game->OnMouseUp(0, at + math::Vec2(0.012f, 0.0f));
    EXPECT_FALSE(t->m_bFlight);
    game->OnMouseUp(0, at + math::Vec2(0.005f, 0.005f));
    EXPECT_TRUE(t->m_bFlight);
    const std::string name = game->m_pRecord->Name;
    // Updates until the record changes or the game is solved. Clearing "one" loads "two", and
    // clearing "two", which names no next level, solves the game.
    for (int i = 0; i < 400 && game->m_pRecord->Name == name && !game->m_bSolved; ++i) game->Update(0.02f);
    EXPECT_EQ(game->m_pRecord->Name, "two");
    EXPECT_EQ(game->m_bSolved, level == 1);
    // After the chain, "two" is dealt with its one card.
    if (level == 0) { EXPECT_EQ(game->GetTable()->GetBoardCardCount(), 1); }
  }
  EXPECT_TRUE(game->m_bSolved);
  // Without rewards it leaves at once, awaiting no click.
  game->Update(0.02f);
  EXPECT_TRUE(game->m_bClosing);
}

TEST_F(TripeaksTest, AChainNamingARecordThatCannotBePlayedIsSolvedAtTheClearedTable) {
  // "lost" names a record that doesn't exist. "broken" names "threepiles", whose Decks of 3 can't
  // be played.
  env.Write("infos/tripeaks_data.lua", R"(TRIPEAKS_DATA = {
      { Name = "lost", Layout = "levels/one_01.lua", NextLevel = "nothere", Decks = 1 },
      { Name = "broken", Layout = "levels/one_01.lua", NextLevel = "threepiles", Decks = 1 },
      { Name = "threepiles", Layout = "levels/one_01.lua", Decks = 3 } })");
  ZAVMinigameTripeaksData::GetInstance().Load("infos/tripeaks_data.lua");
  for (const char* record : {"lost", "broken"}) {
    SCOPED_TRACE(record);
    testenv::LogCapture log;
    std::unique_ptr<ZAVMinigameBase> base(CreateMinigame(std::string("tripeaks[") + record + "]", &world));
    auto* game = dynamic_cast<ZAVMinigameTripeaks*>(base.get());
    ASSERT_NE(game, nullptr);
    game->m_pTicks = &FakeTicks;
    ZAVTriTable* t = game->GetTable();
    ASSERT_NE(t, nullptr);
    for (int i = 0; i < 400 && t->GetShuffle(); ++i) game->Update(0.02f);
    // The board's one card played onto the pile clears the table.
    ZAVTriTile* card = At(*t, 6, 3);
    ASSERT_NE(card, nullptr);
    t->GetPileCard(0)->SetValue(card->m_Value % 6 + 1);
    const math::Vec2 at = card->GetPosition() + t->TilesToSize(0.5f, 0.5f);
    game->OnMouseDown(0, at);
    game->OnMouseUp(0, at);
    for (int i = 0; i < 400 && !game->m_bSolved; ++i) game->Update(0.02f);
    // Both are solved in place: the table stays, the record stays, and the log names the tripeaks
    // level.
    EXPECT_TRUE(game->m_bSolved);
    EXPECT_NE(game->GetTable(), nullptr);
    EXPECT_EQ(game->m_pRecord->Name, record);
    EXPECT_TRUE(log.Has("Tripeaks level")) << log.All();
  }
}

TEST_F(TripeaksTest, RecordsThatCannotBePlayedAreRefused) {
  const struct {
    const char* id;
    const char* log;
  } cases[] = {{"tripeaks[nodecks]", "needs Decks of 1 or 2"},
               {"tripeaks[threepiles]", "needs Decks of 1 or 2"},
               {"tripeaks[nothere]", "Tripeaks level nothere is not in infos/tripeaks_data.lua"},
               {"tripeaks[]", "is not in"}};
  for (const auto& c : cases) {
    testenv::LogCapture log;
    std::unique_ptr<ZAVMinigameBase> game(CreateMinigame(c.id, &world));
    EXPECT_EQ(game, nullptr) << c.id;
    EXPECT_TRUE(log.Has(c.log)) << c.id << ": " << log.All();
  }
  // Names are found without regard to case; the first of a name wins.
  const TripeaksLevelData* one = ZAVMinigameTripeaksData::GetInstance().Find("One");
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->NextLevel, "two");
}

// The editor is a developer tool: with no application (as here once the profile store is set
// aside) it is allowed; for the test profile it is refused.
TEST_F(TripeaksTest, F1TogglesTheEditorForDevelopersAndASavedBoardHoldsNoPiles) {
  auto t = Table(1);
  Settle(*t);
  // 112 is the F1 key code. With the test's application in place the editor stays shut.
  t->OnKey(112);
  EXPECT_EQ(t->GetEditor(), nullptr);  // not a developer profile
  ASSERT_NE(t->GetPileCard(0), nullptr);
  GameApp* app = g_pGameApp;
  // With no application the editor is allowed; the application is put back at the end so later
  // tests have it.
  g_pGameApp = nullptr;
  std::vector<int32_t> before;
  t->ForEachCard([&](tabletop::TableTile*& slot) { before.push_back(slot->m_Value); });
  // 113 is F2. With the editor shut it changes no card.
  t->OnKey(113);  // F2 with the editor closed: nothing
  std::vector<int32_t> after;
  t->ForEachCard([&](tabletop::TableTile*& slot) { after.push_back(slot->m_Value); });
  EXPECT_EQ(after, before);
  t->OnKey(112);
  ASSERT_NE(t->GetEditor(), nullptr);
  // While the editor is open the table has no pile card.
  EXPECT_EQ(t->GetPileCard(0), nullptr);
  auto* brush = dynamic_cast<tabletop::TableTileBrush*>(t->GetEditor()->GetBrush());
  ASSERT_NE(brush, nullptr);
  EXPECT_EQ(brush->m_Name, "card");
  t->OnKey(113);  // new numbers and a new pile
  // F2 in the editor gives new numbers and a new pile: five board cards and one pile, six tiles.
  EXPECT_EQ(t->CountAllTiles(), 6);
  ASSERT_NE(t->GetPileCard(0), nullptr);
  ASSERT_TRUE(t->Save("levels/saved.lua"));
  EXPECT_EQ(t->m_FileName, "levels/saved.lua");
  t->OnKey(112);
  EXPECT_EQ(t->GetEditor(), nullptr);
  ASSERT_NE(t->GetPileCard(0), nullptr);
  // Closing the editor puts a pile back without starting a deal animation.
  EXPECT_EQ(t->GetShuffle(), nullptr);
  // The saved board holds the five board cards and no pile; played, it deals a new pile.
  auto saved = std::make_unique<ZAVTriTable>(1, 1);
  saved->Load("levels/saved.lua", "levels/bg.lua");
  EXPECT_EQ(saved->GetBoardCardCount(), 5);
  // Loading the saved board deals a fresh pile.
  EXPECT_NE(saved->GetPileCard(0), nullptr);
  g_pGameApp = app;
}

TEST_F(TripeaksTest, TheWheelOverTheShownOptionsPanelScrollsItsList) {
  console::Console::GetInstance().Do("ups = 0 downs = 0 function ScrollEnvUp() ups = ups + 1 end "
                                     "function ScrollEnvDown() downs = downs + 1 end");
  ZAVEditorUtil& util = ZAVEditorUtil::GetInstance();
  const math::Vec2 over(0.85f, 0.5f), elsewhere(0.2f, 0.5f);
  // The options panel isn't loaded yet, so the wheel is not taken.
  EXPECT_FALSE(util.OnMouseWheel(-1, over));  // not loaded yet
  // An empty image file exists for the panel's MouseOff image.
  env.Write("opt.png", "");
  env.Write("ui/table_options.ui", R"(Panel = { Name = "table_options", Type = "Widget", Pos = { 0.7, 0 },
    Size = { 0.3, 1 }, MouseOff = "opt.png" })");
  ui::UIWidget* panel = ui::GetUIMan().AddPanel("ui/table_options.ui");
  ASSERT_NE(panel, nullptr);
  panel->SetIsVisible(true);
  // Over the shown panel the wheel is taken for -1, 1 and 0. -1 scrolls up and 1 scrolls down, as
  // the counts of one each (and the editor's later down) show. 0 is taken but scrolls neither way.
  EXPECT_TRUE(util.OnMouseWheel(-1, over));
  EXPECT_TRUE(util.OnMouseWheel(1, over));
  EXPECT_TRUE(util.OnMouseWheel(0, over));
  // The wheel away from the panel is not taken.
  EXPECT_FALSE(util.OnMouseWheel(1, elsewhere));
  EXPECT_EQ(LuaNumber("ups"), 1.0);
  EXPECT_EQ(LuaNumber("downs"), 1.0);
  // Through the editor: the brush keeps its layer while the list scrolls.
  GameApp* app = g_pGameApp;
  g_pGameApp = nullptr;
  auto t = Table(1);
  Settle(*t);
  t->OnKey(112);
  ASSERT_NE(t->GetEditor(), nullptr);
  const int32_t layer = t->GetEditor()->GetBrush()->m_Layer;
  // Through the editor, the wheel over the panel scrolls the list down and leaves the brush's
  // layer alone.
  t->OnMouseWheel(1, over);
  EXPECT_EQ(t->GetEditor()->GetBrush()->m_Layer, layer);
  EXPECT_EQ(LuaNumber("downs"), 2.0);
  panel->SetIsVisible(false);
  // A hidden panel no longer takes the wheel.
  EXPECT_FALSE(util.OnMouseWheel(1, over));
  g_pGameApp = app;
  ui::GetUIMan().RemovePanel(panel, true);
  // Removing the panel leaves the utility with no table options.
  EXPECT_EQ(util.GetTableOptions(), nullptr);
}

TEST_F(TripeaksTest, ScriptsReachTheGameAndItsTableThroughLua) {
  ZAVMinigameTripeaks::RegisterLuaBindings(console::Console::GetInstance().GetLuaState());
  std::unique_ptr<ZAVMinigameBase> base(CreateMinigame("tripeaks[two]", &world));
  auto* game = dynamic_cast<ZAVMinigameTripeaks*>(base.get());
  ASSERT_NE(game, nullptr);
  ZAVTriTable* t = game->GetTable();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->m_Piles, 2);
  Settle(*t);
  // SetLevel(2) is past the two levels and gives the last, index 1. Redeal(false) starts a deal
  // (state 1).
  console::Console::GetInstance().Do("GetTripeaks():SetLevel(2) GetTripeaks():GetTable():Redeal(false)");
  EXPECT_EQ(ZAVTriData::GetInstance().m_Index, 1);
  EXPECT_EQ(t->m_DealState, 1);
  Settle(*t);
  console::Console::GetInstance().Do("GetTripeaks():GetTable():Reshuffle()");
  EXPECT_EQ(t->m_ReshufflesLeft, 1);
  Settle(*t);
  console::Console::GetInstance().Do("GetTripeaks():GetTable():Undo()");
  // Undo takes back the reshuffle, the only record, leaving the stack empty.
  EXPECT_TRUE(t->m_Undo.empty());
  console::Console::GetInstance().Do("GetTripeaks():ShutdownLevel()");
  // ShutdownLevel drops the table, and Restart builds a new one on "two"'s one-card layout.
  EXPECT_EQ(game->GetTable(), nullptr);
  console::Console::GetInstance().Do("GetTripeaks():Restart()");
  ASSERT_NE(game->GetTable(), nullptr);
  EXPECT_EQ(game->GetTable()->GetBoardCardCount(), 1);
}

// What a script asks of the table while the game's own code runs (here the no-moves notice the
// table opens in the game's update, inside the world's dispatch) is done once that code has
// returned: the table under way is neither freed nor changed beneath it.
TEST_F(TripeaksTest, WhatAScriptAsksOfTheTableWaitsUntilTheGamesCodeHasReturned) {
  env.Write("levels/deal_01.lua", kBoard);
  env.Write("levels/deal_02.lua", R"(TableTop = { Width = 26, Height = 13, Layers = {
      { LayerID = 0, Tiles = { { X = 6, Y = 3, Name = "card", Value = 0 } } } } })");
  env.Write("infos/tripeaks_data.lua", R"(TRIPEAKS_DATA = {
      { Name = "deal", Layout = "levels/deal_01.lua", Decks = 2 },
      { Name = "one", Layout = "levels/one_01.lua", Decks = 1 } })");
  ZAVMinigameTripeaksData::GetInstance().Load("infos/tripeaks_data.lua");
  ZAVMinigameTripeaks::RegisterLuaBindings(console::Console::GetInstance().GetLuaState());
  const struct {
    const char* call;
    bool sameTable;  // the table stays (its cards change), or another one (or none) replaces it
    // cards counts the board cards of a table, and gives -1 when there is no table.
    int cards;       // board cards once done; -1: no table
  } cases[] = {
      {"GetTripeaks():Restart()", false, 5},
      {"GetTripeaks():LoadLevel('one', '')", false, 1},
      {"GetTripeaks():ShutdownLevel()", false, -1},
      {"GetTripeaks():LoadNextLevel(true)", true, 1},
      {"GetTripeaks():ClearAll()", true, 0},
      {"GetTripeaks():GetTable():Load('levels/one_01.lua', '')", true, 1},
      {"GetTripeaks():GetTable():Undo()", true, 5},
  };
  auto cards = [](ZAVTriTable* t) {
    int n = 0;
    if (t) t->ForEachCard([&n](tabletop::TableTile*&) { ++n; });
    return t ? n : -1;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    // START_POPUP now runs the case's call from inside the no-moves notice.
    console::Console::GetInstance().Do(std::string("asked = 0 function START_POPUP(name) if name == 'no_moves_left' then "
                                                   "asked = asked + 1 ") + c.call + " end end");
    std::unique_ptr<ZAVMinigameBase> base(CreateMinigame("tripeaks[deal]", &world));
    auto* game = dynamic_cast<ZAVMinigameTripeaks*>(base.get());
    ASSERT_NE(game, nullptr);
    ZAVTriTable* t = game->GetTable();
    ASSERT_NE(t, nullptr);
    Settle(*t);
    // Both piles are set to 3 and only C holds 4, so C is the one move. After it, D and E hold 1
    // against 4, and A and B stay covered.
    for (int p = 0; p < 2; ++p) t->GetPileCard(p)->SetValue(3);
    Values(*t, {1, 1, 4, 1, 1});
    game->Update(0.02f);
    // C goes onto a pile: D and E, still covering A and B, match nothing left.
    Click(*t, At(*t, 3, 1));
    // A weak pointer to the table, which reads as null once the table is freed.
    const lua::WeakPtr<ZAVTriTable> kept(t);
    for (int i = 0; i < 400 && LuaNumber("asked") == 0.0; ++i) {
      // Each update runs inside the UI manager's dispatch scope, as a game frame does.
      ui::UIManager::DispatchScope tick(ui::GetUIMan());
      game->Update(0.02f);
      if (LuaNumber("asked") == 0.0) continue;
      // While the notice's call runs, the table is unchanged: the same object, still the game's
      // table, with C gone and four cards left.
      EXPECT_EQ(kept.Get(), t);
      EXPECT_EQ(game->GetTable(), t);
      EXPECT_EQ(cards(kept.Get()), 4);
    }
    ASSERT_EQ(LuaNumber("asked"), 1.0);
    // Afterwards the call has taken effect. Restart, LoadLevel and ShutdownLevel free the table.
    // The others keep it and change its cards, and Undo brings C back for five.
    EXPECT_EQ(kept.Get() != nullptr, c.sameTable);
    if (c.sameTable) EXPECT_EQ(game->GetTable(), t);
    EXPECT_EQ(cards(game->GetTable()), c.cards);
    // A few more updates run on the result before the next case.
    for (int i = 0; i < 10; ++i) game->Update(0.02f);
  }
}

// A script may keep the game and its table: once either is gone, a call on it is a script error
// that names it, not a use of freed memory.
TEST_F(TripeaksTest, AGameOrTableAScriptKeptIsAScriptErrorOnceGone) {
  ZAVMinigameTripeaks::RegisterLuaBindings(console::Console::GetInstance().GetLuaState());
  const struct {
    const char* what;
    // Each case ends a different way: the game restarts, drops its level, or is destroyed.
    void (*end)(std::unique_ptr<ZAVMinigameBase>&);
    bool gameGone;
  } cases[] = {
      {"restart", [](std::unique_ptr<ZAVMinigameBase>& g) { static_cast<ZAVMinigameTripeaks*>(g.get())->Restart(); },
       false},
      {"shutdown", [](std::unique_ptr<ZAVMinigameBase>& g) { static_cast<ZAVMinigameTripeaks*>(g.get())->ShutdownLevel(); },
       false},
      {"end", [](std::unique_ptr<ZAVMinigameBase>& g) { g.reset(); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<ZAVMinigameBase> game(CreateMinigame("tripeaks[two]", &world));
    ASSERT_NE(game, nullptr);
    console::Console::GetInstance().Do("keptGame = GetTripeaks() keptTable = keptGame:GetTable()");
    c.end(game);
    console::Console::GetInstance().Do(
        "local ok, err = pcall(function() return keptTable:GetPlayableCard() end) tableCall = tostring(ok) .. ' ' .. tostring(err) "
        "gameCall = tostring((pcall(function() return keptGame:GetTable() end)))");
    // Every way, the kept table is gone, so the call fails with an error naming a deleted
    // TriTable.
    EXPECT_NE(gametest::ConsoleString("tableCall").find("false "), std::string::npos);
    EXPECT_NE(gametest::ConsoleString("tableCall").find("deleted TriTable"), std::string::npos)
        << gametest::ConsoleString("tableCall");
    // The kept game answers unless the game itself was destroyed.
    EXPECT_EQ(gametest::ConsoleString("gameCall"), c.gameGone ? "false" : "true");
  }
}

TEST_F(TripeaksTest, FixedCardsKeepTheirValueAndTheWasteRowBelongsToThePiles) {
  env.Write("levels/fixed.lua", R"(TableTop = { Width = 26, Height = 13, Layers = {
    { LayerID = 0, Tiles = { { X = 2, Y = 0, Name = "card", Value = 9 }, { X = 6, Y = 0, Name = "card", Value = -2 },
                             { X = 20, Y = 11, Name = "card", Value = 3 } } } } })");
  ZAVTriTable t(1, 1);
  t.Load("levels/fixed.lua", "levels/bg.lua");
  // A value set in the file is kept: 9 stays 9, whose number is 3.
  EXPECT_EQ(At(t, 2, 0)->m_Value, 9);
  EXPECT_EQ(At(t, 2, 0)->GetNumber(), 3);
  // A value of -2 is not kept; the card is dealt a value in 1 to 8.
  EXPECT_GE(At(t, 6, 0)->m_Value, 1);
  EXPECT_LE(At(t, 6, 0)->m_Value, 8);
  // Row 11 holds the piles, so the card at (20, 11) is not placed and the board has two cards.
  EXPECT_EQ(At(t, 20, 11), nullptr);
  EXPECT_EQ(t.GetBoardCardCount(), 2);
}

}  // namespace
