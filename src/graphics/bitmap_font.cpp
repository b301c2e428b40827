/*
 * Loads a font whose glyphs are cut from one picture, described by a Lua data file.
 * LoadDescription runs the file and ReadDescription reads its globals: the line gap, the picture
 * (loaded through the renderer) and a hash of glyphs keyed by character code. Each glyph's pixel
 * rectangle becomes texture coordinates by dividing by the picture size. Create and Recreate do
 * nothing and succeed. DrawTextW wraps the text to the box width in pixels and hands the lines to
 * the Font base to draw.
 */
#include "graphics/bitmap_font.h"

#include <cmath>

#include "foundation/log.h"
#include "foundation/scripthelper.h"
#include "graphics/graphics.h"
#include "graphics/image.h"

namespace {

// A number truncated toward zero, or the default for anything else or out of range.
int32_t ToInt(const script::LuaObject& value, int32_t def) {
  if (!value.IsNumber()) return def;
  const double d = std::trunc(value.GetNumber());
  // NaN fails both comparisons and gives the default, as does 3e9; -7.8 truncates to -7.
  return d >= -2147483648.0 && d <= 2147483647.0 ? static_cast<int32_t>(d) : def;
}

int32_t IntField(const script::LuaObject& table, const char* key, int32_t def) { return ToInt(table[key], def); }

}  // namespace

BitmapFont::~BitmapFont() { delete m_pPicture; }

bool BitmapFont::Setup(const std::string& file, int32_t, int32_t, uint8_t, int32_t) { return LoadDescription(file); }

bool BitmapFont::Create(const std::string&, int32_t, int32_t, int32_t, int32_t) { return true; }

bool BitmapFont::Recreate() { return true; }

void BitmapFont::BindTexture() {
  // A picture whose GetSurface is null is not bound, which holds for every AVI picture.
  if (m_pPicture && m_pPicture->GetSurface()) m_pPicture->Bind(0);
}

// The description is read with raw access only: no metamethod of the file runs.
bool BitmapFont::LoadDescription(const std::string& file) {
  lua_State* L = script::RunDataFile(file);
  if (!L) {
    LOG_ERROR << "Unable to load font file " << file << "!";
    return false;
  }
  // The state is closed whatever the result, since everything kept is copied out into members
  // first.
  const bool read = ReadDescription(L);
  script::CloseLuaState(L);
  return read;
}

bool BitmapFont::ReadDescription(lua_State* L) {
  m_lineGap = ToInt(script::GetGlobal(L, "Offset"), 0);
  const std::string picture = script::ToString(script::GetGlobal(L, "Img"), "");
  m_pictureFile = picture;
  Image* image = nullptr;
  if (!picture.empty()) {
    if (Graphics* graphics = Graphics::GetInstance()) image = graphics->LoadImage(picture);
  }
  // On failure the previous picture and glyphs stay, but the line gap and the picture name are
  // already replaced.
  if (!image) return false;
  delete m_pPicture;
  m_pPicture = image;
  m_textureWidth = image->GetWidth();
  m_textureHeight = image->GetHeight();
  // A zero-sized picture divides by 1 instead, so u and v are then plain pixel values.
  const float pw = static_cast<float>(m_textureWidth > 0 ? m_textureWidth : 1);
  const float ph = static_cast<float>(m_textureHeight > 0 ? m_textureHeight : 1);

  const script::LuaObject list = script::GetGlobal(L, "Font");
  // Entries 1 to the list length are read; entries that are not tables are skipped.
  const int count = list.GetLength();
  bool first = true;
  for (int i = 1; i <= count; ++i) {
    const script::LuaObject e = list[i];
    if (!e.IsTable()) continue;
    auto* g = new GlyphData();
    g->x = IntField(e, "x", 0);
    g->y = IntField(e, "y", 0);
    g->width = IntField(e, "w", 0);
    g->height = IntField(e, "h", 0);
    g->offset = IntField(e, "Offset", 0);
    g->preOffset = IntField(e, "PreOffset", 0);
    const int32_t u1 = IntField(e, "u1", 0), v1 = IntField(e, "v1", 0);
    g->cellX = u1;
    g->cellY = v1;
    g->cellWidth = IntField(e, "u2", 0) - u1;
    g->cellHeight = IntField(e, "v2", 0) - v1;
    // With a 256-pixel-wide picture, x 64 and w 16 give u 0.25 and uSpan 0.0625.
    g->u = static_cast<float>(g->x) / pw;
    g->v = static_cast<float>(g->y) / ph;
    g->uSpan = static_cast<float>(g->width) / pw;
    g->vSpan = static_cast<float>(g->height) / ph;
    g->time = 0.0f;
    g->pending = 0;
    const std::string glyph = script::GetString(e, "Glyph", "");
    // Only the first byte of Glyph counts; an empty string or a zero first byte falls back to
    // GlyphID.
    int32_t code = glyph.empty() ? 0 : static_cast<unsigned char>(glyph[0]);
    if (code == 0) code = IntField(e, "GlyphID", 0);
    // Height is the tallest of all table entries, including those dropped below; the first entry
    // replaces any earlier height.
    if (first || g->height > m_height) m_height = g->height;
    first = false;
    // Codes 1 to 65535 are kept, and the first entry for a code wins; later duplicates are
    // deleted.
    if (code <= 0 || code > 0xFFFF || m_glyphs.FindHash(static_cast<uint32_t>(code))) {
      delete g;
    } else {
      g->code = static_cast<uint16_t>(code);
      m_glyphs.AddHash(g->code, g);
    }
  }
  return true;
}

void BitmapFont::DrawTextW(std::u16string_view text, const math::Vec2& position, const math::Vec2& box,
                           uint32_t flags, uint32_t colour, int32_t) {
  // An empty text or a box almost zero wide draws nothing.
  if (box.x <= 0.00001f || text.empty()) return;
  int32_t lines = 0, chars = 0;
  // The box width is a screen fraction: on an 800-pixel screen, 0.5 wraps at 400 pixels.
  WrapText(text, static_cast<int32_t>(static_cast<float>(ScreenMetrics.Width) * box.x), m_lines, m_glyphTable, lines,
           chars);
  DrawLines(position, box, colour, m_lines, m_glyphTable, lines, flags, true);
}
