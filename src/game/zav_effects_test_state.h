#pragma once
// The demo's effects screen: a night backdrop under a light layer whose light follows the
// pointer, a lightning bolt at every click, and two tiles that shatter on Space (one into
// rectangles, one into triangles). F9 opens it from the main menu; Escape or its button leaves.
#include "gameflow/ui_state.h"
#include "scene/light_layer.h"
#include "scene/lightning.h"
#include "scene/vfx_shatter.h"
#include "ui/ui_sprite.h"

class ZAVEffectsTestState : public gameflow::UIState {
 public:
  explicit ZAVEffectsTestState(camera::AbstractCamera* camera);
  ~ZAVEffectsTestState() override;

  bool Update(float dt) override;
  bool PreUIRender() override;
  bool OnEnter() override;
  void ButtonUp(const input::MouseButtonState& button, const math::Vec2& pos) override;
  void KeyDown(const input::KeyState& key) override;

  vfx::LightLayer& GetLightLayer() { return m_Light; }
  vfx::Lightning& GetLightning() { return m_Lightning; }
  vfx::VFXShatterRectFX& GetRectShatter() { return m_RectShatter; }
  vfx::VFXShatterTriFX& GetTriShatter() { return m_TriShatter; }

 private:
  // Puts both tiles back whole.
  void ResetTiles();
  void ExplodeTiles();

  ui::UISprite m_Backdrop;
  vfx::LightLayer m_Light;
  vfx::Light* m_pPointerLight = nullptr;
  vfx::Lightning m_Lightning{0};
  vfx::VFXShatterRectFX m_RectShatter{true};
  vfx::VFXShatterTriFX m_TriShatter{true};
  float m_RestoreTimer = 0.0f;
};
