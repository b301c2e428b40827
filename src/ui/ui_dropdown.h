#pragma once
// The choice list: shows the selected option's text and a drop button; opened, it lists its
// options below itself on a background and holds the UI manager's mouse capture until an
// option is released on (which fires "selected") or a press lands outside.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/ui_widget.h"

struct lua_State;

namespace ui {

class UIDropDown : public UIWidget {
 public:
  static constexpr int32_t kButtonImage = 5;
  static constexpr int32_t kListImage = 6;

  UIDropDown(UIWidget* parent, const std::string& name);
  ~UIDropDown() override;

  bool Create(const std::string& name, const math::Vec2& position, const math::Vec2& size) override;
  using UIWidget::Load;
  bool Load(const script::LuaObject& table, PanelLoad& load) override;
  bool Tick(float dt) override;
  bool Render(bool force) override;
  bool OnRelease(const math::Vec2& point, int32_t button) override;
  bool OnHold(const math::Vec2& point, int32_t button) override;
  bool HitTest(const math::Vec2& point) override;
  void SetPosition(const math::Vec2& position) override;
  bool HasImage() override;
  void SetText(const std::string& text) override;
  void SetTextW(const std::u16string& text) override;
  void ResetText() override;
  UIWidget* Clone() override;
  void RefreshFont() override;
  bool SaveExtra(WriteLua& writer) override;
  bool GetIsOpen() const override { return m_bOpen; }
  void SetIsOpen(bool open) override { m_bOpen = open; }

  int32_t GetSelected() const { return m_Selected; }
  std::string GetSelectedText() const;
  std::string GetOriginalSelectedText() const;
  void SetCurrentOptionFromText(const std::string& text);
  void SetCurrentOption(int32_t index) { Select(index, false); }
  bool IsOpen() const { return m_bOpen; }
  void SetOpen(bool open) { m_bOpen = open; }
  bool AddOption(const std::string& text);
  void Clear();
  void Select(int32_t index, bool fire);

  int32_t GetOptionCount() const { return int32_t(m_Options.size()); }
  const UITextBox& GetOption(int32_t i) const { return *m_Options[size_t(i)]; }
  bool GetCoversCompletely() const { return m_bCoversCompletely; }
  const math::Vec2& GetButtonPosition() const { return m_ButtonPos; }
  const math::Vec2& GetButtonSize() const { return m_ButtonSize; }

  // The class "DropDownWidget".
  static void RegisterLua(lua_State* L);

 private:
  bool Names(int32_t index) const { return index >= 0 && index < GetOptionCount(); }

  std::vector<std::unique_ptr<UITextBox>> m_Options;
  bool m_bOpen = false;
  int32_t m_Selected = -1;
  math::Vec2 m_ButtonPos;
  math::Vec2 m_ButtonSize;
  bool m_bCoversCompletely = false;
};

}  // namespace ui
