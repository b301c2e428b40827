// The list widget's panel keys (Load, SaveExtra) and its Lua class "ListWidget".
#include <strings.h>

#include <string>

#include "foundation/log.h"
#include "foundation/scripthelper.h"
#include "foundation/strman.h"
#include "foundation/write_lua.h"
#include "graphics/graphics.h"
#include "platform/lua/bind.h"
#include "ui/ui_list_widget.h"
#include "ui/ui_slider.h"
#include "ui/ui_widget_kinds.h"

namespace ui {

namespace {

// Columns a panel file may ask for; more would only be a typo or a hostile file.
constexpr int32_t kMaxFileColumns = 256;

// A missing key gives the default (1, 1, 1, 1) before packing, so colours that are absent from a
// file come out with every channel at full.
uint32_t ReadQuad(const script::LuaObject& t, const char* key) {
  const math::Vec4 c = script::GetVec4(t, key, math::Vec4(1.0f, 1.0f, 1.0f, 1.0f));
  return PackColour(c.x, c.y, c.z, c.w);
}

// Builds the per-column keys, which are numbered from 1: column index 0 reads and writes key plus
// FormatNumber(1, false).
std::string Numbered(const char* key, int32_t i) { return key + lang::FormatNumber(i, false); }

// Booleans are saved as the integers 1 and 0.
void WriteFlag(WriteLua& w, const char* key, bool set) { w.WriteInt(key, set ? 1 : 0); }

}  // namespace

// Reads the base widget keys before the list keys, and always reports success.
bool UIListWidget::Load(const script::LuaObject& table, PanelLoad& load) {
  UIWidget::Load(table, load);
  LoadListKeys(table);
  return true;
}

// m_Flags is cleared first, so the flags come only from the table and the constructor's flags are
// dropped.
void UIListWidget::LoadListKeys(const script::LuaObject& t) {
  using script::GetBool;
  using script::GetFloat;
  using script::GetString;
  m_Flags = 0;
  const std::string type = GetString(t, "ListType", "table");
  // "grid" in any letter case gives a grid; every other value, including a misspelt one, gives a
  // table.
  m_ListType = strcasecmp(type.c_str(), "grid") == 0 ? LIST_GRID : LIST_TABLE;
  // The screen size is clamped to at least 1 to keep the divisions below finite.
  const float width = float(ScreenMetrics.Width > 0 ? ScreenMetrics.Width : 1);
  const float height = float(ScreenMetrics.Height > 0 ? ScreenMetrics.Height : 1);
  // The default is 5 pixels as a screen fraction; for example, with ScreenMetrics.Width = 1000,
  // RowSpacing defaults to 5 / 1000 = 0.005.
  m_RowSpacing = GetFloat(t, "RowSpacing", 5.0f / width);
  m_ColumnSpacing = GetFloat(t, "ColumnSpacing", 5.0f / height);
  m_DataFont = GetString(t, "DataFont", GetFont());
  m_DataColor = ReadQuad(t, "DataColor");
  if (GetBool(t, "CanScrollVert", true)) m_Flags |= SCROLL_VERT;
  if (GetBool(t, "CanSort", true)) m_Flags |= SORTED;
  // AutoRowHeight is stored inverted: false sets FIXED_HEIGHT, and SaveExtra writes the negation
  // back.
  if (!GetBool(t, "AutoRowHeight", true)) m_Flags |= FIXED_HEIGHT;
  if (GetBool(t, "EnableMultiSelect", false)) m_Flags |= MULTI_SELECT;
  // Fonts, colours and column keys apply to tables only; a grid reads just DisableText in their
  // place.
  if (IsTable()) {
    m_ColumnFont = GetString(t, "ColumnFont", GetFont());
    m_ColumnColor = ReadQuad(t, "ColumnColor");
    if (GetBool(t, "ColumnHeaders", false)) m_Flags |= HEADER;
    if (GetBool(t, "CanScrollHorz", false)) m_Flags |= SCROLL_HORZ;
    if (!GetBool(t, "AutoColumnWidth", true)) m_Flags |= FIXED_WIDTHS;
    if (GetBool(t, "VariableHeight", false)) m_Flags |= VARIABLE_HEIGHT;
    // Counts the column the widget already has, so for ColumnC = 4 the loop below adds three
    // columns. A value of 1 or less adds none. A value above 256 is cut to 256, with a warning.
    int32_t columns = script::GetInt(t, "ColumnC", 1);
    if (columns > kMaxFileColumns) {
      LOG_WARNING << "List " << GetName() << " asks for " << columns << " columns; " << kMaxFileColumns << " made";
      columns = kMaxFileColumns;
    }
    for (int32_t i = 1; i < columns; ++i) AddColumn("");
  } else if (GetBool(t, "DisableText", false)) {
    m_Flags |= NO_TEXT;
  }
  // A bar name is read only while that scroll direction is enabled. An empty name leaves the list
  // without a bar in that direction and does not set m_bBarsPending.
  if (m_Flags & SCROLL_VERT) {
    const std::string bar = GetString(t, "VertScrollBar", "");
    if (!bar.empty()) {
      m_VBarName = bar;
      m_bBarsPending = true;
    }
  }
  if (m_Flags & SCROLL_HORZ) {
    const std::string bar = GetString(t, "HorzScrollBar", "");
    if (!bar.empty()) {
      m_HBarName = bar;
      m_bBarsPending = true;
    }
  }
  // Without FIXED_HEIGHT, any RowHeight key is ignored and m_RowHeight keeps its value.
  if (m_Flags & FIXED_HEIGHT) m_RowHeight = GetFloat(t, "RowHeight", 0.0f);
  if (IsTable()) {
    // An empty alignment string leaves the column's justification as it was, so only the keys
    // present override it.
    for (int32_t i = 1; i <= int32_t(m_Columns.size()); ++i) {
      UIListColumn& c = m_Columns[size_t(i - 1)];
      if (m_Flags & FIXED_WIDTHS) c.m_Width = GetFloat(t, Numbered("ColumnWidth", i).c_str(), 0.0f);
      const std::string h = GetString(t, Numbered("ColumnAlignH", i).c_str(), "");
      if (!h.empty()) c.m_HJust = ParseHJust(h);
      const std::string v = GetString(t, Numbered("ColumnAlignV", i).c_str(), "");
      if (!v.empty()) c.m_VJust = ParseVJust(v);
    }
  }
  // Layout is forced once the columns and sizes are in place, before the titles are applied.
  // Titles are read only when headers are on, and an empty title is skipped.
  Relayout(true);
  if (IsTable() && (m_Flags & HEADER))
    for (int32_t i = 1; i <= m_ColumnCount; ++i) {
      const std::string title = GetString(t, Numbered("ColumnTitle", i).c_str(), "");
      if (!title.empty()) SetColumnText(title, i - 1);
    }
}

// Brings the layout up to date first, then writes the keys that LoadListKeys reads, under the same
// table, grid and flag conditions, so a saved list reloads with the same settings.
bool UIListWidget::SaveExtra(WriteLua& w) {
  Relayout(false);
  w.WriteString("ListType", GetListTypeName());
  w.WriteFloat("RowSpacing", m_RowSpacing);
  w.WriteFloat("ColumnSpacing", m_ColumnSpacing);
  w.WriteString("DataFont", m_DataFont);
  WriteColour(w, "DataColor", m_DataColor);
  WriteFlag(w, "CanScrollVert", m_Flags & SCROLL_VERT);
  WriteFlag(w, "CanSort", m_Flags & SORTED);
  WriteFlag(w, "AutoRowHeight", !(m_Flags & FIXED_HEIGHT));
  WriteFlag(w, "EnableMultiSelect", m_Flags & MULTI_SELECT);
  if (IsTable()) {
    w.WriteString("ColumnFont", m_ColumnFont);
    WriteColour(w, "ColumnColor", m_ColumnColor);
    WriteFlag(w, "ColumnHeaders", m_Flags & HEADER);
    WriteFlag(w, "CanScrollHorz", m_Flags & SCROLL_HORZ);
    WriteFlag(w, "AutoColumnWidth", !(m_Flags & FIXED_WIDTHS));
    WriteFlag(w, "VariableHeight", m_Flags & VARIABLE_HEIGHT);
    w.WriteInt("ColumnC", GetColumnC());
  } else {
    WriteFlag(w, "DisableText", m_Flags & NO_TEXT);
  }
  if (m_Flags & SCROLL_VERT) {
    UISlider* bar = m_VBar.Get();
    // Prefers the live slider's name. When no slider is bound, the name read from the file is
    // written, so an unresolved bar is not lost on save.
    w.WriteString("VertScrollBar", bar ? bar->GetName() : m_VBarName);
  }
  if (m_Flags & SCROLL_HORZ) {
    UISlider* bar = m_HBar.Get();
    w.WriteString("HorzScrollBar", bar ? bar->GetName() : m_HBarName);
  }
  if (m_Flags & FIXED_HEIGHT) w.WriteFloat("RowHeight", m_RowHeight);
  if (IsTable())
    for (int32_t i = 1; i <= int32_t(m_Columns.size()); ++i) {
      const UIListColumn& c = m_Columns[size_t(i - 1)];
      // Titles are written only with HEADER and widths only with FIXED_WIDTHS. Both alignments are
      // always written, by name.
      if (m_Flags & HEADER) w.WriteString(Numbered("ColumnTitle", i), GetColumnText(i - 1));
      if (m_Flags & FIXED_WIDTHS) w.WriteFloat(Numbered("ColumnWidth", i), c.m_Width);
      w.WriteString(Numbered("ColumnAlignH", i), GetHJustName(c.m_HJust));
      w.WriteString(Numbered("ColumnAlignV", i), GetVJustName(c.m_VJust));
    }
  return true;
}

// Exposes the list under "ListWidget" with Widget as its base, so every Widget method also works
// on it. AddItem is reached from Lua as "InsertItem". InsertRow, SetItemTextW, SetItemColor and
// FindItem are not bound.
void UIListWidget::RegisterLua(lua_State* L) {
  lua::Class<UIListWidget>(L, "ListWidget")
      .Base<UIWidget>()
      .Method("InsertItem", &UIListWidget::AddItem)
      .Method("DeleteItem", &UIListWidget::DeleteItem)
      .Method("DeleteAllItems", &UIListWidget::DeleteAllItems)
      .Method("ClearList", &UIListWidget::ClearList)
      .Method("ReSortList", &UIListWidget::ReSortList)
      .Method("SetItemText", &UIListWidget::SetItemText)
      .Method("GetItemText", &UIListWidget::GetItemText)
      .Method("SetItemIcon", &UIListWidget::SetItemIcon)
      .Method("GetItemIcon", &UIListWidget::GetItemIcon)
      .Method("SetItemData", &UIListWidget::SetItemData)
      .Method("GetItemData", &UIListWidget::GetItemData)
      .Method("ClearAllSelectedItems", &UIListWidget::ClearAllSelectedItems)
      .Method("AddColumn", &UIListWidget::AddColumn)
      .Method("GetColumnText", &UIListWidget::GetColumnText)
      .Method("SetColumnText", &UIListWidget::SetColumnText)
      .Method("SetAlignment", &UIListWidget::SetAlignment)
      .Method("SetCellAlignment", &UIListWidget::SetCellAlignment)
      .Method("SetColumnFont", &UIListWidget::SetColumnFont)
      .Method("SetDataFont", &UIListWidget::SetDataFont)
      .Method("SetColumnWidth", &UIListWidget::SetColumnWidth)
      .Method("GetColumnWidth", &UIListWidget::GetColumnWidth)
      .Method("SetRowHeight", &UIListWidget::SetRowHeight)
      .Method("GetRowHeight", &UIListWidget::GetRowHeight)
      .Method("SetRowSpacing", &UIListWidget::SetRowSpacing)
      .Method("GetRowSpacing", &UIListWidget::GetRowSpacing)
      .Method("SetColumnSpacing", &UIListWidget::SetColumnSpacing)
      .Method("GetColumnSpacing", &UIListWidget::GetColumnSpacing)
      .Method("GetItemC", &UIListWidget::GetItemC)
      .Method("GetRowC", &UIListWidget::GetRowC)
      .Method("GetColumnC", &UIListWidget::GetColumnC)
      .Method("GetMaxVisibleRows", &UIListWidget::GetMaxVisibleRows)
      .Method("GetMaxVisibleCols", &UIListWidget::GetMaxVisibleCols)
      .Method("SetVScroll", &UIListWidget::SetVScroll)
      .Method("SetHScroll", &UIListWidget::SetHScroll)
      .Method("ResetSliders", &UIListWidget::ResetSliders);
}

}  // namespace ui
