/*
 * Keeps the top-level panels in m_Panels, ordered back to front: the end of the vector is the
 * front, so Render draws it last and input handlers test it first. Input entry points, Update and
 * ExecuteScript open a DispatchScope. While m_DispatchDepth is above zero, DestroyWidget only
 * marks widgets doomed, and FlushDoomed deletes them and runs queued work once the depth is back
 * at zero. OnWidgetDestroyed and OnWidgetDetached clear the focus, capture, drag, tip and edit
 * pointers that name a widget that is going, then notify the listeners. A listener removed during
 * a notification is nulled in place and compacted afterwards.
 */
#include "ui/ui_manager.h"

#include <strings.h>

#include <algorithm>
#include <utility>

#include "foundation/console.h"
#include "foundation/log.h"
#include "foundation/profiler.h"
#include "foundation/scripthelper.h"
#include "foundation/write_lua.h"
#include "graphics/flash_driver.h"
#include "graphics/font_manager.h"
#include "graphics/graphics.h"
#include "platform/window/virtual_keys.h"
#include "ui/ui_text_box.h"
#include "ui/ui_widget.h"

namespace ui {

namespace {

// Set by the constructor and cleared by the destructor, so code running after the manager is gone
// sees null instead of the function-local static behind GetUIMan.
UIManager* g_pLive = nullptr;
// A process-wide setting; ForceLeftAlign writes it and IsLeftAlignForced reads it.
bool g_forceLeftAlign = false;

}  // namespace

// ---------------------------------------------------------------- listeners

WidgetListener::WidgetListener() { GetUIMan().AddWidgetListener(this); }

// Uses Live rather than GetUIMan, so a listener destroyed after the manager finds null and skips
// removal instead of calling into a destroyed object.
WidgetListener::~WidgetListener() {
  if (UIManager* ui = UIManager::Live()) ui->RemoveWidgetListener(this);
}

void UIManager::AddWidgetListener(WidgetListener* l) {
  // Null pointers and duplicate registrations are ignored, so each listener is told of an event at
  // most once.
  if (l && std::find(m_Listeners.begin(), m_Listeners.end(), l) == m_Listeners.end()) m_Listeners.push_back(l);
}

// The notification loops walk m_Listeners by index. Erasing an entry during a loop would shift the
// next listener into the current slot, and it would be skipped.
void UIManager::RemoveWidgetListener(WidgetListener* l) {
  auto it = std::find(m_Listeners.begin(), m_Listeners.end(), l);
  if (it == m_Listeners.end()) return;
  if (m_NotifyDepth > 0) *it = nullptr;  // compacted once the notification is over
  else m_Listeners.erase(it);
}

// ---------------------------------------------------------------- life

UIManager& GetUIMan() {
  // Created on first use. Its constructor sets g_pLive, and its destructor runs Shutdown at static
  // destruction.
  static UIManager s_manager;
  return s_manager;
}

UIManager* UIManager::Live() { return g_pLive; }

UIManager::UIManager() { g_pLive = this; }

UIManager::~UIManager() {
  Shutdown();
  g_pLive = nullptr;
}

// m_DispatchDepth is forced to 0 so that DestroyWidget deletes at once during teardown. The panels
// are swapped out before deletion, so OnWidgetDestroyed finds nothing to erase from m_Panels while
// the loop runs. The second FlushDoomed deletes whatever those destructors doomed or queued.
void UIManager::Shutdown() {
  m_DispatchDepth = 0;
  // What scripts asked of objects that are going now is dropped with them.
  m_AfterDispatch.clear();
  FlushDoomed();
  std::vector<UIWidget*> panels;
  panels.swap(m_Panels);
  for (UIWidget* p : panels) delete p;
  UIWidget* tips = m_pTipsPanel;
  // Cleared before the delete, so nothing that runs during the tips panel's destruction reaches it
  // through m_pTipsPanel.
  m_pTipsPanel = nullptr;
  delete tips;
  FlushDoomed();
  ShutdownFlash();
}

// Null is ignored. During a dispatch, a widget is queued only once, because of IsDoomed, so a
// second call cannot delete it twice. Outside a dispatch it is deleted at once.
void UIManager::DestroyWidget(UIWidget* widget) {
  if (!widget) return;
  if (m_DispatchDepth > 0) {
    if (!widget->IsDoomed()) {
      widget->SetDoomed();
      m_Doomed.push_back(widget);
    }
    return;
  }
  delete widget;
}

// An empty function is ignored. Outside a dispatch the work runs right away through FlushDoomed,
// which also deletes any doomed widgets first.
void UIManager::RunAfterDispatch(std::function<void()> work) {
  if (!work) return;
  m_AfterDispatch.push_back(std::move(work));
  if (m_DispatchDepth == 0) FlushDoomed();
}

// Never goes below zero. Only the outermost dispatch flushes, and only when something is pending.
void UIManager::EndDispatch() {
  if (m_DispatchDepth > 0) --m_DispatchDepth;
  if (m_DispatchDepth == 0 && (!m_Doomed.empty() || !m_AfterDispatch.empty())) FlushDoomed();
}

void UIManager::FlushDoomed() {
  // A destructor below may end a dispatch of its own: this loop takes what that adds.
  if (m_bFlushing) return;
  m_bFlushing = true;
  // Doomed widgets always go before the next queued work item. Each batch is swapped out, so
  // widgets doomed by the deletions arrive in a fresh m_Doomed and are taken on the next pass.
  while (!m_Doomed.empty() || !m_AfterDispatch.empty()) {
    if (!m_Doomed.empty()) {
      std::vector<UIWidget*> doomed;
      doomed.swap(m_Doomed);
      // Their parents may be among them: nothing reaches a parent from here on.
      for (UIWidget* w : doomed) w->m_pParent = nullptr;
      for (UIWidget* w : doomed) delete w;
      continue;
    }
    // The work is moved out and popped before it runs, so work that queues more work appends
    // safely, and items run in the order they were queued.
    const std::function<void()> work = std::move(m_AfterDispatch.front());
    m_AfterDispatch.pop_front();
    // Raising the depth makes widgets destroyed by the work get doomed and handled by this loop,
    // instead of being deleted in the middle of the call.
    ++m_DispatchDepth;
    work();
    --m_DispatchDepth;
  }
  m_bFlushing = false;
}

// Every manager pointer that names w is cleared. w is also dropped from m_Panels and from
// m_Doomed, so a later flush does not reach it again.
void UIManager::OnWidgetDestroyed(UIWidget* w) {
  if (m_pFocus == w) m_pFocus = nullptr;
  if (m_pNavWidget == w) m_pNavWidget = nullptr;
  if (m_pCapture == w) m_pCapture = nullptr;
  if (m_pDragTarget == w) m_pDragTarget = nullptr;
  if (m_pCurTip == w) {
    m_pCurTip = nullptr;
    m_CurTipID.clear();
  }
  if (m_pTipsPanel == w) m_pTipsPanel = nullptr;
  if (m_pEditBox == &w->m_TextBox) m_pEditBox = nullptr;
  auto it = std::find(m_Panels.begin(), m_Panels.end(), w);
  if (it != m_Panels.end()) m_Panels.erase(it);
  auto d = std::find(m_Doomed.begin(), m_Doomed.end(), w);
  if (d != m_Doomed.end()) m_Doomed.erase(d);
  // Raised for the duration of the loop, so that a listener removing itself, or another listener,
  // is nulled rather than erased.
  ++m_NotifyDepth;
  for (size_t i = 0; i < m_Listeners.size(); ++i)
    if (m_Listeners[i]) m_Listeners[i]->OnWidgetDeleted(w);
  // Only the outermost notification compacts the nulled slots; nested ones leave them for it.
  if (--m_NotifyDepth == 0)
    m_Listeners.erase(std::remove(m_Listeners.begin(), m_Listeners.end(), nullptr), m_Listeners.end());
}

// Clears every pointer held by the manager that names the branch or any widget under it. For
// example, focus on a button whose parent chain reaches the branch is dropped. m_Panels and the
// tips panel are left alone.
void UIManager::OnWidgetDetached(UIWidget* branch) {
  auto inBranch = [branch](const UIWidget* w) {
    for (; w; w = w->GetParent())
      if (w == branch) return true;
    return false;
  };
  if (inBranch(m_pFocus)) m_pFocus = nullptr;
  if (inBranch(m_pNavWidget)) m_pNavWidget = nullptr;
  if (inBranch(m_pCapture)) m_pCapture = nullptr;
  if (inBranch(m_pDragTarget)) m_pDragTarget = nullptr;
  if (inBranch(m_pCurTip)) {
    m_pCurTip = nullptr;
    m_CurTipID.clear();
  }
  // The edit box is matched through its owning widget, because the manager holds the text box
  // rather than the widget.
  if (m_pEditBox && inBranch(m_pEditBox->m_pOwner)) m_pEditBox = nullptr;
}

// ---------------------------------------------------------------- panels

UIWidget* UIManager::AddPanel(const std::string& file) {
  // The callback runs before any check, even for an empty file name.
  if (m_pLoadCallback) m_pLoadCallback(m_pLoadCallbackData);
  if (file.empty()) {
    LOG_ERROR << "Unable to load empty UI file!";
    return nullptr;
  }
  // Every path after a successful run closes this state: the table check below does so itself, and
  // the others reach the close at the end.
  lua_State* L = script::RunDataFile(file);
  if (!L) {
    LOG_ERROR << "Unable to load UI panel " << file << "!";
    return nullptr;
  }
  UIWidget* result = nullptr;
  {
    script::LuaObject panel = script::GetGlobal(L, "Panel");
    if (!panel.IsTable()) {
      LOG_ERROR << "Unable to load UI panel " << file << "!";
      script::CloseLuaState(L);
      return nullptr;
    }
    // A panel its scripts load meanwhile nests on from this load's depth; the outer load is the
    // innermost again however this one ends.
    PanelLoad load(file, m_pPanelLoad);
    // Restores m_pPanelLoad when the block ends, however it ends. std::exchange installs &load and
    // hands back the previous pointer, which is kept as outer.
    struct InnermostLoad {
      PanelLoad*& slot;
      PanelLoad* const outer;
      ~InnermostLoad() { slot = outer; }
    } innermost{m_pPanelLoad, std::exchange(m_pPanelLoad, &load)};
    const std::string name = script::GetString(panel, "Name", "");
    // A tips panel replaces any earlier one; the old one is destroyed, deferred if a dispatch is
    // open. It is not added to m_Panels, its children start hidden, and result stays null, so the
    // caller gets nullptr.
    if (name == "_TipsPanel") {
      if (UIWidget* old = m_pTipsPanel) {
        m_pTipsPanel = nullptr;
        DestroyWidget(old);
      }
      m_pTipsPanel = load.Make(panel, nullptr);
      if (m_pTipsPanel) {
        m_pTipsPanel->SetSourceFile(file);
        LOG_LOAD << "TIPS panel loaded from file " << file;
        for (auto& n : m_pTipsPanel->Nodes()) n.item->SetIsVisible(false);
      }
    } else if (UIWidget* loaded = GetPanel(name)) {
      result = loaded;
    } else {
      result = load.Make(panel, nullptr);
      if (result) {
        // The panel is appended at the front before PostLoad runs.
        InsertPanel(result);
        result->PostLoad();
        LOG_LOAD << "UI panel " << result->GetName() << " loaded from file " << file;
        result->SetSourceFile(file);
      }
    }
  }
  script::CloseLuaState(L);
  return result;
}

// The first match from the back of the order, compared without regard to letter case.
UIWidget* UIManager::GetPanel(const std::string& name) {
  for (UIWidget* p : m_Panels)
    if (strcasecmp(p->GetName().c_str(), name.c_str()) == 0) return p;
  return nullptr;
}

// Searches the panels from back to front, returning the first widget with that name in any panel's
// tree.
UIWidget* UIManager::GetWidget(const std::string& name) {
  for (UIWidget* p : m_Panels)
    if (UIWidget* w = p->GetWidgetByName(name)) return w;
  return nullptr;
}

bool UIManager::HasPanel(UIWidget* panel) const {
  return panel && std::find(m_Panels.begin(), m_Panels.end(), panel) != m_Panels.end();
}

// Null and already-listed panels are ignored. A new panel goes to the front.
void UIManager::InsertPanel(UIWidget* panel) {
  if (panel && !HasPanel(panel)) m_Panels.push_back(panel);
}

// Returns false when the panel is not listed. With deleteIt set, the delete goes through
// DestroyWidget, so it may wait for the current dispatch to end.
bool UIManager::RemovePanel(UIWidget* panel, bool deleteIt) {
  auto it = std::find(m_Panels.begin(), m_Panels.end(), panel);
  if (!panel || it == m_Panels.end()) return false;
  m_Panels.erase(it);
  if (deleteIt) DestroyWidget(panel);
  return true;
}

// The front is the end of the vector, so the panel is drawn last and receives input first.
void UIManager::PushPanelToFront(UIWidget* panel) {
  auto it = std::find(m_Panels.begin(), m_Panels.end(), panel);
  if (!panel || it == m_Panels.end()) return;
  m_Panels.erase(it);
  m_Panels.push_back(panel);
}

void UIManager::PushPanelToBack(UIWidget* panel) {
  auto it = std::find(m_Panels.begin(), m_Panels.end(), panel);
  if (!panel || it == m_Panels.end()) return;
  m_Panels.erase(it);
  m_Panels.insert(m_Panels.begin(), panel);
}

// Writes the widget as the global table "Panel", which AddPanel reads back. A file that cannot be
// opened is skipped without a message.
void UIManager::SavePanel(UIWidget* widget, const std::string& file) {
  if (!widget) return;
  WriteLua w;
  if (!w.Open(file)) return;
  w.BeginTable("Panel");
  widget->Save(w);
  w.EndTable(false);
  w.Close();
}

// Reloads each visible panel from its source file. The old panels are taken out of m_Panels first;
// otherwise the name check in AddPanel would hand each old panel back. The reloaded ones are
// appended in their old back-to-front order, ahead of the panels that were not reloaded.
void UIManager::RefreshActive() {
  struct Noted {
    std::string file;
    UIWidget* panel;
  };
  std::vector<Noted> noted;
  for (UIWidget* p : m_Panels)
    if (p->GetIsVisible()) noted.push_back({p->GetSourceFile(), p});
  for (const Noted& n : noted) RemovePanel(n.panel, false);
  std::vector<UIWidget*> fresh;
  for (const Noted& n : noted) fresh.push_back(AddPanel(n.file));
  // Holders of the old panels learn of their successors before the old ones go.
  ++m_NotifyDepth;
  // fresh[i] is null when a reload failed. Listeners still hear of it before the old panel is
  // destroyed.
  for (size_t i = 0; i < noted.size(); ++i)
    for (size_t k = 0; k < m_Listeners.size(); ++k)
      if (m_Listeners[k]) m_Listeners[k]->OnPanelReloaded(noted[i].panel, fresh[i]);
  --m_NotifyDepth;
  for (const Noted& n : noted) DestroyWidget(n.panel);
}

// ---------------------------------------------------------------- frame

void UIManager::Update(float dt) {
  // Ticks run inside a dispatch, so widgets destroyed by a Tick are deleted after the frame's
  // ticks rather than during them.
  util::ProfileScope profile("UI");
  DispatchScope scope(*this);
  // An inactive navigation widget is dropped, and the first focusable widget of the frontmost
  // panel that has one takes its place.
  if (m_pNavWidget && !m_pNavWidget->GetIsActive()) m_pNavWidget = nullptr;
  if (!m_pNavWidget) {
    for (auto it = m_Panels.rbegin(); it != m_Panels.rend(); ++it)
      if (UIWidget* w = (*it)->FindFirstFocusable()) {
        m_pNavWidget = w;
        break;
      }
  }
  // Iterates over a copy, so panels added or removed by a Tick do not invalidate the loop. The
  // front panel ticks first.
  std::vector<UIWidget*> panels = m_Panels;
  for (auto it = panels.rbegin(); it != panels.rend(); ++it) (*it)->Tick(dt);

  if (m_pCurTip) {
    m_TipTimer.Update(dt);
    if (m_TipTimer.IsDone()) {
      UIWidget* tip = m_pCurTip;
      tip->SetIsVisible(true);
      tip->SizeToText();
      const float sw = float(ScreenMetrics.Width > 0 ? ScreenMetrics.Width : 1);
      const float sh = float(ScreenMetrics.Height > 0 ? ScreenMetrics.Height : 1);
      // Offsets the tip 32 pixels from the mouse, flips it to the other side when it would cross
      // the right or bottom edge, then clamps it at 0. For example, with a width of 1280, ox is
      // 0.025; a mouse x of 0.9 and a tip width of 0.2 give 1.125, which is over 1, so x = 0.9 -
      // 0.2 - 0.025 = 0.675.
      const float ox = 32.0f / sw, oy = 32.0f / sh;
      const math::Vec2 size = tip->GetSize();
      math::Vec2 p(m_MousePos.x + ox, m_MousePos.y + oy);
      if (p.x + size.x > 1.0f) p.x = m_MousePos.x - size.x - ox;
      if (p.y + size.y > 1.0f) p.y = m_MousePos.y - size.y - oy;
      if (p.x < 0.0f) p.x = 0.0f;
      if (p.y < 0.0f) p.y = 0.0f;
      tip->SetPosition(p);
    }
  }
  if (m_pTipsPanel) m_pTipsPanel->Tick(dt);
  // While a drag target exists, the stored drag start is printed on screen each frame.
  if (m_pDragTarget) FontManager::GetInstance().Print(math::Vec2(0.2f, 0.2f), "%.2f, %.2f", m_DragStart.x, m_DragStart.y);
}

// False while the UI is hidden. Otherwise true if any visible panel reports covering the whole
// screen.
bool UIManager::CoversScreen() const {
  if (!m_bShowUI) return false;
  for (const UIWidget* p : m_Panels)
    if (p->GetIsVisible() && p->FirstDrawCover() == ScreenCover::Whole) return true;
  return false;
}

// Draws from back to front, each panel followed by its tip. Then comes the tips panel above all
// panels, and last the drag target, drawn with force set.
void UIManager::Render() {
  if (!m_bShowUI) return;
  m_DrawnCount = 0;
  util::ProfileScope profile("UI");
  for (UIWidget* p : m_Panels) {
    if (!p->GetIsVisible()) continue;
    p->Render(false);
    p->RenderTip();
  }
  if (m_pTipsPanel && m_pTipsPanel->GetIsVisible()) {
    m_pTipsPanel->Render(false);
    m_pTipsPanel->RenderTip();
  }
  if (m_pDragTarget) m_pDragTarget->Render(true);
}

// ---------------------------------------------------------------- refresh

void UIManager::ResetTexts() {
  for (UIWidget* p : m_Panels) p->ResetText();
  if (m_pTipsPanel) m_pTipsPanel->ResetText();
}

void UIManager::RefreshFonts() {
  for (UIWidget* p : m_Panels) p->RefreshFont();
  if (m_pTipsPanel) m_pTipsPanel->RefreshFont();
}

// Walks from front to back, unlike the text and font refreshes, then does the tips panel.
void UIManager::ReloadImages() {
  for (auto it = m_Panels.rbegin(); it != m_Panels.rend(); ++it) (*it)->ReloadImages();
  if (m_pTipsPanel) m_pTipsPanel->ReloadImages();
}

// Stores the language and reloads every panel's images, including the tips panel's.
void UIManager::SetLanguage(const std::string& language) {
  m_Language = language;
  ReloadImages();
}

// ---------------------------------------------------------------- flash

void UIManager::InitFlash() {
  // Does nothing when a driver already exists or Flash is disabled, so repeated calls are
  // harmless.
  if (m_pFlash || !m_bFlashEnabled) return;
  m_pFlash = CreateFlashDriver();
}

void UIManager::ShutdownFlash() {
  if (!m_pFlash) return;
  DestroyFlashDriver(m_pFlash);
  m_pFlash = nullptr;
}

// Recreates the Flash driver if there is none, then lets every panel rebuild its device state.
void UIManager::OnDeviceReset() {
  InitFlash();
  for (UIWidget* p : m_Panels) p->OnDeviceReset();
}

// ---------------------------------------------------------------- queries

bool UIManager::IsPointOverPanel(const math::Vec2& point) {
  if (!m_bShowUI) return false;
  for (auto it = m_Panels.rbegin(); it != m_Panels.rend(); ++it)
    if ((*it)->GetIsActive() && (*it)->IsPointOver(point)) return true;
  return false;
}

bool UIManager::IsPointOverInteractive(const math::Vec2& point) {
  if (!m_bShowUI) return false;
  for (auto it = m_Panels.rbegin(); it != m_Panels.rend(); ++it)
    if ((*it)->GetIsActive() && (*it)->IsPointOverInteractive(point)) return true;
  return false;
}

bool UIManager::HasActiveAnimation() {
  for (UIWidget* p : m_Panels)
    if (p->GetIsVisible() && p->HasAnimation()) return true;
  return false;
}

// ---------------------------------------------------------------- focus

void UIManager::SetFocus(UIWidget* widget) {
  // Changing focus drops the edit box. Setting the same widget again returns early and keeps
  // editing.
  if (widget == m_pFocus) return;
  m_pEditBox = nullptr;
  m_pFocus = widget;
}

// Only a widget whose text box is editable becomes the edit widget, with all of its text selected.
// Anything else, null included, clears focus, drag and edit.
void UIManager::SetEditWidget(UIWidget* widget) {
  if (widget && widget->GetTextBox().IsEditable()) {
    m_pFocus = widget;
    m_pDragTarget = nullptr;
    m_pEditBox = &widget->GetTextBox();
    m_pEditBox->SelectAll();
    return;
  }
  ClearEditWidget();
}

void UIManager::ClearEditWidget() {
  m_pFocus = nullptr;
  m_pDragTarget = nullptr;
  m_pEditBox = nullptr;
}

// Null while the owner is hidden anywhere up its tree or has movers attached; keyboard input is
// not delivered then.
UIWidget* UIManager::EligibleEditWidget() const {
  if (!m_pEditBox || !m_pEditBox->m_pOwner) return nullptr;
  UIWidget* w = m_pEditBox->m_pOwner;
  if (!w->IsVisibleInTree() || w->HasMovers()) return nullptr;
  return w;
}

bool UIManager::IsHit(UIWidget* widget, const math::Vec2& pos) const { return widget && widget->HitTest(pos); }

// ---------------------------------------------------------------- other

void UIManager::EnableInput(bool enable) {
  // Switches both the keyboard and mouse listeners together.
  input::KeyboardListener::SetEnabled(enable);
  input::MouseListener::SetEnabled(enable);
}

void UIManager::ExecuteScript(const std::string& text) {
  // The console script runs inside a dispatch, so widgets it destroys are deleted only once it
  // returns.
  DispatchScope scope(*this);
  console::Console::GetInstance().Do(text);
}

void UIManager::ForceLeftAlign(bool on) { g_forceLeftAlign = on; }

bool UIManager::IsLeftAlignForced() { return g_forceLeftAlign; }

void UIManager::AddReplaceWord(const std::string& word, const std::string& replacement) {
  ui::AddReplaceWord(word, replacement);
}

// ---------------------------------------------------------------- input

void UIManager::KeyDown(const input::KeyState& key) {
  if (!m_bShowUI) return;
  DispatchScope scope(*this);
  // Key presses and characters go only to the edit box; panels do not receive them.
  if (EligibleEditWidget()) m_pEditBox->OnKeyDown(key);
}

void UIManager::Char(int32_t code) {
  if (!m_bShowUI) return;
  DispatchScope scope(*this);
  if (EligibleEditWidget()) m_pEditBox->OnChar(char16_t(code));
}

void UIManager::KeyUp(const input::KeyState& key) {
  if (!m_bShowUI) return;
  DispatchScope scope(*this);
  // While editing, Tab, Up and Down fire on the edit widget and every other key stops there.
  // Without an edit widget, only Return, Left and Right reach the panels; for example, Return
  // fires EVENT_TEXT_ENTER on the panels, front first.
  int32_t event = -1;
  if (key.key == VK_TAB) event = EVENT_TAB_KEY;
  else if (key.key == VK_UP) event = EVENT_UP_KEY;
  else if (key.key == VK_DOWN) event = EVENT_DOWN_KEY;
  if (UIWidget* edit = EligibleEditWidget()) {
    if (event >= 0) edit->FireEvent(event);
    return;
  }
  if (key.key == VK_RETURN) event = EVENT_TEXT_ENTER;
  else if (key.key == VK_LEFT) event = EVENT_LEFT_KEY;
  else if (key.key == VK_RIGHT) event = EVENT_RIGHT_KEY;
  else return;
  // Front to back; a shown block-all panel (a modal pop-up) hides the panels behind it.
  std::vector<UIWidget*> panels = m_Panels;
  for (auto it = panels.rbegin(); it != panels.rend(); ++it) {
    UIWidget* p = *it;
    if (!p->GetIsActive() || p->IsDoomed()) continue;
    // The walk stops at the first panel that handles the event, or at an active block-all panel
    // even if it did not handle it.
    if (p->FireEvent(event) || p->GetBlockAllEvents()) break;
  }
}

void UIManager::ButtonDown(const input::MouseButtonState& button, const math::Vec2& pos) {
  if (!m_bShowUI) return;
  DispatchScope scope(*this);
  // A click outside an open capture widget closes it, releases capture and is consumed. IsHit is
  // false for a null capture, so this passes through when nothing is captured.
  if (m_pCapture && !IsHit(m_pCapture, pos) && m_pCapture->GetIsOpen()) {
    m_pCapture->SetIsOpen(false);
    m_pCapture = nullptr;
    return;
  }
  if (IsHit(m_pCapture, pos)) {
    m_pCapture->OnClick(pos, button.button);
    return;
  }
  // A click inside the edit box moves the caret and does not reach any panel.
  if (m_pEditBox && m_pEditBox->Contains(pos)) {
    m_pEditBox->PlaceCaret(pos);
    return;
  }
  std::vector<UIWidget*> panels = m_Panels;
  for (auto it = panels.rbegin(); it != panels.rend(); ++it)
    if ((*it)->OnClick(pos, button.button)) break;
}

void UIManager::ButtonUp(const input::MouseButtonState& button, const math::Vec2& pos) {
  if (!m_bShowUI) return;
  DispatchScope scope(*this);
  if (IsHit(m_pCapture, pos)) {
    m_pCapture->OnRelease(pos, button.button);
    return;
  }
  std::vector<UIWidget*> panels = m_Panels;
  for (auto it = panels.rbegin(); it != panels.rend(); ++it)
    if ((*it)->OnRelease(pos, button.button)) break;
}

void UIManager::ButtonHeld(const input::MouseButtonState& button, const math::Vec2& pos) {
  DispatchScope scope(*this);
  // Holding a button hides any tip that is showing.
  if (m_pCurTip) {
    m_pCurTip->SetIsVisible(false);
    m_pCurTip = nullptr;
    m_CurTipID.clear();
  }
  if (IsHit(m_pCapture, pos)) {
    m_pCapture->OnHold(pos, button.button);
    return;
  }
  std::vector<UIWidget*> panels = m_Panels;
  for (auto it = panels.rbegin(); it != panels.rend(); ++it)
    if ((*it)->OnHold(pos, button.button)) break;
}

void UIManager::DoubleClick(const input::MouseButtonState& button, const math::Vec2& pos) {
  DispatchScope scope(*this);
  if (IsHit(m_pCapture, pos)) {
    m_pCapture->OnDoubleClick(pos, button.button);
    return;
  }
  // A double-click inside the edit box selects all of its text.
  if (m_pEditBox && m_pEditBox->Contains(pos)) {
    m_pEditBox->SelectAll();
    return;
  }
  std::vector<UIWidget*> panels = m_Panels;
  for (auto it = panels.rbegin(); it != panels.rend(); ++it)
    if ((*it)->OnDoubleClick(pos, button.button)) break;
}

void UIManager::Repeat(const input::MouseButtonState& button, const math::Vec2& pos) {
  if (!m_bShowUI) return;
  DispatchScope scope(*this);
  if (IsHit(m_pCapture, pos)) {
    m_pCapture->OnRepeat(pos, button.button);
    return;
  }
  std::vector<UIWidget*> panels = m_Panels;
  for (auto it = panels.rbegin(); it != panels.rend(); ++it)
    if ((*it)->OnRepeat(pos, button.button)) break;
}

void UIManager::Hover(const math::Vec2& pos) {
  if (!m_bShowUI) return;
  DispatchScope scope(*this);
  std::vector<UIWidget*> panels = m_Panels;
  // Every panel is told of the hover; none can stop the walk.
  for (auto it = panels.rbegin(); it != panels.rend(); ++it) (*it)->OnHover(pos);
}

void UIManager::Move(const math::Vec2& oldPos, const math::Vec2& newPos) {
  if (!m_bShowUI) return;
  DispatchScope scope(*this);
  // A hit on the capture widget takes the whole move, and m_MousePos is not updated then.
  if (IsHit(m_pCapture, newPos)) {
    m_pCapture->OnMouseMove(oldPos, newPos);
    return;
  }
  m_MousePos = newPos;
  std::vector<UIWidget*> panels = m_Panels;
  // Front to back over the visible panels; a hit block-all panel hides those behind it.
  auto walk = [&](auto&& fn) {
    for (auto it = panels.rbegin(); it != panels.rend(); ++it) {
      UIWidget* p = *it;
      if (!p->GetIsVisible() || p->IsDoomed()) continue;
      fn(p);
      if (p->GetBlockAllEvents() && p->HitTest(newPos)) break;
    }
  };
  // Three passes over the same copy, in order: move, then mouse-off, then mouse-over. A hit
  // block-all panel ends each pass.
  walk([&](UIWidget* p) { p->OnMouseMove(oldPos, newPos); });
  walk([&](UIWidget* p) { p->ProcessMouseOff(); });

  UIWidget* oldTip = m_pCurTip;
  if (m_pCurTip && m_pTipsPanel)
    for (auto& n : m_pTipsPanel->Nodes())
      if (n.item != m_pCurTip) n.item->SetIsVisible(false);
  // m_CurTipID is cleared before the mouse-over pass and read after it, so only a tip named during
  // this move is shown.
  m_CurTipID.clear();
  m_pCurTip = nullptr;

  walk([&](UIWidget* p) { p->ProcessMouseOver(); });

  // The tip is looked up by name in the tips panel, and an unknown name leaves no tip.
  if (m_pTipsPanel && !m_CurTipID.empty()) m_pCurTip = m_pTipsPanel->GetWidgetByName(m_CurTipID);
  if (m_pCurTip) {
    // Each move with a tip restarts the timer; Update shows and places the tip once the timer is
    // done.
    m_TipTimer.Start(0.0f);
    for (auto& n : m_pTipsPanel->Nodes())
      if (n.item != m_pCurTip) n.item->SetIsVisible(false);
    // The same tip as before stays visible without waiting for the timer.
    if (m_pCurTip == oldTip) {
      m_pCurTip->SetIsVisible(true);
    } else {
      LOG_COMMENT << "TIP: new tip set. Name = " << m_pCurTip->GetName();
      LOG_COMMENT << "TIP: m_CurTipID = " << m_CurTipID;
      LOG_COMMENT << "TIP: tips panel children count = " << int32_t(m_pTipsPanel->Count());
      LOG_COMMENT << "TIP: tips panel name = " << m_pTipsPanel->GetName();
    }
  }
  // The previous tip is hidden when it was replaced or when there is no tip now.
  if (oldTip && oldTip != m_pCurTip) oldTip->SetIsVisible(false);
}

void UIManager::Drag(const math::Vec2& dragStart, const math::Vec2& pos) {
  if (!m_bShowUI) return;
  DispatchScope scope(*this);
  // A drag that started inside the edit box selects text. Otherwise the drag target gets the drag,
  // and only without one do the panels see it, front first.
  if (m_pEditBox && m_pEditBox->Contains(dragStart)) {
    m_pEditBox->DragSelect(dragStart, pos);
    return;
  }
  if (m_pDragTarget) {
    m_pDragTarget->OnDrag(dragStart, pos);
    return;
  }
  std::vector<UIWidget*> panels = m_Panels;
  for (auto it = panels.rbegin(); it != panels.rend(); ++it)
    if ((*it)->OnDrag(dragStart, pos)) break;
}

void UIManager::DragEnd(const math::Vec2& dragStart, const math::Vec2& pos) {
  if (!m_bShowUI) return;
  DispatchScope scope(*this);
  std::vector<UIWidget*> panels = m_Panels;
  // Every panel learns of the drag's end and the drop target before the drop event fires.
  for (auto it = panels.rbegin(); it != panels.rend(); ++it) (*it)->OnDragEnd(dragStart, pos, m_pDragTarget);
  if (UIWidget* w = m_pDragTarget) {
    // If no handler takes the drop, the target goes back to m_DragStart, converted to its parent's
    // space; for example, a start of (0.5, 0.5) under a parent at (0.25, 0.25) gives (0.25, 0.25).
    if (!w->FireEvent(EVENT_DROP)) {
      UIWidget* parent = w->GetParent();
      w->SetPosition(parent ? m_DragStart - parent->GetPosition() : m_DragStart);
    }
    m_pDragTarget = nullptr;
  }
}

}  // namespace ui
