// A dialogue started by a room script stays open in the world until it has been read: the world
// builds the one dialogue class its pop-up is made of, on the demo's own story table and panel.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "foundation/console.h"
#include "game/game_test_env.h"
#include "game/item_database.h"
#include "game/zav_dialogue.h"
#include "game/zav_game.h"
#include "gameflow/game_flow_manager.h"
#include "ui/ui_widget.h"

namespace {

const std::string kData = std::string(OSTREL_SOURCE_DIR) + "/data";

// The bedroom of the demo's data as the world.
class WorldDialogue : public ::testing::Test {
 protected:
  void SetUp() override {
    gametest::GivePictureMasks(gfx, 255);
    ASSERT_EQ(chdir(kData.c_str()), 0);
    ASSERT_TRUE(ItemDatabase::GetInstance().Load());
    ASSERT_TRUE(console::Console::GetInstance().Init(kData + "/scripts/console.lua"));
    world = std::make_unique<ZAVGame>();
    ASSERT_TRUE(world->Load("rooms/bedroom.lua"));
    gametest::HidePopupPanels();
  }
  void TearDown() override {
    world.reset();
    gameflow::GameFlowManager::GetInstance().CancelTaggedScripts("");
  }

  gametest::Env env{"world_dialogue"};
  fakegfx::FakeGraphics gfx;
  std::unique_ptr<ZAVGame> world;
};

TEST_F(WorldDialogue, AStartedDialogueStaysOpenUntilRead) {
  world->StartCutscene("rm001_fairy_2a");
  for (int i = 0; i < 30; ++i) world->Tick(0.016f);
  ZAVCutscene* dialogue = world->GetDialogue();
  ASSERT_NE(dialogue, nullptr);
  EXPECT_FALSE(dialogue->IsDone());
  EXPECT_EQ(dialogue->m_StoryName, "rm001_fairy_2a");
  ASSERT_NE(dialogue->m_pPanel, nullptr);
  EXPECT_TRUE(dialogue->m_pPanel->GetIsVisible());
  EXPECT_TRUE(world->IsDialogueOpen());
}

TEST_F(WorldDialogue, ItIsReadOnceItsPortraitHasSlidIn) {
  EXPECT_FALSE(world->IsDialogueReading());
  world->StartCutscene("rm001_fairy_2a");
  world->Tick(0.016f);
  world->Tick(0.016f);
  EXPECT_FALSE(world->IsDialogueReading());  // the portrait still slides in
  for (int i = 0; i < 60; ++i) world->Tick(0.016f);
  EXPECT_TRUE(world->IsDialogueReading());
  world->GetDialogue()->m_State = ZAVCutscene::kSlidingOut;
  EXPECT_FALSE(world->IsDialogueReading());
}

TEST_F(WorldDialogue, ADialogueStartedOverAnotherLeavesNoDimmingBehind) {
  // The running dialogue is of another size than the next, so the next never takes its address.
  struct Larger : ZAVCutscene {
    using ZAVCutscene::ZAVCutscene;
    char pad[4096] = {};
  };
  world->m_pDialogue = new Larger("rm001_fairy_2a", world.get());
  world->AddDimRequest(world->m_pDialogue, 0.5f);
  world->StartCutscene("rm001_fairy_2a");
  for (int i = 0; i < 40; ++i) world->Tick(0.016f);
  EXPECT_FLOAT_EQ(world->GetDarkening(), 0.5f);
  ASSERT_NE(world->GetDialogue(), nullptr);
  world->GetDialogue()->m_bDone = true;
  for (int i = 0; i < 60; ++i) world->Tick(0.016f);
  EXPECT_EQ(world->GetDialogue(), nullptr);
  EXPECT_FLOAT_EQ(world->GetDarkening(), 0.0f);
}

}  // namespace
