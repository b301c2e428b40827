#pragma once
// The harp and ballerina sequence games: the ingredient widgets themselves light up with their
// notes instead of a large picture; each click plays its note and glows for half a second, a
// wrong click flashes red, and nothing falls.
#include <string>
#include <vector>

#include "minigame/simon_says.h"

class ZAVMinigameSimonsaysHarp : public ZAVMinigameSimonsays {
 public:
  ZAVMinigameSimonsaysHarp(ZAVMinigameWorld* world, const std::string& param, int32_t number, int32_t maxRounds,
                           int32_t startCount);
  ~ZAVMinigameSimonsaysHarp() override;

  void StartLevel() override;
  void Update(float dt) override;
  void Render(const math::Vec2& topLeft, const math::Vec2& bottomRight) override;
  void OnIngredientClicked(int32_t event, ui::UIWidget* widget) override;
  void NewSequence() override;
  void PreviewTick(float dt) override;
  void DrawPreviewItem() override;
  void OnWrong() override;

  int32_t m_ClickedIndex = -1;
  float m_ClickTimer = 0.0f;
  float m_WrongPause = 0.5f;
  std::vector<std::string> m_NormalImages;
  std::vector<std::string> m_HighlightImages;
  bool m_bHighlightEnabled = true;
  bool m_bFirstNotePlayed = false;

 private:
  // Gives ingredient k its normal or highlight image on the three states.
  void ShowImage(int32_t k, bool highlight);
};
