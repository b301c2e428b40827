#pragma once
// The credits screen: the lines of "scripts/credits.lua" rise through a fixed pool of 17 text
// widgets ("Credits0" .. "Credits16"), one line entering at the bottom every 7/17 s and leaving
// at the top 7 s later; the lines repeat for ever.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/counter.h"
#include "gameflow/ui_state.h"

struct CreditLine {
  std::string text;  // without the leading "*"
  bool highlighted = false;
};

class CreditState : public gameflow::UIState {
 public:
  static constexpr int32_t kSlotCount = 17;
  static constexpr float kScrollTime = 7.0f;

  struct Slot {
    ui::UIWidget* widget = nullptr;  // not owned
    math::Counter counter;
  };

  explicit CreditState(camera::AbstractCamera* camera);

  bool Enter() override;
  bool Exit() override;
  bool Update(float dt) override;
  // Gives slot i the next line, wrapping to the first after the last.
  void AssignNextLine(int32_t slot);

  const std::array<Slot, kSlotCount>& GetSlots() const { return m_Slots; }
  const std::vector<CreditLine>& GetLines() const { return m_Lines; }
  int32_t GetNextLine() const { return m_NextLine; }

 private:
  std::array<Slot, kSlotCount> m_Slots;
  std::vector<CreditLine> m_Lines;
  int32_t m_NextLine = 0;
  float m_ScrollEndY = 0.0f;
  float m_ScrollStartY = 1.0f;
};
