// The credits screen without a device: the credits list with its font marks, the lines handed
// out in a loop as they rise, and where the return button leads.
#include "game/zav_credit_state.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "foundation/console.h"
#include "foundation/log.h"
#include "game/game_test_env.h"
#include "gameflow/game_flow_manager.h"
#include "support/fake_graphics.h"
#include "support/test_env.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

namespace {

TEST(ZAVCredits, TextsLoopWithTheirFontsAndReturnGoesBackOrOn) {
  util::Log::GetInstance().SetDebuggerOutput(false);
  gametest::Env env("zav_credits");
  ASSERT_TRUE(console::Console::GetInstance().Init(testenv::Fixture("console/console.lua")));
  console::Console::GetInstance().SetEcho(false);
  env.Write("scripts/credits.lua", "CREDITS = { '#Title', '*Heading', 'plain', '#', 42 }\n");
  std::string lines;
  for (int i = 0; i < 15; ++i)
    lines += " { Name = 'Credits" + std::to_string(i) + "', Pos = { 0.2, 0.5 }, Size = { 0.5, 0.05 } },";
  env.Write("ui/credits.ui", "Panel = { Name = 'credits', Children = {" + lines +
                                 " { Name = 'ReturnWidget' }, { Name = 'game_time_label' } } }\n");
  env.Write("ui/game_screen.ui", "Panel = { Name = 'game_screen' }\n");
  fakegfx::FakeGraphics gfx;

  ZAVCreditState state(nullptr, "ui/credits.ui", "", "");
  const auto& texts = state.GetTexts();
  ASSERT_EQ(texts.size(), 5u);
  const std::pair<const char*, int32_t> expected[] = {{"Title", 2}, {"Heading", 1}, {"plain", 0}, {"", 2}, {"", 0}};
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(texts[i].text, expected[i].first) << i;
    EXPECT_EQ(texts[i].font, expected[i].second) << i;
  }

  env.rms->SetInt(50, 3725);
  env.rms->Save();  // entering reads the save file again
  ASSERT_TRUE(state.Enter());
  ui::UIWidget* panel = ui::GetUIMan().GetPanel("credits");
  EXPECT_EQ(panel->GetWidgetByName("game_time_label")->GetText(), "1:02:05");
  EXPECT_FALSE(ui::GetUIMan().GetPanel("game_screen")->GetIsVisible());
  // Lines 0 .. 14 took texts 0, 1, 2, 3, 4, 0, 1, ... from the bottom of the screen.
  const auto& line = state.GetLines();
  EXPECT_EQ(line[0].widget->GetText(), "Title");
  EXPECT_EQ(line[0].widget->GetFont(), "BigFont");
  EXPECT_EQ(line[1].widget->GetFont(), "StoryText");
  EXPECT_EQ(line[2].widget->GetFont(), "SmallFont");
  EXPECT_EQ(line[5].widget->GetText(), "Title");
  EXPECT_EQ(line[6].widget->GetText(), "Heading");
  EXPECT_FLOAT_EQ(line[3].widget->GetPosition().x, 0.2f);

  // A line rises from the bottom to just above the top in 14 s, then takes the next text.
  state.Update(0.5f);  // line 0 ran out at once and starts again at the bottom, its 14 s whole
  EXPECT_EQ(line[0].widget->GetText(), "Title");  // text 15 of the loop
  state.Update(7.0f);
  EXPECT_NEAR(line[0].widget->GetPosition().y, 1.0f - 0.5f * 1.1f, 1e-3f);  // half way

  // Back to the menu, or on with the game.
  gameflow::GameFlowManager& flow = gameflow::GameFlowManager::GetInstance();
  flow.CancelTaggedScripts("");
  state.OnReturn();
  state.m_bReturnToMenu = false;
  state.OnReturn();
  EXPECT_EQ(gametest::QueuedScripts(),
            (std::vector<std::string>{"GoToState(\"menu\") @0.010000",
                                      "GoToState(\"game\", \"GetGame():StartGame(false)\") @0.050000"}));
  flow.CancelTaggedScripts("");
  state.Exit();
}

}  // namespace
