/*
 * Builds a tree of widgets in which each widget owns its children through a case-insensitive named
 * list, draws a skin or state image, then its text box, then its children, and runs a queue of
 * movers. Mouse input goes down the tree children first, from the last listed to the first, so the
 * child drawn on top answers first, and a true result stops the walk. Each handler holds a
 * UIManager::DispatchScope while it runs. Events call a native handler and then a script, and the
 * handlers loop over a snapshot of the children so that code run from them may change the list.
 */
#include "ui/ui_widget.h"

#include <strings.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <typeinfo>

#include "audio/audio_manager.h"
#include "audio/base_audio.h"
#include "foundation/log.h"
#include "foundation/strman.h"
#include "graphics/graphics.h"
#include "ui/ui_manager.h"
#include "ui/ui_mover.h"
#include "ui/ui_skin.h"
#include "ui/ui_widget_kinds.h"

namespace ui {

namespace {

// Indexed by event id; GetEventName gives "unknown" outside 0..EVENT_COUNT-1.
const char* const kEventNames[EVENT_COUNT] = {
    "on_load",     "gain_focus",  "loose_focus",   "drag",          "drop",          "mouse_over",   "mouse_off",
    "hoover",      "lmb_click",   "lmb_dbl_click", "lmb_repeat",    "rmb_click",     "rmb_dbl_click", "rmb_repeat",
    "lmb_release", "rmb_release", "slider_change", "clip_ended",    "text_enter",    "text_input",   "selected",
    "up_key",      "down_key",    "left_key",      "right_key",     "tab_key",       "graph_risen",  "graph_dropped"};

// Indexed by widget kind; GetKindName falls back to "widget" outside 0..17.
const char* const kKindNames[18] = {"widget",   "progress", "slider",  "verslider", "dropdown",   "multiline",
                                    "checkbox", "flash",    "movie",   "partsys",   "part2d",     "calendar",
                                    "graph",    "polyline", "flexeffect", "list",   "biped",      "drag"};

void PlayEvent(const char* name) {
  if (audio::Audio* a = audio::AudioManager::GetInstance()->GetBackEnd()) a->PlaySoundEvent(name, 1.0f);
}

// Any state outside the state-image array maps to 0, the normal image: both -1 and
// kStateImageCount give 0.
int32_t ClampState(int32_t s) { return s < 0 || s >= kStateImageCount ? 0 : s; }

}  // namespace

const char* GetEventName(int32_t event) { return event >= 0 && event < EVENT_COUNT ? kEventNames[event] : "unknown"; }

const char* GetKindName(int32_t kind) { return kind >= 0 && kind < 18 ? kKindNames[kind] : "widget"; }

// ---------------------------------------------------------------- life

UIWidget::UIWidget(UIWidget* parent, const std::string& name)
    : m_pUIManager(&GetUIMan()), m_pParent(parent), m_Name(name) {
  // Because the list owns its children, clearing it deletes them; names compare without case, so
  // "OK" and "ok" name the same child.
  SetOwns(true);
  SetIgnoreCase(true);
  m_TextBox.m_pOwner = this;
  m_TextBox.SetFont(m_pUIManager->GetDefaultFont());
}

UIWidget::~UIWidget() {
  // Weak references to this widget are cut before anything is torn down.
  InvalidateWeakRefs();
  // Children go first, while this widget is still whole.
  NamedList<UIWidget*>::Clear();
  DeleteMovers();
  delete m_pSkin;
  m_pSkin = nullptr;
  // The manager is told only if it still lives, and only after every owned part is gone.
  if (UIManager* ui = UIManager::Live()) ui->OnWidgetDestroyed(this);
}

bool UIWidget::Create(const std::string& name, const math::Vec2& position, const math::Vec2& size) {
  SetPosition(position);
  SetSize(size);
  m_UV1 = math::Vec2(0.0f, 0.0f);
  m_UV2 = math::Vec2(1.0f, 1.0f);
  SetColor(1.0f, 1.0f, 1.0f, 1.0f);
  m_Rotation = 0.0f;
  m_Name = name;
  m_TextBox.m_FontName = m_pUIManager->GetDefaultFont();
  SetTextW(u"");
  m_bActive = true;
  // Only the first three state images take the reset texture coordinates.
  for (int i = 0; i < 3; ++i) {
    m_StateImages[i].SetUVs(m_UV1, m_UV2);
  }
  m_SourceFile = "unknown";
  return true;
}

// Copies the child pointers so that a handler which adds or removes children does not break the
// loop walking them.
std::vector<UIWidget*> UIWidget::Snapshot() const {
  std::vector<UIWidget*> v;
  v.reserve(Count());
  for (const auto& n : Nodes()) v.push_back(n.item);
  return v;
}

// ---------------------------------------------------------------- frame

bool UIWidget::Tick(float dt) {
  UIManager::DispatchScope scope(*m_pUIManager);
  // Walks backwards so that erasing a mover does not skip the next one. A finished mover that is
  // still running a script is kept.
  for (size_t i = m_Movers.size(); i-- > 0;) {
    UIMover* m = m_Movers[i];
    if (m->IsDone() && !m->IsRunningScript()) {
      m_Movers.erase(m_Movers.begin() + long(i));
      delete m;
    }
  }
  // Only the front mover advances, so queued movers run one after another. It is recorded while it
  // ticks so that DeleteMovers, if called from inside the tick, leaves the deletion to this code.
  if (!m_Movers.empty() && !m_Movers.front()->IsDone()) {
    UIMover* m = m_Movers.front();
    m_pTickingMover = m;
    m->Tick(dt);
    m_pTickingMover = nullptr;
    if (m_bDeleteTickingMover) {
      m_bDeleteTickingMover = false;
      delete m;
    } else if (m->IsDone()) {
      m->RunOut();
    }
  }
  // Hidden widgets still advance their movers but not their images or children.
  if (!m_bVisible) return false;
  // The entered and left flags set by OnMouseMove last only until the next visible tick, so
  // ProcessMouseOver and ProcessMouseOff must run before it.
  m_bEntered = m_bLeft = false;
  UISprite& cur = m_StateImages[ClampState(m_CurrentState)];
  if (cur.IsLoaded()) cur.Update(dt);
  else m_StateImages[0].Update(dt);
  for (UIWidget* c : Snapshot()) c->Tick(dt);
  return true;
}

bool UIWidget::Render(bool force) {
  // The widget currently being dragged is skipped unless forced.
  if (!force && (!m_bVisible || m_pUIManager->GetDragTarget() == this)) return false;
  m_pUIManager->CountDrawn();
  UIMover* first = m_Movers.empty() ? nullptr : m_Movers.front();
  if (first) first->PreDraw();
  // The first mover's m_bDrawImage and m_bDrawContents decide whether the image, and the text and
  // children, are drawn, and its PreDraw and PostDraw wrap all of it.
  if (!first || first->m_bDrawImage) {
    UISprite& cur = m_StateImages[ClampState(m_CurrentState)];
    // A skin takes priority over images. Without a loaded current-state image, the normal image is
    // bound and drawn instead.
    if (m_pSkin) {
      m_pSkin->Render(m_CurrentState, m_Position, m_Size, m_Color);
    } else if (cur.IsLoaded()) {
      cur.SetPlacement(m_Position, m_Size, m_Rotation, m_Color);
      cur.Render();
    } else if (m_StateImages[0].IsLoaded()) {
      m_StateImages[0].Bind();
      m_StateImages[0].SetPlacement(m_Position, m_Size, m_Rotation, m_Color);
      m_StateImages[0].Render();
    }
  }
  if (!first || first->m_bDrawContents) {
    m_TextBox.Render();
    // Children draw in list order, so later children appear over earlier ones.
    for (auto& n : Nodes()) n.item->Render(false);
  }
  if (first) first->PostDraw();
  return true;
}

ScreenCover UIWidget::FirstDrawCover() const {
  // Only an object of exactly this class uses the plain computation; any derived kind goes through
  // DrawnCover.
  return typeid(*this) == typeid(UIWidget) ? PlainDrawCover() : DrawnCover();
}

ScreenCover UIWidget::PlainDrawCover() const {
  if (!m_bVisible || m_pUIManager->GetDragTarget() == this) return ScreenCover::Nothing;
  // Movers and skins can change what is drawn, so coverage is reported only as partial.
  if (!m_Movers.empty() || m_pSkin) return ScreenCover::Part;
  const UISprite& cur = m_StateImages[ClampState(m_CurrentState)];
  const UISprite* image = cur.IsLoaded() ? &cur : m_StateImages[0].IsLoaded() ? &m_StateImages[0] : nullptr;
  if (image)
    return image->CoversScreenAt(m_Position, m_Size, m_Color) ? ScreenCover::Whole : ScreenCover::Part;
  if (!m_TextBox.GetText().empty() || m_TextBox.m_bEditable) return ScreenCover::Part;
  // When the widget draws nothing of its own, the first child that draws anything decides the
  // result.
  for (const auto& n : Nodes()) {
    const ScreenCover child = n.item->FirstDrawCover();
    if (child != ScreenCover::Nothing) return child;
  }
  return ScreenCover::Nothing;
}

// Tips of the children are drawn first. This widget's own tip is its normal image, shown only in
// state 1 with over mode 1 or 2, over a translucent backing quad padded by 5 pixels on each side.
void UIWidget::RenderTip() {
  if (!m_bVisible || !GetIsActive()) return;
  for (auto& n : Nodes()) n.item->RenderTip();
  UISprite& img = m_StateImages[0];
  if (m_CurrentState != 1 || (m_OverMode != 1 && m_OverMode != 2) || !img.IsLoaded()) return;
  const float sw = float(ScreenMetrics.Width > 0 ? ScreenMetrics.Width : 1);
  const float sh = float(ScreenMetrics.Height > 0 ? ScreenMetrics.Height : 1);
  const float px = 5.0f / sw, py = 5.0f / sh;
  const math::Vec2 s = img.GetScreenSize();
  const float w = s.x, h = s.y;
  float x, y;
  // Mode 1 centres the tip on a point near the screen's top-left corner, and mode 2 centres it on
  // the widget.
  if (m_OverMode == 1) {
    x = 0.0025f - w / 2.0f;
    y = 0.0033333334f - h / 2.0f;
  } else {
    x = m_Position.x + m_Size.x / 2.0f - w / 2.0f;
    y = m_Position.y + m_Size.y / 2.0f - h / 2.0f;
  }
  // Keeps the tip on screen. In mode 2, a widget at x 0.9 with width 0.2 centres a 0.2-wide tip at
  // x 0.9, which overruns 1.0, so the tip moves to 0.8 minus the padding.
  if (x + w > 1.0f) x = 1.0f - w - px;
  if (y + h > 1.0f) y = 1.0f - h - py;
  if (x < 0.0f) x = px;
  if (y < 0.0f) y = py;
  // Without a graphics device only the backing quad is skipped; the image is still placed and
  // rendered.
  if (Graphics* g = Graphics::GetInstance()) {
    ScreenVertex* v = GetScratchVertices();
    BuildQuad(v, 0xAA88AA88u, math::Vec2(x - px, y - py), math::Vec2(w + 2.0f * px, h + 2.0f * py),
              math::Vec2(0.0f, 0.0f), math::Vec2(0.0f, 0.0f));
    g->DrawVertices(v, 6, Graphics::TriangleList);
  }
  img.SetPlacement(math::Vec2(x + px, y + py), math::Vec2(w, h), 0.0f, m_Color);
  img.Render();
}

// ---------------------------------------------------------------- input

bool UIWidget::OnMouseMove(const math::Vec2& oldPoint, const math::Vec2& newPoint) {
  if (!m_bActive || !m_bVisible || m_bDoomed) return false;
  UIManager::DispatchScope scope(*m_pUIManager);
  // The hover state comes from this widget's own rectangle before the children are asked, so a
  // parent under a hovered child is in state 1 as well.
  const bool wasIn = HitTest(oldPoint), isIn = HitTest(newPoint);
  m_bHovered = isIn;
  m_CurrentState = isIn ? 1 : 0;
  m_bEntered = !wasIn && isIn;
  m_bLeft = wasIn && !isIn;
  std::vector<UIWidget*> kids = Snapshot();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it)
    if ((*it)->OnMouseMove(oldPoint, newPoint)) return true;
  // The move is taken by a child, or by this widget when the pointer is inside and it blocks
  // everything beneath.
  return isIn && m_bBlockAll;
}

bool UIWidget::ProcessMouseOver() {
  UIManager::DispatchScope scope(*m_pUIManager);
  bool result = false;
  if (m_bHovered && !m_Tip.empty() && m_bVisible) m_pUIManager->SetTipID(m_Tip);
  if (m_bEntered) {
    // Entering counts as handled when a handler or script took the event or an over image exists,
    // and only then does the over sound play.
    const bool taken = FireEvent(EVENT_MOUSE_OVER);
    if (taken || m_StateImages[1].IsLoaded()) {
      result = true;
      if (m_bPlaySoundEvent && !m_bDisableOverSound) PlayEvent("BUTTON_OVER");
    }
  }
  std::vector<UIWidget*> kids = Snapshot();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it)
    if ((*it)->ProcessMouseOver()) return true;
  return result;
}

bool UIWidget::ProcessMouseOff() {
  UIManager::DispatchScope scope(*m_pUIManager);
  bool result = false;
  if (m_bLeft) result = FireEvent(EVENT_MOUSE_OFF);
  std::vector<UIWidget*> kids = Snapshot();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it)
    if ((*it)->ProcessMouseOff()) return true;
  return result;
}

bool UIWidget::OnDrag(const math::Vec2& pressPoint, const math::Vec2& point) {
  if (!m_bActive || !m_bVisible || m_bDoomed) return false;
  UIManager::DispatchScope scope(*m_pUIManager);
  UIManager& ui = *m_pUIManager;
  // The widget moves when the press began inside it or when it is already the drag target, so a
  // pointer that leaves the rectangle keeps the drag.
  if ((HitTest(pressPoint) || ui.GetDragTarget() == this) && m_bCanDrag) {
    // Where the drag began: the spot a refused drop returns to.
    const math::Vec2 before = m_Position;
    const math::Vec2 parentPos = m_pParent ? m_pParent->m_Position : math::Vec2();
    // SetPosition adds the parent's position back, so the absolute top-left lands 10% of the size
    // up and left of the pointer: pointer (0.5, 0.5) with size (0.2, 0.1) gives (0.48, 0.49).
    SetPosition(point - m_Size * 0.1f - parentPos);
    ui.SetFocus(this);
    // The start is recorded only on the first drag step, not on every move.
    if (ui.GetDragTarget() != this) {
      ui.SetDragTarget(this);
      ui.SetDragStart(before);
    }
    return true;
  }
  // While nothing is being dragged, each widget reached calls SetFocus on itself in turn.
  if (!ui.GetDragTarget()) ui.SetFocus(this);
  std::vector<UIWidget*> kids = Snapshot();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it)
    if ((*it)->OnDrag(pressPoint, point)) return true;
  return m_bBlockAll && HitTest(point);
}

bool UIWidget::OnDragEnd(const math::Vec2& pressPoint, const math::Vec2& endPoint, UIWidget* dragged) {
  if (!m_bActive || !m_bVisible || m_bDoomed) return false;
  UIManager::DispatchScope scope(*m_pUIManager);
  std::vector<UIWidget*> kids = Snapshot();
  // Every child hears the drop whatever it returns; the result says only whether the end point
  // lies inside this widget.
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) (*it)->OnDragEnd(pressPoint, endPoint, dragged);
  return HitTest(endPoint);
}

bool UIWidget::OnHover(const math::Vec2& point) {
  if (!m_bActive || !m_bVisible || m_bDoomed) return false;
  if (!HitTest(point)) return false;
  UIManager::DispatchScope scope(*m_pUIManager);
  // Every child is told. This widget claims the hover only when it has a tip or blocks.
  for (UIWidget* c : Snapshot()) c->OnHover(point);
  if (!m_Tip.empty()) {
    m_bHovered = true;
    return true;
  }
  return m_bBlockAll;
}

bool UIWidget::OnClick(const math::Vec2& point, int32_t button) {
  if (!m_bActive || !m_bVisible || m_bDoomed) return false;
  UIManager::DispatchScope scope(*m_pUIManager);
  std::vector<UIWidget*> kids = Snapshot();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it)
    if ((*it)->OnClick(point, button)) return true;
  if (!HitTest(point)) return false;
  bool taken;
  if (button == 0) {
    // The caret moves before the click event fires, so the handler sees the new caret position.
    if (m_TextBox.IsEditable()) m_TextBox.PlaceCaret(point);
    taken = FireEvent(EVENT_LMB_CLICK);
  } else {
    taken = FireEvent(EVENT_RMB_CLICK);
  }
  return taken || m_bBlockAll;
}

bool UIWidget::OnDoubleClick(const math::Vec2& point, int32_t button) {
  if (!m_bActive || !m_bVisible || m_bDoomed) return false;
  UIManager::DispatchScope scope(*m_pUIManager);
  std::vector<UIWidget*> kids = Snapshot();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it)
    if ((*it)->OnDoubleClick(point, button)) return true;
  if (!HitTest(point)) return false;
  if (FireEvent(button == 0 ? EVENT_LMB_DBL_CLICK : EVENT_RMB_DBL_CLICK)) return true;
  // An unhandled double click leaves the widget in the hover state.
  m_CurrentState = 1;
  return m_bBlockAll;
}

bool UIWidget::OnRelease(const math::Vec2& point, int32_t button) {
  if (!m_bActive || !m_bVisible || m_bDoomed) return false;
  UIManager::DispatchScope scope(*m_pUIManager);
  std::vector<UIWidget*> kids = Snapshot();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it)
    if ((*it)->OnRelease(point, button)) return true;
  const bool hit = HitTest(point);
  // A release outside the widget resets it to the normal state.
  m_CurrentState = hit ? 1 : 0;
  if (!hit) return false;
  UIManager& ui = *m_pUIManager;
  if (button == 0) {
    const bool editable = m_TextBox.IsEditable();
    // A left release makes an editable text the manager's edit target, unless it already is, and
    // focuses the widget. The press sound plays only when a release handler or script exists.
    if (editable && ui.GetEditBox() != &m_TextBox) ui.SetEditWidget(this);
    ui.SetFocus(this);
    if ((!m_Scripts[EVENT_LMB_RELEASE].empty() || m_Handlers[EVENT_LMB_RELEASE].IsSet()) && m_bPlaySoundEvent &&
        !m_bDisableClickSound)
      PlayEvent("button_press");
    const bool taken = FireEvent(EVENT_LMB_RELEASE);
    // Editable and draggable widgets take the release even without a handler.
    return m_bBlockAll || taken || editable || m_bCanDrag;
  }
  // A blocking widget takes a right release without firing its event.
  if (m_bBlockAll) return true;
  return FireEvent(EVENT_RMB_RELEASE);
}

bool UIWidget::OnHold(const math::Vec2& point, int32_t button) {
  if (!m_bActive || !m_bVisible || m_bDoomed) return false;
  UIManager::DispatchScope scope(*m_pUIManager);
  std::vector<UIWidget*> kids = Snapshot();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it)
    if ((*it)->OnHold(point, button)) return true;
  const bool hit = HitTest(point);
  // The pressed state is entered only when a pressed image (state 2) is loaded; otherwise the hold
  // passes through unless the widget blocks.
  if (m_StateImages[2].IsLoaded() && hit) {
    m_CurrentState = 2;
    return true;
  }
  return m_bBlockAll && hit;
}

bool UIWidget::OnRepeat(const math::Vec2& point, int32_t button) {
  if (!m_bActive || !m_bVisible || m_bDoomed) return false;
  UIManager::DispatchScope scope(*m_pUIManager);
  std::vector<UIWidget*> kids = Snapshot();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it)
    if ((*it)->OnRepeat(point, button)) return true;
  if (!HitTest(point)) return false;
  return FireEvent(button == 0 ? EVENT_LMB_REPEAT : EVENT_RMB_REPEAT);
}

bool UIWidget::ForwardToChildren(int32_t value) {
  if (!m_bActive) return false;
  // The base widget only passes the value down through active widgets and never reports it
  // handled.
  for (UIWidget* c : Snapshot()) c->ForwardToChildren(value);
  return false;
}

void UIWidget::OnDeviceReset() {
  for (auto& n : Nodes()) n.item->OnDeviceReset();
}

bool UIWidget::HitTest(const math::Vec2& p) {
  // Edges count as inside. With masking on, the current state's mask decides, else the normal
  // image's mask, else the rectangle alone.
  if (!(m_Position.x <= p.x && p.x <= m_Position.x + m_Size.x && m_Position.y <= p.y &&
        p.y <= m_Position.y + m_Size.y))
    return false;
  if (!m_bUseMask) return true;
  UISprite& cur = m_StateImages[ClampState(m_CurrentState)];
  if (cur.IsLoaded() && cur.GetMask()) return cur.HitTestMask(p);
  if (m_CurrentState != 0 && m_StateImages[0].IsLoaded() && m_StateImages[0].GetMask())
    return m_StateImages[0].HitTestMask(p);
  return true;
}

// ---------------------------------------------------------------- geometry and text

void UIWidget::SetPosition(const math::Vec2& position) {
  const math::Vec2 old = m_Position;
  // Positions are stored as absolute values, while the one given is relative to the parent. Each
  // child's offset is its position minus this widget's old position, and its SetPosition adds the
  // new one back: a parent moving from 0.1 to 0.3 takes a child at 0.15 to 0.35. m_Position must
  // change before the loop for this to hold.
  m_Position = m_pParent ? position + m_pParent->m_Position : position;
  m_TextBox.SetRect(m_Position, m_Size);
  for (auto& n : Nodes()) n.item->SetPosition(n.item->m_Position - old);
}

void UIWidget::SetPositionRelativeToParent(const math::Vec2& position) {
  // The argument is treated as absolute, because subtracting the parent's position cancels the
  // addition that SetPosition makes.
  SetPosition(m_pParent ? position - m_pParent->m_Position : position);
}

void UIWidget::SetColor(float red, float green, float blue, float alpha) {
  m_Color = PackColour(red, green, blue, alpha);
}

bool UIWidget::HasImage() {
  return m_pSkin || m_StateImages[ClampState(m_CurrentState)].IsLoaded() || m_StateImages[0].IsLoaded();
}

void UIWidget::SetText(const std::string& text) { SetTextW(lang::Utf8ToWide(text)); }

void UIWidget::SetTextW(const std::u16string& text) {
  // Owner and area are set before the text so that the layout uses this widget's current
  // rectangle.
  m_TextBox.m_pOwner = this;
  m_TextBox.SetRect(m_Position, m_Size);
  m_TextBox.SetText(text);
}

void UIWidget::AppendText(const std::string& text) { AppendTextW(lang::Utf8ToWide(text)); }

void UIWidget::AppendTextW(const std::u16string& text) { m_TextBox.AppendText(text); }

void UIWidget::ResetText() {
  m_TextBox.ApplyText();
  for (auto& n : Nodes()) n.item->ResetText();
}

void UIWidget::ReloadImages() {
  // State images carry no reload flag of their own: only the children are passed on.
  for (auto& n : Nodes()) n.item->ReloadImages();
}

void UIWidget::RefreshFont() {
  m_TextBox.SetFont(m_TextBox.m_FontName);
  for (auto& n : Nodes()) n.item->RefreshFont();
}

bool UIWidget::SaveExtra(WriteLua&) { return true; }

// Copies fields one by one. State images and the skin are made anew from their names, and the
// copied text box is pointed at the target. Children, movers and the name are not copied.
void UIWidget::CopyInto(UIWidget* c) const {
  c->m_pUIManager = m_pUIManager;
  c->m_pParent = m_pParent;
  c->m_CurrentState = m_CurrentState;
  c->m_TextBox = m_TextBox;
  c->m_TextBox.m_pOwner = c;
  c->m_Kind = m_Kind;
  c->m_Tip = m_Tip;
  c->m_SourceFile = m_SourceFile;
  c->m_bHovered = m_bHovered;
  c->m_bActive = m_bActive;
  c->m_bCanDrag = m_bCanDrag;
  c->m_Position = m_Position;
  c->m_Size = m_Size;
  c->m_UV1 = m_UV1;
  c->m_UV2 = m_UV2;
  c->m_Rotation = m_Rotation;
  c->m_Scale = m_Scale;
  c->m_Color = m_Color;
  c->m_bEntered = m_bEntered;
  c->m_bLeft = m_bLeft;
  c->m_bBlockAll = m_bBlockAll;
  c->m_Next = m_Next;
  c->m_bIsPassword = m_bIsPassword;
  c->m_bUseMask = m_bUseMask;
  for (int i = 0; i < kStateImageCount; ++i) {
    const UISprite& s = m_StateImages[i];
    if (s.GetImageName().empty()) continue;
    c->m_StateImages[i].Create(s.GetImageName(), s.m_UV1, s.m_UV2, s.m_bAdditive);
    if (m_bUseMask) c->m_StateImages[i].CreateMask();
  }
  c->SetAdditive(GetAdditive());
  for (int i = 0; i < EVENT_COUNT; ++i) {
    c->m_Scripts[i] = m_Scripts[i];
    c->m_Handlers[i] = m_Handlers[i];
  }
  if (m_pSkin) c->SetSkin(m_pSkin->GetName());
}

UIWidget* UIWidget::Clone() {
  // The clone gets the same parent pointer but is not added to the parent's list.
  auto* c = new UIWidget(m_pParent, NextCloneName());
  CopyInto(c);
  return c;
}

// ---------------------------------------------------------------- children

bool UIWidget::AddChild(UIWidget* child) {
  // Unnamed children are refused because the list is keyed by name.
  if (!child || child->m_Name.empty()) return false;
  Add(child->m_Name, child);
  child->m_pParent = this;
  return true;
}

void UIWidget::AdoptLoadedChild(UIWidget* child) {
  AddChild(child);
  // The check is made by pointer, because a lookup by name would find a sibling of the same name.
  bool listed = false;
  for (auto& n : Nodes())
    if (n.item == child) listed = true;
  // A child whose name an earlier sibling took would be in no list: nothing else owns it.
  if (!listed) delete child;
}

bool UIWidget::DeleteChild(UIWidget* child, bool deleteIt) {
  if (!child || child->m_Name.empty()) return false;
  auto& nodes = Nodes();
  for (auto it = nodes.begin(); it != nodes.end(); ++it) {
    if (it->item != child) continue;
    // Only the first matching node is removed. The manager is told before the parent link is cut,
    // and deletion goes through the manager.
    nodes.erase(it);
    // Out of the tree, the branch keeps no links into it (it may outlive this widget).
    m_pUIManager->OnWidgetDetached(child);
    child->m_pParent = nullptr;
    if (deleteIt) m_pUIManager->DestroyWidget(child);
    return true;
  }
  // A child that is not in the list still loses a parent link pointing here, and the call reports
  // success.
  if (child->m_pParent == this) child->m_pParent = nullptr;
  return true;
}

bool UIWidget::RenameWidget(const std::string& name) {
  if (m_pParent) {
    // A name a sibling holds would leave this widget in no list: refused.
    UIWidget* holder = m_pParent->Find(name);
    if (holder && holder != this) {
      LOG_ERROR << "Unable to rename widget " << m_Name << " to " << name << ": the name is taken!";
      return false;
    }
    auto& nodes = m_pParent->Nodes();
    for (auto it = nodes.begin(); it != nodes.end(); ++it)
      if (it->item == this) {
        nodes.erase(it);
        break;
      }
    m_Name = name;
    m_pParent->Add(m_Name, this);
    return true;
  }
  // A root that is not a listed panel (the tips panel, a widget of its owner's) stays unlisted.
  const bool listed = m_pUIManager->RemovePanel(this, false);
  m_Name = name;
  if (listed) m_pUIManager->InsertPanel(this);
  return true;
}

UIWidget* UIWidget::GetWidgetByName(const std::string& name) {
  // The search is case-insensitive and depth first: this widget, then each child's whole branch in
  // list order.
  if (strcasecmp(m_Name.c_str(), name.c_str()) == 0) return this;
  for (auto& n : Nodes())
    if (UIWidget* w = n.item->GetWidgetByName(name)) return w;
  return nullptr;
}

UIWidget* UIWidget::FindWidgetF(const char* format, ...) {
  // Names longer than 1024 characters are cut short by vsnprintf.
  char buf[1025];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buf, sizeof(buf), format, args);
  va_end(args);
  return GetWidgetByName(buf);
}

UIWidget* UIWidget::GetKindByName(const std::string& name, int32_t kind) {
  UIWidget* w = GetWidgetByName(name);
  // A widget with the right name but a different kind gives null; no further search is made.
  return w && w->m_Kind == kind ? w : nullptr;
}

UIWidget* UIWidget::GetRoot() {
  UIWidget* w = this;
  while (w->m_pParent) w = w->m_pParent;
  return w;
}

void UIWidget::GetChildren(std::vector<UIWidget*>& out) const {
  out.clear();
  for (const auto& n : Nodes()) out.push_back(n.item);
}

// ---------------------------------------------------------------- events

bool UIWidget::SetEventHandler(int32_t event, const EventHandler& handler) {
  if (event < 0 || event >= EVENT_COUNT) return false;
  m_Handlers[event] = handler;
  return true;
}

bool UIWidget::SetEventScript(int32_t event, const std::string& text) {
  if (event < 0 || event >= EVENT_COUNT) return false;
  m_Scripts[event] = text;
  return true;
}

const std::string& UIWidget::GetEventScript(int32_t event) const {
  // A static empty string lets an out-of-range event still return a reference.
  static const std::string s_empty;
  return event >= 0 && event < EVENT_COUNT ? m_Scripts[event] : s_empty;
}

bool UIWidget::FireEvent(int32_t n) {
  if (n < 0 || n >= EVENT_COUNT) return false;
  UIManager::DispatchScope scope(*m_pUIManager);
  bool taken = false;
  // A native handler counts as taking the event and runs before any script.
  if (m_Handlers[n].IsSet()) {
    m_Handlers[n].callback(m_Handlers[n].receiver, n, this);
    taken = true;
  }
  switch (n) {
    // Text enter becomes a left release at the widget's centre, which fires the release event; the
    // text-enter script itself is not run.
    case EVENT_TEXT_ENTER:
      OnRelease(m_Position + m_Size * 0.5f, 0);
      return taken;
    // Navigation keys move focus to the named neighbour and always report the event as taken;
    // their scripts never run.
    case EVENT_RIGHT_KEY:
    case EVENT_TAB_KEY:
      if (!m_Next.empty()) MoveFocusTo(m_Next);
      return true;
    case EVENT_LEFT_KEY:
      if (!m_Previous.empty()) MoveFocusTo(m_Previous);
      return true;
    default:
      break;
  }
  if (!m_Scripts[n].empty()) {
    m_pUIManager->ExecuteScript(m_Scripts[n]);
    taken = true;
  }
  return taken;
}

void UIWidget::MoveFocusTo(const std::string& name) {
  // The target is looked up across the whole tree from the root, not only below this widget.
  UIWidget* t = GetRoot()->GetWidgetByName(name);
  if (!t) return;
  UIManager& ui = *m_pUIManager;
  ui.SetNavWidget(t);
  if (t->m_TextBox.IsEditable()) ui.SetEditWidget(t);
  // The mouse-off and mouse-over events fire only if the left and entered flags are already set.
  // The target's text is then fully selected.
  ProcessMouseOff();
  t->ProcessMouseOver();
  t->m_TextBox.SelectAll();
}

UIWidget* UIWidget::FindFirstFocusable() {
  // Finds the first active widget, depth first, that names a next widget.
  if (!GetIsActive()) return nullptr;
  if (!m_Next.empty()) return this;
  for (auto& n : Nodes())
    if (UIWidget* w = n.item->FindFirstFocusable()) return w;
  return nullptr;
}

// ---------------------------------------------------------------- images

void UIWidget::SetImage(int32_t state, const std::string& name) {
  if (state < 0 || state >= kStateImageCount) return;
  m_StateImages[state].SetImage(name);
  // The mask is rebuilt for the new image when masking is on.
  if (m_bUseMask) m_StateImages[state].CreateMask();
}

void UIWidget::SetAllImage(const std::string& name) {
  for (int i = 0; i < 3; ++i) SetImage(i, name);
}

void UIWidget::SetUVs(const math::Vec2& uv1, const math::Vec2& uv2) {
  // Only the image of the current state is changed.
  m_StateImages[ClampState(m_CurrentState)].SetUVs(uv1, uv2);
}

void UIWidget::SetAdditive(bool additive) {
  for (UISprite& s : m_StateImages) s.m_bAdditive = additive;
}

bool UIWidget::GetAdditive() const {
  // Reports the flag of the first loaded image, or false when none is loaded.
  for (const UISprite& s : m_StateImages)
    if (s.IsLoaded()) return s.m_bAdditive;
  return false;
}

void UIWidget::SetSize(const math::Vec2& size) {
  m_Size = size;
  m_TextBox.SetRect(m_Position, size);
}

void UIWidget::SizeToImage() {
  UISprite& s = m_StateImages[ClampState(m_CurrentState)];
  // Only a loaded current-state image sets the size; otherwise the size is unchanged.
  if (s.IsLoaded()) m_Size = s.GetImageSize(1.0f);
}

void UIWidget::FitToRect(const math::Vec2& box, bool grow) {
  UISprite& s = m_StateImages[0];
  if (!s.IsLoaded()) return;
  const math::Vec2 n = s.GetImageSize(1.0f);
  const float w = n.x, h = n.y;
  const float rx = w / box.x, ry = h / box.y;
  // An image smaller than the box on both axes keeps its size unless grow is set. Otherwise the
  // axis with the larger image-to-box ratio fits the box and the other keeps the aspect: image
  // (0.4, 0.2) in box (0.2, 0.2) gives ratios 2 and 1, so the size becomes (0.2, 0.1).
  if (rx < 1.0f && ry < 1.0f && !grow) m_Size = math::Vec2(w, h);
  else if (rx > ry) m_Size = math::Vec2(box.x, box.x / w * h);
  else m_Size = math::Vec2(box.y / h * w, box.y);
}

void UIWidget::SizeToText() {
  if (m_TextBox.m_Shown.empty()) return;
  // A full-screen height gives the text room to lay out, and the area then shrinks to the measured
  // text plus 0.01 on each axis.
  m_Size.y = 1.0f;
  m_TextBox.m_pOwner = this;
  m_TextBox.SetRect(m_Position, m_Size);
  m_TextBox.ApplyText();
  m_Size = m_TextBox.m_TextSize + math::Vec2(0.01f, 0.01f);
}

math::Vec2 UIWidget::GetRelativePosition() const {
  return m_pParent ? m_Position - m_pParent->m_Position : m_Position;
}

bool UIWidget::GetIsActive() const {
  // True only when this widget and every ancestor are both active and visible.
  for (const UIWidget* w = this; w; w = w->m_pParent)
    if (!w->m_bActive || !w->m_bVisible) return false;
  return true;
}

bool UIWidget::IsVisibleInTree() const {
  for (const UIWidget* w = this; w; w = w->m_pParent)
    if (!w->m_bVisible) return false;
  return true;
}

void UIWidget::SetTextColor(float red, float green, float blue, float alpha) {
  m_TextBox.m_Color = PackColour(red, green, blue, alpha);
}

std::string UIWidget::GetText() const { return lang::WideToUtf8(m_TextBox.m_Shown); }

std::string UIWidget::GetSourceText() const { return lang::WideToUtf8(m_TextBox.m_Source); }

void UIWidget::SetSkin(const std::string& name) {
  delete m_pSkin;
  m_pSkin = nullptr;
  // The old skin is deleted first, and an empty name leaves the widget with no skin.
  if (!name.empty()) m_pSkin = UISkinElement::Create(name);
}

// ---------------------------------------------------------------- movers

void UIWidget::AddMover(UIMover* mover) {
  // The widget takes ownership, and movers are deleted in Tick or DeleteMovers.
  if (mover) m_Movers.push_back(mover);
}

void UIWidget::ClearMovers() {
  // Each mover is told to clear but stays in the queue.
  for (UIMover* m : m_Movers) m->Clear();
}

void UIWidget::DeleteMovers() {
  std::vector<UIMover*> old;
  // The queue is emptied before any deletion, so nothing sees a half-deleted list.
  old.swap(m_Movers);
  for (UIMover* m : old) {
    // The mover whose tick asked for this is deleted once its tick has returned.
    if (m == m_pTickingMover) m_bDeleteTickingMover = true;
    else delete m;
  }
}

bool UIWidget::HasAnimation() const {
  // A hidden widget hides its whole branch from this check.
  if (!m_bVisible) return false;
  if (!m_Movers.empty()) return true;
  for (const auto& n : Nodes())
    if (n.item->HasAnimation()) return true;
  return false;
}

// ---------------------------------------------------------------- point queries

bool UIWidget::IsPointOver(const math::Vec2& point) {
  if (!m_bVisible) return false;
  // A point over a widget with no image or skin falls through to its children.
  if (HitTest(point) && HasImage()) return true;
  for (auto& n : Nodes())
    if (n.item->IsPointOver(point)) return true;
  return false;
}

bool UIWidget::IsPointOverInteractive(const math::Vec2& point) {
  if (!m_bVisible) return false;
  // Click and release scripts count here; native handlers do not.
  if (HitTest(point) && HasImage() &&
      (m_bBlockAll || !m_Scripts[EVENT_LMB_CLICK].empty() || !m_Scripts[EVENT_LMB_RELEASE].empty()))
    return true;
  for (auto& n : Nodes())
    if (n.item->IsPointOverInteractive(point)) return true;
  return false;
}

}  // namespace ui
