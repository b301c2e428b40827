#pragma once
// The editor's asset pickers: a scrolling list of names (SelectionPanel) and a scrolling grid
// of pictures (SpriteSetPanel), interface panels whose chosen entry goes to a brush.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/ui_manager.h"

namespace ui {
class UIWidget;
}

namespace editor {

class EditorBrush;

class EditorPanel : public ui::WidgetListener {
 public:
  EditorPanel(EditorBrush* brush, const std::string& title, int32_t entryCount);
  // Hides the panel widget and unhooks its arrows, Exit and entries.
  ~EditorPanel() override;

  virtual void Show(bool show) = 0;
  virtual void ClearNames();
  // Hides the panel one update after an entry was chosen.
  virtual void Update(float seconds);
  virtual void Scroll(int32_t step) = 0;
  virtual void Hide();

  bool IsShowing() const;
  // The brush is gone: choices go nowhere.
  void ForgetBrush(const EditorBrush* brush);
  ui::UIWidget* GetPanelWidget() const { return m_pPanel; }
  EditorBrush* GetBrush() const { return m_pBrush; }
  const std::vector<std::string>& GetNames() const { return m_Names; }
  int32_t GetOffset() const { return m_Offset; }
  bool WasPicked() const { return m_bPicked; }
  ui::UIWidget* GetEntry(int32_t index) const;

 protected:
  void OnWidgetDeleted(ui::UIWidget* widget) override;
  // Finds the panel by name, else loads it from its file.
  void FindPanel(const std::string& name, const std::string& file);
  void HookControls(void (*exitAction)(void*, int32_t, ui::UIWidget*));
  void FindEntries();
  void Choose(const std::string& name);
  virtual void Refresh() = 0;
  int32_t EntryIndex(const ui::UIWidget* widget) const;
  void ScrollBy(int32_t delta);

  EditorBrush* m_pBrush;
  ui::UIWidget* m_pPanel = nullptr;
  std::string m_Title;
  int32_t m_Offset = 0;
  bool m_bPicked = false;
  std::vector<std::string> m_Names;
  std::vector<ui::UIWidget*> m_Entries;
  ui::UIWidget* m_pArrowUp = nullptr;
  ui::UIWidget* m_pArrowDown = nullptr;
  ui::UIWidget* m_pExit = nullptr;
};

// "editor_selection" ("ui/editor_selection.ui"): 19 entries showing names as text.
class SelectionPanel : public EditorPanel {
 public:
  static constexpr int32_t kEntries = 19;
  SelectionPanel(EditorBrush* brush, const std::string& title);

  void Show(bool show) override;
  void Scroll(int32_t step) override;
  // The loose files matching the pattern, by base name or by path as listed.
  void AddFiles(const std::string& pattern, bool baseNames);

 protected:
  void Refresh() override;
};

// "editor_panel" ("ui/editor_panel.ui"): 36 entries showing names as pictures, six a row.
class SpriteSetPanel : public EditorPanel {
 public:
  static constexpr int32_t kEntries = 36;
  SpriteSetPanel(EditorBrush* brush, const std::string& title);

  void Show(bool show) override;
  void Scroll(int32_t step) override;
  void AddFiles(const std::string& pattern, bool clearFirst);
  // Every "Name" of the file's "Sprites" table.
  void AddSpriteSet(const std::string& file, bool clearFirst);

 protected:
  void Refresh() override;
};

}  // namespace editor
