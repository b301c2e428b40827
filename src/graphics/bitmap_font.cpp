#include "graphics/bitmap_font.h"

#include <lua.hpp>

#include <cmath>

#include "foundation/log.h"
#include "foundation/scripthelper.h"
#include "graphics/graphics.h"
#include "graphics/image.h"

namespace {

// A number field truncated toward zero, or the default.
int32_t IntField(lua_State* L, int table, const char* key, int32_t def) {
  lua_getfield(L, table, key);
  int32_t v = def;
  if (lua_type(L, -1) == LUA_TNUMBER) {
    const double d = std::trunc(lua_tonumber(L, -1));
    if (d >= -2147483648.0 && d <= 2147483647.0) v = static_cast<int32_t>(d);
  }
  lua_pop(L, 1);
  return v;
}

}  // namespace

BitmapFont::~BitmapFont() { delete m_pPicture; }

bool BitmapFont::Setup(const std::string& file, int32_t, int32_t, uint8_t, int32_t) { return LoadDescription(file); }

bool BitmapFont::Create(const std::string&, int32_t, int32_t, int32_t, int32_t) { return true; }

bool BitmapFont::Recreate() { return true; }

void BitmapFont::BindTexture() {
  if (m_pPicture && m_pPicture->GetSurface()) m_pPicture->Bind(0);
}

bool BitmapFont::LoadDescription(const std::string& file) {
  lua_State* L = script::RunDataFile(file);
  if (!L) {
    LOG_ERROR << "Unable to load font file " << file << "!";
    return false;
  }
  lua_getglobal(L, "Offset");
  m_lineGap = lua_type(L, -1) == LUA_TNUMBER ? static_cast<int32_t>(lua_tonumber(L, -1)) : 0;
  lua_pop(L, 1);
  lua_getglobal(L, "Img");
  std::string picture;
  if (lua_type(L, -1) == LUA_TSTRING) picture = lua_tostring(L, -1);
  lua_pop(L, 1);
  m_pictureFile = picture;
  Image* image = nullptr;
  if (!picture.empty()) {
    if (Graphics* graphics = Graphics::GetInstance()) image = graphics->LoadImage(picture);
  }
  if (!image) {
    script::CloseLuaState(L);
    return false;
  }
  delete m_pPicture;
  m_pPicture = image;
  m_textureWidth = image->GetWidth();
  m_textureHeight = image->GetHeight();
  const float pw = static_cast<float>(m_textureWidth > 0 ? m_textureWidth : 1);
  const float ph = static_cast<float>(m_textureHeight > 0 ? m_textureHeight : 1);

  lua_getglobal(L, "Font");
  if (lua_istable(L, -1)) {
    const int list = lua_gettop(L);
    const int count = static_cast<int>(lua_objlen(L, list));
    bool first = true;
    for (int i = 1; i <= count; ++i) {
      lua_rawgeti(L, list, i);
      if (lua_istable(L, -1)) {
        const int e = lua_gettop(L);
        auto* g = new GlyphData();
        g->x = IntField(L, e, "x", 0);
        g->y = IntField(L, e, "y", 0);
        g->width = IntField(L, e, "w", 0);
        g->height = IntField(L, e, "h", 0);
        g->offset = IntField(L, e, "Offset", 0);
        g->preOffset = IntField(L, e, "PreOffset", 0);
        const int32_t u1 = IntField(L, e, "u1", 0), v1 = IntField(L, e, "v1", 0);
        g->cellX = u1;
        g->cellY = v1;
        g->cellWidth = IntField(L, e, "u2", 0) - u1;
        g->cellHeight = IntField(L, e, "v2", 0) - v1;
        g->u = static_cast<float>(g->x) / pw;
        g->v = static_cast<float>(g->y) / ph;
        g->uSpan = static_cast<float>(g->width) / pw;
        g->vSpan = static_cast<float>(g->height) / ph;
        g->time = 0.0f;
        g->pending = 0;
        int32_t code = 0;
        lua_getfield(L, e, "Glyph");
        size_t len = 0;
        const char* s = lua_type(L, -1) == LUA_TSTRING ? lua_tolstring(L, -1, &len) : nullptr;
        if (s && len > 0) code = static_cast<unsigned char>(s[0]);
        lua_pop(L, 1);
        if (code == 0) code = IntField(L, e, "GlyphID", 0);
        if (first || g->height > m_height) m_height = g->height;
        first = false;
        if (code <= 0 || code > 0xFFFF || m_glyphs.FindHash(static_cast<uint32_t>(code))) {
          delete g;
        } else {
          g->code = static_cast<uint16_t>(code);
          m_glyphs.AddHash(g->code, g);
        }
      }
      lua_pop(L, 1);
    }
  }
  lua_pop(L, 1);
  script::CloseLuaState(L);
  return true;
}

void BitmapFont::DrawTextW(std::u16string_view text, const math::Vec2& position, const math::Vec2& box,
                           uint32_t flags, uint32_t colour, int32_t) {
  if (box.x <= 0.00001f || text.empty()) return;
  int32_t lines = 0, chars = 0;
  WrapText(text, static_cast<int32_t>(static_cast<float>(ScreenMetrics.Width) * box.x), m_lines, m_glyphTable, lines,
           chars);
  DrawLines(position, box, colour, m_lines, m_glyphTable, lines, flags, true);
}
