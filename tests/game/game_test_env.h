#pragma once
// A working folder of its own and an application that holds only the game's profile store,
// for the tests of the game's data classes.
#include <unistd.h>

#include <lua.hpp>

#include <list>
#include <string>
#include <vector>

#include "foundation/console.h"
#include "foundation/game_application.h"
#include "game/zav_rms.h"
#include "gameflow/game_flow_manager.h"
#include "support/fake_graphics.h"
#include "support/minimal_app.h"
#include "support/test_env.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

namespace gametest {

class StoreApp : public testapp::MinimalApp {
 public:
  StoreApp() : MinimalApp(nullptr, "", "corvane_brask.rms") {}
};

// Changes into a fresh folder; with a profile the store has a current profile.
class Env {
 public:
  explicit Env(const std::string& name, bool withProfile = true) : dir(testenv::MakeTempDir(name)) {
    if (getcwd(m_old, sizeof(m_old)) == nullptr) m_old[0] = '\0';
    if (chdir(dir.c_str()) != 0) ADD_FAILURE() << "cannot enter " << dir;
    rms = new ZAVRMS(dir + "/corvane_brask.rms");
    rms->Load();
    if (withProfile) rms->AddProfile("Tester", "", "english");
    app.m_pRMS = rms;
    g_pGameApp = &app;
  }
  ~Env() {
    g_pGameApp = nullptr;
    app.m_pRMS = nullptr;
    delete rms;
    if (m_old[0] && chdir(m_old) != 0) ADD_FAILURE() << "cannot go back to " << m_old;
  }
  Env(const Env&) = delete;
  Env& operator=(const Env&) = delete;

  void Write(const std::string& rel, const std::string& text) const { testenv::WriteFile(dir + "/" + rel, text); }

  std::string dir;
  StoreApp app;
  ZAVRMS* rms = nullptr;

 private:
  char m_old[4096];
};

// Pictures of 64 x 64 pixels whose alpha mask holds one value everywhere.
inline void GivePictureMasks(fakegfx::FakeGraphics& gfx, uint8_t alpha) {
  gfx.loadWidth = 64;
  gfx.loadHeight = 64;
  gfx.surface.mask = std::make_unique<AlphaMask>();
  gfx.surface.mask->width = 64;
  gfx.surface.mask->height = 64;
  gfx.surface.mask->alpha.assign(64 * 64, alpha);
}

// The waiting delayed scripts as "text @delay", in queue order.
inline std::vector<std::string> QueuedScripts() {
  std::vector<std::string> out;
  for (const gameflow::DelayedScript& d : gameflow::GameFlowManager::GetInstance().GetDelayedScripts())
    out.push_back(d.m_Script + " @" + std::to_string(d.m_Delay));
  return out;
}

// A string global of the console's Lua state ("" when it is not a string).
inline std::string ConsoleString(const char* global) {
  lua_State* L = console::Console::GetInstance().GetLuaState();
  lua_getglobal(L, global);
  std::string v = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
  lua_pop(L, 1);
  return v;
}

// Counts the queued scripts' delays down by dt and runs those that are due, in queue order.
inline void RunDueScripts(float dt) {
  gameflow::GameFlowManager& flow = gameflow::GameFlowManager::GetInstance();
  std::list<gameflow::DelayedScript> waiting = flow.GetDelayedScripts();
  flow.CancelTaggedScripts("");
  for (gameflow::DelayedScript& d : waiting) {
    d.m_Delay -= dt;
    if (d.m_Delay < 0.0f)
      console::Console::GetInstance().Do(d.m_Script);
    else
      flow.DelayScript(d.m_Script, d.m_Delay, d.m_Tag);
  }
}

// The pop-up panels a room's HUD loads start hidden, as the game's popup list keeps them.
inline void HidePopupPanels() {
  for (const char* popup : {"pause", "settings", "journal", "journal_magic_runes", "text_bubble", "fairy_text_bubble",
                            "generic_popup", "found_rake", "yesno", "tutorial_popup"})
    if (ui::UIWidget* panel = ui::GetUIMan().GetPanel(popup)) panel->SetIsVisible(false);
}

}  // namespace gametest
