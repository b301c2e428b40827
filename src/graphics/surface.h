#pragma once
// The texture resource of a picture file, shared by name through the resource manager.
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/resource_file.h"

// Alpha of every pixel of a texture's top level, row by row.
struct AlphaMask {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> alpha;

  uint8_t At(int32_t x, int32_t y) const { return alpha[size_t(y) * size_t(width) + size_t(x)]; }
};

class Surface : public res::ResourceFile {
 public:
  Surface() = default;
  ~Surface() override;

  // Called by Load once the file is in memory: builds the texture (Build).
  bool OnDataLoaded() override { return Build(); }
  // Builds the texture from the file data, loading the file again when needed.
  virtual bool Build();
  // Frees the file data (when owned) and marks the surface unloaded.
  void Unload() override;

  virtual bool Bind(uint32_t stage) = 0;
  // Null when the texture has no alpha to read (see the implementation).
  virtual std::unique_ptr<AlphaMask> CreateAlphaMask() = 0;
  // width x height pixels 0xAARRGGBB, or null.
  virtual std::unique_ptr<uint32_t[]> CopyPixels() = 0;
  // width x height x 4 floats: blue, green, red, alpha as 0..255, or null.
  virtual std::unique_ptr<float[]> CopyPixelsFloat() = 0;
  // Bytes of the top level, by kind; the result is the total.
  virtual uint32_t GetInfo(uint32_t& total, uint32_t& compressed, uint32_t& uncompressed, uint32_t& other) = 0;
  virtual bool CreateTexture() = 0;
  // Size of the texture's top level (the picture padded to powers of two); 0 without texture.
  virtual int32_t GetTextureWidth() const { return 0; }
  virtual int32_t GetTextureHeight() const { return 0; }

  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }
  uint32_t GetByteSize() const { return m_byteSize; }
  bool IsCubeMap() const { return m_bCubeMap; }
  bool GetKeepLoaded() const { return m_bKeepLoaded; }
  void SetKeepLoaded(bool keep) { m_bKeepLoaded = keep; }

 protected:
  int32_t m_width = 256;
  int32_t m_height = 256;
  uint32_t m_byteSize = 0;
  bool m_bCubeMap = false;
  bool m_bKeepLoaded = false;

 private:
  bool m_bReloading = false;
};
