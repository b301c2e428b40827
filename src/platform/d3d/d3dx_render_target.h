#pragma once
// D3DX texture creation with the device's requirements, and render-to-surface objects:
// drawing into the top level of a render-target texture through a GL framebuffer object.
#include "platform/d3d/d3d8.h"

// Adjusts a wanted texture to what the device takes: sizes of 0 become 256, sizes become
// powers of two on devices that need them (and square on square-only devices) and are clamped
// to the maximum; the format becomes one the device supports for the usage (24-bit R8G8B8 is
// taken as X8R8G8B8, as on common hardware; render targets need 16 or 32 bits, so A8 becomes
// A8R8G8B8); levels of 0 become the full chain. Null pointers are left alone.
HRESULT D3DXCheckTextureRequirements(IDirect3DDevice8* device, uint32_t* width, uint32_t* height, uint32_t* levels,
                                     uint32_t usage, D3DFORMAT* format, D3DPOOL pool);
// The same adjustment on caps alone (no device needed).
void D3DXAdjustTextureRequirements(const D3DCAPS8& caps, uint32_t* width, uint32_t* height, uint32_t* levels,
                                   uint32_t usage, D3DFORMAT* format);

// A texture after the adjustment above.
HRESULT D3DXCreateTexture(IDirect3DDevice8* device, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                          D3DFORMAT format, D3DPOOL pool, IDirect3DTexture8** texture);

struct D3DXRTS_DESC {
  uint32_t Width = 0;
  uint32_t Height = 0;
  D3DFORMAT Format = D3DFMT_UNKNOWN;
  bool DepthStencil = false;
  D3DFORMAT DepthStencilFormat = D3DFMT_UNKNOWN;
};

// Draws into a surface between BeginScene and EndScene. BeginScene makes the surface (level 0
// of a render-target texture of the object's size) the device's render target with the given
// viewport (null: the whole surface) and begins a device scene unless one is running; EndScene
// ends what BeginScene began and gives the back buffer and its viewport back. Rows are stored
// top row first like every render target of the layer, so the texture is sampled upright.
class ID3DXRenderToSurface : public D3DUnknown {
 public:
  HRESULT GetDesc(D3DXRTS_DESC* desc) const;
  HRESULT BeginScene(IDirect3DSurface8* surface, const D3DVIEWPORT8* viewport);
  HRESULT EndScene();

 private:
  friend HRESULT D3DXCreateRenderToSurface(IDirect3DDevice8*, uint32_t, uint32_t, D3DFORMAT, bool, D3DFORMAT,
                                           ID3DXRenderToSurface**);
  ID3DXRenderToSurface(IDirect3DDevice8* device, const D3DXRTS_DESC& desc);
  ~ID3DXRenderToSurface() override;

  IDirect3DDevice8* m_pDevice;
  D3DXRTS_DESC m_desc;
  uint32_t m_fbo = 0;
  IDirect3DSurface8* m_pSurface = nullptr;  // held during a scene
  D3DVIEWPORT8 m_savedViewport;
  bool m_endDeviceScene = false;
};

// Depth buffers are not supported (depthStencil must be false).
HRESULT D3DXCreateRenderToSurface(IDirect3DDevice8* device, uint32_t width, uint32_t height, D3DFORMAT format,
                                  bool depthStencil, D3DFORMAT depthStencilFormat, ID3DXRenderToSurface** out);
