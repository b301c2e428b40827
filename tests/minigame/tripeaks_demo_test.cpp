// The demo's tripeaks tables: every record of the demo's table list is dealt with a seeded
// generator, a search finds an order of plays that clears the board, and the same plays clicked
// on the table clear it; the waste piles stay clear of the HUD's info bar.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "foundation/crt_rand.h"
#include "minigame/tripeaks_table.h"
#include "minigame/zav_minigame_tripeaks.h"
#include "support/fake_graphics.h"
#include "support/in_demo_data.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

namespace {

// One board card as the solver sees it: its layer and cell, which decide what covers it, and its
// number as ZAVTriTile::NumberOf gives it, which decides what it can be played on.
struct Card {
  int32_t layer, column, row, number;
};

// One play: the card's index in the solver's card list, which is also its bit in the mask of
// played cards, and the pile it goes onto.
struct Move {
  int32_t card, pile;
};

// Depth-first search over the plays from the dealt position; visited positions are skipped.
class Solver {
 public:
  // Builds m_CoveredBy: for each card i, a mask of every card j on a higher layer whose column and
  // row are each at most one away. For example, a layer-1 card at (5, 1) is in the mask of a
  // layer-0 card at (4, 0). Card i is free only once every bit of its mask is among the played
  // cards. The masks are 64 bits wide, so the card count must stay below 64.
  Solver(std::vector<Card> cards, std::vector<int32_t> piles) : m_Cards(std::move(cards)), m_Start(std::move(piles)) {
    for (size_t i = 0; i < m_Cards.size(); ++i) {
      uint64_t covers = 0;
      for (size_t j = 0; j < m_Cards.size(); ++j)
        if (m_Cards[j].layer > m_Cards[i].layer && std::abs(m_Cards[j].column - m_Cards[i].column) <= 1 &&
            std::abs(m_Cards[j].row - m_Cards[i].row) <= 1)
          covers |= uint64_t(1) << j;
      m_CoveredBy.push_back(covers);
    }
  }
  // On success, moves holds the plays in the order to click them. On failure it is left empty,
  // because each play pushed is popped again.
  bool Solve(std::vector<Move>& moves) { return Search(0, m_Start, moves); }

 private:
  // piles is taken by value, so each branch changes only its own copy of the pile tops.
  bool Search(uint64_t gone, std::vector<int32_t> piles, std::vector<Move>& moves) {
    // Every card's bit set. With 5 cards this is (1 << 5) - 1 = 31.
    const uint64_t all = (uint64_t(1) << m_Cards.size()) - 1;
    if (gone == all) return true;
    // The position key folds each pile's top number into the mask of played cards. With cards 0
    // and 2 played (mask 5) and one pile on 3, the key is 5 * 7 + 3 = 38.
    uint64_t key = gone;
    for (int32_t p : piles) key = key * 7 + uint64_t(p);
    // A key seen before was already searched without success, because a success returns at once,
    // so it is not searched again. Past two million positions the search gives up and reports no
    // solution, and the test moves on to the next seed.
    if (!m_Seen.insert(key).second || m_Seen.size() > 2000000) return false;
    for (size_t i = 0; i < m_Cards.size(); ++i) {
      // Skips cards already played, and cards that some card not yet played still covers.
      if ((gone >> i) & 1 || (m_CoveredBy[i] & ~gone) != 0) continue;
      for (size_t p = 0; p < piles.size(); ++p) {
        if (!ZAVTriTable::NumbersMatch(m_Cards[i].number, piles[p])) continue;
        std::vector<int32_t> next = piles;
        next[p] = m_Cards[i].number;
        moves.push_back({int32_t(i), int32_t(p)});
        // The first order that clears every card returns true and keeps its path in moves.
        // Otherwise the play is taken back and the next pile or card is tried.
        if (Search(gone | (uint64_t(1) << i), next, moves)) return true;
        moves.pop_back();
      }
    }
    return false;
  }

  std::vector<Card> m_Cards;
  // The pile tops as dealt; Solve starts the search from these.
  std::vector<int32_t> m_Start;
  std::vector<uint64_t> m_CoveredBy;
  // Positions visited, shared across the whole search, so one failed position is never searched
  // twice.
  std::unordered_set<uint64_t> m_Seen;
};

class TripeaksDemo : public ::testing::Test {
 protected:
  // Each test starts from freshly loaded level settings with level 0 chosen.
  void SetUp() override {
    ZAVTriData::GetInstance().Load();
    ZAVTriData::GetInstance().SetLevel(0);
  }
  // Steps the table in 0.02 s updates until no shuffle, no flight and no deal is under way. The
  // cap of 5000 steps keeps an animation that never ends from hanging the test.
  static void Settle(ZAVTriTable& t) {
    for (int i = 0; i < 5000 && (t.GetShuffle() || t.m_bFlight || t.m_DealState != 0); ++i) t.Update(0.02f);
  }
  // Clicks the middle of a tile: its position plus half a tile each way.
  static void Click(ZAVTriTable& t, tabletop::TableTile* card) {
    t.OnMouseButton(0, card->GetPosition() + t.TilesToSize(0.5f, 0.5f));
  }

  testenv::InDemoData data;
};

TEST_F(TripeaksDemo, EveryDemoTableCanBeCleared) {
  const auto& records = ZAVMinigameTripeaksData::GetInstance().GetRecords();
  ASSERT_GE(records.size(), 2u);
  // Counts the records that name a next level; at least one must, so the chain is exercised.
  int32_t chained = 0;
  for (const auto& record : records) {
    ASSERT_TRUE(ZAVMinigameTripeaks::IsPlayable(record.get(), record->Name));
    if (!record->NextLevel.empty()) {
      ++chained;
      EXPECT_NE(ZAVMinigameTripeaksData::GetInstance().Find(record->NextLevel), nullptr) << record->Name;
    }
    bool cleared = false;
    // Up to 40 seeds are tried for each record; the first deal that clears ends the loop.
    for (unsigned seed = 1; seed <= 40 && !cleared; ++seed) {
      // The generator is seeded before the table is built, so each seed gives the same deal on
      // every run.
      CrtSrand(seed);
      ZAVTriTable table(record->Suit, record->Decks);
      table.Load(record->Layout, ZAVTriTable::kBackground);
      Settle(table);
      std::vector<Card> cards;
      std::vector<tabletop::TableTile*> tiles;
      // cards and tiles are filled in the same ForEachCard order, so a move's card index picks the
      // matching tile.
      table.ForEachCard([&](tabletop::TableTile*& slot) {
        cards.push_back({slot->GetLayerIndex(), slot->m_Column, slot->m_Row, ZAVTriTile::NumberOf(slot->m_Value)});
        tiles.push_back(slot);
      });
      // 63 cards at most keeps the solver's 64-bit masks, and its all-cards mask, within range.
      ASSERT_LE(cards.size(), 63u);
      std::vector<int32_t> piles;
      for (int32_t p = 0; p < table.m_Piles; ++p) piles.push_back(table.GetPileCard(p)->GetNumber());
      Solver solver(cards, piles);
      std::vector<Move> moves;
      // An unsolved deal, including one whose search hit the cap, goes on to the next seed.
      if (!solver.Solve(moves)) continue;
      // The found plays, clicked on the table (the pile chosen first when two piles match).
      for (const Move& m : moves) {
        // Clicking the solver's pile first makes it the preferred pile, so a card that matches two
        // piles lands where the solver put it; the next checks confirm this.
        Click(table, table.GetPileCard(m.pile));
        Click(table, tiles[size_t(m.card)]);
        ASSERT_TRUE(table.m_bFlight) << record->Name << " seed " << seed;
        ASSERT_EQ(table.m_FlightPile, m.pile);
        Settle(table);
      }
      EXPECT_EQ(table.GetBoardCardCount(), 0) << record->Name;
      cleared = table.GetBoardCardCount() == 0;
    }
    EXPECT_TRUE(cleared) << record->Name << ": no seeded deal could be cleared";
  }
  EXPECT_GE(chained, 1);
}

// In the game the HUD's info bar shows the minigame's instruction over the table: every waste
// pile card lies wholly above it.
TEST_F(TripeaksDemo, TheWastePilesLieAboveTheInfoBar) {
  // A fake graphics device is in place while the game screen panel loads, and the panel is read
  // for the info bar's position.
  fakegfx::FakeGraphics gfx;
  ui::UIWidget* screen = ui::GetUIMan().AddPanel("ui/game_screen.ui");
  ASSERT_NE(screen, nullptr);
  ui::UIWidget* bar = screen->GetWidgetByName("panel_info_bar");
  ASSERT_NE(bar, nullptr);
  // Screen y grows downward here: the bar's top edge is the lowest point a pile's bottom edge may
  // reach.
  const float barTop = bar->GetPosition().y;
  for (const auto& record : ZAVMinigameTripeaksData::GetInstance().GetRecords()) {
    // Each record is dealt with seed 1 and settled, so the piles stand where play starts.
    CrtSrand(1);
    ZAVTriTable table(record->Suit, record->Decks);
    table.Load(record->Layout, ZAVTriTable::kBackground);
    Settle(table);
    for (int32_t p = 0; p < table.m_Piles; ++p) {
      const tabletop::TableTile* pile = table.GetPileCard(p);
      ASSERT_NE(pile, nullptr) << record->Name;
      // A pile's bottom edge is its top y plus one tile's height, taken from TilesToSize.
      EXPECT_LE(pile->GetPosition().y + table.TilesToSize(1.0f, 1.0f).y, barTop) << record->Name << " pile " << p;
    }
  }
  // The UI manager is shut down once the check is done.
  ui::GetUIMan().Shutdown();
}

}  // namespace
