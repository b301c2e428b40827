#pragma once
// Render targets: textures the game draws into between Begin and End and then draws like a
// picture (bound with Bind). They register with the renderer, give their texture up before a
// device reset and make it again at the next Begin.
#include <cstdint>

#include "platform/d3d/d3d8.h"

class ID3DXRenderToSurface;

class ImageCache {
 public:
  virtual ~ImageCache() = default;                                     // 0
  virtual void Create(int32_t width, int32_t height, int32_t bitsPerPixel) = 0;  // 1
  virtual void Clear(uint32_t colour) = 0;                             // 2
  virtual bool Begin() = 0;                                            // 3
  virtual void End() = 0;                                              // 4
  virtual void Release() = 0;                                          // 5
  virtual void Recreate() = 0;                                         // 6
  virtual void Bind(uint32_t stage) = 0;                               // 7
};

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

  // Width and height as adjusted by Create (the texture's size).
  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }
  int32_t GetBitsPerPixel() const { return m_bitsPerPixel; }
  IDirect3DTexture8* GetTexture() const { return m_pTexture; }
  bool HasRenderer() const { return m_pRenderer != nullptr; }
  // Counts the textures made (Create, Recreate): a new one holds nothing drawn before.
  uint32_t GetCreations() const { return m_creations; }

 private:
  int32_t m_width = 0;
  int32_t m_height = 0;
  int32_t m_bitsPerPixel = 0;
  ID3DXRenderToSurface* m_pRenderer = nullptr;
  IDirect3DTexture8* m_pTexture = nullptr;
  IDirect3DSurface8* m_pSurface = nullptr;
  int32_t m_savedOffsetX = 0;
  int32_t m_savedOffsetY = 0;
  uint32_t m_creations = 0;
};

// Gives up the textures of every render target, listed video and live dynamic image while the
// device still exists; the renderer's shutdown calls it before it lets the device go.
void ReleaseMediaTextures();
