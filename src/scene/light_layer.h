#pragma once
// A darkening layer with lights shining through it: the lights are drawn into a render target
// cleared to a dim ambient colour, and the screen is then multiplied by that target.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/math.h"
#include "foundation/random.h"
#include "graphics/graphics.h"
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
  // Places the sprite for this frame (size, wobble). Returns the whole pixels of the design area
  // it may touch, with a pixel's margin for the filtering (ends excluded).
  PixelRect Place(const math::Vec2& offset, float scale);
  // Draws the placed sprite, cut at the screen's edges.
  void Draw();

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

// What the layer's target holds between frames: the ambient colour everywhere but the pixels the
// lights were last drawn into, while the target keeps the texture it had then.
class LitArea {
 public:
  // Nothing known of the target.
  void Forget() { m_pTarget = nullptr; }
  // Notes the pixels the lights go into on the target, cleared to the ambient colour around them.
  void Record(const ImageCache& target, const PixelRect& lit, uint32_t ambient);
  // True while the target keeps the texture the area was noted on.
  bool Holds(const ImageCache& target) const;
  // What needs the ambient colour again before lights are drawn into next: the last area and
  // next, or only the one of them that holds the other (empty ones left out; count of them).
  // False when the target is not known to hold that ambient colour around the last area: it is
  // cleared whole.
  bool RectsToClear(const ImageCache& target, uint32_t ambient, const PixelRect& next, PixelRect out[2],
                    int32_t& count) const;
  // The screen of width x height pixels outside the area, as up to four bands (above, below,
  // left and right of it); the count of them.
  int32_t Bands(int32_t width, int32_t height, PixelRect out[4]) const;
  const PixelRect& GetLit() const { return m_Lit; }
  uint32_t GetAmbient() const { return m_Ambient; }
  static bool IsEmpty(const PixelRect& r) { return !(r.x0 < r.x1 && r.y0 < r.y1); }

 private:
  const ImageCache* m_pTarget = nullptr;
  uint32_t m_Creations = 0;
  PixelRect m_Lit{0.0f, 0.0f, 0.0f, 0.0f};
  uint32_t m_Ambient = 0;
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
  // Multiplies what is on screen by the target: where its lit area is known, the area sampled
  // point-wise and the ambient colour around it taken as a constant (the same pixels).
  void Composite();

  math::Random& GetRandom() { return m_Random; }
  ImageCache* GetTarget() const { return m_pTarget.get(); }

  int32_t m_Width = 1024;
  int32_t m_Height = 1024;
  int32_t m_Format = 8;
  std::vector<std::unique_ptr<Light>> m_Lights;
  uint32_t m_AmbientColor = 0xFF090909u;

 private:
  std::unique_ptr<ImageCache> m_pTarget;
  LitArea m_LitArea;
  math::Random m_Random;
  std::vector<Light*> m_Shown;  // the lights RenderLights draws this frame
};

}  // namespace vfx
