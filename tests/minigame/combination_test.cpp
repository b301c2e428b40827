// Combination close-ups and the experiment driven headless: each piece action, saved bits and
// their restore, the solution test, the auto-checked panel, the saved-bit warning and the
// release rule of the experiment.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/game_inventory.h"
#include "game/game_test_env.h"
#include "game/item_database.h"
#include "game/zav_vars.h"
#include "graphics/surface.h"
#include "minigame/minigame_test_world.h"
#include "minigame/panel_files.h"
#include "minigame/zav_minigame_combination.h"
#include "minigame/minigame_factory.h"
#include "minigame/zav_minigame_experiment.h"
#include "support/fake_graphics.h"
#include "support/log_capture.h"
#include "ui/sprite_set.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"
#include "gameflow/game_flow_manager.h"

namespace {

using minigametest::W;
// Builds the state-image fields of a widget. For example, Img("sw_2", "sw_1") gives MouseOff =
// "sw_2", MouseOver = "sw_1",. With no over name, the MouseOver field is left out.
std::string Img(const std::string& off, const std::string& over = "") {
  return "MouseOff = \"" + off + "\"," + (over.empty() ? "" : " MouseOver = \"" + over + "\",");
}

// The default saved-variable number that Open hands to each minigame. The tests read its bits back
// through ZAVVars::GetInt(kVar).
constexpr int32_t kVar = 130;

class CombinationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A 4 x 4 mask with all 16 bytes at 255 makes every point of every fake picture opaque, so a
    // point inside a widget's rectangle hits it.
    gfx.surface.mask = std::make_unique<AlphaMask>(AlphaMask{4, 4, std::vector<uint8_t>(16, 255)});
    // Named pictures: three switch positions are "sw_1", "sw_2"; "sw_3" does not exist.
    std::string sprites = "Sprites = {\n";
    // Each name becomes a one-frame sprite loaded from a file of the same name. With "sw_3"
    // absent, the switch test's lever has only two positions to turn through.
    for (const char* n : {"sw_1", "sw_2", "dial_4", "dial_7", "sym_0", "sym_4", "sym_7", "note", "note_lit", "pot_red",
                          "pot_blue", "cup_red", "cup_blue", "lamp_off", "lamp_on"})
      sprites += std::string("{ Name = \"") + n + "\", ImageFile = \"" + n + ".png\", SpriteC = 1, FrameTime = 10 },\n";
    env.Write("sprites.lua", sprites + "}\n");
    ui::SpriteSet::GetInstance().Load("sprites.lua");
    // Only the shard has pickup scripts, two of them. It is the item that queues delayed scripts
    // when an add-item piece is released.
    env.Write("infos/items.lua", R"lua(ITEMS = {
      { StringID = "key", Name = "ITEM_key", IsInventoryItem = true },
      { StringID = "gem", Name = "ITEM_gem", IsInventoryItem = true },
      { StringID = "shard", Name = "ITEM_shard", PickupScript = "Found", PickupScript2 = "Told" },
    })lua");
    ASSERT_TRUE(ItemDatabase::GetInstance().Load());
    GameInventory::GetInstance().Clear();
  }
  void TearDown() override {
    // Kept panels are removed first, while the minigames' sprites still exist. Queued scripts are
    // cancelled so none carry into the next test.
    TearDownKept();
    GameInventory::GetInstance().Clear();
    gameflow::GameFlowManager::GetInstance().CancelAllDelayScripts("");
    // The named pictures hold this test's fake surfaces, which go with the fixture.
    ui::SpriteSet::GetInstance().Clear();
  }

  void Panel(const std::string& name, const std::string& children) {
    // The root widget covers the whole screen, from (0, 0) with size (1, 1), so child positions
    // are screen fractions.
    env.Write("ui/" + name + ".ui", "Panel = { Name = \"" + name +
                                        "\", Type = \"Widget\", Pos = { 0, 0 }, Size = { 1, 1 }, Children = { " +
                                        children + " } }\n");
  }
  // Builds the minigame directly instead of through the factory and calls Init, which reads the
  // panel and restores saved bits. A number of -1 gives a minigame with no saved variable.
  template <typename T = ZAVMinigameCombinationBase>
  std::unique_ptr<T> Open(const std::string& name, int32_t number = kVar) {
    auto game = std::make_unique<T>(&world, name, number);
    game->Init();
    return game;
  }
  // A panel kept by the interface: the minigame borrows it and writes it back at its end.
  ui::UIWidget* KeptPanel(const std::string& name) {
    ui::UIWidget* panel = ui::GetUIMan().AddPanel("ui/" + name + ".ui");
    kept.push_back(panel);
    return panel;
  }
  void TearDownKept() {
    for (ui::UIWidget* p : kept) ui::GetUIMan().RemovePanel(p, true);
    kept.clear();
  }
  static math::Vec2 Centre(const ui::UIWidget* w) { return w->GetPosition() + w->GetSize() * 0.5f; }
  static std::string Image(ui::UIWidget* w) { return w->GetStateImage(0).GetImageName(); }
  // Returns the inventory position that OnInventoryItemDrop takes as the dropped item.
  int32_t Carry(const std::string& id) {
    GameInventory::GetInstance().AddItemByName(id, false, false);
    int32_t position = -1;
    GameInventory::GetInstance().FindItem(id, &position);
    return position;
  }

  gametest::Env env{"combination"};
  fakegfx::FakeGraphics gfx;
  minigametest::TestWorld world;
  std::vector<ui::UIWidget*> kept;
};

// Overlapping key and gem sockets, one item and one add-item piece, no submit button.
std::string ChestPieces() {
  // The key socket spans x 0.1 to 0.2 and the gem socket 0.15 to 0.25, so they overlap between
  // 0.15 and 0.2.
  return W("sockets_panel", 0, 0, 1, 1, "",
           W("ITEM_key", 0.1f, 0.1f, 0.1f, 0.1f) + W("ITEM_gem", 0.15f, 0.1f, 0.1f, 0.1f)) +
         W("items_panel", 0, 0, 1, 1, "", W("gem", 0.1f, 0.5f, 0.1f, 0.1f)) +
         W("items_to_add_different_item_panel", 0, 0, 1, 1, "", W("shard", 0.3f, 0.5f, 0.1f, 0.1f, "Text = \"key\",")) +
         W("description_widgets", 0, 0, 1, 1, "", W("lid", 0.05f, 0.05f, 0.3f, 0.2f, "Text = \"DESC_lid\","));
}

TEST_F(CombinationTest, ItemDropsFillOnlyTheFirstMatchingSocketAndSaveItsBit) {
  Panel("cb_chest", ChestPieces());
  auto game = Open("cb_chest");
  ASSERT_EQ(game->m_Sockets.size(), 2u);
  for (ui::UIWidget* s : game->m_Sockets) EXPECT_FALSE(s->GetIsVisible());
  const int32_t gem = Carry("gem");
  const int32_t key = Carry("key");

  // The gem on the key socket only, and the key outside every socket: nothing changes.
  game->OnInventoryItemDrop(gem, math::Vec2(0.12f, 0.15f));
  game->OnInventoryItemDrop(key, math::Vec2(0.9f, 0.9f));
  for (ui::UIWidget* s : game->m_Sockets) EXPECT_FALSE(s->GetIsVisible());
  EXPECT_EQ(ZAVVars::GetInt(kVar), 0);

  // Where both sockets overlap the key fills its own; the item is used up.
  game->OnInventoryItemDrop(key, math::Vec2(0.17f, 0.15f));
  EXPECT_TRUE(game->m_Sockets[0]->GetIsVisible());
  EXPECT_FALSE(game->m_Sockets[1]->GetIsVisible());
  // Sockets save from bit 1 upward: socket 0, the key socket, sets 1 << 1 = 2.
  EXPECT_EQ(ZAVVars::GetInt(kVar), 1 << 1);
  EXPECT_EQ(GameInventory::GetInstance().GetItemStatus("key"), GameInvItem::STATUS_REMOVED);
  // The description over the socket is gone with the info bar text.
  EXPECT_FALSE(game->m_DescriptionWidgets[0]->GetIsVisible());
  EXPECT_FALSE(game->m_bSolved);  // the gem socket is still empty
}

TEST_F(CombinationTest, ItemsAndAddItemPiecesSaveTheirBitsAndComeBackTaken) {
  Panel("cb_chest", ChestPieces());
  {
    auto game = Open("cb_chest");
    game->OnItemReleased(game->m_Items[0]);
    EXPECT_FALSE(game->m_Items[0]->GetIsVisible());
    EXPECT_TRUE(GameInventory::GetInstance().IsInInventory("gem"));
    // Bits follow the panel's order: two sockets at bits 1 and 2, then item 0 at bit 1 + 2 = 3,
    // then the add-item piece at bit 4.
    EXPECT_EQ(ZAVVars::GetInt(kVar), 1 << (1 + 2));
    game->OnAddItemReleased(game->m_AddItems[0]);
    EXPECT_TRUE(GameInventory::GetInstance().IsInInventory("key"));
    EXPECT_EQ(ZAVVars::GetInt(kVar), (1 << 3) | (1 << 4));
    // One queued script for each of the shard's two pickup scripts.
    EXPECT_EQ(gameflow::GameFlowManager::GetInstance().GetDelayScriptCount(), 2);
  }
  // The kept text is written back when the minigame ends.
  Panel("cb_chest", ChestPieces());
  // Bit 1 + 1 is socket 1, the gem socket, so it opens filled.
  ZAVVars::SetBit(kVar, 1 + 1);  // and the gem socket was filled in an earlier play
  auto again = Open("cb_chest");
  EXPECT_FALSE(again->m_Items[0]->GetIsVisible());
  EXPECT_FALSE(again->m_AddItems[0]->GetIsVisible());
  // The add-item piece's Text, "key", names the item it gives, and it is still read from the panel
  // when the piece opens already taken.
  EXPECT_EQ(again->m_AddItemNames[0], "key");
  EXPECT_TRUE(again->m_Sockets[1]->GetIsVisible());
  EXPECT_FALSE(again->m_Sockets[0]->GetIsVisible());
  EXPECT_FALSE(again->m_bSolved);
}

TEST_F(CombinationTest, AnAddItemPiecesIdIsQuotedInItsPickupScripts) {
  env.Write("infos/items.lua", R"lua(ITEMS = {
      { StringID = "key", Name = "ITEM_key", IsInventoryItem = true },
      { StringID = "o'clock", Name = "ITEM_clock", PickupScript = "Found" },
    })lua");
  ASSERT_TRUE(ItemDatabase::GetInstance().Load());
  Panel("cb_clock", W("items_to_add_different_item_panel", 0, 0, 1, 1, "",
                      W("o'clock", 0.3f, 0.5f, 0.1f, 0.1f, "Text = \"key\",")));
  auto game = Open("cb_clock");
  ASSERT_EQ(game->m_AddItems.size(), 1u);
  // Cleared just before the release, so the count below holds only this release's script.
  gameflow::GameFlowManager::GetInstance().CancelAllDelayScripts("");
  game->OnAddItemReleased(game->m_AddItems[0]);
  ASSERT_EQ(gameflow::GameFlowManager::GetInstance().GetDelayScriptCount(), 1);
  // The apostrophe in the id is escaped inside the single-quoted argument.
  EXPECT_EQ(gameflow::GameFlowManager::GetInstance().GetDelayedScripts().front().m_Script, "Found('o\\'clock')");
}

TEST_F(CombinationTest, WithoutANumberNothingIsSavedOrRestored) {
  Panel("cb_chest", ChestPieces());
  // -1 has every bit set. Had it been restored, every piece would show as taken, so the visible
  // item shows nothing was read, and the unchanged value shows nothing was written.
  ZAVVars::SetInt(kVar, -1);
  auto game = Open("cb_chest", -1);
  EXPECT_TRUE(game->m_Items[0]->GetIsVisible());
  game->OnItemReleased(game->m_Items[0]);
  EXPECT_EQ(ZAVVars::GetInt(kVar), -1);
}

// The lever's MouseOff picture, "sw_2", is its solution, and its MouseOver picture, "sw_1", is
// where it starts. Presses go sw_1 to sw_2, then wrap back to sw_1 because "sw_3" is not a sprite.
TEST_F(CombinationTest, SwitchesTurnToTheNextPictureAndWrapWhereNoneExists) {
  Panel("cb_switch", W("switches_panel", 0, 0, 1, 1, "", W("lever", 0.1f, 0.1f, 0.1f, 0.1f, Img("sw_2", "sw_1"))) +
                         W("submit_button", 0.8f, 0.8f, 0.1f, 0.1f));
  KeptPanel("cb_switch");
  auto game = Open("cb_switch");
  ui::UIWidget* lever = game->m_Switches[0].widget;
  const struct {
    std::string after;
    bool solved;
  } steps[] = {{"sw_2", true}, {"sw_1", false}, {"sw_2", true}};
  EXPECT_EQ(Image(lever), "sw_1");  // the start position
  // While open, the lever's second state image is empty. Destroying the minigame writes both
  // pictures back, as checked at the end.
  EXPECT_EQ(lever->GetStateImage(1).GetImageName(), "");
  for (const auto& step : steps) {
    game->OnMouseDown(0, Centre(lever));
    EXPECT_EQ(Image(lever), step.after);
    EXPECT_EQ(game->CheckSolution(true), step.solved);
  }
  // A failed test with a submit button puts the switch back to its start 0.5 s later.
  game->OnMouseDown(0, Centre(lever));
  EXPECT_FALSE(game->CheckSolution(false));
  // 11 ticks of 0.05 s make 0.55 s, past the 0.5 s reset delay.
  for (int i = 0; i < 11; ++i) game->Update(0.05f);
  EXPECT_EQ(Image(lever), "sw_1");
  game.reset();
  EXPECT_EQ(Image(lever), "sw_2");  // solution image back for the next opening
  EXPECT_EQ(lever->GetStateImage(1).GetImageName(), "sw_1");
}

TEST_F(CombinationTest, NotesCountTheTuneInOrder) {
  Panel("cb_notes", W("correct_notes_panel", 0, 0, 1, 1, "",
                      W("n0", 0.1f, 0.1f, 0.05f, 0.1f, Img("note", "note_lit")) +
                          W("n1", 0.2f, 0.1f, 0.05f, 0.1f, Img("note", "note_lit")) +
                          W("n2", 0.3f, 0.1f, 0.05f, 0.1f, Img("note", "note_lit"))) +
                        W("idle_notes_panel", 0, 0, 1, 1, "", W("i0", 0.4f, 0.1f, 0.05f, 0.1f, Img("note", "note_lit"))) +
                        W("submit_button", 0.8f, 0.8f, 0.1f, 0.1f));
  const struct {
    std::vector<int> played;  // 3 is the idle note
    int32_t progress;
  } cases[] = {{{0, 2, 0, 1, 2}, 3}, {{0, 0}, 0}, {{0, 1, 3, 2}, 0}, {{1, 0, 1}, 2}};
  for (const auto& c : cases) {
    auto game = Open("cb_notes");
    for (int n : c.played) {
      ui::UIWidget* w = n == 3 ? game->m_IdleNotes[0].widget : game->m_CorrectNotes[size_t(n)].widget;
      game->OnNoteReleased(w);
      EXPECT_EQ(Image(w), "note_lit");
    }
    EXPECT_EQ(game->m_NoteProgress, c.progress);
    EXPECT_EQ(game->CheckSolution(true), c.progress >= 3);
    // 12 ticks make 0.6 s, past the half second after which a lit note goes dark.
    for (int i = 0; i < 12; ++i) game->Update(0.05f);
    EXPECT_EQ(Image(game->m_CorrectNotes[0].widget), "note");  // unlit after 0.5 s
  }
}

TEST_F(CombinationTest, DialsEnterTheCodeAndTheTestRunsAtTheLightOfTheLastDial) {
  const struct {
    int dials, lights;
    int testedAtPress;  // 0: never
  } cases[] = {{2, 2, 2}, {2, 3, 2}, {3, 2, 0}};
  for (const auto& c : cases) {
    std::string dials, lights;
    for (int i = 0; i < c.dials; ++i)
      dials += W("d" + std::to_string(i), 0.1f * float(i), 0.5f, 0.1f, 0.1f, Img(i % 2 ? "dial_7" : "dial_4"));
    for (int i = 0; i < c.lights; ++i)
      lights += W("l" + std::to_string(i), 0.1f * float(i), 0.2f, 0.1f, 0.1f, Img(i % 2 ? "sym_7" : "sym_4"));
    Panel("cb_dial", W("dials_panel", 0, 0, 1, 1, "", dials) + W("dial_lights_panel", 0, 0, 1, 1, "", lights));
    auto game = Open("cb_dial");
    for (ui::UIWidget* l : game->m_DialLights) EXPECT_FALSE(l->GetIsVisible());
    // Wrong code first: dial 0 pressed every time.
    for (int press = 1; press <= c.lights + 1; ++press) {
      game->OnDialReleased(game->m_Dials[0]);
      EXPECT_EQ(game->m_ResetDelay > 0.0f, c.testedAtPress != 0 && press >= c.testedAtPress) << press;
      if (game->m_ResetDelay > 0.0f) break;
    }
    for (int i = 0; i < 12; ++i) game->Update(0.05f);
    // A failed test hides the lights; untested, they stay lit and take no more presses.
    for (ui::UIWidget* l : game->m_DialLights) EXPECT_EQ(l->GetIsVisible(), c.testedAtPress == 0);
    // The right code: the dial whose number each light shows (unlit lights keep their symbol).
    for (int i = 0; i < c.dials && i < c.lights; ++i) game->OnDialReleased(game->m_Dials[size_t(i % 2)]);
    EXPECT_EQ(game->m_bSolved, c.testedAtPress != 0);
  }
}

TEST_F(CombinationTest, TriggersSetTheirVariableOnceAndLightsShowTheStateAtOpening) {
  // Trigger 8 is set before opening: t8's lamp starts on and its light is shown.
  ZAVVars::SetInt(ZAVVars::kTriggerBase + 8, 1);
  Panel("cb_trig", W("triggers_panel", 0, 0, 1, 1, "",
                     W("t7", 0.1f, 0.1f, 0.1f, 0.1f, Img("lamp_off", "lamp_on") + " Text = \"7\",") +
                         W("t8", 0.3f, 0.1f, 0.1f, 0.1f, Img("lamp_off", "lamp_on") + " Text = \"8\",")) +
                       W("trigger_lights_panel", 0, 0, 1, 1, "",
                         W("g7", 0.1f, 0.3f, 0.1f, 0.1f, "Text = \"7\",") + W("g8", 0.3f, 0.3f, 0.1f, 0.1f, "Text = \"8\",")));
  KeptPanel("cb_trig");
  auto game = Open("cb_trig");
  ui::UIWidget* t7 = game->m_Triggers[0].widget;
  ui::UIWidget* t8 = game->m_Triggers[1].widget;
  EXPECT_EQ(Image(t7), "lamp_off");
  EXPECT_EQ(Image(t8), "lamp_on");
  EXPECT_FALSE(game->m_TriggerLights[0]->GetIsVisible());
  EXPECT_TRUE(game->m_TriggerLights[1]->GetIsVisible());
  game->OnTriggerReleased(t7);
  EXPECT_TRUE(ZAVVars::IsTriggerSet(7));
  EXPECT_EQ(Image(t7), "lamp_on");
  game->OnTriggerReleased(t8);  // already set: a second toggle would clear it
  EXPECT_TRUE(ZAVVars::IsTriggerSet(8));
  EXPECT_FALSE(game->m_TriggerLights[0]->GetIsVisible());  // lights keep their opening state
  game.reset();
  EXPECT_EQ(t7->GetSourceText(), "7");
  EXPECT_EQ(Image(t7), "lamp_off");
}

TEST_F(CombinationTest, ColoursArePickedAndPaintOnlyTheLatestDestination) {
  // The held colour is the root's Text plus the pot's colour: "held_" and "red" give "held_red".
  Panel("cb_blend", W("blend_source_panel", 0, 0, 1, 1, "", W("pot", 0.1f, 0.1f, 0.1f, 0.1f, Img("pot_red"))) +
                        W("blend_destination_panel", 0, 0, 1, 1, "",
                          W("c0", 0.5f, 0.5f, 0.1f, 0.1f, Img("cup_red", "cup_blue")) +
                              W("c1", 0.55f, 0.5f, 0.1f, 0.1f, Img("cup_blue", "cup_blue"))) +
                        W("source_root_name", 0, 0, 0.1f, 0.1f, "Text = \"held_\","));
  testenv::LogCapture log;
  auto game = Open("cb_blend");
  // With a source root present, the cursor root is not looked up, so its absence is not logged.
  EXPECT_FALSE(log.Has("Can't find widget cursor_root_name")) << log.All();  // not looked up
  ui::UIWidget* c0 = game->m_Destinations[0].widget;
  ui::UIWidget* c1 = game->m_Destinations[1].widget;
  // (0.57, 0.55) lies inside both cups: c0 spans x 0.5 to 0.6 and c1 spans x 0.55 to 0.65.
  game->OnMouseDown(0, math::Vec2(0.57f, 0.55f));  // nothing held
  EXPECT_EQ(Image(c1), "cup_blue");
  game->OnMouseDown(0, Centre(game->m_ColourSources[0]));
  EXPECT_TRUE(game->m_bHoldingColour);
  EXPECT_EQ(game->m_HeldColour, "held_red");
  game->OnMouseDown(0, math::Vec2(0.57f, 0.55f));  // both cups: the later one only
  EXPECT_FALSE(game->m_bHoldingColour);
  EXPECT_EQ(Image(c1), "cup_red");
  EXPECT_EQ(Image(c0), "cup_blue");
  EXPECT_FALSE(game->m_bSolved);
}

TEST_F(CombinationTest, APanelWithoutPiecesPassesAndTheLastSocketSolvesAtOnce) {
  Panel("cb_empty", "");
  // With no pieces, there is nothing left to solve.
  EXPECT_TRUE(Open("cb_empty")->CheckSolution(true));
  Panel("cb_one", W("sockets_panel", 0, 0, 1, 1, "", W("ITEM_key", 0.1f, 0.1f, 0.1f, 0.1f)));
  auto game = Open("cb_one");
  game->OnInventoryItemDrop(Carry("key"), math::Vec2(0.15f, 0.15f));
  EXPECT_TRUE(game->m_bSolved);
}

TEST_F(CombinationTest, LeavingSolvedStartsTheNextCloseUpAtOnceAndStaysShown) {
  // Of the two end scripts, only "Other()" is kept for the end. The other is the one queued
  // delayed script, while the alpha and scale targets stay at 1, so this close-up stays shown.
  Panel("cb_next", W("sockets_panel", 0, 0, 1, 1, "", W("ITEM_key", 0.1f, 0.1f, 0.1f, 0.1f)) +
                       W("end_script_panel", 0, 0, 1, 1, "",
                         W("e0", 0, 0, 0.1f, 0.1f, "Text = \"Other()\",") +
                             W("e1", 0, 0, 0.1f, 0.1f, "Text = \"StartMinigame('combination[cb_two]')\",")));
  auto game = Open("cb_next");
  game->OnInventoryItemDrop(Carry("key"), math::Vec2(0.15f, 0.15f));
  ASSERT_TRUE(game->m_bSolved);
  game->OnMouseUp(0, math::Vec2(0.9f, 0.9f));  // the click that continues
  EXPECT_TRUE(game->m_bClosing);
  EXPECT_EQ(gameflow::GameFlowManager::GetInstance().GetDelayScriptCount(), 1);
  EXPECT_EQ(game->m_EndScripts, std::vector<std::string>{"Other()"});
  EXPECT_EQ(game->m_AlphaTarget, 1.0f);
  EXPECT_EQ(game->m_ScaleTarget, 1.0f);
}

TEST_F(CombinationTest, TheAutoCheckedPanelSolvesFromItsSavedSockets) {
  const std::string pieces = W("sockets_panel", 0, 0, 1, 1, "", W("ITEM_key", 0.1f, 0.1f, 0.1f, 0.1f));
  Panel("cb017b_2", pieces);
  Panel("cb017b_3", pieces);
  EXPECT_FALSE(Open("cb017b_2")->m_bSolved);
  // Bit 1 is the saved key socket. Only cb017b_2 checks its solution on opening, so it alone opens
  // solved.
  ZAVVars::SetBit(kVar, 1);
  EXPECT_FALSE(Open("cb017b_3")->m_bSolved);  // any other panel waits for an action
  EXPECT_TRUE(Open("cb017b_2")->m_bSolved);
}

TEST_F(CombinationTest, MoreSavedPiecesThanFreeBitsAreReported) {
  std::string sockets;
  // 28 sockets plus 2 items make 30 saved pieces, which open without a report. cb_over's extra
  // socket makes 31, which is reported.
  for (int i = 0; i < 28; ++i) sockets += W("s" + std::to_string(i), 0.0f, 0.0f, 0.01f, 0.01f);
  const std::string items = W("items_panel", 0, 0, 1, 1, "", W("a", 0, 0, 0.01f, 0.01f) + W("b", 0, 0, 0.01f, 0.01f));
  Panel("cb_full", W("sockets_panel", 0, 0, 1, 1, "", sockets) + items);
  Panel("cb_over", W("sockets_panel", 0, 0, 1, 1, "", sockets + W("s28", 0, 0, 0.01f, 0.01f)) + items);
  testenv::LogCapture log;
  Open("cb_full");
  EXPECT_FALSE(log.Has("saved pieces"));
  Open("cb_over");
  EXPECT_TRUE(log.Has("Panel cb_over has 31 saved pieces")) << log.All();
  // Each kind of piece the panel leaves out is logged; the colour cursor's root only without a
  // colour root.
  for (const char* name : {"switches_panel", "dials_panel", "source_root_name", "cursor_root_name", "default_cursor"})
    EXPECT_TRUE(log.Has(std::string("Can't find widget ") + name + "in panel cb_over")) << name << "\n" << log.All();
  EXPECT_FALSE(log.Has("Can't find widget sockets_panel")) << log.All();
}

// The factory names the experiment's panel by the kind, the combination's by the parameter.
TEST_F(CombinationTest, TheFactoryNamesTheExperimentsPanelByItsKind) {
  Panel("experiment", "");
  Panel("ex_cellar", "");
  Panel("cb_cellar", "");
  std::unique_ptr<ZAVMinigameBase> experiment(CreateMinigame("experiment[ex_cellar]", &world));
  ASSERT_NE(experiment, nullptr);
  EXPECT_EQ(experiment->GetPanelName(), "experiment");
  std::unique_ptr<ZAVMinigameBase> combination(CreateMinigame("combination[cb_cellar]", &world));
  ASSERT_NE(combination, nullptr);
  EXPECT_EQ(combination->GetPanelName(), "cb_cellar");
}

TEST_F(CombinationTest, AReleaseLeavesOnlyOverEmptySpaceButTheExperimentAlwaysLeaves) {
  const std::string pieces = W("background", 0.2f, 0.2f, 0.6f, 0.6f, Img("cup_red"));
  Panel("cb_room", pieces);
  Panel("ex_room", pieces);
  const math::Vec2 inside(0.5f, 0.5f), outside(0.05f, 0.05f);
  // Each minigame is updated once with the pointer inside, so its hover is worked out from
  // world.pointer before the release is handled.
  world.pointer = inside;
  auto game = Open("cb_room");
  auto experiment = Open<ZAVMinigameExperiment>("ex_room");
  for (ZAVMinigameCombinationBase* g : {game.get(), static_cast<ZAVMinigameCombinationBase*>(experiment.get())}) {
    g->Update(0.01f);
    g->OnMouseUp(0, inside);
  }
  EXPECT_TRUE(game->m_bHover);
  EXPECT_FALSE(game->m_bClosing);
  // The experiment never reports a hover, so its release leaves even over the background piece.
  EXPECT_FALSE(experiment->m_bHover);
  EXPECT_TRUE(experiment->m_bClosing);
  world.pointer = outside;
  game->Update(0.01f);
  game->OnMouseUp(0, outside);
  EXPECT_TRUE(game->m_bClosing);
}

TEST_F(CombinationTest, NothingActsWhileADialogueIsOpen) {
  Panel("cb_chest", ChestPieces());
  auto game = Open("cb_chest");
  // With a dialogue open, the item release, the drop and the release over empty space are all
  // ignored.
  world.dialogue = true;
  game->OnItemReleased(game->m_Items[0]);
  game->OnInventoryItemDrop(Carry("key"), math::Vec2(0.15f, 0.15f));
  game->OnMouseUp(0, math::Vec2(0.9f, 0.9f));
  EXPECT_TRUE(game->m_Items[0]->GetIsVisible());
  EXPECT_FALSE(game->m_Sockets[0]->GetIsVisible());
  EXPECT_FALSE(game->m_bClosing);
}

}  // namespace
