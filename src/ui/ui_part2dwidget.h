#pragma once
// A widget that hosts a particle effect of its own, emitting over its rectangle.
#include <memory>
#include <string>

#include "ui/ui_widget.h"

namespace part2d {
class Part2D;
}

namespace ui {

class UIPart2DWidget : public UIWidget {
 public:
  UIPart2DWidget(UIWidget* parent, const std::string& name);
  ~UIPart2DWidget() override;

  bool Create(const std::string& name, const math::Vec2& position, const math::Vec2& size) override;
  using UIWidget::Load;
  bool Load(const script::LuaObject& table, PanelLoad& load) override;
  bool Tick(float dt) override;
  bool Render(bool force) override;
  void RenderTip() override;
  UIWidget* Clone() override;
  bool SaveExtra(WriteLua& writer) override;

  // Replaces the effect by one loaded from the file (none for an empty name); the same name
  // again only warns.
  void SetPartFile(const std::string& name);
  void SavePartFile(const std::string& name);
  bool IsPaused() const { return m_bPaused; }
  void SetPaused(bool paused) { m_bPaused = paused; }
  part2d::Part2D* GetPartsys() const { return m_pEffect.get(); }
  // Count particles of the first group at random points of the rectangle.
  void TriggerParticles(int32_t count);
  void ClearParticles();
  bool GetForceOnTop() const { return m_bForceOnTop; }

  // The class "Part2DWidget" with the particle classes it hands out.
  static void RegisterLua(lua_State* L);

 private:
  void DrawEffect();

  std::unique_ptr<part2d::Part2D> m_pEffect;
  bool m_bPaused = false;
  bool m_bForceOnTop = false;
};

}  // namespace ui
