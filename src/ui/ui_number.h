#pragma once
// An integer drawn with digit pictures cut from one image strip, in any colour and scale, with
// optional thousands separators. Its look comes from a Lua data file with the table "Number".
#include <cstdint>
#include <string>

#include "foundation/math.h"

class Image;
struct ScreenVertex;

namespace ui {

class UINumber {
 public:
  // Glyphs of the strip: 0..9 the digits, then these.
  static constexpr int32_t kSeparator = 10;
  static constexpr int32_t kUnused = 11;
  static constexpr int32_t kMinus = 12;
  static constexpr int32_t kBoundCount = 14;

  UINumber();
  ~UINumber();
  UINumber(const UINumber&) = delete;
  UINumber& operator=(const UINumber&) = delete;

  void Load(const std::string& fileName);
  void Bind();
  // Six vertices per glyph, most significant first; the vertex count.
  int32_t DrawDigits(int32_t value, const math::Vec2& position, bool grouping, ScreenVertex* out, int32_t capacity,
                     uint32_t colour, const math::Vec2& digitSize) const;
  void Draw(int32_t value, const math::Vec2& position, float scale, bool grouping, uint32_t colour);
  int32_t CountGlyphs(int32_t value, bool grouping) const;
  void Measure(int32_t value, math::Vec2& out, bool grouping) const;

  const math::Vec2& GetDigitSize() const { return m_DigitSize; }
  float GetBound(int32_t i) const { return m_Bounds[i]; }
  Image* GetImage() const { return m_pImage; }

  // The glyphs of the value, least significant first; their number (at most 15).
  static int32_t GlyphSequence(int32_t value, bool grouping, int32_t out[16]);

 private:
  math::Vec2 m_DigitSize;
  Image* m_pImage = nullptr;
  float m_Bounds[kBoundCount];
};

}  // namespace ui
