#pragma once
// All fonts by name, and the queue of texts printed during a frame.
#include <cstdarg>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/math.h"
#include "foundation/named_set.h"

class Font;

class FontManager : public num::NamedSet<Font*> {
 public:
  struct PrintEntry {
    std::string text;
    Font* font = nullptr;
    math::Vec2 position;
    uint32_t colour = 0xFFFFFFFFu;
  };

  static FontManager& GetInstance();
  ~FontManager() override;

  // Registers "fonts/*.ttf" for the process and, with a face, makes the font "Default".
  bool Init(const std::string& face, int32_t width, int32_t height);
  void Shutdown();
  Font* CreateFont(const std::string& name, const std::string& face, int32_t width, int32_t height, int32_t weight,
                   int32_t charset);
  Font* LoadBitmapFont(const std::string& name, const std::string& file);
  // Deletes a font by name; texts queued with it are dropped and it stops being the default.
  void DeleteFont(const std::string& name);

  void Print(const math::Vec2& position, const char* format, ...) __attribute__((format(printf, 3, 4)));
  void PrintWithFont(const math::Vec2& position, Font* font, const char* format, ...)
      __attribute__((format(printf, 4, 5)));
  void PrintCentered(Font* font, const math::Vec2& position, const char* format, ...)
      __attribute__((format(printf, 4, 5)));
  // Draws and empties the queue.
  void Render();

  Font* GetDefaultFont() const { return m_pDefaultFont; }
  void SetDefaultFont(Font* font) { m_pDefaultFont = font; }
  uint32_t m_printColour = 0xFFFFFFFFu;
  const std::vector<PrintEntry>& GetQueue() const { return m_queue; }

 private:
  FontManager();
  void Queue(const math::Vec2& position, Font* font, const char* format, va_list args);

  Font* m_pDefaultFont = nullptr;
  std::vector<PrintEntry> m_queue;
  std::vector<std::string> m_fontFiles;
};
