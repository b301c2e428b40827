#pragma once
// A widget that plays an AVI clip (opened and decoded by the renderer) as a textured quad.
#include <string>

#include "ui/ui_widget.h"

class AVI;
struct lua_State;

namespace ui {

class UIMovieWidget : public UIWidget {
 public:
  UIMovieWidget(UIWidget* parent, const std::string& name);
  ~UIMovieWidget() override;

  using UIWidget::Load;
  bool Load(const script::LuaObject& table, PanelLoad& load) override;
  bool Tick(float dt) override;
  bool Render(bool force) override;
  UIWidget* Clone() override;
  bool SaveExtra(WriteLua& writer) override;

  // Opens the clip (an empty name only closes the current one); the same name again rewinds.
  void SetClip(const std::string& name);
  void Reset();
  void PauseClip(bool paused);
  bool IsPaused() const;
  bool IsLooping() const;
  void SetLoop(bool looping);
  AVI* GetClip() const { return m_pClip; }

  // The class "MovieWidget".
  static void RegisterLua(lua_State* L);

 private:
  void CloseClip();

  AVI* m_pClip = nullptr;  // owned by the renderer's list of videos
};

}  // namespace ui
