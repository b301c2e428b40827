#pragma once
// The kinds of widget mover and the functions that make them (also the Lua globals
// "AddUIMove", "AddUIPan", "AddUISine", "AddUIXFade", "UIMoveProgress", "UISetImage",
// "AddUIScript", "AddUIHide", "AddUIPartFade", "AddUIPartZoom", "AddNumCounter",
// "AddUIDelayScript").
#include <cstdint>
#include <string>

#include "foundation/math.h"
#include "ui/ui_mover.h"
#include "ui/ui_sprite.h"

struct lua_State;

namespace part2d {
class Part2D;
}

namespace ui {

class UIMove : public UIMover {
 public:
  UIMove(UIWidget* widget, float delay, float duration, const math::Vec2& from, const math::Vec2& to);
  void Apply(float dt) override;
  void Finish() override;

  math::Vec2 m_From;
  math::Vec2 m_To;
};

// A move from the widget's position (relative to its parent) when it was made.
class UIPan : public UIMover {
 public:
  UIPan(UIWidget* widget, float delay, float duration, const math::Vec2& from, const math::Vec2& to);
  void Apply(float dt) override;
  void Finish() override;

  math::Vec2 m_From;
  math::Vec2 m_To;
};

// A wobble around the widget's start position; it runs until it is cleared or deleted.
class UISine : public UIMover {
 public:
  UISine(UIWidget* widget, const math::Vec2& start, const math::Vec3& x, const math::Vec3& y);
  void Tick(float dt) override;
  void Apply(float dt) override;
  void Finish() override;
  // Cleared: the widget goes back to where it started.
  void Clear() override;

  math::Vec2 m_Start;
  float m_AmpX = 0.0f;
  float m_AmpY = 0.0f;
  float m_PeriodX = 0.0f;
  float m_PeriodY = 0.0f;
  float m_PhaseX = 0.0f;
  float m_PhaseY = 0.0f;
  float m_Time = 0.0f;
};

class UIXFade : public UIMover {
 public:
  UIXFade(UIWidget* widget, float delay, float duration, const math::Vec4& from, const math::Vec4& to);
  void Apply(float dt) override;
  void Finish() override;

  math::Vec4 m_From;
  math::Vec4 m_To;
};

class UIHide : public UIMover {
 public:
  explicit UIHide(UIWidget* widget);
  void Apply(float) override {}
  void Finish() override;
};

class UIScript : public UIMover {
 public:
  explicit UIScript(UIWidget* widget) : UIMover(widget, 0.0f, 0.0f, true) {}
  void Apply(float) override {}
};

class UIDelayScript : public UIMover {
 public:
  UIDelayScript(UIWidget* widget, float seconds) : UIMover(widget, 0.0f, seconds, true) {}
  void Apply(float) override {}
};

class UISetImage : public UIMover {
 public:
  UISetImage(UIWidget* widget, float delay, const std::string& image);
  void Apply(float) override {}
  void Finish() override;

  std::string m_Image;
};

class UIMoveProgress : public UIMover {
 public:
  UIMoveProgress(UIWidget* widget, float duration, float from, float to);
  void Apply(float dt) override;
  void Finish() override;

  float m_From = 0.0f;
  float m_To = 0.0f;
};

// The base of the particle movers: an outline effect from the particle cache, emitted once, and
// the finish that waits for the particles to die before the end script runs (once).
class UIParticleMover : public UIMover {
 public:
  UIParticleMover(UIWidget* widget, float delay, float duration, const std::string& file);
  ~UIParticleMover() override;
  void PostDraw() override;

 protected:
  // Emits the outline when it has not been emitted yet, then moves the particles.
  void UpdateEffect(float dt, bool emitNow);
  // The common end: emit at the end when asked, wait for the particles, finish once.
  void FinishEffect(bool emitAtEnd);

 public:
  part2d::Part2D* m_pEffect = nullptr;
  int32_t m_PerEdge = 0;
  bool m_bEmitted = false;
  bool m_bFinished = false;  // the end script and handler ran
};

class UIPartFade : public UIParticleMover {
 public:
  UIPartFade(UIWidget* widget, float delay, float duration, const std::string& file);
  void Apply(float dt) override;
  void Finish() override;

  math::Vec4 m_From;
  math::Vec4 m_To;
  bool m_bFadeIn = false;
};

class UIPartZoom : public UIParticleMover {
 public:
  UIPartZoom(UIWidget* widget, float delay, float duration, bool zoomIn, const std::string& file);
  ~UIPartZoom() override;
  void Apply(float dt) override;
  void PostDraw() override;
  void Finish() override;

  UISprite m_Picture;
  math::Vec4 m_Color;
  math::Vec2 m_StartPos;
  math::Vec2 m_StartSize;
  bool m_bZoomIn = false;
};

class UINumCounter : public UIMover {
 public:
  UINumCounter(UIWidget* widget, float delay, float duration, int32_t from, int32_t to);
  void Apply(float dt) override;
  void Finish() override;

  int32_t m_From = 0;
  int32_t m_To = 0;
};

// The make functions: null and nothing built for a null widget; otherwise the mover is
// appended to the widget's queue and returned.
UIMover* AddUIMove(UIWidget* widget, float delay, float duration, const math::Vec4& fromTo, const std::string& script);
UIMover* AddUIMove(UIWidget* widget, float delay, float duration, const math::Vec2& from, const math::Vec2& to);
UIMover* AddUIPan(UIWidget* widget, float delay, float duration, const math::Vec2& to, const std::string& script);
UIMover* AddUISine(UIWidget* widget, const math::Vec3& x, const math::Vec3& y);
UIMover* AddUIXFade(UIWidget* widget, float delay, float duration, const math::Vec2& alphas, const std::string& script);
UIMover* AddUIXFade(UIWidget* widget, float delay, float duration, const math::Vec2& alphas);
// Null unless the widget is a progress bar.
UIMover* AddUIMoveProgress(UIWidget* widget, float duration, float from, float to, const std::string& script);
UIMover* AddUISetImage(UIWidget* widget, float delay, const std::string& image, const std::string& script);
UIMover* AddUISetImage(UIWidget* widget, float delay, const std::string& image);
UIMover* AddUIScript(UIWidget* widget, const std::string& script);
UIMover* AddUIHide(UIWidget* widget);
UIMover* AddUIPartFade(UIWidget* widget, float delay, float duration, float fromAlpha, float toAlpha,
                       const std::string& file, const std::string& script);
UIMover* AddUIPartFadeNoScript(UIWidget* widget, float delay, float duration, float fromAlpha, float toAlpha,
                               const std::string& file);
UIMover* AddUIPartZoom(UIWidget* widget, float delay, float duration, bool zoomIn, const std::string& file,
                       const std::string& script);
UIMover* AddNumCounter(UIWidget* widget, float delay, float duration, int32_t from, int32_t to,
                       const std::string& script);
UIMover* AddUIDelayScript(UIWidget* widget, float seconds, const std::string& script);

}  // namespace ui
