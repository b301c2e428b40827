#pragma once
// A font turns wide text into glyph quads: glyph lookup, word wrap, layout, measuring, drawing.
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/math.h"
#include "foundation/named_set.h"

class Font {
 public:
  struct GlyphData {
    uint16_t code = 0;
    uint8_t pending = 1;
    uint8_t fixed = 0;
    float time = 0.0f;
    int32_t x = 0, y = 0;
    int32_t width = 0, height = 0;
    int32_t offset = 0;
    int32_t preOffset = 0;
    int32_t cellX = 0, cellY = 0, cellWidth = 0, cellHeight = 0;
    float u = 0.0f, v = 0.0f;
    float uSpan = 0.0f, vSpan = 0.0f;
  };

  struct TextLine {
    int32_t start = 0;
    int32_t end = 0;
    float width = 0.0f;
    float x = 0.0f, y = 0.0f;
  };

  // Sizes of the layout tables: every line and glyph table handed to WrapText / DrawLines
  // holds at least this many entries; longer text is cut to kMaxChars characters.
  static constexpr int kMaxLines = 100;
  static constexpr int kMaxChars = 1024;

  static constexpr char16_t kLineFeed = 0x0A;
  static constexpr char16_t kTab = 0x09;
  static constexpr char16_t kColourToggle = 0xA3;
  static constexpr char16_t kSpaceGap = 0xB7;
  static constexpr int kTabAdvance = 30;

  enum Flags : uint32_t {
    kCentreX = 0x04,
    kRight = 0x08,
    kCentreY = 0x10,
    kBottom = 0x20,
  };

  Font();
  virtual ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  virtual bool Setup(const std::string& face, int32_t width, int32_t height, uint8_t setupFlag, int32_t weight);
  virtual bool Create(const std::string& face, int32_t width, int32_t height, int32_t weight, int32_t charset);
  virtual void DrawTextW(std::u16string_view text, const math::Vec2& position, const math::Vec2& box,
                         uint32_t flags, uint32_t colour, int32_t unused = 0) = 0;
  virtual void DrawText(std::string_view text, const math::Vec2& position, const math::Vec2& box, uint32_t flags,
                        uint32_t colour, int32_t unused = 0);
  virtual void DrawTextCenteredW(std::u16string_view text, const math::Vec2& position, const math::Vec2& box,
                                 uint32_t flags, uint32_t colour, int32_t unused = 0);
  virtual void DrawTextCentered(std::string_view text, const math::Vec2& position, const math::Vec2& box,
                                uint32_t flags, uint32_t colour, int32_t unused = 0);
  // Lays the text out without drawing; position and size become the inked extent (screen fractions).
  virtual void MeasureTextW(std::u16string_view text, const math::Vec2& box, math::Vec2& position, math::Vec2& size,
                            uint32_t flags, int32_t* lineCount = nullptr);
  virtual void MeasureText(std::string_view text, const math::Vec2& box, math::Vec2& position, math::Vec2& size,
                           uint32_t flags, int32_t* lineCount = nullptr);
  virtual bool GetGlyphOffsets(uint16_t code, int32_t* offset, int32_t* preOffset);
  virtual float GetLineHeight() const;
  virtual void OnDeviceLost();
  virtual void OnFrameEnd();
  virtual bool Recreate();
  virtual void DrawLines(const math::Vec2& position, const math::Vec2& box, uint32_t colour, TextLine* lines,
                         GlyphData** glyphs, int32_t lineCount, uint32_t flags, bool draw);
  virtual bool Build();
  virtual void UpdateGlyphTexture(bool upload);
  virtual GlyphData* FindGlyph(uint16_t code);
  virtual void BindTexture() = 0;

  // Fills glyphs[i] for every character and the lines that fit maxWidth pixels.
  // Tables: kMaxLines lines, kMaxChars glyphs. An empty text leaves the outputs untouched.
  void WrapText(std::u16string_view text, int32_t maxWidth, TextLine* lines, GlyphData** glyphs,
                int32_t& lineCount, int32_t& charCount);
  void MeasureSpan(TextLine& line, GlyphData* const* glyphs, std::u16string_view text);

  // Pixel bounds of the glyph quads of the last DrawLines: min x, min y, max x, max y.
  const float* GetLayoutBounds() const { return m_bounds; }
  int32_t GetTextureWidth() const { return m_textureWidth; }
  int32_t GetTextureHeight() const { return m_textureHeight; }
  uint32_t GetSecondColour() const { return m_secondColour; }
  void SetSecondColour(uint32_t colour) { m_secondColour = colour; }
  void SetColourMask(float r, float g, float b, float a) {
    m_colourMask[0] = r, m_colourMask[1] = g, m_colourMask[2] = b, m_colourMask[3] = a;
  }
  const float* GetColourMask() const { return m_colourMask; }
  const std::string& GetName() const { return m_name; }
  void SetName(const std::string& name) { m_name = name; }
  const std::string& GetFace() const { return m_face; }
  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }
  void SetHeight(int32_t height) { m_height = height; }
  int32_t GetWeight() const { return m_weight; }
  int32_t GetLineGap() const { return m_lineGap; }
  void SetLineGap(int32_t gap) { m_lineGap = gap; }
  bool GetBorder() const { return m_border != 0; }
  void SetBorder(bool border) { m_border = border ? 1 : 0; }
  bool GetUnderline() const { return m_underline != 0; }
  void SetUnderline(bool underline) { m_underline = underline ? 1 : 0; }
  num::NamedSet<GlyphData*>& GetGlyphs() { return m_glyphs; }

 protected:
  // The glyph record of a code already in the set (never made on demand).
  GlyphData* HeldGlyph(uint16_t code) const { return m_glyphs.FindHash(code); }

  uint32_t m_frontGuard = num::kGuardWord;
  num::NamedSet<GlyphData*> m_glyphs;
  float m_bounds[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  int32_t m_textureWidth = 1;
  int32_t m_textureHeight = 1;
  uint32_t m_secondColour = 0xFFFFFF00u;
  float m_colourMask[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  std::string m_name;
  std::string m_face;
  int32_t m_width = 0;
  int32_t m_height = 0;
  int32_t m_weight = 0;
  int32_t m_lineGap = 0;
  uint8_t m_setupFlag = 0;
  uint8_t m_border = 0;
  uint8_t m_underline = 0;
  uint32_t m_backGuard = num::kGuardWord;
};
