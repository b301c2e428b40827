/*
 * Asset pickers that show a list of names, as text rows or as a picture grid, and hand the clicked
 * name to a brush. EditorPanel finds or loads its interface panel, hooks the arrow and Exit
 * buttons and the numbered entry widgets, and keeps the names with a scroll offset. Refresh,
 * supplied by each picker, fills the entries from the offset on and sets their click handlers.
 * Choose sends the name to the brush and raises m_bPicked, and the next Update hides the panel.
 * Cached widget pointers are nulled by OnWidgetDeleted so that later calls skip deleted widgets.
 */
#include "scene/editor_spriteset.h"

#include <algorithm>

#include "foundation/file_list.h"
#include "foundation/log.h"
#include "foundation/scripthelper.h"
#include "foundation/vfs.h"
#include "scene/editor_main.h"
#include "ui/ui_widget.h"

namespace editor {

namespace {

// The receiver is the panel registered in HookControls, and the size of a scroll step is set by
// the concrete picker.
void OnArrowUp(void* receiver, int32_t, ui::UIWidget*) { static_cast<EditorPanel*>(receiver)->Scroll(-1); }
void OnArrowDown(void* receiver, int32_t, ui::UIWidget*) { static_cast<EditorPanel*>(receiver)->Scroll(1); }
void OnHide(void* receiver, int32_t, ui::UIWidget*) { static_cast<EditorPanel*>(receiver)->Hide(); }

// The list picker's exit also ends its brush.
void OnListExit(void* receiver, int32_t, ui::UIWidget*) {
  auto* panel = static_cast<EditorPanel*>(receiver);
  panel->Hide();
  // The brush is marked finished only while it is still known (ForgetBrush clears it), so the
  // list's Exit and its blank rows end the brush's use as well as hiding the panel.
  if (EditorBrush* brush = panel->GetBrush()) brush->m_bFinished = true;
}

}  // namespace

// ---- base ----------------------------------------------------------------------------------

EditorPanel::EditorPanel(EditorBrush* brush, const std::string& title, int32_t entryCount)
    : m_pBrush(brush), m_Title(title), m_Entries(static_cast<size_t>(entryCount), nullptr) {}

EditorPanel::~EditorPanel() {
  if (m_pPanel) m_pPanel->SetIsVisible(false);
  // Handlers are cleared on each cached widget because they carry this panel as their receiver;
  // widgets already nulled by OnWidgetDeleted are skipped.
  for (ui::UIWidget* w : {m_pArrowUp, m_pArrowDown, m_pExit})
    if (w) w->SetEventHandler(ui::EVENT_LMB_RELEASE, ui::EventHandler{});
  for (ui::UIWidget* w : m_Entries)
    if (w) w->SetEventHandler(ui::EVENT_LMB_RELEASE, ui::EventHandler{});
}

// The interface calls this when a widget is deleted; each matching cached pointer is nulled, so
// Hide, Refresh and the destructor never reach a freed widget.
void EditorPanel::OnWidgetDeleted(ui::UIWidget* widget) {
  if (widget == m_pPanel) m_pPanel = nullptr;
  for (ui::UIWidget** w : {&m_pArrowUp, &m_pArrowDown, &m_pExit})
    if (*w == widget) *w = nullptr;
  for (ui::UIWidget*& w : m_Entries)
    if (w == widget) w = nullptr;
}

void EditorPanel::ClearNames() {
  m_Names.clear();
  m_Offset = 0;
}

// Choose only raises the flag, so the panel hides on the next Update after the click handler has
// returned, not inside it.
void EditorPanel::Update(float) {
  if (!m_bPicked) return;
  m_bPicked = false;
  Hide();
}

void EditorPanel::Hide() {
  if (m_pPanel) m_pPanel->SetIsVisible(false);
}

bool EditorPanel::IsShowing() const { return m_pPanel && m_pPanel->GetIsVisible(); }

void EditorPanel::ForgetBrush(const EditorBrush* brush) {
  if (m_pBrush == brush) m_pBrush = nullptr;
}

ui::UIWidget* EditorPanel::GetEntry(int32_t index) const {
  // A negative or too-large index gives null, as does a slot whose widget was not found.
  return index >= 0 && index < static_cast<int32_t>(m_Entries.size()) ? m_Entries[static_cast<size_t>(index)] : nullptr;
}

void EditorPanel::FindPanel(const std::string& name, const std::string& file) {
  ui::UIManager& ui = ui::GetUIMan();
  m_pPanel = ui.GetPanel(name);
  if (!m_pPanel) m_pPanel = ui.AddPanel(file);
}

void EditorPanel::HookControls(void (*exitAction)(void*, int32_t, ui::UIWidget*)) {
  if (!m_pPanel) return;
  m_pArrowUp = m_pPanel->FindWidgetF("ArrowUp");
  m_pArrowDown = m_pPanel->FindWidgetF("ArrowDown");
  m_pExit = m_pPanel->FindWidgetF("Exit");
  if (m_pArrowUp) m_pArrowUp->SetEventHandler(ui::EVENT_LMB_RELEASE, this, &OnArrowUp);
  if (m_pArrowDown) m_pArrowDown->SetEventHandler(ui::EVENT_LMB_RELEASE, this, &OnArrowDown);
  if (m_pExit) m_pExit->SetEventHandler(ui::EVENT_LMB_RELEASE, this, exitAction);
}

void EditorPanel::FindEntries() {
  if (!m_pPanel) return;
  // Widget names count from Entry1, so slot i holds "Entry(i+1)"; a slot whose widget is missing
  // stays null, and Refresh skips it.
  for (size_t i = 0; i < m_Entries.size(); ++i) m_Entries[i] = m_pPanel->FindWidgetF("Entry%i", static_cast<int>(i + 1));
}

int32_t EditorPanel::EntryIndex(const ui::UIWidget* widget) const {
  for (size_t i = 0; i < m_Entries.size(); ++i)
    if (m_Entries[i] == widget) return static_cast<int32_t>(i);
  return -1;
}

void EditorPanel::Choose(const std::string& name) {
  if (m_pBrush) m_pBrush->SetResource(name);
  // The flag is raised even with no brush, so the panel still hides on the next Update.
  m_bPicked = true;
}

void EditorPanel::ScrollBy(int32_t delta) {
  // The offset is clamped so that the last page is full: 25 names on 19 entries give offsets 0 to
  // 6, and with fewer names than entries it stays 0.
  const int32_t most = std::max(0, static_cast<int32_t>(m_Names.size()) - static_cast<int32_t>(m_Entries.size()));
  m_Offset = std::clamp(m_Offset + delta, 0, most);
  Refresh();
}

// ---- list ----------------------------------------------------------------------------------

SelectionPanel::SelectionPanel(EditorBrush* brush, const std::string& title) : EditorPanel(brush, title, kEntries) {
  FindPanel("editor_selection", "ui/editor_selection.ui");
  if (m_pPanel) m_pPanel->SetText(title);
  // The list is shown at once, with every entry blank until names are added.
  Show(true);
}

void SelectionPanel::Show(bool show) {
  if (!m_pPanel) return;
  if (!show) {
    Hide();
    return;
  }
  m_pPanel->SetIsVisible(true);
  ui::GetUIMan().PushPanelToFront(m_pPanel);
  // Controls and entries are looked up and hooked again on each show, so their handlers point at
  // this picker before Refresh sets the entry handlers.
  HookControls(&OnListExit);
  FindEntries();
  Refresh();
}

void SelectionPanel::Refresh() {
  struct Picker {
    static void Entry(void* receiver, int32_t, ui::UIWidget* widget) {
      // The entry's text as it was set, before translation.
      static_cast<SelectionPanel*>(receiver)->Choose(widget->GetSourceText());
    }
  };
  for (size_t i = 0; i < m_Entries.size(); ++i) {
    ui::UIWidget* entry = m_Entries[i];
    if (!entry) continue;
    const size_t n = static_cast<size_t>(m_Offset) + i;
    if (n < m_Names.size()) {
      entry->SetText(m_Names[n]);
      entry->SetEventHandler(ui::EVENT_LMB_RELEASE, this, &Picker::Entry);
    } else {
      // A slot past the last name is blank and hooked to the list's exit action, so clicking an
      // empty row hides the list and finishes the brush.
      entry->SetText("");
      entry->SetEventHandler(ui::EVENT_LMB_RELEASE, this, &OnListExit);
    }
  }
}

void SelectionPanel::Scroll(int32_t step) { ScrollBy(step < 0 ? -1 : 1); }

void SelectionPanel::AddFiles(const std::string& pattern, bool baseNames) {
  // The list is always rebuilt from empty at offset 0, and directories are left out.
  ClearNames();
  script::FileList list;
  list.Build(pattern);
  for (int i = 0; i < list.GetFileC(); ++i) {
    if (list.IsDirectory(i)) continue;
    m_Names.push_back(baseNames ? list.GetBaseFileName(i) : list.GetFileName(i));
  }
  Refresh();
}

// ---- picture grid --------------------------------------------------------------------------

SpriteSetPanel::SpriteSetPanel(EditorBrush* brush, const std::string& title) : EditorPanel(brush, title, kEntries) {
  FindPanel("editor_panel", "ui/editor_panel.ui");
  if (!m_pPanel) return;
  ui::GetUIMan().PushPanelToFront(m_pPanel);
  // The grid's Exit only hides the panel, where the list's exit also finishes the brush.
  HookControls(&OnHide);
  FindEntries();
  Show(true);
}

void SpriteSetPanel::Show(bool show) {
  if (!m_pPanel) return;
  if (!show) {
    Hide();
    return;
  }
  m_pPanel->SetIsVisible(true);
  ui::GetUIMan().PushPanelToFront(m_pPanel);
  Refresh();
}

void SpriteSetPanel::Refresh() {
  struct Picker {
    static void Entry(void* receiver, int32_t, ui::UIWidget* widget) {
      auto* panel = static_cast<SpriteSetPanel*>(receiver);
      // The grid shows pictures, not text, so the name is found from the clicked entry's slot plus
      // the scroll offset: slot 7 at offset 12 picks name 19.
      const int32_t i = panel->EntryIndex(widget);
      const size_t n = static_cast<size_t>(panel->m_Offset + i);
      if (i >= 0 && n < panel->m_Names.size()) panel->Choose(panel->m_Names[n]);
    }
  };
  for (size_t i = 0; i < m_Entries.size(); ++i) {
    ui::UIWidget* entry = m_Entries[i];
    if (!entry) continue;
    const size_t n = static_cast<size_t>(m_Offset) + i;
    if (n < m_Names.size()) {
      entry->SetImage(0, m_Names[n]);
      entry->SetEventHandler(ui::EVENT_LMB_RELEASE, this, &Picker::Entry);
    } else {
      // A slot past the last name gets a blank image and no handler, so clicking it does nothing.
      entry->SetImage(0, " ");
      entry->SetEventHandler(ui::EVENT_LMB_RELEASE, ui::EventHandler{});
    }
  }
}

// Each step moves one six-picture row: with 50 names and 36 slots the offset goes 0, 6, 12, then
// is clamped at 14.
void SpriteSetPanel::Scroll(int32_t step) { ScrollBy(step < 0 ? -6 : 6); }

void SpriteSetPanel::AddFiles(const std::string& pattern, bool clearFirst) {
  // With clearFirst false the new names are appended to the ones already listed, so several
  // patterns or sprite sets can be shown together.
  if (clearFirst) ClearNames();
  script::FileList list;
  list.Build(pattern);
  for (int i = 0; i < list.GetFileC(); ++i)
    if (!list.IsDirectory(i)) m_Names.push_back(list.GetFileName(i));
  Refresh();
}

void SpriteSetPanel::AddSpriteSet(const std::string& file, bool clearFirst) {
  if (clearFirst) ClearNames();
  lua_State* L = script::RunDataFile(file);
  if (!L) {
    // When loading fails the grid is still refreshed and shows whatever names were kept, or none
    // if they were cleared.
    LOG_ERROR << "Unable to load Script from " << file << "!";
    Refresh();
    return;
  }
  {
    // The handles live in an inner scope so that they are destroyed before the state they refer to
    // is closed.
    const script::LuaObject sprites = script::GetGlobal(L, "Sprites");
    const int32_t count = sprites.IsTable() ? sprites.GetLength() : 0;
    // Lua tables count from 1. A Sprites value that is not a table gives a count of 0, entries
    // that are not tables are skipped, and an entry without Name adds an empty string.
    for (int32_t n = 1; n <= count; ++n) {
      const script::LuaObject entry = sprites.GetByIndex(n);
      if (entry.IsTable()) m_Names.push_back(script::GetString(entry, "Name", ""));
    }
  }
  script::CloseLuaState(L);
  Refresh();
}

}  // namespace editor
