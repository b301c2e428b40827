#pragma once
// Timed animation steps played by the world's list: a particle effect or a sprite carried
// between two points, and a widget fade.
#include <memory>
#include <string>
#include <vector>

#include "foundation/math.h"
#include "ui/ui_sprite.h"

namespace part2d {
class Part2D;
}
namespace ui {
class UIWidget;
}

class ZAVAnimationBase {
 public:
  // Times are in seconds and must be positive.
  ZAVAnimationBase(float duration, bool runWithPrevious) : m_bRunWithPrevious(runWithPrevious), m_Duration(duration) {}
  virtual ~ZAVAnimationBase() = default;
  virtual void Update(float dt);                                                  // 0
  virtual void Render(const math::Vec2& offset, int32_t a, int32_t b) {}          // 1

  bool IsDone() const { return m_bDone; }
  bool RunsWithPrevious() const { return m_bRunWithPrevious; }
  float GetDuration() const { return m_Duration; }
  float GetElapsed() const { return m_Elapsed; }

 protected:
  bool m_bDone = false;
  bool m_bRunWithPrevious = false;
  float m_Duration = 0.0f;
  float m_Elapsed = 0.0f;
};

// Carries an effect from start to end, emitting for the given time; its particles live on for
// five seconds more at most.
class ZAVAnimationParticle : public ZAVAnimationBase {
 public:
  ZAVAnimationParticle(float time, const math::Vec2& start, const math::Vec2& end, const std::string& effect,
                       bool runWithPrevious);
  ~ZAVAnimationParticle() override;
  void Update(float dt) override;
  void Render(const math::Vec2& offset, int32_t a, int32_t b) override;

  const math::Vec2& GetPosition() const { return m_Position; }
  part2d::Part2D* GetEffect() const { return m_pEffect; }

 private:
  part2d::Part2D* m_pEffect = nullptr;
  math::Vec2 m_Position;
  math::Vec2 m_End;
  math::Vec2 m_Velocity;
  float m_EmitLeft = 0.0f;
};

class ZAVAnimationSprite : public ZAVAnimationBase {
 public:
  ZAVAnimationSprite(float time, const math::Vec2& start, const math::Vec2& end, const std::string& image,
                     bool runWithPrevious);
  void Update(float dt) override;
  void Render(const math::Vec2& offset, int32_t a, int32_t b) override;

  const math::Vec2& GetPosition() const { return m_Sprite.m_Pos; }

 private:
  ui::UISprite m_Sprite;
  math::Vec2 m_End;
  math::Vec2 m_Velocity;
};

// Fades a widget and its direct children (as they were at construction) by their alpha.
class ZAVAnimationUIFade : public ZAVAnimationBase {
 public:
  ZAVAnimationUIFade(float time, float from, float to, ui::UIWidget* widget, bool runWithPrevious);
  void Update(float dt) override;

  float GetValue() const { return m_Value; }
  ui::UIWidget* GetWidget() const { return m_pWidget; }
  // Lets go of the widget and its children (they are about to be deleted).
  void Detach() {
    m_pWidget = nullptr;
    m_Children.clear();
  }

 private:
  float m_Value = 0.0f;
  float m_Target = 0.0f;
  float m_Rate = 0.0f;
  ui::UIWidget* m_pWidget = nullptr;
  std::vector<ui::UIWidget*> m_Children;
};

// Owned animations, oldest first. The newest plays; an entry flagged run-with-previous lets the
// one before it play too. A finished entry leaves once it is the newest.
class ZAVAnimationList {
 public:
  ~ZAVAnimationList() { Clear(); }
  void Add(ZAVAnimationBase* animation) { m_Entries.emplace_back(animation); }
  void Update(float dt);
  void Render(const math::Vec2& offset, int32_t a, int32_t b);
  void Clear();
  // Fades of that widget let go of it, so that it can be deleted while they wait in the list.
  void DetachWidget(const ui::UIWidget* widget);
  // Whether a fade in the list still holds the widget.
  bool HoldsWidget(const ui::UIWidget* widget) const;

  size_t GetCount() const { return m_Entries.size(); }
  bool IsEmpty() const { return m_Entries.empty(); }

 private:
  std::vector<std::unique_ptr<ZAVAnimationBase>> m_Entries;
};
