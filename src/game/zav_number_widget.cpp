/*
 * Loads the number sprites once, copies the source's value on each Tick when a source is set, and
 * draws that value scaled so the digits fill the widget's height.
 */
#include "game/zav_number_widget.h"

ZAVNumberWidget::ZAVNumberWidget(ui::UIWidget* parent, const std::string& name, const std::string& numberFile,
                                 ValueSource source, void* receiver)
    : ui::UIWidget(parent, name), m_pSource(source), m_pReceiver(receiver) {
  m_Number.Load(numberFile);
}

bool ZAVNumberWidget::Tick(float dt) {
  if (m_pSource) m_Value = m_pSource(m_pReceiver);
  return ui::UIWidget::Tick(dt);
}

bool ZAVNumberWidget::Render(bool force) {
  if (!ui::UIWidget::Render(force)) return false;
  const float digitHeight = m_Number.GetDigitSize().y;
  // Scale is widget height over digit height: a 48-high widget with 16-high digits draws at 3. A
  // zero digit height skips drawing rather than dividing by zero.
  if (digitHeight > 0.0f) m_Number.Draw(m_Value, m_Position, m_Size.y / digitHeight, true, m_Color);
  return true;
}
