#pragma once
// Routes the mouse wheel of the board editors to their options panel "table_options", whose
// environment list scrolls through the editors' scripts.
#include <cstdint>

#include "foundation/math.h"

namespace ui {
class UIWidget;
}

class ZAVEditorUtil {
 public:
  static ZAVEditorUtil& GetInstance();
  virtual ~ZAVEditorUtil() = default;

  // The loaded panel "table_options", kept once found.
  ui::UIWidget* GetTableOptions();
  // True when the wheel was used over the shown options panel.
  bool OnMouseWheel(int32_t delta, const math::Vec2& position);

  ui::UIWidget* m_pOptions = nullptr;
};
