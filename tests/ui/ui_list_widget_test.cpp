// List widgets: rows, sorting, cells, layout of tables and grids, scrolling through bound
// sliders, selection, panel keys and the Lua class "ListWidget".
#include "ui/ui_list_widget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/ui_slider.h"
#include "ui_kinds_support.h"

namespace {

using math::Vec2;
using ui::UIListWidget;
using uitest::Do;
using uitest::Saved;
using uitest::Table;

// Each test starts by calling uitest::Lua in SetUp. g is the fake graphics device; the icon test
// sets its load sizes so loaded images have a known pixel size.
class ListTest : public ::testing::Test {
 protected:
  void SetUp() override { uitest::Lua(); }

  // A table list at (0, 0) of the size, with the flags.
  static std::unique_ptr<UIListWidget> MakeList(uint32_t flags, Vec2 size = Vec2(0.5f, 0.5f),
                                                int32_t type = UIListWidget::LIST_TABLE) {
    // Built without a parent, so the returned unique_ptr is the only holder of the list.
    auto list = std::make_unique<UIListWidget>(nullptr, "list", type, flags);
    list->Create("list", Vec2(0.0f, 0.0f), size);
    list->SetFlags(flags);
    return list;
  }
  // Reads the column 0 text of each data item by data index. The header row, reached in these
  // tests only by raw index, does not appear in the result.
  static std::vector<std::string> Texts(UIListWidget& list) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < list.GetItemC(); ++i) out.push_back(list.GetItemText(i, 0));
    return out;
  }

  fakegfx::FakeGraphics g;
};

TEST_F(ListTest, InsertionOrderFollowsSortingAndHeader) {
  using V = std::vector<std::string>;
  struct Case {
    uint32_t flags;
    V inserted;  // each at index -1
    V expected;
  } cases[] = {
      {UIListWidget::SORTED, {"d", "b", "c", "a"}, {"a", "b", "c", "d"}},
      // Ordinal order of UTF-16 units: capitals first, accented letters after 'z'.
      {UIListWidget::SORTED, {"z", "\xC3\xA9", "Z", "a"}, {"Z", "a", "z", "\xC3\xA9"}},
      {UIListWidget::SORTED | UIListWidget::HEADER, {"b", "a"}, {"a", "b"}},
      // Unsorted: each new row becomes the first data row, below the header.
      {0, {"a", "b", "c"}, {"c", "b", "a"}},
      {UIListWidget::HEADER, {"a", "b", "c"}, {"c", "b", "a"}},
  };
  // Every text goes in at index -1, so the flags alone decide the order. Sorted lists compare
  // UTF-16 units ('Z' 0x5A before 'a' 0x61 before 'z' 0x7A); unsorted ones put each new row first.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected.front());
    auto list = MakeList(c.flags);
    for (const std::string& t : c.inserted) list->AddItem(t, -1);
    EXPECT_EQ(Texts(*list), c.expected);
    // With HEADER, raw row 0 is the header, yet GetRowC still equals the number of data texts.
    if (c.flags & UIListWidget::HEADER) {
      EXPECT_TRUE(list->GetRowAt(0)->m_bHeader);
      EXPECT_EQ(list->GetRowC(), int32_t(c.expected.size()));
    }
  }
}

TEST_F(ListTest, EqualTextsKeepInsertionOrderAndResortIsStable) {
  auto list = MakeList(UIListWidget::SORTED | UIListWidget::HEADER);
  EXPECT_EQ(list->AddItem("b", -1), 0);
  EXPECT_EQ(list->AddItem("d", -1), 1);
  // 'c' sorts between 'b' and 'd', so it takes index 1 and pushes 'd' to 2.
  EXPECT_EQ(list->AddItem("c", -1), 1);
  // Arguments run data, index, column: the first 'c' is tagged 1 so the two equal texts can be
  // told apart.
  list->SetItemData(1, 1, 0);
  // A second 'c' lands after the first, at 2, so equal texts keep the order they came in.
  EXPECT_EQ(list->AddItem("c", -1), 2);
  EXPECT_EQ(list->GetItemData(1, 0), 1);
  EXPECT_EQ(list->GetItemData(2, 0), 0);
  // Explicit positions ignore the order; ReSortList puts them back, stably.
  EXPECT_EQ(list->AddItem("a", 99), 4);
  // 'a' at 99 went past the four data rows to index 4. 'e' at 0 goes first, so the rows now read
  // e, b, c, c, d, a, out of order.
  EXPECT_EQ(list->AddItem("e", 0), 0);
  // 'e' is tagged 7 and then renamed to 'c', making three equal texts with data 7, 1, 0 in their
  // old order.
  list->SetItemData(7, 0, 0);
  list->SetItemText("c", 0, 0);
  list->ReSortList(true);
  EXPECT_EQ(Texts(*list), (std::vector<std::string>{"a", "b", "c", "c", "c", "d"}));
  // The renamed row came first in the old order, so it leads the equal texts.
  EXPECT_EQ(list->GetItemData(2, 0), 7);
  EXPECT_EQ(list->GetItemData(3, 0), 1);
  EXPECT_TRUE(list->GetRowAt(0)->m_bHeader);
}

TEST_F(ListTest, CellsAreAddressedByDataIndexColumnAndRawIndex) {
  auto list = MakeList(UIListWidget::HEADER);
  EXPECT_TRUE(list->AddColumn("Name"));
  EXPECT_TRUE(list->AddColumn("Score"));
  // One untitled column exists from the start, so the two added ones are columns 1 and 2 and the
  // count is 3. Column 3 has no title.
  EXPECT_EQ(list->GetColumnC(), 3);
  EXPECT_EQ(list->GetColumnText(1), "Name");
  EXPECT_EQ(list->GetColumnText(2), "Score");
  EXPECT_EQ(list->GetColumnText(3), "");
  list->AddItem("r0", 0);
  list->AddItem("r1", 1);
  // Arguments are text, data index, column; data index 1 is the row 'r1'.
  list->SetItemText("x", 1, 2);
  list->SetItemData(42, 1, 2);
  EXPECT_EQ(list->GetItemText(1, 2), "x");
  // A column beyond the row's cells addresses the first cell.
  list->SetItemText("first", 0, 9);
  EXPECT_EQ(list->GetItemText(0, 0), "first");
  // Out-of-range data indexes, high or negative, read as empty text and data 0.
  EXPECT_EQ(list->GetItemText(5, 0), "");
  EXPECT_EQ(list->GetItemData(-1, 0), 0);
  int32_t index = -1, column = -1;
  // FindItem looks for the data value and reports its data index and column. On a miss it returns
  // false, here with both output pointers null.
  EXPECT_TRUE(list->FindItem(42, &index, &column));
  EXPECT_EQ(index, 1);
  EXPECT_EQ(column, 2);
  EXPECT_FALSE(list->FindItem(43, nullptr, nullptr));
  // Raw index 0 is the header row.
  list->SetItemColor(0xFF112233u, 0, 1, true);
  EXPECT_EQ(list->GetRowAt(0)->m_Cells[0].m_Color, 0xFF112233u);
  // With the last flag false, index 0 is the first data row, which is raw row 1.
  list->SetItemColor(0xFF445566u, 0, 1, false);
  EXPECT_EQ(list->GetRowAt(1)->m_Cells[0].m_Color, 0xFF445566u);
  // ClearList forgets the columns but keeps their records.
  list->ClearList();
  EXPECT_EQ(list->GetColumnC(), 1);
  list->AddItem("alone", 0);
  // The row added after ClearList sits at raw index 1 and starts with no cells at all.
  EXPECT_TRUE(list->GetRowAt(1)->m_Cells.empty());
  EXPECT_EQ(list->GetColumnRecordC(), 3);
}

TEST_F(ListTest, GridLinesHoldAsManySquareCellsAsFit) {
  struct Case {
    float width, rowHeight, spacing;
    int items, perLine, lines;
  } cases[] = {
      {0.55f, 0.075f, 0.0f, 20, 9, 3},
      {0.55f, 0.075f, 0.01f, 20, 8, 3},
      {0.05f, 0.075f, 0.0f, 3, 1, 3},  // not even one fits: one per line
      {0.5f, 0.0f, 0.0f, 5, 5, 1},      // cells without width: one line, no endless count
  };
  // The counts match square cells measured in pixels on a 1024 by 768 screen. A 0.075 row height
  // is 57.6 pixels, or 0.05625 wide, and 0.55 / 0.05625 ≈ 9.8 gives 9 per line and three lines for
  // 20 items. With 0.01 spacing, 0.55 / 0.06625 ≈ 8.3 gives 8.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    uitest::LogCapture log;
    auto list = MakeList(UIListWidget::FIXED_HEIGHT, Vec2(c.width, 0.5f), UIListWidget::LIST_GRID);
    list->SetRowHeight(c.rowHeight);
    list->SetColumnSpacing(c.spacing);
    for (int i = 0; i < c.items; ++i) list->AddItem("", i);
    EXPECT_EQ(list->GetRowC(), c.lines);
    EXPECT_EQ(list->GetColumnC(), c.perLine);
    // Grids take no added columns; their column count is the number of cells per line.
    EXPECT_FALSE(list->AddColumn("no"));
  }
  // The second argument of a grid's cell address is the line.
  auto list = MakeList(UIListWidget::FIXED_HEIGHT, Vec2(0.55f, 0.5f), UIListWidget::LIST_GRID);
  list->SetRowHeight(0.075f);
  list->SetColumnSpacing(0.0f);
  for (int i = 0; i < 20; ++i) list->AddItem(std::to_string(100 + i), i);
  list->GetRowC();
  EXPECT_EQ(list->GetItemText(2, 1), "111");
  EXPECT_EQ(list->GetItemText(2, 5), "");
}

TEST_F(ListTest, AutomaticWidthsFillTheWidgetAndFixedOnesStay) {
  g.loadWidth = 64;  // icons of 64 x 64 pixels
  g.loadHeight = 64;
  auto list = MakeList(UIListWidget::SCROLL_VERT);
  list->AddColumn("");
  list->InsertRow(u"", "a.png", Vec2(0.1f, 0.05f), 0);
  // Arguments are image, size, data index, column. Row 0 gets a 0.3 by 0.08 icon in column 1, next
  // to its 0.1 by 0.05 icon in column 0.
  list->SetItemIcon("b.png", Vec2(0.3f, 0.08f), 0, 1);
  // 0.1 + 0.3 + one spacing, scaled up to the widget's 0.5.
  const float spacing = 5.0f / 1024.0f;
  // spacing ≈ 0.00488, so scale ≈ 0.5 / 0.40488 ≈ 1.235, giving widths of about 0.1235 and 0.3705.
  // The row takes the taller icon's 0.08.
  const float scale = 0.5f / (0.4f + spacing);
  EXPECT_NEAR(list->GetColumnWidth(0), 0.1f * scale, 1e-5f);
  EXPECT_NEAR(list->GetColumnWidth(1), 0.3f * scale, 1e-5f);
  EXPECT_NEAR(list->GetRowHeight(0, false), 0.08f, 1e-6f);

  // Flags 48: fixed widths and height, no scrolling, no sorting.
  list->SetFlags(48);
  // With scrolling off the request is ignored and the first row stays 0.
  list->SetVScroll(2, true);
  EXPECT_EQ(list->GetFirstRow(), 0);
  list->SetColumnWidth(0.2f, 1);
  list->SetRowHeight(0.04f);
  EXPECT_FLOAT_EQ(list->GetColumnWidth(1), 0.2f);
  EXPECT_FLOAT_EQ(list->GetRowHeight(0, false), 0.04f);
  // A column that does not exist reads as width 0.
  EXPECT_FLOAT_EQ(list->GetColumnWidth(7), 0.0f);
  // Variable heights ignore SetRowHeight and measure each row.
  list->SetFlags(UIListWidget::VARIABLE_HEIGHT);
  list->SetRowHeight(0.5f);
  EXPECT_NEAR(list->GetRowHeight(0, false), 0.08f, 1e-6f);
}

// A panel with a fixed-height table (header + 10 rows, 4 below the header fit) and its bar.
struct ScrolledPanel {
  std::unique_ptr<ui::UIWidget> root;
  UIListWidget* list = nullptr;
  ui::UIVerSlider* bar = nullptr;

  // bar and list are created with root as parent and added as its children, and the struct keeps
  // plain pointers to them. Sorting is off, so row0 to row9 are appended in order.
  explicit ScrolledPanel(bool scroll = true) {
    root.reset(uitest::MakeWidget(nullptr, "root", Vec2(0.0f, 0.0f), Vec2(1.0f, 1.0f)));
    bar = new ui::UIVerSlider(root.get(), "bar");
    bar->Create("bar", Vec2(0.9f, 0.0f), Vec2(0.05f, 0.5f));
    root->AddChild(bar);
    // 0.26 / 0.05 = 5.2, so five lines fit: the header and four data rows.
    Table t(std::string("{ Name = 'list', Pos = {0, 0}, Size = {0.5, 0.26}, ColumnHeaders = true, CanSort = false, "
                        "AutoRowHeight = false, RowHeight = 0.05, RowSpacing = 0, VertScrollBar = 'bar', "
                        "CanScrollVert = ") +
            (scroll ? "true" : "false") + " }");
    list = new UIListWidget(root.get(), "");
    list->Load(t.Get());
    root->AddChild(list);
    for (int i = 0; i < 10; ++i) list->AddItem("row" + std::to_string(i), i);
  }
};

TEST_F(ListTest, VerticalBarAndScrollPositionFollowEachOther) {
  ScrolledPanel p;
  UIListWidget& list = *p.list;
  // The count of 5 includes the header line, so the last first row is q = 10 - 5 + 1 = 6.
  EXPECT_EQ(list.GetMaxVisibleRows(0), 5);
  list.SetVScroll(3, true);
  list.Tick(0.0f);  // binds the bar and sets it from the scroll position
  EXPECT_NEAR(p.bar->GetSlider(), 0.5f, 1e-6f);  // 3 of q = 10 - 5 + 1
  // Each bar value times q = 6, truncated, gives the first row: 1.0 gives 6, 0.4 gives 2.4 and so
  // row 2, and 0.5 gives 3.
  struct Step {
    float bar;
    int32_t first;
  } steps[] = {{0.0f, 0}, {1.0f, 6}, {0.4f, 2}, {0.5f, 3}};
  for (const Step& s : steps) {
    p.bar->SetSlider(s.bar);
    list.Tick(0.0f);
    EXPECT_EQ(list.GetFirstRow(), s.first) << s.bar;
  }
  // Below the header, the lines show the data rows from the first row on.
  const float y = 0.05f + 0.025f;
  ASSERT_NE(list.HitTestCell(Vec2(0.1f, y), false), nullptr);
  EXPECT_EQ(list.HitTestCell(Vec2(0.1f, y), false)->m_Text, u"row3");
  // A point in the header line hits nothing unless the second argument admits the header row.
  EXPECT_EQ(list.HitTestCell(Vec2(0.1f, 0.01f), false), nullptr);
  EXPECT_TRUE(list.HitTestCell(Vec2(0.1f, 0.01f), true)->m_bHeader);
  // The bar is dropped when it goes away.
  p.root->DeleteChild(p.bar, true);
  list.Tick(0.0f);
  // With the bar gone, Tick leaves the scroll position where the bar last put it.
  EXPECT_EQ(list.GetFirstRow(), 3);
}

TEST_F(ListTest, AScrollPositionPastTheEndSnapsBackThroughTheBar) {
  ScrolledPanel p;
  p.list->SetVScroll(9, true);  // q = 6
  // The first Tick writes the scroll position to the bar, which stops at 1.0. The next Tick reads
  // it back as 1.0 × 6 = 6, and later Ticks keep that.
  p.list->Tick(0.0f);
  EXPECT_EQ(p.bar->GetSlider(), 1.0f);
  p.list->Tick(0.0f);
  EXPECT_EQ(p.list->GetFirstRow(), 6);
  p.list->Tick(0.0f);
  EXPECT_EQ(p.list->GetFirstRow(), 6);
}

TEST_F(ListTest, BarIsIgnoredWithoutVerticalScrollingAndEmptyListsStayPut) {
  ScrolledPanel p(false);
  // Without CanScrollVert the bar's value is not read, and the save leaves out the bar's key.
  p.bar->SetSlider(1.0f);
  p.list->Tick(0.0f);
  p.list->Tick(0.0f);
  EXPECT_EQ(p.list->GetFirstRow(), 0);
  EXPECT_EQ(Saved(*p.list).find("VertScrollBar"), std::string::npos);

  ScrolledPanel empty;
  // With no rows, Tick sets the bar to 0, and a bar at 1.0 still leaves the first row at 0.
  empty.list->DeleteAllItems();
  empty.list->Tick(0.0f);
  EXPECT_EQ(empty.bar->GetSlider(), 0.0f);
  empty.bar->SetSlider(1.0f);
  empty.list->Tick(0.0f);
  EXPECT_EQ(empty.list->GetFirstRow(), 0);
  // A list of no height shows no rows and scrolls nowhere.
  auto flat = MakeList(UIListWidget::SCROLL_VERT | UIListWidget::FIXED_HEIGHT, Vec2(0.5f, 0.0f));
  flat->SetRowHeight(0.05f);
  // Zero height gives zero visible rows, and so does a row height of 0.
  EXPECT_EQ(flat->GetMaxVisibleRows(0), 0);
  flat->SetRowHeight(0.0f);
  EXPECT_EQ(flat->GetMaxVisibleRows(0), 0);
}

TEST_F(ListTest, ReleaseSelectsOneRowOrTogglesSeveral) {
  for (bool multi : {false, true}) {
    auto list = MakeList(UIListWidget::FIXED_HEIGHT | (multi ? UIListWidget::MULTI_SELECT : 0u));
    list->SetRowHeight(0.05f);
    list->SetRowSpacing(0.0f);
    for (int i = 0; i < 3; ++i) list->AddItem("r", i);
    list->OnRelease(Vec2(0.1f, 0.025f), 0);
    list->OnRelease(Vec2(0.1f, 0.125f), 1);
    list->OnRelease(Vec2(0.1f, 0.125f), 0);
    // m_Selection is 0 for a selected row and -1 otherwise. In multi-select, row 0 is toggled on
    // once, and row 2 on and then off by the two releases over it. In single select, each release
    // picks its row, so row 2 ends selected and row 0 cleared.
    EXPECT_EQ(list->GetRowAt(0)->m_Selection, multi ? 0 : -1);
    EXPECT_EQ(list->GetRowAt(2)->m_Selection, multi ? -1 : 0);
    list->ClearAllSelectedItems();
    EXPECT_EQ(list->GetRowAt(0)->m_Selection, -1);
  }
}

TEST_F(ListTest, PanelKeysLoadAndSaveBackByteForByte) {
  const char* tables[] = {
      "{ Name = 'scores', Size = {0.5, 0.4}, ColumnC = 3, AutoColumnWidth = false, ColumnWidth1 = 0.1, "
      "ColumnWidth2 = 0.2, ColumnWidth3 = 0.15, ColumnHeaders = true, ColumnTitle2 = 'Score', "
      "ColumnAlignH1 = 'left', ColumnAlignV3 = 'BOTTOM', VariableHeight = true, DataColor = {1, 0.5, 0.25, 0.5}, "
      "CanScrollHorz = true, HorzScrollBar = 'hbar', EnableMultiSelect = true }",
      "{ Name = 'icons', Size = {0.5, 0.4}, ListType = 'GRID', DisableText = true, ColumnC = 4, "
      "AutoColumnWidth = false, AutoRowHeight = false, RowHeight = 0.075, CanSort = false }",
  };
  // Each table is loaded and saved, loaded again from the save after its first four characters,
  // and saved once more. The two saves must match exactly.
  for (const char* text : tables) {
    SCOPED_TRACE(text);
    Table t(text);
    UIListWidget list(nullptr, "");
    ASSERT_TRUE(list.Load(t.Get()));
    const std::string first = Saved(list, true);
    Table again(first.substr(4));
    UIListWidget reloaded(nullptr, "");
    reloaded.Load(again.Get());
    EXPECT_EQ(Saved(reloaded, true), first);
  }
  Table t(tables[0]);
  UIListWidget table(nullptr, "");
  table.Load(t.Get());
  EXPECT_EQ(table.GetColumnC(), 3);
  EXPECT_FLOAT_EQ(table.GetColumnWidth(1), 0.2f);
  EXPECT_EQ(table.GetColumnText(1), "Score");
  // Column keys count from 1 and records from 0: ColumnAlignH1 sets record 0, and ColumnAlignV3 =
  // 'BOTTOM' sets record 2's m_VJust to 2.
  EXPECT_EQ(table.GetColumnRecord(0)->m_HJust, 1);
  EXPECT_EQ(table.GetColumnRecord(2)->m_VJust, 2);
  // SCROLL_VERT and SORTED are set though the table does not name them. AutoColumnWidth = false
  // gives FIXED_WIDTHS.
  EXPECT_EQ(table.GetFlags(), uint32_t(UIListWidget::SCROLL_VERT | UIListWidget::SORTED | UIListWidget::HEADER |
                                       UIListWidget::SCROLL_HORZ | UIListWidget::FIXED_WIDTHS |
                                       UIListWidget::VARIABLE_HEIGHT | UIListWidget::MULTI_SELECT));
  // Each component is multiplied by 255 and truncated, packed as alpha, red, green, blue: 0.5 →
  // 0x7F, 1 → 0xFF, 0.5 → 0x7F, 0.25 → 0x3F.
  EXPECT_EQ(table.m_DataColor, 0x7FFF7F3Fu);
  const std::string saved = Saved(table);
  EXPECT_NE(saved.find("VariableHeight = 1,"), std::string::npos);
  EXPECT_NE(saved.find("HorzScrollBar = \"hbar\","), std::string::npos);

  Table gt(tables[1]);
  UIListWidget grid(nullptr, "");
  grid.Load(gt.Get());
  EXPECT_EQ(grid.GetListType(), UIListWidget::LIST_GRID);
  EXPECT_EQ(grid.GetColumnRecordC(), 1);  // "ColumnC" is a table key
  const std::string gridSaved = Saved(grid);
  EXPECT_NE(gridSaved.find("DisableText = 1,"), std::string::npos);
  EXPECT_EQ(gridSaved.find("ColumnC"), std::string::npos);
  EXPECT_NE(gridSaved.find("RowHeight = 0.075000,"), std::string::npos);
}

TEST_F(ListTest, HugeColumnCountInAFileIsCapped) {
  uitest::LogCapture log;
  Table t("{ ColumnC = 100000000 }");
  UIListWidget list(nullptr, "");
  list.Load(t.Get());
  // 100000000 columns are cut to 256, with a log line that names columns.
  EXPECT_EQ(list.GetColumnC(), 256);
  EXPECT_TRUE(log.Has("columns"));
}

TEST_F(ListTest, CloneCopiesRowsColumnsAndBarNames) {
  ScrolledPanel p;
  p.list->AddColumn("Second");
  p.list->SetItemText("cell", 2, 1);
  p.list->SetItemData(5, 2, 1);
  std::unique_ptr<ui::UIWidget> copy(p.list->Clone());
  auto* clone = static_cast<UIListWidget*>(copy.get());
  EXPECT_EQ(clone->GetKind(), ui::KIND_LIST);
  EXPECT_EQ(clone->GetItemC(), 10);
  EXPECT_EQ(clone->GetItemText(2, 1), "cell");
  EXPECT_EQ(clone->GetItemData(2, 1), 5);
  // The panel's load made one column, and 'Second' was added.
  EXPECT_EQ(clone->GetColumnC(), 2);
  // The clone holds the vertical bar by the name 'bar' and is marked as still to bind its bars.
  EXPECT_TRUE(clone->m_bBarsPending);
  EXPECT_EQ(clone->m_VBarName, "bar");
}

TEST_F(ListTest, ScriptsReachListsAsListWidget) {
  ScrolledPanel p;
  uitest::SetGlobal("root", p.root.get());
  Do("l = root:GetListWidgetByName('list') "
     "list_type = l:GetType() "
     "list_index = l:InsertItem('zz', -1) "
     "l:SetItemText('Z', list_index, 0) "
     "list_text = l:GetItemText(list_index, 0) "
     "list_count = l:GetItemC() "
     "list_rows = l:GetMaxVisibleRows(0) "
     "l:SetVScroll(2, true) "
     "list_bar = root:GetListWidgetByName('bar')");
  EXPECT_EQ(uitest::String("list_type"), "list");
  EXPECT_EQ(uitest::Number("list_index"), 0.0);  // unsorted: the first data row
  EXPECT_EQ(uitest::String("list_text"), "Z");
  // Ten rows from the panel plus the one the script inserted.
  EXPECT_EQ(uitest::Number("list_count"), 11.0);
  EXPECT_EQ(uitest::Number("list_rows"), 5.0);
  // The script's SetVScroll(2, true) acts on the same C++ widget.
  EXPECT_EQ(p.list->GetFirstRow(), 2);
  // 'bar' names a slider, not a list, so the list lookup gives nil.
  EXPECT_TRUE(uitest::IsNil("list_bar"));
}

}  // namespace
