/*
 * Lights are sprites drawn each frame into one render target that first holds the ambient colour,
 * and Composite then multiplies the screen by that target, so the scene stays dark except where
 * lights shine. LightLayer owns the lights and the target. RenderLights places the visible lights
 * and joins their pixel bounds into one lit rectangle. LitArea keeps that rectangle together with
 * the ambient colour and the target's creation count, so the next frame re-clears only the old and
 * new lit rectangles and Composite can draw the area outside them as a flat colour. Create must
 * run before the other two.
 */
#include "scene/light_layer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/frame_timer.h"
#include "graphics/graphics.h"
#include "graphics/image_cache.h"

namespace vfx {

Light::Light(LightLayer* layer) : m_pLayer(layer) {
  // A random start phase keeps wobbling lights out of step with one another.
  if (layer) m_WobblePhase = layer->GetRandom().RandFloat(0.0f, 20.0f);
}

void Light::Set(const math::Vec2& position, const std::string& imageName, uint32_t colour, bool flag) {
  m_X = position.x;
  m_Y = position.y;
  m_Color = colour;
  m_ImageName = imageName;
  m_Sprite.Create(imageName, math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f), false);
  // The sprite's native size at scale 1 becomes the light's unscaled size, which culling and
  // placement use.
  const math::Vec2 size = m_Sprite.GetImageSize(1.0f);
  m_W = size.x;
  m_H = size.y;
  m_bFlag = flag;
}

bool Light::IsVisible(const math::Vec2& o, float s) const {
  if (!m_bEnabled) return false;
  // Positions are in design units, and scale s maps the visible part to 0..1. The light is culled
  // when its box ends before 0 or starts after 1 on either axis.
  const float hw = m_W * m_Scale / 2.0f, hh = m_H * m_Scale / 2.0f;
  if ((m_X + hw - o.x) * s < 0.0f || (m_Y + hh - o.y) * s < 0.0f) return false;
  if ((m_X - hw - o.x) * s > 1.0f || (m_Y - hh - o.y) * s > 1.0f) return false;
  return true;
}

PixelRect Light::Place(const math::Vec2& o, float s) {
  float width = s * m_Scale * m_W, height = s * m_Scale * m_H;
  if (m_bWobble) {
    // Both sides are scaled by 1 + amount·sin((time + phase)·speed): with an amount of 0.1 the
    // size swings between 0.9 and 1.1 times.
    const float k = std::sin((util::FrameTimer::GetInstance().GetTotalTime() + m_WobblePhase) * m_WobbleSpeed);
    width *= 1.0f + m_WobbleAmount * k;
    height *= 1.0f + m_WobbleAmount * k;
  }
  const math::Vec2 pos(s * (m_X - o.x - width / 2.0f), s * (m_Y - o.y - height / 2.0f));
  m_Sprite.SetPlacement(pos, math::Vec2(width, height), 0.0f, m_Color);
  const float W = float(ScreenMetrics.Width), H = float(ScreenMetrics.Height);
  // Each edge becomes a whole pixel kept within one pixel of the screen, and the rectangle then
  // grows by one pixel before and two after, clamped to the screen. On 800 pixels, edges at 0.25
  // and 0.5 give x0 199 and x1 402.
  auto pixel = [](float f, float side) { return float(int32_t(std::clamp(f * side, -1.0f, side + 1.0f))); };
  return {std::max(pixel(pos.x, W) - 1.0f, 0.0f), std::max(pixel(pos.y, H) - 1.0f, 0.0f),
          std::min(pixel(pos.x + width, W) + 2.0f, W), std::min(pixel(pos.y + height, H) + 2.0f, H)};
}

void Light::Draw() { m_Sprite.RenderClipped(math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f)); }

// ---- lit area ----------------------------------------------------------------------------------

void LitArea::Record(const ImageCache& target, const PixelRect& lit, uint32_t ambient) {
  m_pTarget = &target;
  // Holds uses the creation count to notice a texture that was made anew at the same address,
  // whose content is then unknown.
  m_Creations = target.GetCreations();
  m_Lit = lit;
  m_Ambient = ambient;
}

bool LitArea::Holds(const ImageCache& target) const {
  return m_pTarget == &target && target.GetCreations() == m_Creations;
}

bool LitArea::RectsToClear(const ImageCache& target, uint32_t ambient, const PixelRect& next, PixelRect out[2],
                           int32_t& count) const {
  count = 0;
  // A different or remade target, or a changed ambient colour, means the pixels outside the last
  // area can't be relied on, so the caller clears the whole target.
  if (!Holds(target) || ambient != m_Ambient) return false;
  // One area that holds the other is cleared alone (static lights give the same area each frame).
  auto holds = [](const PixelRect& a, const PixelRect& b) {
    return a.x0 <= b.x0 && a.y0 <= b.y0 && a.x1 >= b.x1 && a.y1 >= b.y1;
  };
  const bool lastEmpty = IsEmpty(m_Lit), nextEmpty = IsEmpty(next);
  // For example, a last area of {0,0,100,100} and a next area of {10,10,50,50} clear only the last
  // one. Disjoint areas clear both, and two empty areas clear nothing but still return true.
  if (!lastEmpty && (nextEmpty || holds(m_Lit, next))) {
    out[count++] = m_Lit;
  } else if (!nextEmpty && (lastEmpty || holds(next, m_Lit))) {
    out[count++] = next;
  } else if (!lastEmpty) {
    out[count++] = m_Lit;
    out[count++] = next;
  }
  return true;
}

int32_t LitArea::Bands(int32_t width, int32_t height, PixelRect out[4]) const {
  const float W = float(width), H = float(height);
  if (IsEmpty(m_Lit)) {
    out[0] = {0.0f, 0.0f, W, H};
    return 1;
  }
  const PixelRect& r = m_Lit;
  // The top and bottom bands span the full width and the side bands only the lit rows, so the
  // bands never overlap. For 800×600 around {100,50,300,200} they are {0,0,800,50},
  // {0,200,800,600}, {0,50,100,200} and {300,50,800,200}.
  const PixelRect bands[4] = {{0.0f, 0.0f, W, r.y0}, {0.0f, r.y1, W, H}, {0.0f, r.y0, r.x0, r.y1}, {r.x1, r.y0, W, r.y1}};
  int32_t n = 0;
  for (const PixelRect& b : bands)
    if (!IsEmpty(b)) out[n++] = b;
  return n;
}

LightLayer::LightLayer() = default;

LightLayer::~LightLayer() = default;

void LightLayer::Create(int32_t width, int32_t height, int32_t format) {
  // The lights are drawn at the design size, which the target must hold whole.
  m_Width = std::max(width, kMinTargetSize);
  m_Height = std::max(height, kMinTargetSize);
  m_Format = format;
  m_pTarget.reset();
  // The lit area knows nothing of the new target, so the first RenderLights clears it whole.
  m_LitArea.Forget();
  Graphics* g = Graphics::GetInstance();
  if (!g) return;
  m_pTarget.reset(g->CreateImageCache(m_Width, m_Height, format));
  if (m_pTarget && m_pTarget->Begin()) {
    m_pTarget->Clear(0xFF000000u);
    m_pTarget->End();
  }
}

Light* LightLayer::AddLight(const std::string& imageName, const math::Vec2& position, uint32_t colour, bool flag) {
  auto light = std::make_unique<Light>(this);
  light->Set(position, imageName, colour, flag);
  light->m_bAddFlag = flag;
  m_Lights.push_back(std::move(light));
  return m_Lights.back().get();
}

void LightLayer::RenderLights(const math::Vec2& offset, float scale) {
  Graphics* g = Graphics::GetInstance();
  // With no lights the target and its recorded lit area are left as they were.
  if (!g || !m_pTarget || m_Lights.empty()) return;
  if (!m_pTarget->Begin()) return;
  // The pixels the lights go into this frame; the rest of the target holds the ambient colour.
  constexpr float kFar = std::numeric_limits<float>::max();
  // The rectangle starts inverted so that it counts as empty until a visible light widens it. If
  // no light is visible it stays empty, and Composite draws only ambient bands.
  PixelRect lit{kFar, kFar, -kFar, -kFar};
  m_Shown.clear();
  for (auto& light : m_Lights) {
    if (!light->IsVisible(offset, scale)) continue;
    m_Shown.push_back(light.get());
    const PixelRect r = light->Place(offset, scale);
    lit = {std::min(lit.x0, r.x0), std::min(lit.y0, r.y0), std::max(lit.x1, r.x1), std::max(lit.y1, r.y1)};
  }
  // Only what the last lights covered needs the ambient colour again, while the target is the
  // same texture and the ambient the same.
  PixelRect rects[2];
  int32_t count = 0;
  if (m_LitArea.RectsToClear(*m_pTarget, m_AmbientColor, lit, rects, count))
    m_pTarget->ClearRects(rects, count, m_AmbientColor);
  else
    m_pTarget->Clear(m_AmbientColor);
  // The area is recorded after clearing so that next frame's clear can be limited to it.
  m_LitArea.Record(*m_pTarget, lit, m_AmbientColor);

  // Lights are alpha-blended over the ambient colour, using the placement Place set on each sprite
  // above.
  g->SetRenderState(Graphics::SrcBlend, Graphics::SrcAlpha);
  g->SetRenderState(Graphics::DestBlend, Graphics::InvSrcAlpha);
  g->SetRenderState(Graphics::AlphaTest, 0);
  for (Light* light : m_Shown) light->Draw();
  m_pTarget->End();
}

void LightLayer::Composite() {
  Graphics* g = Graphics::GetInstance();
  if (!g || !m_pTarget || m_Width <= 0 || m_Height <= 0) return;
  // Stage 0 multiplies the texel by the vertex colour, and DestColor/SrcColor blending gives
  // 2·src·dst, so with the half-grey vertex colour each screen pixel is multiplied by its texel.
  m_pTarget->Bind(0);
  g->SetTextureStageState(0, Graphics::ColorOp, Graphics::StageModulate);
  g->SetTextureStageState(0, Graphics::ColorArg1, Graphics::StageTexture);
  g->SetTextureStageState(0, Graphics::ColorArg2, Graphics::StageDiffuse);
  g->SetRenderState(Graphics::AlphaTest, 0);
  g->SetRenderState(Graphics::SrcBlend, Graphics::DestColor);
  g->SetRenderState(Graphics::DestBlend, Graphics::SrcColor);
  const int32_t W = ScreenMetrics.Width, H = ScreenMetrics.Height;
  // The single full quad is used when the target's content is unknown or the target is smaller
  // than the screen. Its texture coordinates reach W/m_Width: 800 on 1024 gives 0.78125.
  if (!m_LitArea.Holds(*m_pTarget) || m_Width < W || m_Height < H) {
    ScreenVertex* v = GetScratchVertices();
    const math::Vec2 corner(float(W) / float(m_Width), float(H) / float(m_Height));
    const int32_t n = BuildQuad(v, 0x80808080u, math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f), math::Vec2(0.0f, 0.0f),
                                corner);
    g->DrawVertices(v, n, Graphics::TriangleList);
  } else {
    // The target's texels fall one to one on the screen's pixels. Where the lights were drawn the
    // target is composited point-sampled (the same pixels for less work); everywhere else it
    // holds the ambient colour, which the stage takes as its constant instead of reading it.
    const float ox = float(GetScreenOffsetX()) - 0.5f, oy = float(GetScreenOffsetY()) - 0.5f;
    const float tw = float(m_Width), th = float(m_Height);
    auto put = [&](ScreenVertex* out, const PixelRect& r) {
      PutRect(out, r.x0 + ox, r.y0 + oy, r.x1 + ox, r.y1 + oy, 0x80808080u, r.x0 / tw, r.y0 / th, r.x1 / tw, r.y1 / th);
    };
    if (!LitArea::IsEmpty(m_LitArea.GetLit())) {
      ScreenVertex lit[6];
      put(lit, m_LitArea.GetLit());
      g->DrawVerticesPointSampled(lit, 6, Graphics::TriangleList);
    }
    PixelRect bands[4];
    const int32_t n = m_LitArea.Bands(W, H, bands);
    ScreenVertex dark[24];
    for (int32_t i = 0; i < n; ++i) put(dark + i * 6, bands[i]);
    // The bands take the ambient colour recorded when they were cleared as a texture-factor
    // constant in place of the texel, and the stage and factor are restored afterwards.
    if (n > 0) {
      g->SetTextureFactor(m_LitArea.GetAmbient());
      g->SetTextureStageState(0, Graphics::ColorArg1, Graphics::StageTextureFactor);
      g->SetTextureStageState(0, Graphics::AlphaArg1, Graphics::StageTextureFactor);
      g->DrawVertices(dark, n * 6, Graphics::TriangleList);
      g->SetTextureStageState(0, Graphics::ColorArg1, Graphics::StageTexture);
      g->SetTextureStageState(0, Graphics::AlphaArg1, Graphics::StageTexture);
      g->SetTextureFactor(0xFFFFFFFFu);
    }
  }
  // Blending, alpha test and the stage go back to the states the rest of the drawing uses.
  g->SetRenderState(Graphics::SrcBlend, Graphics::SrcAlpha);
  g->SetRenderState(Graphics::DestBlend, Graphics::InvSrcAlpha);
  g->SetRenderState(Graphics::AlphaTest, 1);
  g->SetTextureStageState(0, Graphics::ColorOp, Graphics::StageModulate);
}

}  // namespace vfx
