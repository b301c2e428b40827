/*
 * Draws a calendar grid of whole weeks that ends with the week holding today. The constructor and
 * SetRange fix the first visible day and fill seven weekday header boxes, and Load reads the week
 * count and cell sprites from a Lua table. Render draws a header row plus one row per week.
 * CellSize and CellCorner split the widget into seven columns and m_Weeks + 1 rows, so the day
 * cells, the highlight and the headers all share one layout.
 */
#include "ui/ui_calendar.h"

#include <algorithm>

#include "foundation/scripthelper.h"
#include "foundation/strman.h"
#include "foundation/timeanddate.h"
#include "graphics/font_manager.h"
#include "ui/ui_manager.h"

namespace ui {

namespace {

// Localisation keys for the header boxes, in column order; SetRange picks one table by its
// sundayFirst flag.
const char* const kMondayFirst[7] = {"WEEKDAY_MONDAY",   "WEEKDAY_TUESDAY", "WEEKDAY_WEDNESDAY", "WEEKDAY_THURSDAY",
                                     "WEEKDAY_FRIDAY",   "WEEKDAY_SATURDAY", "WEEKDAY_SUNDAY"};
const char* const kSundayFirst[7] = {"WEEKDAY_SUNDAY",   "WEEKDAY_MONDAY",  "WEEKDAY_TUESDAY", "WEEKDAY_WEDNESDAY",
                                     "WEEKDAY_THURSDAY", "WEEKDAY_FRIDAY",  "WEEKDAY_SATURDAY"};
// More week rows than this are not drawn: the grid would be a line of cells per pixel.
constexpr int32_t kMaxWeeks = 520;

}  // namespace

UICalendar::UICalendar(UIWidget* parent, const std::string& name) : UIWidget(parent, name) {
  m_Kind = KIND_CALENDAR;
  const int32_t today = TimeAndDate::Today();
  SetRange(today - 60, today + 30, false);
}

UICalendar::~UICalendar() = default;

bool UICalendar::Create(const std::string& name, const math::Vec2& position, const math::Vec2& size) {
  return UIWidget::Create(name, position, size);
}

void UICalendar::SetRange(int32_t startDay, int32_t, bool sundayFirst) {
  const int32_t today = TimeAndDate::Today();
  m_FirstDay = TimeAndDate::FirstDayOfWeek(startDay, sundayFirst);
  // Moves the first visible day forward so the m_Weeks rows end with today's week, using m_Weeks
  // as it stands at this call. For example, if today's week starts on day 1000, m_FirstDay is 930
  // and there are 4 weeks, the offset is 1000 + 7 - 28 - 930 = 49 and the rows cover days 979 to
  // 1006. When the range start is already later, the max keeps the offset at 0.
  m_DayOffset = std::max(0, TimeAndDate::FirstDayOfWeek(today, sundayFirst) + 7 - 7 * m_Weeks - m_FirstDay);
  for (int32_t c = 0; c < 7; ++c) {
    UITextBox& box = m_Headers[c];
    box.m_pOwner = this;
    box.SetFont(m_TextBox.m_FontName);
    box.m_Color = m_TextBox.m_Color;
    box.m_HJust = box.m_VJust = 0;
    box.SetCanEdit(false);
    box.SetText(lang::Utf8ToWide(sundayFirst ? kSundayFirst[c] : kMondayFirst[c]));
  }
}

bool UICalendar::Load(const script::LuaObject& table, PanelLoad& load) {
  UIWidget::Load(table, load);
  m_Weeks = script::GetInt(table, "WeeksCount", 4);
  const math::Vec2 uv1(0.0f, 0.0f), uv2(1.0f, 1.0f);
  const struct {
    const char* key;
    TrSprite* sprite;
  } images[] = {{"WeekDayCellImage", &m_WeekDayCell},
                {"EvenMonthCellImage", &m_EvenMonthCell},
                {"OddMonthCellImage", &m_OddMonthCell},
                {"CurDayHightlightImage", &m_Highlight}};
  for (const auto& image : images) {
    const std::string name = script::GetString(table, image.key, "");
    if (!name.empty()) image.sprite->Setup(name, false, false, true, false, 0xFFFFFFFFu, uv1, uv2);
  }
  return true;
}

bool UICalendar::Tick(float dt) {
  UIWidget::Tick(dt);
  return true;
}

void UICalendar::RefreshFont() {
  UIWidget::RefreshFont();
  for (UITextBox& box : m_Headers) box.SetFont(box.m_FontName);
}

math::Vec2 UICalendar::CellSize() const {
  // Each column is one seventh of the width, and the height is split over the header row plus the
  // clamped week count.
  return math::Vec2(m_Size.x * 0.14285715f, m_Size.y / float(std::clamp(m_Weeks, 0, kMaxWeeks) + 1));
}

math::Vec2 UICalendar::CellCorner(int32_t column, int32_t row) const {
  const math::Vec2 cell = CellSize();
  return math::Vec2(m_Position.x + float(column) * cell.x, m_Position.y + float(row) * cell.y);
}

void UICalendar::DrawCell(TrSprite& sprite, int32_t column, int32_t row) {
  const math::Vec2 half = CellSize() * 0.5f;
  sprite.m_bVisible = true;
  sprite.SetCentred(CellCorner(column, row) + half, half);
  sprite.SetColour(m_Color);
  sprite.Render();
}

bool UICalendar::Render(bool force) {
  if (!UIWidget::Render(force)) return false;
  const int32_t weeks = std::clamp(m_Weeks, 0, kMaxWeeks);
  const int32_t first = GetFirstVisibleDay();
  const math::Vec2 half = CellSize() * 0.5f;
  FontManager& fm = FontManager::GetInstance();
  for (int32_t i = 0; i < 7 * weeks; ++i) {
    const int32_t day = first + i;
    // Both month sprites are hidden first, so only the one DrawCell picks is shown for this cell.
    m_EvenMonthCell.m_bVisible = m_OddMonthCell.m_bVisible = false;
    // Rows start at 1 because row 0 holds the weekday headers; months alternate tint by the parity
    // of MonthOfDay.
    DrawCell(TimeAndDate::MonthOfDay(day) % 2 == 0 ? m_EvenMonthCell : m_OddMonthCell, i % 7, i / 7 + 1);
    fm.m_printColour = 0xAFFFFFFFu;
    fm.PrintCentered(m_TextBox.m_pFont, CellCorner(i % 7, i / 7 + 1) + half, "%s",
                     lang::FormatNumber(TimeAndDate::DayOfMonth(day), false).c_str());
  }
  // This is today's position in the grid, and the highlight is drawn only inside the drawn weeks;
  // e.g. d = 9 lands in column 2 of row 2.
  const int32_t d = TimeAndDate::Today() - first;
  m_Highlight.m_bVisible = false;
  if (d >= 0 && d < 7 * weeks) DrawCell(m_Highlight, d % 7, d / 7 + 1);
  fm.Render();
  for (int32_t c = 0; c < 7; ++c) {
    DrawCell(m_WeekDayCell, c, 0);
    m_Headers[c].SetRect(CellCorner(c, 0), CellSize());
    m_Headers[c].Render();
  }
  fm.Render();
  return true;
}

}  // namespace ui
