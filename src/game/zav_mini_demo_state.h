#pragma once
// The minigame replay screen, registered as "minidemo": the panel "minigames" lists minigames;
// its buttons start one through the scripts ("GetMinigameDemo():StartMinigame(id)"), the state
// feeds it the mouse and keyboard and closes it again.
#include <string>

#include "gameflow/ui_state.h"

class ZAVMinigameBase;
class ZAVRenderHelper;
struct lua_State;

class ZAVMiniDemoState : public gameflow::UIState {
 public:
  explicit ZAVMiniDemoState(camera::AbstractCamera* camera);
  ~ZAVMiniDemoState() override;

  bool Enter() override;
  bool Update(float dt) override;
  bool PostUIRender() override;

  void ButtonDown(const input::MouseButtonState& button, const math::Vec2& pos) override;
  void ButtonUp(const input::MouseButtonState& button, const math::Vec2& pos) override;
  void ButtonHeld(const input::MouseButtonState& button, const math::Vec2& pos) override;
  void Wheel(int32_t step, const math::Vec2& pos) override;
  void Move(const math::Vec2& oldPos, const math::Vec2& newPos) override;
  void Drag(const math::Vec2& dragStart, const math::Vec2& pos) override;
  void DragEnd(const math::Vec2& dragStart, const math::Vec2& pos) override;
  void KeyDown(const input::KeyState& key) override;
  void KeyHeld(const input::KeyState& key) override;

  // Closes a running minigame, then builds and shows the one with this id ("kind[param]").
  void StartMinigame(const std::string& id);
  void EndMinigame();

  ZAVMinigameBase* GetMinigame() const { return m_pMinigame; }
  // The replayed minigame is solved and waits for the click that goes on: no info bar shows
  // here to ask for it, so the scripts read it ("IsWaitingForClick").
  bool IsWaitingForClick() const;
  // The panel under a replayed minigame whose button leaves it ("ui/replay_controls.ui").
  static constexpr const char* kControls = "replay_controls";
  bool IsPressOnInterface() const { return m_bPressOnInterface; }

  static void RegisterLua(lua_State* L);

 private:
  void ShowList(bool show);

  ZAVMinigameBase* m_pMinigame = nullptr;
  ui::UIWidget* m_pList = nullptr;
  bool m_bPressOnInterface = false;
  ZAVRenderHelper* m_pHelper = nullptr;
};

// A minigame shown over a menu screen: built from its id with no world and drawn by a render
// helper in the panel list at full scale. Start closes a running one first; false when the factory refuses.
bool StartHostedMinigame(const std::string& id, ZAVMinigameBase*& minigame, ZAVRenderHelper*& helper);
void EndHostedMinigame(ZAVMinigameBase*& minigame, ZAVRenderHelper*& helper);

// The state registered as "minidemo", or null.
ZAVMiniDemoState* GetMinigameDemo();
