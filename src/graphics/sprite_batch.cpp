#include "graphics/sprite_batch.h"

#include <algorithm>
#include <cmath>

#include "graphics/graphics.h"
#include "graphics/image.h"
#include "ui/ui_sprite.h"

namespace {

constexpr int32_t kScratchVertices = 20000;
int32_t g_pendingVertices = 0;

void DrawPending(Graphics* g) {
  if (g_pendingVertices > 0) {
    g->DrawVertices(GetScratchVertices(), g_pendingVertices, Graphics::TriangleList);
    g_pendingVertices = 0;
  }
}

uintptr_t TextureKey(const SpriteBatch::Entry& e) {
  Image* img = e.sprite ? e.sprite->m_pImage : nullptr;
  return img ? reinterpret_cast<uintptr_t>(img->GetSurface()) : 0;
}

}  // namespace

SpriteBatch::SpriteBatch() : m_entries(size_t(kCapacity)) {}

int32_t SpriteBatch::GetPendingVertices() { return g_pendingVertices; }

SpriteBatch::Entry& SpriteBatch::Append() {
  if (size_t(m_count) >= m_entries.size()) m_entries.resize(m_entries.size() * 2);
  Entry& e = m_entries[size_t(m_count++)];
  e = Entry();
  return e;
}

void SpriteBatch::Queue(ui::UISprite* sprite, const math::Vec2& position) {
  Entry& e = Append();
  e.sprite = sprite;
  e.x = position.x;
  e.y = position.y;
  e.clipped = 0;
  e.angle = sprite ? sprite->m_Rotation : 0.0f;
  e.rotated = std::fabs(e.angle) > 0.0f ? 1 : 0;
}

void SpriteBatch::AddSpriteRotated(ui::UISprite* sprite, float angle) {
  if (!sprite) return;
  sprite->m_Rotation = angle;
  Queue(sprite, sprite->m_Pos);
}

void SpriteBatch::AddSpriteClipped(ui::UISprite* sprite, const math::Vec2& clipTopLeft,
                                   const math::Vec2& clipBottomRight) {
  Entry& e = Append();
  e.sprite = sprite;
  if (sprite) {
    e.x = sprite->m_Pos.x;
    e.y = sprite->m_Pos.y;
  }
  e.clipped = 1;
  e.rotated = 0;
  e.clipTopLeft = clipTopLeft;
  e.clipBottomRight = clipBottomRight;
}

void SpriteBatch::Flush(const math::Vec2& offset, bool sortByTexture) {
  if (m_count == 0) return;
  Graphics* g = Graphics::GetInstance();
  if (!g) {
    m_count = 0;
    return;
  }
  // Each entry's texture is looked up once; a stable sort (queue order within a texture) runs
  // only when the textures are not in order already.
  const size_t count = size_t(m_count);
  m_keys.resize(count);
  m_order.resize(count);
  for (size_t i = 0; i < count; ++i) {
    m_keys[i] = TextureKey(m_entries[i]);
    m_order[i] = int32_t(i);
  }
  if (sortByTexture && !std::is_sorted(m_keys.begin(), m_keys.end()))
    std::stable_sort(m_order.begin(), m_order.end(), [this](int32_t a, int32_t b) { return m_keys[size_t(a)] < m_keys[size_t(b)]; });

  const Entry& first = m_entries[size_t(m_order[0])];
  Image* current = first.sprite ? first.sprite->m_pImage : nullptr;
  uintptr_t currentKey = m_keys[size_t(m_order[0])];
  g->BindTexture(0, current);
  ScreenVertex* scratch = GetScratchVertices();
  for (size_t k = 0; k < count; ++k) {
    const size_t i = size_t(m_order[k]);
    const Entry& e = m_entries[i];
    ui::UISprite* sprite = e.sprite;
    if (!sprite || !sprite->m_pImage) continue;
    if (!current || m_keys[i] != currentKey) {
      DrawPending(g);
      current = sprite->m_pImage;
      currentKey = m_keys[i];
      g->BindTexture(0, current);
    } else if (g_pendingVertices + 6 > kScratchVertices) {
      DrawPending(g);
      g->BindTexture(0, current);
    }
    sprite->m_Pos = math::Vec2(e.x - offset.x, e.y - offset.y);
    ScreenVertex* v = scratch + g_pendingVertices;
    if (e.clipped)
      sprite->FillClippedQuad(e.clipTopLeft, e.clipBottomRight, v);
    else if (e.rotated)
      sprite->FillRotatedQuad(v);
    else
      sprite->FillQuad(v);
    g_pendingVertices += 6;
  }
  DrawPending(g);
  m_count = 0;
}
