/*
 * Holds one textured quad that draws either a standalone picture, which the sprite owns and
 * deletes, or a frame of a sprite-set entry, whose texture stays with the set. SetImage picks the
 * source by name, Create adds size, corners and blending, and Update steps the entry's animation
 * and copies the current frame's texture corners into m_UV1 and m_UV2. The Fill methods turn
 * placement, colour and corners into six vertices in a caller's array. The Render methods fill the
 * shared scratch vertices, bind the texture and draw. An alpha mask taken from the texture's
 * surface serves pixel-accurate hit tests.
 */
#include "ui/ui_sprite.h"

#include <algorithm>
#include <cmath>

#include "foundation/log.h"
#include "foundation/resman.h"
#include "graphics/graphics.h"
#include "graphics/image.h"
#include "graphics/sprite_batch.h"

namespace ui {

// Each channel is shifted down to its byte and scaled from 0..255 to 0..1: for 0x80FF0000,
// ColorAlpha gives about 0.502 and ColorRed gives 1.0.
float ColorAlpha(uint32_t color) { return float((color >> 24) & 0xFF) * 0.003921569f; }
float ColorRed(uint32_t color) { return float((color >> 16) & 0xFF) * 0.003921569f; }
float ColorGreen(uint32_t color) { return float((color >> 8) & 0xFF) * 0.003921569f; }

UISprite::UISprite() { Init(); }

UISprite::~UISprite() { Release(); }

// Restores every field to its default: full-texture corners, opaque white, looping and no frame.
// It frees the mask but does not delete an owned picture, so a loaded sprite is released first
// (SetImage does this through Release).
void UISprite::Init() {
  m_pImage = nullptr;
  m_bAdditive = false;
  m_UV1 = math::Vec2(0.0f, 0.0f);
  m_UV2 = math::Vec2(1.0f, 1.0f);
  m_Pos = math::Vec2(0.0f, 0.0f);
  m_Size = math::Vec2(0.0f, 0.0f);
  m_Rotation = 0.0f;
  m_bFlip = false;
  m_Color = 0xFFFFFFFFu;
  m_ImageName.clear();
  m_pSprite = nullptr;
  m_AnimTime = 0.0f;
  m_Frame = -1;
  m_Orientation = 0;
  m_bPaused = false;
  m_bLoop = true;
  m_LoopCount = 0;
  m_pMask.reset();
}

// Only a standalone picture is deleted here. With an entry, the pointer is just dropped, because
// the texture belongs to the sprite set. The mask is freed in both cases.
void UISprite::Release() {
  if (m_pSprite)
    m_pSprite = nullptr;  // the set keeps its texture
  else
    delete m_pImage;
  m_pImage = nullptr;
  m_pMask.reset();
}

Image* UISprite::CurrentTexture() const {
  if (m_pSprite) return SpriteEntryTexture(m_pSprite);
  return m_pImage;
}

// Resolution order: an empty name clears the sprite. A sprite-set entry of that name comes next,
// loading its texture if needed and restarting the animation. Then a name with a dot four
// characters from the end is loaded as a standalone picture. Any other name is only stored.
// m_Frame returns to -1 in every case.
void UISprite::SetImage(const std::string& name) {
  if (IsLoaded()) Release();
  m_Frame = -1;
  if (name.empty()) {
    m_ImageName.clear();
    m_pImage = nullptr;
    m_pSprite = nullptr;
    return;
  }
  if (SpriteInstance* entry = FindSpriteEntry(name)) {
    if (!SpriteEntryTexture(entry)) SpriteEntryLoadTexture(entry);
    m_pSprite = entry;
    m_AnimTime = 0.0f;
    m_LoopCount = 0;
    m_pImage = SpriteEntryTexture(entry);
    m_ImageName = name;
    return;
  }
  // Needs at least one character before a four-character suffix: "a.png" has size 5 and a dot at
  // index 1, but ".png" alone is not loaded.
  if (name.size() > 4 && name[name.size() - 4] == '.') {
    Graphics* g = Graphics::GetInstance();
    Image* img = g ? g->LoadImage(name) : nullptr;
    if (img) {
      m_pImage = img;
      m_ImageName = name;
    } else {
      LOG_ERROR << "Unable to load image " << name << " into the UI sprite";
    }
    return;
  }
  m_ImageName = name;
}

// m_Size is measured at scale 1 with the corners held before this call, and only then do uv1 and
// uv2 replace them. For an entry, Update(0) then overwrites the corners with the current frame's.
// A mask is rebuilt only when one existed. An empty name releases the sprite and returns false.
bool UISprite::Create(const std::string& name, const math::Vec2& uv1, const math::Vec2& uv2, bool additive) {
  if (name.empty()) {
    Release();
    return false;
  }
  SetImage(name);
  GetImageSize(1.0f, m_Size);
  SetUVs(uv1, uv2);
  m_bAdditive = additive;
  Update(0.0f);
  if (m_pMask) CreateMask();
  return true;
}

void UISprite::SetPlacement(const math::Vec2& pos, const math::Vec2& size, float rotation, uint32_t color) {
  m_Pos = pos;
  m_Size = size;
  m_Rotation = rotation;
  m_Color = color;
}

bool UISprite::CreateMask() {
  // The old mask is freed first, so a texture without a surface leaves the sprite with no mask and
  // a false result.
  m_pMask.reset();
  Image* tex = CurrentTexture();
  Surface* surface = tex ? tex->GetSurface() : nullptr;
  if (!surface) return false;
  m_pMask = surface->CreateAlphaMask();
  return m_pMask != nullptr;
}

// A forced entry keeps its texture; any other entry unloads it. A standalone picture is unloaded
// through the resource manager under the picture's own name.
void UISprite::UnloadTexture() {
  if (m_pSprite) {
    if (!SpriteEntryIsForced(m_pSprite)) SpriteEntryUnloadTexture(m_pSprite);
    return;
  }
  if (m_pImage) res::ResMan::GetInstance().UnloadResource(m_pImage->GetName());
}

// The corners are read for the current time before the time advances, so after Update(dt) they
// show the frame at the old time. A paused sprite still refreshes them, with dt forced to 0.
// Without an entry, it returns false and leaves the corners alone.
bool UISprite::Update(float dt) {
  if (!m_pSprite) return false;
  if (m_bPaused) dt = 0.0f;
  m_Frame = SpriteEntryFrameUVsAtTime(m_pSprite, m_AnimTime, m_UV1, m_UV2);
  return SpriteEntryAdvance(m_pSprite, m_LoopCount, m_AnimTime, dt, m_bLoop);
}

Image* UISprite::LoadedImage() {
  if (m_pSprite && !SpriteEntryTexture(m_pSprite)) SpriteEntryLoadTexture(m_pSprite);
  return m_pImage;
}

bool UISprite::Bind() {
  Image* image = LoadedImage();
  if (Graphics* g = Graphics::GetInstance()) g->BindTexture(0, image);
  return true;
}

int UISprite::FillQuad(ScreenVertex* out) const {
  math::Vec2 tl, br;
  TextureCorners(tl, br);
  return BuildOrientedQuad(m_Orientation, m_Color, m_Pos, m_Size, tl, br, out);
}

int UISprite::FillRotatedQuad(ScreenVertex* out) const {
  math::Vec2 tl, br;
  TextureCorners(tl, br);
  return BuildRotatedQuad(m_Pos, m_Size, m_Rotation, tl, br, m_Color, out);
}

// Only sprites with orientation 0 are clipped; any other orientation gets the full quad. Each edge
// past the clip box moves onto it, and its texture corner moves by the same fraction of the size.
// With pos.x 0.1, size.x 0.4, clipMin.x 0.2 and corners 0..1, left becomes 0.2 and uvTL.x becomes
// 0.25.
int UISprite::FillClippedQuad(const math::Vec2& clipMin, const math::Vec2& clipMax, ScreenVertex* out) const {
  if (m_Orientation != 0) return FillQuad(out);
  math::Vec2 tl, br;
  TextureCorners(tl, br);
  float left = m_Pos.x, top = m_Pos.y;
  float right = m_Pos.x + m_Size.x, bottom = m_Pos.y + m_Size.y;
  float du = br.x - tl.x, dv = br.y - tl.y;
  math::Vec2 uvTL = tl, uvBR = br;
  bool cutLeftOrTop = false;
  if (left < clipMin.x) {
    if (m_Size.x != 0.0f) uvTL.x = tl.x + (clipMin.x - left) / m_Size.x * du;
    left = clipMin.x;
    cutLeftOrTop = true;
  }
  if (right > clipMax.x) {
    if (m_Size.x != 0.0f) uvBR.x = br.x - (right - clipMax.x) / m_Size.x * du;
    right = clipMax.x;
  }
  if (top < clipMin.y) {
    if (m_Size.y != 0.0f) uvTL.y = tl.y + (clipMin.y - top) / m_Size.y * dv;
    top = clipMin.y;
    cutLeftOrTop = true;
  }
  if (bottom > clipMax.y) {
    if (m_Size.y != 0.0f) uvBR.y = br.y - (bottom - clipMax.y) / m_Size.y * dv;
    bottom = clipMax.y;
  }
  // Wholly outside on an axis: an empty quad rather than a turned-over one.
  if (right < left) right = left;
  if (bottom < top) bottom = top;
  // Pixel snapping is switched off for this build only when the left or top edge was cut. It is
  // switched back on only if it was on before.
  bool restoreSnap = cutLeftOrTop && PixelSnapping;
  if (restoreSnap) PixelSnapping = false;
  int n = BuildQuad(out, m_Color, math::Vec2(left, top), math::Vec2(right - left, bottom - top), uvTL, uvBR);
  if (restoreSnap) PixelSnapping = true;
  return n;
}

bool UISprite::ShowsBlankFrame() const { return m_Frame >= 0 && m_pSprite && SpriteEntryIsBlankFrame(m_pSprite, m_Frame); }

bool UISprite::DrawsNothing(Graphics* g) const { return ShowsBlankFrame() && g->TransparentTexelsKeepTarget(); }

// Binds before drawing so an entry's texture is loaded, and wraps only the draw in additive
// blending. Returns true once it gets this far, even when DrawsNothing skips the draw.
bool UISprite::Render() {
  if (!IsLoaded()) return false;
  Graphics* g = Graphics::GetInstance();
  if (!g) return false;
  ScreenVertex* v = GetScratchVertices();
  FillQuad(v);
  Bind();
  bool additive = m_bAdditive;
  if (additive) SetAdditiveBlend(*g, true);
  if (!DrawsNothing(g)) DrawPictureQuad(g, v, m_pImage);
  if (additive) SetAdditiveBlend(*g, false);
  return true;
}

bool UISprite::CoversScreenAt(const math::Vec2& pos, const math::Vec2& size, uint32_t colour) const {
  if (!IsLoaded() || m_bAdditive || (colour >> 24) != 0xFFu || !IsUprightOrientation(m_Orientation)) return false;
  // The rectangle must reach both screen edges on each axis. Pos (0,0) with size (1,1) passes; pos
  // (0.01,0) with the same size fails.
  if (pos.x > 0.0f || pos.y > 0.0f || pos.x + size.x < 1.0f || pos.y + size.y < 1.0f) return false;
  Graphics* g = Graphics::GetInstance();
  if (!g || GetScreenOffsetX() != 0 || GetScreenOffsetY() != 0 || g->GetWidth() != ScreenMetrics.Width ||
      g->GetHeight() != ScreenMetrics.Height)
    return false;
  Surface* surface = m_pImage ? m_pImage->GetSurface() : nullptr;
  return surface && surface->IsOpaque();
}

// Builds from m_UV1 and m_UV2 directly, so flipping does not apply here, unlike FillRotatedQuad.
bool UISprite::RenderRotated() {
  if (!IsLoaded()) return false;
  Graphics* g = Graphics::GetInstance();
  if (!g) return false;
  ScreenVertex* v = GetScratchVertices();
  BuildRotatedQuad(m_Pos, m_Size, m_Rotation, m_UV1, m_UV2, m_Color, v);
  Bind();
  bool additive = m_bAdditive;
  if (additive) SetAdditiveBlend(*g, true);
  if (!DrawsNothing(g)) g->DrawVertices(v, 6, Graphics::TriangleList);
  if (additive) SetAdditiveBlend(*g, false);
  return true;
}

bool UISprite::RenderClipped(const math::Vec2& clipMin, const math::Vec2& clipMax) {
  if (!IsLoaded()) return false;
  // The cull uses the larger side on both axes. It rejects only when the start is past clipMax, or
  // when start plus that side is still before clipMin. No additive blending is set here.
  float m = std::max(m_Size.x, m_Size.y);
  float x = m_Pos.x, y = m_Pos.y;
  if ((x < clipMin.x && x + m < clipMin.x) || x > clipMax.x) return false;
  if ((y < clipMin.y && y + m < clipMin.y) || y > clipMax.y) return false;
  Graphics* g = Graphics::GetInstance();
  if (!g) return false;
  ScreenVertex* v = GetScratchVertices();
  FillClippedQuad(clipMin, clipMax, v);
  Bind();
  if (!DrawsNothing(g)) DrawPictureQuad(g, v, m_pImage);
  return true;
}

bool UISprite::Contains(const math::Vec2& p) const {
  // Edges are inclusive on both axes.
  return m_Pos.x <= p.x && p.x <= m_Pos.x + m_Size.x && m_Pos.y <= p.y && p.y <= m_Pos.y + m_Size.y;
}

bool UISprite::HitTestMask(const math::Vec2& point) const {
  if (!m_pMask || !Contains(point)) return false;
  const AlphaMask& mask = *m_pMask;
  if (mask.width <= 0 || mask.height <= 0) return false;
  math::Vec2 n(0.0f, 0.0f);
  GetImageSize(1.0f, n);
  // A zero-sized sprite samples its first pixel (the ratio would be undefined).
  float px = m_Size.x != 0.0f ? (point.x - m_Pos.x) * float(ScreenMetrics.Width) * (n.x / m_Size.x) : 0.0f;
  float py = m_Size.y != 0.0f ? (point.y - m_Pos.y) * float(ScreenMetrics.Height) * (n.y / m_Size.y) : 0.0f;
  // NaN maps to 0, and the clamp keeps the conversion to int64 defined for huge values.
  auto trunc = [](float f) -> int64_t {
    if (!(f == f)) return 0;
    f = std::clamp(f, -1.0e9f, 1.0e9f);
    return int64_t(f);
  };
  int64_t col = trunc(px) + 2;
  int64_t row = trunc(py) + 2;
  // With several frames, the mask covers the whole texture, so the current frame's top-left
  // corner, in mask pixels, is added.
  if (m_pSprite && SpriteEntryFrameCount(m_pSprite) > 1) {
    math::Vec2 uv1 = m_UV1, uv2 = m_UV2;
    SpriteEntryFrameUVsAtTime(m_pSprite, m_AnimTime, uv1, uv2);
    col += trunc(float(mask.width) * uv1.x);
    row += trunc(float(mask.height) * uv1.y);
  }
  col = std::clamp<int64_t>(col, 0, mask.width - 1);
  row = std::clamp<int64_t>(row, 0, mask.height - 1);
  // After clamping into the mask, a pixel counts as a hit when its value exceeds 10.
  return mask.At(int32_t(col), int32_t(row)) > 10;
}

// For an entry, the frame size is returned as it is and scale is not applied. A picture's size is
// the corner span times its pixel size times scale, as a fraction of the design screen: corners
// 0..0.5 of a 512-wide picture on a 1024-wide design give 0.25.
void UISprite::GetImageSize(float scale, math::Vec2& out) const {
  if (m_pSprite) {
    out = SpriteEntryFrameSize(m_pSprite);
    return;
  }
  if (m_pImage) {
    out.x = (m_UV2.x - m_UV1.x) * float(m_pImage->GetWidth()) * scale / float(ScreenMetrics.Width);
    out.y = (m_UV2.y - m_UV1.y) * float(m_pImage->GetHeight()) * scale / float(ScreenMetrics.Height);
  }
}

math::Vec2 UISprite::GetImageSize(float scale) const {
  math::Vec2 out(0.0f, 0.0f);
  GetImageSize(scale, out);
  return out;
}

// Unlike GetImageSize, it uses the current texture even for entries and ignores scale. It takes
// absolute values, so flipped corners (uv2 below uv1) still give a positive size.
math::Vec2 UISprite::GetScreenSize() const {
  Image* tex = CurrentTexture();
  if (!tex) return math::Vec2(0.0f, 0.0f);
  return math::Vec2(std::fabs((m_UV2.x - m_UV1.x) * float(tex->GetWidth()) / float(ScreenMetrics.Width)),
                    std::fabs((m_UV2.y - m_UV1.y) * float(tex->GetHeight()) / float(ScreenMetrics.Height)));
}

}  // namespace ui
