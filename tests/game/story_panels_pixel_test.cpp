// The demo's journal drawn on the offscreen device: opened through the scripts' pop-up helper,
// its first page shows on the book, and the hit test follows the book picture's own alpha.
#include <gtest/gtest.h>
#include <unistd.h>

#include "foundation/console.h"
#include "foundation/script_bindings.h"
#include "game/zav_journal.h"
#include "game/zav_tutorial.h"
#include "support/pixel_fixture.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

namespace {

class StoryPanelPixels : public testgfx::PixelFixture {
 protected:
  void SetUp() override {
    ASSERT_EQ(chdir(OSTREL_SOURCE_DIR "/data"), 0);
    PixelFixture::SetUp();
    console::Console& c = console::Console::GetInstance();
    c.Init("scripts/console.lua");
    c.SetEcho(false);
    script::RegisterMathLua(c.GetLuaState());
    ui::UIManager::RegisterLua(c.GetLuaState());
  }
  void TearDown() override {
    ui::GetUIMan().Shutdown();
    PixelFixture::TearDown();
  }
  void Frame() {
    Begin(0xFF000000u);
    ui::GetUIMan().Render();
    End();
  }
};

TEST_F(StoryPanelPixels, TheJournalOpensOnItsBookAndHitsOnlyItsPages) {
  ZAVJournal journal(nullptr);
  journal.SetupUI();
  ASSERT_NE(journal.m_pMainPanel, nullptr);
  journal.HidePanel();
  journal.Show("");
  ASSERT_TRUE(journal.IsVisible());
  EXPECT_EQ(journal.m_pTitle->GetSourceText(), "JN001_001_TITLE");
  Frame();
  // Parchment on the left page below the picture, night blue in the picture's sky.
  const uint32_t page = At(250, 64 + 420);
  EXPECT_GT(int((page >> 16) & 0xFF), 200);
  EXPECT_GT(int(page & 0xFF), 120);
  const uint32_t sky = At(int(0.145f * 1024) + 40, 64 + int(0.16f * 768) + 40);
  EXPECT_LT(int((sky >> 16) & 0xFF), 100);

  EXPECT_TRUE(journal.IsOverJournal(math::Vec2(0.5f, 0.5f)));
  EXPECT_TRUE(journal.IsOverJournal(math::Vec2(0.04f, 0.5f)));  // the cover
  EXPECT_FALSE(journal.IsOverJournal(math::Vec2(0.002f, 0.5f)));  // beside the book, inside its picture
  EXPECT_FALSE(journal.IsOverJournal(math::Vec2(0.5f, 0.95f)));
  journal.Hide();
  EXPECT_FALSE(journal.IsVisible());
}

// The spotlight dims the room around it through the light layer and leaves its centre lit.
TEST_F(StoryPanelPixels, TheTutorialSpotlightDimsAllButItsSpot) {
  ZAVTutorial tutorial;
  tutorial.SetStep(4);
  for (int i = 0; i < 30; ++i) tutorial.Tick(0.05f);
  ASSERT_FLOAT_EQ(tutorial.m_Radius, tutorial.m_TargetRadius);
  Begin(0xFFFFFFFFu);
  tutorial.Render();
  End();
  const uint32_t spot = At(int(0.63f * 1024), int(0.69f * 768));
  const uint32_t away = At(40, 40);
  EXPECT_GT(int(spot & 0xFF), 200);
  EXPECT_LT(int(away & 0xFF), 130);
  EXPECT_GT(int(away & 0xFF), 60);  // dimmed, not blacked out
}

}  // namespace
