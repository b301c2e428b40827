/*
 * Implements a list widget that works either as a table, where each row holds one cell per column
 * and an optional header row sits at the front of m_Rows, or as a grid, where each row object is a
 * single item and items wrap into lines of CellsPerLine cells. Rows are owned through unique_ptr,
 * and each row is also its own first cell, with the other cells in m_Cells. Mutators only set
 * m_bLayoutDirty. Relayout runs lazily from getters, Render and hit tests: it adds or removes the
 * header row, measures cells, sizes columns, counts lines and clamps the scroll position. Tick
 * binds slider widgets by name once, then keeps the scroll position and those sliders in step.
 * Callers' item indices leave out the header row unless a raw index is asked for.
 */
#include "ui/ui_list_widget.h"

#include <algorithm>
#include <cmath>

#include "foundation/log.h"
#include "foundation/strman.h"
#include "graphics/font.h"
#include "graphics/graphics.h"
#include "ui/ui_manager.h"
#include "ui/ui_slider.h"
#include "ui/ui_widget_kinds.h"

namespace ui {

namespace {

// Five screen pixels expressed as a fraction of the screen, so a 1000-pixel-wide screen gives
// 0.005; the result is zero while the screen size is unknown. The constructor uses these as the
// default spacings.
float PixelX() { return ScreenMetrics.Width > 0 ? 5.0f / float(ScreenMetrics.Width) : 0.0f; }
float PixelY() { return ScreenMetrics.Height > 0 ? 5.0f / float(ScreenMetrics.Height) : 0.0f; }

// Grids whose cells have no width would hold any number of cells per line.
constexpr int32_t kMaxCellsPerLine = 4096;

// A default column record stands in for any column index that has no record, so styling and
// placement can always read justification from it.
const UIListColumn kNoColumn{};

}  // namespace

// A cell with no owning-row pointer is the row itself, because a row's first cell is the row
// object, whose m_pRow stays null.
UIListRow* UIListCell::GetRow() { return m_pRow ? m_pRow : static_cast<UIListRow*>(this); }

// ---------------------------------------------------------------- bound sliders

void UIListWidget::BarRef::Reset(UISlider* s) {
  // Drops the reference held on the previous slider's weak token, then takes a reference on the
  // new slider's token, so Get can later check whether that slider is still alive.
  if (token) lua::Release(token);
  token = nullptr;
  slider = s;
  if (s) {
    token = s->GetWeakToken();
    lua::AddRef(token);
  }
}

UISlider* UIListWidget::BarRef::Get() {
  // Once the token reports the slider as no longer alive, the binding is cleared and null is
  // returned from then on.
  if (slider && token && !token->alive) Reset(nullptr);
  return slider;
}

// ---------------------------------------------------------------- life

UIListWidget::UIListWidget(UIWidget* parent, const std::string& name, int32_t listType, uint32_t flags)
    : UIWidget(parent, name),
      m_ListType(listType),
      m_ColumnFont(GetFont()),
      m_DataFont(GetFont()),
      m_Columns(1),
      m_ColumnSpacing(PixelX()),
      m_RowSpacing(PixelY()),
      m_Flags(flags) {
  m_Kind = KIND_LIST;
}

UIListWidget::~UIListWidget() = default;

bool UIListWidget::Create(const std::string& name, const math::Vec2& position, const math::Vec2& size) {
  if (!UIWidget::Create(name, position, size)) return false;
  // ClearList marks the layout dirty, so this Relayout call really runs and builds the header row
  // straight away when the flags ask for one.
  ClearList();
  Relayout(false);
  return true;
}

void UIListWidget::ResetText() {
  UIWidget::ResetText();
  for (auto& row : m_Rows) {
    // Each row's own text box and each of its extra cells is re-applied, because the base call
    // does not reach into the rows.
    row->m_TextBox.ApplyText();
    for (UIListCell& c : row->m_Cells) c.m_TextBox.ApplyText();
  }
}

void UIListWidget::ReloadImages() {
  UIWidget::ReloadImages();
  auto reload = [](UIListCell& c) {
    // Only icons that are already loaded are reloaded from their stored name. The layout is then
    // marked dirty because measurement reads icon sizes.
    if (c.m_Icon.IsLoaded()) c.m_Icon.SetImage(c.m_IconName);
  };
  for (auto& row : m_Rows) {
    reload(*row);
    for (UIListCell& c : row->m_Cells) reload(c);
  }
  m_bLayoutDirty = true;
}

void UIListWidget::RefreshFont() {
  UIWidget::RefreshFont();
  for (auto& row : m_Rows) {
    // Each text box reloads the font named in its own record rather than one shared font, so
    // header rows and data rows keep their separate fonts.
    row->m_TextBox.SetFont(row->m_TextBox.m_FontName);
    for (UIListCell& c : row->m_Cells) c.m_TextBox.SetFont(c.m_TextBox.m_FontName);
  }
  m_bLayoutDirty = true;
}

UIWidget* UIListWidget::Clone() {
  // The clone rebuilds every row and cell for itself. Each cell is restyled against the clone's
  // fonts and column records and is owned by the clone's text boxes. Slider bindings are not
  // copied: only the bar names are copied, and the clone resolves them on its first Tick.
  auto* clone = new UIListWidget(m_pParent, NextCloneName(), m_ListType, m_Flags);
  CopyInto(clone);
  clone->m_ColumnFont = m_ColumnFont;
  clone->m_DataFont = m_DataFont;
  clone->m_ColumnColor = m_ColumnColor;
  clone->m_DataColor = m_DataColor;
  clone->m_ColumnSpacing = m_ColumnSpacing;
  clone->m_RowSpacing = m_RowSpacing;
  clone->m_RowHeight = m_RowHeight;
  clone->m_Columns = m_Columns;
  clone->m_ColumnCount = m_ColumnCount;
  clone->m_FirstRow = m_FirstRow;
  clone->m_FirstColumn = m_FirstColumn;
  clone->m_HBarName = m_HBarName;
  clone->m_VBarName = m_VBarName;
  auto copyCell = [clone](const UIListCell& from, UIListCell& to, int32_t column) {
    to.m_Text = from.m_Text;
    to.m_IconName = from.m_IconName;
    to.m_Data = from.m_Data;
    to.m_HJust = from.m_HJust;
    to.m_VJust = from.m_VJust;
    to.m_Color = from.m_Color;
    clone->ApplyCellStyle(to, column);
    to.m_TextBox.m_pOwner = clone;
    to.m_TextBox.SetText(to.m_Text);
    // The source icon's size is copied only when the icon is re-created from its name
    // successfully; otherwise the clone's icon keeps whatever size creation left.
    if (!to.m_IconName.empty() && to.m_Icon.Create(to.m_IconName, math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f), false))
      to.m_Icon.m_Size = from.m_Icon.m_Size;
  };
  for (const auto& row : m_Rows) {
    auto copy = std::make_unique<UIListRow>();
    copy->m_bHeader = row->m_bHeader;
    // The row is passed as column 0 and its extra cells as columns 1 onward, matching the
    // numbering ApplyCellStyle and the column records use.
    copyCell(*row, *copy, 0);
    int32_t column = 1;
    for (const UIListCell& c : row->m_Cells) {
      UIListCell& to = copy->m_Cells.emplace_back();
      to.m_pRow = copy.get();
      copyCell(c, to, column++);
    }
    clone->m_Rows.push_back(std::move(copy));
  }
  if (!m_HBarName.empty() || !m_VBarName.empty()) clone->m_bBarsPending = true;
  clone->Relayout(true);
  return clone;
}

// ---------------------------------------------------------------- styling

const UIListColumn* UIListWidget::GetColumnRecord(int32_t column) const {
  // Returns null for any column with no record, including negative columns.
  return column >= 0 && column < int32_t(m_Columns.size()) ? &m_Columns[size_t(column)] : nullptr;
}

void UIListWidget::ApplyCellStyle(UIListCell& cell, int32_t column) {
  // Header rows use the column font and every other row uses the data font.
  cell.m_TextBox.SetFont(cell.GetRow()->m_bHeader ? m_ColumnFont : m_DataFont);
  const UIListColumn* record = GetColumnRecord(column);
  const UIListColumn& c = record ? *record : kNoColumn;
  // A cell's own justification applies when it is zero or more; a negative value means the cell
  // falls back to its column record's value. The text rectangle is re-placed after each of the two
  // assignments.
  cell.m_TextBox.m_HJust = cell.m_HJust >= 0 ? cell.m_HJust : c.m_HJust;
  cell.m_TextBox.PlaceTextRect();
  cell.m_TextBox.m_VJust = cell.m_VJust >= 0 ? cell.m_VJust : c.m_VJust;
  cell.m_TextBox.PlaceTextRect();
}

void UIListWidget::RestyleRow(UIListRow& row) {
  // The row object is styled as column 0 and its extra cells as columns 1, 2 and so on, in order.
  ApplyCellStyle(row, 0);
  int32_t column = 1;
  for (UIListCell& c : row.m_Cells) ApplyCellStyle(c, column++);
}

UIListRow* UIListWidget::NewRow(bool header, uint32_t colour) {
  // Returns a raw owning pointer that the caller must wrap or store. In a table the row gets
  // m_ColumnCount minus one extra cells, so it holds one cell per column; in a grid it has none.
  auto* row = new UIListRow;
  row->m_bHeader = header;
  row->m_Color = colour;
  ApplyCellStyle(*row, 0);
  if (IsTable())
    for (int32_t c = 1; c < m_ColumnCount; ++c) {
      UIListCell& cell = row->m_Cells.emplace_back();
      cell.m_pRow = row;
      cell.m_Color = colour;
      ApplyCellStyle(cell, c);
    }
  return row;
}

void UIListWidget::SetCellText(UIListCell& cell, const std::u16string& text, float height) {
  cell.m_Text = text;
  cell.m_TextBox.m_pOwner = this;
  // The text box keeps its current position but is resized to the cell's width and the given
  // height before the text is set, so the text wraps to the cell.
  cell.m_TextBox.SetRect(cell.m_TextBox.m_AreaPos, math::Vec2(cell.m_Width, height));
  cell.m_TextBox.SetText(text);
}

// ---------------------------------------------------------------- rows

int32_t UIListWidget::CompareRows(const UIListRow& a, const UIListRow& b) { return a.m_Text.compare(b.m_Text); }

int32_t UIListWidget::RowPosition(const UIListRow* row) const {
  // A linear search that returns -1 when the row is not in the list.
  for (size_t i = 0; i < m_Rows.size(); ++i)
    if (m_Rows[i].get() == row) return int32_t(i);
  return -1;
}

void UIListWidget::InsertSorted(std::unique_ptr<UIListRow> row, size_t start) {
  size_t pos = start;
  while (pos < m_Rows.size() && CompareRows(*row, *m_Rows[pos]) >= 0) ++pos;
  m_Rows.insert(m_Rows.begin() + long(pos), std::move(row));
}

int32_t UIListWidget::AddItem(const std::string& text, int32_t index) {
  return InsertRow(lang::Utf8ToWide(text), "", math::Vec2(0.0f, 0.0f), index);
}

int32_t UIListWidget::InsertRow(const std::u16string& text, const std::string& iconName, const math::Vec2& iconSize,
                                int32_t index) {
  // When the header flag is set, caller indices are shifted by one to step over the header slot,
  // whether or not Relayout has created that row yet.
  const bool h = HasHeaderFlag();
  std::unique_ptr<UIListRow> row(NewRow(false, m_DataColor));
  row->m_Text = text;
  row->m_IconName = iconName;
  UIListRow* raw = row.get();
  if (index >= 0) {
    // An explicit index lands after the header and is clamped to the end. For example, index 5 in
    // a three-row list with a header gives min(6, 3) = 3, which appends the row.
    const size_t pos = std::min(size_t(index) + (h ? 1 : 0), m_Rows.size());
    m_Rows.insert(m_Rows.begin() + long(pos), std::move(row));
  } else if (m_Flags & SORTED) {
    InsertSorted(std::move(row), HasHeaderRow() ? 1 : 0);
  } else {
    size_t pos = 0;
    // Without an index or sorting, the new item goes first, just below the header slot.
    if (h) pos = m_Rows.size() <= 1 ? m_Rows.size() : 1;
    m_Rows.insert(m_Rows.begin() + long(pos), std::move(row));
  }
  // The returned index uses the same header-adjusted convention that SetItemTextW and SetItemIcon
  // undo, so both calls address the row that was just inserted.
  const int32_t result = RowPosition(raw) - (h ? 1 : 0);
  if (!text.empty()) SetItemTextW(text, result, 0);
  if (!iconName.empty()) SetItemIcon(iconName, iconSize, result, 0);
  // A negative last value tells FollowBar to move the vertical bar to match the scroll position
  // instead of reading the bar.
  m_LastVValue = -1.0f;
  m_bLayoutDirty = true;
  return result;
}

void UIListWidget::DeleteItem(int32_t index) {
  const int32_t pos = index + (HasHeaderFlag() ? 1 : 0);
  // An index outside the data rows is ignored, but the layout is still marked dirty.
  if (pos >= 0 && pos < RowCount()) m_Rows.erase(m_Rows.begin() + pos);
  m_LastVValue = -1.0f;
  m_bLayoutDirty = true;
}

void UIListWidget::DeleteAllItems() {
  // Keeps the header row and removes everything after it.
  m_Rows.erase(m_Rows.begin() + (HasHeaderRow() ? 1 : 0), m_Rows.end());
  m_LastVValue = -1.0f;
  m_bLayoutDirty = true;
}

void UIListWidget::ClearList() {
  // Removes the header row as well and sets the column count back to one; the column records
  // themselves are kept.
  m_Rows.clear();
  m_ColumnCount = 1;
  m_RowCount = m_FirstRow = m_FirstColumn = 0;
  m_bLayoutDirty = true;
}

void UIListWidget::ReSortList(bool dirty) {
  const bool header = HasHeaderRow();
  // Does nothing unless the list is sorted and holds at least two data rows, which means three
  // rows when a header is present.
  if (!(m_Flags & SORTED) || m_Rows.size() < 2 || (header && m_Rows.size() < 3)) return;
  std::vector<std::unique_ptr<UIListRow>> old;
  old.swap(m_Rows);
  size_t i = 0;
  if (header) m_Rows.push_back(std::move(old[i++]));
  // Every data row is inserted again one by one after the header, which keeps rows with equal text
  // in their current order. The dirty argument can only add to the dirty flag, never clear it.
  for (; i < old.size(); ++i) InsertSorted(std::move(old[i]), header ? 1 : 0);
  m_bLayoutDirty = m_bLayoutDirty || dirty;
}

bool UIListWidget::FindItem(int32_t value, int32_t* index, int32_t* column) {
  bool headerBefore = false;
  for (size_t i = 0; i < m_Rows.size(); ++i) {
    UIListRow& row = *m_Rows[i];
    if (row.m_bHeader) {
      headerBefore = true;
      continue;
    }
    int32_t found = -1;
    // The row's own cell is checked first, then the extra cells from left to right; the first
    // match gives column 0 for the row itself or j + 1 for an extra cell.
    if (row.m_Data == value) found = 0;
    for (size_t j = 0; found < 0 && j < row.m_Cells.size(); ++j)
      if (row.m_Cells[j].m_Data == value) found = int32_t(j) + 1;
    if (found < 0) continue;
    // The returned index counts only the data rows, so a header row that came earlier is
    // subtracted.
    if (index) *index = int32_t(i) - (headerBefore ? 1 : 0);
    if (column) *column = found;
    return true;
  }
  return false;
}

// ---------------------------------------------------------------- cells

UIListCell* UIListWidget::GetCell(int32_t index, int32_t column, bool raw) {
  if (IsTable()) {
    // Unless raw is set, the header flag shifts the index past the header row. A column at or
    // below zero, or past the row's cells, resolves to the row's own first cell.
    if (!raw && (m_Flags & HEADER)) ++index;
    if (index < 0 || index >= RowCount()) return nullptr;
    UIListRow& row = *m_Rows[size_t(index)];
    if (column <= 0 || column > int32_t(row.m_Cells.size())) return &row;
    return &row.m_Cells[size_t(column - 1)];
  }
  // In a grid the column picks the line and the index picks the position on that line: with 4
  // cells per line, index 1 and column 2 give item 9. A negative column uses the index as the item
  // directly. The 64-bit arithmetic keeps large products from overflowing.
  const int64_t at = column < 0 ? int64_t(index) : int64_t(index) + int64_t(column) * CellsPerLine();
  if (at < 0 || at >= RowCount()) return nullptr;
  return m_Rows[size_t(at)].get();
}

void UIListWidget::SetItemText(const std::string& text, int32_t index, int32_t column) {
  SetItemTextW(lang::Utf8ToWide(text), index, column);
}

void UIListWidget::SetItemTextW(const std::u16string& text, int32_t index, int32_t column) {
  UIListCell* cell = GetCell(index, column, false);
  // The text is wrapped to the height of the cell's row line.
  if (cell) SetCellText(*cell, text, LineHeight(*cell->GetRow()));
}

std::string UIListWidget::GetItemText(int32_t index, int32_t column) {
  UIListCell* cell = GetCell(index, column, false);
  return cell ? lang::WideToUtf8(cell->m_Text) : std::string();
}

void UIListWidget::SetItemIcon(const std::string& name, const math::Vec2& size, int32_t index, int32_t column) {
  if (UIListCell* cell = GetCell(index, column, false)) {
    cell->m_IconName = name;
    // An empty name clears the image. Otherwise the icon is created at a unit size, and the given
    // size is applied only when both of its components are positive. The layout is marked dirty
    // even when no cell matches.
    if (name.empty()) {
      cell->m_Icon.SetImage("");
    } else {
      cell->m_Icon.Create(name, math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f), false);
      if (size.x > 0.0f && size.y > 0.0f) cell->m_Icon.m_Size = size;
    }
  }
  m_bLayoutDirty = true;
}

std::string UIListWidget::GetItemIcon(int32_t index, int32_t column) {
  UIListCell* cell = GetCell(index, column, false);
  return cell ? cell->m_IconName : std::string();
}

void UIListWidget::SetItemData(int32_t value, int32_t index, int32_t column) {
  if (UIListCell* cell = GetCell(index, column, false)) cell->m_Data = value;
}

int32_t UIListWidget::GetItemData(int32_t index, int32_t column) {
  UIListCell* cell = GetCell(index, column, false);
  // A missing cell reads as 0, which cannot be told apart from a stored 0.
  return cell ? cell->m_Data : 0;
}

void UIListWidget::SetItemColor(uint32_t colour, int32_t index, int32_t column, bool raw) {
  // The raw flag lets callers reach the header row, which ordinary indices skip.
  if (UIListCell* cell = GetCell(index, column, raw)) cell->m_Color = colour;
}

void UIListWidget::ClearAllSelectedItems() {
  // -1 means not selected; OnRelease sets 0 for a selected row.
  for (auto& row : m_Rows) row->m_Selection = -1;
}

// ---------------------------------------------------------------- columns

bool UIListWidget::AddColumn(const std::string& title) {
  // Only tables take columns. Every existing row, the header included, gets a new cell with the
  // data colour, and the title is set only when the header row already exists.
  if (!IsTable()) return false;
  m_Columns.push_back(UIListColumn{});
  const int32_t column = m_ColumnCount;
  for (auto& row : m_Rows) {
    UIListCell& cell = row->m_Cells.emplace_back();
    cell.m_pRow = row.get();
    cell.m_Color = m_DataColor;
    ApplyCellStyle(cell, column);
  }
  if ((m_Flags & HEADER) && !title.empty() && HasHeaderRow()) SetColumnText(title, column);
  // The count is raised after SetColumnText; that call finds the header's new cell by the row's
  // cell list, not by m_ColumnCount.
  ++m_ColumnCount;
  m_LastHValue = -1.0f;
  m_bLayoutDirty = true;
  return true;
}

std::string UIListWidget::GetColumnText(int32_t column) {
  if (!HasHeaderFlag() || !HasHeaderRow()) return "";
  UIListRow& header = *m_Rows.front();
  // Column 0 or below reads the header row's own text.
  if (column <= 0) return lang::WideToUtf8(header.m_Text);
  if (column - 1 < int32_t(header.m_Cells.size())) return lang::WideToUtf8(header.m_Cells[size_t(column - 1)].m_Text);
  return "";
}

void UIListWidget::SetColumnText(const std::string& title, int32_t column) {
  if (!HasHeaderFlag() || !HasHeaderRow()) return;
  UIListRow& header = *m_Rows.front();
  UIListCell* cell = nullptr;
  if (column <= 0) cell = &header;
  else if (column - 1 < int32_t(header.m_Cells.size())) cell = &header.m_Cells[size_t(column - 1)];
  if (!cell) return;
  const std::u16string text = lang::Utf8ToWide(title);
  cell->m_Text = text;
  cell->m_TextBox.m_pOwner = this;
  const math::Vec2 size(cell->m_Width, LineHeight(header));
  // Before the first layout the cell width or line height can still be zero, so the text box gets
  // a 1 by 1 placeholder rectangle instead.
  if (size.x > 0.0f && size.y > 0.0f) cell->m_TextBox.SetRect(cell->m_TextBox.m_AreaPos, size);
  else cell->m_TextBox.SetRect(math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f));
  cell->m_TextBox.SetText(text);
  m_bLayoutDirty = true;
}

void UIListWidget::SetAlignment(const std::string& hjust, const std::string& vjust, int32_t column) {
  SetColumnAlignment(ParseHJust(hjust), ParseVJust(vjust), column);
}

void UIListWidget::SetColumnAlignment(int32_t hjust, int32_t vjust, int32_t column) {
  // The column must be within both the column count and the list of column records. Every row is
  // then restyled, so cells without their own justification pick up the new values.
  if (!IsTable() || column < 0 || column >= m_ColumnCount || column >= int32_t(m_Columns.size())) return;
  m_Columns[size_t(column)].m_HJust = hjust;
  m_Columns[size_t(column)].m_VJust = vjust;
  for (auto& row : m_Rows) RestyleRow(*row);
  m_bLayoutDirty = true;
}

void UIListWidget::SetCellAlignment(const std::string& hjust, const std::string& vjust, int32_t rawIndex,
                                    int32_t column) {
  if (!IsTable()) return;
  // The layout is brought up to date first so the header row exists and the raw index lines up
  // with m_Rows.
  Relayout(false);
  if (UIListCell* cell = GetCell(rawIndex, column, true)) {
    cell->m_HJust = ParseHJust(hjust);
    cell->m_VJust = ParseVJust(vjust);
    UIListRow& row = *cell->GetRow();
    // The cell's column is found from its position in the row; the row's own first cell stays as
    // column 0.
    int32_t own = 0;
    for (size_t j = 0; j < row.m_Cells.size(); ++j)
      if (&row.m_Cells[j] == cell) own = int32_t(j) + 1;
    ApplyCellStyle(*cell, own);
  }
  m_bLayoutDirty = true;
}

void UIListWidget::SetColumnFont(const std::string& font) {
  m_ColumnFont = font;
  // Only the header row uses the column font, so only that row is restyled.
  if (HasHeaderFlag() && HasHeaderRow()) RestyleRow(*m_Rows.front());
  m_bLayoutDirty = true;
}

void UIListWidget::SetDataFont(const std::string& font) {
  m_DataFont = font;
  for (auto& row : m_Rows)
    if (!row->m_bHeader) RestyleRow(*row);
  m_bLayoutDirty = true;
}

void UIListWidget::SetColumnWidth(float width, int32_t column) {
  // Ignored unless widths are fixed, because otherwise Relayout measures every width again.
  if (!(m_Flags & FIXED_WIDTHS)) return;
  if (column >= 0 && column < int32_t(m_Columns.size())) m_Columns[size_t(column)].m_Width = width;
  m_bLayoutDirty = true;
}

float UIListWidget::GetColumnWidth(int32_t column) {
  if (m_Flags & FIXED_WIDTHS) {
    const UIListColumn* c = GetColumnRecord(column);
    return c ? c->m_Width : 0.0f;
  }
  // Measured widths are copied into each row's cells by Relayout, so the first row, the header
  // when there is one, reports them. In a grid this is the item's cell width.
  Relayout(false);
  if (m_Rows.empty()) return 0.0f;
  UIListRow& first = *m_Rows.front();
  if (IsTable() && column > 0)
    return column - 1 < int32_t(first.m_Cells.size()) ? first.m_Cells[size_t(column - 1)].m_Width : 0.0f;
  return first.m_Width;
}

// ---------------------------------------------------------------- sizes and counts

void UIListWidget::SetRowHeight(float height) {
  // Applies only to fixed, uniform heights, and does not mark the layout dirty.
  if ((m_Flags & FIXED_HEIGHT) && !VariableHeights()) m_RowHeight = height;
}

float UIListWidget::GetRowHeight(int32_t index, bool raw) {
  Relayout(false);
  // With uniform heights the shared height is returned whatever the index is.
  if (!VariableHeights()) return m_RowHeight;
  UIListCell* cell = GetCell(index, 0, raw);
  return cell ? cell->GetRow()->m_Height : 0.0f;
}

void UIListWidget::SetRowSpacing(float spacing) {
  m_RowSpacing = spacing;
  m_bLayoutDirty = true;
}

void UIListWidget::SetColumnSpacing(float spacing) {
  m_ColumnSpacing = spacing;
  m_bLayoutDirty = true;
}

// Counts the rows stored right now and does not call Relayout, so a header that has not been built
// yet is still subtracted.
int32_t UIListWidget::GetItemC() const { return RowCount() - (HasHeaderFlag() ? 1 : 0); }

int32_t UIListWidget::GetRowC() {
  Relayout(false);
  return m_RowCount;
}

int32_t UIListWidget::GetColumnC() {
  Relayout(false);
  return m_ColumnCount;
}

std::vector<UIListRow*> UIListWidget::VisibleLines(int32_t first) const {
  std::vector<UIListRow*> lines;
  // The first index counts data rows. The header, when it exists, always comes first and the slice
  // starts one slot later: first 2 with a header yields the header, then rows 3 onward.
  size_t from = size_t(std::clamp(first, 0, RowCount()));
  if (HasHeaderFlag() && HasHeaderRow()) {
    lines.push_back(m_Rows.front().get());
    from = std::min(from + 1, m_Rows.size());
  }
  for (size_t i = from; i < m_Rows.size(); ++i) lines.push_back(m_Rows[i].get());
  return lines;
}

int32_t UIListWidget::GetMaxVisibleRows(int32_t first) {
  Relayout(false);
  if (VariableHeights()) {
    // With variable heights this counts whole lines, the header included, each with its spacing,
    // until the widget height runs out.
    float remaining = m_Size.y;
    int32_t count = 0;
    for (UIListRow* row : VisibleLines(first)) {
      remaining -= row->m_Height + m_RowSpacing;
      if (remaining < 0.0f) break;
      ++count;
    }
    return count;
  }
  const float step = m_RowHeight + m_RowSpacing;
  if (m_RowHeight <= 0.0f || step <= 0.0f) return 0;
  // Uniform rows give floor(height / step), so a height of 0.5 with rows of 0.04 and a spacing of
  // 0.01 gives 10. The result is capped at one million.
  return int32_t(std::min(m_Size.y / step, 1.0e6f));
}

int32_t UIListWidget::GetMaxVisibleCols(int32_t first) {
  Relayout(false);
  float sum = 0.0f;
  int32_t count = 0;
  // Counts the column records from first onward while their widths and spacings, added up, still
  // fit the widget width.
  for (size_t i = size_t(std::max(first, 0)); i < m_Columns.size(); ++i) {
    sum += m_Columns[i].m_Width + m_ColumnSpacing;
    if (sum > m_Size.x) break;
    ++count;
  }
  return count;
}

// ---------------------------------------------------------------- scrolling and layout

void UIListWidget::SetVScroll(int32_t value, bool absolute) {
  if (!(m_Flags & SCROLL_VERT)) return;
  // Only the lower bound is applied here; Relayout and Render clamp the upper end.
  m_FirstRow = std::max(absolute ? value : m_FirstRow + value, 0);
}

void UIListWidget::SetHScroll(int32_t value, bool absolute) {
  if (!IsTable() || !(m_Flags & SCROLL_HORZ)) return;
  m_FirstColumn = std::max(absolute ? value : m_FirstColumn + value, 0);
}

void UIListWidget::ResetSliders() { m_LastHValue = m_LastVValue = -1.0f; }

void UIListWidget::SetFlags(uint32_t flags) {
  m_Flags = flags;
  // The forced relayout adds or removes the header row to match the new flags.
  Relayout(true);
}

void UIListWidget::MeasureCell(UIListCell& cell, float& widthTarget, float& heightTarget) {
  // A dimension counts as fixed only when its flag is set and a positive target is already known;
  // when both are fixed the cell is not measured.
  const bool fixedHeight = heightTarget > 0.0f && (m_Flags & FIXED_HEIGHT);
  const bool fixedWidth = widthTarget > 0.0f && (m_Flags & FIXED_WIDTHS);
  if (fixedHeight && fixedWidth) return;
  float w = 0.0f, h = 0.0f;
  if (cell.m_Icon.IsLoaded()) {
    w = cell.m_Icon.m_Size.x;
    h = cell.m_Icon.m_Size.y;
  }
  if (!cell.m_Text.empty() && ShowsText()) {
    UITextBox& box = cell.m_TextBox;
    const float line = box.m_pFont ? box.m_pFont->GetLineHeight() : 0.0f;
    box.SetRect(math::Vec2(0.0f, 0.0f),
                math::Vec2(fixedWidth ? widthTarget : m_Size.x, fixedHeight ? heightTarget : m_Size.y));
    box.ApplyText();
    w = std::max(w, box.m_TextSize.x + 2.0f * box.m_Border.x);
    // An icon sits above the text, so the heights add up and the widths take the larger of the
    // two. The text is measured inside the fixed dimension or the whole widget, and never counts
    // as shorter than one font line.
    h += std::max(box.m_TextSize.y + 2.0f * box.m_Border.y, line);
  }
  // The targets are shared references, so they only grow: widths grow across a column and heights
  // across a row, or across the whole list.
  if (!fixedWidth) widthTarget = std::max(widthTarget, w);
  if (!fixedHeight) heightTarget = std::max(heightTarget, h);
}

void UIListWidget::Relayout(bool force) {
  if (!force && !m_bLayoutDirty) return;
  m_bLayoutDirty = false;
  // The header row exists exactly when a table asks for one.
  if (HasHeaderFlag()) {
    if (!HasHeaderRow()) m_Rows.insert(m_Rows.begin(), std::unique_ptr<UIListRow>(NewRow(true, m_ColumnColor)));
  } else if (HasHeaderRow()) {
    m_Rows.erase(m_Rows.begin());
  }
  // Dimensions that are not fixed are cleared so the measurements below rebuild them from zero.
  if (!(m_Flags & FIXED_HEIGHT)) m_RowHeight = 0.0f;
  if (!(m_Flags & FIXED_WIDTHS))
    for (UIListColumn& c : m_Columns) c.m_Width = 0.0f;
  // Cells beyond the column records measure into a width nobody keeps.
  auto widthOf = [this](size_t column, float& scratch) -> float& {
    return column < m_Columns.size() ? m_Columns[column].m_Width : scratch;
  };
  for (auto& row : m_Rows) {
    // Variable heights measure into each row; otherwise every cell grows the one shared
    // m_RowHeight.
    float& height = VariableHeights() ? row->m_Height : m_RowHeight;
    if (VariableHeights()) row->m_Height = 0.0f;
    float scratch = 0.0f;
    MeasureCell(*row, widthOf(0, scratch), height);
    if (IsTable())
      for (size_t j = 0; j < row->m_Cells.size(); ++j) {
        scratch = 0.0f;
        MeasureCell(row->m_Cells[j], widthOf(j + 1, scratch), height);
      }
  }
  if (!(m_Flags & FIXED_WIDTHS)) {
    float total = m_ColumnSpacing * float(m_Columns.size() - 1);
    for (const UIListColumn& c : m_Columns) total += c.m_Width;
    // Columns narrower in total than the widget are stretched in proportion, but the spacing is
    // not. Widths 0.2 and 0.3 with a spacing of 0.1 in a 1.2-wide widget give a total of 0.6 and a
    // factor of 2, so the widths become 0.4 and 0.6.
    if (total > 0.0f && total < m_Size.x)
      for (UIListColumn& c : m_Columns) c.m_Width *= m_Size.x / total;
  }
  float scratch = 0.0f;
  if (IsTable()) {
    for (auto& row : m_Rows) {
      // Each row's cells take the final column widths, which Render and GetColumnWidth read.
      row->m_Width = widthOf(0, scratch);
      for (size_t j = 0; j < row->m_Cells.size(); ++j) row->m_Cells[j].m_Width = widthOf(j + 1, scratch = 0.0f);
    }
    // Only data rows count as table rows.
    m_RowCount = RowCount() - (HasHeaderRow() ? 1 : 0);
  } else {
    const float W = float(ScreenMetrics.Width > 0 ? ScreenMetrics.Width : 1);
    const float H = float(ScreenMetrics.Height > 0 ? ScreenMetrics.Height : 1);
    // Grid cells are square on screen: the row height is scaled by the screen's height over width,
    // so 0.1 on a 1920 by 1080 screen gives 0.05625.
    const float cell = m_RowHeight * H / W;
    for (auto& row : m_Rows) row->m_Width = cell;
    int32_t n = 1;
    const float step = cell + m_ColumnSpacing;
    if (step <= 0.0f) {
      // The warning is logged once per process because the flag is static.
      static bool s_logged = false;
      if (!s_logged) LOG_WARNING << "List grid cells have no width: one line holds every item";
      s_logged = true;
      n = std::max(RowCount(), 1);
    } else {
      // Cells per line start from floor((width + spacing) / step). The two loops then adjust that
      // count to the exact fit despite float rounding: width 1.0, cell 0.2 and spacing 0.05 give
      // floor(4.2) = 4, and 4 cells take 0.95 while 5 would take 1.2.
      n = int32_t(std::clamp(std::floor((m_Size.x + m_ColumnSpacing) / step), 1.0f, float(kMaxCellsPerLine)));
      while (n > 1 && float(n) * cell + float(n - 1) * m_ColumnSpacing > m_Size.x) --n;
      while (n < kMaxCellsPerLine && float(n + 1) * cell + float(n) * m_ColumnSpacing <= m_Size.x) ++n;
    }
    m_ColumnCount = std::min(n, kMaxCellsPerLine);
    // Lines are rounded up, so 10 items at 4 per line make 3 lines.
    m_RowCount = (RowCount() + m_ColumnCount - 1) / m_ColumnCount;
  }
  // A grid's first row is an item index: it stays at the start of a reachable line.
  const int32_t lastRow = std::max(m_RowCount - 1, 0);
  // A grid's first row is clamped to the first item of the last line. For tables it is clamped to
  // the last data row index.
  m_FirstRow = std::clamp(m_FirstRow, 0, IsTable() ? lastRow : lastRow * CellsPerLine());
  m_FirstColumn = std::clamp(m_FirstColumn, 0, std::max(m_ColumnCount - 1, 0));
}

// ---------------------------------------------------------------- frame

void UIListWidget::PlaceCell(UIListCell& cell, int32_t column, const math::Vec2& position, const math::Vec2& size) {
  // Icon justification comes from the column record only: 1 puts the icon at the left or top edge,
  // 2 at the right or bottom edge, and any other value centres it. Vertical placement leaves one
  // text line free below the icon.
  const UIListColumn* record = GetColumnRecord(column);
  const UIListColumn& c = record ? *record : kNoColumn;
  UITextBox& box = cell.m_TextBox;
  const bool text = !cell.m_Text.empty() && ShowsText() && box.m_pFont;
  const float line = text ? box.m_pFont->GetLineHeight() : 0.0f;
  const bool icon = cell.m_Icon.IsLoaded();
  const math::Vec2 iconSize = icon ? cell.m_Icon.m_Size : math::Vec2(0.0f, 0.0f);
  if (icon) {
    float x = position.x + (size.x - iconSize.x) * 0.5f;
    if (c.m_HJust == 1) x = position.x;
    else if (c.m_HJust == 2) x = position.x + size.x - iconSize.x;
    float y = position.y + (size.y - iconSize.y - line) * 0.5f;
    if (c.m_VJust == 1) y = position.y;
    else if (c.m_VJust == 2) y = position.y + size.y - iconSize.y - line;
    cell.m_Icon.SetPlacement(math::Vec2(x, y), iconSize, 0.0f, cell.m_Icon.m_Color);
    cell.m_Icon.Render();
  }
  if (!text) return;
  box.m_Color = cell.m_Color;
  // With an icon the text takes a single line just below it; without one the text fills the whole
  // cell.
  if (icon) box.SetRect(math::Vec2(position.x, position.y + iconSize.y), math::Vec2(size.x, line));
  else box.SetRect(position, size);
  box.Render();
}

bool UIListWidget::Render(bool force) {
  if (!UIWidget::Render(force)) return false;
  Relayout(false);
  float x = m_Position.x, y = m_Position.y;
  const float bottom = m_Position.y + m_Size.y, right = m_Position.x + m_Size.x;
  // The first row is clamped again here because SetVScroll leaves the upper end open until the
  // next relayout.
  m_FirstRow = std::min(m_FirstRow, RowCount());
  for (UIListRow* row : VisibleLines(m_FirstRow)) {
    const float h = LineHeight(*row);
    // Drawing stops at the first line that would cross the bottom edge.
    if (y + h > bottom) break;
    if (IsTable()) {
      // The row's own cell is drawn with the column record at m_FirstColumn.
      PlaceCell(*row, m_FirstColumn, math::Vec2(x, y), math::Vec2(row->m_Width, h));
      float previous = row->m_Width;
      int32_t column = 1;
      for (UIListCell& cell : row->m_Cells) {
        x += m_ColumnSpacing + previous;
        // Cells are drawn from left to right and stop at the first one that would cross the right
        // edge.
        if (x + cell.m_Width > right) break;
        PlaceCell(cell, column++, math::Vec2(x, y), math::Vec2(cell.m_Width, h));
        previous = cell.m_Width;
      }
      x = m_Position.x;
      y += m_RowSpacing + h;
    } else {
      PlaceCell(*row, 0, math::Vec2(x, y), math::Vec2(row->m_Width, h));
      x += m_ColumnSpacing + row->m_Width;
      // A grid wraps to the next line when another cell of the same width would cross the right
      // edge.
      if (x + row->m_Width > right) {
        x = m_Position.x;
        y += m_RowSpacing + h;
      }
    }
  }
  return true;
}

void UIListWidget::FollowBar(UISlider* bar, bool vertical) {
  // The last value is shared with the reset points: a negative value means the scroll position
  // wins and the bar is moved to match it.
  float& last = vertical ? m_LastVValue : m_LastHValue;
  const float v = bar->GetSlider();
  if (v == last) return;
  const bool grid = !IsTable();
  int32_t q;
  if (vertical) {
    const int32_t n = grid ? GetRowC() : GetItemC();
    // q is the number of scroll steps. For vertical scrolling, grids count lines and tables count
    // items; when the header flag is set, one is added because the visible-row count includes the
    // header line.
    q = n - GetMaxVisibleRows(m_FirstRow) + (HasHeaderFlag() ? 1 : 0);
  } else {
    q = GetColumnC() - GetMaxVisibleCols(m_FirstColumn);
  }
  if (last < 0.0f) {
    float first = float(vertical ? m_FirstRow : m_FirstColumn);
    // A grid's first row is an item index, so it is divided by the cells per line to turn it into
    // a line.
    if (vertical && grid) first /= float(CellsPerLine());
    // The unclamped value: a scroll position past the end differs from the bar's and snaps
    // back on the next tick.
    const float value = q > 0 ? first / float(q) : 0.0f;
    bar->SetSlider(value);
    last = value;
    return;
  }
  // Otherwise the bar value is rounded to the nearest step: q = 8 and v = 0.4 give floor(3.7) = 3.
  // For grids the step is then multiplied back into an item index.
  int32_t k = int32_t(std::floor(float(q) * v + 0.5f));
  if (vertical) {
    if (grid) k *= CellsPerLine();
    SetVScroll(k, true);
  } else {
    SetHScroll(k, true);
  }
  last = v;
}

bool UIListWidget::Tick(float dt) {
  // Bars are looked up by name from the root once, before the base Tick, so binding happens even
  // on ticks that the base class ends early. The vertical bar is accepted only when its widget
  // kind is a vertical slider. Both last values are reset so the bars move to the current scroll
  // position.
  if (m_bBarsPending) {
    UIWidget* root = GetRoot();
    if (!m_HBarName.empty() && (m_Flags & SCROLL_HORZ))
      m_HBar.Reset(static_cast<UISlider*>(root->GetSliderByName(m_HBarName)));
    if (!m_VBarName.empty() && (m_Flags & SCROLL_VERT)) {
      UIWidget* w = root->GetWidgetByName(m_VBarName);
      if (w && w->GetKind() == KIND_VERSLIDER) m_VBar.Reset(static_cast<UISlider*>(w));
    }
    m_LastHValue = m_LastVValue = -1.0f;
    m_bBarsPending = false;
  }
  if (!UIWidget::Tick(dt)) return false;
  for (auto& row : m_Rows) {
    // Advances icon animations for every row and, in tables, for every cell.
    row->m_Icon.Update(dt);
    if (IsTable())
      for (UIListCell& c : row->m_Cells) c.m_Icon.Update(dt);
  }
  if (UISlider* bar = m_VBar.Get(); bar && (m_Flags & SCROLL_VERT)) FollowBar(bar, true);
  // A horizontal bar is followed only by tables with horizontal scrolling, since grids have no
  // horizontal scroll.
  if (UISlider* bar = m_HBar.Get(); bar && (m_Flags & SCROLL_HORZ) && IsTable()) FollowBar(bar, false);
  return true;
}

// ---------------------------------------------------------------- input

UIListRow* UIListWidget::HitTestCell(const math::Vec2& p, bool withHeader) {
  // Points outside the widget, with edges counted as inside, miss without a relayout.
  if (!(m_Position.x <= p.x && p.x <= m_Position.x + m_Size.x && m_Position.y <= p.y &&
        p.y <= m_Position.y + m_Size.y))
    return nullptr;
  Relayout(false);
  const float bottom = m_Position.y + m_Size.y;
  if (IsTable()) {
    float top = m_Position.y;
    for (UIListRow* row : VisibleLines(m_FirstRow)) {
      const float h = LineHeight(*row);
      // A hit on the header returns null unless withHeader is set; the walk ends at the first line
      // that reaches the bottom edge.
      if (top <= p.y && p.y <= top + h) return row->m_bHeader && !withHeader ? nullptr : row;
      if (top + h >= bottom) return nullptr;
      top += h + m_RowSpacing;
    }
    return nullptr;
  }
  const int32_t perLine = CellsPerLine();
  for (int32_t r = 0; r < m_RowCount; ++r)
    for (int32_t c = 0; c < perLine; ++c) {
      // Grid cells are matched by rectangles rebuilt from the line and position, counting items
      // from m_FirstRow, and the search ends at the end of the list or at the bottom edge.
      const int64_t at = int64_t(m_FirstRow) + int64_t(r) * perLine + c;
      if (at >= RowCount()) return nullptr;
      UIListRow* item = m_Rows[size_t(at)].get();
      const float x = m_Position.x + float(c) * (m_ColumnSpacing + item->m_Width);
      const float y = m_Position.y + float(r) * (m_RowHeight + m_RowSpacing);
      if (x <= p.x && p.x <= x + item->m_Width && y <= p.y && p.y <= y + m_RowHeight) return item;
      if (y + m_RowHeight >= bottom) return nullptr;
    }
  return nullptr;
}

bool UIListWidget::OnRelease(const math::Vec2& point, int32_t button) {
  const bool taken = UIWidget::OnRelease(point, button);
  // The base result is returned whether or not a row was hit. Headers are never hit here.
  if (UIListRow* row = HitTestCell(point, false)) {
    if (!(m_Flags & MULTI_SELECT)) ClearAllSelectedItems();
    // 0 marks a row as selected and -1 as not selected. Without MULTI_SELECT every row is cleared
    // first, so the clicked row always ends up selected; with it, clicking toggles the row.
    row->m_Selection = row->m_Selection == 0 ? -1 : 0;
  }
  return taken;
}

}  // namespace ui
