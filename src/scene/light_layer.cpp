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

void Light::Render(const math::Vec2& o, float s) {
  if (!m_bEnabled) return;
  float width = s * m_Scale * m_W, height = s * m_Scale * m_H;
  if (m_bWobble) {
    const float k = std::sin((util::FrameTimer::GetInstance().GetTotalTime() + m_WobblePhase) * m_WobbleSpeed);
    width *= 1.0f + m_WobbleAmount * k;
    height *= 1.0f + m_WobbleAmount * k;
  }
  const math::Vec2 pos(s * (m_X - o.x - width / 2.0f), s * (m_Y - o.y - height / 2.0f));
  m_Sprite.SetPlacement(pos, math::Vec2(width, height), 0.0f, m_Color);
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
  if (!g || !m_pTarget || m_Lights.empty()) return;
  if (!m_pTarget->Begin()) return;
  m_pTarget->Clear(m_AmbientColor);
  g->SetRenderState(Graphics::SrcBlend, Graphics::SrcAlpha);
  g->SetRenderState(Graphics::DestBlend, Graphics::InvSrcAlpha);
  g->SetRenderState(Graphics::AlphaTest, 0);
  for (auto& light : m_Lights)
    if (light->IsVisible(offset, scale)) light->Render(offset, scale);
  g->SetRenderState(Graphics::SrcBlend, Graphics::SrcAlpha);
  g->SetRenderState(Graphics::DestBlend, Graphics::InvSrcAlpha);
  m_pTarget->End();
}

void LightLayer::Composite() {
  Graphics* g = Graphics::GetInstance();
  if (!g || !m_pTarget || m_Width <= 0 || m_Height <= 0) return;
  ScreenVertex* v = GetScratchVertices();
  const math::Vec2 corner(float(ScreenMetrics.Width) / float(m_Width), float(ScreenMetrics.Height) / float(m_Height));
  const int32_t n = BuildQuad(v, 0x80808080u, math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f), math::Vec2(0.0f, 0.0f),
                              corner);
  m_pTarget->Bind(0);
  g->SetTextureStageState(0, Graphics::ColorOp, Graphics::StageModulate);
  g->SetTextureStageState(0, Graphics::ColorArg1, Graphics::StageTexture);
  g->SetTextureStageState(0, Graphics::ColorArg2, Graphics::StageDiffuse);
  g->SetRenderState(Graphics::AlphaTest, 0);
  g->SetRenderState(Graphics::SrcBlend, Graphics::DestColor);
  g->SetRenderState(Graphics::DestBlend, Graphics::SrcColor);
  // The target's texels fall one to one on the screen's pixels: point sampling gives the same
  // pixels for less work.
  auto* dx8 = dynamic_cast<Dx8Graphics*>(g);
  if (dx8 && MapsTexelsToPixels(v, float(m_Width), float(m_Height)))
    dx8->DrawVerticesPointSampled(v, n, Graphics::TriangleList);
  else
    g->DrawVertices(v, n, Graphics::TriangleList);
  g->SetRenderState(Graphics::SrcBlend, Graphics::SrcAlpha);
  g->SetRenderState(Graphics::DestBlend, Graphics::InvSrcAlpha);
  g->SetRenderState(Graphics::AlphaTest, 1);
  g->SetTextureStageState(0, Graphics::ColorOp, Graphics::StageModulate);
}

}  // namespace vfx
