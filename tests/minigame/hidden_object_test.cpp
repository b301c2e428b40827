// The hidden-object room driven headless: clues cut down and sorted, finds that fly and fade
// into the win, misses that spin the pointer, progress restored from the minigame's variable.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>

#include "foundation/game_application.h"
#include "foundation/game_rms.h"
#include "foundation/mouse_manager.h"
#include "foundation/random.h"
#include "game/game_test_env.h"
#include "game/item_database.h"
#include "game/zav_game_item.h"
#include "game/zav_vars.h"
#include "graphics/surface.h"
#include "minigame/minigame_factory.h"
#include "minigame/minigame_test_world.h"
#include "minigame/zav_minigame_hiddenobj.h"
#include "support/fake_graphics.h"
#include "ui/ui_list_widget.h"

namespace {

constexpr int32_t kVar = 140;

class ClueWorld : public minigametest::TestWorld {
 public:
  ClueWorld() {
    bar.Create("panel_bottom", math::Vec2(0.0f, 0.85f), math::Vec2(1.0f, 0.15f));
    list.Create("inv_list", math::Vec2(0.1f, 0.0f), math::Vec2(0.6f, 0.12f));
  }
  ui::UIListWidget* GetClueList() override { return &list; }
  void SetInputBlocked(bool blocked) override { inputBlocked = blocked; }
  void SetItemQuantityText(const std::string& text) override { quantity = text; }
  void SetHiddenObjectPanelVisible(bool visible) override { panelShown = visible; }
  void ShowHintAt(const math::Vec2& point) override {
    hint = point;
    ++hints;
  }
  math::Vec2 hint;
  int hints = 0;
  ui::UIWidget bar{nullptr, "panel_bottom"};
  ui::UIListWidget list{&bar, "inv_list"};
  bool inputBlocked = false;
  bool panelShown = false;
  std::string quantity;
};

class HiddenObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gfx.loadWidth = 64;
    gfx.loadHeight = 64;
    gfx.surface.mask = std::make_unique<AlphaMask>(AlphaMask{4, 4, std::vector<uint8_t>(16, 255)});
    math::Random::GetInstance().Seed(3);
    env.Write("ui/ho.ui", "Panel = { Name = \"ho\", Pos = { 0, 0 }, Size = { 1, 1 } }\n");
  }
  // A room of a background, `plain` findable items and `rewards` inventory items in a row.
  void Room(int plain, int rewards) {
    std::string layers = "Layers = {\n{ Name = \"#ho_bg\", Image = \"ho/bg.png\", X = 0, Y = 0, Width = 1024, Height = 768 },\n";
    std::string items = "ITEMS = {\n";
    for (int i = 0; i < plain + rewards; ++i) {
      const std::string id = "ho_" + std::to_string(i);
      layers += "{ Name = \"" + id + "\", Image = \"ho/" + id + ".png\", X = " + std::to_string(20 + 60 * i) +
                ", Y = 100, Width = 50, Height = 50 },\n";
      // Names sort in reverse of the room order.
      items += "{ StringID = \"" + id + "\", Name = \"ITEM_" + std::string(1, char('z' - i)) + "\", IsShown = true" +
               (i >= plain ? ", IsInventoryItem = true" : "") + " },\n";
    }
    env.Write("rooms/ho.lua", layers + "}\n");
    env.Write("rooms/ho_nolist.lua", layers + "}\n");
    env.Write("infos/items.lua", items + "}\n");
    ASSERT_TRUE(ItemDatabase::GetInstance().Load());
  }
  std::unique_ptr<ZAVMinigameHiddenObj> Open(const std::string& text = "rooms/ho.lua") {
    auto game = std::make_unique<ZAVMinigameHiddenObj>(&world, "ho", text, kVar);
    game->Init();
    return game;
  }
  static math::Vec2 Centre(const ZAVGameItem* item) { return item->m_Sprite.m_Pos + item->m_Sprite.m_Size * 0.5f; }
  ZAVGameItem* Listed(ZAVMinigameHiddenObj& game, bool listed) {
    for (ZAVGameItem* item : game.m_RoomItems)
      if (item->m_pItemData && game.FindClue(item, nullptr, nullptr) == listed) return item;
    return nullptr;
  }
  void Run(ZAVMinigameHiddenObj& game, float seconds) {
    for (float t = 0.0f; t < seconds; t += 0.05f) {
      game.Update(0.05f);
      game.Render(math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f));
    }
  }

  gametest::Env env{"hidden_object"};
  fakegfx::FakeGraphics gfx;
  ClueWorld world;
};

TEST_F(HiddenObjectTest, AFirstPlayListsNineCluesSortedByNameKeepingEveryReward) {
  Room(12, 2);
  auto game = Open();
  EXPECT_EQ(game->m_ClueCount, 9);
  EXPECT_TRUE(world.panelShown);
  EXPECT_EQ(world.quantity, "9");
  int listed = 0, taken = 0;
  for (ZAVGameItem* item : game->m_RoomItems) {
    if (!item->m_pItemData) continue;
    if (game->FindClue(item, nullptr, nullptr)) ++listed;
    else if (item->m_bTaken) ++taken;
  }
  EXPECT_EQ(listed, 9);
  EXPECT_EQ(taken, 5);
  // The list sits within the HUD's bottom bar.
  EXPECT_NEAR(world.list.GetPosition().x, 0.050837f, 1e-5f);
  EXPECT_NEAR(world.list.GetPosition().y, 0.85f + 0.007813f, 1e-5f);
  for (int i = 12; i < 14; ++i) EXPECT_TRUE(game->FindClue(game->m_RoomItems[size_t(i + 1)], nullptr, nullptr));
  EXPECT_EQ(game->m_Rewards.size(), 2u);
  // Row by row, three to a row, ascending names.
  std::string previous;
  for (int32_t row = 0; row < 3; ++row)
    for (int32_t column = 0; column < 3; ++column) {
      const std::string name = world.list.GetItemText(row, column);
      EXPECT_LT(previous, name);
      previous = name;
    }
  // A taken-out item stays drawn but a click on it is a miss.
  ZAVGameItem* out = Listed(*game, false);
  ASSERT_NE(out, nullptr);
  ASSERT_TRUE(out->m_pItemData);
  game->OnMouseUp(0, Centre(out));
  EXPECT_EQ(game->m_MissCount, 1);
  EXPECT_TRUE(game->m_Flights.empty());
}

// The demo's bar sits low on the screen: the list's three rows end above the screen's bottom,
// where a list of the full height would cut its last row; a higher bar keeps the full height.
TEST_F(HiddenObjectTest, TheCluesThirdRowStaysOnTheScreen) {
  Room(12, 0);
  for (const float barY : {0.85f, 0.88997f}) {
    SCOPED_TRACE(barY);
    world.bar.SetPosition(math::Vec2(0.0f, barY));
    auto game = Open();
    const float bottom = world.list.GetPosition().y + world.list.GetSize().y;
    EXPECT_LE(bottom, 0.997f);
    EXPECT_GT(world.list.GetSize().y, 0.09f);
    EXPECT_NEAR(world.list.GetRowHeight(2, true), world.list.GetSize().y * 0.9995f / 3.0f, 1e-6f);
    if (barY < 0.86f) EXPECT_NEAR(world.list.GetSize().y, 0.117188f, 1e-6f);
  }
}

// A profile named with the cheat word gets the developer's list: 21 clues in 7 rows of 3, placed
// at (0.05, -0.1) within the HUD's bar, 0.63 x 0.2.
TEST_F(HiddenObjectTest, TheDevelopersListHoldsTwentyOneCluesOverTheBar) {
  ASSERT_TRUE(env.rms->AddProfile(kDefaultCheatName, "", "english"));
  ASSERT_TRUE(g_pGameApp->IsCheating());
  Room(25, 0);
  auto game = Open();
  EXPECT_EQ(game->m_ClueCount, 21);
  EXPECT_EQ(world.list.GetRowC(), 7);
  EXPECT_EQ(world.list.GetColumnC(), 3);
  EXPECT_NEAR(world.list.GetPosition().x, 0.0f + 0.05f, 1e-5f);
  EXPECT_NEAR(world.list.GetPosition().y, 0.85f - 0.1f, 1e-5f);
  EXPECT_NEAR(world.list.GetSize().x, 0.63f, 1e-5f);
  EXPECT_NEAR(world.list.GetSize().y, 0.2f, 1e-5f);
  EXPECT_NEAR(world.list.GetRowHeight(0, true), 0.2f * 0.9995f / 7.0f, 1e-6f);
  for (int32_t column = 0; column < 3; ++column) EXPECT_NEAR(world.list.GetColumnWidth(column), 0.63f * 0.9995f / 3.0f, 1e-6f);
  int listed = 0;
  for (ZAVGameItem* item : game->m_RoomItems)
    if (item->m_pItemData && game->FindClue(item, nullptr, nullptr)) ++listed;
  EXPECT_EQ(listed, 21);
}

// The factory names the panel after the room: the text after the first "/" (else from the
// start) and before the last "." (else to the end).
TEST_F(HiddenObjectTest, TheFactoryNamesThePanelAfterTheRoom) {
  Room(1, 0);
  for (const char* text : {"rooms/ho.lua", "ho.lua", "rooms/ho", "ho"}) {
    std::unique_ptr<ZAVMinigameBase> game(CreateMinigame(std::string("hidden_object[") + text + "]", &world));
    ASSERT_NE(game, nullptr) << text;
    EXPECT_EQ(game->GetPanelName(), "ho") << text;
  }
}

TEST_F(HiddenObjectTest, RewardsAloneOutnumberingTheCluesStopTheCutDown) {
  Room(2, 11);
  auto game = Open();
  int listed = 0;
  for (ZAVGameItem* item : game->m_RoomItems) listed += game->FindClue(item, nullptr, nullptr) ? 1 : 0;
  EXPECT_EQ(listed, 11);  // every reward stayed a candidate
  EXPECT_EQ(game->m_ClueCount, 9);
  EXPECT_EQ(world.quantity, "11");
  EXPECT_EQ(game->m_Rewards.size(), 11u);
}

TEST_F(HiddenObjectTest, AFindFliesToItsClueFadesAndTheLastFadeWins) {
  Room(3, 0);
  auto game = Open();
  ASSERT_EQ(game->m_ClueCount, 3);
  ZAVGameItem* item = game->m_RoomItems[2];
  game->OnMouseUp(0, Centre(item));
  ASSERT_EQ(game->m_Flights.size(), 1u);
  EXPECT_TRUE(ZAVVars::TestBit(kVar, 2));
  EXPECT_TRUE(item->m_bTaken);
  int32_t row = 0, column = 0;
  ASSERT_TRUE(game->FindClue(item, &row, &column));
  EXPECT_EQ(world.list.GetCell(row, column, false)->m_Color, ZAVMinigameHiddenObj::kGrey);
  // A second click on it is a miss: it is no longer in the room.
  game->OnMouseUp(0, Centre(item));
  EXPECT_EQ(game->m_MissCount, 1);
  // It swells to 1.2 first, then flies.
  game->Update(0.2f);
  EXPECT_NEAR(game->m_Flights[0].scale, 1.1f, 1e-4f);
  EXPECT_EQ(game->m_Flights[0].position.x, item->m_Sprite.m_Pos.x);
  for (ZAVGameItem* other : {game->m_RoomItems[1], game->m_RoomItems[3]}) game->OnMouseUp(0, Centre(other));
  EXPECT_EQ(game->m_MissCount, 0);
  Run(*game, 2.0f);
  EXPECT_FALSE(game->m_Flights[0].flying);
  EXPECT_FALSE(game->m_bSolved);  // the last ones are still fading out
  Run(*game, 1.5f);
  EXPECT_TRUE(game->m_bSolved);
}

TEST_F(HiddenObjectTest, HintsPointAtItemsStillToFindAndHelpComesOnceAfterAMinute) {
  Room(2, 0);
  auto game = Open("rooms/ho_nolist.lua");
  EXPECT_FALSE(game->m_bListShown);
  game->OnMouseUp(0, Centre(game->m_RoomItems[1]));
  EXPECT_EQ(world.quantity, "1");  // without the list the quantity counts down
  EXPECT_TRUE(game->ShowHint());
  EXPECT_NEAR(world.hint.x, Centre(game->m_RoomItems[2]).x, 1e-5f);
  game->OnMouseUp(0, Centre(game->m_RoomItems[2]));
  EXPECT_FALSE(game->ShowHint());
  EXPECT_EQ(world.hints, 1);

  auto other = Open();
  for (int i = 0; i < 1190; ++i) other->Update(0.05f);
  EXPECT_EQ(world.bubble, "");
  for (int i = 0; i < 20; ++i) other->Update(0.05f);
  EXPECT_EQ(world.bubble, "HELP_POPUP_TXT");
  EXPECT_EQ(ZAVVars::GetInt(ZAVMinigameHiddenObj::kHelpShownVar), 1);
}

TEST_F(HiddenObjectTest, FoundItemsOfAnEarlierPlayStayFoundAndCountForTheWin) {
  Room(12, 0);
  ZAVVars::SetInt(kVar + ZAVMinigameBase::kStartedOffset, 1);  // played before: nothing is cut down
  ZAVVars::SetBit(kVar, 0);  // the completed-panel bit: the background has no record
  ZAVVars::SetBit(kVar, 1);
  ZAVVars::SetBit(kVar, 4);
  auto game = Open();
  EXPECT_EQ(game->m_RoomItems[0]->m_Alpha, 1.0f);
  EXPECT_EQ(game->m_ClueCount, 9);
  EXPECT_EQ(world.quantity, "12");
  ASSERT_EQ(game->m_Flights.size(), 2u);
  for (const FoundItemFlight& f : game->m_Flights) {
    EXPECT_FALSE(f.flying);
    EXPECT_EQ(f.item->m_Alpha, 0.0f);
  }
}

TEST_F(HiddenObjectTest, FiveMissesInARowSpinThePointerUntilTheCircleCloses) {
  Room(3, 0);
  const math::Vec2 nothing(0.9f, 0.6f);
  const struct {
    std::string clicks;  // m: a miss, h: a hit
    bool spins;
  } cases[] = {{"mmmm", false}, {"mmmmhmmmm", false}, {"mmmmm", true}, {"hmmmmm", true}};
  for (const auto& c : cases) {
    world.inputBlocked = false;
    ZAVVars::SetInt(kVar, 0);
    auto game = Open();
    size_t next = 1;
    for (char click : c.clicks)
      game->OnMouseUp(0, click == 'm' ? nothing : Centre(game->m_RoomItems[next++]));
    EXPECT_EQ(game->m_SpinTimer.GetRemaining() > 0.0f, c.spins) << c.clicks;
    EXPECT_EQ(world.inputBlocked, c.spins) << c.clicks;
  }
  auto game = Open();
  for (int i = 0; i < 5; ++i) game->OnMouseUp(0, nothing);
  // The spin: the radius of the pointer's circle opens to 0.05, closes from 75 % of the time
  // on, and the spin ends when it is closed, within the five seconds.
  float widest = 0.0f, elapsed = 0.0f, openedAt = 0.0f;
  while (!game->m_SpinTimer.IsDone() && elapsed < 6.0f) {
    game->Update(0.05f);
    elapsed += 0.05f;
    if (game->m_SpinRadius > widest) openedAt = elapsed;
    widest = std::max(widest, game->m_SpinRadius);
  }
  EXPECT_NEAR(widest, 0.05f, 1e-4f);
  EXPECT_NEAR(openedAt, 0.5f, 0.051f);
  EXPECT_EQ(game->m_SpinRadius, 0.0f);
  EXPECT_LE(elapsed, 5.0f + 1e-3f);
  game->Update(0.05f);
  EXPECT_FALSE(world.inputBlocked);
}

}  // namespace

namespace {

// The demo's attic: its room, items and panel fit together.
TEST_F(HiddenObjectTest, TheDemoAtticListsNineCluesWithTheCompassAmongThem) {
  char old[4096];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(chdir(OSTREL_SOURCE_DIR "/data"), 0);
  ASSERT_TRUE(ItemDatabase::GetInstance().Load());
  {
    auto game = std::make_unique<ZAVMinigameHiddenObj>(&world, "ho_tower", "rooms/ho_tower.lua", kVar);
    game->Init();
    EXPECT_EQ(game->m_RoomItems.size(), 13u);
    EXPECT_EQ(game->m_ClueCount, 9);
    EXPECT_EQ(game->m_Rewards, std::vector<std::string>{"ho_compass"});
    ZAVGameItem* compass = game->FindItem("ho_compass");
    ASSERT_NE(compass, nullptr);
    EXPECT_TRUE(game->FindClue(compass, nullptr, nullptr));
    EXPECT_NE(game->m_pPanel, nullptr);
  }
  ASSERT_EQ(chdir(old), 0);
}

}  // namespace
