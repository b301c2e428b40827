#pragma once
// Shared set-up of the widget-kind, mover and popup tests: a recording renderer, the console's
// Lua state with the engine's script classes, and a recording audio back end.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <string>
#include <vector>

#include "audio/audio_manager.h"
#include "platform/lua/bind.h"
#include "foundation/console.h"
#include "foundation/log.h"
#include "foundation/scripthelper.h"
#include "foundation/write_lua.h"
#include "graphics/font.h"
#include "foundation/script_bindings.h"
#include "support/fake_graphics.h"
#include "support/log_capture.h"
#include "support/test_env.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"
#include "../audio/fake_audio.h"

namespace uitest {

using LogCapture = testenv::LogCapture;

// The console's state, made once per process, with the classes scripts use here.
inline lua_State* Lua() {
  static lua_State* s_L = [] {
    util::Log::GetInstance().SetDebuggerOutput(false);
    console::Console& c = console::Console::GetInstance();
    c.Init("scripts/no_console_here.lua");
    lua_State* L = c.GetLuaState();
    script::RegisterMathLua(L);
    ui::UIManager::RegisterLua(L);
    return L;
  }();
  return s_L;
}

inline void Do(const std::string& text) {
  Lua();
  console::Console::GetInstance().Do(text);
}

inline double Number(const char* global) {
  lua_State* L = Lua();
  lua_getglobal(L, global);
  double v = lua_isnumber(L, -1) ? lua_tonumber(L, -1) : -1.0;
  lua_pop(L, 1);
  return v;
}

inline std::string String(const char* global) {
  lua_State* L = Lua();
  lua_getglobal(L, global);
  std::string v = lua_isstring(L, -1) ? lua_tostring(L, -1) : "<nil>";
  lua_pop(L, 1);
  return v;
}

inline bool IsNil(const char* global) {
  lua_State* L = Lua();
  lua_getglobal(L, global);
  bool nil = lua_isnil(L, -1);
  lua_pop(L, 1);
  return nil;
}

inline void SetGlobal(const char* name, ui::UIWidget* w) {
  lua_State* L = Lua();
  lua::Push(L, w);
  lua_setglobal(L, name);
}

// Sound events played through a recording back end while the object lives.
struct SoundLog {
  testaudio::FakeAudio audio;
  SoundLog() { audio::AudioManager::GetInstance()->SetBackEnd(&audio); }
  ~SoundLog() { audio::AudioManager::GetInstance()->SetBackEnd(nullptr); }
  std::vector<std::string> Events() const {
    std::vector<std::string> out;
    for (const auto& p : audio.plays)
      if (p.what == "event") out.push_back(p.name);
    return out;
  }
};

// A table of a short-lived state, as panel files are read.
class Table {
 public:
  explicit Table(const std::string& body) : m_L(script::CreateLuaState()) {
    luaL_dostring(m_L, ("T = " + body).c_str());
    m_t = script::GetGlobal(m_L, "T");
  }
  ~Table() {
    m_t = script::LuaObject();
    script::CloseLuaState(m_L);
  }
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;
  const script::LuaObject& Get() const { return m_t; }

 private:
  lua_State* m_L;
  script::LuaObject m_t;
};

// Every glyph 10 pixels wide and high; drawing records the text.
class GridFont : public Font {
 public:
  GridFont() {
    m_height = 10;
    for (char16_t c = 32; c < 127; ++c) {
      auto* g = new GlyphData();
      g->code = c;
      g->width = 10;
      g->height = 10;
      g->pending = 0;
      m_glyphs.AddHash(c, g);
    }
  }
  void DrawTextW(std::u16string_view text, const math::Vec2&, const math::Vec2&, uint32_t, uint32_t,
                 int32_t) override {
    drawn.emplace_back(text);
  }
  void BindTexture() override {}
  std::vector<std::u16string> drawn;
};

// A widget of a kind loaded from a panel table, without a parent.
template <class T>
std::unique_ptr<T> LoadKind(const std::string& table) {
  Table t(table);
  auto w = std::make_unique<T>(nullptr, "");
  w->Load(t.Get());
  return w;
}

// What SaveExtra writes (or the whole Save), as the text of a table "T".
inline std::string Saved(ui::UIWidget& w, bool whole = false) {
  const std::string path = testenv::MakeTempDir("kinds") + "/saved.lua";
  WriteLua writer;
  EXPECT_TRUE(writer.Open(path));
  writer.BeginTable("T");
  if (whole) w.Save(writer);
  else w.SaveExtra(writer);
  writer.EndTable(false);
  writer.Close();
  return testenv::ReadFile(path);
}

// A native widget at a position with a size (relative to its parent).
inline ui::UIWidget* MakeWidget(ui::UIWidget* parent, const std::string& name, math::Vec2 pos, math::Vec2 size) {
  auto* w = new ui::UIWidget(parent, name);
  w->Create(name, pos, size);
  if (parent) parent->AddChild(w);
  return w;
}

}  // namespace uitest
