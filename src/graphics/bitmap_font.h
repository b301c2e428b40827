#pragma once
// A font whose glyphs are cut from one picture, described by a Lua file ("fonts/smallfont.lua").
#include <string>

#include "graphics/font.h"

class Image;
struct lua_State;

class BitmapFont : public Font {
 public:
  BitmapFont() = default;
  ~BitmapFont() override;

  // The face is the description file; the other values are ignored.
  bool Setup(const std::string& file, int32_t width, int32_t height, uint8_t setupFlag, int32_t weight) override;
  bool Create(const std::string& face, int32_t width, int32_t height, int32_t weight, int32_t charset) override;
  void DrawTextW(std::u16string_view text, const math::Vec2& position, const math::Vec2& box, uint32_t flags,
                 uint32_t colour, int32_t unused = 0) override;
  bool Recreate() override;
  void BindTexture() override;
  virtual bool LoadDescription(const std::string& file);

  const std::string& GetPictureFile() const { return m_pictureFile; }
  Image* GetPicture() const { return m_pPicture; }

 private:
  // The globals of a description that ran: "Offset", "Img" (the picture, loaded here) and
  // "Font" (the glyphs); false when the picture does not load.
  bool ReadDescription(lua_State* L);

  std::string m_pictureFile;
  Image* m_pPicture = nullptr;
  TextLine m_lines[kMaxLines];
  GlyphData* m_glyphTable[kMaxChars] = {};
};
