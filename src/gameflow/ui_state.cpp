/*
 * A screen state built from panel widgets loaded through the UI manager, a background scene read
 * from the Lua file beside the panel file, and a camera it only points to. Panels start hidden and
 * input starts off; Enter shows them, runs OnEnter and the enter script, aims the camera and only
 * then turns input on, and Exit reverses this before the exit script. The nested PanelWatch drops
 * widgets the UI manager deletes or reloads from the panel and focus lists.
 */
#include "gameflow/ui_state.h"

#include <algorithm>

#include "foundation/console.h"
#include "foundation/frame_timer.h"
#include "foundation/game_application.h"
#include "foundation/log.h"
#include "foundation/vfs.h"
#include "foundation/window_handler_win32.h"
#include "gameflow/game_flow_manager.h"
#include "gameflow/ui_popup.h"
#include "graphics/abstract_camera.h"
#include "graphics/debug_draw.h"
#include "graphics/font_manager.h"
#include "graphics/graphics.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

namespace gameflow {

// Keeps the state's widget pointers valid: panels that the UI manager deletes or reloads.
class UIState::PanelWatch : public ui::WidgetListener {
 public:
  explicit PanelWatch(UIState& state) : m_State(state) {}

  // Deleted panels are removed, but focus entries are only nulled so the other indices in
  // m_FocusList keep their places; MoveFocus skips a null entry.
  void OnWidgetDeleted(ui::UIWidget* widget) override {
    auto& panels = m_State.m_Panels;
    panels.erase(std::remove(panels.begin(), panels.end(), widget), panels.end());
    auto& focus = m_State.m_FocusList;
    std::replace(focus.begin(), focus.end(), widget, static_cast<ui::UIWidget*>(nullptr));
  }

  // A reloaded panel takes the old one's slot, keeping the order Update relies on for the first
  // panel; a null replacement drops the slot, and an unknown widget is ignored.
  void OnPanelReloaded(ui::UIWidget* oldPanel, ui::UIWidget* newPanel) override {
    auto& panels = m_State.m_Panels;
    auto it = std::find(panels.begin(), panels.end(), oldPanel);
    if (it == panels.end()) return;
    if (newPanel) *it = newPanel;
    else panels.erase(it);
  }

 private:
  UIState& m_State;
};

UIState::UIState(camera::AbstractCamera* camera, const std::string& panelFile, const std::string& enterScript,
                 const std::string& exitScript)
    : m_pCamera(camera), m_EnterScript(enterScript), m_ExitScript(exitScript) {
  input::MouseListener::SetEnabled(false);
  input::KeyboardListener::SetEnabled(false);
  m_pPanelWatch = std::make_unique<PanelWatch>(*this);
  // With no panel file, or no panel returned, the state has no panels and no scene file is loaded.
  if (panelFile.empty()) return;
  ui::UIWidget* panel = ui::GetUIMan().AddPanel(panelFile);
  if (!panel) return;
  panel->SetIsVisible(false);
  m_Panels.push_back(panel);
  // The scene file is the panel file's path with its extension swapped for .lua.
  m_Scene.Load(vfs::StripExtension(panelFile) + ".lua");
}

UIState::~UIState() = default;

bool UIState::Enter() {
  GameState::Enter();
  for (ui::UIWidget* panel : m_Panels)
    if (panel) panel->SetIsVisible(true);
  // Panels are already visible when OnEnter and the enter script run, and input is switched on
  // only after both.
  OnEnter();
  if (!m_EnterScript.empty()) console::Console::GetInstance().Do(m_EnterScript);
  if (m_pCamera) {
    ui::GetUIMan().SetCamera(m_pCamera);
    m_pCamera->LookAt(math::Vec3(0.0f, 0.0f, -20.0f), math::Vec3(0.0f, 0.0f, 0.0f), math::Vec3(0.0f, 1.0f, 0.0f));
  }
  input::MouseListener::SetEnabled(true);
  input::KeyboardListener::SetEnabled(true);
  return true;
}

bool UIState::Exit() {
  GameState::Exit();
  input::MouseListener::SetEnabled(false);
  input::KeyboardListener::SetEnabled(false);
  for (ui::UIWidget* panel : m_Panels)
    if (panel) panel->SetIsVisible(false);
  if (!m_ExitScript.empty()) console::Console::GetInstance().Do(m_ExitScript);
  return true;
}

bool UIState::Update(float dt) {
  m_Scene.Update(dt);
  // While the scene has an editor, the screen edge scrolls it by mouse position and the first
  // panel is set inactive; it becomes active again once the editor is gone.
  const bool editing = m_Scene.GetEditor() != nullptr;
  if (editing)
    m_Scene.EdgeScroll(input::MouseManager::GetInstance().GetPosition(), util::FrameTimer::GetInstance().GetFrameTime());
  if (!m_Panels.empty() && m_Panels[0]) m_Panels[0]->SetIsActive(!editing);
  ui::GetUIMan().Update(dt);
  if (m_pCamera) m_pCamera->Update(dt);
  return true;
}

// 0 (no clearing) when the UI or the world covers the screen, else 1; Begin passes this value as
// each of its three clear flags.
uint32_t UIState::FrameClearFlags() const { return ui::GetUIMan().CoversScreen() || WorldCoversScreen() ? 0 : 1; }

bool UIState::Render() {
  // A state without a camera is never drawn.
  if (!m_pCamera) return true;
  // A failed Begin ends the frame with false and nothing is drawn.
  if (!m_pCamera->Begin(FrameClearFlags())) return false;
  Graphics* g = Graphics::GetInstance();
  if (g) g->SetDefaultRenderStates();
  m_Scene.RenderBack(1.0f);
  PreUIRender();
  // Filtering is forced on for UI, front scene, console and fonts, then set back before debug
  // drawing.
  const bool filtering = g && g->IsLinearFiltering();
  if (g) g->SetTextureFiltering(true);
  ui::GetUIMan().Render();
  m_Scene.RenderFront(1.0f);
  PostUIRender();
  console::Console::GetInstance().Render();
  FontManager::GetInstance().Render();
  if (g) g->SetTextureFiltering(filtering);
  dd::DebugDraw::GetInstance().Render();
  if (g_pGameApp && g_pGameApp->GetHandler()) g_pGameApp->GetHandler()->OnRender();
  // The transition is drawn last so it covers everything; only a frame camera presents, and any
  // other camera reports success without presenting.
  RenderTransition();
  m_pCamera->End();
  auto* frameCamera = dynamic_cast<camera::FbCamera*>(m_pCamera);
  return frameCamera ? frameCamera->Present() : true;
}

std::string UIState::GetTypeName() { return "ui_state"; }

void UIState::MoveFocus(int32_t dx, int32_t step, int32_t action) {
  // step wraps to the far end rather than by modulo: with 3 entries, index 2 plus 1 gives 0, index
  // 0 minus 1 gives 2, and index 1 plus 5 also gives 0.
  if (m_FocusList.empty()) return;
  const int32_t count = static_cast<int32_t>(m_FocusList.size());
  if (step != 0) {
    m_FocusIndex += step;
    if (m_FocusIndex < 0) m_FocusIndex = count - 1;
    else if (m_FocusIndex >= count) m_FocusIndex = 0;
  }
  // With step 0 nothing wraps, so an index left past the end of a shrunken list does nothing.
  if (m_FocusIndex < 0 || m_FocusIndex >= count) return;
  ui::UIWidget* w = m_FocusList[static_cast<size_t>(m_FocusIndex)];
  if (!w) return;
  // A script below may delete the widget: it stays until the dispatch ends.
  ui::UIManager::DispatchScope scope(ui::GetUIMan());
  ui::GetUIMan().SetNavWidget(w);
  // action 1 acts as a left-button release: the handler callback runs first, then the event
  // script; dx of -1 or 1 then fires the left or right key event on the same widget.
  if (action == 1) {
    const ui::EventHandler handler = w->m_Handlers[ui::EVENT_LMB_RELEASE];
    if (handler.IsSet()) handler.callback(handler.receiver, ui::EVENT_LMB_RELEASE, w);
    const std::string script = w->GetEventScript(ui::EVENT_LMB_RELEASE);
    if (!script.empty()) console::Console::GetInstance().Do(script);
  }
  if (dx == -1) w->FireEvent(ui::EVENT_LEFT_KEY);
  else if (dx == 1) w->FireEvent(ui::EVENT_RIGHT_KEY);
}

bool UIState::PreUIRender() { return true; }

bool UIState::PostUIRender() { return true; }

bool UIState::OnEnter() { return true; }

ui::UIWidget* UIState::GetWidget(const std::string& name) {
  for (ui::UIWidget* panel : m_Panels) {
    if (!panel) continue;
    if (ui::UIWidget* w = panel->GetWidgetByName(name)) return w;
  }
  LOG_ERROR << "No ui Widget " << name << " exists in the panel/state " << m_Name;
  return nullptr;
}

void UIState::LinkWidgetToState(const std::string& widgetName, const std::string& target, const std::string& text,
                                const LinkActivateCallback& onActivate, const TransitionEndCallback& onEnd) {
  ui::UIWidget* w = GetWidget(widgetName);
  if (!w) {
    LOG_ERROR << "No ui Widget " << widgetName << " exists in the panel/state " << m_Name;
    return;
  }
  GameFlowManager::GetInstance().m_Transitions.LinkWidget(w, target, text, onActivate, onEnd);
}

void UIState::LinkWidgetToPopup(const std::string& widgetName, const std::string& popup,
                                const LinkActivateCallback& onActivate, int32_t a, int32_t b) {
  UIPopupManager::GetInstance().RegisterPopupLink(GetWidget(widgetName), popup, onActivate, a, b);
}

void UIState::RenderTransition() { GameFlowManager::GetInstance().m_Transitions.Render(); }

void UIState::ButtonDown(const input::MouseButtonState& button, const math::Vec2& pos) {
  m_Scene.OnMouseDown(button, pos);
}

void UIState::ButtonUp(const input::MouseButtonState& button, const math::Vec2& pos) { m_Scene.OnMouseUp(button, pos); }

void UIState::Wheel(int32_t step, const math::Vec2& pos) { m_Scene.OnMouseWheel(step, pos); }

void UIState::Move(const math::Vec2& oldPos, const math::Vec2& newPos) { m_Scene.OnMouseMove(oldPos, newPos); }

void UIState::KeyDown(const input::KeyState& key) { m_Scene.OnKeyDown(key); }

void UIState::KeyHeld(const input::KeyState& key) { m_Scene.OnKeyHeld(key); }

uint32_t PackColorARGB(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  // Each channel is masked to 8 bits so it cannot spill into a neighbour: r 0x12, g 0x34, b 0x56,
  // a 0x78 give 0x78123456, and r 0x1FF counts as 0xFF.
  return ((a & 0xFFu) << 24) | ((r & 0xFFu) << 16) | ((g & 0xFFu) << 8) | (b & 0xFFu);
}

}  // namespace gameflow
