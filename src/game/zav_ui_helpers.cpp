/*
 * Thin wrappers over the UI, audio and pop-up managers used by the HUD. Most of them treat a null
 * widget or a missing manager as a no-op or a null result instead of failing.
 */
#include "game/zav_ui_helpers.h"

#include "audio/audio_manager.h"
#include "foundation/log.h"
#include "gameflow/ui_popup.h"
#include "ui/ui_manager.h"
#include "ui/ui_movers.h"
#include "ui/ui_widget.h"

namespace zavui {

ui::UIWidget* FindInPanel(ui::UIWidget* panel, const std::string& name) {
  if (!panel) return nullptr;
  ui::UIWidget* w = panel->GetWidgetByName(name);
  if (!w) LOG_WARNING << "Can't find widget " << name << "in panel " << panel->GetName();
  return w;
}

ui::UIWidget* FindOrLoadPanel(const std::string& name, const std::string& file) {
  ui::UIManager& man = ui::GetUIMan();
  // A widget already registered under the name is reused, so the file loads only while no widget
  // of that name exists.
  if (ui::UIWidget* w = man.GetWidget(name)) return w;
  return man.AddPanel(file);
}

void PlaySound(int32_t index) {
  if (audio::AudioManager* audio = audio::AudioManager::GetInstance()) audio->PlaySoundByIndex(index, false, 1.0f);
}

void SetGreyed(ui::UIWidget* widget, bool greyed) {
  if (!widget) return;
  const float c = greyed ? 0.5f : 1.0f;
  widget->SetColor(c, c, c, 1.0f);
}

gameflow::UIPopup* ShownPopup(const char* name) {
  gameflow::UIPopup* popup = gameflow::UIPopupManager::GetInstance().GetPopup(name);
  if (!popup || !popup->IsVisible()) return nullptr;
  // A UIHide mover on the panel means the pop-up is on its way out; it then counts as not shown.
  for (ui::UIMover* mover : popup->GetPanel()->GetMovers())
    if (dynamic_cast<ui::UIHide*>(mover)) return nullptr;
  return popup;
}

bool AnswerQuestionNo() {
  gameflow::UIPopup* question = ShownPopup("YesNo");
  if (!question) return false;
  // Fires the same release event a click would, so the No button's own handler does the answering;
  // the result is true even when that widget is missing.
  if (ui::UIWidget* no = question->GetWidget("NoWidget")) no->FireEvent(ui::EVENT_LMB_RELEASE);
  return true;
}

}  // namespace zavui
