/*
 * Wraps one FlashMovie per widget. The constructor switches Flash on in the UI manager, Load or
 * SetFlashClip creates the movie from a file name, Tick advances it, and Render draws it over the
 * widget rectangle before the children. The playback calls bound for Lua act only while a movie
 * exists.
 */
#include "ui/ui_flashwidget.h"

#include "foundation/scripthelper.h"
#include "foundation/write_lua.h"
#include "graphics/flash_movie.h"
#include "platform/lua/bind.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget_kinds.h"

namespace ui {

UIFlashWidget::UIFlashWidget(UIWidget* parent, const std::string& name) : UIWidget(parent, name) {
  m_Kind = KIND_FLASH;
  UIManager& ui = GetUIMan();
  ui.SetFlashEnabled(true);
  ui.InitFlash();
}

UIFlashWidget::~UIFlashWidget() = default;

bool UIFlashWidget::Load(const script::LuaObject& table, PanelLoad& load) {
  UIWidget::Load(table, load);
  const std::string movie = script::GetString(table, "FlashMovie", "");
  const bool looping = script::GetBool(table, "Looping", false);
  SetFlashClip(movie);
  // Looping is set after the clip because SetLoop does nothing without a movie.
  SetLoop(looping);
  return true;
}

void UIFlashWidget::SetFlashClip(const std::string& name) {
  // Asking again for the loaded file rewinds it instead of reloading it.
  if (m_pMovie && m_pMovie->GetFileName() == name) {
    Reset();
    return;
  }
  m_pMovie.reset();
  if (name.empty()) return;
  m_pMovie = std::make_unique<FlashMovie>();
  m_pMovie->CreateMovieInstance(name);  // a movie that fails to load stays, empty
}

void UIFlashWidget::Reset() {
  if (m_pMovie) m_pMovie->Rewind();
}

void UIFlashWidget::PauseClip(bool paused) {
  if (m_pMovie) m_pMovie->SetPaused(paused);
}

bool UIFlashWidget::IsPaused() const { return m_pMovie && m_pMovie->IsPaused(); }

bool UIFlashWidget::IsLooping() const { return m_pMovie && m_pMovie->IsLooping(); }

void UIFlashWidget::SetLoop(bool looping) {
  if (m_pMovie) m_pMovie->SetLooping(looping);
}

bool UIFlashWidget::Tick(float dt) {
  // An inactive widget returns before the base Tick, so its movie does not advance.
  if (!GetIsActive()) return false;
  UIWidget::Tick(dt);
  if (m_pMovie) m_pMovie->Update(dt);
  return true;
}

bool UIFlashWidget::Render(bool force) {
  if (!force && (!m_bVisible || GetUIMan().GetDragTarget() == this)) return false;
  if (m_pMovie) m_pMovie->Render(m_Position, m_Size);
  GetUIMan().CountDrawn();
  for (UIWidget* child : Snapshot()) child->Render(false);
  return true;
}

void UIFlashWidget::OnDeviceReset() {
  if (m_pMovie) {
    const std::string name = m_pMovie->GetFileName();
    // The movie is dropped before SetFlashClip, so the same-name check does not just rewind it and
    // a fresh instance is made.
    m_pMovie.reset();
    SetFlashClip(name);
  }
  UIWidget::OnDeviceReset();
}

UIWidget* UIFlashWidget::Clone() {
  auto* clone = new UIFlashWidget(m_pParent, NextCloneName());
  CopyInto(clone);
  return clone;
}

bool UIFlashWidget::SaveExtra(WriteLua& writer) {
  // Without a movie nothing is written, so no FlashMovie key is saved.
  if (m_pMovie) {
    writer.WriteString("FlashMovie", m_pMovie->GetFileName());
    writer.WriteInt("Looping", m_pMovie->IsLooping() ? 1 : 0);
  }
  return true;
}

void UIFlashWidget::RegisterLua(lua_State* L) {
  lua::Class<UIFlashWidget>(L, "FlashWidget")
      .Base<UIWidget>()
      .Method("SetFlashClip", &UIFlashWidget::SetFlashClip)
      .Method("Reset", &UIFlashWidget::Reset)
      .Method("PauseClip", &UIFlashWidget::PauseClip)
      .Method("IsPaused", &UIFlashWidget::IsPaused)
      .Method("IsLooping", &UIFlashWidget::IsLooping)
      .Method("SetLoop", &UIFlashWidget::SetLoop);
}

}  // namespace ui
