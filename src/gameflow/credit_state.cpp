/*
 * Loads the CREDITS array of the credits script into text lines, then reuses the panel's fixed set
 * of text widgets as scroll slots. Each slot's counter moves its widget from y = 1 to y = 0; when
 * the counter runs out, the slot starts over and takes the next line. Enter must run before
 * Update, because it fills the lines and binds the widgets.
 */
#include "gameflow/credit_state.h"

#include <cstdio>

#include "foundation/log.h"
#include "foundation/scripthelper.h"
#include "ui/ui_widget.h"

namespace {

// A number as Lua writes it.
std::string NumberText(double value) {
  char text[64];
  // %.14g drops trailing zeros: 3.0 gives "3" and 0.25 gives "0.25".
  std::snprintf(text, sizeof text, "%.14g", value);
  return text;
}

}  // namespace

CreditState::CreditState(camera::AbstractCamera* camera) : UIState(camera, "ui/credits.ui", "", "") {}

bool CreditState::Enter() {
  m_NextLine = 0;
  UIState::Enter();
  for (Slot& slot : m_Slots) {
    // Slots are unbound first, so an early return below leaves Update with no widget to move.
    slot.widget = nullptr;
    slot.counter.Start(kScrollTime);
  }
  m_Lines.clear();

  lua_State* L = script::CreateDataState();
  if (!L || !script::RunScriptFile(L, "scripts/credits.lua")) {
    LOG_ERROR << "Unable to load Credits !";
    script::CloseLuaState(L);
    return false;
  }
  const script::LuaObject credits = script::GetGlobal(L, "CREDITS");
  if (credits.IsTable()) {
    const int count = credits.GetLength();
    for (int i = 1; i <= count; ++i) {
      const script::LuaObject entry = credits[i];
      // Numbers are shown as text; other values that are not text are left out.
      if (!entry.IsString() && !entry.IsNumber()) continue;
      CreditLine line;
      line.text = entry.IsString() ? entry.GetString() : NumberText(entry.GetNumber());
      // A leading "*" marks a highlighted line, drawn pale yellow: "*Thanks" is shown as "Thanks".
      if (!line.text.empty() && line.text[0] == '*') {
        line.text.erase(0, 1);
        line.highlighted = true;
      }
      m_Lines.push_back(std::move(line));
    }
  }
  script::CloseLuaState(L);

  if (m_Panels.empty() || !m_Panels[0]) return false;
  for (int32_t i = 0; i < kSlotCount; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "Credits%i", i);
    Slot& slot = m_Slots[size_t(i)];
    slot.widget = m_Panels[0]->GetWidgetByName(name);
    slot.counter.m_duration = kScrollTime;
    // Staggers the slots so the lines enter one after another. Slot 0 is due at once, and slot 3
    // starts with 3 × 0.0588 × 7 ≈ 1.24 s left.
    slot.counter.m_remaining = float(i) * 0.05882353f * kScrollTime;
    if (slot.widget) {
      slot.widget->SetPosition(math::Vec2(0.0f, 1.0f));
      AssignNextLine(i);
    }
  }
  return true;
}

void CreditState::AssignNextLine(int32_t i) {
  if (i < 0 || i >= kSlotCount) return;
  ui::UIWidget* widget = m_Slots[size_t(i)].widget;
  if (!widget || m_NextLine >= int32_t(m_Lines.size())) return;
  const CreditLine& line = m_Lines[size_t(m_NextLine)];
  widget->SetText(line.text);
  if (line.highlighted) widget->SetTextColor(1.0f, 1.0f, 0.5f, 1.0f);
  else widget->SetTextColor(1.0f, 1.0f, 1.0f, 1.0f);
  if (++m_NextLine >= int32_t(m_Lines.size())) m_NextLine = 0;
}

bool CreditState::Update(float dt) {
  UIState::Update(dt);
  for (int32_t i = 0; i < kSlotCount; ++i) {
    Slot& slot = m_Slots[size_t(i)];
    if (!slot.widget) continue;
    slot.counter.Advance(dt);
    if (slot.counter.IsDone()) {
      // Refilling the counter makes the slot rise again from the start, now carrying its next
      // line.
      slot.counter.m_remaining = slot.counter.m_duration;
      AssignNextLine(i);
    }
    // Progress 0 gives y = m_ScrollStartY (1) and progress 1 gives m_ScrollEndY (0). x keeps the
    // widget's own position.
    const float y = m_ScrollStartY + slot.counter.GetProgress() * (m_ScrollEndY - m_ScrollStartY);
    const math::Vec2 rel = slot.widget->GetRelativePosition();
    slot.widget->SetPosition(math::Vec2(rel.x, y));
  }
  return true;
}

bool CreditState::Exit() {
  UIState::Exit();
  m_NextLine = 0;
  return true;
}
