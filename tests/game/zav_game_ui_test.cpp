// The in-game HUD driven headless on the demo's own HUD panels: the info bar's sticky, clear
// and fade rules, tooltips, the pop-up test, the shared helper widget, the inventory bar's
// slots and scrolling, item flights and the fairy hint button's charge.
#include "game/zav_game_ui.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

#include "foundation/console.h"
#include "game/game_inventory.h"
#include "game/game_test_env.h"
#include "game/item_database.h"
#include "game/zav.h"
#include "game/zav_game.h"
#include "game/zav_game_item.h"
#include "game/zav_game_state.h"
#include "game/zav_vars.h"
#include "minigame/zav_minigame_base.h"
#include "ui/ui_manager.h"
#include "ui/ui_progress.h"
#include "ui/ui_widget.h"

namespace {

// Each HUD panel is copied from the repository's data folder into the test environment, so these
// tests run against the demo's real layouts and widget names.
const std::string kDemo = std::string(OSTREL_SOURCE_DIR) + "/data/";

// Reads a Lua global from the console's state as a string. A nil or any other non-string value
// comes back as "". The pop leaves the Lua stack as it was found. Tests use it to read what a
// recording script stored.
std::string LuaString(const char* global) {
  lua_State* L = console::Console::GetInstance().GetLuaState();
  lua_getglobal(L, global);
  const std::string v = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
  lua_pop(L, 1);
  return v;
}

// The widget's centre, in the same normalised coordinates as its position and size. Tests use it
// to aim the pointer at buttons and slot icons.
math::Vec2 Centre(const ui::UIWidget* w) { return w->GetPosition() + w->GetSize() * 0.5f; }

class GameUITest : public ::testing::Test {
 protected:
  // Every test starts from the same state: opaque fake pictures, the six HUD panels, a generated
  // item list, a one-layer study room, an empty inventory, three variables at zero and a hidden
  // pause panel. The inventory, the item database and the variables are singletons that outlive a
  // test, so they are reset here.
  void SetUp() override {
    // The masks make every fake picture opaque, so hit tests on room layers and on widgets find
    // something.
    gametest::GivePictureMasks(gfx, 255);
    for (const char* panel : {"ui/game_screen.ui", "ui/pause.ui", "ui/generic_popup.ui", "ui/text_bubble.ui",
                              "ui/fairy_text_bubble.ui", "ui/found_rake.ui"})
      env.Write(panel, testenv::ReadFile(kDemo + panel));
    // Builds twelve shown inventory things, thing0 to thing11, each with its own name and
    // description key. That lets the tests tell a hover name from a description and one slot from
    // another.
    std::string items = "ITEMS = {\n";
    for (int i = 0; i < 12; ++i) {
      const std::string id = "thing" + std::to_string(i);
      items += "{ StringID = '" + id + "', Name = 'NAME_" + id + "', Description = 'DESC_" + id +
               "', IsInventoryItem = true, IsShown = true },\n";
    }
    // The lens carries a quantity limit and no IsShown flag. The key is shown, hintable and has a
    // select script, so the hint and pickup tests find it.
    items += "{ StringID = 'lens', Name = 'NAME_lens', IsInventoryItem = true, MaxQuantity = 3, CollectedCount = 0 },\n";
    items += "{ StringID = 'key', Name = 'NAME_key', IsInventoryItem = true, IsShown = true, ShowHint = true,"
             " SelectScript = 'PickupItem' },\n}\n";
    env.Write("infos/items.lua", items);
    ItemDatabase::GetInstance().Load("infos/items.lua");
    // One 64 by 64 key layer at (512, 384) in the 1024 by 768 design space. The normalised point
    // (520/1024, 390/768) used below lies inside it.
    env.Write("rooms/study.lua", R"(
      Layers = {
        { Name = "key", Image = "study/key.png", X = 512, Y = 384, Width = 64, Height = 64, LayerID = 1 },
      })");
    GameInventory::GetInstance().Clear();
    // The slot test later expects variable 54 to follow the scroll position, so it must start at
    // zero.
    ZAVVars::SetInt(54, 0);
    ZAVVars::SetInt(650, 0);
    ZAVVars::SetInt(1001, 0);
    ui::UIWidget* pause = ui::GetUIMan().GetPanel("pause");
    // Another test may leave the pause panel visible, and a visible pause panel counts as an open
    // pop-up.
    if (pause) pause->SetIsVisible(false);
  }
  void TearDown() override {
    GameInventory::GetInstance().Clear();
    // An empty tag cancels every delayed script a test queued, so none of them runs in the next
    // test.
    gameflow::GameFlowManager::GetInstance().CancelTaggedScripts("");
  }

  // Puts the first n demo things into the inventory, in order.
  static void Carry(int n) {
    for (int i = 0; i < n; ++i) GameInventory::GetInstance().AddItemByName("thing" + std::to_string(i), false, false);
  }

  // Assumes the game_screen panel is loaded. SetUp's copy of the demo file provides it.
  static ui::UIWidget* Widget(const char* name) { return ui::GetUIMan().GetPanel("game_screen")->GetWidgetByName(name); }

  gametest::Env env{"game_ui"};
  fakegfx::FakeGraphics gfx;
};

// A sticky text ignores a plain replacement. A forced replacement takes over, and the bar still
// reports sticky afterwards even though the forced call passed false.
TEST_F(GameUITest, StickyTextsResistPlainReplacementsButNotForce) {
  ZAVGameUI hud(nullptr);
  hud.SetInfoBarText("FIRST", true, false);
  hud.SetInfoBarText("SECOND", false, false);
  EXPECT_EQ(hud.GetInfoBarText(), "FIRST");
  hud.SetInfoBarText("THIRD", false, true);
  EXPECT_EQ(hud.GetInfoBarText(), "THIRD");
  EXPECT_TRUE(hud.IsInfoBarSticky());
}

// An unforced empty text keeps the old text for the display time. It is still shown at 0.9 s with
// a full fade target and gone by 1.1 s. A forced empty text clears the bar and drops the fade
// target to zero at once.
TEST_F(GameUITest, AnEmptyTextLeavesAfterTheDisplayTimeOrAtOnceWhenForced) {
  struct Case {
    bool force;
    float waitBeforeEmpty;  // the text is still there after this long
  } cases[] = {{false, 0.9f}, {true, -1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.force);
    ZAVGameUI hud(nullptr);
    hud.SetInfoBarText("NAME", false, false);
    hud.SetInfoBarText("", false, c.force);
    if (c.waitBeforeEmpty > 0.0f) {
      hud.Tick(c.waitBeforeEmpty);
      EXPECT_EQ(hud.GetInfoBarText(), "NAME");
      EXPECT_EQ(hud.GetInfoBarFadeTarget(), ZAVGameUI::kInfoBarFull);
      hud.Tick(0.2f);
    }
    EXPECT_EQ(hud.GetInfoBarText(), "");
    EXPECT_EQ(hud.GetInfoBarFadeTarget(), 0.0f);
  }
}

// The fade advances by a step per Tick, not by elapsed time. With both 1 ms and 50 ms frames it is
// below full after 191 ticks and exactly full on the 192nd.
TEST_F(GameUITest, TheInfoBarReachesFullOpacityAfter192FramesWhateverTheFrameTime) {
  for (float dt : {0.001f, 0.05f}) {
    ZAVGameUI hud(nullptr);
    hud.SetInfoBarText("NAME", true, false);
    for (int i = 0; i < 191; ++i) hud.Tick(dt);
    EXPECT_LT(hud.GetInfoBarFade(), ZAVGameUI::kInfoBarFull);
    hud.Tick(dt);
    EXPECT_EQ(hud.GetInfoBarFade(), ZAVGameUI::kInfoBarFull);
  }
}

// UpdateTooltip returns true while the pointer is over a HUD button or the bar. Over the room,
// (0.5, 0.3), it returns false and leaves the last text in place rather than clearing it.
TEST_F(GameUITest, TooltipsNameTheButtonsAndStayElsewhere) {
  ZAVGameUI hud(nullptr);
  EXPECT_TRUE(hud.UpdateTooltip(Centre(Widget("JournalBtn"))));
  EXPECT_EQ(hud.GetTooltipWidget()->GetSourceText(), "TOOLTIP_JOURNAL_TXT");
  EXPECT_FALSE(hud.UpdateTooltip(math::Vec2(0.5f, 0.3f)));
  EXPECT_EQ(hud.GetTooltipWidget()->GetSourceText(), "TOOLTIP_JOURNAL_TXT");
  EXPECT_TRUE(hud.UpdateTooltip(Centre(Widget("MenuBtn"))));
  EXPECT_EQ(hud.GetTooltipWidget()->GetSourceText(), "TOOLTIP_MENU_TXT");
  // The bar itself empties the tooltip.
  EXPECT_TRUE(hud.UpdateTooltip(math::Vec2(0.5f, 0.99f)));
  EXPECT_EQ(hud.GetTooltipWidget()->GetSourceText(), "");
}

// A text bubble, the pause panel and the generic pop-up each count as an open pop-up. The fairy's
// bubble does not.
TEST_F(GameUITest, PopupsOverTheRoomAreSeenAndThePauseMenuComesToTheFront) {
  ZAVGameUI hud(nullptr);
  EXPECT_FALSE(hud.IsPopupOpen());
  hud.ShowTextBubble(0.2f, 0.2f, "TEXT", "", 2.0f);
  EXPECT_TRUE(hud.IsPopupOpen());
  // The bubble was given 2 seconds, so one 2.1 s tick outlasts it.
  hud.Tick(2.1f);  // the bubble's time ran out
  EXPECT_FALSE(hud.IsTextBubbleVisible());
  ui::UIWidget* pause = ui::GetUIMan().GetPanel("pause");
  ASSERT_NE(pause, nullptr);
  pause->SetIsVisible(true);
  // Pushing a panel to the back moves it to the end of the panel list, which the test expects for
  // the pause menu.
  ui::GetUIMan().PushPanelToBack(pause);
  EXPECT_TRUE(hud.IsPopupOpen());
  EXPECT_EQ(ui::GetUIMan().GetPanels().back(), pause);
  pause->SetIsVisible(false);
  ui::UIWidget* generic = ui::GetUIMan().GetPanel("generic_popup");
  ASSERT_NE(generic, nullptr);
  generic->SetIsVisible(true);
  EXPECT_TRUE(hud.IsPopupOpen());
  generic->SetIsVisible(false);
  // The fairy's bubble is not a pop-up.
  hud.ShowFairyTextBubble("HELLO");
  EXPECT_TRUE(hud.IsFairyTextBubbleVisible());
  EXPECT_FALSE(hud.IsPopupOpen());
  hud.HideFairyTextBubble();
}

// The helper widget outlives its HUD. Deleting the HUD only clears the back-pointer, and the next
// HUD finds the same helper and claims it.
TEST_F(GameUITest, ASecondHUDReusesTheHelperWidgetAndTheFirstLeavesItOwnerless) {
  auto* first = new ZAVGameUI(nullptr);
  ZAVGameUIHelper* helper = first->GetHelper();
  ASSERT_NE(helper, nullptr);
  EXPECT_EQ(helper->m_pOwner, first);
  // Without the owner reset the helper would keep a pointer to a deleted HUD.
  delete first;
  EXPECT_EQ(helper->m_pOwner, nullptr);
  ZAVGameUI second(nullptr);
  EXPECT_EQ(second.GetHelper(), helper);
  EXPECT_EQ(helper->m_pOwner, &second);
}

// The bar shows eight slots over the unused entries 0, 2, 3, ..., 10. Ten entries and eight slots
// give a largest scroll position of 2.
TEST_F(GameUITest, SlotsShowUnusedEntriesFromTheScrollPositionAndTheArrowsStopAtTheEnds) {
  Carry(11);
  GameInventory::GetInstance().SetItemStatus("thing1", GameInvItem::STATUS_REMOVED);  // ten unused are left
  ZAVGameUI hud(nullptr);
  hud.Show();
  hud.Tick(0.01f);
  EXPECT_EQ(hud.GetSlot(0).position, 0);
  // Slot 1 holds the second unused entry, position 2, because position 1 was removed.
  EXPECT_EQ(hud.GetSlot(1).position, 2);  // the removed entry takes no slot
  hud.ScrollRight();
  hud.Tick(0.01f);
  EXPECT_EQ(hud.GetScrollPosition(), 1);
  // At scroll 1, slot 0 shows the second unused entry, which is position 2.
  EXPECT_EQ(hud.GetSlot(0).position, 2);
  hud.ScrollRight();
  // Asking for a third step still stops at 2 (10 unused minus 8 slots).
  hud.ScrollRight();  // eight of ten shown from 2: the end
  EXPECT_EQ(hud.GetScrollPosition(), 2);
  // The scroll position is mirrored into variable 54.
  EXPECT_EQ(ZAVVars::GetInt(54), 2);
  hud.Tick(0.01f);
  // At the right end the right arrow takes a different colour from the left arrow. The arrows'
  // colours are only refreshed by a Tick.
  EXPECT_EQ(Widget("inv_right_arrow")->GetColor(), 0xFF7F7F7Fu);
  EXPECT_EQ(Widget("inv_left_arrow")->GetColor(), 0xFFFFFFFFu);
  // The last slot at scroll 2 shows the tenth unused entry, position 10.
  EXPECT_EQ(hud.GetSlot(7).position, 10);
  hud.ScrollLeft();
  hud.ScrollLeft();
  hud.ScrollLeft();
  // Three steps left from 2 stop at 0.
  EXPECT_EQ(hud.GetScrollPosition(), 0);
}

// Slot 2's icon shows thing1, the second carried entry. Hovering it names the item. A click shows
// its description and holds off hover names for about a second. A release puts the item in the
// hand.
TEST_F(GameUITest, AClickedSlotDescribesItsItemAndHoldsTheHoverName) {
  Carry(2);
  ZAVGame world;
  ASSERT_TRUE(world.Load("rooms/study.lua"));
  ZAVGameUI& hud = *world.GetUI();
  hud.Tick(0.01f);
  ui::UIWidget* icon = Widget("inv_slot2_icon");
  world.m_PointerPos = Centre(icon);
  // The world's pointer position is what ShowHoveredItemName reads; the true return says a name
  // was shown.
  EXPECT_TRUE(hud.ShowHoveredItemName());
  EXPECT_EQ(hud.GetInfoBarText(), "NAME_thing1");
  hud.OnSlotClicked(icon);
  EXPECT_EQ(hud.GetInfoBarText(), "DESC_thing1");
  EXPECT_FALSE(hud.ShowHoveredItemName());
  // After 1.1 s the hold on hover names has ended.
  hud.Tick(1.1f);
  EXPECT_TRUE(hud.ShowHoveredItemName());
  // Released, the slot's item goes into the hand.
  hud.OnSlotReleased(icon);
  EXPECT_TRUE(world.IsDraggingInventoryItem());
  // The held position is the inventory index of thing1.
  EXPECT_EQ(world.m_HeldPos, 1);
}

// A minigame over the room, with or without a use for the inventory.
class Inventoried : public ZAVMinigameBase {
 public:
  // No world, no name and -1 are passed to the base. Only UsesInventory differs between the two
  // cases.
  explicit Inventoried(bool uses) : ZAVMinigameBase(nullptr, "", -1), m_bUses(uses) {}
  bool UsesInventory() override { return m_bUses; }
  void StartLevel() override {}

 private:
  bool m_bUses;
};

// A press takes the item (a drag from the bar drops it where it is let go), in the room and over
// a minigame that uses the inventory; a minigame without a use for it keeps the bar's items.
TEST_F(GameUITest, APressOnASlotTakesItsItemUnlessAMinigameHasNoUseForIt) {
  Carry(1);
  ZAVGame world;
  ASSERT_TRUE(world.Load("rooms/study.lua"));
  ZAVGameUI& hud = *world.GetUI();
  hud.Tick(0.01f);
  ui::UIWidget* icon = Widget("inv_slot1_icon");
  // With no minigame running, a press on the slot alone starts the drag.
  hud.OnSlotClicked(icon);
  EXPECT_TRUE(world.IsDraggingInventoryItem());
  for (bool uses : {true, false}) {
    SCOPED_TRACE(uses);
    world.CancelDrag();
    // The world's minigame pointer is swapped by hand, so the old one is deleted here first.
    delete world.m_pMinigame;
    world.m_pMinigame = new Inventoried(uses);
    hud.OnSlotClicked(icon);
    // Over a minigame that does not use the inventory, neither the press nor the release takes the
    // item.
    EXPECT_EQ(world.IsDraggingInventoryItem(), uses);
    hud.OnSlotReleased(icon);
    EXPECT_EQ(world.IsDraggingInventoryItem(), uses);
  }
}

// Twelve carried things and eight slots give a largest scroll position of 12 - 8 = 4. A flight
// whose entry lies right of the visible range waits off the bar, and so does any flight started
// after it. A flight whose entry lies left of the range lands on slot 1.
TEST_F(GameUITest, FlightsGoToTheirSlotAndWaitBeyondTheLastVisibleOne) {
  Carry(12);
  ZAVGameUI hud(nullptr);
  hud.Show();
  hud.Tick(0.01f);
  const math::Vec2 far(0.5f, 0.2f);
  // Starting a flight scrolls the bar so that its target entry is visible.
  hud.StartItemFlight(11, far, nullptr);  // scrolls the bar to its end: 4 .. 11
  EXPECT_EQ(hud.GetScrollPosition(), 4);
  hud.StartItemFlight(0, far, nullptr);  // scrolls back to show entry 0: entry 11 is beyond the bar
  EXPECT_EQ(hud.GetScrollPosition(), 0);
  for (int i = 0; i < 200; ++i) hud.Tick(0.02f);
  // After 4 s both flights remain. The first, bound for entry 11, never left its start point.
  ASSERT_EQ(hud.GetPickupFlights().size(), 2u);  // the first waits, and the later one with it
  EXPECT_EQ(hud.GetPickupFlights()[0].current.x, far.x);
  // Back at scroll 4, entry 11 is visible and entry 0 lies left of the bar, so both can land.
  hud.ScrollToEnd();  // 4 .. 11: entry 0, left of the bar, goes to slot 1
  for (int i = 0; i < 200; ++i) hud.Tick(0.02f);
  EXPECT_TRUE(hud.GetPickupFlights().empty());
}

// A flight that starts on its slot's centre is gone on the next tick. Otherwise it first pulses in
// scale, then flies along an arc.
TEST_F(GameUITest, AFlightPulsesThenArcsIntoSlotOneAndAStartOnTheTargetArrivesAtOnce) {
  Carry(3);
  ZAVGameUI hud(nullptr);
  hud.Show();
  hud.Tick(0.01f);
  const math::Vec2 slot = Centre(Widget("inv_slot3_icon"));
  hud.StartItemFlight(2, slot, nullptr);
  hud.Tick(0.01f);
  EXPECT_TRUE(hud.GetPickupFlights().empty());

  hud.StartItemFlight(2, math::Vec2(0.5f, 0.3f), nullptr);
  // The scale grows at 1 per second: 1.25 after 0.25 s. It peaks at 1.5 at 0.5 s and is back to 1
  // at 1.0 s, and then the flight starts.
  hud.Tick(0.25f);
  ASSERT_EQ(hud.GetPickupFlights().size(), 1u);
  EXPECT_TRUE(hud.GetPickupFlights()[0].pulsing);
  EXPECT_FLOAT_EQ(hud.GetPickupFlights()[0].scale, 1.25f);
  hud.Tick(0.5f);
  hud.Tick(0.5f);  // swollen to 1.5 and back to 1: the flight proper starts
  ASSERT_EQ(hud.GetPickupFlights().size(), 1u);
  EXPECT_FALSE(hud.GetPickupFlights()[0].pulsing);
  // The flight's duration falls between 0.3 and 0.7 seconds.
  EXPECT_GE(hud.GetPickupFlights()[0].timer.GetDuration(), 0.3f);
  EXPECT_LE(hud.GetPickupFlights()[0].timer.GetDuration(), 0.7f);
  for (int i = 0; i < 100 && !hud.GetPickupFlights().empty(); ++i) hud.Tick(0.02f);
  EXPECT_TRUE(hud.GetPickupFlights().empty());
}

// ArcPoint runs from a at t = 0 to b at t = 1. At t = 0.5 it lies off the line by the bulge: with
// a and b one unit apart and a bulge of 0.2, the midpoint is (0.5, 0.2). A t above 1 is clamped to
// 1.
TEST_F(GameUITest, ArcPointBulgesSidewaysByTheDistance) {
  const math::Vec2 a(0.0f, 0.0f), b(1.0f, 0.0f);
  EXPECT_FLOAT_EQ(ZAVGameUI::ArcPoint(0.0f, 0.2f, a, b).x, 0.0f);
  EXPECT_FLOAT_EQ(ZAVGameUI::ArcPoint(1.0f, 0.2f, a, b).x, 1.0f);
  const math::Vec2 mid = ZAVGameUI::ArcPoint(0.5f, 0.2f, a, b);
  EXPECT_FLOAT_EQ(mid.x, 0.5f);
  EXPECT_NEAR(mid.y, 0.2f, 1e-6f);
  EXPECT_FLOAT_EQ(ZAVGameUI::ArcPoint(2.0f, 0.2f, a, b).x, 1.0f);  // clamped
}

TEST_F(GameUITest, AReleasedSlotWhoseItemFliesStaysInTheBar) {
  Carry(1);
  ZAVGame world;
  ASSERT_TRUE(world.Load("rooms/study.lua"));
  ZAVGameUI& hud = *world.GetUI();
  hud.Tick(0.01f);
  // A return flight bound for entry 0 is under way, so releasing its slot must not put the item in
  // the hand.
  hud.StartReturnFlight(0, 0.5f, 0.3f, nullptr);
  hud.OnSlotReleased(Widget("inv_slot1_icon"));
  EXPECT_FALSE(world.IsDraggingInventoryItem());
}

// Variable 650 is set before the room loads, and the test expects the hint button to be visible.
// An empty room has nothing to hint, so pressing a charged button opens the no-hints pop-up and
// keeps the charge.
TEST_F(GameUITest, TheHintButtonChargesWhileNoHintShowsAndAnEmptyRoomOpensTheNoHintsPopup) {
  ZAVVars::SetInt(650, 1);
  env.Write("rooms/empty.lua", "Layers = {}");
  ZAVGame world;
  ASSERT_TRUE(world.Load("rooms/empty.lua"));
  ZAVGameUI& hud = *world.GetUI();
  ASSERT_TRUE(hud.IsHintButtonVisible());
  const float full = hud.GetHintFullCharge();
  hud.Tick(1.0f);
  // The charge grows by 1000 per second. Variable 1001 holds the charge as an integer.
  EXPECT_FLOAT_EQ(hud.GetHintCharge(), 1000.0f);
  EXPECT_EQ(ZAVVars::GetInt(1001), 1000);
  // The fairy's bubble counts as a hint on screen: no charge, the bar still shows the charge.
  hud.ShowFairyTextBubble("HELLO");
  hud.Tick(1.0f);
  EXPECT_FLOAT_EQ(hud.GetHintCharge(), 1000.0f);
  auto* progress = static_cast<ui::UIProgress*>(Widget("HintBtn")->GetProgressByName("hint_progress"));
  ASSERT_NE(progress, nullptr);
  // The progress bar shows the charge as a fraction of the full charge.
  EXPECT_FLOAT_EQ(progress->GetProgress(), 1000.0f / full);
  hud.HideFairyTextBubble();
  while (!hud.IsHintReady()) hud.Tick(5.0f);
  EXPECT_FLOAT_EQ(hud.GetHintCharge(), full);

  // The console is replaced by a script that records the text handed to START_GENERIC_POPUP.
  env.Write("console.lua", "NO_HINT = '' function START_GENERIC_POPUP(text) NO_HINT = text end");
  ASSERT_TRUE(console::Console::GetInstance().Init(env.dir + "/console.lua"));
  hud.OnHintButton();
  EXPECT_EQ(LuaString("NO_HINT"), "NO_HINTS_TXT");
  // Finding no hint does not spend the charge.
  EXPECT_FLOAT_EQ(hud.GetHintCharge(), full);
}

TEST_F(GameUITest, AFailedSaveIsToldInTheMessagePopUpOnceNothingElseIsOpen) {
  // The message pop-up's script records what it is asked to show.
  env.Write("console.lua", "TOLD = '' function START_GENERIC_POPUP(text) TOLD = TOLD .. text .. ';' end");
  ASSERT_TRUE(console::Console::GetInstance().Init(env.dir + "/console.lua"));
  ZAVVars::SetInt(650, 1);
  ZAVGame world;
  ASSERT_TRUE(world.Load("rooms/study.lua"));
  ZAVGameUI& hud = *world.GetUI();
  {
    // While the limit is in scope, file writes are capped, so both saves fail. The limit is lifted
    // at the closing brace.
    testenv::FileSizeLimit full(4096);
    EXPECT_FALSE(env.rms->Save());
    EXPECT_FALSE(env.rms->Save());
  }
  ui::UIWidget* generic = ui::GetUIMan().GetPanel("generic_popup");
  ASSERT_NE(generic, nullptr);
  generic->SetIsVisible(true);
  hud.ShowSaveNotice();
  // While another pop-up is visible, the notice waits and nothing is told.
  EXPECT_EQ(LuaString("TOLD"), "");
  generic->SetIsVisible(false);
  hud.ShowSaveNotice();
  hud.ShowSaveNotice();
  // Two failed saves and two notices produce a single message.
  EXPECT_EQ(LuaString("TOLD"), "SAVE_FAILED_TXT;");
}

TEST_F(GameUITest, AHintFoundSpendsTheCharge) {
  ZAVVars::SetInt(650, 1);
  ZAVGame world;
  ASSERT_TRUE(world.Load("rooms/study.lua"));
  ZAVGameUI& hud = *world.GetUI();
  // Showing the fairy makes the hint button start fully charged.
  hud.ShowFairy();
  EXPECT_FLOAT_EQ(hud.GetHintCharge(), hud.GetHintFullCharge());
  hud.OnHintButton();
  // Finding the study's key spends the whole charge and starts the world's hint.
  EXPECT_FLOAT_EQ(hud.GetHintCharge(), 0.0f);
  EXPECT_FALSE(hud.IsHintReady());
  EXPECT_TRUE(world.IsHintActive());
}

TEST_F(GameUITest, TheKeyTakenFromTheRoomFliesIntoTheBarAndLeavesTheRoom) {
  ZAVGame world;
  ASSERT_TRUE(world.Load("rooms/study.lua"));
  ZAVGameUI& hud = *world.GetUI();
  // The key enters the inventory at once. The flight carries the room's item, and the room no
  // longer finds an item at the key's point.
  world.TransitionToInventory("key");
  EXPECT_TRUE(GameInventory::GetInstance().IsInInventory("key"));
  ASSERT_EQ(hud.GetPickupFlights().size(), 1u);
  EXPECT_NE(hud.GetPickupFlights()[0].roomItem.Get(), nullptr);
  EXPECT_EQ(world.FindItemAt(math::Vec2(520.0f / 1024.0f, 390.0f / 768.0f)), nullptr);
  // world.Tick drives the HUD's flights.
  for (int i = 0; i < 200 && hud.HasPickupFlights(); ++i) world.Tick(0.02f);
  EXPECT_FALSE(hud.HasPickupFlights());
  // Once the flight has landed, the world's state bit 0 is set.
  EXPECT_TRUE(world.IsStateBitSet(0));
}

TEST_F(GameUITest, TheStateStopsTheClockAndRefusesThePauseWhileAHUDPopupIsOpen) {
  ZAVGameState state(nullptr);
  state.LoadLevelNow("rooms/study.lua");
  ZAVGame* world = state.GetWorld();
  ASSERT_NE(world, nullptr);
  ZAVGameUI* hud = world->GetUI();
  ASSERT_NE(hud, nullptr);
  // Over these 2.5 s the open text bubble keeps variable 50 unchanged and forbids the pause.
  const int32_t before = ZAVVars::GetInt(50);
  hud->ShowTextBubble(0.2f, 0.2f, "TEXT", "", 100.0f);
  for (int i = 0; i < 5; ++i) state.Update(0.5f);
  EXPECT_EQ(ZAVVars::GetInt(50), before);
  EXPECT_FALSE(state.CanShowPause());
  // The window handler tells the state in play: losing the focus drops the held item and the
  // pop-up keeps the pause panel away.
  gameflow::GameFlowManager& flow = gameflow::GameFlowManager::GetInstance();
  // The window handler acts on the flow manager's current state, so the state is registered and
  // made current. It is taken out again at the end, because the manager is a singleton.
  ASSERT_EQ(flow.Find("game"), nullptr);
  ASSERT_EQ(flow.AddState("game", &state), &state);
  flow.m_pCurrentState = &state;
  ZAVin32Handler handler;
  world->m_HeldPos = 0;
  world->m_bDragging = true;
  // Losing the focus drops the held item. The open bubble keeps the pause panel hidden.
  EXPECT_TRUE(handler.OnFocusLost());
  EXPECT_FALSE(state.HasFocus());
  EXPECT_FALSE(world->IsDraggingInventoryItem());
  ui::UIWidget* pause = ui::GetUIMan().GetPanel("pause");
  EXPECT_FALSE(pause->GetIsVisible());
  hud->HideTextBubble();
  state.Update(1.5f);
  // With the bubble gone but no focus, variable 50 still does not move.
  EXPECT_EQ(ZAVVars::GetInt(50), before);  // no clock without the focus
  EXPECT_TRUE(handler.OnFocusGained());
  EXPECT_TRUE(state.HasFocus());
  EXPECT_TRUE(state.CanShowPause());
  state.Update(1.0f);
  // With the focus back, one second of update adds 1 to variable 50.
  EXPECT_EQ(ZAVVars::GetInt(50), before + 1);
  // Without a pop-up the pause panel comes up at once.
  EXPECT_TRUE(handler.OnFocusLost());
  // With no pop-up open, losing the focus shows the pause panel at once.
  EXPECT_TRUE(pause->GetIsVisible());
  pause->SetIsVisible(false);
  flow.m_pCurrentState = nullptr;
  flow.Remove("game", false);
}

TEST_F(GameUITest, AWrongItemDroppedInTheRoomSwingsAndFliesBackToItsSlot) {
  Carry(1);
  ZAVGame world;
  ASSERT_TRUE(world.Load("rooms/study.lua"));
  ZAVGameUI& hud = *world.GetUI();
  hud.Tick(0.01f);
  world.m_bClickArmed = true;
  hud.OnSlotReleased(Widget("inv_slot1_icon"));
  ASSERT_TRUE(world.IsDraggingInventoryItem());
  const math::Vec2 overKey(520.0f / 1024.0f, 390.0f / 768.0f);
  // The key is not what the held thing is used on, so the drop does nothing in the room. A return
  // flight starts at the drop point.
  world.OnMouseUp(0, overKey);
  EXPECT_FALSE(world.IsDraggingInventoryItem());
  ASSERT_EQ(hud.GetReturnFlights().size(), 1u);
  EXPECT_EQ(hud.GetReturnFlights()[0].current.x, overKey.x);
  hud.Tick(0.05f);
  // The return flight first swings in place: at 500 degrees a second, 0.05 s gives 25 degrees.
  EXPECT_FLOAT_EQ(hud.GetReturnFlights()[0].angle, 25.0f);  // swinging at 500 degrees a second
  EXPECT_EQ(hud.GetReturnFlights()[0].current.x, overKey.x);
  float time = 0.05f;
  while (hud.GetReturnFlights().size() == 1 && hud.GetReturnFlights()[0].swingsLeft > 0 && time < 5.0f) {
    hud.Tick(0.01f);
    time += 0.01f;
  }
  // The swinging covers 45 + 4 x 90 = 405 degrees, and 405 / 500 = 0.81 s.
  EXPECT_NEAR(time, 0.81f, 0.03f);  // 45 degrees out, then four swings of 90 degrees
  for (int i = 0; i < 100 && !hud.GetReturnFlights().empty(); ++i) hud.Tick(0.02f);
  EXPECT_TRUE(hud.GetReturnFlights().empty());
  // Once it has landed, the entry is unused again and can be picked up.
  EXPECT_EQ(GameInventory::GetInstance().GetStatusAt(0), GameInvItem::STATUS_UNUSED);
}

}  // namespace
