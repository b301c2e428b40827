#pragma once
// A TrueType font whose glyphs are rendered on demand into one 1024 x 1024 texture atlas.
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/font.h"

class IDirect3DTexture8;
namespace fontraster {
class RasterFont;
struct GlyphRanges;
}  // namespace fontraster

class DX8Font : public Font {
 public:
  static constexpr int32_t kAtlasSize = 1024;
  // Glyphs placed within this many seconds are never evicted.
  static constexpr float kMinEvictAge = 0.01f;

  DX8Font();
  // The renderer's font factory makes fonts this way.
  explicit DX8Font(const std::string& name);
  ~DX8Font() override;

  bool Create(const std::string& face, int32_t width, int32_t height, int32_t weight, int32_t charset) override;
  void DrawTextW(std::u16string_view text, const math::Vec2& position, const math::Vec2& box, uint32_t flags,
                 uint32_t colour, int32_t unused = 0) override;
  void UpdateGlyphTexture(bool upload) override;
  GlyphData* FindGlyph(uint16_t code) override;
  void BindTexture() override;
  virtual void Release();

  // True when a range holds the code; without ranges false; codes above 255 count as held.
  static bool IsSupported(uint16_t code, const fontraster::GlyphRanges* ranges);

  int32_t GetCellSize() const { return m_cellSize; }
  size_t GetFreeCellCount() const { return m_freeCells.size(); }
  int32_t GetPendingCount() const { return m_pendingCount; }
  IDirect3DTexture8* GetAtlas() const { return m_pAtlas; }
  const uint32_t* GetCanvas() const { return m_canvas.empty() ? nullptr : m_canvas.data(); }

 private:
  GlyphData* TakeCell(uint16_t code);
  bool PlaceGlyph(GlyphData& record);
  void CopyGlyph(GlyphData& record, uint16_t* atlas, int32_t pitchTexels);

  IDirect3DTexture8* m_pAtlas = nullptr;
  std::vector<uint32_t> m_canvas;  // 1024 x 1024 pixels, white text on black
  std::unique_ptr<fontraster::RasterFont> m_pFace;
  std::unique_ptr<fontraster::RasterFont> m_pFallback;
  uint16_t* m_pAtlasPixels = nullptr;
  bool m_bUpload = false;
  std::vector<GlyphData*> m_freeCells;
  int32_t m_pendingCount = 0;
  int32_t m_cellSize = 0;
  std::unique_ptr<fontraster::GlyphRanges> m_pFaceRanges;
  std::unique_ptr<fontraster::GlyphRanges> m_pFallbackRanges;
  int32_t m_cursorX = 0;
  int32_t m_cursorY = 0;
  std::string m_createdFace;  // face name for log lines
};
