#pragma once
// The Direct3D 8 video: its frames go into a dynamic texture of the device's default pool.
#include "graphics/avi.h"
#include "platform/d3d/d3d8.h"

class Dx8AVI : public AVI {
 public:
  Dx8AVI() = default;
  // Releases the texture, then the clip.
  ~Dx8AVI() override;

  bool Bind(uint32_t stage) override;
  void InitTexture() override;
  bool CreateTexture() override;
  bool ReleaseTexture() override;

  IDirect3DTexture8* GetTexture() const { return m_pTexture; }

 private:
  IDirect3DTexture8* m_pTexture = nullptr;
};

// A video opened as a picture (the renderer's LoadImage of an "avi" name): null when its Load
// fails, which is always (see AVI::Load).
Image* LoadVideoImage(const std::string& fileName);
