// The demo's files that every minigame reads by fixed names: the effects of the opening poof,
// the completion burst and the fairy's flight, the fairy's sprite, and the found-item popup of
// rewards; the board editors' options panel with its script.
#include <gtest/gtest.h>
#include <unistd.h>

#include <lua.hpp>

#include <string>

#include "foundation/console.h"
#include "game/item_database.h"
#include "minigame/zav_minigame_base.h"
#include "scene/part2d.h"
#include "support/fake_graphics.h"
#include "support/log_capture.h"
#include "ui/sprite_set.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

namespace {

// A minigame that only hands out rewards.
class RewardGame : public ZAVMinigameBase {
 public:
  RewardGame() : ZAVMinigameBase(nullptr, "", -1) {}
  void StartLevel() override {}
};

class MinigameDemoData : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(chdir(OSTREL_SOURCE_DIR "/data"), 0); }
  fakegfx::FakeGraphics g;
};

TEST_F(MinigameDemoData, TheFrameEffectsLoad) {
  testenv::LogCapture log;
  for (const char* file : {"effects/poof.p2d", "effects/popup_fx.p2d", "effects/fairy.p2d"}) {
    part2d::Part2D effect;
    ASSERT_TRUE(effect.Load(file)) << file;
    EXPECT_GE(effect.GroupC(), 1) << file;
  }
  EXPECT_FALSE(log.Has("MSG_WARNING")) << log.All();
  EXPECT_FALSE(log.Has("MSG_ERROR")) << log.All();
}

TEST_F(MinigameDemoData, TheFairySpriteIsInTheEffectsSet) {
  testenv::LogCapture log;
  ui::SpriteSet::GetInstance().Load("effects/sprites.lua");
  EXPECT_NE(ui::SpriteSet::GetInstance().GetSprite("ui_fairy_on"), nullptr);
  EXPECT_FALSE(log.Has("Missing Sprite")) << log.All();
}

// A reward shows in the middle of the screen: the minigame centres the item's picture on (0.215,
// 0.3) of the popup's box, which is the middle of the box's width.
TEST_F(MinigameDemoData, TheRewardPopupShowsItsItemInTheMiddleOfTheScreen) {
  g.loadWidth = g.loadHeight = 128;  // the items' large pictures
  ASSERT_TRUE(ItemDatabase::GetInstance().Load());
  ui::UIWidget* popup = ui::GetUIMan().AddPanel("ui/found_rake.ui");
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->GetName(), "found_rake");
  ui::UIWidget* image = popup->GetWidgetByName("rakeimg");
  ASSERT_NE(image, nullptr);
  ui::UIWidget* ok = popup->GetWidgetByName("PromptOK");
  ASSERT_NE(ok, nullptr);
  RewardGame game;
  game.m_Rewards = {"ho_compass"};
  game.LoadRewards();
  game.ShowRewardPrompt();
  EXPECT_EQ(game.m_PendingReward, "ho_compass");
  ui::UIWidget* box = popup->GetWidgetByName("box");
  ASSERT_NE(box, nullptr);
  const math::Vec2 p = box->GetPosition(), s = box->GetSize();
  const float middle = p.x + s.x / 2.0f;
  EXPECT_NEAR(middle, 0.5f, 0.005f);
  EXPECT_NEAR(image->GetPosition().x + image->GetSize().x / 2.0f, middle, 0.005f);
  EXPECT_NEAR(ok->GetPosition().x + ok->GetSize().x / 2.0f, middle, 0.005f);
  // The picture lies between the title and the button, inside the box.
  EXPECT_GT(image->GetPosition().y, popup->GetWidgetByName("found_title")->GetPosition().y);
  EXPECT_LT(image->GetPosition().y + image->GetSize().y, ok->GetPosition().y);
  EXPECT_GT(p.y + s.y, ok->GetPosition().y + ok->GetSize().y);
  ui::GetUIMan().Shutdown();
}

// The options panel lists a mode's pictures five rows at a time; the wheel's scripts move the
// list one row and stop at its ends; a row hands its picture to the mode.
TEST_F(MinigameDemoData, TheOptionsPanelScrollsTheEditorsPictures) {
  console::Console& console = console::Console::GetInstance();
  console.Init("scripts/console.lua");
  ui::UIWidget::RegisterLua(console.GetLuaState());
  ui::UIManager::RegisterLua(console.GetLuaState());
  console.Do("taken = '' ShowEnvList('decals', function(image) taken = image end)");
  ui::UIWidget* panel = ui::GetUIMan().GetPanel("table_options");
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->GetIsVisible());
  auto row = [&](int i) { return panel->GetWidgetByName("env_" + std::to_string(i))->GetText(); };
  EXPECT_EQ(row(1), "leaf");
  console.Do("ScrollEnvUp()");
  EXPECT_EQ(row(1), "leaf");
  for (int i = 0; i < 4; ++i) console.Do("ScrollEnvDown()");
  EXPECT_EQ(row(1), "light");  // seven pictures: two rows down at most
  EXPECT_EQ(row(5), "sparkle");
  console.Do("PickEnv(2)");
  lua_State* L = console.GetLuaState();
  lua_getglobal(L, "taken");
  EXPECT_STREQ(lua_tostring(L, -1), "decals/cloud.png");
  lua_pop(L, 1);
  console.Do("CloseEnvList()");
  EXPECT_FALSE(panel->GetIsVisible());
  ui::GetUIMan().Shutdown();
  console.Shutdown();
}

}  // namespace
