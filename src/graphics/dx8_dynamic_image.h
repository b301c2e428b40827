#pragma once
// Pictures whose pixels the program uploads: a texture of a fixed size filled with Upload.
#include <cstdint>
#include <string>

#include "graphics/image.h"
#include "platform/d3d/d3d8.h"

// A dynamic texture in the default pool, as videos and dynamic images use; null with one log line
// when the device cannot make it.
IDirect3DTexture8* CreateDynamicTexture(int32_t width, int32_t height, D3DFORMAT format);
// Copies width x height 32-bit pixels into the texture's top level, at most the rows it has.
void UploadRows(IDirect3DTexture8* texture, const void* pixels, int32_t width, int32_t height);

class DynamicImage : public Image {
 public:
  static constexpr uint32_t kType = 0x64796E78;  // 'dynx'

  // format: 16 or 24 bits per pixel, anything else 32.
  DynamicImage(int32_t width, int32_t height, uint32_t format);
  ~DynamicImage() override = default;

  // Makes the texture (zero-filled); the result is that of the picture's own Load with the
  // name "dynamic" (false: no such picture exists), which CreateDynamicImage ignores.
  bool Load(const std::string& name) override;              // 1
  bool Update() override { return false; }                  // 3
  Surface* GetSurface() override { return nullptr; }        // 4
  virtual bool Bind(uint32_t stage) = 0;                    // 5
  virtual uint32_t GetType() const { return kType; }        // 6
  // Copies width x height 32-bit pixels (0xAARRGGBB, rows top first) into the texture.
  virtual bool Upload(const uint32_t* pixels) = 0;          // 7
  virtual bool CreateTexture() = 0;                         // 8

  uint32_t GetFormat() const { return m_format; }

 protected:
  uint32_t m_format;
};

class Dx8DynamicImage : public DynamicImage {
 public:
  Dx8DynamicImage(int32_t width, int32_t height, uint32_t format);
  ~Dx8DynamicImage() override;

  bool Bind(uint32_t stage) override;
  bool Upload(const uint32_t* pixels) override;
  bool CreateTexture() override;
  // Gives the texture up (the renderer's shutdown, through ReleaseMediaTextures).
  void ReleaseTexture();

  IDirect3DTexture8* GetTexture() const { return m_pTexture; }

 private:
  IDirect3DTexture8* m_pTexture = nullptr;
};
