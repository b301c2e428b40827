// The minigame base driven headless: the start flag and room-script lock, the opening fade,
// the skip timer, leaving solved and unsolved, and the owner's close poll.
#include "minigame/zav_minigame_base.h"

#include <gtest/gtest.h>

#include <string>

#include "game/game_test_env.h"
#include "game/zav_vars.h"
#include "gameflow/game_flow_manager.h"
#include "minigame/room_script_data.h"
#include "minigame/zav_animation.h"
#include "minigame/zav_minigame_world.h"

namespace {

class TestWorld : public ZAVMinigameWorld {
 public:
  bool HasHUD() const override { return true; }
  bool IsDialogueOpen() const override { return dialogue; }
  math::Vec2 GetPointer() const override { return math::Vec2(0.5f, 0.5f); }
  void RemoveDimRequest(const ZAVMinigameBase*) override { ++dimRemoved; }
  const ZAVMinigameBase* GetPreviousMinigame() const override { return nullptr; }
  void SetInfoBarText(const std::string&, bool, bool) override {}
  void SlideInventoryIn() override {}
  bool IsInputBlocked() const override { return false; }
  bool IsDraggingItem() const override { return false; }
  bool IsHintActive() const override { return false; }
  void StopHint() override {}
  void ShowRandomSubmitFailText() override {}
  void SetupScreen() override {}
  ZAVAnimationList& GetAnimations() override { return animations; }

  bool dialogue = false;
  int dimRemoved = 0;
  ZAVAnimationList animations;
};

class TestGame : public ZAVMinigameBase {
 public:
  using ZAVMinigameBase::ZAVMinigameBase;
  void StartLevel() override { ++levels; }
  void ResetPuzzle() override { ++resets; }
  int levels = 0;
  int resets = 0;
};

class MinigameBaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env.Write("infos/room_scripts.lua", R"lua(
      ROOM_SCRIPTS = {
        { Room = "testgame", Script = "Hello()", Delay = 0.5 },
        { Room = "testgame", Script = "Later()", Delay = 2 },
      })lua");
    RoomScriptData::GetInstance().Load("infos/room_scripts.lua");
    gameflow::GameFlowManager::GetInstance().CancelTaggedScripts("");
  }
  void TearDown() override { gameflow::GameFlowManager::GetInstance().CancelTaggedScripts(""); }
  void Run(ZAVMinigameBase& game, float seconds) {
    for (float t = 0.0f; t < seconds - 1e-4f; t += 0.1f) game.Update(0.1f);
  }

  gametest::Env env{"minigame_base"};
  TestWorld world;
};

TEST_F(MinigameBaseTest, FirstStartLocksForTheRoomScriptsAndCancelsThemOnExit) {
  {
    TestGame game(&world, "testgame", 105);
    game.Init();
    EXPECT_EQ(game.levels, 1);
    EXPECT_FALSE(game.m_bPlayedBefore);
    EXPECT_EQ(ZAVVars::GetInt(305), 1);
    EXPECT_FALSE(game.m_bInputAllowed);
    EXPECT_EQ(gameflow::GameFlowManager::GetInstance().GetDelayScriptCount(), 2);
    Run(game, 1.0f);
    EXPECT_TRUE(game.IsFadedIn());
    EXPECT_FALSE(game.m_bInputAllowed);  // the 2 s lock still runs
    Run(game, 1.1f);
    EXPECT_TRUE(game.m_bInputAllowed);
    game.Leave();
    EXPECT_EQ(game.m_CloseDelay, 0.001f);
    EXPECT_FALSE(game.IsReadyToClose());
    Run(game, 0.3f);
    EXPECT_FALSE(game.IsReadyToClose());  // the fade runs 0.5 s
    Run(game, 0.3f);
    EXPECT_TRUE(game.IsReadyToClose());
    game.Exit();
    EXPECT_EQ(gameflow::GameFlowManager::GetInstance().GetDelayScriptCount(), 0);
    EXPECT_NE(ZAVVars::GetInt(105), ZAVMinigameBase::kCompletedValue);
  }
  // The second start queues nothing and is not locked.
  TestGame again(&world, "testgame", 105);
  EXPECT_TRUE(again.m_bPlayedBefore);
  EXPECT_TRUE(again.m_bInputAllowed);
  EXPECT_EQ(gameflow::GameFlowManager::GetInstance().GetDelayScriptCount(), 0);
}

TEST_F(MinigameBaseTest, SkipTimerAndSolvedLeaving) {
  TestGame game(&world, "", 101);
  game.Init();
  EXPECT_TRUE(game.m_bInputAllowed);  // no ui name, no room scripts
  game.m_SkipDelay = 1.0f;
  Run(game, 0.9f);
  EXPECT_FALSE(game.m_bSkipEnabled);
  Run(game, 0.2f);
  EXPECT_TRUE(game.m_bSkipEnabled);
  game.m_ResetDelay = 0.15f;
  Run(game, 0.2f);
  EXPECT_EQ(game.resets, 1);
  game.m_bSolved = true;
  game.Leave();
  EXPECT_EQ(game.m_CloseDelay, 0.5f);
  EXPECT_EQ(ZAVVars::GetInt(101), ZAVMinigameBase::kCompletedValue);
  EXPECT_EQ(world.dimRemoved, 1);
  Run(game, 0.4f);
  EXPECT_FALSE(game.IsReadyToClose());
  Run(game, 0.2f);
  EXPECT_TRUE(game.IsReadyToClose());
}

TEST_F(MinigameBaseTest, WithoutAWorldNothingFadesAndNothingIsWritten) {
  TestGame game(nullptr, "", -1);
  game.Init();
  EXPECT_FALSE(game.IsFading());
  game.m_bSolved = true;
  game.Leave();
  Run(game, 0.6f);
  EXPECT_TRUE(game.IsReadyToClose());
  TestGame unsolved(nullptr, "", -1);
  unsolved.Leave();
  unsolved.Update(0.01f);
  EXPECT_EQ(unsolved.m_Scale, 0.0f);
  EXPECT_TRUE(unsolved.IsReadyToClose());
}

}  // namespace
