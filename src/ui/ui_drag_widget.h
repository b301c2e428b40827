#pragma once
// A handle that drags itself or its parent group across the screen with the left button,
// running scripts when a drag starts and ends. At most one drag runs at a time.
#include <string>

#include "ui/ui_widget.h"

namespace ui {

class UIDragWidget : public UIWidget {
 public:
  UIDragWidget(UIWidget* parent, const std::string& name);
  ~UIDragWidget() override;

  using UIWidget::Load;
  bool Load(const script::LuaObject& table, PanelLoad& load) override;
  bool Tick(float dt) override;
  bool OnClick(const math::Vec2& point, int32_t button) override;
  UIWidget* Clone() override;
  bool SaveExtra(WriteLua& writer) override;
  ScreenCover FirstDrawCover() const override { return PlainDrawCover(); }

  UIWidget* GetMovedWidget() const { return m_pMoved; }
  // The widget the running drag moves, or null when no drag runs (or it is gone).
  static UIWidget* GetDraggedWidget();

  std::string m_StartScript;
  std::string m_EndScript;
  bool m_bDoNotPushToFront = false;

 private:
  void FindReferences();

  UIWidget* m_pTop = nullptr;
  UIWidget* m_pMoved = nullptr;
  bool m_bFindReferences = true;
};

}  // namespace ui
