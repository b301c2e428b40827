#pragma once
// The three counting games: chimes (clicked directly, rounds of 3 to 5), goblin doors (doors lit
// behind a sliding slit, with notes and eyes) and mushrooms (popping up one by one).
#include <map>
#include <string>
#include <vector>

#include "minigame/count_game.h"
#include "ui/ui_sprite.h"

class ZAVMinigameCountChimes : public ZAVMinigameCountBase {
 public:
  // The panel is "ct009" whatever the kind.
  ZAVMinigameCountChimes(ZAVMinigameWorld* world, const std::string& kind, int32_t number);
  ~ZAVMinigameCountChimes() override;

  void InitUI() override;
  void StartLevel() override { NewRound(); }
  void Update(float dt) override;
  void Render(const math::Vec2& topLeft, const math::Vec2& bottomRight) override;
  void OnHotSpotClicked(int32_t item) override;
  void NewRound() override;
  void PreviewTick(float dt) override;
  void RenderRound() override;
  void NextPreviewItem() override;
  void OnWrong() override;
  void OnCorrect() override;
  // Not before the start delay: the chimes are drawn from then on.
  bool IsShowingOrder() const override {
    return !m_bSolved && m_StartDelay <= 0.0f && m_PreviewIndex >= 0;
  }
  virtual void OnChimeClicked(int32_t event, ui::UIWidget* widget);

  // Strikes are judged only in the player's turn.
  bool AcceptsStrike() const { return m_Phase == PHASE_INPUT; }

  std::vector<ui::UIWidget*> m_Chimes;
  std::vector<ui::UIWidget*> m_Lights;
  float m_StartDelay = 1.0f;
  // Script functions named by the children of "round_scripts", by moment: "order" (a round is
  // built: its size), "lit" (a chime of the order lights: its name, its place from 1, the
  // round's size), "turn" (the order has gone dark: the round's size), "early" (a strike let go
  // by before the turn: the chime's name).
  std::map<std::string, std::string> m_RoundScripts;
  bool m_bFirstLitTold = false;

 private:
  void Tell(const std::string& moment, const std::string& args) const;
  void TellLit();
};

class ZAVMinigameCountGoblin : public ZAVMinigameCountBase {
 public:
  enum SlitState : int32_t { SLIT_OPENING = 1, SLIT_OPEN = 2 };

  // The panel is "ct014a" whatever the kind.
  ZAVMinigameCountGoblin(ZAVMinigameWorld* world, const std::string& kind, int32_t number);
  ~ZAVMinigameCountGoblin() override;

  void InitUI() override;
  void StartLevel() override;
  void Update(float dt) override;
  void Render(const math::Vec2& topLeft, const math::Vec2& bottomRight) override;
  void OnMouseDown(int32_t button, const math::Vec2& position) override;
  void OnHotSpotClicked(int32_t item) override;
  void NewRound() override;
  void PreviewTick(float dt) override;
  void RenderRound() override;
  void NextPreviewItem() override;
  void OnWrong() override;
  void OnCorrect() override;

  // Slides the lights of the net right rounds out, the others back, 0.001 per update.
  void AnimateLights();

  ui::UISprite m_LitDoor;
  ui::UISprite m_Door;
  ui::UIWidget* m_pSadEye = nullptr;
  ui::UIWidget* m_pHappyEye = nullptr;
  ui::UIWidget* m_pSlitCover = nullptr;
  float m_SlitWidth = 0.0f;
  float m_SlitTarget = 0.0f;
  float m_SlitFullWidth = 0.0f;
  int32_t m_SlitState = SLIT_OPENING;
  std::vector<ui::UIWidget*> m_Lights;
  float m_LightsMinX = 0.0f, m_LightsMaxX = 0.0f;
  float m_StartDelay = 1.0f;
  bool m_bFirstNotePlayed = false;

 private:
  void ShowEyes(bool sad, bool happy);
};

class ZAVMinigameCountMushroom : public ZAVMinigameCountBase {
 public:
  // The panel is named by the kind ("count_mushroom").
  ZAVMinigameCountMushroom(ZAVMinigameWorld* world, const std::string& kind, int32_t number);

  void InitUI() override;
  void StartLevel() override { NewRound(); }
  void Render(const math::Vec2& topLeft, const math::Vec2& bottomRight) override;
  void OnMouseDown(int32_t button, const math::Vec2& position) override;
  void OnHotSpotClicked(int32_t item) override;
  void NewRound() override;
  void PreviewTick(float dt) override;
  void RenderRound() override;
  void NextPreviewItem() override;

  // Light i shows exactly for the net right rounds (i < count - startNumber).
  void UpdateLights();

  float m_ScaleSpeed = 1.0f;
  float m_PopScale = 0.0f;
  float m_PopTarget = 1.3f;
  float m_PopSize = 1.3f;
  ui::UISprite m_NormalMushroom;
  ui::UISprite m_HighlightMushroom;
  ui::UISprite m_WrongIcon;
  std::vector<ui::UIWidget*> m_Lights;
  math::Vec2 m_MushroomSize;
};
