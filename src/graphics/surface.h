#pragma once
// The texture resource of a picture file, shared by name through the resource manager.
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/data_budget.h"
#include "foundation/math.h"
#include "foundation/resource_file.h"

// Alpha of every pixel of a texture's top level, row by row.
struct AlphaMask {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> alpha;

  uint8_t At(int32_t x, int32_t y) const { return alpha[size_t(y) * size_t(width) + size_t(x)]; }
};

// Which texels of a texture's top level have alpha above 0 and so may show, one bit each; noted
// where the texture's pixels are decoded.
class AlphaCoverage {
 public:
  // From alpha bytes: texel (x, y)'s at alpha[y * rowPitch + x * texelStride].
  void Build(const uint8_t* alpha, int32_t width, int32_t height, size_t rowPitch, size_t texelStride);
  // Every texel of a width x height texture counts as showing (no alpha, or alpha not read).
  void SetShown(int32_t width, int32_t height);
  bool IsKnown() const { return m_width > 0 && m_height > 0; }
  // Which noting this is: a number of its own for each (0 while not known), so that what was
  // worked out from a coverage can tell when the picture was decoded again.
  uint32_t GetStamp() const { return m_stamp; }
  // Whether a texel that filtering may read for texture coordinates between uv1 and uv2, with one
  // more on each side, may show; past an edge the texels of the other side count (repeating
  // addressing reads them there). True while not known.
  bool AnyShownBetween(const math::Vec2& uv1, const math::Vec2& uv2) const;

 private:
  // Whether texel x0..x1 of row y (0 <= x0 <= x1 < width) may show.
  bool AnyShownInRow(int32_t y, int32_t x0, int32_t x1) const;

  int32_t m_width = 0;
  int32_t m_height = 0;
  uint32_t m_stamp = 0;
  size_t m_rowWords = 0;
  bool m_bAllShown = false;
  bool m_bNoneShown = false;
  std::vector<uint64_t> m_bits;  // only when some texels show and some do not
};

// The textures made from picture files draw on this together, process-wide. A picture is decoded
// only when what decoding it may hold at once (judged from its header) fits in what is left; its
// texture then keeps its own bytes until it is released. A picture that does not fit is left
// out, and its file is named in the log once.
inline constexpr size_t kPictureBudgetBytes = size_t(384) << 20;
util::DataBudget& PictureBudget();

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
  // True for a texture without alpha: every texel samples opaque.
  virtual bool IsOpaque() const { return false; }
  // Noted when the texture is made from the file's pixels; not known before.
  const AlphaCoverage& GetAlphaCoverage() const { return m_coverage; }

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
  AlphaCoverage m_coverage;

 private:
  bool m_bReloading = false;
};
