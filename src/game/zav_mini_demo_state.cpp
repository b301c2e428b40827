#include "game/zav_mini_demo_state.h"

#include "foundation/console.h"
#include "game/zav_cursor.h"
#include "game/zav_ui_helpers.h"
#include "gameflow/game_flow_manager.h"
#include "minigame/minigame_factory.h"
#include "minigame/zav_minigame_base.h"
#include "minigame/zav_render_helper.h"
#include "platform/lua/bind.h"
#include "platform/window/virtual_keys.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

namespace {

// The rune board may have an exit button of its own, which leaves a replay as well; one that
// lies off the screen (the story's board, left by the game screen) is none to click.
bool HasOwnExit(const ZAVMinigameBase* minigame) {
  ui::UIWidget* exit = minigame && minigame->m_pPanel ? minigame->m_pPanel->GetWidgetByName("exit_btn") : nullptr;
  if (!exit) return false;
  const math::Vec2 p = exit->GetPosition(), end = p + exit->GetSize();
  return end.x > 0.0f && end.y > 0.0f && p.x < 1.0f && p.y < 1.0f;
}

}  // namespace

ZAVMiniDemoState::ZAVMiniDemoState(camera::AbstractCamera* camera) : UIState(camera, "ui/minigames.ui", "", "") {}

ZAVMiniDemoState::~ZAVMiniDemoState() { EndMinigame(); }

bool ZAVMiniDemoState::Enter() {
  UIState::Enter();
  m_bPressOnInterface = false;
  console::Console::GetInstance().Do("InitTweaks()");
  m_pList = ui::GetUIMan().GetPanel("minigames");
  if (ui::UIWidget* controls = zavui::FindOrLoadPanel(kControls, "ui/replay_controls.ui"))
    controls->SetIsVisible(m_pMinigame != nullptr && !HasOwnExit(m_pMinigame));
  return true;
}

bool ZAVMiniDemoState::Update(float dt) {
  UIState::Update(dt);
  if (m_pMinigame && m_pMinigame->IsReadyToClose()) EndMinigame();
  return true;
}

bool ZAVMiniDemoState::PostUIRender() {
  ZAVCursor::GetInstance().RenderEffects();
  return true;
}

void ZAVMiniDemoState::ShowList(bool show) {
  // The panels may have been deleted since Enter: look them up again.
  m_pList = ui::GetUIMan().GetPanel("minigames");
  if (m_pList) m_pList->SetIsVisible(show);
  // A replayed minigame shows the way back over it, unless it has one of its own.
  if (ui::UIWidget* controls = ui::GetUIMan().GetPanel(kControls))
    controls->SetIsVisible(!show && !HasOwnExit(m_pMinigame));
}

bool StartHostedMinigame(const std::string& id, ZAVMinigameBase*& minigame, ZAVRenderHelper*& helper) {
  EndHostedMinigame(minigame, helper);
  minigame = CreateMinigame(id, nullptr);
  if (!minigame) return false;
  // Without a world there is no opening zoom: the minigame shows at full size at once.
  minigame->m_Scale = 1.0f;
  helper = new ZAVRenderHelper(minigame);
  ui::GetUIMan().InsertPanel(helper);
  return true;
}

void EndHostedMinigame(ZAVMinigameBase*& minigame, ZAVRenderHelper*& helper) {
  if (!minigame) return;
  minigame->Exit();
  delete helper;
  helper = nullptr;
  delete minigame;
  minigame = nullptr;
}

void ZAVMiniDemoState::StartMinigame(const std::string& id) {
  EndMinigame();
  if (!StartHostedMinigame(id, m_pMinigame, m_pHelper)) {
    ShowList(true);
    return;
  }
  ShowList(false);
  if (ui::UIWidget* controls = ui::GetUIMan().GetPanel("minigame_control_panel"))
    ui::GetUIMan().PushPanelToFront(controls);
  if (ui::UIWidget* controls = ui::GetUIMan().GetPanel(kControls)) ui::GetUIMan().PushPanelToFront(controls);
}

void ZAVMiniDemoState::EndMinigame() {
  if (!m_pMinigame) return;
  ShowList(true);
  EndHostedMinigame(m_pMinigame, m_pHelper);
  // A minigame solved here cannot be started again: the list shows it so.
  console::Console::GetInstance().Do("InitTweaks()");
}

void ZAVMiniDemoState::ButtonDown(const input::MouseButtonState& button, const math::Vec2& pos) {
  // The minigame's scripts may end it: that waits until its input returns.
  ui::UIManager::DispatchScope scope(ui::GetUIMan());
  if (!m_pMinigame) return;
  m_bPressOnInterface = ui::GetUIMan().IsPointOverInteractive(pos);
  if (!m_bPressOnInterface) m_pMinigame->OnMouseDown(button.button, pos);
}

void ZAVMiniDemoState::ButtonUp(const input::MouseButtonState& button, const math::Vec2& pos) {
  ui::UIManager::DispatchScope scope(ui::GetUIMan());
  if (!m_pMinigame) return;
  m_bPressOnInterface = false;
  m_pMinigame->OnMouseUp(button.button, pos);
}

void ZAVMiniDemoState::ButtonHeld(const input::MouseButtonState& button, const math::Vec2& pos) {
  ui::UIManager::DispatchScope scope(ui::GetUIMan());
  if (m_pMinigame && !m_bPressOnInterface) m_pMinigame->OnMouseHeld(button.button, pos);
}

void ZAVMiniDemoState::Wheel(int32_t step, const math::Vec2& pos) {
  ui::UIManager::DispatchScope scope(ui::GetUIMan());
  if (m_pMinigame) m_pMinigame->OnMouseWheel(step, pos);
}

void ZAVMiniDemoState::Move(const math::Vec2& oldPos, const math::Vec2& newPos) {
  ui::UIManager::DispatchScope scope(ui::GetUIMan());
  if (m_pMinigame) m_pMinigame->OnMouseMove(oldPos, newPos);
}

void ZAVMiniDemoState::Drag(const math::Vec2& dragStart, const math::Vec2& pos) {
  ui::UIManager::DispatchScope scope(ui::GetUIMan());
  if (m_pMinigame && !m_bPressOnInterface) m_pMinigame->OnMouseDrag(dragStart, pos);
}

void ZAVMiniDemoState::DragEnd(const math::Vec2& dragStart, const math::Vec2& pos) {
  ui::UIManager::DispatchScope scope(ui::GetUIMan());
  if (m_pMinigame && !m_bPressOnInterface) m_pMinigame->OnMouseDragEnd(dragStart, pos);
}

void ZAVMiniDemoState::KeyDown(const input::KeyState& key) {
  ui::UIManager::DispatchScope scope(ui::GetUIMan());
  if (console::Console::GetInstance().IsShown()) return;
  if (!m_pMinigame) {
    // Escape on the list leaves it as its Back button does.
    ui::UIWidget* list = ui::GetUIMan().GetPanel("minigames");
    ui::UIWidget* back = list && list->GetIsVisible() ? list->GetWidgetByName("ReplayBack") : nullptr;
    if (key.key == VK_ESCAPE && back) back->FireEvent(ui::EVENT_LMB_RELEASE);
    return;
  }
  m_pMinigame->OnKeyDown(key.key);
  if (key.key == VK_ESCAPE) EndMinigame();
}

void ZAVMiniDemoState::KeyHeld(const input::KeyState& key) {
  ui::UIManager::DispatchScope scope(ui::GetUIMan());
  if (!m_pMinigame || console::Console::GetInstance().IsShown() || ui::GetUIMan().GetEditBox()) return;
  m_pMinigame->OnKeyHeld(key.key);
}

bool ZAVMiniDemoState::IsWaitingForClick() const { return m_pMinigame && m_pMinigame->WaitsForContinueClick(); }

namespace {

// A script's start or end of the replayed minigame waits while that minigame's code runs.
void StartMinigameFromScript(ZAVMiniDemoState& demo, const std::string& id) {
  ui::GetUIMan().CallAfterDispatch(&demo, &ZAVMiniDemoState::StartMinigame, id);
}
void EndMinigameFromScript(ZAVMiniDemoState& demo) {
  ui::GetUIMan().CallAfterDispatch(&demo, &ZAVMiniDemoState::EndMinigame);
}

}  // namespace

ZAVMiniDemoState* GetMinigameDemo() {
  return dynamic_cast<ZAVMiniDemoState*>(gameflow::GameFlowManager::GetInstance().Find("minidemo"));
}

void ZAVMiniDemoState::RegisterLua(lua_State* L) {
  if (!L) return;
  lua::Class<ZAVMiniDemoState>(L, "ZAVMiniDemoState")
      .Method("StartMinigame", &StartMinigameFromScript)
      .Method("EndMinigame", &EndMinigameFromScript)
      .Method("IsWaitingForClick", &ZAVMiniDemoState::IsWaitingForClick);
  lua::Def(L, "GetMinigameDemo", &GetMinigameDemo);
  lua::Def(L, "IsMinigameCompleted", &IsMinigameCompleted);
}
