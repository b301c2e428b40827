#pragma once
// The title screen, registered as "menu": wires the menu panels to their handlers, keeps the
// buttons in step with the profile store, hands profile operations to the game's scripts and
// runs the arcade rune-mahjong series over the menu.
#include <cstdint>
#include <string>
#include <vector>

#include "gameflow/ui_state.h"

class ZAVMinigameBase;
class ZAVRenderHelper;
struct lua_State;

class ZAVMenuState : public gameflow::UIState {
 public:
  static constexpr int32_t kMaxProfiles = 7;

  ZAVMenuState(camera::AbstractCamera* camera, const std::string& panelFile, const std::string& enterScript,
               const std::string& exitScript);
  ~ZAVMenuState() override;

  bool Enter() override;
  bool Exit() override;
  bool Update(float dt) override;
  bool PostUIRender() override;

  void ButtonDown(const input::MouseButtonState& button, const math::Vec2& pos) override;
  void ButtonUp(const input::MouseButtonState& button, const math::Vec2& pos) override;
  void ButtonHeld(const input::MouseButtonState& button, const math::Vec2& pos) override;
  void Move(const math::Vec2& oldPos, const math::Vec2& newPos) override;
  // Escape answers the quit question with no, else closes Settings, the calendar page or the
  // profile list, else leaves the arcade's board or its stones; the hosted arcade game gets every
  // key (its board editor is on F1).
  void KeyDown(const input::KeyState& key) override;

  // Only ASCII letters and digits can be typed into a profile name.
  static bool IsProfileNameChar(char16_t c);

  // Profile handlers.
  void OnNewProfile();
  void OnCreateProfile(ui::UIWidget* sender);
  void OnCancelCreate();
  void OnChooseOk();
  void OnPlayerName();
  void OnProfileEntry(ui::UIWidget* entry);
  void OnDeleteProfile();
  void OnProfileUp();
  void OnProfileDown();
  void OnContinue();
  // Settings handlers.
  void OnCursorSwitch();
  void OnCredits();
  // Arcade.
  void OnMahjongOver();
  void OnMahjongOff();
  void OnMahjong();
  void OnArcadeBack();
  void RefreshLevels();
  void OnLevelOver(ui::UIWidget* button);
  void OnLevelOff(ui::UIWidget* button);
  void OnLevelClicked(ui::UIWidget* button);
  void OnPlayLevel();
  void StartArcadeGame(const std::string& id);
  void EndArcadeGame();

  // Level button n (1-based) and the arcade itself (unlock flag 0) are open.
  static bool IsLevelOpen(int32_t level);
  static bool IsArcadeOpen();

  ZAVMinigameBase* GetArcadeGame() const { return m_pArcadeGame; }
  const std::vector<ui::UIWidget*>& GetLevelButtons() const { return m_LevelButtons; }
  ui::UIWidget* GetChosenLevel() const { return m_pChosenLevel; }

  // "PlayerHasPlayed": a game was started and not finished.
  static bool PlayerHasPlayed();
  // The "game" state exists and is paused: the menu screens stand still.
  static bool IsGamePaused();
  static void RegisterLua(lua_State* L);

 protected:
  // Looks up a widget of a panel; a missing one is logged.
  static ui::UIWidget* Find(ui::UIWidget* panel, const std::string& name);
  void RefreshMahjongButton();
  void SetStoryText(const std::string& key);
  void SetStoryTextForLevel(int32_t level);
  int32_t LevelOf(ui::UIWidget* button) const;
  static void ShowBubble(ui::UIWidget* bubble, bool show);
  // The name entry holds the keyboard while no pop-up lies over it.
  void KeepNameFieldFocus();
  // A message the profile store owes the player about the save, when no prompt is up.
  void ShowSaveNotice();

  ui::UIWidget* m_pSettings = nullptr;
  ui::UIWidget* m_pChooseProfile = nullptr;
  ui::UIWidget* m_pCreateProfile = nullptr;
  ui::UIWidget* m_pProfilePanel = nullptr;
  ui::UIWidget* m_pArtMenu = nullptr;
  ui::UIWidget* m_pTitleScreenBG = nullptr;
  ui::UIWidget* m_pVizudorezi = nullptr;
  ui::UIWidget* m_pFairyBubble = nullptr;

  ui::UIWidget* m_pContinueBtn = nullptr;
  ui::UIWidget* m_pCursorOff = nullptr;
  ui::UIWidget* m_pNewProfile = nullptr;
  ui::UIWidget* m_pOkBtn = nullptr;
  ui::UIWidget* m_pDeleteProfile = nullptr;
  ui::UIWidget* m_pChooseTime = nullptr;
  ui::UIWidget* m_pArrowUp = nullptr;
  ui::UIWidget* m_pArrowDown = nullptr;
  std::vector<ui::UIWidget*> m_ProfileEntries;
  ui::UIWidget* m_pOkButton = nullptr;
  ui::UIWidget* m_pCancelButton = nullptr;
  ui::UIWidget* m_pNameField = nullptr;
  ui::UIWidget* m_pPlayerName = nullptr;
  ui::UIWidget* m_pMenuTime = nullptr;
  ui::UIWidget* m_pMahjong = nullptr;
  ui::UIWidget* m_pBoxPlayerName = nullptr;
  ui::UIWidget* m_pStoryText = nullptr;
  std::vector<ui::UIWidget*> m_LevelButtons;
  ui::UIWidget* m_pChosenLevel = nullptr;
  ui::UIWidget* m_pBubbleText = nullptr;

  bool m_bCreatingProfile = false;
  ZAVMinigameBase* m_pArcadeGame = nullptr;
  ZAVRenderHelper* m_pArcadeHelper = nullptr;

 private:
  class Watch;
  Watch* m_pWatch = nullptr;
  void ForgetWidget(ui::UIWidget* widget);
};
