#pragma once
// The root of the user interface: the ordered panels (last = front-most), panel files, the
// widget factory, input routing, focus, capture and drag, tips, drawing, and the Lua classes.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "foundation/counter.h"
#include "foundation/keyboard_manager.h"
#include "foundation/math.h"
#include "foundation/mouse_manager.h"
#include "platform/lua/weak_target.h"

struct lua_State;
class FlashDriver;

namespace camera {
class AbstractCamera;
}
namespace script {
class LuaObject;
}

namespace ui {

class UIWidget;
class UITextBox;

// The factory: a new widget of the kind named by type (lower-cased), built with the parent
// and an empty name.
UIWidget* CreateWidgetOfType(UIWidget* parent, const std::string& type);
// The type names the factory knows, in the order they are tried.
std::vector<std::string> WidgetTypeNames();
// From a panel-file table: its "Type" (default "Widget"), then Load; null for a non-table
// or when Load fails. The table is made as its own load (see PanelLoad).
UIWidget* CreateWidgetFromTable(const script::LuaObject& table, UIWidget* parent);

// One panel file's load, for as long as it lives (loads may nest): the widgets made from its
// tables are bounded in number (kMaxPanelWidgets) and in nesting (kMaxPanelDepth, counted on
// from the depth of the load it starts within), and the log line of a bound names the file.
// What was made up to a bound stays. Tables built with no load under way are bounded the same
// way, each outermost call on its own.
inline constexpr int kMaxPanelWidgets = 1000;
inline constexpr int kMaxPanelDepth = 200;
class PanelLoad {
 public:
  // Starts the load of file (empty: a bare table) within the load outer (null: none).
  explicit PanelLoad(std::string file, const PanelLoad* outer = nullptr);
  PanelLoad(const PanelLoad&) = delete;
  PanelLoad& operator=(const PanelLoad&) = delete;

  // The widget of a panel-file table, its children made under this load too; null for a
  // non-table, past a bound or when Load fails.
  UIWidget* Make(const script::LuaObject& table, UIWidget* parent);
  // False when a bound refuses every further child: a widget that gets no child from a table
  // stops reading its children then.
  bool TakesChildren() const { return !m_bFull && m_Depth < kMaxPanelDepth; }

 private:
  std::string m_File;
  int m_Widgets = 0;
  int m_Depth;  // of the table being made
  bool m_bFull = false;
  bool m_bTooDeepLogged = false;
};

// Told about widgets that leave for good, so that holders of widget pointers (states,
// popups, links) can drop them. Registers itself on construction.
class WidgetListener {
 public:
  WidgetListener();
  virtual ~WidgetListener();
  WidgetListener(const WidgetListener&) = delete;
  WidgetListener& operator=(const WidgetListener&) = delete;

  // The widget is being destroyed (children are reported before their parent).
  virtual void OnWidgetDeleted(UIWidget* widget) {}
  // RefreshActive reloaded a panel: oldPanel is deleted, newPanel (or null) came from its file.
  virtual void OnPanelReloaded(UIWidget* oldPanel, UIWidget* newPanel) {}
};

class UIManager : public input::KeyboardListener, public input::MouseListener {
 public:
  using LoadCallback = void (*)(void* data);

  ~UIManager() override;
  UIManager(const UIManager&) = delete;
  UIManager& operator=(const UIManager&) = delete;

  // Panel list and files.
  UIWidget* AddPanel(const std::string& file);
  UIWidget* GetPanel(const std::string& name);
  UIWidget* GetWidget(const std::string& name);
  bool HasPanel(UIWidget* panel) const;
  void InsertPanel(UIWidget* panel);
  bool RemovePanel(UIWidget* panel, bool deleteIt);
  void PushPanelToFront(UIWidget* panel);
  void PushPanelToBack(UIWidget* panel);
  void SavePanel(UIWidget* widget, const std::string& file);
  void RefreshActive();
  const std::vector<UIWidget*>& GetPanels() const { return m_Panels; }

  // Frame.
  void Update(float dt);
  void Render();
  void Shutdown();

  // Refresh.
  void ResetTexts();
  void RefreshFonts();
  void ReloadImages();
  void SetLanguage(const std::string& language);
  const std::string& GetLanguage() const { return m_Language; }

  // Flash.
  void InitFlash();
  void ShutdownFlash();
  void SetFlashEnabled(bool enabled) { m_bFlashEnabled = enabled; }
  FlashDriver* GetFlash() const { return m_pFlash; }
  // After a successful device reset: InitFlash, then OnDeviceReset on every panel.
  void OnDeviceReset();

  // Queries.
  bool IsPointOverPanel(const math::Vec2& point);
  bool IsPointOverInteractive(const math::Vec2& point);
  bool HasActiveAnimation();

  // Focus, capture, drag and edit widget.
  UIWidget* GetFocus() const { return m_pFocus; }
  void SetFocus(UIWidget* widget);
  UIWidget* GetDragTarget() const { return m_pDragTarget; }
  void SetDragTarget(UIWidget* widget) { m_pDragTarget = widget; }
  const math::Vec2& GetDragStart() const { return m_DragStart; }
  void SetDragStart(const math::Vec2& start) { m_DragStart = start; }
  UIWidget* GetCapture() const { return m_pCapture; }
  void SetCapture(UIWidget* widget) { m_pCapture = widget; }
  UIWidget* GetNavWidget() const { return m_pNavWidget; }
  void SetNavWidget(UIWidget* widget) { m_pNavWidget = widget; }
  void SetEditWidget(UIWidget* widget);
  void ClearEditWidget();
  UITextBox* GetEditBox() const { return m_pEditBox; }

  // Tips.
  void SetTipID(const std::string& tip) { m_CurTipID = tip; }
  const std::string& GetTipID() const { return m_CurTipID; }
  UIWidget* GetTipsPanel() const { return m_pTipsPanel; }
  UIWidget* GetCurrentTip() const { return m_pCurTip; }

  // Other.
  void EnableInput(bool enable);
  void ExecuteScript(const std::string& text);
  void ForceLeftAlign(bool on);
  static bool IsLeftAlignForced();
  void AddReplaceWord(const std::string& word, const std::string& replacement);
  void SetShowUI(bool show) { m_bShowUI = show; }
  bool GetShowUI() const { return m_bShowUI; }
  // True when a visible panel starts its drawing with a picture over the whole screen: what the
  // frame draws before the interface does not show.
  bool CoversScreen() const;
  const std::string& GetDefaultFont() const { return m_DefaultFont; }
  void SetDefaultFont(const std::string& font) { m_DefaultFont = font; }
  camera::AbstractCamera* GetCamera() const { return m_pCamera; }
  void SetCamera(camera::AbstractCamera* camera) { m_pCamera = camera; }
  const math::Vec2& GetMousePos() const { return m_MousePos; }
  // Widgets drawn since the last Render began.
  int32_t GetDrawnCount() const { return m_DrawnCount; }
  void CountDrawn() { ++m_DrawnCount; }

  // Deletion that is safe while events are being dispatched: the widget (already taken out of
  // its list) is deleted now, or at the end of the outermost dispatch when one is running.
  void DestroyWidget(UIWidget* widget);
  // The same for what a script asks that ends or replaces something else that may be running
  // (a minigame, a dialogue, a close-up, the room): done now when no dispatch runs; during one it
  // waits, in the order asked, until the outermost dispatch ends and its doomed widgets are gone.
  // Each runs as a dispatch of its own, so that what it sets off waits until it is done.
  void RunAfterDispatch(std::function<void()> work);
  // RunAfterDispatch of a method of an object scripts may outlive; nothing once it is gone.
  template <class T, class... P, class... A>
  void CallAfterDispatch(T* object, void (T::*method)(P...), A... args) {
    RunAfterDispatch([target = lua::WeakPtr<T>(object), method, args...] {
      if (T* o = target.Get()) (o->*method)(args...);
    });
  }
  // Marks a dispatch (input, update, event, or an engine call into something a script can end
  // that runs scripts); deletions wait until the outermost one ends.
  void BeginDispatch() { ++m_DispatchDepth; }
  void EndDispatch();
  bool IsDispatching() const { return m_DispatchDepth > 0; }
  class DispatchScope {
   public:
    explicit DispatchScope(UIManager& m) : m_m(m) { m_m.BeginDispatch(); }
    ~DispatchScope() { m_m.EndDispatch(); }
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;

   private:
    UIManager& m_m;
  };
  // The manager while it exists (null once destroyed at process exit).
  static UIManager* Live();
  // Called by every widget's destructor: drops every pointer to it.
  void OnWidgetDestroyed(UIWidget* widget);
  // A widget was taken out of its tree alive: drops the focus, navigation, capture, drag, tip
  // and edit pointers into its branch.
  void OnWidgetDetached(UIWidget* widget);
  void AddWidgetListener(WidgetListener* listener);
  void RemoveWidgetListener(WidgetListener* listener);

  // Keyboard listener.
  void KeyDown(const input::KeyState& key) override;
  void KeyUp(const input::KeyState& key) override;
  void Char(int32_t code) override;
  void KeyHeld(const input::KeyState& key) override {}
  // Mouse listener.
  void ButtonDown(const input::MouseButtonState& button, const math::Vec2& pos) override;
  void DoubleClick(const input::MouseButtonState& button, const math::Vec2& pos) override;
  void ButtonUp(const input::MouseButtonState& button, const math::Vec2& pos) override;
  void ButtonHeld(const input::MouseButtonState& button, const math::Vec2& pos) override;
  void Repeat(const input::MouseButtonState& button, const math::Vec2& pos) override;
  void Wheel(int32_t step, const math::Vec2& pos) override {}
  void Hover(const math::Vec2& pos) override;
  void Move(const math::Vec2& oldPos, const math::Vec2& newPos) override;
  void Drag(const math::Vec2& dragStart, const math::Vec2& pos) override;
  void DragEnd(const math::Vec2& dragStart, const math::Vec2& pos) override;
  void MouseEnter(const math::Vec2& pos) override {}
  void MouseLeave(const math::Vec2& pos) override {}

  // "Widget" and the widget kinds' classes, "UIMover", "UIManager" and "GetUIMan".
  static void RegisterLua(lua_State* L);

  // Fields, in declaration order.
  LoadCallback m_pLoadCallback = nullptr;
  void* m_pLoadCallbackData = nullptr;

 private:
  friend UIManager& GetUIMan();
  UIManager();

  // The edit widget takes keys: set, owned, visible in its tree and without movers.
  UIWidget* EligibleEditWidget() const;
  bool IsHit(UIWidget* widget, const math::Vec2& pos) const;
  void FlushDoomed();

  UIWidget* m_pFocus = nullptr;
  UIWidget* m_pNavWidget = nullptr;
  UIWidget* m_pCapture = nullptr;
  UIWidget* m_pDragTarget = nullptr;
  std::vector<UIWidget*> m_Panels;
  bool m_bShowUI = true;
  UIWidget* m_pTipsPanel = nullptr;
  PanelLoad* m_pPanelLoad = nullptr;  // the innermost load under way
  UIWidget* m_pCurTip = nullptr;
  std::string m_CurTipID;
  math::Counter m_TipTimer;
  math::Vec2 m_MousePos;
  math::Vec2 m_DragStart;
  std::string m_DefaultFont = "SmallFont";
  std::string m_Language = "English";
  UITextBox* m_pEditBox = nullptr;
  FlashDriver* m_pFlash = nullptr;
  bool m_bFlashEnabled = false;
  camera::AbstractCamera* m_pCamera = nullptr;

  int32_t m_DrawnCount = 0;
  int32_t m_DispatchDepth = 0;
  std::vector<UIWidget*> m_Doomed;
  std::deque<std::function<void()>> m_AfterDispatch;
  bool m_bFlushing = false;
  std::vector<WidgetListener*> m_Listeners;
  int32_t m_NotifyDepth = 0;
};

// The one UI manager, built on first use.
UIManager& GetUIMan();

}  // namespace ui
