// The Lua classes "Widget" and "UIManager" and the global "GetUIMan".
#include "platform/lua/bind.h"
#include "ui/ui_biped_widget.h"
#include "ui/ui_checkbox.h"
#include "ui/ui_dropdown.h"
#include "ui/ui_graph.h"
#include "ui/ui_list_widget.h"
#include "ui/ui_flashwidget.h"
#include "ui/ui_manager.h"
#include "ui/ui_moviewidget.h"
#include "ui/ui_movers.h"
#include "ui/ui_multiline.h"
#include "ui/ui_part2dwidget.h"
#include "ui/ui_progress.h"
#include "ui/ui_slider.h"
#include "ui/ui_widget.h"

namespace ui {

namespace {

// N is fixed at compile time, so each instantiation, such as SetScript<EVENT_DRAG> or
// SetScript<EVENT_DROP>, is a separate function with the same (widget, text) signature. Each one
// is bound as a Lua method whose first parameter is the widget it is called on.
template <int N>
void SetScript(UIWidget& w, const std::string& text) {
  // Stores the text as the widget's script for event slot N; the manager fires events such as
  // EVENT_DROP and EVENT_TEXT_ENTER through FireEvent.
  w.SetEventScript(N, text);
}

// Hands Lua a pointer to the single manager that GetUIMan returns. Scripts call the global with no
// arguments and use the result as a "UIManager" object.
UIManager* GetUIManForLua() { return &GetUIMan(); }

}  // namespace

// Registers the class "Widget". Every entry is either a UIWidget member or a SetScript
// instantiation, and later classes name it as their base, as "ListWidget" does. The static_casts
// pick the std::string overloads of SetText and AppendText, because the address of an overloaded
// member cannot be taken without naming its type.
void UIWidget::RegisterLua(lua_State* L) {
  // Each event setter fixes its slot through the template argument, so Lua has no generic setter
  // taking an event number. The Get...ByName lookups return typed objects for each widget kind
  // registered below.
  lua::Class<UIWidget>(L, "Widget")
      .Method("GetName", &UIWidget::GetName)
      .Method("GetType", &UIWidget::GetType)
      .Method("SetPosition", &UIWidget::SetPosition)
      .Method("GetPosition", &UIWidget::GetPosition)
      .Method("SetPositionRelativeToParent", &UIWidget::SetPositionRelativeToParent)
      .Method("SetSize", &UIWidget::SetSize)
      .Method("GetSize", &UIWidget::GetSize)
      .Method("SetColor", &UIWidget::SetColor)
      .Method("GetColor", &UIWidget::GetColor)
      .Method("SetScale", &UIWidget::SetScale)
      .Method("GetScale", &UIWidget::GetScale)
      .Method("SetRotation", &UIWidget::SetRotation)
      .Method("GetRotation", &UIWidget::GetRotation)
      .Method("SetCanDrag", &UIWidget::SetCanDrag)
      .Method("GetCanDrag", &UIWidget::GetCanDrag)
      .Method("SetIsActive", &UIWidget::SetIsActive)
      .Method("GetIsActive", &UIWidget::GetIsActive)
      .Method("SetIsVisible", &UIWidget::SetIsVisible)
      .Method("GetIsVisible", &UIWidget::GetIsVisible)
      .Method("Tick", &UIWidget::Tick)
      .Method("SetFont", &UIWidget::SetFont)
      .Method("GetFont", &UIWidget::GetFont)
      .Method("SetText", static_cast<void (UIWidget::*)(const std::string&)>(&UIWidget::SetText))
      .Method("AppendText", static_cast<void (UIWidget::*)(const std::string&)>(&UIWidget::AppendText))
      .Method("TrimSpaces", &UIWidget::TrimSpaces)
      .Method("GetText", &UIWidget::GetText)
      .Method("SetTextColor", &UIWidget::SetTextColor)
      .Method("GetTextColor", &UIWidget::GetTextColor)
      .Method("SelectAllText", &UIWidget::SelectAllText)
      .Method("SetCanEdit", &UIWidget::SetCanEdit)
      .Method("GetCanEdit", &UIWidget::GetCanEdit)
      .Method("DeleteChild", &UIWidget::DeleteChild)
      .Method("RenameWidget", &UIWidget::RenameWidget)
      .Method("GetParent", &UIWidget::GetParent)
      .Method("GetWidgetByName", &UIWidget::GetWidgetByName)
      .Method("GetSliderByName", &UIWidget::GetSliderByName)
      .Method("GetProgressByName", &UIWidget::GetProgressByName)
      .Method("GetMultiLineByName", &UIWidget::GetMultiLineByName)
      .Method("GetDropDownByName", &UIWidget::GetDropDownByName)
      .Method("GetCheckBoxByName", &UIWidget::GetCheckBoxByName)
      .Method("GetFlashWidgetByName", &UIWidget::GetFlashWidgetByName)
      .Method("GetPartWidgetByName", &UIWidget::GetPartWidgetByName)
      .Method("GetMovieWidgetByName", &UIWidget::GetMovieWidgetByName)
      .Method("GetListWidgetByName", &UIWidget::GetListWidgetByName)
      .Method("GetBipedWidgetByName", &UIWidget::GetBipedWidgetByName)
      .Method("GetDragWidgetByName", &UIWidget::GetDragWidgetByName)
      .Method("SetOffImage", &UIWidget::SetOffImage)
      .Method("SetOverImage", &UIWidget::SetOverImage)
      .Method("SetClickImage", &UIWidget::SetClickImage)
      .Method("SetAllImage", &UIWidget::SetAllImage)
      .Method("SetGainFocusEvent", &SetScript<EVENT_GAIN_FOCUS>)
      .Method("SetLooseFocusEvent", &SetScript<EVENT_LOOSE_FOCUS>)
      .Method("SetOnDragEvent", &SetScript<EVENT_DRAG>)
      .Method("SetOnDropEvent", &SetScript<EVENT_DROP>)
      .Method("SetMouseOverEvent", &SetScript<EVENT_MOUSE_OVER>)
      .Method("SetMouseOffEvent", &SetScript<EVENT_MOUSE_OFF>)
      .Method("SetMouseHooverEvent", &SetScript<EVENT_HOOVER>)
      .Method("SetClickLMBEvent", &SetScript<EVENT_LMB_CLICK>)
      .Method("SetClickRMBEvent", &SetScript<EVENT_RMB_CLICK>)
      .Method("SetRepeatLMBEvent", &SetScript<EVENT_LMB_REPEAT>)
      .Method("SetRepeatRMBEvent", &SetScript<EVENT_RMB_REPEAT>)
      .Method("SetDblClickLMBEvent", &SetScript<EVENT_LMB_DBL_CLICK>)
      .Method("SetDblClickRMBEvent", &SetScript<EVENT_RMB_DBL_CLICK>)
      .Method("SetReleaseLMBEvent", &SetScript<EVENT_LMB_RELEASE>)
      .Method("SetReleaseRMBEvent", &SetScript<EVENT_RMB_RELEASE>)
      .Method("SetClipEndedEvent", &SetScript<EVENT_CLIP_ENDED>)
      .Method("SetTextEnterEvent", &SetScript<EVENT_TEXT_ENTER>)
      .Method("SetTextSelectedEvent", &SetScript<EVENT_SELECTED>)
      .Method("ClearMovers", &UIWidget::ClearMovers)
      .Method("DeleteMovers", &UIWidget::DeleteMovers)
      .Method("FitToRect", &UIWidget::FitToRect)
      .Method("SetOverMode", &UIWidget::SetOverMode)
      .Method("GetOverMode", &UIWidget::GetOverMode)
      .Method("SetBlockAllEvents", &UIWidget::SetBlockAllEvents)
      .Method("HasAnimation", &UIWidget::HasAnimation);
}

// Registers Widget first, ahead of the classes that derive from it, then each widget kind and the
// movers, and last the manager class and its global. UIVerSlider is registered on its own, beside
// UISlider.
void UIManager::RegisterLua(lua_State* L) {
  UIWidget::RegisterLua(L);
  UIProgress::RegisterLua(L);
  UISlider::RegisterLua(L);
  UIVerSlider::RegisterLua(L);
  UIDropDown::RegisterLua(L);
  UICheckBox::RegisterLua(L);
  UIListWidget::RegisterLua(L);
  UIMovieWidget::RegisterLua(L);
  UIFlashWidget::RegisterLua(L);
  UIPart2DWidget::RegisterLua(L);
  UIBipedWidget::RegisterLua(L);
  UIMultiLine::RegisterLua(L);
  UIGraph::RegisterLua(L);
  UIMover::RegisterLua(L);
  // Binds the manager's methods; scripts get the instance through the GetUIMan global, and
  // AddPanel and GetPanel return Widget objects.
  lua::Class<UIManager>(L, "UIManager")
      .Method("AddPanel", &UIManager::AddPanel)
      .Method("GetWidget", &UIManager::GetWidget)
      .Method("GetPanel", &UIManager::GetPanel)
      .Method("GetFocus", &UIManager::GetFocus)
      .Method("SetFocus", &UIManager::SetFocus)
      .Method("SetEditWidget", &UIManager::SetEditWidget)
      .Method("GetDragTarget", &UIManager::GetDragTarget)
      .Method("ExecuteScript", &UIManager::ExecuteScript)
      .Method("SavePanel", &UIManager::SavePanel)
      .Method("PushPanelToFront", &UIManager::PushPanelToFront)
      .Method("PushPanelToBack", &UIManager::PushPanelToBack)
      .Method("RefreshActive", &UIManager::RefreshActive)
      .Method("ClearEditWidget", &UIManager::ClearEditWidget)
      .Method("ForceLeftAlign", &UIManager::ForceLeftAlign)
      .Method("AddReplaceWord", &UIManager::AddReplaceWord)
      .Method("HasActiveAnimation", &UIManager::HasActiveAnimation)
      .Method("EnableInput", &UIManager::EnableInput);
  // The global through which every script reaches the manager.
  lua::Def(L, "GetUIMan", &GetUIManForLua);
}

}  // namespace ui
