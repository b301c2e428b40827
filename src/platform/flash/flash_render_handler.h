#pragma once
// The kit's Direct3D 8 render handler: movie triangles drawn through the device as
// pre-transformed vertices, textures in the managed pool, masks in the stencil buffer of the
// window's framebuffer, or in one attached to the back buffer's framebuffer object while a
// movie is drawn.
#include <cstdint>
#include <map>

#include "platform/d3d/d3d8.h"
#include "platform/flash/gameswf.h"

class FlashRenderHandler : public gameswf::render_handler {
 public:
  explicit FlashRenderHandler(IDirect3DDevice8* device);
  ~FlashRenderHandler() override;

  uint32_t create_texture(int32_t width, int32_t height, const uint32_t* argb) override;
  void delete_texture(uint32_t id) override;
  void begin_display(gameswf::Rgba background, int32_t x, int32_t y, int32_t width, int32_t height) override;
  void end_display() override;
  void draw_triangles(const gameswf::Vertex* vertices, int32_t count, uint32_t texture, bool wrap,
                      bool smooth) override;
  void begin_submit_mask() override;
  void end_submit_mask() override;
  void begin_remove_mask() override;
  void end_remove_mask() override;

  size_t GetTextureCount() const { return m_textures.size(); }

 private:
  bool AttachStencil();
  void DetachStencil();

  IDirect3DDevice8* m_pDevice;
  D3DVIEWPORT8 m_savedViewport;  // the device's, put back after each movie
  std::map<uint32_t, IDirect3DTexture8*> m_textures;
  uint32_t m_nextTexture = 1;
  uint32_t m_stencil = 0;  // GL renderbuffer
  uint32_t m_stencilWidth = 0, m_stencilHeight = 0;
  uint32_t m_stencilFramebuffer = 0;  // where it is attached now, 0 when detached
  bool m_stencilOn = false;           // masks go into a stencil buffer in this movie
  int32_t m_maskLevel = 0;            // masks in force: the stencil value inside all of them
};
