#pragma once
// TrueType text rendering for the engine's glyph atlas, over FreeType and fontconfig:
// application font files, faces by name, the engine's font-creation size rules, coverage and extents.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fontraster {

// Adds a font file for this process (faces become findable by name); false when it is no font.
bool AddFontResource(const std::string& path);
// Removes a file added before; false when it was not added.
bool RemoveFontResource(const std::string& path);

// One run of supported character codes: first <= code < first + count.
struct GlyphRange {
  uint16_t first = 0;
  uint16_t count = 0;
};

struct GlyphRanges {
  uint32_t glyphsSupported = 0;
  std::vector<GlyphRange> ranges;
};

struct TextExtent {
  int32_t cx = 0;
  int32_t cy = 0;
};

enum class Quality { Antialiased, ClearType };

class RasterFont {
 public:
  // height > 0: cell height (ascent plus descent); height < 0: character (em) height; 0: 12.
  // width != 0: the face is stretched so that its average character width is `width`.
  // weight 100..900 (400 normal, 700 bold). The face name is looked up ignoring case, with
  // metric-compatible substitutes; an unknown name gets the system's default face.
  static std::unique_ptr<RasterFont> Create(int height, int width, int weight, const std::string& faceName,
                                            Quality quality = Quality::ClearType);
  ~RasterFont();
  RasterFont(const RasterFont&) = delete;
  RasterFont& operator=(const RasterFont&) = delete;

  const std::string& GetFamily() const { return m_family; }
  const std::string& GetFile() const { return m_file; }
  int GetAscent() const { return m_ascent; }
  int GetDescent() const { return m_height - m_ascent; }
  int GetHeight() const { return m_height; }
  // Average character width in pixels at this size.
  int GetAverageWidth() const { return m_averageWidth; }

  // True when the face's own character map holds the code.
  bool HasChar(char16_t code) const;
  // The face's Unicode coverage (codes up to 0xFFFF) from its character map.
  GlyphRanges GetUnicodeRanges() const;

  // Width (sum of advances) and cell height of the text.
  TextExtent GetTextExtent(std::u16string_view text);
  TextExtent GetTextExtent(char16_t code) { return GetTextExtent(std::u16string_view(&code, 1)); }

  // Draws one character white on black into a 32-bit canvas (0x00GGGGGG per pixel, grey = coverage),
  // its cell's top-left corner at (x, y): the cell (advance x height) is filled black first.
  // Everything is clipped to the canvas.
  void DrawChar(char16_t code, uint32_t* pixels, int canvasWidth, int canvasHeight, int pitchPixels, int x, int y);

 private:
  struct Impl;
  RasterFont();
  std::unique_ptr<Impl> m_pImpl;
  std::string m_family;
  std::string m_file;
  int m_ascent = 0;
  int m_height = 0;
  int m_averageWidth = 0;
};

}  // namespace fontraster
