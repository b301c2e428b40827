/*
 * Drives a widget animation: each tick first waits out the delay, then applies the movement while
 * the duration runs, and calls Finish when it ends.
 */
#include "ui/ui_mover.h"

#include "ui/ui_manager.h"

namespace ui {

UIMover::UIMover(UIWidget* widget, float delay, float duration, bool doneOnFinish)
    : m_pWidget(widget),
      m_Duration(duration),
      m_Delay(delay),
      m_bDoneOnFinish(doneOnFinish),
      m_bInstant(duration <= 0.0f) {}

UIMover::~UIMover() = default;

void UIMover::Tick(float dt) {
  // While the delay has time left, the whole tick goes to it and nothing moves.
  if (m_Delay.GetRemaining() >= 0.0f) {
    m_Delay.Advance(dt);
    return;
  }
  // A duration of zero or less skips Apply and finishes at once.
  if (m_bInstant) {
    Finish();
    m_bDone = true;
    return;
  }
  // Reads the state from before this tick's advance, so done shows one tick after the duration
  // ends.
  m_bDone = m_Duration.IsDone() && m_Delay.IsDone();
  Apply(dt);
  if (m_Duration.GetDuration() > 0.0f) {
    m_Duration.Advance(dt);
    if (m_Duration.IsDone() && !m_bSuppressFinish) Finish();
  }
}

void UIMover::Finish() {
  if (m_bSuppressFinish) return;
  if (m_bDoneOnFinish) m_bDone = true;
  if (!m_EndScript.empty()) {
    m_bRunningScript = true;
    GetUIMan().ExecuteScript(m_EndScript);
    m_bRunningScript = false;
  }
  if (m_pFinishReceiver || m_pFinishCallback)
    if (m_pFinishCallback) m_pFinishCallback(m_pFinishReceiver, this);
}

}  // namespace ui
