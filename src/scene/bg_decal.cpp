/*
 * Implements the scene's picture elements. A decal builds its sprite lazily in Update from the
 * stored image name, and draws it at the element's screen centre in white, with the alpha byte
 * taken from AlphaColour. Load and SetResourceName clear the made flag so that the next Update
 * rebuilds the sprite. The animated kinds change their phase, rotation or position in Update
 * before calling the base Update. Most of them also override Render to alter the UVs, offset or
 * alpha only at draw time.
 */
#include "scene/bg_decal.h"

#include <cmath>

#include "foundation/random.h"
#include "foundation/scripthelper.h"
#include "foundation/write_lua.h"
#include "scene/bg_scene.h"

namespace background {

// ---- plain decal -------------------------------------------------------------------------

BGDecal::BGDecal(BGScene* scene) : BGElement(scene), m_Phase(math::Random::GetInstance().RandFloat(0.0f, 10.0f)) {
  // The random start phase in 0..10, set in the initialiser, keeps neighbouring animated decals
  // out of step.
  m_Kind = KIND_DECAL;
}

BGDecal::~BGDecal() = default;

uint32_t BGDecal::AlphaColour(float alpha) {
  float a = alpha * 255.0f;
  // NaN fails a == a and becomes 0; the clamp that follows keeps the conversion to int64 defined.
  if (!(a == a)) a = 0.0f;
  a = std::fmax(std::fmin(a, 2.0e9f), -2.0e9f);
  // The mask wraps rather than saturates: alpha 1.0 gives 255 (0xFFFFFFFF), 0.5 gives 127
  // (0x7FFFFFFF), 1.2 gives 306 & 0xFF = 50, and -0.1 gives -25 & 0xFF = 231.
  const auto byte = static_cast<uint32_t>(static_cast<int64_t>(a) & 0xFF);
  return (byte << 24) | 0x00FFFFFFu;
}

void BGDecal::SetResourceName(const std::string& name) {
  m_ImageName = name;
  m_bSpriteMade = false;
}

bool BGDecal::MatchesName(const std::string& name) const { return m_ImageName.find(name) != std::string::npos; }

void BGDecal::ResetState() {
  m_bAdditive = m_bSavedAdditive;
  m_Alpha = m_SavedAlpha;
}

void BGDecal::ReleaseResources() { m_Sprite.UnloadTexture(); }

void BGDecal::Load(const script::LuaObject& table) {
  const std::string image = script::GetString(table, "SpriteImg", "");
  m_bAdditive = script::GetBool(table, "Additive", false);
  m_Alpha = script::GetFloat(table, "Alpha", 1.0f);
  // Clears the made flag, so the sprite is rebuilt with the newly read additive flag on the next
  // Update.
  SetResourceName(image);
  BGElement::Load(table);
  // These copies are what ResetState restores after the live values have been changed.
  m_bSavedAdditive = m_bAdditive;
  m_SavedAlpha = m_Alpha;
  // Set after the element keys are read, so that Update keeps the loaded size instead of taking
  // the image's size.
  m_bSizeFromFile = true;
}

void BGDecal::Save(WriteLua& writer) {
  BGElement::Save(writer);
  writer.WriteString("SpriteImg", m_ImageName);
  writer.WriteInt("Additive", m_bAdditive ? 1 : 0);
  writer.WriteFloat("Alpha", m_Alpha);
}

void BGDecal::CopyFrom(const BGElement& source) {
  BGElement::CopyFrom(source);
  const auto* other = dynamic_cast<const BGDecal*>(&source);
  if (!other) return;
  m_bAdditive = other->m_bAdditive;
  m_ImageName = other->m_ImageName;
  m_Phase = other->m_Phase;
  m_Alpha = other->m_Alpha;
  m_bSavedAdditive = other->m_bSavedAdditive;
  m_SavedAlpha = other->m_SavedAlpha;
}

void BGDecal::Update(float dt) {
  // The sprite advances every frame, even after it has been made.
  m_Sprite.Update(dt);
  // Builds once per name: SetResourceName clears the flag to force a rebuild.
  if (m_bSpriteMade) return;
  m_Sprite.Create(m_ImageName, math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f), m_bAdditive);
  // Size comes from the image only for decals not loaded from a table; a sprite that failed to
  // load gives a size of zero.
  if (!m_bSizeFromFile) m_Size = m_Sprite.IsLoaded() ? m_Sprite.GetImageSize(1.0f) : math::Vec2(0.0f, 0.0f);
  m_Sprite.m_bAdditive = m_bAdditive;
  // The radius depends on m_Size, so it is recomputed only after the size is settled.
  RecalcRadius();
  m_bSpriteMade = true;
}

void BGDecal::DrawSprite(const math::Vec2& centre, float zoom) {
  m_Sprite.SetPlacement(centre, m_Size * zoom, m_Rotation, AlphaColour(m_Alpha));
  m_Sprite.RenderRotated();
}

void BGDecal::Render(const math::Vec2& scroll, float zoom) {
  // Copied every frame so that a change to m_bAdditive, for example from the editor, shows without
  // rebuilding the sprite.
  m_Sprite.m_bAdditive = m_bAdditive;
  DrawSprite(ScreenCentre(scroll, zoom), zoom);
}

// ---- animated kinds ------------------------------------------------------------------------

BGUVDecal::BGUVDecal(BGScene* scene) : BGDecal(scene) { m_Kind = KIND_UVDECAL; }

void BGUVDecal::Update(float dt) {
  m_Phase += dt;
  BGDecal::Update(dt);
}

void BGUVDecal::Render(const math::Vec2& scroll, float zoom) {
  // The moved corners are no frame's: Update gives the next frame's.
  const math::Vec2 d = m_Dir * 2.0f * m_Phase;
  // Example: Dir (0.1, 0) and phase 3 give d = (0.6, 0). The shift is undone after drawing, so the
  // stored UVs never accumulate it.
  m_Sprite.SetUVs(m_Sprite.m_UV1 + d, m_Sprite.m_UV2 + d);
  BGDecal::Render(scroll, zoom);
  m_Sprite.SetUVs(m_Sprite.m_UV1 - d, m_Sprite.m_UV2 - d);
}

BGBobDecal::BGBobDecal(BGScene* scene) : BGDecal(scene) { m_Kind = KIND_BOBDECAL; }

void BGBobDecal::Update(float dt) {
  m_Phase += dt;
  BGDecal::Update(dt);
}

void BGBobDecal::Render(const math::Vec2& scroll, float zoom) {
  // The additive flag stays as the sprite was made.
  const float s = std::sin(m_Phase);
  // Example: phase pi/2 (sin 1), Dir (1, 0) and zoom 2 give an offset of (0.2, 0).
  const math::Vec2 offset(s * m_Dir.x * 0.1f * zoom, s * m_Dir.y * 0.1f * zoom);
  DrawSprite(ScreenCentre(scroll, zoom) + offset, zoom);
}

BGRotDecal::BGRotDecal(BGScene* scene) : BGDecal(scene) { m_Kind = KIND_ROTDECAL; }

void BGRotDecal::Update(float dt) {
  // Example: Dir (0.5, 0.5) and dt 0.1 add (1.0) x 0.1 x 300 = 30 degrees.
  m_Rotation += (m_Dir.x + m_Dir.y) * dt * 300.0f;
  BGDecal::Update(dt);
}

BGGlowDecal::BGGlowDecal(BGScene* scene) : BGDecal(scene) { m_Kind = KIND_GLOWDECAL; }

void BGGlowDecal::Update(float dt) {
  m_Phase += dt;
  BGDecal::Update(dt);
}

void BGGlowDecal::Render(const math::Vec2& scroll, float zoom) {
  // sin spans -1..1, so the alpha stays in 0.5..1. The 1.57 factor makes one pulse last about 4
  // seconds. The value is written into m_Alpha on every frame.
  m_Alpha = std::sin(m_Phase * 1.57f) * 0.25f + 0.75f;
  m_Sprite.m_bAdditive = true;
  DrawSprite(ScreenCentre(scroll, zoom), zoom);
}

BGPanDecal::BGPanDecal(BGScene* scene) : BGDecal(scene) { m_Kind = KIND_PANDECAL; }

void BGPanDecal::Update(float dt) {
  m_Pos = m_Pos + m_Dir * dt;
  // Without a scene, visibility is judged against scroll zero and zoom 1.
  const math::Vec2 scroll = m_pScene ? m_pScene->GetScroll() : math::Vec2(0.0f, 0.0f);
  const float zoom = m_pScene ? m_pScene->GetZoom() : 1.0f;
  if (!IsVisible(scroll, zoom)) {
    // Back in on the side opposite to the motion, just outside the view.
    if (std::fabs(m_Dir.y) < std::fabs(m_Dir.x)) {
      // The larger Dir component picks the axis, and a tie takes the vertical branch. Example: Dir
      // (-0.2, 0.05) is horizontal and moving left, so x becomes scroll.x + 1 and y returns to its
      // start.
      m_Pos.y = m_StartPos.y;
      m_Pos.x = m_Dir.x > 0.0f ? scroll.x - m_Size.x : scroll.x + 1.0f;
    } else {
      m_Pos.x = m_StartPos.x;
      m_Pos.y = m_Dir.y > 0.0f ? scroll.y - m_Size.y : scroll.y + 1.0f;
    }
  }
  BGDecal::Update(dt);
}

}  // namespace background
