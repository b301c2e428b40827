/*
 * Declares the list widget's data model and its interface. UIListWidget owns its rows through
 * m_Rows. Each UIListRow is itself the cell for column 0, and its m_Cells deque holds columns 1
 * onward, each of which points back to the row through m_pRow. Per-column width and justification
 * live in m_Columns, and a cell whose justification is -1 uses its column's. The flags and
 * m_ListType are read through small private helpers, so HEADER, VARIABLE_HEIGHT and the other
 * table-only bits do nothing in a grid, and NO_TEXT does nothing in a table. Scroll sliders are
 * named by m_VBarName and m_HBarName and held through BarRef.
 */
#pragma once
// The list widget: rows of cells laid out as a table (columns, an optional header row,
// vertical and horizontal scrolling through two bound sliders) or as a grid of square cells
// flowing left to right. Each cell has a text (own text box), an optional icon, a user value
// and a text colour.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "ui/ui_widget.h"

struct lua_State;

namespace ui {

class UISlider;

// Settings for one table column. When a panel file is loaded, m_Width is read only with
// FIXED_WIDTHS set, and the justification values are read from ColumnAlignH and ColumnAlignV,
// which are written back by name on save.
struct UIListColumn {
  float m_Width = 0.0f;
  int32_t m_HJust = 0;
  int32_t m_VJust = 0;
};

struct UIListRow;

// One cell of a row: its text, an optional icon, an integer for the caller's use, a colour, and
// its own text box and sprite for drawing.
struct UIListCell {
  std::u16string m_Text;
  std::string m_IconName;
  int32_t m_Data = 0;
  int32_t m_HJust = -1;  // -1: the column's
  int32_t m_VJust = -1;
  // Defaults to all bits set, the same packed value that m_DataColor and m_ColumnColor start with.
  uint32_t m_Color = 0xFFFFFFFFu;
  UIListRow* m_pRow = nullptr;  // null in a row's first cell (the row itself)
  UISprite m_Icon;
  UITextBox m_TextBox;
  float m_Width = 0.0f;

  UIListRow* GetRow();
};

// A row is its own first cell, so column 0's text, icon and data sit in the UIListCell base, and
// only columns from 1 upward live in m_Cells.
struct UIListRow : UIListCell {
  // Marks the header row; HasHeaderRow looks only at the front of m_Rows, so a header row counts
  // only in that position.
  bool m_bHeader = false;
  int32_t m_Selection = -1;  // 0 selected
  std::deque<UIListCell> m_Cells;  // columns 1, 2, ...
  // Read by LineHeight only for a variable-height table; all other lists use the shared
  // m_RowHeight.
  float m_Height = 0.0f;
};

class UIListWidget : public UIWidget {
 public:
  // IsTable treats any value other than LIST_GRID as a table, so an unexpected value acts as
  // LIST_TABLE.
  enum ListType : int32_t { LIST_TABLE = 0, LIST_GRID = 1 };
  // Bit flags that LoadListKeys rebuilds from zero. AutoRowHeight and AutoColumnWidth are stored
  // inverted, as FIXED_HEIGHT and FIXED_WIDTHS.
  enum Flags : uint32_t {
    SCROLL_VERT = 0x1,
    SCROLL_HORZ = 0x2,
    HEADER = 0x4,
    SORTED = 0x8,
    FIXED_WIDTHS = 0x10,
    FIXED_HEIGHT = 0x20,
    NO_TEXT = 0x100,
    MULTI_SELECT = 0x200,
    VARIABLE_HEIGHT = 0x400,
  };

  // The default flags match the defaults LoadListKeys uses when CanScrollVert and CanSort are
  // missing from a file.
  UIListWidget(UIWidget* parent, const std::string& name, int32_t listType = LIST_TABLE,
               uint32_t flags = SCROLL_VERT | SORTED);
  ~UIListWidget() override;

  bool Create(const std::string& name, const math::Vec2& position, const math::Vec2& size) override;
  using UIWidget::Load;
  bool Load(const script::LuaObject& table, PanelLoad& load) override;
  bool Tick(float dt) override;
  bool Render(bool force) override;
  bool OnRelease(const math::Vec2& point, int32_t button) override;
  void ResetText() override;
  UIWidget* Clone() override;
  void ReloadImages() override;
  void RefreshFont() override;
  bool SaveExtra(WriteLua& writer) override;

  // The name written as ListType by SaveExtra. Load matches "grid" without regard to case, so the
  // value survives a save and reload.
  const char* GetListTypeName() const { return m_ListType == LIST_GRID ? "grid" : "table"; }
  int32_t GetListType() const { return m_ListType; }
  uint32_t GetFlags() const { return m_Flags; }

  // Rows.
  int32_t AddItem(const std::string& text, int32_t index);
  int32_t InsertRow(const std::u16string& text, const std::string& iconName, const math::Vec2& iconSize, int32_t index);
  void DeleteItem(int32_t index);
  void DeleteAllItems();
  void ClearList();
  void ReSortList(bool dirty);
  bool FindItem(int32_t value, int32_t* index, int32_t* column);
  static int32_t CompareRows(const UIListRow& a, const UIListRow& b);

  // Cells.
  UIListCell* GetCell(int32_t index, int32_t column, bool raw);
  void SetItemText(const std::string& text, int32_t index, int32_t column);
  void SetItemTextW(const std::u16string& text, int32_t index, int32_t column);
  std::string GetItemText(int32_t index, int32_t column);
  void SetItemIcon(const std::string& name, const math::Vec2& size, int32_t index, int32_t column);
  std::string GetItemIcon(int32_t index, int32_t column);
  void SetItemData(int32_t value, int32_t index, int32_t column);
  int32_t GetItemData(int32_t index, int32_t column);
  void SetItemColor(uint32_t colour, int32_t index, int32_t column, bool raw);
  void ClearAllSelectedItems();

  // Columns.
  bool AddColumn(const std::string& title);
  std::string GetColumnText(int32_t column);
  void SetColumnText(const std::string& title, int32_t column);
  void SetAlignment(const std::string& hjust, const std::string& vjust, int32_t column);
  void SetColumnAlignment(int32_t hjust, int32_t vjust, int32_t column);
  void SetCellAlignment(const std::string& hjust, const std::string& vjust, int32_t rawIndex, int32_t column);
  void SetColumnFont(const std::string& font);
  void SetDataFont(const std::string& font);
  void SetColumnWidth(float width, int32_t column);
  float GetColumnWidth(int32_t column);

  // Sizes and counts.
  void SetRowHeight(float height);
  float GetRowHeight(int32_t index, bool raw);
  void SetRowSpacing(float spacing);
  float GetRowSpacing() const { return m_RowSpacing; }
  void SetColumnSpacing(float spacing);
  float GetColumnSpacing() const { return m_ColumnSpacing; }
  int32_t GetItemC() const;
  int32_t GetRowC();
  int32_t GetColumnC();
  int32_t GetMaxVisibleRows(int32_t first);
  int32_t GetMaxVisibleCols(int32_t first);

  // Scrolling and layout.
  void SetVScroll(int32_t value, bool absolute);
  void SetHScroll(int32_t value, bool absolute);
  int32_t GetFirstRow() const { return m_FirstRow; }
  int32_t GetFirstColumn() const { return m_FirstColumn; }
  void ResetSliders();
  void SetFlags(uint32_t flags);
  void Relayout(bool force);
  // The row under the point (the header row only when asked for).
  UIListRow* HitTestCell(const math::Vec2& point, bool withHeader);

  // Position in the rows of a row, -1 when not there; the data index of a row.
  int32_t RowPosition(const UIListRow* row) const;
  // Counts every entry in m_Rows, including a header row when one is at the front.
  int32_t RowCount() const { return int32_t(m_Rows.size()); }
  // Returns null outside [0, RowCount()), so a caller may probe past either end. Position 0 is the
  // header row when there is one.
  UIListRow* GetRowAt(int32_t position) { return position >= 0 && position < RowCount() ? m_Rows[size_t(position)].get() : nullptr; }
  const UIListColumn* GetColumnRecord(int32_t column) const;
  int32_t GetColumnRecordC() const { return int32_t(m_Columns.size()); }

  // The class "ListWidget".
  static void RegisterLua(lua_State* L);

 private:
  // A slider found by name, held weakly: a deleted slider unbinds itself.
  struct BarRef {
    UISlider* slider = nullptr;
    lua::WeakToken* token = nullptr;
    ~BarRef() { Reset(nullptr); }
    void Reset(UISlider* s);
    UISlider* Get();
  };

  // Any type other than LIST_GRID is a table, matching the header and text rules below.
  bool IsTable() const { return m_ListType != LIST_GRID; }
  bool HasHeaderFlag() const { return IsTable() && (m_Flags & HEADER); }
  // Needs a non-empty m_Rows; only the first row is checked for m_bHeader.
  bool HasHeaderRow() const { return !m_Rows.empty() && m_Rows.front()->m_bHeader; }
  bool VariableHeights() const { return IsTable() && (m_Flags & VARIABLE_HEIGHT); }
  // Tables always show text. A grid shows text unless NO_TEXT is set.
  bool ShowsText() const { return IsTable() || !(m_Flags & NO_TEXT); }
  // Never below 1: an m_ColumnCount of 0 or less still lays out one cell per line.
  int32_t CellsPerLine() const { return m_ColumnCount > 0 ? m_ColumnCount : 1; }
  // Uses the row's own height only when VariableHeights holds, that is, in a table with
  // VARIABLE_HEIGHT set.
  float LineHeight(const UIListRow& row) const { return VariableHeights() ? row.m_Height : m_RowHeight; }
  // The rows drawn, in order, from the first row (a header row first).
  std::vector<UIListRow*> VisibleLines(int32_t first) const;
  UIListRow* NewRow(bool header, uint32_t colour);
  void ApplyCellStyle(UIListCell& cell, int32_t column);
  void RestyleRow(UIListRow& row);
  void SetCellText(UIListCell& cell, const std::u16string& text, float height);
  void MeasureCell(UIListCell& cell, float& widthTarget, float& heightTarget);
  void PlaceCell(UIListCell& cell, int32_t column, const math::Vec2& position, const math::Vec2& size);
  void InsertSorted(std::unique_ptr<UIListRow> row, size_t start);
  void FollowBar(UISlider* bar, bool vertical);
  void LoadListKeys(const script::LuaObject& table);

 public:
  // Fields, in declaration order.
  int32_t m_ListType;
  std::string m_ColumnFont;
  std::string m_DataFont;
  uint32_t m_ColumnColor = 0xFFFFFFFFu;
  uint32_t m_DataColor = 0xFFFFFFFFu;
  std::vector<UIListColumn> m_Columns;
  // LoadListKeys sets both spacings as fractions of the screen size.
  float m_ColumnSpacing;
  float m_RowSpacing;
  float m_RowHeight = 0.0f;
  uint32_t m_Flags;
  // Starts at 1. LoadListKeys adds ColumnC minus one further columns through AddColumn.
  int32_t m_ColumnCount = 1;
  int32_t m_RowCount = 0;
  // The scroll offsets, read through GetFirstRow and GetFirstColumn.
  int32_t m_FirstRow = 0;
  int32_t m_FirstColumn = 0;
  // Owns every row, the header row included; pointers handed out by GetRowAt and HitTestCell stay
  // valid only while the row is still held here.
  std::vector<std::unique_ptr<UIListRow>> m_Rows;

 private:
  // SaveExtra writes the bound slider's current name, and falls back to m_HBarName or m_VBarName
  // when nothing is bound.
  BarRef m_HBar;
  BarRef m_VBar;

 public:
  bool m_bLayoutDirty = true;
  float m_LastHValue = -1.0f;
  float m_LastVValue = -1.0f;
  // Set by LoadListKeys when a file names a scroll bar; the slider is not looked up at load time.
  bool m_bBarsPending = false;
  std::string m_HBarName;
  std::string m_VBarName;
};

}  // namespace ui
