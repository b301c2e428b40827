#pragma once
// A bar that shows a value 0..1 by clipping or fading a "full" image over an "empty" one.
#include <cstdint>
#include <string>

#include "ui/ui_widget.h"

struct lua_State;

namespace ui {

class UIProgress : public UIWidget {
 public:
  enum FadeType : int32_t { FADE_HORZ = 0, FADE_VERT = 1, FADE = 2, FADE_HORZ_FADE = 3, FADE_VERT_FADE = 4 };
  static constexpr int32_t kFullImage = 3;
  static constexpr int32_t kEmptyImage = 4;

  UIProgress(UIWidget* parent, const std::string& name);
  ~UIProgress() override;

  bool Create(const std::string& name, const math::Vec2& position, const math::Vec2& size) override;
  using UIWidget::Load;
  bool Load(const script::LuaObject& table, PanelLoad& load) override;
  bool Tick(float dt) override;
  bool Render(bool force) override;
  void SetColor(float red, float green, float blue, float alpha) override;
  UIWidget* Clone() override;
  bool SaveExtra(WriteLua& writer) override;

  void SetProgress(float progress);
  float GetProgress() const { return m_Progress; }
  void SetEmptyImage(const std::string& name) { SetImage(kEmptyImage, name); }
  void SetFullImage(const std::string& name) { SetImage(kFullImage, name); }
  int32_t GetFadeType() const { return m_FadeType; }

  // "horz", "vert", "fade", "fade_horz", "fade_vert"; "horz" outside 0..4.
  static const char* GetFadeTypeName(int32_t type);
  // Index of the name ignoring case; 0 when none matches.
  static int32_t ParseFadeType(const std::string& name);

  // The class "ProgressWidget".
  static void RegisterLua(lua_State* L);

  int32_t m_FadeType = FADE_HORZ;
  float m_Progress = 0.0f;
  bool m_bFlipped = false;
  bool m_bFlipFade = false;
  uint32_t m_FullColor = 0xFFFFFFFFu;
  uint32_t m_EmptyColor = 0xFFFFFFFFu;
};

}  // namespace ui
