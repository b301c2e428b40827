#pragma once
// Picture elements of a scene: a sprite placed, sized, rotated and tinted by an alpha, and the
// five kinds that animate it (texture scroll, sway, spin, glow, pan). Each decal keeps a clock
// of its own that starts at a random phase, so that neighbours do not move in step.
#include <string>

#include "scene/bg_element.h"
#include "ui/ui_sprite.h"

namespace background {

class BGDecal : public BGElement {
 public:
  explicit BGDecal(BGScene* scene);
  ~BGDecal() override;

  void Render(const math::Vec2& scroll, float zoom) override;
  // Advances the sprite and makes it on the first update after the picture changed.
  void Update(float dt) override;
  // "SpriteImg", "Additive" and "Alpha", then the element keys; the size counts as read.
  void Load(const script::LuaObject& table) override;
  void Save(WriteLua& writer) override;
  void ReleaseResources() override;
  void ResetState() override;
  // True when the picture's name contains the text.
  bool MatchesName(const std::string& name) const override;
  std::string ResourceName() const override { return m_ImageName; }
  void CopyFrom(const BGElement& source) override;
  // The sprite is made again from the name on the next update.
  void SetResourceName(const std::string& name) override;

  // White with the alpha byte trunc(alpha x 255) modulo 256.
  static uint32_t AlphaColour(float alpha);

  bool m_bAdditive = false;
  ui::UISprite m_Sprite;
  std::string m_ImageName;
  float m_Phase = 0.0f;
  float m_Alpha = 1.0f;
  float m_SavedAlpha = 1.0f;
  bool m_bSavedAdditive = false;
  bool m_bSpriteMade = false;
  bool m_bSizeFromFile = false;

 protected:
  // Places the sprite around centre and draws it turned by the rotation.
  void DrawSprite(const math::Vec2& centre, float zoom);
};

// Scrolls its texture by Dir x 2 per second of phase.
class BGUVDecal : public BGDecal {
 public:
  explicit BGUVDecal(BGScene* scene);
  void Update(float dt) override;
  void Render(const math::Vec2& scroll, float zoom) override;
};

// Sways by sin(phase) x Dir x 0.1.
class BGBobDecal : public BGDecal {
 public:
  explicit BGBobDecal(BGScene* scene);
  void Update(float dt) override;
  void Render(const math::Vec2& scroll, float zoom) override;
};

// Spins (Dir.x + Dir.y) x 300 degrees a second.
class BGRotDecal : public BGDecal {
 public:
  explicit BGRotDecal(BGScene* scene);
  void Update(float dt) override;
};

// Pulses its alpha between 0.5 and 1, always drawn additively.
class BGGlowDecal : public BGDecal {
 public:
  explicit BGGlowDecal(BGScene* scene);
  void Update(float dt) override;
  void Render(const math::Vec2& scroll, float zoom) override;
};

// Drifts by Dir a second and re-enters on the opposite side of the view when it leaves it.
class BGPanDecal : public BGDecal {
 public:
  explicit BGPanDecal(BGScene* scene);
  void Update(float dt) override;
};

}  // namespace background
