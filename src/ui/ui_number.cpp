/*
 * Turns a signed integer into a sequence of glyph indices and draws each glyph as a textured quad
 * cut from one image strip. Glyph g takes the strip's horizontal range between bounds g and g+1.
 * Load fills the bounds, the digit size and the image from a Lua data file, and the constructor's
 * defaults let measuring work before any load. GlyphSequence sets the glyph order for DrawDigits,
 * CountGlyphs and Measure, so layout and drawing agree on separators and the minus sign. Draw
 * binds the strip and submits the quads that DrawDigits builds as one triangle list.
 */
#include "ui/ui_number.h"

#include "foundation/log.h"
#include "foundation/scripthelper.h"
#include "graphics/debug_draw.h"
#include "graphics/graphics.h"
#include "graphics/image.h"

namespace ui {

namespace {

// Texture u coordinates of the glyph edges along the strip: fourteen edges for glyphs 0..12, so
// glyph g spans entries g and g+1.
const float kDefaultBounds[UINumber::kBoundCount] = {0.0f,      0.0914286f, 0.1585714f, 0.2542857f, 0.3371429f,
                                                     0.4242857f, 0.51f,      0.5885714f, 0.6785714f, 0.7571428f,
                                                     0.8457143f, 0.8828571f, 0.8828571f, 0.0f};

constexpr float kNarrow = 0.3f;  // separator width in digit widths
// Room for 50 glyphs at six vertices each.
constexpr int32_t kDrawCapacity = 300;

// Separator and unused glyphs advance only kNarrow of a digit width, both when drawing and when
// measuring.
bool IsNarrow(int32_t glyph) { return glyph == UINumber::kSeparator || glyph == UINumber::kUnused; }

}  // namespace

UINumber::UINumber() : m_DigitSize(0.0f, 0.0f) {
  for (int32_t i = 0; i < kBoundCount; ++i) m_Bounds[i] = kDefaultBounds[i];
}

// The image is owned here, and copying is deleted, so it is freed once.
UINumber::~UINumber() { delete m_pImage; }

void UINumber::Load(const std::string& fileName) {
  lua_State* L = script::CreateDataState();
  // On a failed state or script, the current image, bounds and size stay as they were.
  if (!L || !script::RunScriptFile(L, fileName)) {
    LOG_ERROR << "Unable to load UINumber ini file" << fileName << "!";
    script::CloseLuaState(L);
    return;
  }
  {
    const script::LuaObject table = script::GetGlobal(L, "Number");
    // Without a "Number" table nothing is replaced.
    if (table.IsTable()) {
      const std::string image = script::GetString(table, "Image", "");
      const math::Vec2 size = script::GetVec2(table, "Size", math::Vec2(0.02f, 0.03f));
      float bounds[kBoundCount];
      for (int32_t i = 0; i < kBoundCount; ++i) bounds[i] = kDefaultBounds[i];
      const script::LuaObject coords = script::GetField(table, "Coords");
      if (coords.IsTable()) {
        const int32_t n = coords.GetLength() < kBoundCount ? coords.GetLength() : kBoundCount;
        // Lua indices start at 1, so entry i+1 feeds bound i, and entries past the fourteenth are
        // ignored. ToFloat falls back to that index's default bound.
        for (int32_t i = 0; i < n; ++i) bounds[i] = script::ToFloat(coords.GetByIndex(i + 1), kDefaultBounds[i]);
      }
      Graphics* g = Graphics::GetInstance();
      // The old image is freed before the new one loads; without a Graphics instance the strip is
      // left with no image and Bind does nothing.
      delete m_pImage;
      m_pImage = g ? g->LoadImage(image) : nullptr;
      for (int32_t i = 0; i < kBoundCount; ++i) m_Bounds[i] = bounds[i];
      m_DigitSize = size;
    }
  }
  script::CloseLuaState(L);
}

void UINumber::Bind() {
  if (m_pImage) m_pImage->Bind(0);
}

int32_t UINumber::GlyphSequence(int32_t value, bool grouping, int32_t out[16]) {
  // The magnitude in 64 bits: the smallest 32-bit value keeps all its digits.
  int64_t v = value < 0 ? -int64_t(value) : int64_t(value);
  int32_t n = 0, digits = 0;
  while (v > 9) {
    out[n++] = int32_t(v % 10);
    v /= 10;
    // A separator is added only while more digits remain, because the loop runs only while v > 9.
    // For example, 1000 gives 0,0,0,S,1 and 999 gives 9,9,9; -1234567 gives 7,6,5,S,4,3,2,S,1,-
    // (ten glyphs).
    if (++digits % 3 == 0 && grouping) out[n++] = kSeparator;
  }
  out[n++] = int32_t(v);
  if (value < 0) out[n++] = kMinus;
  return n;
}

int32_t UINumber::DrawDigits(int32_t value, const math::Vec2& position, bool grouping, ScreenVertex* out,
                             int32_t /*capacity*/, uint32_t colour, const math::Vec2& digitSize) const {
  int32_t glyphs[16];
  const int32_t n = GlyphSequence(value, grouping, glyphs);
  // Position and digit size are fractions of the screen and become pixels here: on a 1000-pixel
  // width a 0.02 digit is 20 pixels wide and a separator 6.
  const float W = float(ScreenMetrics.Width), H = float(ScreenMetrics.Height);
  float x = W * position.x;
  const float y = H * position.y;
  const float dw = W * digitSize.x, dh = H * digitSize.y;
  ScreenVertex* v = out;
  // Walking the sequence backwards puts the most significant glyph at the left.
  for (int32_t i = n - 1; i >= 0; --i) {
    const int32_t g = glyphs[i];
    const float u1 = m_Bounds[g], u2 = m_Bounds[g + 1];
    const float advance = IsNarrow(g) ? kNarrow * dw : dw;
    const float x2 = x + advance, y2 = y + dh;
    // Two triangles per quad: v is 1 at the lower edge y2 and 0 at the top, and u runs from u1 at
    // x to u2 at x2.
    MakeScreenVertex(v[0], colour, x, y2, u1, 1.0f);
    MakeScreenVertex(v[1], colour, x, y, u1, 0.0f);
    MakeScreenVertex(v[2], colour, x2, y2, u2, 1.0f);
    MakeScreenVertex(v[3], colour, x2, y, u2, 0.0f);
    MakeScreenVertex(v[4], colour, x2, y2, u2, 1.0f);
    MakeScreenVertex(v[5], colour, x, y, u1, 0.0f);
    v += 6;
    x += advance;
  }
  return 6 * n;
}

void UINumber::Draw(int32_t value, const math::Vec2& position, float scale, bool grouping, uint32_t colour) {
  Graphics* g = Graphics::GetInstance();
  if (!g) return;
  // The strip must be bound before the triangles are submitted.
  Bind();
  ScreenVertex vertices[kDrawCapacity];
  // Scale multiplies only the digit size, not the position.
  const int32_t count = DrawDigits(value, position, grouping, vertices, kDrawCapacity, colour, m_DigitSize * scale);
  g->DrawVertices(vertices, count, Graphics::TriangleList);
}

int32_t UINumber::CountGlyphs(int32_t value, bool grouping) const {
  int32_t glyphs[16];
  return GlyphSequence(value, grouping, glyphs);
}

void UINumber::Measure(int32_t value, math::Vec2& out, bool grouping) const {
  int32_t glyphs[16];
  const int32_t n = GlyphSequence(value, grouping, glyphs);
  float width = 0.0f;
  // The width is in the units of m_DigitSize and ignores any draw scale: 1000 with grouping at a
  // 0.02 digit gives 4 * 0.02 + 0.3 * 0.02 = 0.086.
  for (int32_t i = 0; i < n; ++i) width += IsNarrow(glyphs[i]) ? kNarrow * m_DigitSize.x : m_DigitSize.x;
  out = math::Vec2(width, m_DigitSize.y);
}

}  // namespace ui
