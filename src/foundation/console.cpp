/*
 * Keeps a single console that is tied to the log from its construction: every log text goes
 * through LogCallback into Print, which holds the newest kMaxLines lines. Init creates the
 * long-lived Lua state, runs the console file, reads layout numbers from the global table
 * "Console" and registers Do and GetConsole with Lua. KeyDown runs bound commands, toggles the
 * view with F11 and edits the prompt, while Char appends typed characters. Render draws the
 * background quad, then the lines from newest upwards, then the prompt.
 */
#include "foundation/console.h"

#include <lua.hpp>

#include "foundation/log.h"
#include "foundation/scripthelper.h"
#include "graphics/font.h"
#include "graphics/font_manager.h"
#include "graphics/graphics.h"
#include "graphics/image.h"
#include "platform/lua/bind.h"
#include "platform/lua/lua_loader.h"
#include "platform/window/virtual_keys.h"

namespace console {

void LogCallback(const char* text) {
  if (text) Console::GetInstance().Print(text);
}

Console& Console::GetInstance() {
  // Built on the first call, which is also when the log callback is installed.
  static Console instance;
  return instance;
}

Console* GetConsole() { return &Console::GetInstance(); }

Console::Console() { util::Log::GetInstance().SetCallback(&LogCallback); }

Console::~Console() {
  // The log outlives the console at process exit: stop sending texts here.
  util::Log::GetInstance().SetCallback(nullptr);
}

namespace {

Image* LoadPicture(const std::string& file) {
  Graphics* g = Graphics::GetInstance();
  return g ? g->LoadImage(file) : nullptr;
}

}  // namespace

bool Console::Init(const std::string& consoleFile) {
  // A second Init reuses the existing state instead of creating another.
  if (!m_pLuaState) m_pLuaState = script::CreateLuaState();
  if (!m_pLuaState) {
    LOG_ERROR << "Unable to create the console's Lua state";
    return false;
  }
  // A console file that fails only warns; the member defaults then stay in force.
  if (!script::RunScriptFile(m_pLuaState, consoleFile)) LOG_WARNING << "Unable to open Console file " << consoleFile;
  SetBackground("ui_img/blue.png");
  const script::LuaObject table = script::GetGlobal(m_pLuaState, "Console");
  // Each missing key keeps the current member value.
  m_textHeight = script::GetFloat(table, "TextHeight", m_textHeight);
  m_promptPos = script::GetFloat(table, "PromptPos", m_promptPos);
  m_backgroundHeight = script::GetFloat(table, "BackgroundHeight", m_backgroundHeight);
  RegisterLuaClass(m_pLuaState);
  return true;
}

void Console::Shutdown() {
  delete m_pBackground;
  m_pBackground = nullptr;
  // After this, Do does nothing because the state is null.
  script::CloseLuaState(m_pLuaState);
  m_pLuaState = nullptr;
}

void Console::Do(const std::string& line) {
  if (!m_pLuaState || line.empty()) return;
  // Copied first: the line may be one of ours that the script changes.
  const std::string text = line;
  lua::RunChunk(m_pLuaState, text, text.c_str());
  // The echo comes after running, so anything the chunk logs appears above the echoed line.
  if (m_echo) Print(text);
}

void Console::Print(const std::string& text) {
  if (text.empty()) return;
  std::string line = text;
  // Only one trailing newline is stripped.
  if (line.back() == '\n') line.pop_back();
  m_lines.push_back(std::move(line));
  while (m_lines.size() > kMaxLines) m_lines.erase(m_lines.begin());
}

void Console::BindKey(int32_t key, const std::string& command) {
  for (KeyBinding& b : m_bindings) {
    if (b.key == key) {
      b.command = command;
      return;
    }
  }
  m_bindings.push_back(KeyBinding{key, command});
}

void Console::SetBackground(const std::string& imageFile) {
  // A picture that does not load leaves no background: the output is drawn without the quad.
  Image* picture = LoadPicture(imageFile);
  delete m_pBackground;
  m_pBackground = picture;
}

void Console::KeyDown(const input::KeyState& key) {
  // Bound keys work whether the console is open, closed or disabled. A command may change
  // the bindings: walk by index and copy the command before running it.
  for (size_t i = 0; i < m_bindings.size(); ++i) {
    if (m_bindings[i].key != key.key) continue;
    const std::string command = m_bindings[i].command;
    if (m_pLuaState && !command.empty()) Do(command);
  }
  if (m_disabled) return;
  if (!m_shown) {
    // The F11 press that opens the console is not handled further.
    if (key.key == VK_F11) m_shown = 1;
    return;
  }
  switch (key.key) {
    case VK_BACK:
      if (!m_input.empty()) m_input.pop_back();
      break;
    case VK_RETURN: {
      const std::string line = m_input;
      Print(line);
      Do(line);
      m_history.push_back(line);
      // The index points one past the newest entry, so the first Up recalls the newest line.
      m_historyIndex = static_cast<uint32_t>(m_history.size());
      m_input.clear();
      break;
    }
    case VK_UP:
      // With three entries, index 3 becomes 2 on Up, and Up stops at 0.
      if (m_historyIndex > 0 && m_historyIndex <= m_history.size()) {
        --m_historyIndex;
        m_input = m_history[m_historyIndex];
      }
      break;
    case VK_DOWN:
      // Down moves only while a newer entry exists; from the newest entry the input is left as it
      // is.
      if (m_history.size() > m_historyIndex + 1u) {
        ++m_historyIndex;
        m_input = m_history[m_historyIndex];
      }
      break;
    case VK_INSERT:
      // Shift+Insert appends the clipboard text to the prompt.
      if (input::IsShiftDown()) {
        std::string text;
        if (input::GetClipboardText(text)) m_input += text;
      }
      break;
    case VK_F11:
      m_shown = 0;
      break;
    default:
      break;
  }
}

void Console::Char(int32_t code) {
  if (!m_shown || m_disabled) return;
  // Printable 7-bit characters only.
  if (code >= 32 && code < 128) m_input += static_cast<char>(code);
}

void Console::Render() {
  if (m_disabled || !m_shown) return;
  FontManager& fonts = FontManager::GetInstance();
  Font* font = fonts.GetDefaultFont();
  Graphics* g = Graphics::GetInstance();
  if (!font || !g) return;

  if (m_pBackground) {
    m_pBackground->Update();
    g->BindTexture(0, m_pBackground);
    g->SetRenderState(Graphics::AlphaBlend, 1);
    g->SetRenderState(Graphics::SrcBlend, Graphics::SrcAlpha);
    g->SetRenderState(Graphics::DestBlend, Graphics::InvSrcAlpha);
    ScreenVertex* v = GetScratchVertices();
    const int32_t n = BuildQuad(v, 0xFFFFFFFFu, math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, m_backgroundHeight),
                                math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f));
    g->DrawVertices(v, n, Graphics::TriangleList);
  }

  constexpr uint32_t kLayout = 64;
  const math::Vec2 box(1.0f, 1.0f);
  float y = m_textHeight;
  // Drawing can log (a glyph no font has), and every log line is printed here: walk a copy.
  const std::vector<std::string> lines = m_lines;
  // Lines are laid out from newest upwards, stopping once y reaches the top.
  for (auto it = lines.rbegin(); it != lines.rend() && y > 0.0f; ++it) {
    math::Vec2 pos(0.0f, 0.0f), size(0.0f, 0.0f);
    font->MeasureText(*it, box, pos, size, kLayout);
    // Each line moves up by its measured height less 5 design pixels, so neighbouring lines
    // overlap slightly.
    y -= size.y - 5.0f * ScreenMetrics.InvHeight;
    font->DrawText(*it, math::Vec2(0.02f, y), box, kLayout, 0xFFFFFFFFu);
  }

  // The prompt sits one line height above the bottom of the background.
  fonts.PrintWithFont(math::Vec2(0.01f, m_backgroundHeight - font->GetLineHeight()), font, "%s", m_input.c_str());
  fonts.Render();
}

void Console::RegisterLuaClass(lua_State* L) {
  if (!L) return;
  // Lua sees only the method "do" on the class.
  lua::Class<Console>(L, "Console").Method("do", &Console::Do);
  lua::Def(L, "GetConsole", &GetConsole);
}

}  // namespace console
