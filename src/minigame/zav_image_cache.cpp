/*
 * Lends 1024-square render targets from a process-wide pool and uses one to snapshot a widget,
 * which is then drawn as one tinted quad. A cache takes its target on its first Draw, fills it in
 * Refresh, and gives it back to the free list when destroyed.
 */
#include "minigame/zav_image_cache.h"

#include "graphics/graphics.h"
#include "graphics/image_cache.h"
#include "ui/ui_widget.h"

ZAVImageCachePool& ZAVImageCachePool::GetInstance() {
  static ZAVImageCachePool pool;
  return pool;
}

ImageCache* ZAVImageCachePool::Acquire(ui::UIWidget* widget) {
  if (!widget) return nullptr;
  if (m_pSpare) return m_pSpare.release();
  if (!m_Free.empty()) {
    // Taken from the front, so the longest-held free target goes out first.
    ImageCache* target = m_Free.front().release();
    m_Free.erase(m_Free.begin());
    return target;
  }
  Graphics* g = Graphics::GetInstance();
  return g ? g->CreateImageCache(kTargetSize, kTargetSize, 32) : nullptr;
}

void ZAVImageCachePool::Give(ImageCache* target) {
  if (target) m_Free.emplace_back(target);
}

void ZAVImageCachePool::Clear() {
  m_pSpare.reset();
  m_Free.clear();
  m_Free.shrink_to_fit();
}

ZAVImageCache::ZAVImageCache(ui::UIWidget* widget) : m_pWidget(widget) {
  if (m_pWidget) m_Size = m_pWidget->GetSize();
}

// Give ignores null, so a cache that never drew returns nothing.
ZAVImageCache::~ZAVImageCache() { ZAVImageCachePool::GetInstance().Give(m_pTarget); }

void ZAVImageCache::Refresh() {
  if (!m_pTarget || !m_pWidget) return;
  // Rendered at the target's corner, then put back where it was.
  const math::Vec2 home = m_pWidget->GetPosition();
  m_pWidget->SetPosition(math::Vec2(0.0f, 0.0f));
  if (m_pTarget->Begin()) {
    m_pTarget->Clear(0x00000000u);
    m_pWidget->Render(false);
    m_pTarget->End();
  }
  m_pWidget->SetPosition(home);
}

void ZAVImageCache::Draw(const math::Vec2& centre, float scale, uint32_t colour) {
  if (!m_pTarget) {
    if (m_pWidget) m_pTarget = ZAVImageCachePool::GetInstance().Acquire(m_pWidget);
    return;
  }
  Graphics* g = Graphics::GetInstance();
  if (!g) return;
  m_Scale = scale;
  m_Centre = centre;
  m_pTarget->Bind(0);
  const float side = static_cast<float>(ZAVImageCachePool::kTargetSize);
  // Texture coordinates stop at the widget's share of the target: a 0.25 x 0.2 widget on a 1024 x
  // 768 screen gives a far corner of (0.25, 0.15).
  const math::Vec2 farCorner(m_Size.x * static_cast<float>(ScreenMetrics.Width) / side,
                             m_Size.y * static_cast<float>(ScreenMetrics.Height) / side);
  ScreenVertex v[6];
  BuildRotatedQuad(centre, m_Size * scale, 0.0f, math::Vec2(0.0f, 0.0f), farCorner, colour, v);
  g->DrawVertices(v, 6, Graphics::TriangleList);
}
