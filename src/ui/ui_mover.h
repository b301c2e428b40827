#pragma once
// A timed animation of one widget. The widget that holds it in its queue owns it; only the
// first mover of a queue runs.
#include <string>

#include "foundation/counter.h"

struct lua_State;

namespace ui {

class UIWidget;
class UIMover;

using MoverFinishCallback = void (*)(void* receiver, UIMover* mover);

class UIMover {
 public:
  UIMover(UIWidget* widget, float delay, float duration, bool doneOnFinish);
  virtual ~UIMover();                   // 0
  UIMover(const UIMover&) = delete;
  UIMover& operator=(const UIMover&) = delete;

  virtual void Tick(float dt);          // 1
  virtual void PreDraw() {}             // 2
  virtual void PostDraw() {}            // 3
  virtual void Finish();                // 4
  virtual void Apply(float dt) = 0;     // 5

  bool IsDone() const { return m_bDone; }
  bool IsRunningScript() const { return m_bRunningScript; }
  // Runs out (duration remaining -1) with its end script and finish handler suppressed.
  void RunOut() {
    m_Duration.m_remaining = -1.0f;
    m_bSuppressFinish = true;
  }
  // Ended by ClearMovers: runs out and is done at once, without its end script, handler or
  // last step; the queue drops it at the widget's next tick.
  virtual void Clear() {
    RunOut();
    m_bDone = true;
  }
  UIWidget* GetWidget() const { return m_pWidget; }

  // The class "UIMover" (no constructor, no methods) and the twelve global make functions.
  static void RegisterLua(lua_State* L);

  UIWidget* m_pWidget = nullptr;
  std::string m_EndScript;
  math::Counter m_Duration;
  math::Counter m_Delay;
  bool m_bDoneOnFinish = true;
  bool m_bSuppressFinish = false;
  bool m_bInstant = false;
  bool m_bDone = false;
  bool m_bRunningScript = false;
  void* m_pFinishReceiver = nullptr;
  MoverFinishCallback m_pFinishCallback = nullptr;
  bool m_bDrawContents = true;
  bool m_bDrawImage = true;
};

}  // namespace ui
