/*
 * Makes a texture that can be drawn into and then used as a picture. Create builds three device
 * objects in order: a render-target texture, its top surface, and a render-to-surface object sized
 * from that surface. A failure at any step leaves the later objects null. Drawing goes Begin, the
 * draw calls, then End, and Bind makes the result the source of a texture stage. The renderer
 * keeps a registry of live targets, which the constructor and destructor keep current.
 */
#include "graphics/dx8_image_cache.h"

#include <algorithm>

#include "foundation/game_application.h"
#include "foundation/log.h"
#include "foundation/window_handler_win32.h"
#include "graphics/dx8_graphics.h"
#include "platform/d3d/d3dx_render_target.h"

namespace {

// Gives the game's design size, or 1024 x 768 when there is no application, no handler, or a size
// that is not positive.
void DesignSize(uint32_t& w, uint32_t& h) {
  WindowHandler* handler = g_pGameApp ? g_pGameApp->GetHandler() : nullptr;
  w = handler && handler->GetGameWidth() > 0 ? uint32_t(handler->GetGameWidth()) : 1024u;
  h = handler && handler->GetGameHeight() > 0 ? uint32_t(handler->GetGameHeight()) : 768u;
}

}  // namespace

DX8ImageCache::DX8ImageCache() {
  if (Dx8Graphics* g = Dx8Graphics::GetInstance()) g->RegisterImageCache(this);
}

DX8ImageCache::~DX8ImageCache() {
  if (Dx8Graphics* g = Dx8Graphics::GetInstance()) g->UnregisterImageCache(this);
  Release();
}

// Any earlier objects are dropped first, so calling this again rebuilds the target rather than
// adding to it.
void DX8ImageCache::Create(int32_t width, int32_t height, int32_t bitsPerPixel) {
  Release();
  ++m_creations;
  m_width = width;
  m_height = height;
  m_bitsPerPixel = bitsPerPixel;
  // Every depth other than 24, 16 or 8 gets 32-bit ARGB.
  D3DFORMAT format = D3DFMT_A8R8G8B8;
  if (bitsPerPixel == 24) format = D3DFMT_R8G8B8;
  else if (bitsPerPixel == 16) format = D3DFMT_R5G6B5;
  else if (bitsPerPixel == 8) format = D3DFMT_A8;

  IDirect3DDevice8* device = Dx8Graphics::GetCurrentDevice();
  uint32_t w = width > 0 ? uint32_t(width) : 0u, h = height > 0 ? uint32_t(height) : 0u, levels = 1;
  // D3DX may change w, h and the format in place to ones the device can render to, so the stored
  // size is the adjusted one.
  if (!device || D3DFailed(D3DXCheckTextureRequirements(device, &w, &h, &levels, D3DUSAGE_RENDERTARGET, &format,
                                                        D3DPOOL_DEFAULT))) {
    LOG_WARNING << "unable to check texture requirements for render to texture " << width << ", " << height;
    // On failure no renderer exists; Begin calls Recreate and tries again next time.
    return;
  }
  m_width = int32_t(w);
  m_height = int32_t(h);
  if (D3DFailed(D3DXCreateTexture(device, w, h, 1, D3DUSAGE_RENDERTARGET, format, D3DPOOL_DEFAULT, &m_pTexture))) {
    m_pTexture = nullptr;
    LOG_WARNING << "unable to create render to texture " << m_width << ", " << m_height;
    return;
  }
  if (D3DFailed(m_pTexture->GetSurfaceLevel(0, &m_pSurface))) {
    m_pSurface = nullptr;
    LOG_WARNING << "unable to recover surface from R2T  [" << m_width << ", " << m_height << "]";
    return;
  }
  D3DSURFACE_DESC desc;
  m_pSurface->GetDesc(&desc);
  if (D3DFailed(D3DXCreateRenderToSurface(device, desc.Width, desc.Height, desc.Format, false, D3DFMT_UNKNOWN,
                                          &m_pRenderer))) {
    m_pRenderer = nullptr;
    LOG_WARNING << "Unable to create render target object [" << m_width << ", " << m_height << "]";
  }
}

// Reuses the size Create adjusted, not the one first asked for.
void DX8ImageCache::Recreate() {
  LOG_INIT << "recreating render target " << m_width << "x" << m_height;
  Create(m_width, m_height, m_bitsPerPixel);
}

// The device clears whatever target is current, so this only reaches this texture between Begin
// and End.
void DX8ImageCache::Clear(uint32_t colour) {
  if (!m_pRenderer) return;
  if (IDirect3DDevice8* device = Dx8Graphics::GetCurrentDevice())
    device->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 0.0f, 0);
}

void DX8ImageCache::ClearRects(const PixelRect* rects, int32_t count, uint32_t colour) {
  IDirect3DDevice8* device = Dx8Graphics::GetCurrentDevice();
  if (!m_pRenderer || !device || !rects || count <= 0) return;
  D3DRECT native[4];  // callers clear a rectangle or two a frame
  // Rectangles go to the device in batches of four: for six rectangles, one call takes four and a
  // second takes two.
  for (int32_t first = 0; first < count; first += 4) {
    const int32_t n = std::min(count - first, 4);
    std::transform(rects + first, rects + first + n, native, [](const PixelRect& r) {
      return D3DRECT{int32_t(r.x0), int32_t(r.y0), int32_t(r.x1), int32_t(r.y1)};
    });
    device->Clear(uint32_t(n), native, D3DCLEAR_TARGET, colour, 0.0f, 0);
  }
}

bool DX8ImageCache::Begin() {
  Dx8Graphics* g = Dx8Graphics::GetInstance();
  if (!g || !g->GetDevice() || g->IsDeviceLost()) return false;
  if (!m_pRenderer) Recreate();
  // Recreate may still fail, and the texture may exist without its surface.
  if (!m_pRenderer || !m_pSurface) return false;
  Viewport vp;
  DesignSize(vp.width, vp.height);
  g->SetViewport(vp);
  // The screen offset is saved and zeroed so that drawing lands at the target's origin; End puts
  // it back, so each Begin that returns true needs its End.
  m_savedOffsetX = GetScreenOffsetX();
  m_savedOffsetY = GetScreenOffsetY();
  SetScreenOffset(0, 0);
  g->SetDefaultRenderStates();
  m_pRenderer->BeginScene(m_pSurface, nullptr);
  return true;
}

void DX8ImageCache::End() {
  if (!m_pRenderer) return;
  // Quads still queued are drawn before EndScene, or they would miss the target.
  if (Dx8Graphics* g = Dx8Graphics::GetInstance()) g->DrawQuadBatch();
  m_pRenderer->EndScene();
  SetScreenOffset(m_savedOffsetX, m_savedOffsetY);
}

void DX8ImageCache::Release() {
  if (m_pRenderer) m_pRenderer->Release();
  if (m_pSurface) m_pSurface->Release();
  if (m_pTexture) m_pTexture->Release();
  m_pRenderer = nullptr;
  m_pSurface = nullptr;
  m_pTexture = nullptr;
}

void DX8ImageCache::Bind(uint32_t stage) {
  if (!m_pTexture) return;
  Dx8Graphics* g = Dx8Graphics::GetInstance();
  if (!g || !g->GetDevice()) return;
  // Queued quads are flushed before the texture changes, so they are drawn with the texture they
  // were queued with.
  g->DrawQuadBatch();
  g->GetDevice()->SetTexture(stage, m_pTexture);
}

ImageCache* Dx8Graphics::CreateImageCache(int32_t width, int32_t height, int32_t bitsPerPixel) {
  auto* target = new DX8ImageCache();
  target->Create(width, height, bitsPerPixel);
  return target;
}
