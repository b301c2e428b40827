#pragma once
// The render target of the Direct3D 8 renderer: a render-target texture drawn into through a
// render-to-surface object.
#include <cstdint>

#include "graphics/image_cache.h"
#include "platform/d3d/d3d8.h"

class ID3DXRenderToSurface;

class DX8ImageCache : public ImageCache {
 public:
  // Registers with the renderer.
  DX8ImageCache();
  // Unregisters and releases the device objects.
  ~DX8ImageCache() override;

  void Create(int32_t width, int32_t height, int32_t bitsPerPixel) override;
  void Clear(uint32_t colour) override;
  bool Begin() override;
  void End() override;
  void Release() override;
  void Recreate() override;
  void Bind(uint32_t stage) override;
  void ClearRects(const PixelRect* rects, int32_t count, uint32_t colour) override;

  // Width and height as adjusted by Create (the texture's size).
  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }
  int32_t GetBitsPerPixel() const { return m_bitsPerPixel; }
  IDirect3DTexture8* GetTexture() const { return m_pTexture; }
  bool HasRenderer() const { return m_pRenderer != nullptr; }

 private:
  int32_t m_width = 0;
  int32_t m_height = 0;
  int32_t m_bitsPerPixel = 0;
  ID3DXRenderToSurface* m_pRenderer = nullptr;
  IDirect3DTexture8* m_pTexture = nullptr;
  IDirect3DSurface8* m_pSurface = nullptr;
  int32_t m_savedOffsetX = 0;
  int32_t m_savedOffsetY = 0;
};

// Gives up the textures of every render target, listed video and live dynamic image while the
// device still exists; the renderer's shutdown calls it before it lets the device go.
void ReleaseMediaTextures();
