/*
 * Plays a clip opened through the Graphics singleton as a textured quad. Load reads "Clip" and
 * "Looping" (looping by default) from the panel table, SetClip opens or rewinds the clip, and each
 * Tick advances its frames. Render binds the clip's texture only once the clip reports ready, then
 * draws the children. SaveExtra writes the same two keys back, and only when a clip is open.
 */
#include "ui/ui_moviewidget.h"

#include "foundation/log.h"
#include "foundation/scripthelper.h"
#include "foundation/write_lua.h"
#include "graphics/avi.h"
#include "graphics/graphics.h"
#include "platform/lua/bind.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget_kinds.h"

namespace ui {

UIMovieWidget::UIMovieWidget(UIWidget* parent, const std::string& name) : UIWidget(parent, name) {
  m_Kind = KIND_MOVIE;
}

UIMovieWidget::~UIMovieWidget() { CloseClip(); }

void UIMovieWidget::CloseClip() {
  // The pointer is cleared after the renderer closes the clip, so the destructor or a later
  // SetClip never closes it twice.
  if (!m_pClip) return;
  if (Graphics* g = Graphics::GetInstance()) g->CloseAVI(m_pClip);
  m_pClip = nullptr;
}

bool UIMovieWidget::Load(const script::LuaObject& table, PanelLoad& load) {
  UIWidget::Load(table, load);
  const std::string clip = script::GetString(table, "Clip", "");
  const bool looping = script::GetBool(table, "Looping", true);
  // The clip is opened before the loop flag is set, because SetLoop does nothing without a clip.
  SetClip(clip);
  SetLoop(looping);
  return true;
}

void UIMovieWidget::SetClip(const std::string& name) {
  // Asking for the open clip again rewinds it to frame 0 instead of reopening it.
  if (m_pClip && m_pClip->GetName() == name) {
    LOG_WARNING << "Trying to re-set the file. Reset instead?";
    Reset();
    return;
  }
  CloseClip();
  if (name.empty()) return;
  if (Graphics* g = Graphics::GetInstance()) m_pClip = g->OpenAVI(name);
}

void UIMovieWidget::Reset() {
  if (m_pClip) m_pClip->SetCurrentFrame(0);
}

void UIMovieWidget::PauseClip(bool paused) {
  if (m_pClip) m_pClip->SetPaused(paused);
}

// Without a clip both queries report false.
bool UIMovieWidget::IsPaused() const { return m_pClip && m_pClip->IsPaused(); }

bool UIMovieWidget::IsLooping() const { return m_pClip && m_pClip->GetLoop(); }

void UIMovieWidget::SetLoop(bool looping) {
  if (m_pClip) m_pClip->SetLoop(looping);
}

bool UIMovieWidget::Tick(float dt) {
  UIWidget::Tick(dt);
  if (m_pClip) m_pClip->Update();  // the end of the clip fires no event here
  return true;
}

bool UIMovieWidget::Render(bool force) {
  // Unless forced, an invisible widget or the one being dragged is not drawn, and its children are
  // skipped with it.
  if (!force && (!m_bVisible || GetUIMan().GetDragTarget() == this)) return false;
  Graphics* g = Graphics::GetInstance();
  if (m_pClip && g) {
    ScreenVertex* v = GetScratchVertices();
    const int32_t n = BuildQuad(v, m_Color, m_Position, m_Size, m_UV1, m_UV2);
    // A clip that never opened has no texture: nothing is drawn for it.
    if (m_pClip->IsReady()) {
      m_pClip->Bind(0);
      g->DrawVertices(v, n, Graphics::TriangleList);
    }
  }
  // The widget is counted as drawn even when no clip was drawn, and the children then draw with
  // force false.
  GetUIMan().CountDrawn();
  for (UIWidget* child : Snapshot()) child->Render(false);
  return true;
}

UIWidget* UIMovieWidget::Clone() {
  auto* clone = new UIMovieWidget(m_pParent, NextCloneName());
  CopyInto(clone);
  return clone;
}

bool UIMovieWidget::SaveExtra(WriteLua& writer) {
  // Without an open clip nothing is written; the loop flag is stored as 1 or 0.
  if (m_pClip) {
    writer.WriteString("Clip", m_pClip->GetName());
    writer.WriteInt("Looping", m_pClip->GetLoop() ? 1 : 0);
  }
  return true;
}

void UIMovieWidget::RegisterLua(lua_State* L) {
  lua::Class<UIMovieWidget>(L, "MovieWidget")
      .Base<UIWidget>()
      .Method("SetClip", &UIMovieWidget::SetClip)
      .Method("Reset", &UIMovieWidget::Reset)
      .Method("PauseClip", &UIMovieWidget::PauseClip)
      .Method("IsPaused", &UIMovieWidget::IsPaused)
      .Method("IsLooping", &UIMovieWidget::IsLooping)
      .Method("SetLoop", &UIMovieWidget::SetLoop);
}

}  // namespace ui
