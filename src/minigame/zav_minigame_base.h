#pragma once
// The frame every minigame shares: its panel and the game screen's control panel, the opening
// and closing zoom and fade, the input lock of room scripts and fades, the skip timer and the
// closing hand-shake with the world.
#include <string>
#include <vector>

#include "foundation/counter.h"
#include "foundation/math.h"

class ZAVMinigameRenderHelper;
class ZAVMinigameWorld;
namespace part2d {
class Part2D;
}
namespace ui {
class UIWidget;
class UIProgress;
}  // namespace ui

class ZAVMinigameBase {
 public:
  static constexpr int32_t kCompletedValue = 23232323;
  static constexpr int32_t kStartedOffset = 200;

  // A minigame without a number (-1) reads and writes no profile variable.
  ZAVMinigameBase(ZAVMinigameWorld* world, const std::string& uiName, int32_t number);
  ZAVMinigameBase(const ZAVMinigameBase&) = delete;
  ZAVMinigameBase& operator=(const ZAVMinigameBase&) = delete;

  // Virtual operations, in slot order.
  virtual ~ZAVMinigameBase();
  virtual bool IsBlockingRoom() { return true; }
  virtual bool IsFadedIn() { return m_Scale > 0.999999f && m_Alpha > 0.999999f; }
  virtual bool UsesInventory() { return false; }
  virtual bool ShowGameScreenOnStart() { return false; }
  virtual bool ShowGameScreenOnExit() { return false; }
  virtual void Init();
  // The reward items: the children of "reward_panel", given through the "found_rake" popup.
  virtual void LoadRewards();
  // The Lua texts of the children of "end_script_panel", run after a solved minigame closed.
  virtual void LoadEndScripts();
  virtual void Exit();
  virtual void InitUI() {}
  virtual void OnUILoaded() {}
  virtual void StartLevel() = 0;
  virtual void Update(float dt);
  virtual void Render(const math::Vec2& topLeft, const math::Vec2& bottomRight);
  // True when Render starts with a picture that covers the whole screen.
  virtual bool CoversScreen() const { return false; }
  virtual void RenderOverlay() {}
  virtual void RenderAboveHUD() {}
  // Shows the next reward in the found-item popup.
  virtual void ShowRewardPrompt();
  // The popup's OK: the pending item goes to the inventory, then the next reward or closing.
  virtual void OnRewardPromptClosed();
  virtual void OnCompletedPanelClicked();
  virtual void OnBackClicked() { Leave(); }
  virtual void OnKeyDown(int32_t key) {}
  virtual void OnKeyHeld(int32_t key) {}
  virtual void OnMouseMove(const math::Vec2& from, const math::Vec2& to) { m_Cursor = to; }
  virtual void OnMouseDown(int32_t button, const math::Vec2& position) {}
  virtual void OnMouseUp(int32_t button, const math::Vec2& position);
  virtual void OnMouseHeld(int32_t button, const math::Vec2& position) {}
  virtual void OnMouseDrag(const math::Vec2& start, const math::Vec2& position) {}
  virtual void OnMouseDragEnd(const math::Vec2& start, const math::Vec2& position) {}
  virtual void OnMouseWheel(int32_t delta, const math::Vec2& position) {}
  virtual void OnInventoryItemDrag(int32_t item, const math::Vec2& position) {}
  virtual void OnInventoryItemDrop(int32_t item, const math::Vec2& position) {}
  virtual void Leave();
  // The puzzle is solved (once): the completion road starts.
  virtual void OnSolved();
  // Skipped from the world: solved at once, closing without delay.
  virtual void Skip();
  virtual bool CheckSolution(bool silent) { return true; }
  virtual void ResetPuzzle() {}
  // The hint text in the fairy's bubble; false without a hint text.
  virtual bool ShowHint();
  virtual std::string GetRenderWindowName() { return ""; }

  bool IsReadyToClose() const;
  bool IsFading() const;
  // Solved and waiting for the click that goes on (in the story the info bar then asks for it).
  bool WaitsForContinueClick() const { return m_bClickToContinue && m_bSolved && !m_bContinued && !m_bClosing; }
  // The panel to the front of the panel list, then the world's HUD in front of it.
  void BringToFront();
  // Leaving from the exit button; a completed panel still shown is left uncollected.
  void OnExitClicked();
  // Once skipping is allowed, asks the game's scripts to skip ("SkipMinigame()").
  void OnSkipClicked();
  // A description widget's name, or on a click its description, on the info bar.
  void OnDescriptionHovered(ui::UIWidget* widget);
  void OnDescriptionClicked(ui::UIWidget* widget);
  // The name of the panel's root widget; empty without a panel.
  std::string GetPanelName() const;

  ZAVMinigameWorld* m_pWorld = nullptr;
  ui::UIWidget* m_pPanel = nullptr;
  ui::UIWidget* m_pWinStingOff = nullptr;
  ui::UIWidget* m_pRewardPopup = nullptr;
  ui::UIWidget* m_pSubmitButton = nullptr;
  ui::UIWidget* m_pBackPanel = nullptr;
  ui::UIWidget* m_pHintText = nullptr;
  ui::UIWidget* m_pSkipButton = nullptr;
  ui::UIWidget* m_pPoofBorder = nullptr;
  ui::UIWidget* m_pGameScreen = nullptr;
  ui::UIWidget* m_pPanelMenu = nullptr;
  ui::UIWidget* m_pExitButton = nullptr;
  ui::UIWidget* m_pRewardOK = nullptr;
  ui::UIWidget* m_pInstructions = nullptr;
  ui::UIProgress* m_pSkipProgress = nullptr;
  ui::UIWidget* m_pWinParticles = nullptr;
  std::vector<ui::UIWidget*> m_DescriptionWidgets;
  std::vector<ui::UIWidget*> m_ClickParticleWidgets;
  std::vector<ui::UIWidget*> m_ParticleWidgets;
  // One entry per widget of the host (null when the widget has no effect).
  std::vector<part2d::Part2D*> m_ClickEffects;
  std::vector<part2d::Part2D*> m_ParticleEffects;
  std::vector<std::string> m_DescriptionTexts;
  math::Vec2 m_Cursor;
  math::Counter m_RoomScriptLock;
  bool m_bClosing = false;
  bool m_bContinued = true;
  // Set by a skip until the next update: the mouse release on the skip button is not also the
  // click that continues.
  bool m_bJustSkipped = false;
  bool m_bClickToContinue = true;
  bool m_bSolved = false;
  bool m_bRewardsLoaded = false;
  bool m_bArtSlides = true;
  bool m_bFadingOut = false;
  bool m_bSkipEnabled = false;
  bool m_bFairyShown = false;
  bool m_bHoverCursor = true;
  bool m_bEndScriptsQueued = false;
  bool m_bCompletedPanelClicked = false;
  bool m_bRewardsDone = false;
  bool m_bInputAllowed = true;
  float m_CompletedHold = 1.0f;
  float m_CloseDelay = 1.0f;
  float m_ResetDelay = 0.0f;
  float m_FadeOutDelay = 0.1f;
  float m_SkipDelay = 30.0f;
  float m_SkipElapsed = 0.0f;
  float m_Glow = 0.0f, m_GlowTarget = 0.75f;
  float m_Alpha = 0.0f, m_AlphaTarget = 1.0f, m_AlphaRate = 2.0f;
  float m_Scale = 0.0f, m_ScaleTarget = 1.0f, m_ScaleRate = 3.5f;
  part2d::Part2D* m_pPoof = nullptr;
  int32_t m_CursorRequest = 0;
  std::vector<std::string> m_Rewards;
  std::vector<std::string> m_EndScripts;
  int32_t m_BitBase = 1;
  int32_t m_RewardIndex = 0;
  int32_t m_Number = -1;
  bool m_bPlayedBefore = false;
  bool m_bArtMoving = false;
  float m_ArtTargetHeight = 0.872448f;
  float m_ArtSpeed = 1.0f;
  ui::UIWidget* m_pArtBG = nullptr;
  ui::UIWidget* m_pControlPanel = nullptr;
  ui::UIWidget* m_pCompletedPanel = nullptr;
  float m_CompletedDelay = -1.0f;
  std::string m_PendingReward;
  std::string m_PortraitText;
  std::string m_UIName;
  ZAVMinigameRenderHelper* m_pRenderHelper = nullptr;

 protected:
  // Queues the end scripts still listed as delayed scripts, emptying the list.
  void QueueEndScripts();
  // The panel was loaded for this minigame (out of the panel list): the minigame deletes it.
  bool m_bOwnsPanel = false;
  // A panel found loaded: taken out of the panel list while the minigame runs (only its render
  // helper ticks and draws it), put back by the destructor.
  ui::UIWidget* m_pListPanel = nullptr;
  // Before Init: makes another panel the minigame's panel, deleting the old one when it was the
  // minigame's own; with owns set the minigame deletes the new one at its end.
  void ReplacePanel(ui::UIWidget* panel, bool owns);
  // During play: the next level's panel (out of the panel list) takes the current one's place
  // under the owner's render helper and is the minigame's own; the old one goes once the
  // interface's dispatch is over (its render helper widget may be running this update).
  void SwapLevelPanel(ui::UIWidget* panel);

 private:
  // A descendant of the host; a missing one is logged.
  ui::UIWidget* Find(ui::UIWidget* host, const std::string& name) const;
  // The completed panel fades in after its delay, holds, and in the first close-up hands over
  // to the fairy.
  void UpdateCompletion(float dt);
  // The first close-up leaves by itself once its completed panel has been held.
  void HandOverToFairy();
  // The host's children, hidden, with the effects their texts name.
  void TakeEffectHost(ui::UIWidget* host, std::vector<ui::UIWidget*>& widgets, std::vector<part2d::Part2D*>& effects);
  // Rewards in turn, or leaving when there are none.
  void GiveRewardsOrLeave();
  void EmitOpeningPoof();
  // The reset delay after a failed test counts down; at its end the puzzle is put back.
  void CountResetDelay(float dt);
};

// Two poof particles every 0.04 along the rectangle's top and bottom edges, then along its left
// and right ones; at most 1000 steps an edge, however far the corners lie.
void EmitPoofOutline(part2d::Part2D& poof, const math::Vec2& min, const math::Vec2& max);
