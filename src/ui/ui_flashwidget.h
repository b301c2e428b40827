#pragma once
// A widget that plays a Flash movie through a FlashMovie of the UI manager's Flash driver.
#include <memory>
#include <string>

#include "ui/ui_widget.h"

class FlashMovie;
struct lua_State;

namespace ui {

class UIFlashWidget : public UIWidget {
 public:
  // Turns Flash on in the UI manager and makes its driver when there is none.
  UIFlashWidget(UIWidget* parent, const std::string& name);
  ~UIFlashWidget() override;

  using UIWidget::Load;
  bool Load(const script::LuaObject& table, PanelLoad& load) override;
  bool Tick(float dt) override;
  bool Render(bool force) override;
  void OnDeviceReset() override;
  UIWidget* Clone() override;
  bool SaveExtra(WriteLua& writer) override;

  // Loads a new movie (an empty name only deletes the current one); the same name rewinds.
  void SetFlashClip(const std::string& name);
  void Reset();
  void PauseClip(bool paused);
  bool IsPaused() const;
  bool IsLooping() const;
  void SetLoop(bool looping);
  FlashMovie* GetMovie() const { return m_pMovie.get(); }

  // The class "FlashWidget".
  static void RegisterLua(lua_State* L);

 private:
  std::unique_ptr<FlashMovie> m_pMovie;
};

}  // namespace ui
