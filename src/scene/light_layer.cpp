#include "scene/light_layer.h"

#include <algorithm>
#include <cmath>

#include "foundation/frame_timer.h"
#include "graphics/dx8_graphics.h"
#include "graphics/dx8_image_cache.h"
#include "graphics/graphics.h"

namespace vfx {

Light::Light(LightLayer* layer) : m_pLayer(layer) {
  if (layer) m_WobblePhase = layer->GetRandom().RandFloat(0.0f, 20.0f);
}

void Light::Set(const math::Vec2& position, const std::string& imageName, uint32_t colour, bool flag) {
  m_X = position.x;
  m_Y = position.y;
  m_Color = colour;
  m_ImageName = imageName;
  m_Sprite.Create(imageName, math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f), false);
  const math::Vec2 size = m_Sprite.GetImageSize(1.0f);
  m_W = size.x;
  m_H = size.y;
  m_bFlag = flag;
}

bool Light::IsVisible(const math::Vec2& o, float s) const {
  if (!m_bEnabled) return false;
  const float hw = m_W * m_Scale / 2.0f, hh = m_H * m_Scale / 2.0f;
  if ((m_X + hw - o.x) * s < 0.0f || (m_Y + hh - o.y) * s < 0.0f) return false;
  if ((m_X - hw - o.x) * s > 1.0f || (m_Y - hh - o.y) * s > 1.0f) return false;
  return true;
}

void Light::Place(const math::Vec2& o, float s) {
  float width = s * m_Scale * m_W, height = s * m_Scale * m_H;
  if (m_bWobble) {
    const float k = std::sin((util::FrameTimer::GetInstance().GetTotalTime() + m_WobblePhase) * m_WobbleSpeed);
    width *= 1.0f + m_WobbleAmount * k;
    height *= 1.0f + m_WobbleAmount * k;
  }
  const math::Vec2 pos(s * (m_X - o.x - width / 2.0f), s * (m_Y - o.y - height / 2.0f));
  m_Sprite.SetPlacement(pos, math::Vec2(width, height), 0.0f, m_Color);
}

void Light::Render(const math::Vec2& o, float s) {
  if (!m_bEnabled) return;
  Place(o, s);
  m_Sprite.RenderClipped(math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f));
}

LightLayer::LightLayer() = default;

LightLayer::~LightLayer() = default;

void LightLayer::Create(int32_t width, int32_t height, int32_t format) {
  // The lights are drawn at the design size, which the target must hold whole.
  m_Width = std::max(width, kMinTargetSize);
  m_Height = std::max(height, kMinTargetSize);
  m_Format = format;
  m_pTarget.reset();
  m_pLitTarget = nullptr;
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
  m_bLitKnown = false;
  Graphics* g = Graphics::GetInstance();
  if (!g || !m_pTarget || m_Lights.empty()) return;
  if (!m_pTarget->Begin()) return;
  // The design area the lights cover this frame, in whole pixels (a pixel's margin for the
  // filtering); the rest of the target holds the ambient colour.
  const int32_t last[4] = {m_Lit[0], m_Lit[1], m_Lit[2], m_Lit[3]};
  float x0 = 1.0f, y0 = 1.0f, x1 = 0.0f, y1 = 0.0f;
  for (auto& light : m_Lights) {
    if (!light->IsVisible(offset, scale)) continue;
    light->Place(offset, scale);
    const ui::UISprite& s = light->m_Sprite;
    x0 = std::min(x0, s.m_Pos.x);
    y0 = std::min(y0, s.m_Pos.y);
    x1 = std::max(x1, s.m_Pos.x + s.m_Size.x);
    y1 = std::max(y1, s.m_Pos.y + s.m_Size.y);
  }
  const float W = float(ScreenMetrics.Width), H = float(ScreenMetrics.Height);
  auto pixel = [](float f, float side) { return int32_t(std::clamp(f * side, -1.0f, side + 1.0f)); };
  m_Lit[0] = std::max(pixel(x0, W) - 1, 0);
  m_Lit[1] = std::max(pixel(y0, H) - 1, 0);
  m_Lit[2] = std::min(pixel(x1, W) + 2, ScreenMetrics.Width);
  m_Lit[3] = std::min(pixel(y1, H) + 2, ScreenMetrics.Height);

  // Only what the last lights covered needs the ambient colour again, while the target is the
  // same texture and the ambient the same.
  auto* target = dynamic_cast<DX8ImageCache*>(m_pTarget.get());
  IDirect3DDevice8* device = Graphics::GetCurrentDevice();
  const bool partial = target && device && target == m_pLitTarget && target->GetCreations() == m_LitCreations &&
                       m_LitAmbient == m_AmbientColor;
  if (partial) {
    D3DRECT rects[2];
    uint32_t n = 0;
    for (const int32_t* r : {last, static_cast<const int32_t*>(m_Lit)})
      if (r[0] < r[2] && r[1] < r[3]) rects[n++] = D3DRECT{r[0], r[1], r[2], r[3]};
    if (n > 0) device->Clear(n, rects, D3DCLEAR_TARGET, m_AmbientColor, 0.0f, 0);
  } else {
    m_pTarget->Clear(m_AmbientColor);
  }
  m_pLitTarget = target;
  if (target) m_LitCreations = target->GetCreations();
  m_LitAmbient = m_AmbientColor;

  g->SetRenderState(Graphics::SrcBlend, Graphics::SrcAlpha);
  g->SetRenderState(Graphics::DestBlend, Graphics::InvSrcAlpha);
  g->SetRenderState(Graphics::AlphaTest, 0);
  for (auto& light : m_Lights)
    if (light->IsVisible(offset, scale)) light->m_Sprite.RenderClipped(math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f));
  m_bLitKnown = true;
  g->SetRenderState(Graphics::SrcBlend, Graphics::SrcAlpha);
  g->SetRenderState(Graphics::DestBlend, Graphics::InvSrcAlpha);
  m_pTarget->End();
}

void LightLayer::Composite() {
  Graphics* g = Graphics::GetInstance();
  if (!g || !m_pTarget || m_Width <= 0 || m_Height <= 0) return;
  m_pTarget->Bind(0);
  g->SetTextureStageState(0, Graphics::ColorOp, Graphics::StageModulate);
  g->SetTextureStageState(0, Graphics::ColorArg1, Graphics::StageTexture);
  g->SetTextureStageState(0, Graphics::ColorArg2, Graphics::StageDiffuse);
  g->SetRenderState(Graphics::AlphaTest, 0);
  g->SetRenderState(Graphics::SrcBlend, Graphics::DestColor);
  g->SetRenderState(Graphics::DestBlend, Graphics::SrcColor);
  IDirect3DDevice8* device = Graphics::GetCurrentDevice();
  auto* dx8 = dynamic_cast<Dx8Graphics*>(g);
  const int32_t W = ScreenMetrics.Width, H = ScreenMetrics.Height;
  if (!m_bLitKnown || !device || !dx8 || m_Width < W || m_Height < H) {
    ScreenVertex* v = GetScratchVertices();
    const math::Vec2 corner(float(W) / float(m_Width), float(H) / float(m_Height));
    const int32_t n = BuildQuad(v, 0x80808080u, math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f), math::Vec2(0.0f, 0.0f),
                                corner);
    g->DrawVertices(v, n, Graphics::TriangleList);
  } else {
    // The target's texels fall one to one on the screen's pixels. Where the lights were drawn the
    // target is composited point-sampled (the same pixels for less work); everywhere else it
    // holds the ambient colour, which the stage takes as its constant instead of reading it.
    const float ox = float(ScreenOffsetX) - 0.5f, oy = float(ScreenOffsetY) - 0.5f;
    const float tw = float(m_Width), th = float(m_Height);
    auto put = [&](ScreenVertex* out, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
      PutRect(out, float(x0) + ox, float(y0) + oy, float(x1) + ox, float(y1) + oy, 0x80808080u, float(x0) / tw,
              float(y0) / th, float(x1) / tw, float(y1) / th);
    };
    const int32_t lx0 = m_Lit[0], ly0 = m_Lit[1], lx1 = m_Lit[2], ly1 = m_Lit[3];
    if (lx0 < lx1 && ly0 < ly1) {
      ScreenVertex lit[6];
      put(lit, lx0, ly0, lx1, ly1);
      dx8->DrawVerticesPointSampled(lit, 6, Graphics::TriangleList);
    }
    ScreenVertex dark[24];
    int32_t n = 0;
    const bool lit = lx0 < lx1 && ly0 < ly1;
    const int32_t bands[4][4] = {{0, 0, W, lit ? ly0 : H},
                                 {0, lit ? ly1 : H, W, H},
                                 {0, lit ? ly0 : 0, lit ? lx0 : 0, lit ? ly1 : 0},
                                 {lit ? lx1 : W, lit ? ly0 : 0, W, lit ? ly1 : 0}};
    for (const auto& b : bands)
      if (b[0] < b[2] && b[1] < b[3]) {
        put(dark + n, b[0], b[1], b[2], b[3]);
        n += 6;
      }
    if (n > 0) {
      device->SetRenderState(D3DRS_TEXTUREFACTOR, m_LitAmbient);
      g->SetTextureStageState(0, Graphics::ColorArg1, Graphics::StageTextureFactor);
      g->SetTextureStageState(0, Graphics::AlphaArg1, Graphics::StageTextureFactor);
      g->DrawVertices(dark, n, Graphics::TriangleList);
      g->SetTextureStageState(0, Graphics::ColorArg1, Graphics::StageTexture);
      g->SetTextureStageState(0, Graphics::AlphaArg1, Graphics::StageTexture);
      device->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFFFFFFFFu);
    }
  }
  g->SetRenderState(Graphics::SrcBlend, Graphics::SrcAlpha);
  g->SetRenderState(Graphics::DestBlend, Graphics::InvSrcAlpha);
  g->SetRenderState(Graphics::AlphaTest, 1);
  g->SetTextureStageState(0, Graphics::ColorOp, Graphics::StageModulate);
}

}  // namespace vfx
