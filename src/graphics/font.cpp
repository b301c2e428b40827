/*
 * Provides the base layout pipeline of fonts: glyph records in a hashed set, word wrap into a line
 * table, per-line widths, and a layout pass that either measures or emits textured screen quads.
 * WrapText looks each character up and splits the text into lines by pixel width, and MeasureSpan
 * sums each line's advance. DrawLines places the lines by the alignment flags and records the
 * inked pixel bounds in m_bounds. When drawing, it also fills the scratch vertex buffer with six
 * vertices per glyph. Measuring runs WrapText and DrawLines on file-scope tables and reads the
 * result back from m_bounds. The build, texture and device hooks here do nothing.
 */
#include "graphics/font.h"

#include <algorithm>
#include <cmath>

#include "foundation/strman.h"
#include "graphics/graphics.h"
#include "graphics/lang_rules.h"

namespace {

// Tables of the base's measuring path.
Font::TextLine g_measureLines[Font::kMaxLines];
// Shared by every Font's MeasureTextW, so each measurement overwrites the tables of the one
// before.
Font::GlyphData* g_measureGlyphs[Font::kMaxChars];

// The four codes WrapText lays out even when the font holds no glyph record for them.
bool IsControl(char16_t c) {
  return c == Font::kLineFeed || c == Font::kTab || c == Font::kColourToggle || c == Font::kSpaceGap;
}

float ScreenW() { return static_cast<float>(ScreenMetrics.Width); }
float ScreenH() { return static_cast<float>(ScreenMetrics.Height); }

// Scales each channel by its factor (mask order r, g, b, a) and truncates, so alpha 0x80 with
// factor 0.5 gives 0x40. A factor above 1 can push a channel past 255, and then only its low byte
// is kept.
uint32_t MaskColour(uint32_t colour, const float* mask) {
  const uint32_t a = static_cast<uint32_t>(static_cast<int32_t>(static_cast<float>((colour >> 24) & 0xFF) * mask[3]));
  const uint32_t r = static_cast<uint32_t>(static_cast<int32_t>(static_cast<float>((colour >> 16) & 0xFF) * mask[0]));
  const uint32_t g = static_cast<uint32_t>(static_cast<int32_t>(static_cast<float>((colour >> 8) & 0xFF) * mask[1]));
  const uint32_t b = static_cast<uint32_t>(static_cast<int32_t>(static_cast<float>(colour & 0xFF) * mask[2]));
  return ((a & 0xFF) << 24) | ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF);
}

}  // namespace

Font::Font() {
  m_glyphs.SetOwns(true);
  // The colour toggle always has a record, marked fixed and not pending, so FindGlyph finds it and
  // DrawLines switches colours at it.
  auto* toggle = new GlyphData();
  toggle->code = kColourToggle;
  toggle->fixed = 1;
  toggle->pending = 0;
  m_glyphs.AddHash(kColourToggle, toggle);
}

Font::~Font() { m_glyphs.Clear(); }

bool Font::Setup(const std::string& face, int32_t width, int32_t height, uint8_t setupFlag, int32_t weight) {
  m_face = face;
  m_width = width;
  m_height = height;
  m_setupFlag = setupFlag;
  m_weight = weight;
  return Build();
}

// Rebuilds through Setup only when the face (compared ignoring ASCII case), width, height or
// weight differs. Charset is never compared, and the stored setup flag is reused.
bool Font::Create(const std::string& face, int32_t width, int32_t height, int32_t weight, int32_t charset) {
  auto sameNoCase = [](std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      char x = a[i], y = b[i];
      if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
      if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
      if (x != y) return false;
    }
    return true;
  };
  if (!sameNoCase(face, m_face) || width != m_width || height != m_height || weight != m_weight)
    return Setup(face, width, height, m_setupFlag, weight);
  return true;
}

void Font::DrawText(std::string_view text, const math::Vec2& position, const math::Vec2& box, uint32_t flags,
                    uint32_t colour, int32_t unused) {
  DrawTextW(lang::Utf8ToWide(text), position, box, flags, colour, unused);
}

void Font::DrawTextCenteredW(std::u16string_view text, const math::Vec2& position, const math::Vec2& box,
                             uint32_t flags, uint32_t colour, int32_t unused) {
  math::Vec2 pos = position;
  math::Vec2 size(0.0f, 0.0f);
  // Measures against a 1x1 box, i.e. the whole screen, then draws shifted by half the inked size:
  // a text 0.2 wide placed at x 0.5 starts at 0.4.
  MeasureTextW(text, math::Vec2(1.0f, 1.0f), pos, size, flags);
  DrawTextW(text, math::Vec2(position.x - size.x * 0.5f, position.y - size.y * 0.5f), box, flags, colour, unused);
}

void Font::DrawTextCentered(std::string_view text, const math::Vec2& position, const math::Vec2& box,
                            uint32_t flags, uint32_t colour, int32_t unused) {
  DrawTextCenteredW(lang::Utf8ToWide(text), position, box, flags, colour, unused);
}

void Font::MeasureTextW(std::u16string_view text, const math::Vec2& box, math::Vec2& position, math::Vec2& size,
                        uint32_t flags, int32_t* lineCount) {
  // Empty text leaves position and size as passed in and lineCount unwritten.
  if (text.empty()) return;
  const float W = ScreenW(), H = ScreenH();
  float boxWidth = W * box.x;
  float boxHeight = H * box.y;
  // A box no more than one pixel wide falls back to the full screen width, so a zero box wraps at
  // the screen edge.
  if (boxWidth <= 1.0f) boxWidth = W;
  if (boxHeight <= 1.0f) boxHeight = H;
  (void)boxHeight;
  int32_t lines = 0, chars = 0;
  WrapText(text, static_cast<int32_t>(boxWidth), g_measureLines, g_measureGlyphs, lines, chars);
  // The colour does not matter with draw false; only m_bounds and the lines' x and y are filled.
  DrawLines(position, box, 0xFFFFFFFFu, g_measureLines, g_measureGlyphs, lines, flags, false);
  // Bounds are pixels without the screen offset, e.g. a min x of 200 on an 800-pixel screen
  // becomes 0.25.
  position = math::Vec2(m_bounds[0] / W, m_bounds[1] / H);
  size = math::Vec2((m_bounds[2] - m_bounds[0]) / W, (m_bounds[3] - m_bounds[1]) / H);
  if (lineCount) *lineCount = lines;
}

void Font::MeasureText(std::string_view text, const math::Vec2& box, math::Vec2& position, math::Vec2& size,
                       uint32_t flags, int32_t* lineCount) {
  MeasureTextW(lang::Utf8ToWide(text), box, position, size, flags, lineCount);
}

bool Font::GetGlyphOffsets(uint16_t code, int32_t* offset, int32_t* preOffset) {
  GlyphData* g = FindGlyph(code);
  if (!g) return false;
  if (offset) *offset = g->offset;
  if (preOffset) *preOffset = g->preOffset;
  return true;
}

// m_height is in pixels: 20 on a 600-pixel-high screen gives about 0.033 of the screen.
float Font::GetLineHeight() const { return static_cast<float>(static_cast<uint32_t>(m_height)) / ScreenH(); }

void Font::OnDeviceLost() {}
void Font::OnFrameEnd() {}

// Rebuilds from the settings stored by the last Setup.
bool Font::Recreate() { return Setup(m_face, m_width, m_height, m_setupFlag, m_weight); }

bool Font::Build() { return true; }

void Font::UpdateGlyphTexture(bool) {}

Font::GlyphData* Font::FindGlyph(uint16_t code) { return m_glyphs.FindHash(code); }

void Font::WrapText(std::u16string_view text, int32_t maxWidth, TextLine* lines, GlyphData** glyphs,
                    int32_t& lineCount, int32_t& charCount) {
  if (text.empty()) return;
  // The tables hold kMaxChars glyphs: longer text is cut.
  if (text.size() > static_cast<size_t>(kMaxChars)) text = text.substr(0, kMaxChars);
  const int32_t n = static_cast<int32_t>(text.size());
  for (int32_t i = 0; i < n; ++i) glyphs[i] = FindGlyph(text[i]);
  GlyphData* space = FindGlyph(0x20);
  // Runs after every character has been looked up and before any width is read.
  UpdateGlyphTexture(true);
  // Null when no language rule is set; breaks then fall only at spaces or forced positions.
  const lang::RuleData* rule = lang::Rules::GetInstance().GetRule();

  int32_t count = 1;
  TextLine* line = &lines[0];
  *line = TextLine();
  line->start = 0;
  int32_t pen = 0;
  // The last space seen in the current line, or the line's start when there is none; a forced
  // break is taken when it still equals the start.
  int32_t candidate = 0;
  int32_t i = 0;
  while (i < n) {
    GlyphData* g = glyphs[i];
    const char16_t code = g ? g->code : text[i];
    // Characters with no glyph record take no width and cannot become a break candidate, but they
    // keep their index in the line.
    if (!g && !IsControl(code)) {
      ++i;
      continue;
    }
    if (code == kLineFeed) {
      line->end = i;
      MeasureSpan(*line, glyphs, text);
      if (count >= kMaxLines) {
        // The line table is full: the rest of the text is cut.
        lineCount = count;
        charCount = i;
        return;
      }
      line = &lines[count++];
      *line = TextLine();
      line->start = i + 1;
      pen = 0;
      candidate = i + 1;
      ++i;
      continue;
    }
    if (code == kTab) {
      pen += kTabAdvance;
      ++i;
      continue;
    }
    if (code == kColourToggle) {
      ++i;
      continue;
    }
    if (code == kSpaceGap) {
      if (space) pen += space->width;
      ++i;
      continue;
    }
    // A space becomes the candidate before its own width is tested, so a space that overflows
    // breaks at itself and is then left out of both lines.
    if (code == 0x20) candidate = i;
    // A glyph wider than the whole box fits on no line, so the layout gives up with zero lines and
    // zero characters.
    if (g->width > maxWidth) {
      lineCount = 0;
      charCount = 0;
      return;
    }
    // The advance counts both side bearings: width 10, offset 1 and preOffset 2 take 13 pixels.
    const int32_t advance = g->width + g->offset + g->preOffset;
    if (pen + advance <= maxWidth) {
      pen += advance;
      ++i;
      continue;
    }
    // b is where the current line ends (exclusive) and, unless it is a space, where the next one
    // starts.
    int32_t b;
    if (candidate == line->start)
      b = std::max(i - 1, line->start);  // forced: the character before moves along
    else
      b = candidate;
    // A language rule may move the break, but the result is kept between the line start and the
    // current index.
    if (rule) b = std::clamp(rule->FindBreak(text, line->start, b), line->start, i);
    line->end = b;
    MeasureSpan(*line, glyphs, text);
    // Unlike the line-feed case, running out of lines while wrapping discards the whole layout.
    if (++count >= kMaxLines) {
      lineCount = 0;
      charCount = 0;
      return;
    }
    // A space at the break belongs to no line.
    const int32_t next = (text[b] == 0x20 && glyphs[b] && glyphs[b]->code == 0x20) ? b + 1 : b;
    // count was already raised above, so count - 1 is the new line's slot.
    line = &lines[count - 1];
    *line = TextLine();
    line->start = next;
    pen = 0;
    candidate = next;
    i = next;
  }
  // The last line runs to the end of the text, after any cut to kMaxChars.
  line->end = n;
  MeasureSpan(*line, glyphs, text);
  lineCount = count;
  charCount = n;
}

void Font::MeasureSpan(TextLine& line, GlyphData* const* glyphs, std::u16string_view text) {
  float width = 0.0f;
  // Capped by both the text length and kMaxChars, so the loop reads past neither the text nor the
  // glyph table.
  const int32_t end = std::min<int32_t>(line.end, static_cast<int32_t>(std::min<size_t>(text.size(), kMaxChars)));
  // Reads the set directly instead of through the virtual FindGlyph.
  const GlyphData* space = HeldGlyph(0x20);
  for (int32_t k = std::max(line.start, 0); k < end; ++k) {
    const char16_t c = text[k];
    // Tabs add kTabAdvance and gaps add a space's width; line feeds, colour toggles and characters
    // without a record add nothing.
    if (c == kTab) {
      width += static_cast<float>(kTabAdvance);
    } else if (c == kLineFeed || c == kColourToggle) {
    } else if (c == kSpaceGap) {
      if (space) width += static_cast<float>(space->width);
    } else if (const GlyphData* g = glyphs[k]) {
      width += static_cast<float>(g->width + g->offset + g->preOffset);
    }
  }
  line.width = width;
}

void Font::DrawLines(const math::Vec2& position, const math::Vec2& box, uint32_t colour, TextLine* lines,
                     GlyphData** glyphs, int32_t lineCount, uint32_t flags, bool draw) {
  const float W = ScreenW(), H = ScreenH();
  const float left = W * position.x;
  const float top = H * position.y;
  const float boxWidth = W * box.x;
  const float boxHeight = H * box.y;
  // Lines are one height plus the gap apart: height 20 with gap 4 puts line k at blockTop + 24k.
  const float step = static_cast<float>(m_height + m_lineGap);
  // The bounds start inverted so the first glyph sets them; they are zeroed at the end if no glyph
  // is placed.
  m_bounds[0] = m_bounds[1] = 1000000.0f;
  m_bounds[2] = m_bounds[3] = -1000000.0f;
  lineCount = std::clamp(lineCount, 0, kMaxLines);

  float blockTop = top;
  // The block uses the lines' total step height: a 100-pixel box with 3 lines of 24 and kCentreY
  // gives top + 14. When both flags are set, kBottom wins.
  if (flags & kBottom)
    blockTop = top + boxHeight - static_cast<float>(lineCount) * step;
  else if (flags & kCentreY)
    blockTop = top + (boxHeight - static_cast<float>(lineCount) * step) / 2.0f;

  if (draw) BindTexture();
  // Quads go straight into the scratch buffer. Glyphs beyond kScratchVertexCount vertices are not
  // drawn but still widen the bounds.
  ScreenVertex* vertices = draw ? GetScratchVertices() : nullptr;
  int32_t vertexCount = 0;
  bool any = false;
  const float ox = static_cast<float>(GetScreenOffsetX());
  const float oy = static_cast<float>(GetScreenOffsetY());
  const float texW = static_cast<float>(m_textureWidth);
  const float texH = static_cast<float>(m_textureHeight);
  const GlyphData* space = HeldGlyph(0x20);
  // Alternates between the caller's colour and m_secondColour at each toggle, and the state
  // carries over from line to line.
  uint32_t current = colour;

  for (int32_t k = 0; k < lineCount; ++k) {
    TextLine& line = lines[k];
    const float y = blockTop + static_cast<float>(k) * step;
    float x = left;
    // Uses the width MeasureSpan stored; kCentreX is tested first, so it wins over kRight.
    if (flags & kCentreX)
      x = left + (boxWidth - line.width) / 2.0f;
    else if (flags & kRight)
      x = left + boxWidth - line.width;
    // Kept for the underline pass below.
    line.x = x;
    line.y = y;
    float pen = x;
    const int32_t end = std::min(line.end, kMaxChars);
    for (int32_t c = std::max(line.start, 0); c < end; ++c) {
      const GlyphData* g = glyphs[c];
      // A control code without a glyph record is skipped here, so a tab or gap moves the pen only
      // when the font holds a record for it.
      if (!g) continue;
      switch (g->code) {
        case kTab:
          pen += static_cast<float>(kTabAdvance);
          continue;
        case kColourToggle:
          current = current == colour ? m_secondColour : colour;
          continue;
        case kSpaceGap:
          if (space) pen += static_cast<float>(space->width);
          continue;
        case kLineFeed:
          continue;
        default:
          break;
      }
      // Quad positions are floored to whole pixels. preOffset shifts only the quad, while the pen
      // then moves by width plus offset.
      const float gx = std::floor(pen + static_cast<float>(g->preOffset));
      const float gy = std::floor(y);
      const float gw = std::floor(static_cast<float>(g->width));
      const float gh = std::floor(static_cast<float>(g->height));
      if (draw && vertexCount + 6 <= kScratchVertexCount) {
        const uint32_t c32 = MaskColour(current, m_colourMask);
        // Vertices add the screen offset and half a pixel; the bounds below leave both out.
        const float x0 = ox + gx + 0.5f, y0 = oy + gy + 0.5f;
        const float x1 = ox + gx + gw + 0.5f, y1 = oy + gy + gh + 0.5f;
        const float u0 = g->u, v0 = g->v;
        // u spans the glyph's pixel width over the texture width: a 16-pixel glyph on a 256-wide
        // texture covers 0.0625.
        const float u1 = g->u + gw / texW, v1 = g->v + gh / texH;
        ScreenVertex* v = vertices + vertexCount;
        auto set = [&](ScreenVertex& sv, float px, float py, float tu, float tv) {
          sv.x = px, sv.y = py, sv.z = 0.0f, sv.rhw = 1.0f, sv.colour = c32, sv.u = tu, sv.v = tv;
        };
        set(v[0], x0, y1, u0, v1);
        set(v[1], x0, y0, u0, v0);
        set(v[2], x1, y1, u1, v1);
        set(v[3], x1, y0, u1, v0);
        set(v[4], x1, y1, u1, v1);
        set(v[5], x0, y0, u0, v0);
        vertexCount += 6;
      }
      any = true;
      m_bounds[0] = std::min(m_bounds[0], gx);
      m_bounds[1] = std::min(m_bounds[1], gy);
      m_bounds[2] = std::max(m_bounds[2], gx + gw);
      m_bounds[3] = std::max(m_bounds[3], gy + gh);
      pen += gw + static_cast<float>(g->offset);
    }
  }
  Graphics* graphics = Graphics::GetInstance();
  if (draw && vertexCount > 0 && graphics) graphics->DrawVertices(vertices, vertexCount, Graphics::TriangleList);
  // A layout with no placed glyph reports zero bounds, so measuring it gives position and size of
  // 0.
  if (!any) m_bounds[0] = m_bounds[1] = m_bounds[2] = m_bounds[3] = 0.0f;
  // Reuses the scratch buffer after the glyphs are drawn. Each line gets a black bar 3/4 of the
  // font height down, as wide as its measured width and 1/600 of the screen high.
  if (draw && m_underline && lineCount > 0 && graphics) {
    int32_t count = 0;
    for (int32_t k = 0; k < lineCount; ++k) {
      const TextLine& line = lines[k];
      count += BuildQuad(vertices + count, 0xFF000000u,
                         math::Vec2(line.x / W, (line.y + static_cast<float>(m_height) * 0.75f) / H),
                         math::Vec2(line.width / W, 1.0f / 600.0f), math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f));
    }
    graphics->DrawVertices(vertices, count, Graphics::TriangleList);
  }
}
