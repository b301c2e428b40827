#include "graphics/sprite_batch.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphics/graphics.h"
#include "graphics/image.h"
#include "graphics/surface.h"
#include "ui/ui_sprite.h"

namespace {

bool SameVertex(const ScreenVertex& a, const ScreenVertex& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; }

// A quad built as six vertices, as corners: four where its triangles are those of the corner
// pattern (BL TL BR, TR BR TL), else eight that draw its two triangles in their own order and
// vertex order, each beside a triangle of no area. CornerCount says which.
int32_t CornerCount(const ScreenVertex* q) { return SameVertex(q[4], q[2]) && SameVertex(q[5], q[1]) ? 4 : 8; }

void PutAsCorners(ScreenVertex* out, const ScreenVertex* q, int32_t count) {
  if (count == 4) {
    std::memcpy(out, q, 4 * sizeof(ScreenVertex));
    return;
  }
  const ScreenVertex eight[8] = {q[0], q[1], q[2], q[2], q[5], q[5], q[4], q[3]};
  std::memcpy(out, eight, sizeof(eight));
}

// Texels of the picture's texture, or 0 x 0 where point sampling is not to be chosen.
void TextureTexels(Image* image, float& width, float& height) {
  Surface* surface = image ? image->GetSurface() : nullptr;
  width = surface ? float(surface->GetTextureWidth()) : 0.0f;
  height = surface ? float(surface->GetTextureHeight()) : 0.0f;
}

// Images of one surface share a texture; videos and dynamic images have no surface and are
// each their own texture.
uintptr_t TextureKey(const SpriteBatch::Entry& e) {
  Image* img = e.sprite ? e.sprite->m_pImage : nullptr;
  if (!img) return 0;
  Surface* surface = img->GetSurface();
  return surface ? reinterpret_cast<uintptr_t>(surface) : reinterpret_cast<uintptr_t>(img);
}

constexpr size_t kAhead = 8;

// The lines of a sprite that drawing reads.
void PrefetchSprite(const ui::UISprite* sprite) {
  if (!sprite) return;
  __builtin_prefetch(sprite);
  __builtin_prefetch(&sprite->m_Orientation);
}

void PrefetchImage(const ui::UISprite* sprite) {
  if (sprite && sprite->m_pImage) __builtin_prefetch(sprite->m_pImage);
}

}  // namespace

void DrawPictureQuad(Graphics* g, const ScreenVertex* quad, Image* picture) {
  float texW = 0.0f, texH = 0.0f;
  TextureTexels(picture, texW, texH);
  if (MapsTexelsToPixels(quad, texW, texH))
    g->DrawVerticesPointSampled(quad, 6, Graphics::TriangleList);
  else
    g->DrawVertices(quad, 6, Graphics::TriangleList);
}

SpriteBatch::SpriteBatch() : m_entries(size_t(kCapacity)) {}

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

void SpriteBatch::Draw(ui::UISprite* sprite) {
  if (!sprite || !sprite->IsLoaded()) return;
  if (sprite->m_bAdditive) {
    Flush(math::Vec2(0.0f, 0.0f), false);
    sprite->Render();
    return;
  }
  Entry& e = Append();
  e.sprite = sprite;
  e.x = sprite->m_Pos.x;
  e.y = sprite->m_Pos.y;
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

// The six vertices of a clipped, turned or quarter-turned entry, its sprite at its place.
void SpriteBatch::FillEntryQuad(const Entry& e, ScreenVertex* quad) {
  if (e.clipped)
    e.sprite->FillClippedQuad(e.clipTopLeft, e.clipBottomRight, quad);
  else if (e.rotated)
    e.sprite->FillRotatedQuad(quad);
  else
    e.sprite->FillQuad(quad);
}

// A quad's pixels lie inside its bounds; two quads whose bounds, widened by a pixel, do not meet
// touch no pixel in common, so drawing them in either order gives the same pixels.
PixelRect SpriteBatch::Bounds(const Entry& e, const math::Vec2& offset) {
  ui::UISprite* sprite = e.sprite;
  sprite->m_Pos = math::Vec2(e.x - offset.x, e.y - offset.y);
  if (!e.clipped && !e.rotated && IsUprightOrientation(sprite->m_Orientation))
    return QuadPixelRect(sprite->m_Pos, sprite->m_Size);
  ScreenVertex quad[6];
  FillEntryQuad(e, quad);
  PixelRect r{quad[0].x, quad[0].y, quad[0].x, quad[0].y};
  for (const ScreenVertex& v : quad) {
    r.x0 = std::min(r.x0, v.x);
    r.y0 = std::min(r.y0, v.y);
    r.x1 = std::max(r.x1, v.x);
    r.y1 = std::max(r.y1, v.y);
  }
  return r;
}

namespace {

bool Meet(const PixelRect& a, const PixelRect& b) {
  return a.x0 < b.x1 + 1.0f && b.x0 < a.x1 + 1.0f && a.y0 < b.y1 + 1.0f && b.y0 < a.y1 + 1.0f;
}

// Runs looked back at for one of the same texture.
constexpr size_t kLookBack = 32;

}  // namespace

// Queue order kept where it matters: an entry joins the last earlier run of its texture when
// it meets no quad of the runs after that one (their pixels are apart, so the order between
// them changes nothing), else it starts a run of its own.
void SpriteBatch::JoinApartRuns(const math::Vec2& offset) {
  const size_t count = size_t(m_count);
  m_bounds.resize(count);
  m_next.assign(count, -1);
  m_runs.clear();
  for (size_t i = 0; i < count; ++i) {
    const Entry& e = m_entries[i];
    if (!e.sprite || !e.sprite->m_pImage) continue;
    const PixelRect r = Bounds(e, offset);
    m_bounds[i] = r;
    Run* join = nullptr;
    for (size_t k = m_runs.size(), seen = 0; k-- > 0 && seen < kLookBack; ++seen) {
      Run& run = m_runs[k];
      if (run.key == m_keys[i]) {
        join = &run;
        break;
      }
      if (!Meet(run.bounds, r)) continue;
      bool apart = true;
      for (int32_t j = run.first; j >= 0 && apart; j = m_next[size_t(j)]) apart = !Meet(m_bounds[size_t(j)], r);
      if (!apart) break;
    }
    if (!join) {
      m_runs.push_back({m_keys[i], int32_t(i), int32_t(i), r});
      continue;
    }
    m_next[size_t(join->last)] = int32_t(i);
    join->last = int32_t(i);
    join->bounds = {std::min(join->bounds.x0, r.x0), std::min(join->bounds.y0, r.y0), std::max(join->bounds.x1, r.x1),
                    std::max(join->bounds.y1, r.y1)};
  }
  size_t k = 0;
  for (const Run& run : m_runs)
    for (int32_t j = run.first; j >= 0; j = m_next[size_t(j)]) m_order[k++] = j;
  // Entries without a picture draw nothing; they keep their places at the end.
  for (size_t i = 0; i < count; ++i)
    if (!m_entries[i].sprite || !m_entries[i].sprite->m_pImage) m_order[k++] = int32_t(i);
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
  // Sprites and pictures lie apart on the heap: they are fetched a few entries ahead; sprites
  // sharing a picture (a sprite set's texture) read it once.
  const Image* lastImage = nullptr;
  uintptr_t lastKey = 0;
  for (size_t i = 0; i < count; ++i) {
    if (i + kAhead < count) PrefetchSprite(m_entries[i + kAhead].sprite);
    if (i + kAhead / 2 < count) PrefetchImage(m_entries[i + kAhead / 2].sprite);
    const ui::UISprite* sprite = m_entries[i].sprite;
    const Image* image = sprite ? sprite->m_pImage : nullptr;
    if (!image || image != lastImage) {
      lastImage = image;
      lastKey = TextureKey(m_entries[i]);
    }
    m_keys[i] = lastKey;
    m_order[i] = int32_t(i);
  }
  if (sortByTexture && !std::is_sorted(m_keys.begin(), m_keys.end()))
    std::stable_sort(m_order.begin(), m_order.end(), [this](int32_t a, int32_t b) { return m_keys[size_t(a)] < m_keys[size_t(b)]; });
  else if (!sortByTexture)
    JoinApartRuns(offset);

  // Draws whose quads all map texels one to one onto pixels are sampled point-wise (the same
  // pixels, less work for a software rasteriser). Quads of blank frames leave the target as it
  // is where transparent texels keep it: the renderer is asked at the first such quad.
  int8_t skipBlank = -1;
  const Entry& first = m_entries[size_t(m_order[0])];
  Image* current = first.sprite ? first.sprite->m_pImage : nullptr;
  uintptr_t currentKey = m_keys[size_t(m_order[0])];
  float texW = 0.0f, texH = 0.0f;
  g->BindTexture(0, current);  // builds an unloaded surface's texture again
  TextureTexels(current, texW, texH);
  for (size_t k = 0; k < count; ++k) {
    if (k + kAhead < count) PrefetchSprite(m_entries[size_t(m_order[k + kAhead])].sprite);
    const size_t i = size_t(m_order[k]);
    const Entry& e = m_entries[i];
    ui::UISprite* sprite = e.sprite;
    if (!sprite || !sprite->m_pImage) continue;
    if (!current || m_keys[i] != currentKey) {
      current = sprite->m_pImage;
      currentKey = m_keys[i];
      g->BindTexture(0, current);
      TextureTexels(current, texW, texH);
    }
    sprite->m_Pos = math::Vec2(e.x - offset.x, e.y - offset.y);
    if (sprite->ShowsBlankFrame()) {
      if (skipBlank < 0) skipBlank = g->TransparentTexelsKeepTarget() ? 1 : 0;
      if (skipBlank) continue;
    }
    if (!e.clipped && !e.rotated && IsUprightOrientation(sprite->m_Orientation)) {
      // Upright (FillQuad's rectangle, built here): checked on its corners, written once.
      math::Vec2 tl, br;
      sprite->TextureCorners(tl, br);
      UprightTextureCorners(sprite->m_Orientation, tl, br);
      const PixelRect r = QuadPixelRect(sprite->m_Pos, sprite->m_Size);
      const bool exact = RectMapsTexelsToPixels(r, tl, br, texW, texH);
      ScreenVertex* out = g->QueueQuads(current, Graphics::RectQuads, 4, exact);
      PutRectCorners(out, r.x0, r.y0, r.x1, r.y1, sprite->m_Color, tl.x, tl.y, br.x, br.y);
      continue;
    }
    // Built and checked here, then written once into the renderer's batch.
    ScreenVertex quad[6];
    FillEntryQuad(e, quad);
    const bool exact = !e.rotated && MapsTexelsToPixels(quad, texW, texH);
    const int32_t n = CornerCount(quad);
    PutAsCorners(g->QueueQuads(current, Graphics::RectQuads, n, exact), quad, n);
  }
  g->DrawQuadBatch();
  m_count = 0;
}
