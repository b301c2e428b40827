#pragma once
// The picture story before the game, registered as "story": the pages of "infos/cutscene.lua"
// drawn under the panel "story". A click, Space or the end of a page's time turns the page; a
// skip button fades in after five seconds; after the last page the game starts, once.
#include <memory>

#include "foundation/counter.h"
#include "gameflow/cutscene.h"
#include "gameflow/ui_state.h"

struct lua_State;
namespace background {
class BGEditor;
}

class ZAVCutSceneFMVState : public gameflow::UIState {
 public:
  static constexpr float kSkipDelay = 5.0f;

  ZAVCutSceneFMVState(camera::AbstractCamera* camera, const std::string& panelFile, const std::string& enterScript,
                      const std::string& exitScript);
  ~ZAVCutSceneFMVState() override;

  bool Enter() override;
  bool Exit() override;
  bool Update(float dt) override;
  bool Render() override;
  bool PostUIRender() override;

  void ButtonDown(const input::MouseButtonState& button, const math::Vec2& pos) override;
  void ButtonUp(const input::MouseButtonState& button, const math::Vec2& pos) override;
  void Wheel(int32_t step, const math::Vec2& pos) override;
  void Move(const math::Vec2& oldPos, const math::Vec2& newPos) override;
  void KeyDown(const input::KeyState& key) override;

  void OnSkip();
  // The Lua surface: the cut-scene's Reset, SetPage and NextPage.
  void Reset();
  bool SetPage(const std::string& name);
  bool NextPage();

  gameflow::Cutscene* GetCutscene() const { return m_pCutscene.get(); }
  bool IsFinished() const { return m_bFinished; }
  ui::UIWidget* GetSkipButton() const { return m_pSkipButton; }

  static void RegisterLua(lua_State* L);

 private:
  // A fresh cut-scene from the story file, started at its first page.
  void Rebuild();
  // Asks for the game once: now, or queued for the next frame.
  void StartGame(bool queued);

  std::unique_ptr<gameflow::Cutscene> m_pCutscene;
  bool m_bFinished = false;
  ui::UIWidget* m_pSkipButton = nullptr;
  math::Counter m_SkipDelay{kSkipDelay};
  gameflow::CutscenePage* m_pPage = nullptr;
};

// The state registered as "story", or null.
ZAVCutSceneFMVState* GetCutSceneState();
// The editor of the story's background scene while it is open, else null.
background::BGEditor* GetBGEditorFromCutScene();
