/*
 * Creates the dynamic textures used by DynamicImage and AVI and copies pixel rows into them. Every
 * Dx8DynamicImage registers itself while it lives, so ReleaseMediaTextures can release, in turn,
 * the image caches, the videos' textures and the dynamic images' textures. The objects themselves
 * stay alive; only their device textures go. Textures are made in the default pool with dynamic
 * usage and filled by locking with discard.
 */
#include "graphics/dx8_dynamic_image.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/log.h"
#include "graphics/avi.h"
#include "graphics/dx8_graphics.h"
#include "graphics/dx8_image_cache.h"
#include "platform/d3d/d3dx_render_target.h"

namespace {

// Live dynamic images, so that their textures go before the device does.
std::vector<Dx8DynamicImage*>& LiveImages() {
  static std::vector<Dx8DynamicImage*> images;
  return images;
}

}  // namespace

DynamicImage::DynamicImage(int32_t width, int32_t height, uint32_t format) : m_format(format) {
  // Sizes are stored as 16 bits: 70000 wraps to 4464.
  m_width = static_cast<uint16_t>(width);
  m_height = static_cast<uint16_t>(height);
}

bool DynamicImage::Load(const std::string&) {
  CreateTexture();
  // A failed CreateTexture is ignored; the result comes from LoadWithoutSurface alone.
  return LoadWithoutSurface("dynamic");
}

Dx8DynamicImage::Dx8DynamicImage(int32_t width, int32_t height, uint32_t format)
    : DynamicImage(width, height, format) {
  LiveImages().push_back(this);
}

Dx8DynamicImage::~Dx8DynamicImage() {
  auto& live = LiveImages();
  // Unregisters before releasing; a missing entry is harmless.
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  ReleaseTexture();
}

IDirect3DTexture8* CreateDynamicTexture(int32_t width, int32_t height, D3DFORMAT format) {
  IDirect3DDevice8* device = Dx8Graphics::GetCurrentDevice();
  IDirect3DTexture8* texture = nullptr;
  HRESULT hr = D3DERR_INVALIDCALL;
  // With no device or a non-positive size, hr stays a failure, so the error is logged and null is
  // returned.
  if (device && width > 0 && height > 0)
    hr = D3DXCreateTexture(device, uint32_t(width), uint32_t(height), 1, D3DUSAGE_DYNAMIC, format, D3DPOOL_DEFAULT,
                           &texture);
  if (D3DFailed(hr)) {
    LOG_ERROR << "Unable to create a " << width << " x " << height << " texture surface for the AVI file";
    return nullptr;
  }
  return texture;
}

void UploadRows(IDirect3DTexture8* texture, const void* pixels, int32_t width, int32_t height) {
  D3DSURFACE_DESC desc;
  if (!texture || !pixels || D3DFailed(texture->GetLevelDesc(0, &desc))) return;
  D3DLOCKED_RECT locked;
  if (D3DFailed(texture->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD))) return;
  // The texture may be shorter than the picture (its size is held to the device's maximum).
  const uint32_t rows = std::min(uint32_t(std::max(height, 0)), desc.Height);
  // Four bytes per source pixel, each row written at the pitch that the lock returns.
  CopyStrided(locked.pBits, pixels, uint32_t(std::max(width, 0)), rows, uint32_t(locked.Pitch), 4);
  texture->UnlockRect(0);
}

void Dx8DynamicImage::ReleaseTexture() {
  if (m_pTexture) m_pTexture->Release();
  m_pTexture = nullptr;
}

bool Dx8DynamicImage::CreateTexture() {
  D3DFORMAT format = D3DFMT_A8R8G8B8;
  // A format of 16 gives R5G6B5 and 24 gives R8G8B8; any other value gives A8R8G8B8.
  if (m_format == 16) format = D3DFMT_R5G6B5;
  else if (m_format == 24) format = D3DFMT_R8G8B8;
  ReleaseTexture();
  m_pTexture = CreateDynamicTexture(m_width, m_height, format);
  if (!m_pTexture) return false;
  D3DLOCKED_RECT locked;
  if (D3DSucceeded(m_pTexture->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD))) {
    D3DSURFACE_DESC desc;
    m_pTexture->GetLevelDesc(0, &desc);
    // Clears the whole locked level, pitch times height, so a new texture starts black.
    std::memset(locked.pBits, 0, size_t(locked.Pitch) * desc.Height);
    m_pTexture->UnlockRect(0);
  }
  return true;
}

bool Dx8DynamicImage::Upload(const uint32_t* pixels) {
  // Reports success even when there is no texture or no pixels.
  if (!m_pTexture || !pixels) return true;
  UploadRows(m_pTexture, pixels, m_width, m_height);
  return true;
}

bool Dx8DynamicImage::Bind(uint32_t stage) {
  if (m_pTexture) {
    if (IDirect3DDevice8* device = Dx8Graphics::GetCurrentDevice()) device->SetTexture(stage, m_pTexture);
  }
  return true;
}

DynamicImage* Dx8Graphics::CreateDynamicImage(int32_t width, int32_t height, uint32_t format) {
  auto* image = new Dx8DynamicImage(width, height, format);
  // The result of Load is ignored; the image is returned either way.
  image->Load("");
  return image;
}

void ReleaseMediaTextures() {
  if (Dx8Graphics* g = Dx8Graphics::GetInstance()) {
    for (ImageCache* target : g->GetImageCaches()) target->Release();
    for (AVI* video : g->GetVideos()) video->ReleaseDeviceTexture();
  }
  for (Dx8DynamicImage* image : LiveImages()) image->ReleaseTexture();
}
