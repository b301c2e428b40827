// D3DX texture requirements and render-to-surface objects over GL framebuffer objects.
#include <algorithm>

#include "platform/d3d/d3d8_gl.h"
#include "platform/d3d/d3dx_image.h"
#include "platform/d3d/d3dx_render_target.h"

using d3dgl::GL;

namespace {

// The six colour formats accepted as render targets, used both to validate
// D3DXCreateRenderToSurface and to let SupportedFormat keep a requested render-target format.
bool RenderTargetFormat(D3DFORMAT f) {
  return f == D3DFMT_A8R8G8B8 || f == D3DFMT_X8R8G8B8 || f == D3DFMT_R5G6B5 || f == D3DFMT_X1R5G5B5 ||
         f == D3DFMT_A1R5G5B5 || f == D3DFMT_A4R4G4B4;
}

// Picks the format a texture will really get: UNKNOWN becomes A8R8G8B8 and R8G8B8 becomes X8R8G8B8
// before usage is looked at; for example D16 without render-target usage has no GL upload
// description, so it falls back to A8R8G8B8, while DXT1 has one and is kept.
D3DFORMAT SupportedFormat(D3DFORMAT f, uint32_t usage) {
  if (f == D3DFMT_UNKNOWN) return D3DFMT_A8R8G8B8;
  if (f == D3DFMT_R8G8B8) return D3DFMT_X8R8G8B8;
  if (usage & D3DUSAGE_RENDERTARGET) {
    if (RenderTargetFormat(f)) return f;
    // A render target outside the six keeps no alpha only when it was L8; every other format gets
    // the 32-bit format with alpha.
    return f == D3DFMT_L8 ? D3DFMT_X8R8G8B8 : D3DFMT_A8R8G8B8;
  }
  d3dgl::FormatInfo info;
  return d3dgl::GetFormatInfo(f, info) ? f : D3DFMT_A8R8G8B8;
}

}  // namespace

// A null pointer skips that output, but its default still feeds the later steps. Trace: 100x300
// with POW2 gives 128x512, SQUAREONLY gives 512x512, a MaxTextureWidth and MaxTextureHeight of 256
// give 256x256, and the full chain is then 9 levels (256 down to 1).
void D3DXAdjustTextureRequirements(const D3DCAPS8& caps, uint32_t* width, uint32_t* height, uint32_t* levels,
                                   uint32_t usage, D3DFORMAT* format) {
  uint32_t w = width ? *width : 256u, h = height ? *height : 256u;
  if (w == 0 || w == D3DX_DEFAULT) w = 256;
  if (h == 0 || h == D3DX_DEFAULT) h = 256;
  if (caps.TextureCaps & D3DPTEXTURECAPS_POW2) {
    w = d3dx::NextPow2(w);
    h = d3dx::NextPow2(h);
  }
  if (caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) w = h = std::max(w, h);
  // A cap of zero is taken as no limit.
  if (caps.MaxTextureWidth) w = std::min(w, caps.MaxTextureWidth);
  if (caps.MaxTextureHeight) h = std::min(h, caps.MaxTextureHeight);
  if (width) *width = w;
  if (height) *height = h;
  if (levels) {
    uint32_t full = 1;
    // Counts one level per halving of the larger side until it reaches 1, so a 1x1 texture has one
    // level.
    for (uint32_t s = std::max(w, h); s > 1; s >>= 1) ++full;
    if (*levels == 0 || *levels == D3DX_DEFAULT || *levels > full) *levels = full;
  }
  if (format) *format = SupportedFormat(*format, usage);
}

// The pool argument has no effect here. If GetDeviceCaps fails, nothing is written through the
// pointers.
HRESULT D3DXCheckTextureRequirements(IDirect3DDevice8* device, uint32_t* width, uint32_t* height, uint32_t* levels,
                                     uint32_t usage, D3DFORMAT* format, D3DPOOL) {
  if (!device) return D3DERR_INVALIDCALL;
  D3DCAPS8 caps;
  if (D3DFailed(device->GetDeviceCaps(&caps))) return D3DERR_INVALIDCALL;
  D3DXAdjustTextureRequirements(caps, width, height, levels, usage, format);
  return D3D_OK;
}

// The output is cleared first so that every failure leaves it null; a null device is caught by
// D3DXCheckTextureRequirements, and the adjusted size, levels and format are what get created.
HRESULT D3DXCreateTexture(IDirect3DDevice8* device, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                          D3DFORMAT format, D3DPOOL pool, IDirect3DTexture8** texture) {
  if (!texture) return D3DERR_INVALIDCALL;
  *texture = nullptr;
  HRESULT hr = D3DXCheckTextureRequirements(device, &width, &height, &levels, usage, &format, pool);
  if (D3DFailed(hr)) return hr;
  return device->CreateTexture(width, height, levels, usage, format, pool, texture);
}

// ---- render to surface -----------------------------------------------------------------------

ID3DXRenderToSurface::ID3DXRenderToSurface(IDirect3DDevice8* device, const D3DXRTS_DESC& desc)
    : m_pDevice(device), m_desc(desc) {
  // Holds a device reference for the object's life, because the destructor and EndScene still call
  // into the device.
  m_pDevice->AddRef();
}

// Any open scene is ended first, so that the device gets its draw framebuffer and viewport back
// and the surface is released before the framebuffer object is deleted under the device's context.
ID3DXRenderToSurface::~ID3DXRenderToSurface() {
  if (m_pSurface) EndScene();
  if (m_fbo) {
    m_pDevice->MakeCurrent();
    GL().DeleteFramebuffers(1, &m_fbo);
  }
  m_pDevice->Release();
}

HRESULT ID3DXRenderToSurface::GetDesc(D3DXRTS_DESC* desc) const {
  if (!desc) return D3DERR_INVALIDCALL;
  *desc = m_desc;
  return D3D_OK;
}

// Only one surface at a time, and only a level of a render-target texture whose size equals the
// size in the description. The framebuffer object is made on the first call and reused after that.
HRESULT ID3DXRenderToSurface::BeginScene(IDirect3DSurface8* surface, const D3DVIEWPORT8* viewport) {
  if (!surface || m_pSurface || surface->GetKind() != IDirect3DSurface8::Kind::TextureLevel) return D3DERR_INVALIDCALL;
  IDirect3DTexture8* texture = surface->GetContainer();
  D3DSURFACE_DESC sd;
  if (!texture || !(texture->GetUsage() & D3DUSAGE_RENDERTARGET) || D3DFailed(surface->GetDesc(&sd)) ||
      sd.Width != m_desc.Width || sd.Height != m_desc.Height)
    return D3DERR_INVALIDCALL;
  m_pDevice->MakeCurrent();
  auto& gl = GL();
  if (!m_fbo) gl.GenFramebuffers(1, &m_fbo);
  if (!m_fbo) return D3DERR_OUTOFVIDEOMEMORY;
  // The viewport is saved before anything changes, so that both the failure path below and
  // EndScene can restore it.
  m_pDevice->GetViewport(&m_savedViewport);
  gl.BindFramebuffer(GL_FRAMEBUFFER, m_fbo);
  gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->GetGLTexture(), 0);
  // On an incomplete framebuffer, the attachment is taken off and drawing and the viewport are
  // handed back exactly as EndScene does.
  if (gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    m_pDevice->SetDrawFramebuffer(0, 0, 0);
    m_pDevice->SetViewport(&m_savedViewport);
    return D3DERR_NOTAVAILABLE;
  }
  // The device is given the framebuffer together with its size, and only then is the caller's
  // viewport applied; with a null viewport the device's own viewport stays in force.
  m_pDevice->SetDrawFramebuffer(m_fbo, sd.Width, sd.Height);
  if (viewport) m_pDevice->SetViewport(viewport);
  m_pSurface = surface;
  m_pSurface->AddRef();
  // A scene already running (the frame's) is used as it is.
  m_endDeviceScene = D3DSucceeded(m_pDevice->BeginScene());
  return D3D_OK;
}

// Undoes BeginScene in reverse order: the device scene is ended while the framebuffer is still
// drawn into, then the texture is detached, then drawing and the viewport go back to the device,
// and the surface reference is dropped last.
HRESULT ID3DXRenderToSurface::EndScene() {
  if (!m_pSurface) return D3DERR_INVALIDCALL;
  if (m_endDeviceScene) m_pDevice->EndScene();
  m_endDeviceScene = false;
  m_pDevice->MakeCurrent();
  // Binds this object's framebuffer explicitly, since another framebuffer may be bound by now.
  GL().BindFramebuffer(GL_FRAMEBUFFER, m_fbo);
  GL().FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
  m_pDevice->SetDrawFramebuffer(0, 0, 0);
  m_pDevice->SetViewport(&m_savedViewport);
  m_pSurface->Release();
  m_pSurface = nullptr;
  return D3D_OK;
}

HRESULT D3DXCreateRenderToSurface(IDirect3DDevice8* device, uint32_t width, uint32_t height, D3DFORMAT format,
                                  bool depthStencil, D3DFORMAT depthStencilFormat, ID3DXRenderToSurface** out) {
  if (!out) return D3DERR_INVALIDCALL;
  *out = nullptr;
  // A depth-stencil surface is refused, so the description always records false, though the
  // requested depth format is kept in it.
  if (!device || width == 0 || height == 0 || depthStencil || !RenderTargetFormat(format)) return D3DERR_INVALIDCALL;
  D3DXRTS_DESC desc;
  desc.Width = width;
  desc.Height = height;
  desc.Format = format;
  desc.DepthStencil = false;
  desc.DepthStencilFormat = depthStencilFormat;
  *out = new ID3DXRenderToSurface(device, desc);
  return D3D_OK;
}
