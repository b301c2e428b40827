#pragma once
// The Direct3D 8 texture surface of a picture file, and the picture factories of the renderer.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/graphics.h"
#include "graphics/surface.h"
#include "platform/d3d/d3d8.h"

namespace d3dx {
struct Picture;
}

class Image;

class Dx8Surface : public Surface {
 public:
  Dx8Surface();
  ~Dx8Surface() override;

  void Unload() override;
  bool Bind(uint32_t stage) override;
  // A8R8G8B8 and DXT5 textures only; the mask covers the whole top level of the texture.
  std::unique_ptr<AlphaMask> CreateAlphaMask() override;
  // The pixels of the top level (GetTextureWidth x GetTextureHeight).
  std::unique_ptr<uint32_t[]> CopyPixels() override;
  std::unique_ptr<float[]> CopyPixelsFloat() override;
  uint32_t GetInfo(uint32_t& total, uint32_t& compressed, uint32_t& uncompressed, uint32_t& other) override;
  bool CreateTexture() override;

  // A new surface around an existing A8R8G8B8 texture (the reference is taken over).
  static Dx8Surface* CreateSurfaceForTexture(IDirect3DTexture8* texture, int32_t width, int32_t height);

  IDirect3DBaseTexture8* GetTexture() const { return m_pTexture; }
  D3DFORMAT GetFormat() const { return m_format; }
  int32_t GetTextureWidth() const override;
  int32_t GetTextureHeight() const override;
  bool IsOpaque() const override;

 private:
  void ReleaseTexture();
  // The coverage of the level the texture is made from: alpha read where the format has 8 bits
  // of it (A8R8G8B8, DXT5).
  void NoteAlphaCoverage(const d3dx::Picture& level);
  // The top level as 0xAARRGGBB pixels: A8R8G8B8 and X8R8G8B8 read directly, DXT1 and DXT5
  // through an A8R8G8B8 image surface; false for other formats or when locking fails.
  bool ReadPixels(std::vector<uint32_t>& out, int32_t& width, int32_t& height, bool& unlockFailed);

  // Takes what decoding the file may hold from the picture budget, with what its texture keeps in
  // resident; an empty lease, with the file named in the log once, when it does not fit.
  util::DataBudget::Lease TakeDecodeBytes(const uint8_t* data, uint32_t size, uint64_t& resident);

  IDirect3DBaseTexture8* m_pTexture = nullptr;
  util::DataBudget::Lease m_textureBytes;  // the texture's share of the picture budget
  D3DFORMAT m_format = D3DFMT_A8R8G8B8;
};

// The picture factories of Dx8Graphics (its LoadImage, CreateImage, ComposeImage and
// RegisterImageFormats forward here).
// A new picture for a file name (a same-named ".DDS" file wins), or null. "avi" names are not
// handled here: the renderer makes its video for them (see ResolveImageName).
Image* LoadImageFile(const std::string& fileName);
// Steps shared with the video path: checks the name, prefers a ".DDS" twin; false (with the
// warning for a missing or unreadable extension) when the name cannot be a picture file.
// On success name may be replaced and extension holds the lower-cased last three characters.
bool ResolveImageName(std::string& name, std::string& extension);
// The surface these two make sits outside the resource manager; deleting the image frees it.
Image* CreateImageFromMemory(const void* data, uint32_t byteCount);
Image* ComposeImageFrom(int32_t width, int32_t height, const std::vector<ComposeEntry>& entries);
// The surface creator for "jpg", "tga", "bmp", "dds" and "png" (first call only).
void RegisterSurfaceFormats();
