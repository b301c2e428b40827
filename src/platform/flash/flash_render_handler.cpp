/*
 * Implements the Flash kit's render handler on the Direct3D 8 device, also calling OpenGL directly
 * for stencil work. Kit texture ids map to managed-pool textures. begin_display saves the viewport
 * and sets blend and texture-stage state, draw_triangles sends pre-transformed vertices, and
 * end_display restores state. Nested masks are counted per pixel in the stencil buffer by the four
 * mask calls. AttachStencil supplies that buffer when the back buffer is a framebuffer object, and
 * DetachStencil removes it at the end of each movie.
 */
#include "platform/flash/flash_render_handler.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/d3d/d3d8.h"
#include "platform/d3d/d3d8_gl.h"

namespace {

// Laid out to match kMovieVertexFormat: screen position with z and rhw, colour, one texture
// coordinate pair.
struct MovieVertex {
  float x, y, z, rhw;
  uint32_t colour;
  float u, v;
};
constexpr uint32_t kMovieVertexFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

}  // namespace

// A reference is held for the handler's lifetime and released in the destructor.
FlashRenderHandler::FlashRenderHandler(IDirect3DDevice8* device) : m_pDevice(device) {
  if (m_pDevice) m_pDevice->AddRef();
}

// GL calls need the device's context, hence MakeCurrent before deleting the renderbuffer.
FlashRenderHandler::~FlashRenderHandler() {
  for (auto& [id, tex] : m_textures) tex->Release();
  if (m_pDevice) {
    DetachStencil();
    if (m_stencil) {
      m_pDevice->MakeCurrent();
      GLuint rb = m_stencil;
      d3dgl::GL().DeleteRenderbuffers(1, &rb);
    }
    m_pDevice->Release();
  }
}

// Returns 0 on any failure. Rows are copied singly because the locked pitch can exceed width * 4.
uint32_t FlashRenderHandler::create_texture(int32_t width, int32_t height, const uint32_t* argb) {
  if (!m_pDevice || width <= 0 || height <= 0) return 0;
  IDirect3DTexture8* tex = nullptr;
  if (D3DFailed(m_pDevice->CreateTexture(uint32_t(width), uint32_t(height), 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                         &tex)) ||
      !tex)
    return 0;
  D3DLOCKED_RECT locked;
  if (D3DFailed(tex->LockRect(0, &locked, nullptr, 0))) {
    tex->Release();
    return 0;
  }
  for (int32_t y = 0; y < height; ++y)
    std::memcpy(static_cast<uint8_t*>(locked.pBits) + size_t(locked.Pitch) * y, argb + size_t(width) * y,
                size_t(width) * 4);
  tex->UnlockRect(0);
  const uint32_t id = m_nextTexture++;
  m_textures[id] = tex;
  return id;
}

void FlashRenderHandler::delete_texture(uint32_t id) {
  auto it = m_textures.find(id);
  if (it == m_textures.end()) return;
  it->second->Release();
  m_textures.erase(it);
}

void FlashRenderHandler::begin_display(gameswf::Rgba background, int32_t x, int32_t y, int32_t width,
                                       int32_t height) {
  if (!m_pDevice) return;
  IDirect3DDevice8* d = m_pDevice;
  d->GetViewport(&m_savedViewport);
  D3DVIEWPORT8 vp;
  // Negative values clamp to 0 because the viewport fields are unsigned.
  vp.X = uint32_t(std::max(0, x));
  vp.Y = uint32_t(std::max(0, y));
  vp.Width = uint32_t(std::max(0, width));
  vp.Height = uint32_t(std::max(0, height));
  d->SetViewport(&vp);
  d->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
  d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  d->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
  d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  d->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  d->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
  d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
  d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
  d->SetVertexShader(kMovieVertexFormat);
  // A fully transparent background is skipped; otherwise two untextured triangles cover the
  // rectangle, since texture 0 maps to none.
  if (background.a > 0) {
    const uint32_t c = (uint32_t(background.a) << 24) | (uint32_t(background.r) << 16) |
                       (uint32_t(background.g) << 8) | background.b;
    const float x0 = float(x), y0 = float(y), x1 = float(x + width), y1 = float(y + height);
    const gameswf::Vertex quad[6] = {{x0, y0, c, 0, 0}, {x1, y0, c, 0, 0}, {x0, y1, c, 0, 0},
                                     {x1, y0, c, 0, 0}, {x1, y1, c, 0, 0}, {x0, y1, c, 0, 0}};
    draw_triangles(quad, 6, 0, false, false);
  }
}

// Drops any masks left, turns the stencil test off and detaches the stencil buffer, then restores
// colour writes and the saved viewport.
void FlashRenderHandler::end_display() {
  if (!m_pDevice) return;
  m_pDevice->MakeCurrent();
  glDisable(GL_STENCIL_TEST);
  m_maskLevel = 0;
  m_stencilOn = false;
  DetachStencil();
  m_pDevice->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
  m_pDevice->SetViewport(&m_savedViewport);
}

void FlashRenderHandler::draw_triangles(const gameswf::Vertex* vertices, int32_t count, uint32_t texture, bool wrap,
                                        bool smooth) {
  if (!m_pDevice || count < 3) return;
  // Reused across calls, so converting vertices allocates only when a larger draw comes.
  static thread_local std::vector<MovieVertex> buffer;
  buffer.resize(size_t(count));
  for (int32_t i = 0; i < count; ++i) {
    const gameswf::Vertex& v = vertices[i];
    // z 0 and rhw 1 send positions to the screen untransformed.
    buffer[i] = {v.x, v.y, 0.0f, 1.0f, v.colour, v.u, v.v};
  }
  // Id 0, or an id not in the map, draws untextured.
  auto it = texture ? m_textures.find(texture) : m_textures.end();
  IDirect3DDevice8* d = m_pDevice;
  d->SetTexture(0, it == m_textures.end() ? nullptr : it->second);
  const uint32_t address = wrap ? D3DTADDRESS_WRAP : D3DTADDRESS_CLAMP;
  d->SetTextureStageState(0, D3DTSS_ADDRESSU, address);
  d->SetTextureStageState(0, D3DTSS_ADDRESSV, address);
  const uint32_t filter = smooth ? D3DTEXF_LINEAR : D3DTEXF_POINT;
  d->SetTextureStageState(0, D3DTSS_MAGFILTER, filter);
  d->SetTextureStageState(0, D3DTSS_MINFILTER, filter);
  d->SetVertexShader(kMovieVertexFormat);
  // count / 3 triangles; vertices after the last whole triangle are ignored.
  d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, uint32_t(count / 3), buffer.data(), sizeof(MovieVertex));
}

// True when the bound framebuffer has a usable stencil buffer. Only the back buffer qualifies; a
// framebuffer object with auto depth-stencil returns false, and masks then draw whole.
bool FlashRenderHandler::AttachStencil() {
  if (!m_pDevice) return false;
  const D3DPRESENT_PARAMETERS& pp = m_pDevice->GetPresentParameters();
  m_pDevice->MakeCurrent();
  GLint bound = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  // Only the back buffer takes masks: the window's has a stencil buffer of its own; a
  // framebuffer object standing in for it gets one unless it has a depth buffer already.
  if (GLuint(bound) != m_pDevice->GetBackBufferFramebuffer()) return false;
  if (m_pDevice->BackBufferIsWindow()) return true;
  if (pp.EnableAutoDepthStencil) return false;
  if (m_stencilFramebuffer == GLuint(bound)) return true;
  auto& gl = d3dgl::GL();
  // The renderbuffer is reused unless the back buffer size changed; one packed depth-stencil store
  // backs both attachments.
  if (!m_stencil || m_stencilWidth != pp.BackBufferWidth || m_stencilHeight != pp.BackBufferHeight) {
    GLuint rb = m_stencil;
    if (!rb) gl.GenRenderbuffers(1, &rb);
    gl.BindRenderbuffer(GL_RENDERBUFFER, rb);
    gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, GLsizei(pp.BackBufferWidth),
                           GLsizei(pp.BackBufferHeight));
    m_stencil = rb;
    m_stencilWidth = pp.BackBufferWidth;
    m_stencilHeight = pp.BackBufferHeight;
  }
  gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_stencil);
  gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_stencil);
  // m_stencilFramebuffer is set first so DetachStencil knows where to remove the attachments.
  if (gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    m_stencilFramebuffer = GLuint(bound);
    DetachStencil();
    return false;
  }
  m_stencilFramebuffer = GLuint(bound);
  return true;
}

// Binds the framebuffer holding the stencil if another is bound, clears both attachments, then
// rebinds the previous one, leaving the caller's binding as it was.
void FlashRenderHandler::DetachStencil() {
  if (!m_stencilFramebuffer) return;
  m_pDevice->MakeCurrent();
  auto& gl = d3dgl::GL();
  GLint bound = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  if (GLuint(bound) != m_stencilFramebuffer) gl.BindFramebuffer(GL_FRAMEBUFFER, m_stencilFramebuffer);
  gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
  gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
  if (GLuint(bound) != m_stencilFramebuffer) gl.BindFramebuffer(GL_FRAMEBUFFER, GLuint(bound));
  m_stencilFramebuffer = 0;
}

// Mask shapes never show; without a stencil buffer (render targets) the masked layers are
// drawn whole.
void FlashRenderHandler::begin_submit_mask() {
  if (!m_pDevice) return;
  m_pDevice->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
  // Colour writes are already off, so without a stencil the mask shapes draw nothing and
  // m_maskLevel stays put.
  m_stencilOn = AttachStencil();
  if (!m_stencilOn) return;
  // The movie's draws stay inside its viewport, so only the viewport's stencil is cleared: a
  // software rasteriser pays a whole-screen stencil clear like a screen of pixels.
  if (m_maskLevel == 0) m_pDevice->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 0);
  // Inside the masks already in force the mask's shapes raise the stencil by one (once each).
  glEnable(GL_STENCIL_TEST);
  glStencilFunc(GL_EQUAL, m_maskLevel, 0xFF);
  // A raised pixel no longer equals the level, so overlapping triangles raise it once: inside one
  // mask a pixel holds 1, inside a second nested mask 2.
  glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
}

void FlashRenderHandler::end_submit_mask() {
  if (!m_pDevice) return;
  m_pDevice->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
  if (!m_stencilOn) return;
  // Later drawing shows only where the stencil equals the new level, inside every mask in force.
  ++m_maskLevel;
  m_pDevice->MakeCurrent();
  glStencilFunc(GL_EQUAL, m_maskLevel, 0xFF);
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

void FlashRenderHandler::begin_remove_mask() {
  if (!m_pDevice) return;
  m_pDevice->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
  if (!m_stencilOn || m_maskLevel == 0) return;
  m_pDevice->MakeCurrent();
  glStencilFunc(GL_EQUAL, m_maskLevel, 0xFF);
  // The mask shapes drawn again lower the innermost mask's pixels back to the outer level.
  glStencilOp(GL_KEEP, GL_KEEP, GL_DECR);
}

void FlashRenderHandler::end_remove_mask() {
  if (!m_pDevice) return;
  m_pDevice->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
  if (!m_stencilOn || m_maskLevel == 0) return;
  --m_maskLevel;
  m_pDevice->MakeCurrent();
  // With no masks left the test is turned off instead of testing for 0.
  if (m_maskLevel == 0) {
    glDisable(GL_STENCIL_TEST);
    return;
  }
  glStencilFunc(GL_EQUAL, m_maskLevel, 0xFF);
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}
