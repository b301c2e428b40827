/*
 * Holds one instance that finds the options panel "table_options" and turns wheel motion over it
 * into console scroll calls. GetTableOptions checks that a held panel is still in the manager's
 * panel list before reusing it.
 */
#include "minigame/zav_editor_util.h"

#include <algorithm>

#include "foundation/console.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

ZAVEditorUtil& ZAVEditorUtil::GetInstance() {
  static ZAVEditorUtil instance;
  return instance;
}

ui::UIWidget* ZAVEditorUtil::GetTableOptions() {
  // A held panel that has left the panel list may be gone: it is looked up again.
  if (m_pOptions) {
    const auto& panels = ui::GetUIMan().GetPanels();
    if (std::find(panels.begin(), panels.end(), m_pOptions) == panels.end()) m_pOptions = nullptr;
  }
  if (!m_pOptions) m_pOptions = ui::GetUIMan().GetPanel("table_options");
  return m_pOptions;
}

bool ZAVEditorUtil::OnMouseWheel(int32_t delta, const math::Vec2& position) {
  ui::UIWidget* options = GetTableOptions();
  if (!options || !options->GetIsVisible() || !options->IsPointOver(position)) return false;
  // A negative delta runs ScrollEnvUp and a positive one ScrollEnvDown. A zero delta scrolls
  // nothing but still counts as taken when the pointer is over the panel.
  if (delta < 0) console::Console::GetInstance().Do("ScrollEnvUp()");
  else if (delta > 0) console::Console::GetInstance().Do("ScrollEnvDown()");
  return true;
}
