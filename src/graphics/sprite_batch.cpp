#include "graphics/sprite_batch.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphics/dx8_graphics.h"
#include "graphics/dx8_surface.h"
#include "graphics/graphics.h"
#include "graphics/image.h"
#include "ui/ui_sprite.h"

namespace {

// The batch's own scratch vertices: as many whole quads as the layer's largest dynamic vertex
// buffer takes (65,535), so a frame's sprites of one texture usually go out in one draw.
constexpr int32_t kScratchVertices = 65532;
int32_t g_pendingVertices = 0;
// Every pending quad maps texels one to one onto pixels (see MapsTexelsToPixels).
bool g_pendingExact = true;

ScreenVertex* Scratch() {
  static ScreenVertex* s_scratch = new ScreenVertex[size_t(kScratchVertices)];
  return s_scratch;
}

// Where the pending quads go: straight into a mapped buffer of the layer as four corners a quad
// (drawn through the layer's quad pattern, nothing copied again), or six vertices a quad into the
// scratch vertices where there is no such buffer.
struct Target {
  ScreenVertex* vertices = nullptr;
  int32_t room = 0;
  bool mapped = false;
};

// Room for the quads left (at most eight vertices each in a mapped buffer).
Target Open(Dx8Graphics* dx8, size_t quadsLeft) {
  Target t;
  const int32_t want = int32_t(std::min<size_t>(quadsLeft * 8, size_t(Dx8Graphics::kMaxMappedQuadVertices)));
  t.vertices = dx8 && dx8->CanDrawMappedQuads() ? dx8->MapVertices(want) : nullptr;
  t.mapped = t.vertices != nullptr;
  if (!t.mapped) t.vertices = Scratch();
  t.room = t.mapped ? want : kScratchVertices;
  return t;
}

// Vertices one more quad may take.
int32_t MostPerQuad(const Target& t) { return t.mapped ? 8 : 6; }

bool SameVertex(const ScreenVertex& a, const ScreenVertex& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; }

// A quad built as six vertices, as corners: four where its triangles are those of the corner
// pattern (BL TL BR, TR BR TL), else eight that draw its two triangles in their own order and
// vertex order, each beside a triangle of no area. Returns the vertices written.
int32_t PutAsCorners(ScreenVertex* out, const ScreenVertex* q) {
  if (SameVertex(q[4], q[2]) && SameVertex(q[5], q[1])) {
    std::memcpy(out, q, 4 * sizeof(ScreenVertex));
    return 4;
  }
  const ScreenVertex eight[8] = {q[0], q[1], q[2], q[2], q[5], q[5], q[4], q[3]};
  std::memcpy(out, eight, sizeof(eight));
  return 8;
}

// Draws the pending quads and closes the target.
void DrawPending(Graphics* g, Dx8Graphics* dx8, Target& t) {
  if (t.mapped)
    dx8->DrawMappedQuads(g_pendingVertices, g_pendingExact);
  else if (g_pendingVertices > 0 && dx8 && g_pendingExact)
    dx8->DrawVerticesPointSampled(t.vertices, g_pendingVertices, Graphics::TriangleList);
  else if (g_pendingVertices > 0)
    g->DrawVertices(t.vertices, g_pendingVertices, Graphics::TriangleList);
  g_pendingVertices = 0;
  g_pendingExact = true;
  t = Target();
}

// Texels of a single-level texture, or 0 x 0 where point sampling is not to be chosen.
void TextureTexels(Image* image, float& width, float& height) {
  width = height = 0.0f;
  auto* surface = dynamic_cast<Dx8Surface*>(image ? image->GetSurface() : nullptr);
  auto* texture = surface ? surface->GetTexture() : nullptr;
  if (!texture || texture->GetLevelCount() != 1) return;
  width = float(surface->GetTextureWidth());
  height = float(surface->GetTextureHeight());
}

// Whole numbers within the range of screen and texel coordinates (no call to floor).
bool IsWhole(float f) { return f > -1e7f && f < 1e7f && float(int32_t(f)) == f; }

// True for an upright rectangle (PutRect's corners, texture corners tl and br) on whole pixels
// (the layer adds half a pixel) and unscaled against a texture of texW x texH texels whose texel
// edges fall on its pixel edges: each pixel centre samples a texel centre, so any filter gives
// that texel.
bool RectMapsTexelsToPixels(const PixelRect& r, const math::Vec2& tl, const math::Vec2& br, float texW, float texH) {
  if (texW <= 0.0f) return false;
  const float x0 = r.x0 + 0.5f, y0 = r.y0 + 0.5f, x1 = r.x1 + 0.5f, y1 = r.y1 + 0.5f;
  const float u0 = tl.x * texW, v0 = tl.y * texH, u1 = br.x * texW, v1 = br.y * texH;
  return x1 > x0 && y1 > y0 && IsWhole(x0) && IsWhole(y0) && IsWhole(x1) && IsWhole(y1) && IsWhole(u0) &&
         IsWhole(v0) && u1 - u0 == x1 - x0 && v1 - v0 == y1 - y0;
}

// The same for a quad built as BL, TL, BR, TR, BR, TL: false unless it is such a rectangle.
bool MapsTexelsToPixels(const ScreenVertex* v, float texW, float texH) {
  const ScreenVertex &bl = v[0], &tl = v[1], &br = v[2], &tr = v[3];
  auto same = [](const ScreenVertex& a, const ScreenVertex& b) {
    return a.x == b.x && a.y == b.y && a.rhw == b.rhw && a.u == b.u && a.v == b.v;
  };
  if (texW <= 0.0f || !same(v[4], br) || !same(v[5], tl)) return false;
  if (bl.rhw != 1.0f || tl.rhw != 1.0f || br.rhw != 1.0f || tr.rhw != 1.0f) return false;
  if (bl.x != tl.x || br.x != tr.x || tl.y != tr.y || bl.y != br.y) return false;
  if (bl.u != tl.u || br.u != tr.u || tl.v != tr.v || bl.v != br.v) return false;
  return RectMapsTexelsToPixels({tl.x, tl.y, br.x, br.y}, {tl.u, tl.v}, {br.u, br.v}, texW, texH);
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

  // Draws whose quads all map texels one to one onto pixels are sampled point-wise (the same
  // pixels, less work for a software rasteriser).
  Dx8Graphics* dx8 = dynamic_cast<Dx8Graphics*>(g);
  const Entry& first = m_entries[size_t(m_order[0])];
  Image* current = first.sprite ? first.sprite->m_pImage : nullptr;
  uintptr_t currentKey = m_keys[size_t(m_order[0])];
  float texW = 0.0f, texH = 0.0f;
  g->BindTexture(0, current);  // builds an unloaded surface's texture again
  if (dx8) TextureTexels(current, texW, texH);
  Target target;
  for (size_t k = 0; k < count; ++k) {
    if (k + kAhead < count) PrefetchSprite(m_entries[size_t(m_order[k + kAhead])].sprite);
    const size_t i = size_t(m_order[k]);
    const Entry& e = m_entries[i];
    ui::UISprite* sprite = e.sprite;
    if (!sprite || !sprite->m_pImage) continue;
    if (!current || m_keys[i] != currentKey) {
      DrawPending(g, dx8, target);
      current = sprite->m_pImage;
      currentKey = m_keys[i];
      g->BindTexture(0, current);
      if (dx8) TextureTexels(current, texW, texH);
    } else if (target.vertices && g_pendingVertices + MostPerQuad(target) > target.room) {
      DrawPending(g, dx8, target);
      g->BindTexture(0, current);
    }
    if (!target.vertices) target = Open(dx8, count - k);
    sprite->m_Pos = math::Vec2(e.x - offset.x, e.y - offset.y);
    ScreenVertex* out = target.vertices + g_pendingVertices;
    if (!e.clipped && !e.rotated && IsUprightOrientation(sprite->m_Orientation)) {
      // Upright (FillQuad's rectangle, built here): written once, checked on its corners.
      math::Vec2 tl, br;
      sprite->TextureCorners(tl, br);
      UprightTextureCorners(sprite->m_Orientation, tl, br);
      const PixelRect r = QuadPixelRect(sprite->m_Pos, sprite->m_Size);
      if (target.mapped) {
        PutRectCorners(out, r.x0, r.y0, r.x1, r.y1, sprite->m_Color, tl.x, tl.y, br.x, br.y);
        g_pendingVertices += 4;
      } else {
        PutRect(out, r.x0, r.y0, r.x1, r.y1, sprite->m_Color, tl.x, tl.y, br.x, br.y);
        g_pendingVertices += 6;
      }
      if (g_pendingExact && (!dx8 || !RectMapsTexelsToPixels(r, tl, br, texW, texH))) g_pendingExact = false;
      continue;
    }
    // Built and checked here, then written once (a mapped buffer may be slow to read back).
    ScreenVertex quad[6];
    if (e.clipped)
      sprite->FillClippedQuad(e.clipTopLeft, e.clipBottomRight, quad);
    else if (e.rotated)
      sprite->FillRotatedQuad(quad);
    else
      sprite->FillQuad(quad);
    if (g_pendingExact && (!dx8 || e.rotated || !MapsTexelsToPixels(quad, texW, texH))) g_pendingExact = false;
    if (target.mapped) {
      g_pendingVertices += PutAsCorners(out, quad);
    } else {
      std::memcpy(out, quad, sizeof(quad));
      g_pendingVertices += 6;
    }
  }
  DrawPending(g, dx8, target);
  m_count = 0;
}
