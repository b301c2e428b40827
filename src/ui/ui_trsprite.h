#pragma once
// A textured quadrilateral with four free corners, a colour per corner and its own texture
// coordinates, drawn as two triangles of pre-transformed vertices. Owners write the corner and
// colour fields directly between calls.
#include <cstdint>
#include <string>

#include "foundation/math.h"

class Image;
struct ScreenVertex;

namespace ui {

class SpriteInstance;

class TrSprite {
 public:
  TrSprite();
  ~TrSprite();
  TrSprite(const TrSprite&) = delete;
  TrSprite& operator=(const TrSprite&) = delete;

  // A sprite-set sprite of that name, else an image file; a first "###" becomes the UI
  // manager's language name.
  void LoadImage(const std::string& name);
  void ReleaseImage();
  void Setup(const std::string& name, bool additive, bool mipFilter, bool visible, bool alphaTest, uint32_t colour,
             const math::Vec2& uv1, const math::Vec2& uv2);

  // Corners 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left.
  void SetRect(const math::Vec2& position, const math::Vec2& size);
  void SetCentred(const math::Vec2& centre, const math::Vec2& halfExtent);
  void SetMinMax(const math::Vec2& min, const math::Vec2& max);
  void SetColour(uint32_t colour);

  // False (nothing drawn) when hidden or without an image.
  bool Render();
  // The texture follows the quad as a rectangle seen in perspective; the factor of each side
  // is its height over the reference height.
  bool RenderPerspective(float referenceHeight);

  bool HasImage() const { return m_pImage || m_pSprite; }
  const std::string& GetImageName() const { return m_ImageName; }

  bool m_bVisible = true;
  math::Vec2 m_Corners[4];
  math::Vec2 m_UV1{0.0f, 0.0f};
  math::Vec2 m_UV2{1.0f, 1.0f};
  uint32_t m_Colours[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
  Image* m_pImage = nullptr;
  math::Vec2 m_NativeSize;
  bool m_bAdditive = false;
  bool m_bMipFilter = false;
  bool m_bAlphaTest = false;
  SpriteInstance* m_pSprite = nullptr;
  bool m_bLocale = false;
  std::string m_ImageName;

 private:
  bool Draw(float rhwLeft, float rhwRight);
  void WriteVertex(ScreenVertex& out, int corner, float rhw, float u, float v) const;
};

}  // namespace ui
