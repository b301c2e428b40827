#pragma once
// A widget that hosts a bone-animated figure standing on its bottom edge (or centred in it).
#include <string>

#include "scene/biped_anim.h"
#include "ui/ui_widget.h"

namespace ui {

class UIBipedWidget : public UIWidget {
 public:
  UIBipedWidget(UIWidget* parent, const std::string& name);
  ~UIBipedWidget() override;

  using UIWidget::Load;
  bool Load(const script::LuaObject& table, PanelLoad& load) override;
  bool Tick(float dt) override;
  bool Render(bool force) override;
  UIWidget* Clone() override;
  bool SaveExtra(WriteLua& writer) override;

  // Selects the animation, loads its pictures and asks for a new placement.
  void SetFigure(const std::string& name);
  bones::Biped& GetFigure() { return m_Figure; }

  math::Vec2 GetBipedOffset() const { return m_Offset; }
  void SetBipedOffset(const math::Vec2& offset) { m_Offset = offset; }
  float GetBipedScale() const { return m_FigureScale; }
  void SetBipedScale(float scale) {
    m_FigureScale = scale;
    m_bDirty = true;
  }
  bool GetIsCentered() const { return m_bCentred; }
  void SetIsCentered(bool centred) {
    m_bCentred = centred;
    m_bDirty = true;
  }
  bool GetBipedHidden() const { return m_bHidden; }
  void SetBipedHidden(bool hidden) { m_bHidden = hidden; }
  bool GetBipedPaused() const { return m_bPaused; }
  void SetBipedPaused(bool paused) { m_bPaused = paused; }

  // The class "BipedWidget".
  static void RegisterLua(lua_State* L);

 private:
  void Place();
  // The larger of the animation's key extent and the visible bones' bounds.
  math::Vec2 FigureExtent() const;

  bones::Biped m_Figure;
  math::Vec2 m_Offset{0.0f, 0.0f};
  float m_FigureScale = 1.0f;
  bool m_bCentred = false;
  bool m_bHidden = false;
  bool m_bPaused = false;
  math::Vec2 m_PlacedPos;
  math::Vec2 m_PlacedSize;
  bool m_bDirty = true;
};

}  // namespace ui
