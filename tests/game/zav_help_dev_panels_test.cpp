// The help pages and the developer panels driven headless: paging and the greyed arrows of the
// help, the rooms panel's jumps, the items panel's pages, and the cheat gate of their keys.
#include <gtest/gtest.h>

#include <string>

#include "foundation/console.h"
#include "game/game_inventory.h"
#include "game/game_test_env.h"
#include "game/item_database.h"
#include "game/zav_dev_panels.h"
#include "game/zav_game.h"
#include "game/zav_help.h"
#include "support/log_capture.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

namespace {

// The colour an arrow takes when there is no page left in its direction; the tests compare it with
// the arrow widget's GetColor.
constexpr uint32_t kGrey = 0xFF7F7F7Fu;
// The colour of an arrow that can still turn a page.
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// Writes a help layout with the five widgets ZAVHelpScreen binds by name. It also defines
// START_POPUP and END_POPUP in the console so that each popup call is appended to the Lua global
// calls as "start:name,bg;" or "end:name,bg;".
class HelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env.Write("ui/help.ui", R"(Panel = { Name = "help", Size = {1, 1}, Children = {
        { Name = "image", Pos = {0.2, 0.1}, Size = {0.6, 0.5} }, { Name = "text", Pos = {0.2, 0.65}, Size = {0.6, 0.2} },
        { Name = "leftarrow", Pos = {0.1, 0.9}, Size = {0.05, 0.05} },
        { Name = "rightarrow", Pos = {0.85, 0.9}, Size = {0.05, 0.05} },
        { Name = "close_button", Pos = {0.45, 0.9}, Size = {0.1, 0.05} } } })");
    // The console is initialised before Do, so the hook functions are defined in the Lua state
    // that the game's popup calls reach.
    console::Console::GetInstance().Init("scripts/no_console_here.lua");
    console::Console::GetInstance().Do(
        "calls = '' function START_POPUP(n, w) calls = calls .. 'start:' .. n .. ',' .. w .. ';' end "
        "function END_POPUP(n, w) calls = calls .. 'end:' .. n .. ',' .. w .. ';' end");
  }
  // Shutting down the UI manager drops every panel the test loaded, so the next test starts with
  // none.
  void TearDown() override { ui::GetUIMan().Shutdown(); }

  // Files written through env are the ones the loaders read back by their relative paths.
  gametest::Env env{"help"};
  // Fake graphics backend; individual tests set its load sizes and surface mask.
  fakegfx::FakeGraphics gfx;
};

TEST_F(HelpTest, NinePagesTurnedByTheArrowsWhichGreyAtTheEnds) {
  ZAVHelpScreen& help = ZAVHelpScreen::GetInstance();
  help.SetupPanel();  // no panel loaded yet: nothing
  EXPECT_EQ(help.m_pPanel, nullptr);
  // Once the layout is loaded, SetupPanel binds the widgets and shows page 1 with the left arrow
  // greyed.
  ASSERT_NE(ui::GetUIMan().AddPanel("ui/help.ui"), nullptr);
  help.SetupPanel();
  ASSERT_NE(help.m_pImage, nullptr);
  EXPECT_EQ(help.m_Page, 1);
  EXPECT_EQ(help.m_pLeftArrow->GetColor(), kGrey);
  EXPECT_EQ(help.m_pRightArrow->GetColor(), kWhite);
  EXPECT_EQ(help.m_pText->GetSourceText(), "HELP_1_TEXT");
  // Page 1 is the floor, so PrevPage leaves it in place.
  help.PrevPage();
  EXPECT_EQ(help.m_Page, 1);

  // Records the image name after each of ten clicks. The first click moves from 1 to 2 and the
  // last click finds page 9 already reached, so the list starts at "ui_help_002" and ends at
  // "ui_help_009".
  std::vector<std::string> images;
  for (int i = 0; i < 10; ++i) {
    // The click goes through the release handler that SetupPanel put on the arrow, not through a
    // direct page call.
    help.m_pRightArrow->FireEvent(ui::EVENT_LMB_RELEASE);
    images.push_back(help.ImageName(help.m_Page));
  }
  EXPECT_EQ(help.m_Page, 9);
  EXPECT_EQ(images.front(), "ui_help_002");
  EXPECT_EQ(images.back(), "ui_help_009");
  EXPECT_EQ(help.m_pText->GetSourceText(), "HELP_9_TEXT");
  EXPECT_EQ(help.m_pRightArrow->GetColor(), kGrey);
  EXPECT_EQ(help.m_pLeftArrow->GetColor(), kWhite);
  // One step back from page 9 shows page 8's text id.
  help.m_pLeftArrow->FireEvent(ui::EVENT_LMB_RELEASE);
  EXPECT_EQ(help.m_pText->GetSourceText(), "HELP_8_TEXT");

  help.Show();  // the page stays where it was
  EXPECT_EQ(help.m_Page, 8);
  ui::GetUIMan().GetPanel("help")->GetWidgetByName("close_button")->FireEvent(ui::EVENT_LMB_RELEASE);
  // The log holds only the pause popup ending and help starting with HelpBG, both from Show, then
  // help ending from the close button; the paging above made no popup calls.
  EXPECT_EQ(gametest::ConsoleString("calls"), "end:pause,SettingBG;start:help,HelpBG;end:help,HelpBG;");
  // The screen is a singleton that outlives this test, so its page is set back to 1.
  help.m_Page = 1;
}

// Adds four items, where room_only has no IsInventoryItem. It writes a rooms panel with two entry
// buttons and an items panel whose entries_panel holds two rows, each entryN_bg containing entryN,
// entryN_name and entryN_human_name. Both panels are then loaded.
class DevPanelsTest : public HelpTest {
 protected:
  void SetUp() override {
    HelpTest::SetUp();
    env.Write("infos/items.lua", R"lua(ITEMS = {
        { StringID = "i1", Name = "N1", IsInventoryItem = 1, SmallIcon = "inventory/i1.png" },
        { StringID = "room_only", Name = "N0" },
        { StringID = "i2", Name = "N2", IsInventoryItem = 1 },
        { StringID = "i3", Name = "N3", IsInventoryItem = 1 },
      })lua");
    ItemDatabase::GetInstance().Load();
    env.Write("ui/rooms.ui", R"(Panel = { Name = "rooms", Size = {0.3, 0.5}, Children = {
        { Name = "exit_btn" }, { Name = "entry0", Text = "bedroom" }, { Name = "entry1", Text = "garden" } } })");
    std::string items = R"(Panel = { Name = "items", Size = {0.5, 0.5}, Children = {
        { Name = "exit_btn" }, { Name = "prev_btn" }, { Name = "next_btn" }, { Name = "entries_panel", Children = {)";
    // Two rows make an items page of two: i1 and i2 on page 0, i3 alone on page 1.
    for (int i = 0; i < 2; ++i) {
      const std::string n = std::to_string(i);
      items += "{ Name = 'entry" + n + "_bg', Pos = {0.1, 0." + std::to_string(i + 1) + "}, Size = {0.2, 0.1}, Children = {"
               "{ Name = 'entry" + n + "' }, { Name = 'entry" + n + "_name' }, { Name = 'entry" + n + "_human_name' } } },";
    }
    // The four closing braces end the entries_panel children, entries_panel itself, the panel's
    // Children list and the Panel table.
    env.Write("ui/items.ui", items + "} } } }");
    ui::GetUIMan().AddPanel("ui/rooms.ui");
    ui::GetUIMan().AddPanel("ui/items.ui");
    // Delayed scripts are cancelled with the empty tag before and after each test, so queue checks
    // start from a known state.
    gameflow::GameFlowManager::GetInstance().CancelTaggedScripts("");
  }
  void TearDown() override {
    gameflow::GameFlowManager::GetInstance().CancelTaggedScripts("");
    // The inventory is a singleton; clearing it keeps items taken here out of later tests.
    GameInventory::GetInstance().Clear();
    HelpTest::TearDown();
  }
  // Returns a row's item id when its name widget is visible and "-" for a hidden row, so a page
  // holding one item reads "i3-".
  std::string Shown(ZAVDevPanels& p, int i) {
    ui::UIWidget* name = p.m_pItemsPanel->GetWidgetByName("entry" + std::to_string(i) + "_name");
    return name->GetIsVisible() ? name->GetSourceText() : "-";
  }
};

// Two game scripts are queued, then entry0 and then entry1 are clicked. Only the garden load from
// the second click remains, after the game's scripts at delay 0. The click also hides the panel
// and clears m_bClickArmed.
TEST_F(DevPanelsTest, RoomButtonsJumpKeepingTheGamesQueuedScripts) {
  ZAVGame world;
  world.m_bClickArmed = true;
  ZAVDevPanels panels(&world);
  // The capture starts before Init so that the warning from the button lookup is recorded.
  testenv::LogCapture log;
  panels.Init();
  panels.SetupScreen();
  ASSERT_NE(panels.m_pRoomsPanel, nullptr);
  EXPECT_FALSE(panels.m_pRoomsPanel->GetIsVisible());
  panels.m_pRoomsPanel->SetIsVisible(true);
  gameflow::GameFlowManager::GetInstance().DelayScript("StoryGoesOn()", 3.0f, "");
  gameflow::GameFlowManager::GetInstance().DelayScript("Untagged()", 1.0f, "room");
  // A second jump replaces the first one; the game's scripts stay.
  panels.m_pRoomsPanel->GetWidgetByName("entry0")->FireEvent(ui::EVENT_LMB_RELEASE);
  // The first click hid the panel, so it is shown again before the second click.
  panels.m_pRoomsPanel->SetIsVisible(true);
  panels.m_pRoomsPanel->GetWidgetByName("entry1")->FireEvent(ui::EVENT_LMB_RELEASE);
  EXPECT_EQ(gametest::QueuedScripts(),
            (std::vector<std::string>{"StoryGoesOn() @3.000000", "Untagged() @1.000000",
                                      "GetWorld():LoadLevel('rooms/garden.lua') @0.000000"}));
  EXPECT_FALSE(panels.m_pRoomsPanel->GetIsVisible());
  EXPECT_FALSE(world.m_bClickArmed);
  // Shutdown unhooks the buttons' click handlers while the panels stay loaded in the UI manager.
  panels.Shutdown();
  EXPECT_FALSE(panels.m_pRoomsPanel->GetWidgetByName("entry0")->m_Handlers[ui::EVENT_LMB_RELEASE].IsSet());
  // Init looks up entry0, entry1 and so on until a lookup fails; entry2 is the first name that is
  // missing.
  EXPECT_TRUE(log.Has("Can't find widget entry2in panel rooms")) << log.All();  // the end of the buttons
}

// Page 0 shows i1 and i2 because room_only is not an inventory item. Page 1 shows i3 and one
// hidden row, and the page after that hides both rows. Clicking a row's name widget takes that
// row's item.
TEST_F(DevPanelsTest, ItemPagesListInventoryItemsAndTakeThem) {
  ZAVDevPanels panels(nullptr);
  panels.Init();
  panels.SetupScreen();
  EXPECT_EQ(Shown(panels, 0) + Shown(panels, 1), "i1i2");
  EXPECT_EQ(panels.m_pItemsPanel->GetWidgetByName("entry0_human_name")->GetSourceText(), "N1");
  panels.m_pItemsPanel->GetWidgetByName("next_btn")->FireEvent(ui::EVENT_LMB_RELEASE);
  EXPECT_EQ(Shown(panels, 0) + Shown(panels, 1), "i3-");
  panels.OnItemsNextPage();  // past the last page: every entry hidden
  EXPECT_EQ(Shown(panels, 0) + Shown(panels, 1), "--");
  // From page 2, two clicks reach page 0 and the third click leaves it there.
  for (int i = 0; i < 3; ++i) panels.m_pItemsPanel->GetWidgetByName("prev_btn")->FireEvent(ui::EVENT_LMB_RELEASE);
  EXPECT_EQ(panels.m_ItemsPage, 0);
  // On page 0 the second row holds i2.
  panels.m_pItemsPanel->GetWidgetByName("entry1_name")->FireEvent(ui::EVENT_LMB_RELEASE);
  EXPECT_TRUE(GameInventory::GetInstance().IsInInventory("i2"));
}

// The destructor removes the handlers that SetupScreen set, so widgets of a panel that outlives
// ZAVDevPanels keep no callback into the destroyed object.
TEST_F(DevPanelsTest, NoButtonKeepsPointingAtPanelsThatAreGone) {
  ui::UIWidget* exit = ui::GetUIMan().GetPanel("items")->GetWidgetByName("exit_btn");
  ui::UIWidget* entry = ui::GetUIMan().GetPanel("items")->GetWidgetByName("entry0_name");
  {
    ZAVDevPanels panels(nullptr);
    panels.Init();
    panels.SetupScreen();
    EXPECT_TRUE(exit->m_Handlers[ui::EVENT_LMB_RELEASE].IsSet());
    EXPECT_TRUE(entry->m_Handlers[ui::EVENT_LMB_RELEASE].IsSet());
  }
  EXPECT_FALSE(exit->m_Handlers[ui::EVENT_LMB_RELEASE].IsSet());
  EXPECT_FALSE(entry->m_Handlers[ui::EVENT_LMB_RELEASE].IsSet());
}

// With no profile under the cheat name, a key returns false and opens nothing. Once that profile
// exists, kKeyItems toggles the items panel. kKeyRooms with true is consumed without opening the
// rooms panel, and a key code with no binding returns false.
TEST_F(DevPanelsTest, TheKeysActOnlyForTheCheatProfile) {
  ZAVDevPanels panels(nullptr);
  panels.Init();
  EXPECT_FALSE(panels.OnKeyDown(ZAVDevPanels::kKeyItems, false));
  EXPECT_FALSE(panels.IsAnyVisible());
  // From here on, a profile under GetCheatName exists.
  ASSERT_TRUE(env.rms->AddProfile(env.app.GetCheatName(), "", "english"));
  EXPECT_TRUE(panels.OnKeyDown(ZAVDevPanels::kKeyItems, false));
  EXPECT_TRUE(panels.m_pItemsPanel->GetIsVisible());
  EXPECT_TRUE(panels.OnKeyDown(ZAVDevPanels::kKeyRooms, true));  // not over a close-up
  EXPECT_FALSE(panels.m_pRoomsPanel->GetIsVisible());
  panels.OnKeyDown(ZAVDevPanels::kKeyRooms, false);
  EXPECT_TRUE(panels.m_pRoomsPanel->GetIsVisible());
  // A second press of the same key hides the items panel.
  panels.OnKeyDown(ZAVDevPanels::kKeyItems, false);
  EXPECT_FALSE(panels.m_pItemsPanel->GetIsVisible());
  EXPECT_FALSE(panels.OnKeyDown(65, false));
}

}  // namespace
