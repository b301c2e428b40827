#pragma once
// The drawing record of the interface: one textured quad with its picture, texture corners,
// placement, colour, blending, mirroring, an optional sprite-set entry and an alpha hit mask.
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/math.h"
#include "graphics/surface.h"

class Graphics;
class Image;
struct ScreenVertex;

namespace ui {

class SpriteInstance;

// The sprite set as the sprite sees it. The sprite set provides these; until it exists the
// lookup finds nothing and the other calls are never reached.
SpriteInstance* FindSpriteEntry(const std::string& name);
Image* SpriteEntryTexture(SpriteInstance* entry);
void SpriteEntryLoadTexture(SpriteInstance* entry);
int32_t SpriteEntryFrameCount(SpriteInstance* entry);
bool SpriteEntryIsForced(SpriteInstance* entry);
// Unloads the entry's texture through the resource manager and clears its texture pointer.
void SpriteEntryUnloadTexture(SpriteInstance* entry);
// The frame shown at the time; -1 (corners left as they are) while the texture is not loaded.
int32_t SpriteEntryFrameUVsAtTime(SpriteInstance* entry, float time, math::Vec2& uv1, math::Vec2& uv2);
bool SpriteEntryAdvance(SpriteInstance* entry, int32_t& runs, float& time, float dt, bool loop);
math::Vec2 SpriteEntryFrameSize(SpriteInstance* entry);
// True when the entry's frame has nothing in it (SpriteInstance::IsBlankFrame).
bool SpriteEntryIsBlankFrame(SpriteInstance* entry, int32_t frame);

// Top, second and third byte of 0xAARRGGBB as 0..1.
float ColorAlpha(uint32_t color);
float ColorRed(uint32_t color);
float ColorGreen(uint32_t color);

class UISprite {
 public:
  UISprite();
  ~UISprite();
  // Owned picture and mask: a sprite is not copied (owners rebuild copies from the name).
  UISprite(const UISprite&) = delete;
  UISprite& operator=(const UISprite&) = delete;

  void Init();
  void Release();
  bool IsLoaded() const { return m_pImage != nullptr || m_pSprite != nullptr; }

  void SetImage(const std::string& name);
  bool Create(const std::string& name, const math::Vec2& uv1, const math::Vec2& uv2, bool additive);
  void SetPlacement(const math::Vec2& pos, const math::Vec2& size, float rotation, uint32_t color);
  bool CreateMask();
  void UnloadTexture();

  bool Update(float dt);

  // The draws leave the target as it is, drawing nothing, when the frame shown is blank and
  // blending would keep every pixel; every state is left as the draw leaves it.
  bool Render();
  // True when Render, with the sprite placed at pos and size in colour, replaces every pixel of
  // the screen: an upright picture without alpha over the whole design area at full strength,
  // blended normally, on a back buffer of the design size.
  bool CoversScreenAt(const math::Vec2& pos, const math::Vec2& size, uint32_t colour) const;
  // The same at the sprite's own place and colour.
  bool CoversScreen() const { return CoversScreenAt(m_Pos, m_Size, m_Color); }
  bool RenderRotated();
  bool RenderClipped(const math::Vec2& clipMin, const math::Vec2& clipMax);
  // Loads the entry's texture where it is not, then binds the picture to stage 0.
  bool Bind();
  // The picture with the entry's texture loaded: what a batch binds for it.
  Image* LoadedImage();
  // Texture corners of the caller's own (no longer a frame of the entry's, until Update).
  void SetUVs(const math::Vec2& uv1, const math::Vec2& uv2) {
    m_UV1 = uv1;
    m_UV2 = uv2;
    m_Frame = -1;
  }
  // True when the corners show an entry's frame with nothing in it (SpriteInstance::IsBlankFrame).
  bool ShowsBlankFrame() const;

  // The texture corners drawn at the quad's top-left and bottom-right (mirrored when flipped).
  void TextureCorners(math::Vec2& topLeft, math::Vec2& bottomRight) const {
    topLeft = m_bFlip ? math::Vec2(m_UV2.x, m_UV1.y) : m_UV1;
    bottomRight = m_bFlip ? math::Vec2(m_UV1.x, m_UV2.y) : m_UV2;
  }
  // Six vertices (two triangles) into the caller's array; 6.
  int FillQuad(ScreenVertex* out) const;
  int FillRotatedQuad(ScreenVertex* out) const;
  int FillClippedQuad(const math::Vec2& clipMin, const math::Vec2& clipMax, ScreenVertex* out) const;

  bool Contains(const math::Vec2& point) const;
  bool HitTestMask(const math::Vec2& point) const;
  math::Vec2 GetImageSize(float scale) const;
  // Leaves out unchanged when the sprite has neither entry nor picture.
  void GetImageSize(float scale, math::Vec2& out) const;
  math::Vec2 GetScreenSize() const;

  Image* GetImage() const { return m_pImage; }
  const AlphaMask* GetMask() const { return m_pMask.get(); }
  SpriteInstance* GetSprite() const { return m_pSprite; }
  const std::string& GetImageName() const { return m_ImageName; }

  Image* m_pImage = nullptr;
  bool m_bAdditive = false;
  math::Vec2 m_UV1;
  math::Vec2 m_UV2;
  math::Vec2 m_Pos;
  math::Vec2 m_Size;
  float m_Rotation = 0.0f;
  bool m_bFlip = false;
  uint32_t m_Color = 0xFFFFFFFFu;
  std::string m_ImageName;
  SpriteInstance* m_pSprite = nullptr;
  float m_AnimTime = 0.0f;
  // The entry's frame m_UV1 and m_UV2 show, as Update set them; -1 when they are not a frame's.
  // Code that sets the corners itself uses SetUVs.
  int32_t m_Frame = -1;
  int32_t m_Orientation = 0;
  bool m_bPaused = false;
  bool m_bLoop = true;
  int32_t m_LoopCount = 0;
  std::unique_ptr<AlphaMask> m_pMask;

 private:
  // The texture shown: the entry's, else the picture.
  Image* CurrentTexture() const;
  // True when drawing the sprite now would leave every pixel as it is: the frame shown is blank
  // and blending keeps the target where texels are transparent.
  bool DrawsNothing(Graphics* g) const;
};

}  // namespace ui
