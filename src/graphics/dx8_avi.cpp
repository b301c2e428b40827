/*
 * Keeps an AVI's frames in a Direct3D 8 dynamic texture: CreateTexture makes it at the clip's
 * size, InitTexture copies the bitmap into it and Bind sets it on a stage. Also holds the
 * renderer's two ways of opening a video.
 */
#include "graphics/dx8_avi.h"

#include <algorithm>

#include "foundation/log.h"
#include "graphics/dx8_dynamic_image.h"
#include "graphics/dx8_graphics.h"
#include "graphics/dx8_surface.h"
#include "platform/d3d/d3dx_render_target.h"

Dx8AVI::~Dx8AVI() { ReleaseTexture(); }

bool Dx8AVI::Bind(uint32_t stage) {
  if (m_pTexture) {
    if (IDirect3DDevice8* device = Dx8Graphics::GetCurrentDevice()) device->SetTexture(stage, m_pTexture);
  }
  return true;
}

void Dx8AVI::InitTexture() {
  if (!m_pTexture) {
    LOG_INIT << "  AVI: Initializing texture";
    CreateTexture();
    LOG_INIT << "  AVI: Texture initialized";
  }
  // Copies on every call; if the texture could not be made, UploadRows does nothing.
  if (m_pDibPixels) UploadRows(m_pTexture, m_pDibPixels, m_width, m_height);
}

bool Dx8AVI::CreateTexture() {
  ReleaseTexture();
  m_pTexture = CreateDynamicTexture(m_width, m_height, D3DFMT_R8G8B8);
  if (!m_pTexture) {
    // A failed texture releases the whole clip, not only the texture.
    ReleaseStream();
    return false;
  }
  return true;
}

bool Dx8AVI::ReleaseTexture() {
  if (m_pTexture) m_pTexture->Release();
  m_pTexture = nullptr;
  return true;
}

// ---- the renderer's video operations ----------------------------------------------------------

Image* LoadVideoImage(const std::string& fileName) {
  std::string name = fileName;
  std::string extension;
  if (!ResolveImageName(name, extension)) return nullptr;
  // Other extensions go to the picture loader under the name as given.
  if (extension != "avi") return LoadImageFile(fileName);
  auto* video = new Dx8AVI();
  if (!video->Load(name)) {
    delete video;
    return nullptr;
  }
  return video;
}

AVI* Dx8Graphics::OpenAVI(const std::string& fileName) {
  auto* video = new Dx8AVI();
  // The result of Load is ignored, and the video is listed even when Load fails, so
  // ReleaseMediaTextures still reaches it.
  video->Load(fileName);
  m_videos.push_back(video);
  return video;
}
