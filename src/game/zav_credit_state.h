#pragma once
// The credits, registered as "credits": fifteen text lines rise up the screen in a loop, fed
// from the list of "scripts/credits.lua", beside the player's play time, with a button back to
// the menu or to the game. The menu's panels and handlers stay wired underneath.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/counter.h"
#include "game/zav_menu_state.h"

class ZAVCreditState : public ZAVMenuState {
 public:
  static constexpr int32_t kLineCount = 15;
  static constexpr float kLineTime = 14.0f;

  struct CreditLine {
    ui::UIWidget* widget = nullptr;
    math::Counter counter;
  };
  struct CreditText {
    std::string text;
    int32_t font = 0;  // 0 "SmallFont", 1 "StoryText", 2 "BigFont"
  };

  ZAVCreditState(camera::AbstractCamera* camera, const std::string& panelFile, const std::string& enterScript,
                 const std::string& exitScript);

  bool Enter() override;
  bool Exit() override;
  bool Update(float dt) override;

  // Reads the list "CREDITS" of a credits file; false (list left empty) when it cannot be run.
  bool LoadTexts(const std::string& file);
  // Gives line i the next text of the list.
  void NextText(int32_t line);
  void OnReturn();

  const std::array<CreditLine, kLineCount>& GetLines() const { return m_Lines; }
  const std::vector<CreditText>& GetTexts() const { return m_Texts; }

  // True: ReturnWidget goes back to the menu; false: on with the game.
  bool m_bReturnToMenu = true;

 private:
  std::array<CreditLine, kLineCount> m_Lines;
  std::vector<CreditText> m_Texts;
  int32_t m_NextText = 0;
  float m_Top = -0.1f;
  float m_Bottom = 1.0f;
  ui::UIWidget* m_pTimeLabel = nullptr;
};
