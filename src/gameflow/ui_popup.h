#pragma once
// Popups: panels that come up over the screen with a show animation and go with a hide
// animation ("infos/popup_anim.lua"), the registry of popups by name, widget-to-popup links,
// and the two standard boxes (yes/no and prompt).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/state_holder.h"
#include "gameflow/transition.h"
#include "ui/ui_manager.h"
#include "ui/ui_mover.h"
#include "ui/ui_widget.h"

struct lua_State;

namespace gameflow {

// The answer of a yes/no or prompt box: called with (event number, button).
using PopupAnswerCallback = MemberCallback<int32_t, ui::UIWidget*>;

class UIPopup {
 public:
  UIPopup(const std::string& file, const std::string& closeWidget);
  virtual ~UIPopup();                               // 0
  UIPopup(const UIPopup&) = delete;
  UIPopup& operator=(const UIPopup&) = delete;

  virtual void Show(int32_t a = 0, int32_t b = 0);  // 1
  virtual void Hide(int32_t a = 0, int32_t b = 0);  // 2
  virtual void Hook3() {}                           // 3
  virtual void Hook4(int32_t) {}                    // 4
  virtual void Hook5() { HideNow(); }               // 5
  virtual void HideNow();                           // 6
  virtual void OnInput(int32_t dx, int32_t step, int32_t action);  // 7
  virtual void Hook8() {}                           // 8
  virtual void Hook9() { HideNow(); }               // 9

  ui::UIWidget* GetWidget(const std::string& name) const;
  void SetWidgetEventHandler(const std::string& widget, int32_t event, void* receiver, ui::EventCallback callback);
  void AddNavigationWidget(const std::string& name);
  void ClearNavigation() {
    m_Navigation.clear();
    m_NavIndex = 0;
  }
  void LinkWidgetToPopup(const std::string& widget, const std::string& popup, const LinkActivateCallback& activation,
                         int32_t a = 0, int32_t b = 0);
  // Releasing the widget hides this popup and starts a transition to the state.
  void LinkWidgetToState(const std::string& widget, const std::string& state, const std::string& text,
                         const TransitionEndCallback& endCallback);

  const std::string& GetName() const { return m_Name; }
  const std::string& GetFile() const { return m_File; }
  ui::UIWidget* GetPanel() const { return m_pPanel; }
  bool IsVisible() const { return m_pPanel && m_pPanel->GetIsVisible(); }
  const std::vector<ui::UIWidget*>& GetNavigation() const { return m_Navigation; }
  int32_t GetNavIndex() const { return m_NavIndex; }

  // The widget is gone: every pointer to it is dropped.
  void ForgetWidget(ui::UIWidget* widget);

 private:
  static void OnCloseReleased(void* receiver, int32_t event, ui::UIWidget* widget);
  void OnStateLinkActivated(int32_t value);

  std::string m_Name;
  std::string m_File;
  ui::UIWidget* m_pPanel = nullptr;
  bool m_bBlockAll = true;
  std::vector<ui::UIWidget*> m_Navigation;
  int32_t m_NavIndex = 0;
};

class UIPopupManager : public ui::WidgetListener {
 public:
  struct PopupLink {
    std::string popup;
    ui::UIWidget* widget = nullptr;
    LinkActivateCallback activation;
    int32_t a = 0;
    int32_t b = 0;
  };

  static UIPopupManager& GetInstance();
  ~UIPopupManager() override;

  UIPopup* AddPopup(const std::string& file, const std::string& closeWidget);
  UIPopup* GetPopup(const std::string& name) const;
  UIPopup* ShowPopup(const std::string& name, int32_t a = 0, int32_t b = 0);
  void HidePopup(const std::string& name, int32_t a = 0, int32_t b = 0);
  void RegisterPopupLink(ui::UIWidget* widget, const std::string& popup, const LinkActivateCallback& activation,
                         int32_t a = 0, int32_t b = 0);
  bool CreateYesNo(const std::string& text, const PopupAnswerCallback& yes, const PopupAnswerCallback& no);
  bool CreatePrompt(const std::string& name, const std::string& message, const std::string& button,
                    const PopupAnswerCallback& ok);

  virtual void OnInput(int32_t dx, int32_t step, int32_t action);

  static void OnLinkActivated(void* receiver, int32_t event, ui::UIWidget* widget);
  static void OnYesNoAnswer(void* receiver, int32_t event, ui::UIWidget* widget);
  static void OnPromptOk(void* receiver, int32_t event, ui::UIWidget* widget);

  const std::vector<std::unique_ptr<UIPopup>>& GetPopups() const { return m_Popups; }
  const std::vector<std::unique_ptr<PopupLink>>& GetLinks() const { return m_Links; }
  // Deletes every popup and link (process exit; tests).
  void Clear();

  // WidgetListener.
  void OnWidgetDeleted(ui::UIWidget* widget) override;
  void OnPanelReloaded(ui::UIWidget* oldPanel, ui::UIWidget* newPanel) override;

  // "AddPopup", "ShowPopup", "HidePopup", "CreateYesNo", "CreatePrompt" (answers given as
  // Lua texts that run in the console's state).
  static void RegisterLua(lua_State* L);

 private:
  UIPopupManager() = default;

  std::vector<std::unique_ptr<PopupLink>> m_Links;
  std::vector<std::unique_ptr<UIPopup>> m_Popups;
  ui::UIWidget* m_pYesButton = nullptr;
  ui::UIWidget* m_pNoButton = nullptr;
  PopupAnswerCallback m_Yes;
  PopupAnswerCallback m_No;
  PopupAnswerCallback m_Prompt;
};

// The step lists of "infos/popup_anim.lua" and the lists "StartAnimations" and
// "EndAnimations" they are picked from.
class PopupAnimations : public script::StateHolder {
 public:
  static PopupAnimations& GetInstance();

  // Loads the file again (built on first use from "infos/popup_anim.lua").
  bool LoadFile(const std::string& file);
  const std::string& PickStartAnimation() const { return Pick(m_Start); }
  const std::string& PickEndAnimation() const { return Pick(m_End); }
  // False (nothing queued) without a panel, without the file, or when the name has no table.
  bool Play(ui::UIWidget* panel, const std::string& name, float delay, bool hideAtEnd, void* moveReceiver,
            ui::MoverFinishCallback moveCallback);

  const std::vector<std::string>& GetStartAnimations() const { return m_Start; }
  const std::vector<std::string>& GetEndAnimations() const { return m_End; }

 private:
  PopupAnimations();
  static const std::string& Pick(const std::vector<std::string>& list);

  std::vector<std::string> m_Start;
  std::vector<std::string> m_End;
};

}  // namespace gameflow
