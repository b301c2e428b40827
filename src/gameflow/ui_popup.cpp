/*
 * Builds popups on UI panels and routes clicks, navigation input and Lua calls to them.
 * UIPopupManager owns every UIPopup and finds one by panel name or file, ignoring case. It wires
 * widgets to show popups and clears its widget pointers in OnWidgetDeleted. Show and Hide play
 * animations that PopupAnimations picks at random from lists in a Lua file, turning each named
 * step table into movers on the panel. The yes/no and prompt boxes reuse the popups named "YesNo"
 * and "Prompt" and keep one answer callback each until the next box replaces it.
 */
#include "gameflow/ui_popup.h"

#include <strings.h>

#include <algorithm>

#include "foundation/console.h"
#include "foundation/crt_rand.h"
#include "foundation/log.h"
#include "gameflow/game_flow_manager.h"
#include "platform/lua/bind.h"
#include "ui/ui_movers.h"
#include "ui/ui_widget_kinds.h"

namespace gameflow {

namespace {

// strcasecmp ignores case, so "Yesno" and "YesNo" find the same popup.
bool SameName(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// A Lua text that answers a box from a script.
struct ScriptAnswer {
  std::string text;
  // The event and widget arguments are ignored.
  void Run(int32_t, ui::UIWidget*) {
    if (!text.empty()) console::Console::GetInstance().Do(text);
  }
};

// One slot per answer kind: a new box from Lua overwrites the text, so only the latest script of
// each kind runs.
ScriptAnswer s_luaYes, s_luaNo, s_luaPrompt;

// An empty text gives an empty callback, so the box treats that answer as unset.
PopupAnswerCallback ScriptCallback(ScriptAnswer& answer, const std::string& text) {
  answer.text = text;
  return text.empty() ? PopupAnswerCallback() : PopupAnswerCallback(&answer, &ScriptAnswer::Run);
}

}  // namespace

// ---------------------------------------------------------------- popup

UIPopup::UIPopup(const std::string& file, const std::string& closeWidget) : m_Name(file), m_File(file) {
  // If the panel fails to load, m_pPanel stays null, the name stays the file name, and every
  // method needing the panel does nothing.
  m_pPanel = ui::GetUIMan().AddPanel(file);
  if (!m_pPanel) return;
  m_Name = m_pPanel->GetName();
  if (!closeWidget.empty())
    if (ui::UIWidget* close = m_pPanel->GetWidgetByName(closeWidget))
      close->SetEventHandler(ui::EVENT_LMB_RELEASE, this, &UIPopup::OnCloseReleased);
  m_pPanel->SetIsVisible(false);
}

UIPopup::~UIPopup() = default;

void UIPopup::OnCloseReleased(void* receiver, int32_t, ui::UIWidget*) { static_cast<UIPopup*>(receiver)->Hide(); }

void UIPopup::Show(int32_t, int32_t) {
  if (!m_pPanel) return;
  m_pPanel->SetIsVisible(true);
  m_pPanel->SetBlockAllEvents(m_bBlockAll);
  ui::GetUIMan().PushPanelToFront(m_pPanel);
  // A hide still running is dropped, even when no show animation replaces it.
  m_pPanel->ClearMovers();
  PopupAnimations& anims = PopupAnimations::GetInstance();
  // The start animation does not hide the panel at its end; an empty or unknown name makes Play
  // return false, leaving the popup shown without animation.
  anims.Play(m_pPanel, anims.PickStartAnimation(), 0.0f, false, nullptr, nullptr);
  m_NavIndex = 0;
}

void UIPopup::Hide(int32_t, int32_t) {
  if (!m_pPanel) return;
  // Kept visible so the end animation can be seen; Play with hideAtEnd appends a UIHide mover for
  // the actual hiding.
  m_pPanel->SetIsVisible(true);
  PopupAnimations& anims = PopupAnimations::GetInstance();
  const std::string name = anims.PickEndAnimation();
  // Without an animation to play the popup closes at once.
  if (name.empty() || !anims.Play(m_pPanel, name, 0.0f, true, nullptr, nullptr)) m_pPanel->SetIsVisible(false);
}

void UIPopup::HideNow() {
  if (m_pPanel) m_pPanel->SetIsVisible(false);
}

void UIPopup::OnInput(int32_t dx, int32_t step, int32_t action) {
  if (m_Navigation.empty()) return;
  const int32_t count = static_cast<int32_t>(m_Navigation.size());
  // An out-of-range index is reset to the first widget.
  if (m_NavIndex < 0 || m_NavIndex >= count) m_NavIndex = 0;
  ui::UIWidget* old = m_Navigation[m_NavIndex];
  m_NavIndex += step;
  // Wraps to the other end rather than taking a modulo: with three widgets, step +1 from index 2
  // gives 0, step -1 from 0 gives 2, and step +5 from 0 also gives 0.
  if (m_NavIndex < 0) m_NavIndex = count - 1;
  if (m_NavIndex >= count) m_NavIndex = 0;
  ui::UIWidget* now = m_Navigation[m_NavIndex];
  if (!now) return;
  // A script below may delete the widget: it stays until the dispatch ends.
  ui::UIManager::DispatchScope scope(ui::GetUIMan());
  // With step 0 old and now are the same widget, and it still ends in state 1.
  if (old) old->SetCurrentState(0);
  now->SetCurrentState(1);
  if (action == 1) {
    // Action 1 acts as a release on the focused widget: handler and script are copied first, then
    // the C++ handler runs before the Lua script.
    const ui::EventHandler handler = now->m_Handlers[ui::EVENT_LMB_RELEASE];
    const std::string script = now->GetEventScript(ui::EVENT_LMB_RELEASE);
    if (handler.IsSet()) handler.callback(handler.receiver, ui::EVENT_LMB_RELEASE, now);
    if (!script.empty()) console::Console::GetInstance().Do(script);
  }
  if (dx == -1) now->FireEvent(ui::EVENT_LEFT_KEY);
  if (dx == 1) now->FireEvent(ui::EVENT_RIGHT_KEY);
  // Any action plays the press sound, plain movement plays "BUTTON_OVER", and no input plays
  // nothing.
  if (action != 0)
    ui::PlayUISound("button_press");
  else if (dx != 0 || step != 0)
    ui::PlayUISound("BUTTON_OVER");
}

ui::UIWidget* UIPopup::GetWidget(const std::string& name) const {
  return m_pPanel ? m_pPanel->GetWidgetByName(name) : nullptr;
}

void UIPopup::SetWidgetEventHandler(const std::string& widget, int32_t event, void* receiver,
                                    ui::EventCallback callback) {
  if (ui::UIWidget* w = GetWidget(widget)) w->SetEventHandler(event, receiver, callback);
}

void UIPopup::AddNavigationWidget(const std::string& name) {
  if (ui::UIWidget* w = GetWidget(name)) m_Navigation.push_back(w);
}

void UIPopup::LinkWidgetToPopup(const std::string& widget, const std::string& popup,
                                const LinkActivateCallback& activation, int32_t a, int32_t b) {
  UIPopupManager::GetInstance().RegisterPopupLink(GetWidget(widget), popup, activation, a, b);
}

void UIPopup::OnStateLinkActivated(int32_t) { Hide(); }

void UIPopup::LinkWidgetToState(const std::string& widget, const std::string& state, const std::string& text,
                                const TransitionEndCallback& endCallback) {
  ui::UIWidget* w = GetWidget(widget);
  if (!w) {
    LOG_ERROR << "No ui Widget " << widget << " exists in the pupup " << m_Name;
    return;
  }
  // The popup is the activation receiver, so pressing the widget hides the popup and starts a
  // random transition to the state.
  GameFlowManager::GetInstance().GetTransitions().LinkWidget(
      w, state, text, LinkActivateCallback(this, &UIPopup::OnStateLinkActivated), endCallback);
}

void UIPopup::ForgetWidget(ui::UIWidget* widget) {
  // Losing the panel drops all navigation, since every navigation widget came from that panel;
  // otherwise only that widget's entries go.
  if (widget == m_pPanel) {
    m_pPanel = nullptr;
    m_Navigation.clear();
    m_NavIndex = 0;
    return;
  }
  m_Navigation.erase(std::remove(m_Navigation.begin(), m_Navigation.end(), widget), m_Navigation.end());
}

// ---------------------------------------------------------------- manager

UIPopupManager& UIPopupManager::GetInstance() {
  static UIPopupManager s_manager;
  return s_manager;
}

UIPopupManager::~UIPopupManager() = default;

void UIPopupManager::Clear() {
  m_Links.clear();
  m_Popups.clear();
  m_pYesButton = m_pNoButton = nullptr;
  m_Yes = m_No = m_Prompt = PopupAnswerCallback();
}

UIPopup* UIPopupManager::AddPopup(const std::string& file, const std::string& closeWidget) {
  // A second add returns the existing popup, so AddPopup never returns null.
  if (UIPopup* existing = GetPopup(file)) {
    LOG_WARNING << "unable to double-add popup " << file;
    return existing;
  }
  m_Popups.push_back(std::make_unique<UIPopup>(file, closeWidget));
  return m_Popups.back().get();
}

UIPopup* UIPopupManager::GetPopup(const std::string& name) const {
  // Matches the panel's name or its file; the first match in adding order wins.
  for (const auto& p : m_Popups)
    if (SameName(p->GetName(), name) || SameName(p->GetFile(), name)) return p.get();
  return nullptr;
}

UIPopup* UIPopupManager::ShowPopup(const std::string& name, int32_t a, int32_t b) {
  UIPopup* popup = GetPopup(name);
  if (popup) popup->Show(a, b);
  return popup;
}

void UIPopupManager::HidePopup(const std::string& name, int32_t a, int32_t b) {
  UIPopup* popup = GetPopup(name);
  if (popup && popup->IsVisible()) popup->Hide(a, b);
}

void UIPopupManager::RegisterPopupLink(ui::UIWidget* widget, const std::string& popup,
                                       const LinkActivateCallback& activation, int32_t a, int32_t b) {
  if (!widget) return;
  // One popup link per widget; a second registration logs an error and keeps the first.
  for (const auto& link : m_Links)
    if (link->widget == widget) {
      LOG_ERROR << "There's already a popup registered for " << widget->GetName();
      return;
    }
  auto link = std::make_unique<PopupLink>();
  link->popup = popup;
  link->widget = widget;
  link->activation = activation;
  link->a = a;
  link->b = b;
  m_Links.push_back(std::move(link));
  widget->SetEventHandler(ui::EVENT_LMB_RELEASE, this, &UIPopupManager::OnLinkActivated);
}

void UIPopupManager::OnLinkActivated(void* receiver, int32_t, ui::UIWidget* widget) {
  auto* m = static_cast<UIPopupManager*>(receiver);
  const PopupLink* found = nullptr;
  for (const auto& link : m->m_Links)
    if (link->widget == widget) found = link.get();
  if (!found) return;
  // The callback may change the links: work on a copy.
  const PopupLink link = *found;
  if (link.activation.IsSet()) link.activation(0);
  if (UIPopup* popup = m->GetPopup(link.popup)) popup->Show(link.a, link.b);
}

bool UIPopupManager::CreateYesNo(const std::string& text, const PopupAnswerCallback& yes,
                                 const PopupAnswerCallback& no) {
  UIPopup* popup = GetPopup("Yesno");
  if (!popup || !popup->GetPanel()) {
    LOG_ERROR << "No valid yes/no box created!";
    return false;
  }
  ui::UIWidget* noButton = popup->GetWidget("NoWidget");
  ui::UIWidget* yesButton = popup->GetWidget("YesWidget");
  ui::UIWidget* label = popup->GetWidget("YesNoText");
  // "NoWidget", "YesWidget" and "YesNoText" must all exist, otherwise nothing changes and false is
  // returned.
  if (!noButton || !yesButton || !label) {
    LOG_ERROR << "The Yes/No box is missing required widgets!";
    return false;
  }
  m_pNoButton = noButton;
  m_pYesButton = yesButton;
  noButton->SetText("NO");
  yesButton->SetText("YES");
  noButton->SetEventHandler(ui::EVENT_LMB_RELEASE, this, &UIPopupManager::OnYesNoAnswer);
  yesButton->SetEventHandler(ui::EVENT_LMB_RELEASE, this, &UIPopupManager::OnYesNoAnswer);
  m_Yes = yes;
  m_No = no;
  label->SetText(text);
  popup->ClearNavigation();
  // Yes is added first, so after ShowPopup resets the index navigation starts on the yes button.
  popup->AddNavigationWidget("YesWidget");
  popup->AddNavigationWidget("NoWidget");
  ShowPopup("YesNo");
  return true;
}

void UIPopupManager::OnYesNoAnswer(void* receiver, int32_t event, ui::UIWidget* widget) {
  auto* m = static_cast<UIPopupManager*>(receiver);
  // A callback may set up a new box: call a copy.
  if (widget == m->m_pYesButton && m->m_Yes.IsSet()) {
    // Only the pressed button's answer runs; a button without a callback just closes the box.
    const PopupAnswerCallback cb = m->m_Yes;
    cb(event, widget);
  } else if (widget == m->m_pNoButton && m->m_No.IsSet()) {
    const PopupAnswerCallback cb = m->m_No;
    cb(event, widget);
  }
  // The box closes after the callback, and only if it is still visible.
  if (UIPopup* popup = m->GetPopup("YesNo"))
    if (popup->IsVisible()) popup->Hide();
}

bool UIPopupManager::CreatePrompt(const std::string& name, const std::string& message, const std::string& button,
                                  const PopupAnswerCallback& ok) {
  UIPopup* popup = GetPopup("Prompt");
  if (!popup || !popup->GetPanel()) {
    LOG_ERROR << "No valid prompt box created!";
    return false;
  }
  // The name and message widgets are optional; without "btn_ok" the box still shows, but no answer
  // handler is set.
  if (ui::UIWidget* w = popup->GetWidget("namebox")) w->SetText(name);
  if (ui::UIWidget* w = popup->GetWidget("messagebox")) w->SetText(message);
  ui::UIWidget* okButton = popup->GetWidget("btn_ok");
  if (okButton) {
    okButton->SetText(button);
    okButton->SetEventHandler(ui::EVENT_LMB_RELEASE, this, &UIPopupManager::OnPromptOk);
  }
  popup->ClearNavigation();
  popup->AddNavigationWidget("btn_ok");
  ShowPopup("Prompt");
  m_Prompt = ok;
  return true;
}

void UIPopupManager::OnPromptOk(void* receiver, int32_t event, ui::UIWidget* widget) {
  auto* m = static_cast<UIPopupManager*>(receiver);
  if (m->m_Prompt.IsSet()) {
    const PopupAnswerCallback cb = m->m_Prompt;
    cb(event, widget);
  }
  if (UIPopup* popup = m->GetPopup("Prompt"))
    if (popup->IsVisible()) popup->Hide();
}

void UIPopupManager::OnInput(int32_t dx, int32_t step, int32_t action) {
  // Only the first visible popup in adding order receives input.
  for (const auto& p : m_Popups)
    if (p->IsVisible()) {
      p->OnInput(dx, step, action);
      return;
    }
}

void UIPopupManager::OnWidgetDeleted(ui::UIWidget* widget) {
  // Clears every reference the manager keeps to the widget: popup panels and navigation, links,
  // and the yes/no buttons.
  for (const auto& p : m_Popups) p->ForgetWidget(widget);
  m_Links.erase(std::remove_if(m_Links.begin(), m_Links.end(), [widget](const auto& l) { return l->widget == widget; }),
                m_Links.end());
  if (m_pYesButton == widget) m_pYesButton = nullptr;
  if (m_pNoButton == widget) m_pNoButton = nullptr;
}

void UIPopupManager::OnPanelReloaded(ui::UIWidget* oldPanel, ui::UIWidget* newPanel) {
  (void)newPanel;
  // A reloaded panel counts as deleted: a popup on the old panel loses it and does not adopt the
  // new one.
  OnWidgetDeleted(oldPanel);
}

// ---------------------------------------------------------------- Lua

namespace {

bool LuaAddPopup(const std::string& file, const std::string& closeWidget) {
  // AddPopup always returns a popup, so this is true only when its panel loaded.
  return UIPopupManager::GetInstance().AddPopup(file, closeWidget)->GetPanel() != nullptr;
}

bool LuaShowPopup(const std::string& name) { return UIPopupManager::GetInstance().ShowPopup(name) != nullptr; }

void LuaHidePopup(const std::string& name) { UIPopupManager::GetInstance().HidePopup(name); }

bool LuaCreateYesNo(const std::string& text, const std::string& yes, const std::string& no) {
  // Each answer from Lua is a script string; an empty string leaves that answer unset.
  return UIPopupManager::GetInstance().CreateYesNo(text, ScriptCallback(s_luaYes, yes), ScriptCallback(s_luaNo, no));
}

bool LuaCreatePrompt(const std::string& name, const std::string& message, const std::string& button,
                     const std::string& ok) {
  return UIPopupManager::GetInstance().CreatePrompt(name, message, button, ScriptCallback(s_luaPrompt, ok));
}

}  // namespace

namespace {

// Binds a function as field `name` of the table on top of the stack, leaving the globals
// (the game's scripts define functions of these names) as they are.
template <class Fn>
void DefField(lua_State* L, const char* name, Fn fn) {
  // For "ShowPopup", the function is defined as the global "PopupManager.ShowPopup", copied into
  // the table at -2 below it, and that global is then set back to nil.
  const std::string key = std::string("PopupManager.") + name;
  lua::Def(L, key.c_str(), fn);
  lua_getglobal(L, key.c_str());
  lua_setfield(L, -2, name);
  lua_pushnil(L);
  lua_setglobal(L, key.c_str());
}

}  // namespace

void UIPopupManager::RegisterLua(lua_State* L) {
  lua_newtable(L);
  DefField(L, "AddPopup", &LuaAddPopup);
  DefField(L, "ShowPopup", &LuaShowPopup);
  DefField(L, "HidePopup", &LuaHidePopup);
  DefField(L, "CreateYesNo", &LuaCreateYesNo);
  DefField(L, "CreatePrompt", &LuaCreatePrompt);
  // Pops the table into the global PopupManager, so scripts call PopupManager.ShowPopup(name).
  lua_setglobal(L, "PopupManager");
}

// ---------------------------------------------------------------- animations

PopupAnimations::PopupAnimations() { LoadFile("infos/popup_anim.lua"); }

PopupAnimations& PopupAnimations::GetInstance() {
  static PopupAnimations s_anims;
  return s_anims;
}

namespace {

void ReadNames(const script::LuaObject& list, std::vector<std::string>& out) {
  out.clear();
  if (!list.IsTable()) return;
  // Reads a 1-based Lua array up to the first nil; non-string entries become empty names, which
  // Play refuses.
  for (int i = 1;; ++i) {
    script::LuaObject item = list.GetByIndex(i);
    if (item.IsNil()) break;
    out.push_back(item.IsString() ? item.GetString() : std::string());
  }
}

}  // namespace

bool PopupAnimations::LoadFile(const std::string& file) {
  // Both lists are emptied first, so a failed load leaves no animation to pick.
  Close();
  m_Start.clear();
  m_End.clear();
  if (!Load(file)) return false;
  ReadNames(GetObject("StartAnimations"), m_Start);
  ReadNames(GetObject("EndAnimations"), m_End);
  return true;
}

const std::string& PopupAnimations::Pick(const std::vector<std::string>& list) {
  static const std::string s_none;
  if (list.empty()) return s_none;
  return list[static_cast<size_t>(CrtRand()) % list.size()];
}

bool PopupAnimations::Play(ui::UIWidget* panel, const std::string& name, float delay, bool hideAtEnd,
                           void* moveReceiver, ui::MoverFinishCallback moveCallback) {
  // Returns false without touching the movers when the panel, the loaded file, the name or a table
  // of that name is missing.
  if (!panel || !IsLoaded() || name.empty()) return false;
  script::LuaObject steps = GetObject(name.c_str());
  if (!steps.IsTable()) return false;
  panel->ClearMovers();
  math::Vec2 p = panel->GetPosition();
  for (int i = 1;; ++i) {
    script::LuaObject step = steps.GetByIndex(i);
    if (step.IsNil()) break;
    // Fields chain their defaults: Pos to the previous step's end, From to Pos, To to From. Step 1
    // {From={0,-1}, To={0,0}} then step 2 {To={1,0}} moves from (0,-1) to (0,0), then on to (1,0).
    const float duration = script::GetFloat(step, "Duration", 1.0f);
    const math::Vec2 pos = script::GetVec2(step, "Pos", p);
    const math::Vec2 from = script::GetVec2(step, "From", pos);
    const math::Vec2 to = script::GetVec2(step, "To", from);
    p = to;
    // Only the first step places the panel, at its From point.
    if (i == 1) panel->SetPosition(from);
    const std::string anim = script::GetString(step, "Anim", "");
    if (!anim.empty()) ui::AddUISetImage(panel, delay, anim);
    const math::Vec2 fade = script::GetVec2(step, "XFade", math::Vec2(-2.0f, -2.0f));
    // XFade defaults to (-2,-2), so a fade is added only when its x is above -1.
    if (fade.x > -1.0f) ui::AddUIXFade(panel, delay, duration, fade);
    ui::UIMover* move = ui::AddUIMove(panel, delay, duration, from, to);
    if (move && (moveReceiver || moveCallback)) {
      move->m_pFinishReceiver = moveReceiver;
      move->m_pFinishCallback = moveCallback;
    }
  }
  if (hideAtEnd) panel->AddMover(new ui::UIHide(panel));
  return true;
}

}  // namespace gameflow
