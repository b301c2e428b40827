#pragma once
// The sequence game: a random sequence of ingredients is shown one after another, then clicked
// back in order. A solved round makes the next sequence one longer; a wrong click shows a new
// sequence of the same length. The cooking game is this class; harp and ballerina derive it.
#include <memory>
#include <string>
#include <vector>

#include "minigame/zav_minigame_base.h"

namespace ui {
class UISprite;
}

class ZAVMinigameSimonsays : public ZAVMinigameBase {
 public:
  enum SimonState : int32_t {
    STATE_START_DELAY = 1,
    STATE_PREVIEW = 2,
    STATE_INPUT = 3,
    STATE_WRONG_DELAY = 4,
    STATE_CORRECT_DELAY = 5,
    STATE_IDLE = 6,
  };

  // A clicked ingredient dropping away.
  struct FallingIngredient {
    ui::UISprite* picture = nullptr;
    float angle = 0.0f;
    float spin = 0.0f;  // degrees per second
    math::Vec2 position;  // the picture's centre
    math::Vec2 velocity;  // screen fractions per second
    bool sounded = false;
  };

  // The panel is "ui/" + param + ".ui"; rounds of startCount .. startCount + maxRounds - 1 items.
  ZAVMinigameSimonsays(ZAVMinigameWorld* world, const std::string& param, int32_t number, int32_t maxRounds,
                       int32_t startCount);
  ~ZAVMinigameSimonsays() override;

  void InitUI() override;
  void StartLevel() override;
  void Update(float dt) override;
  void Render(const math::Vec2& topLeft, const math::Vec2& bottomRight) override;
  // True while every click so far matches the sequence.
  bool CheckSolution(bool silent) override;

  // Added operations, in slot order.
  virtual void OnIngredientClicked(int32_t event, ui::UIWidget* widget);
  // Draws a new sequence of the current length and starts its preview.
  virtual void NewSequence();
  virtual void PreviewTick(float dt);
  virtual void DrawPreviewItem();
  virtual void OnWrong();

  // The ingredient index of a widget, or -1.
  int32_t IndexOf(const ui::UIWidget* widget) const;

  int32_t m_Length = 1;
  int32_t m_StartCount = 1;
  int32_t m_MaxRounds = 1;
  int32_t m_PreviewIndex = 0;
  int32_t m_Round = 1;
  bool m_bFadingIn = false;
  bool m_bLastCheck = false;
  float m_PreviewAlpha = 0.0f;  // 0..255
  float m_HoldTimer = 0.0f;
  float m_PreviewTime = 1.0f;
  float m_WrongDelay = 2.0f, m_WrongTimer = 0.0f;
  float m_CorrectDelay = 2.0f, m_CorrectTimer = 0.0f;
  float m_StartDelay = 2.0f;
  float m_Pause = 0.0f;
  math::Vec2 m_PreviewPos{0.0f, 0.5f};
  std::vector<ui::UIWidget*> m_Ingredients;
  std::vector<std::unique_ptr<ui::UISprite>> m_UnbottledSprites;
  std::vector<std::unique_ptr<ui::UISprite>> m_IngredientSprites;
  ui::UISprite* m_pCurrentSprite = nullptr;
  std::vector<ui::UIWidget*> m_Bubbles;
  std::string m_NoteRoot;
  std::vector<int32_t> m_Input;
  std::vector<int32_t> m_Sequence;  // values 1..number of ingredients
  std::vector<FallingIngredient> m_Falling;
  ui::UIWidget* m_pPlayerTurn = nullptr;
  ui::UIWidget* m_pPreviewTurn = nullptr;
  ui::UIWidget* m_pSequenceStart = nullptr;
  ui::UIWidget* m_pSequenceEnd = nullptr;
  ui::UIWidget* m_pCorrectAnswer = nullptr;
  ui::UIWidget* m_pWrongAnswer = nullptr;
  SimonState m_State = STATE_START_DELAY;

 protected:
  // Ends the shown item: the next one starts with its note, or the input turn begins.
  void AdvancePreview();
  // Clicks are taken: not while the HUD's text bubble shows, only in the input turn, at most
  // one per sequence item.
  bool AcceptsClick() const;
  // Fades one turn indicator in and the other out (with a world).
  void FadeTurns(bool playerTurn);

 private:
  void OnCorrect();
  void TickWrongDelay(float dt);
  void TickCorrectDelay(float dt);
  void UpdateFallingIngredients(float dt);
  void DrawFallingIngredients();
  void UpdateBubbles();
  void ClearSequence();
};
