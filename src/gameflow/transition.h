#pragma once
// Screen transitions: an out-effect covers the screen, the state switches, an in-effect
// uncovers it. Seven kinds: "xwipe", "circle", "grid", "roll", "iris", "fade", "fadewhite".
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/counter.h"
#include "foundation/named_set.h"

namespace ui {
class UIWidget;
}

namespace gameflow {

class TransitionManager;
class GameTransition;

// A receiver and one of its member functions; empty by default, called only when set.
template <class... A>
class MemberCallback {
 public:
  MemberCallback() = default;
  template <class R>
  MemberCallback(R* receiver, void (R::*fn)(A...))
      : m_pReceiver(receiver), m_Call(receiver && fn ? std::function<void(A...)>([receiver, fn](A... a) {
                                        (receiver->*fn)(a...);
                                      })
                                                     : std::function<void(A...)>()) {}
  bool IsSet() const { return m_pReceiver && m_Call; }
  void operator()(A... a) const {
    if (IsSet()) m_Call(a...);
  }
  void* GetReceiver() const { return m_pReceiver; }

 private:
  void* m_pReceiver = nullptr;
  std::function<void(A...)> m_Call;
};

using TransitionEndCallback = MemberCallback<GameTransition*>;
using LinkActivateCallback = MemberCallback<int32_t>;

class GameTransition {
 public:
  explicit GameTransition(const std::string& name, float duration = 0.8f);
  // Slots, in order.
  virtual ~GameTransition();
  virtual void Render();
  virtual void Update(float dt);

  // 0..1: rises while an out-effect covers the screen, falls while an in-effect uncovers it.
  float GetProgress() const;
  // The clamped raw progress of the main counter (not reversed).
  float GetRawProgress() const { return m_Main.GetProgress(); }
  bool IsFinished() const { return m_Main.GetRemaining() < 0.0f && m_Hold.GetRemaining() < 0.0f; }
  // The effect's colour with an alpha.
  uint32_t GetColour(uint32_t alpha) const;

  uint8_t m_Colour[3] = {255, 255, 255};
  math::Counter m_Main;
  math::Counter m_Hold;
  TransitionEndCallback m_EndCallback;
  std::string m_EndScript;
  std::string m_Name;
  bool m_bReverse = false;
  TransitionManager* m_pManager = nullptr;
};

class GameTransitionFade : public GameTransition {
 public:
  using GameTransition::GameTransition;
  void Render() override;
};

// A quicker fade (it draws in the manager's colour like every kind).
class GameTransitionFadeWhite : public GameTransition {
 public:
  explicit GameTransitionFadeWhite(const std::string& name) : GameTransition(name, 0.3f) {}
  void Render() override;
};

class GameTransitionIris : public GameTransition {
 public:
  using GameTransition::GameTransition;
  void Render() override;
};

class GameTransitionRoll : public GameTransition {
 public:
  using GameTransition::GameTransition;
  void Render() override;
};

// The screen as 60 x 40 cells, each drawn when covered.
class GameTransitionGrid : public GameTransition {
 public:
  static constexpr int32_t kColumns = 60;
  static constexpr int32_t kRows = 40;
  using GameTransition::GameTransition;
  void Render() override;
  virtual bool IsCellCovered(int32_t column, int32_t row) const;
};

class GameTransitionCircle : public GameTransitionGrid {
 public:
  using GameTransitionGrid::GameTransitionGrid;
  bool IsCellCovered(int32_t column, int32_t row) const override;
};

class GameTransitionXWipe : public GameTransitionGrid {
 public:
  using GameTransitionGrid::GameTransitionGrid;
  bool IsCellCovered(int32_t column, int32_t row) const override;
};

class TransitionManager {
 public:
  using CreateFn = GameTransition* (*)(const std::string& name);

  struct TransitionCreator {
    CreateFn m_pCreate = nullptr;
    std::string m_Name;
  };

  struct WidgetLink {
    std::string m_Target;
    std::string m_Text;  // kept, not read
    ui::UIWidget* m_pWidget = nullptr;
    LinkActivateCallback m_OnActivate;
    TransitionEndCallback m_OnEnd;
  };

  TransitionManager();
  ~TransitionManager();
  TransitionManager(const TransitionManager&) = delete;
  TransitionManager& operator=(const TransitionManager&) = delete;

  bool RegisterTransition(const std::string& name, CreateFn create);
  // A new out-effect and in-effect of one kind (a random kind for an empty name); the slots
  // stay untouched for an unknown name.
  void CreateTransition(const std::string& name, GameTransition*& outEffect, GameTransition*& inEffect);
  // Drops the running pair and starts a new one that switches to the target when covered.
  void SetTransitionEffect(const std::string& effect, const std::string& target, const std::string& endScript,
                           const TransitionEndCallback& onEnd = TransitionEndCallback());
  void Update(float dt);
  void Render();
  bool IsRunning() const { return m_pOut || m_pIn; }

  // Releasing the widget runs the activation callback and switches to the target state.
  void LinkWidget(ui::UIWidget* widget, const std::string& target, const std::string& text,
                  const LinkActivateCallback& onActivate, const TransitionEndCallback& onEnd);
  void OnLinkActivated(int32_t event, ui::UIWidget* widget);
  // The widget's event-handler form of OnLinkActivated.
  static void OnLinkActivatedHandler(void* manager, int32_t event, ui::UIWidget* widget);

  GameTransition* GetOutEffect() const { return m_pOut; }
  GameTransition* GetInEffect() const { return m_pIn; }
  const std::string& GetTarget() const { return m_Target; }
  const std::vector<WidgetLink*>& GetLinks() const { return m_Links; }
  size_t GetKindCount() const { return m_Kinds.Count(); }

  uint8_t m_Colour[3] = {0, 0, 0};

 private:
  class LinkWatch;

  void DropPair();
  WidgetLink* FindLink(const ui::UIWidget* widget) const;
  void ForgetWidget(const ui::UIWidget* widget);

  num::NamedSet<TransitionCreator*> m_Kinds;
  GameTransition* m_pOut = nullptr;
  GameTransition* m_pIn = nullptr;
  std::string m_Target;
  std::vector<WidgetLink*> m_Links;
  // Drops the links of widgets that are deleted; made with the first link.
  std::unique_ptr<LinkWatch> m_pLinkWatch;
  // The effect whose update is on the stack, and effects replaced meanwhile: deleted once
  // that update has returned.
  GameTransition* m_pUpdating = nullptr;
  std::vector<GameTransition*> m_Retired;
};

}  // namespace gameflow
