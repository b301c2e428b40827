#pragma once
// The base of every element of the user interface: a rectangle in screen fractions with state
// images, a text box, named children, 28 events (Lua text or native handler), a mover queue
// and mouse and keyboard handling. A panel is a widget tree whose root the UI manager keeps.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/math.h"
#include "foundation/named_list.h"
#include "platform/lua/weak_target.h"
#include "ui/ui_sprite.h"
#include "ui/ui_text_box.h"

class WriteLua;
struct lua_State;

namespace script {
class LuaObject;
}

namespace ui {

class UIManager;
class UIMover;
class UISkinElement;
class PanelLoad;
class UIWidget;

// Kind codes; GetKindName gives the names ("widget", "progress", ...).
enum WidgetKind : int32_t {
  KIND_WIDGET = 0,
  KIND_PROGRESS = 1,
  KIND_SLIDER = 2,
  KIND_VERSLIDER = 3,
  KIND_DROPDOWN = 4,
  KIND_MULTILINE = 5,
  KIND_CHECKBOX = 6,
  KIND_FLASH = 7,
  KIND_MOVIE = 8,
  KIND_PARTSYS = 9,
  KIND_PART2D = 10,
  KIND_CALENDAR = 11,
  KIND_GRAPH = 12,
  KIND_POLYLINE = 13,
  KIND_FLEXEFFECT = 14,
  KIND_LIST = 15,
  KIND_BIPED = 16,
  KIND_DRAG = 17,
};

// Event numbers; GetEventName gives the names, which are also the panel-file keys.
enum WidgetEvent : int32_t {
  EVENT_ON_LOAD = 0,
  EVENT_GAIN_FOCUS = 1,
  EVENT_LOOSE_FOCUS = 2,
  EVENT_DRAG = 3,
  EVENT_DROP = 4,
  EVENT_MOUSE_OVER = 5,
  EVENT_MOUSE_OFF = 6,
  EVENT_HOOVER = 7,
  EVENT_LMB_CLICK = 8,
  EVENT_LMB_DBL_CLICK = 9,
  EVENT_LMB_REPEAT = 10,
  EVENT_RMB_CLICK = 11,
  EVENT_RMB_DBL_CLICK = 12,
  EVENT_RMB_REPEAT = 13,
  EVENT_LMB_RELEASE = 14,
  EVENT_RMB_RELEASE = 15,
  EVENT_SLIDER_CHANGE = 16,
  EVENT_CLIP_ENDED = 17,
  EVENT_TEXT_ENTER = 18,
  EVENT_TEXT_INPUT = 19,
  EVENT_SELECTED = 20,
  EVENT_UP_KEY = 21,
  EVENT_DOWN_KEY = 22,
  EVENT_LEFT_KEY = 23,
  EVENT_RIGHT_KEY = 24,
  EVENT_TAB_KEY = 25,
  EVENT_GRAPH_RISEN = 26,
  EVENT_GRAPH_DROPPED = 27,
  EVENT_COUNT = 28,
};

const char* GetEventName(int32_t event);  // "unknown" outside 0..27
const char* GetKindName(int32_t kind);    // "widget" for unknown codes

constexpr int32_t kStateImageCount = 9;

// A native event handler: callback(receiver, event, widget); set when the callback is.
using EventCallback = void (*)(void* receiver, int32_t event, UIWidget* widget);
struct EventHandler {
  void* receiver = nullptr;
  EventCallback callback = nullptr;
  bool IsSet() const { return callback != nullptr; }
};

// What drawing a widget starts with: nothing, something that leaves part of the screen as it
// was, or a picture that covers the whole screen (all drawn before it is hidden).
enum class ScreenCover { Nothing, Part, Whole };

class UIWidget : public num::NamedList<UIWidget*>, public lua::WeakTarget {
 public:
  UIWidget(UIWidget* parent, const std::string& name);

  // Virtual operations, in slot order.
  ~UIWidget() override;                                                                    // 0
  virtual bool Create(const std::string& name, const math::Vec2& position, const math::Vec2& size);  // 1
  // Reads the widget from a panel-file table, its children made under load.
  virtual bool Load(const script::LuaObject& table, PanelLoad& load);                      // 2
  // The same as a load of its own (bounded from zero).
  bool Load(const script::LuaObject& table);
  virtual void PostLoad();                                                                 // 3
  virtual bool Save(WriteLua& writer);                                                     // 4
  virtual bool Tick(float dt);                                                             // 5
  virtual bool Render(bool force);                                                         // 6
  virtual void RenderTip();                                                                // 7
  virtual bool OnMouseMove(const math::Vec2& oldPoint, const math::Vec2& newPoint);       // 8
  virtual bool OnDrag(const math::Vec2& pressPoint, const math::Vec2& point);             // 9
  virtual bool OnDragEnd(const math::Vec2& pressPoint, const math::Vec2& endPoint, UIWidget* dragged);  // 10
  virtual bool OnHover(const math::Vec2& point);                                          // 11
  virtual bool OnClick(const math::Vec2& point, int32_t button);                          // 12
  virtual bool OnDoubleClick(const math::Vec2& point, int32_t button);                    // 13
  virtual bool OnRelease(const math::Vec2& point, int32_t button);                        // 14
  virtual bool OnHold(const math::Vec2& point, int32_t button);                           // 15
  virtual bool OnRepeat(const math::Vec2& point, int32_t button);                         // 16
  virtual bool ForwardToChildren(int32_t value);                                          // 17
  virtual void OnDeviceReset();                                                           // 18
  virtual bool HitTest(const math::Vec2& point);                                          // 19
  virtual void SetPosition(const math::Vec2& position);                                   // 20
  virtual void SetPositionRelativeToParent(const math::Vec2& position);                   // 21
  virtual void SetColor(float red, float green, float blue, float alpha);                 // 22
  virtual bool HasImage();                                                                // 23
  virtual void SetText(const std::string& text);                                          // 24
  virtual void SetTextW(const std::u16string& text);                                      // 25
  virtual void AppendText(const std::string& text);                                       // 26
  virtual void AppendTextW(const std::u16string& text);                                   // 27
  virtual void ResetText();                                                               // 28
  virtual UIWidget* Clone();                                                              // 29
  virtual void ReloadImages();                                                            // 30
  virtual void RefreshFont();                                                             // 31
  virtual void SpareSlot() {}                                                             // 32
  virtual bool SaveExtra(WriteLua& writer);                                               // 33
  // What Render draws first. The plain widget answers from its picture, text and children
  // (PlainDrawCover); any other kind answers DrawnCover unless it says better, so a kind that
  // draws in a way of its own never claims the whole screen by default.
  virtual ScreenCover FirstDrawCover() const;
  // The open list of a drop-down holding the mouse capture; plain widgets have none.
  virtual bool GetIsOpen() const { return false; }
  virtual void SetIsOpen(bool open) {}

  // Children.
  bool AddChild(UIWidget* child);
  bool DeleteChild(UIWidget* child, bool deleteIt);
  bool RenameWidget(const std::string& name);
  UIWidget* GetWidgetByName(const std::string& name);
  UIWidget* FindWidgetF(const char* format, ...) __attribute__((format(printf, 2, 3)));
  UIWidget* GetProgressByName(const std::string& name) { return GetKindByName(name, KIND_PROGRESS); }
  UIWidget* GetSliderByName(const std::string& name) { return GetKindByName(name, KIND_SLIDER); }
  UIWidget* GetDropDownByName(const std::string& name) { return GetKindByName(name, KIND_DROPDOWN); }
  UIWidget* GetMultiLineByName(const std::string& name) { return GetKindByName(name, KIND_MULTILINE); }
  UIWidget* GetCheckBoxByName(const std::string& name) { return GetKindByName(name, KIND_CHECKBOX); }
  UIWidget* GetFlashWidgetByName(const std::string& name) { return GetKindByName(name, KIND_FLASH); }
  UIWidget* GetMovieWidgetByName(const std::string& name) { return GetKindByName(name, KIND_MOVIE); }
  UIWidget* GetPartWidgetByName(const std::string& name) { return GetKindByName(name, KIND_PART2D); }
  UIWidget* GetListWidgetByName(const std::string& name) { return GetKindByName(name, KIND_LIST); }
  UIWidget* GetBipedWidgetByName(const std::string& name) { return GetKindByName(name, KIND_BIPED); }
  UIWidget* GetDragWidgetByName(const std::string& name) { return GetKindByName(name, KIND_DRAG); }
  // GetWidgetByName, then null unless the kind code matches.
  UIWidget* GetKindByName(const std::string& name, int32_t kind);
  UIWidget* GetParent() const { return m_pParent; }
  UIWidget* GetRoot();
  void GetChildren(std::vector<UIWidget*>& out) const;
  const std::string& GetName() const { return m_Name; }
  std::string GetType() const { return GetKindName(m_Kind); }
  int32_t GetKind() const { return m_Kind; }

  // Events.
  bool SetEventHandler(int32_t event, const EventHandler& handler);
  bool SetEventHandler(int32_t event, void* receiver, EventCallback callback) {
    return SetEventHandler(event, EventHandler{receiver, callback});
  }
  bool SetEventScript(int32_t event, const std::string& text);
  const std::string& GetEventScript(int32_t event) const;
  bool FireEvent(int32_t event);
  bool ProcessMouseOver();
  bool ProcessMouseOff();
  UIWidget* FindFirstFocusable();

  // Images.
  void SetImage(int32_t state, const std::string& name);
  void SetOffImage(const std::string& name) { SetImage(0, name); }
  void SetOverImage(const std::string& name) { SetImage(1, name); }
  void SetClickImage(const std::string& name) { SetImage(2, name); }
  void SetAllImage(const std::string& name);
  void SetUVs(const math::Vec2& uv1, const math::Vec2& uv2);
  void SetAdditive(bool additive);
  bool GetAdditive() const;
  UISprite& GetStateImage(int32_t state) { return m_StateImages[state]; }
  int32_t GetCurrentState() const { return m_CurrentState; }
  void SetCurrentState(int32_t state) { m_CurrentState = state; }

  // Geometry.
  void SetSize(const math::Vec2& size);
  const math::Vec2& GetSize() const { return m_Size; }
  void SizeToImage();
  void FitToRect(const math::Vec2& box, bool grow);
  void SizeToText();
  const math::Vec2& GetPosition() const { return m_Position; }
  math::Vec2 GetRelativePosition() const;
  void SetScale(float scale) { m_Scale = scale; }
  float GetScale() const { return m_Scale; }
  void SetRotation(float degrees) { m_Rotation = degrees; }
  float GetRotation() const { return m_Rotation; }

  // Flags.
  void SetIsActive(bool active) { m_bActive = active; }
  void SetIsVisible(bool visible) { m_bVisible = visible; }
  bool GetIsVisible() const { return m_bVisible; }
  bool GetIsActive() const;
  bool IsVisibleInTree() const;
  void SetCanDrag(bool canDrag) { m_bCanDrag = canDrag; }
  bool GetCanDrag() const { return m_bCanDrag; }
  void SetBlockAllEvents(bool block) { m_bBlockAll = block; }
  bool GetBlockAllEvents() const { return m_bBlockAll; }
  void SetOverMode(int32_t mode) { m_OverMode = mode; }
  int32_t GetOverMode() const { return m_OverMode; }
  bool IsHovered() const { return m_bHovered; }
  const std::string& GetTip() const { return m_Tip; }
  void SetTip(const std::string& tip) { m_Tip = tip; }
  const std::string& GetNext() const { return m_Next; }
  const std::string& GetPrevious() const { return m_Previous; }
  const std::string& GetSourceFile() const { return m_SourceFile; }
  void SetSourceFile(const std::string& file) { m_SourceFile = file; }
  bool GetPlaySoundEvent() const { return m_bPlaySoundEvent; }
  void SetPlaySoundEvent(bool play) { m_bPlaySoundEvent = play; }

  // Colour and text.
  uint32_t GetColor() const { return m_Color; }
  uint32_t GetTextColor() const { return m_TextBox.m_Color; }
  void SetTextColor(float red, float green, float blue, float alpha);
  void SetFont(const std::string& name) { m_TextBox.SetFont(name); }
  const std::string& GetFont() const { return m_TextBox.m_FontName; }
  std::string GetText() const;
  std::string GetSourceText() const;
  void SetCanEdit(bool edit) { m_TextBox.SetCanEdit(edit); }
  bool GetCanEdit() const { return m_TextBox.m_bEditable; }
  void SelectAllText() { m_TextBox.SelectAll(); }
  void TrimSpaces() { m_TextBox.TrimSpaces(); }
  UITextBox& GetTextBox() { return m_TextBox; }

  // Skin.
  void SetSkin(const std::string& name);
  UISkinElement* GetSkin() const { return m_pSkin; }

  // Movers.
  void AddMover(UIMover* mover);
  void ClearMovers();
  void DeleteMovers();
  bool HasMovers() const { return !m_Movers.empty(); }
  const std::vector<UIMover*>& GetMovers() const { return m_Movers; }
  bool HasAnimation() const;

  // Point queries.
  bool IsPointOver(const math::Vec2& point);
  bool IsPointOverInteractive(const math::Vec2& point);

  // Set while the widget waits, detached, for deletion at the end of the current dispatch.
  bool IsDoomed() const { return m_bDoomed; }
  void SetDoomed() { m_bDoomed = true; }

  // The Lua class "Widget".
  static void RegisterLua(lua_State* L);

  // Fields, in declaration order.
  UIManager* m_pUIManager = nullptr;
  UIWidget* m_pParent = nullptr;
  UISprite m_StateImages[kStateImageCount];
  int32_t m_CurrentState = 0;
  UITextBox m_TextBox;
  int32_t m_Kind = KIND_WIDGET;
  std::string m_Scripts[EVENT_COUNT];
  EventHandler m_Handlers[EVENT_COUNT];
  std::string m_Name;
  std::string m_Tip;
  std::string m_SourceFile;
  bool m_bHovered = false;
  bool m_bActive = true;
  bool m_bVisible = true;
  bool m_bCanDrag = false;
  bool m_bPlaySoundEvent = true;
  bool m_bDisableOverSound = false;
  bool m_bDisableClickSound = false;
  math::Vec2 m_Position;
  math::Vec2 m_Size;
  math::Vec2 m_UV1;
  math::Vec2 m_UV2;
  float m_Rotation = 0.0f;
  float m_Scale = 1.0f;
  uint32_t m_Color = 0xFFFFFFFFu;
  bool m_bEntered = false;
  bool m_bLeft = false;
  bool m_bBlockAll = false;
  std::vector<UIMover*> m_Movers;
  int32_t m_OverMode = 0;
  std::string m_Next;
  std::string m_Previous;
  bool m_bIsPassword = false;
  UISkinElement* m_pSkin = nullptr;
  bool m_bUseMask = false;

 protected:
  // FirstDrawCover of a kind that draws something of its own: Part while visible.
  ScreenCover DrawnCover() const { return m_bVisible ? ScreenCover::Part : ScreenCover::Nothing; }
  // FirstDrawCover of a kind that draws as the plain widget does: its picture, its text, then
  // its children.
  ScreenCover PlainDrawCover() const;
  // Copies this widget's base state into a widget made by a kind's Clone.
  void CopyInto(UIWidget* clone) const;
  // The children, first to last, as they stand now (safe while scripts change the list).
  std::vector<UIWidget*> Snapshot() const;
  // Appends a child made while loading; an unlisted child (name taken) is deleted.
  void AdoptLoadedChild(UIWidget* child);
  // Moves the focus to the widget of that name in this tree (tab, left and right keys).
  void MoveFocusTo(const std::string& name);

 private:
  bool m_bDoomed = false;
  UIMover* m_pTickingMover = nullptr;
  bool m_bDeleteTickingMover = false;
};

}  // namespace ui
