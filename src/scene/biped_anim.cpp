#include "scene/biped_anim.h"

#include "foundation/vfs.h"
#include "graphics/graphics.h"

namespace bones {

AnimationSet* GetAnimationSet() {
  static AnimationSet s_set;
  return &s_set;
}

// No animation files are read or written yet.
void ReloadAndExportAnimations(AnimationSet*) {}

Biped::Biped() = default;

Biped::~Biped() = default;

void Biped::SetAnimation(const std::string& name, bool force) {
  if (!force && m_pAnimation && name == m_AnimName) return;
  m_pAnimation = GetAnimationSet()->Find(vfs::GetBaseName(name));
  m_AnimName = name;
  m_Time = 0.0f;
}

bool Biped::LoadImages() { return m_pAnimation != nullptr; }

void Biped::Update(float dt) {
  if (!m_pAnimation) return;
  m_Time += dt * m_Speed;
}

void Biped::GetAnimationExtents(math::Vec2& a, math::Vec2& b) const {
  if (!m_pAnimation) return;
  const float w = ScreenMetrics.InvWidth;
  const float h = ScreenMetrics.InvHeight;
  a = math::Vec2(m_pAnimation->m_Min.x * w, m_pAnimation->m_Min.y * h);
  b = math::Vec2(m_pAnimation->m_Max.x * w, m_pAnimation->m_Max.y * h);
}

// No bones: nothing is visible.
void Biped::GetBounds(math::Vec2& min, math::Vec2& max) const {
  min = math::Vec2(1000.0f, 1000.0f);
  max = math::Vec2(-1000.0f, -1000.0f);
}

void Biped::Render(const math::Vec2&) {}

}  // namespace bones
