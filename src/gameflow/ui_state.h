#pragma once
// The state every screen is built on: panels from a panel file, a camera it does not own,
// enter and exit scripts, and a background scene drawn behind and in front of the UI, which
// hears the state's mouse and key input.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/keyboard_manager.h"
#include "foundation/mouse_manager.h"
#include "gameflow/game_state.h"
#include "gameflow/transition.h"
#include "scene/bg_scene.h"

namespace camera {
class AbstractCamera;
}
namespace ui {
class UIWidget;
}

namespace gameflow {

class UIState : public GameState, public input::MouseListener, public input::KeyboardListener {
 public:
  UIState(camera::AbstractCamera* camera, const std::string& panelFile, const std::string& enterScript,
          const std::string& exitScript);
  ~UIState() override;

  bool Enter() override;
  bool Exit() override;
  bool Update(float dt) override;
  bool Render() override;
  std::string GetTypeName() override;
  void MoveFocus(int32_t dx, int32_t step, int32_t action) override;
  // Slots 10 to 12.
  virtual bool PreUIRender();
  virtual bool PostUIRender();
  virtual bool OnEnter();
  // What the frame's camera clears: the target, unless the interface or the world drawn under it
  // covers all of it (starts with a picture over the whole screen).
  uint32_t FrameClearFlags() const;
  // True when the state's world, drawn under the interface, covers the screen; none here.
  virtual bool WorldCoversScreen() const { return false; }

  // The first widget of that name in the state's panels; null after a log line.
  ui::UIWidget* GetWidget(const std::string& name);
  // Releasing the widget runs the activation callback and switches to the target state
  // through a randomly chosen transition.
  void LinkWidgetToState(const std::string& widgetName, const std::string& target, const std::string& text,
                         const LinkActivateCallback& onActivate, const TransitionEndCallback& onEnd);
  // Releasing the widget opens the popup (a missing widget is passed on as null).
  void LinkWidgetToPopup(const std::string& widgetName, const std::string& popup, const LinkActivateCallback& onActivate,
                         int32_t a, int32_t b);
  // The running screen transition, over everything else.
  void RenderTransition();

  // Mouse and key input, passed to the scene.
  void ButtonDown(const input::MouseButtonState& button, const math::Vec2& pos) override;
  void ButtonUp(const input::MouseButtonState& button, const math::Vec2& pos) override;
  void Wheel(int32_t step, const math::Vec2& pos) override;
  void Move(const math::Vec2& oldPos, const math::Vec2& newPos) override;
  void KeyDown(const input::KeyState& key) override;
  void KeyHeld(const input::KeyState& key) override;

  camera::AbstractCamera* GetCamera() const { return m_pCamera; }
  const std::vector<ui::UIWidget*>& GetPanels() const { return m_Panels; }
  background::BGScene& GetScene() { return m_Scene; }
  std::vector<ui::UIWidget*>& GetFocusList() { return m_FocusList; }
  int32_t GetFocusIndex() const { return m_FocusIndex; }

 protected:
  camera::AbstractCamera* m_pCamera;
  std::vector<ui::UIWidget*> m_Panels;  // owned by the UI manager
  std::string m_EnterScript;
  std::string m_ExitScript;
  background::BGScene m_Scene;
  std::vector<ui::UIWidget*> m_FocusList;
  int32_t m_FocusIndex = 0;

 private:
  class PanelWatch;
  std::unique_ptr<PanelWatch> m_pPanelWatch;
};

// 0xAARRGGBB from the low 8 bits of each argument.
uint32_t PackColorARGB(uint32_t r, uint32_t g, uint32_t b, uint32_t a);

}  // namespace gameflow
