/*
 * Holds a quad's image, either the texture of a sprite-set entry (borrowed) or an image file it
 * loads and owns, together with corners in screen fractions, per-corner colours and texture
 * coordinates. LoadImage releases the previous image before loading, and Setup loads the image and
 * sets every draw option in one call. Render and RenderPerspective both end in Draw, which turns
 * the corners into six pre-transformed vertices and wraps the draw call in the blend and filter
 * states it needs.
 */
#include "ui/ui_trsprite.h"

#include <cmath>

#include "foundation/log.h"
#include "graphics/graphics.h"
#include "graphics/image.h"
#include "ui/ui_manager.h"
#include "ui/ui_sprite.h"

namespace ui {

namespace {

// The perspective factor of a side that has no height (or is turned over): small, never 0,
// so that the interpolation stays finite.
constexpr float kMinRhw = 1.0e-4f;

// Height over reference, floored at kMinRhw: 0.2 over 0.4 gives 0.5, while a zero or negative
// height or a non-finite quotient gives 1e-4.
float SideRhw(float height, float reference) {
  const float rhw = height / reference;
  return std::isfinite(rhw) && rhw > kMinRhw ? rhw : kMinRhw;
}

}  // namespace

TrSprite::TrSprite() = default;

TrSprite::~TrSprite() { ReleaseImage(); }

// An image taken from a sprite entry belongs to that entry, so only an image file loaded here is
// deleted.
void TrSprite::ReleaseImage() {
  if (m_pSprite) {
    m_pSprite = nullptr;
  } else {
    delete m_pImage;
  }
  m_pImage = nullptr;
}

void TrSprite::LoadImage(const std::string& name) {
  ReleaseImage();
  if (name.empty()) {
    m_ImageName.clear();
    return;
  }
  std::string file = name;
  // Only the first marker is replaced, and m_bLocale is set.
  const size_t mark = file.find("###");
  if (mark != std::string::npos) {
    file.replace(mark, 3, GetUIMan().GetLanguage());
    m_bLocale = true;
  }
  // A sprite-set entry is preferred to a file, and its texture is loaded on first use.
  if (SpriteInstance* entry = FindSpriteEntry(file)) {
    if (!SpriteEntryTexture(entry)) SpriteEntryLoadTexture(entry);
    m_pImage = SpriteEntryTexture(entry);
    m_pSprite = entry;
    m_NativeSize = SpriteEntryFrameSize(entry);
  } else {
    Graphics* g = Graphics::GetInstance();
    m_pImage = g ? g->LoadImage(file) : nullptr;
    if (!m_pImage) {
      LOG_ERROR << "Unable to load image " << name << " into the TrSprite";
      return;
    }
    // Native size as a fraction of the screen: a 256x128 image on a 1024x768 screen gives (0.25,
    // 0.1667).
    m_NativeSize = math::Vec2(float(m_pImage->GetWidth()) / float(ScreenMetrics.Width),
                              float(m_pImage->GetHeight()) / float(ScreenMetrics.Height));
  }
  // The name is recorded only after a successful load, and a failed load leaves the sprite with no
  // image.
  m_ImageName = name;
}

void TrSprite::Setup(const std::string& name, bool additive, bool mipFilter, bool visible, bool alphaTest,
                     uint32_t colour, const math::Vec2& uv1, const math::Vec2& uv2) {
  LoadImage(name);
  m_bAdditive = additive;
  m_bMipFilter = mipFilter;
  m_bVisible = visible;
  m_bAlphaTest = alphaTest;
  SetColour(colour);
  m_UV1 = uv1;
  m_UV2 = uv2;
}

void TrSprite::SetRect(const math::Vec2& p, const math::Vec2& s) { SetMinMax(p, p + s); }

void TrSprite::SetCentred(const math::Vec2& c, const math::Vec2& e) { SetMinMax(c - e, c + e); }

void TrSprite::SetMinMax(const math::Vec2& a, const math::Vec2& b) {
  m_Corners[0] = math::Vec2(a.x, a.y);
  m_Corners[1] = math::Vec2(b.x, a.y);
  m_Corners[2] = math::Vec2(b.x, b.y);
  m_Corners[3] = math::Vec2(a.x, b.y);
}

void TrSprite::SetColour(uint32_t colour) {
  for (uint32_t& c : m_Colours) c = colour;
}

void TrSprite::WriteVertex(ScreenVertex& out, int corner, float rhw, float u, float v) const {
  // Converts screen fractions to pixels, shifted by half a pixel: x 0.5 on a 1024-wide screen
  // gives 511.5 plus the screen offset.
  out.x = float(ScreenMetrics.Width) * m_Corners[corner].x - 0.5f + float(GetScreenOffsetX());
  out.y = float(ScreenMetrics.Height) * m_Corners[corner].y - 0.5f + float(GetScreenOffsetY());
  out.z = 0.0f;
  out.rhw = rhw;
  out.colour = m_Colours[corner];
  out.u = u;
  out.v = v;
}

// Equal factors on both sides give plain linear texture interpolation.
bool TrSprite::Render() { return Draw(0.5f, 0.5f); }

bool TrSprite::RenderPerspective(float referenceHeight) {
  // A zero, negative or NaN reference falls back to the flat draw.
  if (!(referenceHeight > 0.0f)) return Render();
  // The left side runs from corner 0 to corner 3 and the right side from corner 1 to corner 2.
  // Left 0.3 and right 0.15 against a reference of 0.3 give factors 1.0 and 0.5, so the texture
  // bunches toward the shorter side as if that side were farther away.
  return Draw(SideRhw(m_Corners[3].y - m_Corners[0].y, referenceHeight),
              SideRhw(m_Corners[2].y - m_Corners[1].y, referenceHeight));
}

bool TrSprite::Draw(float rhwLeft, float rhwRight) {
  Graphics* g = Graphics::GetInstance();
  if (!m_bVisible || !HasImage() || !g) return false;
  ScreenVertex* v = GetScratchVertices();
  // Two triangles, corners 3-0-1 and 1-2-3, with v[3] and v[5] repeating corners 1 and 3. The
  // bottom corners take m_UV2.y and the right corners take m_UV2.x.
  WriteVertex(v[0], 3, rhwLeft, m_UV1.x, m_UV2.y);
  WriteVertex(v[1], 0, rhwLeft, m_UV1.x, m_UV1.y);
  WriteVertex(v[2], 1, rhwRight, m_UV2.x, m_UV1.y);
  v[3] = v[2];
  WriteVertex(v[4], 2, rhwRight, m_UV2.x, m_UV2.y);
  v[5] = v[0];
  g->BindTexture(0, m_pImage);
  if (m_bAdditive) SetAdditiveBlend(*g, true);
  if (m_bMipFilter) g->SetTextureStageState(0, Graphics::MipFilter, Graphics::StageFilterLinear);
  g->SetRenderState(Graphics::AlphaTest, m_bAlphaTest ? 1 : 0);
  g->DrawVertices(v, 6, Graphics::TriangleList);
  // Additive blending and mip filtering are switched back off after the draw, while the alpha-test
  // state stays as set.
  if (m_bAdditive) SetAdditiveBlend(*g, false);
  if (m_bMipFilter) g->SetTextureStageState(0, Graphics::MipFilter, Graphics::StageFilterNone);
  return true;
}

}  // namespace ui
