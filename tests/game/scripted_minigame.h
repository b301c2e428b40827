#pragma once
// A minigame whose update, releases, skip and reward pop-up run the console's functions
// ScriptedUpdate(n) and ScriptedRelease(n) (n: the game's number, from 1 in the order made), for
// tests of what those scripts may end. It notes every deletion, and those that come while its own
// code is still under way.
#include <string>

#include "foundation/console.h"
#include "minigame/zav_minigame_base.h"

namespace gametest {

struct ScriptedGames {
  int made = 0;
  int deleted = 0;
  int deletedWhileRunning = 0;
};

class ScriptedGame : public ZAVMinigameBase {
 public:
  ScriptedGame(ZAVMinigameWorld* world, const std::string& panel, ScriptedGames& games)
      : ZAVMinigameBase(world, panel, -1), m_Games(games), m_Number(++games.made) {
    m_bClickToContinue = false;
  }
  ~ScriptedGame() override {
    ++m_Games.deleted;
    if (m_Running > 0) ++m_Games.deletedWhileRunning;
  }
  void StartLevel() override {}
  void Update(float dt) override {
    Running running(*this);
    ZAVMinigameBase::Update(dt);
    Call("ScriptedUpdate");
  }
  void OnMouseUp(int32_t button, const math::Vec2& position) override {
    Running running(*this);
    ZAVMinigameBase::OnMouseUp(button, position);
    Call("ScriptedRelease");
  }
  void Skip() override {
    Running running(*this);
    ZAVMinigameBase::Skip();
  }
  void ShowRewardPrompt() override {
    Running running(*this);
    ZAVMinigameBase::ShowRewardPrompt();
  }
  int Number() const { return m_Number; }

 private:
  struct Running {
    explicit Running(ScriptedGame& game) : g(game) { ++g.m_Running; }
    ~Running() { --g.m_Running; }
    ScriptedGame& g;
  };
  void Call(const char* function) const {
    const std::string n = std::to_string(m_Number);
    console::Console::GetInstance().Do(std::string("if ") + function + " then " + function + "(" + n + ") end");
  }

  ScriptedGames& m_Games;
  const int m_Number;
  int m_Running = 0;
};

// The games made by the kind builder below, which makes them on the panel "scripted"
// ("ui/scripted.ui").
inline ScriptedGames g_scripted;
inline ZAVMinigameBase* BuildScripted(ZAVMinigameWorld* world, const std::string&, const std::string&, int32_t) {
  return new ScriptedGame(world, "scripted", g_scripted);
}
// The scripted game's number, 0 for none or another minigame.
inline int NumberOf(const ZAVMinigameBase* game) {
  const auto* scripted = dynamic_cast<const ScriptedGame*>(game);
  return scripted ? scripted->Number() : 0;
}

}  // namespace gametest
