/*
 * Runs the credits on top of the menu state. The constructor reads the text list, and Enter lays
 * out fifteen line widgets at the bottom with staggered timers, giving each one a text. Update
 * moves each line from bottom to top as its timer runs down, and hands it the next text once the
 * timer passes zero. The return button schedules a flow change through a delayed script.
 */
#include "game/zav_credit_state.h"

#include <algorithm>

#include "foundation/game_rms.h"
#include "foundation/log.h"
#include "foundation/scripthelper.h"
#include "foundation/strman.h"
#include "gameflow/game_flow_manager.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

namespace {

constexpr const char* kCreditsFile = "scripts/credits.lua";

void OnReturnReleased(void* receiver, int32_t, ui::UIWidget*) {
  if (receiver) static_cast<ZAVCreditState*>(receiver)->OnReturn();
}

}  // namespace

ZAVCreditState::ZAVCreditState(camera::AbstractCamera* camera, const std::string& panelFile,
                               const std::string& enterScript, const std::string& exitScript)
    : ZAVMenuState(camera, panelFile, enterScript, exitScript) {
  // Each counter starts with the full line time; Enter later resets them with a stagger.
  for (CreditLine& line : m_Lines) line.counter.Start(kLineTime);
  // A failed load is logged and leaves the list empty, so the lines stay blank.
  if (!LoadTexts(kCreditsFile)) LOG_ERROR << "Unable to load Credits !";
}

bool ZAVCreditState::LoadTexts(const std::string& file) {
  m_Texts.clear();
  lua_State* L = script::CreateDataState();
  if (!L) return false;
  const bool ran = script::RunScriptFile(L, file);
  if (ran) {
    const script::LuaObject list = script::GetGlobal(L, "CREDITS");
    for (int i = 1, n = list.GetLength(); i <= n; ++i) {
      const script::LuaObject entry = list[i];
      CreditText text;
      // A non-string entry still takes a slot, as an empty text in the small font.
      if (entry.IsString()) {
        text.text = entry.GetString();
        // A leading '#' or '*' picks the font and is then dropped: "#Cast" shows "Cast" in
        // BigFont.
        if (!text.text.empty() && text.text[0] == '#') text.font = 2;
        else if (!text.text.empty() && text.text[0] == '*') text.font = 1;
        if (text.font != 0) text.text.erase(0, 1);
      }
      m_Texts.push_back(std::move(text));
    }
  }
  // The data state is closed whether or not the script ran.
  script::CloseLuaState(L);
  return ran;
}

void ZAVCreditState::NextText(int32_t line) {
  if (line < 0 || line >= kLineCount) return;
  ui::UIWidget* w = m_Lines[static_cast<size_t>(line)].widget;
  // A missing widget or an empty list leaves the line untouched.
  if (!w || m_NextText < 0 || m_NextText >= static_cast<int32_t>(m_Texts.size())) return;
  const CreditText& text = m_Texts[static_cast<size_t>(m_NextText)];
  w->SetText(text.text);
  w->SetFont(text.font == 1 ? "StoryText" : text.font == 2 ? "BigFont" : "SmallFont");
  // The index wraps back to the start, so the credits repeat without end.
  if (++m_NextText >= static_cast<int32_t>(m_Texts.size())) m_NextText = 0;
}

bool ZAVCreditState::Enter() {
  m_NextText = 0;
  ZAVMenuState::Enter();
  // If the menu state gives no first panel, Enter fails before any line is laid out.
  if (m_Panels.empty() || !m_Panels[0]) return false;
  ui::UIWidget* panel = m_Panels[0];
  for (int32_t i = 0; i < kLineCount; ++i) {
    CreditLine& line = m_Lines[static_cast<size_t>(i)];
    line.widget = panel->GetWidgetByName("Credits" + std::to_string(i));
    line.counter.m_duration = kLineTime;
    line.counter.m_remaining = static_cast<float>(i) * kLineTime / static_cast<float>(kLineCount);
    if (line.widget) {
      line.widget->SetPosition(math::Vec2(line.widget->GetPosition().x, m_Bottom));
      NextText(i);
    }
  }
  ui::UIWidget* credits = ui::GetUIMan().GetPanel("credits");
  if (ui::UIWidget* back = Find(credits, "ReturnWidget"))
    back->SetEventHandler(ui::EVENT_LMB_RELEASE, this, &OnReturnReleased);
  m_pTimeLabel = Find(credits, "game_time_label");
  GameRMS* rms = GetRMS();
  // Play time comes from the save store only when the profile is valid; otherwise it shows zero.
  const int32_t seconds = rms && rms->ProfileValid() ? rms->GetInt(50) : 0;
  if (m_pTimeLabel) m_pTimeLabel->SetText(lang::FormatHoursMinutesSeconds(seconds));
  ui::UIWidget* screen = ui::GetUIMan().GetPanel("game_screen");
  // The game screen panel is loaded if missing, then hidden under the credits.
  if (!screen) screen = ui::GetUIMan().AddPanel("ui/game_screen.ui");
  if (screen) screen->SetIsVisible(false);
  return true;
}

bool ZAVCreditState::Update(float dt) {
  // While paused, neither the menu nor the lines move.
  if (IsGamePaused()) return true;
  ZAVMenuState::Update(dt);
  for (int32_t i = 0; i < kLineCount; ++i) {
    CreditLine& line = m_Lines[static_cast<size_t>(i)];
    if (!line.widget) continue;
    line.counter.Advance(dt);
    if (line.counter.m_remaining < 0.0f) {
      line.counter.m_remaining = line.counter.m_duration;
      NextText(i);
    }
    // p runs from 0 at a full counter to 1 at an empty one. With 7 of 14 seconds left, p is 0.5
    // and the line sits at 1.0 + 0.5×(−0.1 − 1.0) = 0.45.
    const float p = std::clamp(1.0f - line.counter.m_remaining / line.counter.m_duration, 0.0f, 1.0f);
    line.widget->SetPosition(math::Vec2(line.widget->GetPosition().x, m_Bottom + p * (m_Top - m_Bottom)));
  }
  return true;
}

void ZAVCreditState::OnReturn() {
  gameflow::GameFlowManager& flow = gameflow::GameFlowManager::GetInstance();
  if (m_bReturnToMenu) flow.DelayScript("GoToState(\"menu\")", 0.01f, "");
  else flow.DelayScript("GoToState(\"game\", \"GetGame():StartGame(false)\")", 0.05f, "");
}

bool ZAVCreditState::Exit() {
  ZAVMenuState::Exit();
  // The text index is reset on exit as well as on entry.
  m_NextText = 0;
  return true;
}
