/*
 * Runs the picture story shown before the game as a UI state. A gameflow::Cutscene is loaded from
 * the story file and started on construction, on entry and on exit; each frame it is updated and
 * drawn beneath the UI, and it receives the mouse and key input. Pages turn on a button release,
 * on Space, or when the current page's SceneDuration runs out; past the last page StartGame asks
 * for the "game" state, and m_bFinished makes sure that happens only once per visit. The skip
 * button of panel "story" stays hidden until the skip counter drops below zero, then fades in.
 */
#include "game/zav_cutscene_fmv_state.h"

#include "audio/audio_manager.h"
#include "foundation/console.h"
#include "foundation/log.h"
#include "game/zav_menu_state.h"
#include "gameflow/game_flow_manager.h"
#include "graphics/abstract_camera.h"
#include "graphics/debug_draw.h"
#include "graphics/font_manager.h"
#include "graphics/graphics.h"
#include "platform/lua/bind.h"
#include "platform/window/virtual_keys.h"
#include "scene/bg_editor.h"
#include "ui/ui_manager.h"
#include "ui/ui_movers.h"
#include "ui/ui_widget.h"

namespace {

constexpr const char* kStoryFile = "infos/cutscene.lua";
// The console line that switches to the "game" state and runs StartGame(true) there.
constexpr const char* kStartGame = "GoToState(\"game\", \"GetGame():StartGame(true)\")";
// The audio theme index selected each time the state is entered.
constexpr int32_t kStoryTheme = 5;

// Callback for the skip button's release; the receiver is the state registered in Enter, and a
// null receiver does nothing.
void OnSkipReleased(void* receiver, int32_t, ui::UIWidget*) {
  if (receiver) static_cast<ZAVCutSceneFMVState*>(receiver)->OnSkip();
}

}  // namespace

ZAVCutSceneFMVState::ZAVCutSceneFMVState(camera::AbstractCamera* camera, const std::string& panelFile,
                                         const std::string& enterScript, const std::string& exitScript)
    : UIState(camera, panelFile, enterScript, exitScript) {
  // Built here as well, so GetCutscene is non-null even before the first Enter.
  Rebuild();
}

ZAVCutSceneFMVState::~ZAVCutSceneFMVState() = default;

void ZAVCutSceneFMVState::Rebuild() {
  // Replacing the unique_ptr destroys the previous cut-scene, so m_pPage must be read again from
  // the new one below.
  m_pCutscene = std::make_unique<gameflow::Cutscene>();
  m_pCutscene->Load(kStoryFile);
  m_pCutscene->Start();
  m_pPage = m_pCutscene->m_pCurrentPage;
}

bool ZAVCutSceneFMVState::Enter() {
  UIState::Enter();
  // The delay restarts on every entry, so the skip button appears kSkipDelay seconds after each
  // visit begins.
  m_SkipDelay.Start(kSkipDelay);
  // Cleared first, so a missing panel or widget leaves no pointer left over from an earlier visit.
  m_pSkipButton = nullptr;
  if (ui::UIWidget* panel = ui::GetUIMan().GetPanel("story")) {
    m_pSkipButton = panel->GetWidgetByName("btn_skip");
    if (!m_pSkipButton) LOG_WARNING << "Can't find widget btn_skip" << "in panel " << panel->GetName();
  }
  if (m_pSkipButton) {
    m_pSkipButton->SetEventHandler(ui::EVENT_LMB_RELEASE, this, &OnSkipReleased);
    m_pSkipButton->SetIsVisible(false);
  }
  // Every visit starts again from the first page.
  Rebuild();
  // A zero-length step makes the first page current before the first Render.
  Update(0.0f);
  if (audio::AudioManager* audio = audio::AudioManager::GetInstance()) audio->SetThemeByIndex(kStoryTheme, true);
  // Cleared after the zero-length update, so a new visit may start the game again.
  m_bFinished = false;
  return true;
}

bool ZAVCutSceneFMVState::Exit() {
  // Leaves a fresh, started cut-scene behind; Enter looks the skip button up again.
  Rebuild();
  m_pSkipButton = nullptr;
  return UIState::Exit();
}

bool ZAVCutSceneFMVState::Update(float dt) {
  // While the game is paused nothing advances, not even the skip counter.
  if (ZAVMenuState::IsGamePaused()) return true;
  const bool result = UIState::Update(dt);
  m_SkipDelay.Advance(dt);
  // The visibility check limits this to once per visit: after the first frame past the delay the
  // button is visible and the fade is not added again.
  if (m_SkipDelay.m_remaining < 0.0f && m_pSkipButton && !m_pSkipButton->GetIsVisible()) {
    ui::AddUIPartFade(m_pSkipButton, 0.5f, 1.0f, 0.0f, 1.0f, "", "");
    m_pSkipButton->SetIsVisible(true);
  }
  gameflow::Cutscene* story = m_pCutscene.get();
  if (story) {
    story->Update(dt);
    // Page time drains only while neither the enter nor the exit transition is active.
    if (!story->m_pEnterTransition && !story->m_pExitTransition) {
      m_pPage = story->m_pCurrentPage;
      if (m_pPage) {
        m_pPage->SceneDuration -= dt;
        // The page's own SceneDuration is counted down. For example, a page with 3.0 at 0.5 s per
        // frame reaches 0 on the sixth frame; NextPage then either turns the page or, after the
        // last one, returns false and the game start is queued.
        if (m_pPage->SceneDuration <= 0.0f && !story->NextPage() && !m_bFinished) StartGame(true);
      }
    }
  }
  return result;
}

void ZAVCutSceneFMVState::StartGame(bool queued) {
  // Guards against a second start coming from the timer, a click, Space and Escape together.
  if (m_bFinished) return;
  m_bFinished = true;
  // Queued with zero delay from the timer path; input paths run the line at once through the
  // console.
  if (queued) gameflow::GameFlowManager::GetInstance().DelayScript(kStartGame, 0.0f, "");
  else console::Console::GetInstance().Do(kStartGame);
}

bool ZAVCutSceneFMVState::Render() {
  // Without a camera, or when Begin fails, nothing is drawn and false is returned.
  if (!m_pCamera || !m_pCamera->Begin(FrameClearFlags())) return false;
  Graphics* g = Graphics::GetInstance();
  if (g) g->SetDefaultRenderStates();
  // Draw order: story, PreUIRender, UI, PostUIRender, fonts, debug draw, transition; each is drawn
  // over the ones before it.
  if (m_pCutscene) m_pCutscene->Render();
  PreUIRender();
  const bool filtering = g && g->IsLinearFiltering();
  // The UI is drawn with linear filtering, then the previous setting is put back.
  if (g) g->SetTextureFiltering(true);
  ui::GetUIMan().Render();
  if (g) g->SetTextureFiltering(filtering);
  PostUIRender();
  FontManager::GetInstance().Render();
  dd::DebugDraw::GetInstance().Render();
  RenderTransition();
  m_pCamera->End();
  // Only a frame-buffer camera presents; any other camera reports success.
  auto* frameCamera = dynamic_cast<camera::FbCamera*>(m_pCamera);
  return frameCamera ? frameCamera->Present() : true;
}

bool ZAVCutSceneFMVState::PostUIRender() { return true; }

void ZAVCutSceneFMVState::ButtonDown(const input::MouseButtonState& button, const math::Vec2& pos) {
  if (m_pCutscene) m_pCutscene->m_Scene.OnMouseDown(button, pos);
}

void ZAVCutSceneFMVState::Move(const math::Vec2& oldPos, const math::Vec2& newPos) {
  if (m_pCutscene) m_pCutscene->m_Scene.OnMouseMove(oldPos, newPos);
}

void ZAVCutSceneFMVState::Wheel(int32_t step, const math::Vec2& pos) {
  if (m_pCutscene) m_pCutscene->m_Scene.OnMouseWheel(step, pos);
}

void ZAVCutSceneFMVState::ButtonUp(const input::MouseButtonState&, const math::Vec2&) {
  // Any button's release turns the page; input is ignored once the game has been requested.
  if (!m_pCutscene || m_bFinished) return;
  if (!m_pCutscene->NextPage()) StartGame(false);
}

void ZAVCutSceneFMVState::KeyDown(const input::KeyState& key) {
  if (!m_pCutscene) return;
  // Space acts like a release, Escape skips without passing the key on, and F8 reloads the story
  // file into the current cut-scene without restarting it.
  if (key.key == VK_SPACE) {
    ButtonUp(input::MouseButtonState(), math::Vec2());
  } else if (key.key == VK_ESCAPE) {
    OnSkip();
    return;
  } else if (key.key == VK_F8) {
    m_pCutscene->Load(kStoryFile);
  }
  if (m_pCutscene) m_pCutscene->m_Scene.OnKeyDown(key);
}

void ZAVCutSceneFMVState::OnSkip() { StartGame(false); }

void ZAVCutSceneFMVState::Reset() {
  if (m_pCutscene) m_pCutscene->Reset();
}

// False when there is no cut-scene.
bool ZAVCutSceneFMVState::SetPage(const std::string& name) { return m_pCutscene && m_pCutscene->SetPage(name); }

bool ZAVCutSceneFMVState::NextPage() { return m_pCutscene && m_pCutscene->NextPage(); }

ZAVCutSceneFMVState* GetCutSceneState() {
  // Null when no state is registered as "story" or it has another type.
  return dynamic_cast<ZAVCutSceneFMVState*>(gameflow::GameFlowManager::GetInstance().Find("story"));
}

background::BGEditor* GetBGEditorFromCutScene() {
  ZAVCutSceneFMVState* state = GetCutSceneState();
  return state && state->GetCutscene() ? state->GetCutscene()->m_Scene.GetEditor() : nullptr;
}

void ZAVCutSceneFMVState::RegisterLua(lua_State* L) {
  // A null Lua state registers nothing.
  if (!L) return;
  lua::Class<ZAVCutSceneFMVState>(L, "ZAVCutSceneFMVState")
      .Method("Reset", &ZAVCutSceneFMVState::Reset)
      .Method("SetPage", &ZAVCutSceneFMVState::SetPage)
      .Method("NextPage", &ZAVCutSceneFMVState::NextPage);
  lua::Def(L, "GetCutSceneState", &GetCutSceneState);
  lua::Def(L, "GetBGEditorFromCutScene", &GetBGEditorFromCutScene);
}
