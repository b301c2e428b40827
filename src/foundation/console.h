#pragma once
// The debug console: owner of the program's one long-lived Lua state, a view of the last
// log lines, a prompt for typed Lua lines with history and paste, and key-bound lines.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/keyboard_manager.h"

struct lua_State;
class Image;

namespace console {

struct KeyBinding {
  int32_t key = 0;  // virtual-key code
  std::string command;
};

// The session log's text callback: every log text is printed in the console.
void LogCallback(const char* text);

class Console : public input::KeyboardListener {
 public:
  static constexpr size_t kMaxLines = 50;

  static Console& GetInstance();
  ~Console() override;

  // Creates the global Lua state, runs the console file in it, loads the background and
  // reads the table "Console"; registers the Lua class. Called once at start-up.
  bool Init(const std::string& consoleFile);
  // Deletes the background and closes the Lua state (the application's shutdown).
  void Shutdown();

  // Runs a line in the global state (nothing without a state or for an empty line).
  void Do(const std::string& line);
  void Print(const std::string& text);
  // Replaces the command of an existing binding of the key, otherwise adds one.
  void BindKey(int32_t key, const std::string& command);
  void SetDisabled(bool disabled) { m_disabled = disabled ? 1 : 0; }
  void SetBackground(const std::string& imageFile);
  void Render();

  void KeyDown(const input::KeyState& key) override;
  void Char(int32_t code) override;

  lua_State* GetLuaState() const { return m_pLuaState; }
  bool IsShown() const { return m_shown != 0; }
  bool IsDisabled() const { return m_disabled != 0; }
  void SetEcho(bool echo) { m_echo = echo ? 1 : 0; }
  const std::vector<std::string>& GetLines() const { return m_lines; }
  const std::string& GetInput() const { return m_input; }
  const std::vector<std::string>& GetHistory() const { return m_history; }
  const std::vector<KeyBinding>& GetBindings() const { return m_bindings; }
  float GetTextHeight() const { return m_textHeight; }
  float GetPromptPos() const { return m_promptPos; }
  float GetBackgroundHeight() const { return m_backgroundHeight; }

  // Lua class "Console" and the global "GetConsole".
  static void RegisterLuaClass(lua_State* L);

 private:
  Console();

  uint8_t m_shown = 0;
  uint8_t m_disabled = 0;
  uint8_t m_echo = 1;
  Image* m_pBackground = nullptr;
  std::vector<std::string> m_lines;
  std::string m_input;
  lua_State* m_pLuaState = nullptr;
  float m_promptPos = 0.4f;
  float m_backgroundHeight = 0.45f;
  float m_textHeight = 0.35f;
  uint32_t m_historyIndex = 0;
  std::vector<std::string> m_history;
  std::vector<KeyBinding> m_bindings;
};

// The console (also the Lua global "GetConsole").
Console* GetConsole();

}  // namespace console
