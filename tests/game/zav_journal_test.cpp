// The journals driven headless: the entry table, pages in unlock order kept in the profile, the
// arrows, opening at an entry, the play time, the alpha-masked hit test, and the runes book.
#include "game/zav_journal.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/console.h"
#include "game/game_test_env.h"
#include "game/zav_journal_magic_runes.h"
#include "game/zav_vars.h"
#include "support/log_capture.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

namespace {

// The colour of an arrow that has no page to turn to.
uint32_t Grey() { return 0xFF7F7F7Fu; }

// Writes journal data of six rows, one of them without an ID and one "a" that repeats "A" apart
// from case. It also writes a layout with the widgets ZAVJournal binds, and hooks that append
// "start:name;" or "end:name;" to popups.
class JournalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env.Write("infos/journal_data.lua", R"lua(
      JOURNAL_DATA = {
        { ID = "jn001_001", Title = "T_FIRST", Body = "B_FIRST", Image = "journal/first.png", JornalGroup = "g" },
        { ID = "A", Title = "T_A", Body = "B_A", Image = "journal/a.png" },
        { ID = "B", Title = "T_B", Body = "B_B", Image = "journal/b.png" },
        { Title = "no id" },
        { ID = "C", Title = "T_C", Body = "B_C", Image = "journal/c.png" },
        { ID = "a", Title = "duplicate" },
      })lua");
    env.Write("ui/journal.ui", R"(Panel = { Name = "journal", Size = {1, 1}, Children = {
        { Name = "valid_area", Pos = {0.1, 0.1}, Size = {0.0625, 0.0833}, MouseOff = "journal/book.png" },
        { Name = "title", Pos = {0.2, 0.2}, Size = {0.3, 0.05} },
        { Name = "body", Pos = {0.2, 0.3}, Size = {0.3, 0.3} },
        { Name = "image", Pos = {0.6, 0.3}, Size = {0.2, 0.2} },
        { Name = "left_arrow", Pos = {0.1, 0.8}, Size = {0.05, 0.05} },
        { Name = "right_arrow", Pos = {0.8, 0.8}, Size = {0.05, 0.05} },
        { Name = "time_display", Pos = {0.4, 0.85}, Size = {0.2, 0.05} },
        { Name = "page_number", Pos = {0.45, 0.8}, Size = {0.1, 0.05} } } })");
    // The table is loaded before any journal is built, because pages look their records up in this
    // singleton.
    ASSERT_TRUE(JournalEntryData::GetInstance().Load());
    console::Console::GetInstance().Init("scripts/no_console_here.lua");
    console::Console::GetInstance().Do(
        "popups = '' function START_POPUP(n) popups = popups .. 'start:' .. n .. ';' end "
        "function END_POPUP(n) popups = popups .. 'end:' .. n .. ';' end");
  }
  void TearDown() override { ui::GetUIMan().Shutdown(); }

  // The IDs of the built pages in page order, read from each page's record.
  std::vector<std::string> PageIds(const ZAVJournal& j) const {
    std::vector<std::string> ids;
    for (const auto& p : j.m_Pages) ids.push_back(p.record->ID);
    return ids;
  }

  gametest::Env env{"journal"};
  fakegfx::FakeGraphics gfx;
};

TEST_F(JournalTest, TheTableNumbersEntriesByFilePositionAndKeepsTheFirstOfAnId) {
  const JournalEntryData& data = JournalEntryData::GetInstance();
  ASSERT_EQ(data.GetEntries().size(), 5u);
  // Numbers count file positions including the fourth row, which has no ID, so C is 5; the lookup
  // also ignores case.
  EXPECT_EQ(data.Find("c")->Number, 5);
  EXPECT_EQ(data.Find("A")->Title, "T_A");
  EXPECT_EQ(data.Find("jn001_001")->Group, "g");

  testenv::LogCapture log;
  // A separate instance loads a missing file: it returns false, keeps no entries and logs, and the
  // singleton's table is left as it was.
  JournalEntryData other;
  EXPECT_FALSE(other.Load("infos/none.lua"));
  EXPECT_TRUE(other.GetEntries().empty());
  EXPECT_TRUE(log.Has("Unable to load journal entry infos/none.lua!"));
}

// A new profile starts with jn001_001 alone. Adding C, A and B appends them in unlock order and
// moves to the newest page. A second journal rebuilt from the profile gets the same order and the
// page stored in slot 751.
TEST_F(JournalTest, PagesFollowTheUnlockOrderAcrossRebuildsAndArrowsStopAtTheEnds) {
  ZAVJournal journal(nullptr);
  journal.SetupUI();
  ASSERT_NE(journal.m_pMainPanel, nullptr);
  EXPECT_EQ(PageIds(journal), std::vector<std::string>{"jn001_001"});  // a new profile
  EXPECT_EQ(journal.m_pPageNumber->GetSourceText(), "1");
  EXPECT_EQ(journal.m_pLeftArrow->GetColor(), Grey());
  EXPECT_EQ(journal.m_pRightArrow->GetColor(), Grey());

  // Each AddEntry moves to the page it adds, so after three adds the journal is on page 3, counted
  // from 0, which shows B.
  for (const char* id : {"C", "A", "B"}) journal.AddEntry(id);
  EXPECT_EQ(PageIds(journal), (std::vector<std::string>{"jn001_001", "C", "A", "B"}));
  EXPECT_EQ(journal.m_Page, 3);
  EXPECT_EQ(journal.m_pTitle->GetSourceText(), "T_B");
  EXPECT_TRUE(journal.m_bNewEntry);
  EXPECT_EQ(ZAVVars::GetInt(751 + 5), 2);  // C is entry 5, unlocked second
  journal.NextPage();                      // beyond the last page: nothing
  EXPECT_EQ(journal.m_Page, 3);
  EXPECT_EQ(journal.m_pRightArrow->GetColor(), Grey());
  EXPECT_EQ(journal.m_pLeftArrow->GetColor(), 0xFFFFFFFFu);
  journal.PrevPage();
  EXPECT_EQ(journal.m_pTitle->GetSourceText(), "T_A");
  // PrevPage moved to page 2, and slot 751 now holds that page.
  EXPECT_EQ(ZAVVars::GetInt(751), 2);

  ZAVJournal again(nullptr);  // the next room's HUD
  again.SetupUI();
  EXPECT_EQ(PageIds(again), (std::vector<std::string>{"jn001_001", "C", "A", "B"}));
  // Page 2 is the one PrevPage stored, and a rebuilt journal starts without the new-entry flag.
  EXPECT_EQ(again.m_Page, 2);
  EXPECT_FALSE(again.m_bNewEntry);

  ZAVVars::SetInt(751, 9);  // entries gone from the data: the first page opens
  again.RebuildEntries();
  EXPECT_EQ(again.m_Page, 0);
}

TEST_F(JournalTest, ShowOpensAtAnUnlockedEntryOrThePageLastShown) {
  ZAVJournal journal(nullptr);
  journal.SetupUI();
  journal.AddEntry("A");
  journal.AddEntry("C");
  // After A and then C the journal is on page 2; PrevPage moves it to 1.
  journal.PrevPage();
  journal.AddEntry("A");  // already there: nothing changes
  EXPECT_EQ(journal.m_Page, 1);
  journal.Hide();
  // Hide clears the flag, and adding an entry that is already present does not raise it again.
  EXPECT_FALSE(journal.m_bNewEntry);
  journal.AddEntry("A");
  EXPECT_FALSE(journal.m_bNewEntry);

  // The popup log is emptied so that only the Show calls below are counted.
  console::Console::GetInstance().Do("popups = ''");
  journal.Show("B");  // known but locked: the page stays
  EXPECT_EQ(journal.m_Page, 1);
  journal.Show("C");
  EXPECT_EQ(journal.m_Page, 2);
  journal.Show("c");  // pages match the exact id
  EXPECT_EQ(journal.m_Page, 2);
  // Each of the three Show calls with a known ID started the popup, whether or not the page moved.
  EXPECT_EQ(gametest::ConsoleString("popups"), "start:journal;start:journal;start:journal;");
  // An ID with no record starts no popup.
  journal.Show("unknown");
  EXPECT_EQ(journal.m_pLeftArrow->GetColor(), Grey());
  EXPECT_EQ(gametest::ConsoleString("popups"), "start:journal;start:journal;start:journal;");
}

TEST_F(JournalTest, TickShowsThePlayTime) {
  ZAVJournal journal(nullptr);
  journal.SetupUI();
  // Tick formats slot 50 as hours, minutes and seconds: 3725 = 3600 + 2·60 + 5, shown as 1:02:05.
  ZAVVars::SetInt(50, 3725);
  journal.Tick(0.016f);
  EXPECT_EQ(journal.m_pTimeDisplay->GetSourceText(), "1:02:05");
}

// The book picture is opaque on its left half only; the hit test reads its mask.
TEST_F(JournalTest, TheHitTestFollowsThePicturesOpaquePixels) {
  // The fake loads every image at 64 by 64 with this mask, so the picture on valid_area maps pixel
  // for pixel onto its rectangle.
  gfx.loadWidth = 64;
  gfx.loadHeight = 64;
  gfx.surface.mask = std::make_unique<AlphaMask>();
  gfx.surface.mask->width = 64;
  gfx.surface.mask->height = 64;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) gfx.surface.mask->alpha.push_back(x < 32 ? 255 : 0);
  ZAVJournal journal(nullptr);
  journal.SetupUI();
  // There are eight entries, one per widget of the layout, and valid_area comes first.
  ASSERT_EQ(journal.m_HitTest.size(), 8u);
  EXPECT_EQ(journal.m_HitTest[0].widget, journal.m_pValidArea);
  ASSERT_NE(journal.m_HitTest[0].mask, nullptr);
  const float x0 = 0.1f, y0 = 0.1f;
  // Offsets of 10/1024 across and 10/768 down give pixel (10,10), which lies in the opaque left
  // half.
  EXPECT_TRUE(journal.IsOverJournal(math::Vec2(x0 + 10.0f / 1024.0f, y0 + 10.0f / 768.0f)));
  EXPECT_TRUE(journal.IsOverJournal(math::Vec2(x0, y0)));  // edges count
  // Pixel x = 40 lies in the transparent right half.
  EXPECT_FALSE(journal.IsOverJournal(math::Vec2(x0 + 40.0f / 1024.0f, y0 + 10.0f / 768.0f)));
  EXPECT_FALSE(journal.IsOverJournal(math::Vec2(0.5f, 0.5f)));
}

// The runes layout adds journal_btn and has no page_number. With no pages, Show opens nothing for
// any ID. Once a page is pushed, Show opens the book and BackToJournal ends it. Destroying the
// object unhooks the button.
TEST_F(JournalTest, TheRunesBookStaysClosedWithoutPagesAndHidesItsArrows) {
  env.Write("ui/journal_magic_runes.ui", R"(Panel = { Name = "journal_magic_runes", Size = {1, 1}, Children = {
      { Name = "valid_area" }, { Name = "title" }, { Name = "body" }, { Name = "image" },
      { Name = "left_arrow" }, { Name = "right_arrow" }, { Name = "time_display" },
      { Name = "journal_btn", Pos = {0.8, 0.1}, Size = {0.1, 0.1} } } })");
  auto runesOwned = std::make_unique<ZAVJournalMagicRunes>(nullptr);
  // Held through a unique_ptr so it can be destroyed mid-test while its panel stays loaded.
  ZAVJournalMagicRunes& runes = *runesOwned;
  runes.SetupUI();
  ASSERT_NE(runes.m_pJournalButton, nullptr);
  EXPECT_TRUE(runes.m_pJournalButton->m_Handlers[ui::EVENT_LMB_RELEASE].IsSet());
  EXPECT_FALSE(runes.m_pLeftArrow->GetIsVisible());
  EXPECT_FALSE(runes.m_pRightArrow->GetIsVisible());
  console::Console::GetInstance().Do("popups = ''");
  // With no pages, neither a real ID nor the empty string starts a popup.
  runes.Show("jn001_001");
  runes.Show("");
  EXPECT_EQ(gametest::ConsoleString("popups"), "");
  // The page is pushed directly, without going through the profile's unlocks.
  runes.m_Pages.push_back(ZAVJournal::Page{JournalEntryData::GetInstance().Find("A"), 1});
  runes.Show("a");
  EXPECT_EQ(gametest::ConsoleString("popups"), "start:journal_magic_runes;");
  runes.BackToJournal();
  EXPECT_EQ(gametest::ConsoleString("popups"), "start:journal_magic_runes;end:journal_magic_runes;");
  ui::UIWidget* button = runes.m_pJournalButton;
  runesOwned.reset();  // the panel stays loaded for the next room
  EXPECT_FALSE(button->m_Handlers[ui::EVENT_LMB_RELEASE].IsSet());
}

}  // namespace
