#pragma once
// A darkening layer with lights shining through it: the lights are drawn into a render target
// cleared to a dim ambient colour, and the screen is then multiplied by that target.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/math.h"
#include "foundation/random.h"
#include "ui/ui_sprite.h"

class ImageCache;

namespace vfx {

class LightLayer;

class Light {
 public:
  explicit Light(LightLayer* layer);

  // Stores position, picture and colour; the size is the picture's native size.
  void Set(const math::Vec2& position, const std::string& imageName, uint32_t colour, bool flag);
  bool IsVisible(const math::Vec2& offset, float scale) const;
  // Places the sprite for this frame (size, wobble), then draws it.
  void Place(const math::Vec2& offset, float scale);
  void Render(const math::Vec2& offset, float scale);

  LightLayer* m_pLayer;
  float m_X = 0.0f, m_Y = 0.0f;
  float m_W = 0.0f, m_H = 0.0f;
  bool m_bEnabled = true;
  uint32_t m_Color = 0xFFFFFFFFu;
  std::string m_ImageName;
  ui::UISprite m_Sprite;
  float m_Scale = 1.0f;
  bool m_bWobble = false;
  float m_WobbleSpeed = 1.0f;
  float m_WobbleAmount = 1.0f;
  float m_WobblePhase = 0.0f;
  // Kept for the owner; the layer does not read them.
  bool m_bFlag = true;
  bool m_bAddFlag = true;
};

class LightLayer {
 public:
  LightLayer();
  ~LightLayer();
  LightLayer(const LightLayer&) = delete;
  LightLayer& operator=(const LightLayer&) = delete;

  static constexpr int32_t kMinTargetSize = 1024;

  // Makes the render target, at least kMinTargetSize on each side, and clears it to black.
  void Create(int32_t width, int32_t height, int32_t format);
  // The layer owns the light; the caller may keep the pointer to move it.
  Light* AddLight(const std::string& imageName, const math::Vec2& position, uint32_t colour, bool flag);
  // Draws the lights into the target; call it outside the frame's drawing.
  void RenderLights(const math::Vec2& offset, float scale);
  // Multiplies what is on screen by the target.
  void Composite();

  math::Random& GetRandom() { return m_Random; }
  ImageCache* GetTarget() const { return m_pTarget.get(); }
  const std::vector<std::unique_ptr<Light>>& GetLights() const { return m_Lights; }

  std::unique_ptr<ImageCache> m_pTarget;
  int32_t m_Width = 1024;
  int32_t m_Height = 1024;
  int32_t m_Format = 8;
  std::vector<std::unique_ptr<Light>> m_Lights;
  uint32_t m_AmbientColor = 0xFF090909u;

 private:
  // The pixels x0, y0, x1, y1 (ends excluded) holding every light last drawn, and the ambient
  // colour the rest of the target holds since m_pLitTarget's texture number m_LitCreations was
  // made (only m_Lit needs clearing again). m_bLitKnown: RenderLights drew them this frame.
  bool m_bLitKnown = false;
  int32_t m_Lit[4] = {0, 0, 0, 0};
  uint32_t m_LitAmbient = 0;
  uint32_t m_LitCreations = 0;
  const ImageCache* m_pLitTarget = nullptr;
  math::Random m_Random;
};

}  // namespace vfx
