#pragma once
// A month-style grid of the last weeks up to the current one: a header row of weekday names
// (Monday first), one row per week with the day of the month, cells tinted by even and odd
// months, and today highlighted.
#include <memory>
#include <string>

#include "ui/ui_text_box.h"
#include "ui/ui_trsprite.h"
#include "ui/ui_widget.h"

namespace ui {

class UICalendar : public UIWidget {
 public:
  UICalendar(UIWidget* parent, const std::string& name);
  ~UICalendar() override;

  bool Create(const std::string& name, const math::Vec2& position, const math::Vec2& size) override;
  using UIWidget::Load;
  bool Load(const script::LuaObject& table, PanelLoad& load) override;
  bool Tick(float dt) override;
  bool Render(bool force) override;
  void RefreshFont() override;

  // Fixes the first day of the range and the header texts; the grid ends with today's week.
  void SetRange(int32_t startDay, int32_t endDay, bool sundayFirst);

  int32_t GetWeeks() const { return m_Weeks; }
  int32_t GetFirstVisibleDay() const { return m_FirstDay + m_DayOffset; }
  const UITextBox& GetHeader(int32_t column) const { return m_Headers[column]; }
  // The top-left corner of the cell in column c and row r (row 0 is the header).
  math::Vec2 CellCorner(int32_t column, int32_t row) const;
  math::Vec2 CellSize() const;

 private:
  void DrawCell(TrSprite& sprite, int32_t column, int32_t row);

  int32_t m_Weeks = 4;
  int32_t m_FirstDay = 0;
  int32_t m_DayOffset = 0;
  UITextBox m_Headers[7];
  TrSprite m_WeekDayCell;
  TrSprite m_EvenMonthCell;
  TrSprite m_OddMonthCell;
  TrSprite m_Highlight;
};

}  // namespace ui
