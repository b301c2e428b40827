/*
 * Runs the timed animation steps that a ZAVAnimationList owns and plays newest first. Each step
 * adds elapsed time through ZAVAnimationBase::Update, which marks it done once a positive duration
 * has passed. The particle and sprite steps move at a constant velocity fixed at construction and
 * also finish on reaching their end point. A fade steps an alpha value towards its target and
 * paints it onto a widget and the children captured when the fade was built. Fades hold raw widget
 * pointers, so the list can detach them by widget before that widget is deleted.
 */
#include "minigame/zav_animation.h"

#include <algorithm>
#include <cmath>

#include "scene/part2d.h"
#include "scene/part2d_cache.h"
#include "ui/ui_widget.h"

namespace {
float Distance(const math::Vec2& a, const math::Vec2& b) {
  const float dx = a.x - b.x, dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

// Yields the entry as a fade only when it is one and holds this very widget; a null widget matches
// nothing, so a detached fade, whose widget is null, is never found.
ZAVAnimationUIFade* FadeOf(const std::unique_ptr<ZAVAnimationBase>& entry, const ui::UIWidget* widget) {
  auto* fade = dynamic_cast<ZAVAnimationUIFade*>(entry.get());
  return widget && fade && fade->GetWidget() == widget ? fade : nullptr;
}
}  // namespace

void ZAVAnimationBase::Update(float dt) {
  m_Elapsed += dt;
  if (m_Duration > 0.0f && m_Elapsed >= m_Duration) m_bDone = true;
}

// The duration is the emit time plus five seconds and serves as a cap. The velocity reaches the
// end at the emit time, so reaching the end usually ends the step first: from (0,0) to (2,0) over
// 1 s moves 2 units per second.
ZAVAnimationParticle::ZAVAnimationParticle(float time, const math::Vec2& start, const math::Vec2& end,
                                           const std::string& effect, bool runWithPrevious)
    : ZAVAnimationBase(time + 5.0f, runWithPrevious),
      m_Position(start),
      m_End(end),
      m_Velocity((end - start) / time),
      m_EmitLeft(time) {
  if (!effect.empty()) m_pEffect = part2d::Part2DCache::GetInstance().Acquire(effect, 0, false);
}

ZAVAnimationParticle::~ZAVAnimationParticle() {
  if (m_pEffect) part2d::Part2DCache::GetInstance().Release(m_pEffect);
}

// Emission stops once m_EmitLeft runs out, but the effect keeps updating so live particles move
// on; the step ends within 0.01 of the end or at the duration cap.
void ZAVAnimationParticle::Update(float dt) {
  ZAVAnimationBase::Update(dt);
  m_Position += m_Velocity * dt;
  if (m_EmitLeft > 0.0f) {
    if (m_pEffect) m_pEffect->Emit(dt, m_Position, math::Vec2(0.0f, 0.0f));
    m_EmitLeft -= dt;
  }
  if (m_pEffect) m_pEffect->Update(dt);
  if (Distance(m_Position, m_End) <= 0.01f) m_bDone = true;
}

void ZAVAnimationParticle::Render(const math::Vec2&, int32_t, int32_t) {
  if (m_pEffect) m_pEffect->Render(math::Vec2(0.0f, 0.0f), 1.0f, math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f));
}

ZAVAnimationSprite::ZAVAnimationSprite(float time, const math::Vec2& start, const math::Vec2& end,
                                       const std::string& image, bool runWithPrevious)
    : ZAVAnimationBase(time, runWithPrevious), m_End(end), m_Velocity((end - start) / time) {
  m_Sprite.Create(image, math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f), false);
  m_Sprite.m_Pos = start;
}

// With time 2, start (0,0) and end (1,0), the sprite moves 0.5 units per second and gets within
// 0.05 of the end just after 1.9 s; the base ends it at 2 s in any case.
void ZAVAnimationSprite::Update(float dt) {
  ZAVAnimationBase::Update(dt);
  m_Sprite.m_Pos += m_Velocity * dt;
  if (Distance(m_Sprite.m_Pos, m_End) < 0.05f) m_bDone = true;
  m_Sprite.Update(dt);
}

void ZAVAnimationSprite::Render(const math::Vec2&, int32_t, int32_t) { m_Sprite.RenderRotated(); }

// m_Rate moves one full unit of alpha per 'time', so a fade over less than the 0..1 range arrives
// early and waits clamped: 0 to 0.5 over 2 s reaches 0.5 at 1 s and is done at 2 s.
ZAVAnimationUIFade::ZAVAnimationUIFade(float time, float from, float to, ui::UIWidget* widget, bool runWithPrevious)
    : ZAVAnimationBase(time, runWithPrevious), m_Value(from), m_Target(to), m_Rate(1.0f / time), m_pWidget(widget) {
  if (m_pWidget) m_pWidget->GetChildren(m_Children);
}

void ZAVAnimationUIFade::Update(float dt) {
  ZAVAnimationBase::Update(dt);
  if (m_Value < m_Target) {
    m_Value += dt * m_Rate;
    if (m_Value > m_Target) m_Value = m_Target;
  } else if (m_Value > m_Target) {
    m_Value -= dt * m_Rate;
    if (m_Value < m_Target) m_Value = m_Target;
  }
  // A detached fade still advances its value and time but paints nothing.
  if (!m_pWidget) return;
  m_pWidget->SetColor(1.0f, 1.0f, 1.0f, m_Value);
  for (ui::UIWidget* child : m_Children) child->SetColor(1.0f, 1.0f, 1.0f, m_Value);
}

void ZAVAnimationList::Update(float dt) {
  // Walks newest to oldest. The newest entry always updates, and each entry flagged
  // run-with-previous lets the next older one update too. Only the current last entry can be
  // popped, so a chain of finished run-with-previous entries can all leave in one call, while a
  // finished entry under an unfinished newer one waits.
  for (size_t i = m_Entries.size(); i-- > 0;) {
    ZAVAnimationBase* entry = m_Entries[i].get();
    if (!entry) return;
    entry->Update(dt);
    // Read before pop_back destroys the entry.
    const bool withPrevious = entry->RunsWithPrevious();
    if (i + 1 == m_Entries.size() && entry->IsDone()) m_Entries.pop_back();
    if (!withPrevious) return;
  }
}

void ZAVAnimationList::Render(const math::Vec2& offset, int32_t a, int32_t b) {
  // Same newest-first chain as Update, without removal.
  for (size_t i = m_Entries.size(); i-- > 0;) {
    ZAVAnimationBase* entry = m_Entries[i].get();
    if (!entry) return;
    entry->Render(offset, a, b);
    if (!entry->RunsWithPrevious()) return;
  }
}

// Pops from the back so the newest step is destroyed first; shrink_to_fit then gives the storage
// back.
void ZAVAnimationList::Clear() {
  while (!m_Entries.empty()) m_Entries.pop_back();
  m_Entries.shrink_to_fit();
}

void ZAVAnimationList::DetachWidget(const ui::UIWidget* widget) {
  for (const std::unique_ptr<ZAVAnimationBase>& entry : m_Entries)
    if (ZAVAnimationUIFade* fade = FadeOf(entry, widget)) fade->Detach();
}

bool ZAVAnimationList::HoldsWidget(const ui::UIWidget* widget) const {
  return std::any_of(m_Entries.begin(), m_Entries.end(),
                     [&](const auto& entry) { return FadeOf(entry, widget) != nullptr; });
}
