/*
 * Keeps a name-keyed, case-insensitive set of fonts and a queue of formatted texts that the Print
 * calls fill during a frame and Render draws and then empties. Init registers the .ttf files found
 * in "fonts" with the rasteriser and may create the "Default" font. Shutdown drops the queue and
 * the fonts, then unregisters those files. New fonts come from the current Graphics renderer, or
 * are bitmap fonts. An entry queued without a font gets the default font at Render time, which
 * falls back to "SmallFont" or to the first non-null font. m_printColour applies to entries queued
 * while it is set and returns to white after each Render.
 */
#include "graphics/font_manager.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "foundation/log.h"
#include "graphics/bitmap_font.h"
#include "graphics/font.h"
#include "graphics/graphics.h"
#include "platform/fontraster/font_raster.h"

FontManager& FontManager::GetInstance() {
  // Made on first use. Its destructor runs Shutdown at exit, and a second Shutdown finds every
  // member already empty.
  static FontManager instance;
  return instance;
}

FontManager::FontManager() {
  SetOwns(true);
  SetCaseInsensitive(true);
}

FontManager::~FontManager() { Shutdown(); }

bool FontManager::Init(const std::string& face, int32_t width, int32_t height) {
  std::error_code ec;
  std::vector<std::string> names;
  // The error_code overloads make a missing or unreadable "fonts" directory yield no files instead
  // of throwing. The names are sorted afterwards, so the order of registration does not depend on
  // the order of the directory.
  for (const auto& entry : std::filesystem::directory_iterator("fonts", ec)) {
    if (!entry.is_regular_file(ec)) continue;
    std::string name = entry.path().filename().string();
    std::string lower = name;
    // ASCII-only lowering lets ".TTF" or ".Ttf" match too. The size test leaves out a file named
    // only ".ttf".
    for (char& c : lower)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".ttf") == 0) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const std::string path = "fonts/" + name;
    // Only the files the rasteriser accepted are remembered, so Shutdown removes exactly those.
    if (fontraster::AddFontResource(path)) m_fontFiles.push_back(path);
  }
  if (!face.empty()) {
    // Weight 500 and charset 0. An empty face skips this step, and Init returns true even when no
    // file was registered.
    m_pDefaultFont = CreateFont("Default", face, width, height, 500, 0);
  }
  return true;
}

void FontManager::Shutdown() {
  // The pointer and the queue are cleared before Clear(), so neither of them refers to a font that
  // Clear has removed.
  m_pDefaultFont = nullptr;
  m_queue.clear();
  Clear();
  for (const std::string& path : m_fontFiles) fontraster::RemoveFontResource(path);
  m_fontFiles.clear();
}

Font* FontManager::CreateFont(const std::string& name, const std::string& face, int32_t width, int32_t height,
                              int32_t weight, int32_t charset) {
  if (name.empty() || face.empty()) return nullptr;
  // A duplicate name returns the existing font unchanged; the new face, size and weight are
  // ignored.
  if (Font* existing = Find(name)) return existing;
  Graphics* graphics = Graphics::GetInstance();
  // With no renderer yet, this gives null, which is logged and returned.
  Font* font = graphics ? graphics->CreateFont(name) : nullptr;
  if (!font) {
    LOG_ERROR << "Unable to create font " << name;
    return nullptr;
  }
  font->Create(face, width, height, weight, charset);
  Add(name, font);
  return font;
}

Font* FontManager::LoadBitmapFont(const std::string& name, const std::string& file) {
  if (Font* existing = Find(name)) return existing;
  auto* font = new BitmapFont();
  font->SetName(name);
  font->Setup(file, 0, 0, 0, 0);
  Add(name, font);
  return font;
}

void FontManager::DeleteFont(const std::string& name) {
  Font* font = Find(name);
  if (!font) return;
  // Queued entries that name this font are dropped before Remove, so Render never draws through
  // it.
  m_queue.erase(std::remove_if(m_queue.begin(), m_queue.end(), [font](const PrintEntry& e) { return e.font == font; }),
                m_queue.end());
  if (m_pDefaultFont == font) m_pDefaultFont = nullptr;
  Remove(name, true);
}

void FontManager::Queue(const math::Vec2& position, Font* font, const char* format, va_list args) {
  char buffer[1024];
  // vsnprintf returns the full length it wanted, so the text is cut to 1023 chars. A 1500-char
  // result keeps 1023; a negative result gives empty text, and so does a null format.
  const int n = std::vsnprintf(buffer, sizeof(buffer), format ? format : "", args);
  PrintEntry entry;
  entry.text.assign(buffer, n < 0 ? 0 : std::min<size_t>(static_cast<size_t>(n), sizeof(buffer) - 1));
  entry.font = font;
  entry.position = position;
  entry.colour = m_printColour;
  m_queue.push_back(std::move(entry));
}

void FontManager::Print(const math::Vec2& position, const char* format, ...) {
  va_list args;
  va_start(args, format);
  Queue(position, nullptr, format, args);
  va_end(args);
}

void FontManager::PrintWithFont(const math::Vec2& position, Font* font, const char* format, ...) {
  va_list args;
  va_start(args, format);
  Queue(position, font, format, args);
  va_end(args);
}

void FontManager::PrintCentered(Font* font, const math::Vec2& position, const char* format, ...) {
  // The fallback happens here, because measuring needs a font. With neither a font nor a default,
  // the entry is queued uncentred.
  if (!font) font = m_pDefaultFont;
  char buffer[1024];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buffer, sizeof(buffer), format ? format : "", args);
  va_end(args);
  PrintEntry entry;
  entry.text.assign(buffer, n < 0 ? 0 : std::min<size_t>(static_cast<size_t>(n), sizeof(buffer) - 1));
  entry.font = font;
  entry.colour = m_printColour;
  entry.position = position;
  if (font) {
    math::Vec2 pos = position;
    math::Vec2 size(0.0f, 0.0f);
    font->MeasureText(entry.text, math::Vec2(1.0f, 1.0f), pos, size, 0);
    // The position moves back by half the measured size: text measuring (200, 20) at (400, 300) is
    // queued at (300, 290).
    entry.position = math::Vec2(position.x - size.x * 0.5f, position.y - size.y * 0.5f);
  }
  m_queue.push_back(std::move(entry));
}

void FontManager::Render() {
  // The fallback choice is stored, so it stays the default for later frames as well, not only for
  // this one.
  if (!m_pDefaultFont) {
    LOG_WARNING << "Invalid default font!";
    if (Empty()) {
      LOG_WARNING << "No valid fonts!!";
      return;
    }
    m_pDefaultFont = Find("SmallFont");
    if (!m_pDefaultFont) {
      for (auto& kv : *this) {
        if (kv.second) {
          m_pDefaultFont = kv.second;
          break;
        }
      }
    }
    if (!m_pDefaultFont) return;
  }
  for (PrintEntry& entry : m_queue) {
    // Entries queued without a font draw with the default as it is now, not as it was when they
    // were queued.
    if (!entry.font) entry.font = m_pDefaultFont;
    entry.font->DrawText(entry.text, entry.position, math::Vec2(1.0f, 1.0f), 0, entry.colour);
  }
  m_queue.clear();
  // The print colour lasts until the next Render, then returns to opaque white.
  m_printColour = 0xFFFFFFFFu;
  m_pDefaultFont->OnFrameEnd();
}
