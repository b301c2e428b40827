/*
 * Gives minigames a ZAVMinigameWorld that needs no screen or window. Queries answer from public
 * fields a test can set beforehand (popup, dialogue, pointer, previous minigame). Requests are
 * stored in fields or counted, so a test can read afterwards what the minigame asked of the world.
 * Input blocking, dragging and hints always report false, and the HUD is always reported present.
 */
#pragma once
// A stand-in world for minigames driven headless: records what the minigame asks of it.
#include <string>

#include "minigame/zav_animation.h"
#include "minigame/zav_minigame_world.h"

namespace minigametest {

class TestWorld : public ZAVMinigameWorld {
 public:
  bool HasHUD() const override { return true; }
  bool IsPopupOpen() const override { return popup; }
  bool IsDialogueOpen() const override { return dialogue; }
  math::Vec2 GetPointer() const override { return pointer; }
  // Only counts the calls; which minigame asked is not kept.
  void RemoveDimRequest(const ZAVMinigameBase*) override { ++dimRemoved; }
  const ZAVMinigameBase* GetPreviousMinigame() const override { return previous; }
  void ShowFairyTextBubble(const std::string& text) override { bubble = text; }
  // Only the last call's text and flags are kept, because each call overwrites the previous ones.
  void SetInfoBarText(const std::string& text, bool hold, bool force) override {
    infoBar = text;
    infoHeld = hold;
    infoForced = force;
  }
  void SlideInventoryIn() override {}
  bool IsInputBlocked() const override { return false; }
  bool IsDraggingItem() const override { return false; }
  bool IsHintActive() const override { return false; }
  void StopHint() override {}
  void ShowRandomSubmitFailText() override {}
  void SetupScreen() override {}
  ZAVAnimationList& GetAnimations() override { return animations; }
  void BlockFirstCloseUpClicks() override { firstCloseUpBlock = true; }
  // The script is only stored with its delay and is never run, so scheduled scripts have no effect
  // in tests.
  void RunScriptDelayed(const std::string& text, float seconds) override {
    delayedScript = text;
    delayedSeconds = seconds;
  }
  void TellTutorialItemPickedUp(const std::string& name) override { tutorialPickedUp = name; }
  void BringHUDToFront() override { ++hudToFront; }

  bool dialogue = false;
  bool popup = false;
  std::string bubble;
  // Starts at the screen's centre in the 0..1 coordinates used by the widgets.
  math::Vec2 pointer{0.5f, 0.5f};
  int dimRemoved = 0;
  const ZAVMinigameBase* previous = nullptr;
  std::string infoBar;
  bool infoHeld = false;
  bool infoForced = false;
  bool firstCloseUpBlock = false;
  std::string delayedScript;
  float delayedSeconds = 0.0f;
  std::string tutorialPickedUp;
  int hudToFront = 0;
  ZAVAnimationList animations;
};

}  // namespace minigametest
