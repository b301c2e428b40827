/*
 * Plays the cutscene pages of "infos/cutscene.lua" beneath the state's interface. Enter creates
 * and starts the cutscene and wires its left and right buttons. Update counts down the time of a
 * settled page. Clicks, keys and the right button all lead into Advance; the left button leads
 * into PrevPage. Finish runs once, guarded by m_bFinished, and passes the end of the story to the
 * script OnStoryEnd() through a delayed call. Exit drops the cutscene, so later callbacks find
 * null and do nothing.
 */
#include "game/zav_story_demo_state.h"

#include "gameflow/game_flow_manager.h"
#include "platform/window/virtual_keys.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

namespace {

constexpr const char* kPageFile = "infos/cutscene.lua";

}  // namespace

ZAVStoryDemoState::ZAVStoryDemoState(camera::AbstractCamera* camera) : UIState(camera, "ui/story.ui", "", "") {}

ZAVStoryDemoState::~ZAVStoryDemoState() = default;

bool ZAVStoryDemoState::Enter() {
  UIState::Enter();
  m_pCutscene = std::make_unique<gameflow::Cutscene>();
  m_pCutscene->Load(kPageFile);
  m_pCutscene->Start();
  if (ui::UIWidget* controls = m_pCutscene->GetControls()) {
    if (ui::UIWidget* left = controls->GetWidgetByName("btn_left"))
      left->SetEventHandler(ui::EVENT_LMB_RELEASE, this, &ZAVStoryDemoState::OnLeftReleased);
    if (ui::UIWidget* right = controls->GetWidgetByName("btn_right"))
      right->SetEventHandler(ui::EVENT_LMB_RELEASE, this, &ZAVStoryDemoState::OnRightReleased);
  }
  // Reset on each entry, so a story entered again after it finished can be advanced again.
  m_bFinished = false;
  // A zero-length step applies the started page before the first frame renders.
  m_pCutscene->Update(0.0f);
  return true;
}

bool ZAVStoryDemoState::Exit() {
  m_pCutscene.reset();
  return UIState::Exit();
}

bool ZAVStoryDemoState::Update(float dt) {
  const bool result = UIState::Update(dt);
  gameflow::Cutscene* story = m_pCutscene.get();
  if (!story) return result;
  story->Update(dt);
  // A settled page stays for its SceneDuration, then turns by itself.
  if (!story->m_pEnterTransition && !story->m_pExitTransition && !story->m_pPendingPage && story->m_pCurrentPage) {
    story->m_pCurrentPage->SceneDuration -= dt;
    if (story->m_pCurrentPage->SceneDuration <= 0.0f) Advance();
  }
  return result;
}

// The page and its fade go under the interface; the state's own scene is empty.
bool ZAVStoryDemoState::PreUIRender() {
  if (m_pCutscene) m_pCutscene->Render();
  return true;
}

void ZAVStoryDemoState::ButtonUp(const input::MouseButtonState& button, const math::Vec2& pos) {
  UIState::ButtonUp(button, pos);
  // Releases over interactive widgets such as btn_left are left to them, so a press on the back
  // button does not also turn forward.
  if (ui::GetUIMan().IsPointOverInteractive(pos)) return;
  Advance();
}

void ZAVStoryDemoState::KeyDown(const input::KeyState& key) {
  UIState::KeyDown(key);
  if (key.key == VK_SPACE) Advance();
  else if (key.key == VK_ESCAPE) Finish();
}

void ZAVStoryDemoState::Advance() {
  if (!m_pCutscene || m_bFinished) return;
  // NextPage gives false when no page follows; that ends the story.
  if (!m_pCutscene->NextPage()) Finish();
}

void ZAVStoryDemoState::Finish() {
  if (m_bFinished) return;
  // Set before the script is queued, so repeated Escape presses or clicks queue OnStoryEnd() only
  // once.
  m_bFinished = true;
  gameflow::GameFlowManager::GetInstance().DelayScript("OnStoryEnd()", 0.0f, "");
}

void ZAVStoryDemoState::OnLeftReleased(void* receiver, int32_t, ui::UIWidget*) {
  auto* state = static_cast<ZAVStoryDemoState*>(receiver);
  // The receiver is the state given at wiring; the checks make a release after Exit or Finish do
  // nothing.
  if (state && state->m_pCutscene && !state->m_bFinished) state->m_pCutscene->PrevPage();
}

void ZAVStoryDemoState::OnRightReleased(void* receiver, int32_t, ui::UIWidget*) {
  if (auto* state = static_cast<ZAVStoryDemoState*>(receiver)) state->Advance();
}
