// The engine's default menu screens: the standard popups, the main menu and credits states,
// and the settings popup's controls.
#include "audio/audio_manager.h"
#include "audio/base_audio.h"
#include "foundation/console.h"
#include "foundation/game_application.h"
#include "foundation/game_rms.h"
#include "foundation/log.h"
#include "foundation/window_handler_win32.h"
#include "gameflow/credit_state.h"
#include "gameflow/game_flow_manager.h"
#include "gameflow/transition.h"
#include "gameflow/ui_popup.h"
#include "gameflow/ui_state.h"
#include "ui/ui_checkbox.h"
#include "ui/ui_manager.h"
#include "ui/ui_slider.h"
#include "ui/ui_widget.h"

namespace {

// Native handlers call the application's members through these.
template <void (GameApp::*Fn)(int32_t, ui::UIWidget*)>
void Forward(void* receiver, int32_t event, ui::UIWidget* widget) {
  // A null receiver makes the handler do nothing.
  if (receiver) (static_cast<GameApp*>(receiver)->*Fn)(event, widget);
}

// Null when there is no manager instance or it has no back end, so callers skip the volume change.
audio::Audio* BackEnd() {
  audio::AudioManager* manager = audio::AudioManager::GetInstance();
  return manager ? manager->GetBackEnd() : nullptr;
}

// The panel is left unchanged when it has no check box of that name.
void SetChecked(ui::UIWidget* panel, const char* name, bool checked) {
  if (auto* box = static_cast<ui::UICheckBox*>(panel->GetCheckBoxByName(name))) box->SetChecked(checked);
}

// Null when the panel has no slider of that name; callers test it before use.
ui::UISlider* Slider(ui::UIWidget* panel, const char* name) {
  return static_cast<ui::UISlider*>(panel->GetSliderByName(name));
}

}  // namespace

void GameApp::CreateDefaultStates() {
  gameflow::UIPopupManager& popups = gameflow::UIPopupManager::GetInstance();
  // Only the settings and create-profile popups are kept, because handlers are attached to them
  // below.
  gameflow::UIPopup* settings = popups.AddPopup("ui/settings.ui", "Resume");
  popups.AddPopup("ui/language.ui", "");
  popups.AddPopup("ui/profile.ui", "");
  gameflow::UIPopup* createProfile = popups.AddPopup("ui/createprofile.ui", "");
  popups.AddPopup("ui/prompt.ui", "btn_ok");
  popups.AddPopup("ui/yesno.ui", "");
  popups.AddPopup("ui/pause.ui", "");

  // The in-game panel is loaded now but starts hidden.
  if (ui::UIWidget* gameUI = ui::GetUIMan().AddPanel("ui/gameui.ui")) gameUI->SetIsVisible(false);

  // Passing true makes this the call that also binds the slider and button handlers; calls with
  // false only refresh the shown values.
  if (settings && settings->GetPanel()) SetupSettingsPopup(settings->GetPanel(), true);
  if (createProfile) {
    // The OK button and the Enter key in the Name box both end in OnCreateProfileOK, with this as
    // the receiver.
    createProfile->SetWidgetEventHandler("OKWidget", ui::EVENT_LMB_RELEASE, this, &Forward<&GameApp::OnCreateProfileOK>);
    // Enter in the name box confirms the name as OK does.
    createProfile->SetWidgetEventHandler("Name", ui::EVENT_TEXT_ENTER, this, &Forward<&GameApp::OnCreateProfileOK>);
  }

  gameflow::GameFlowManager& flow = gameflow::GameFlowManager::GetInstance();
  // The result is cast back to the UIState just constructed; a null result skips all the links
  // below.
  auto* menu = static_cast<gameflow::UIState*>(
      flow.AddState("MainMenu", new gameflow::UIState(m_pCamera, "ui/main_menu.ui", "", "")));
  if (menu) {
    // One default-constructed callback is shared by the three popup links, so nothing extra runs
    // when they open.
    const gameflow::LinkActivateCallback none;
    // HIGHSCORE and CHANGE_USER both open the createprofile popup.
    popups.RegisterPopupLink(menu->GetWidget("HIGHSCORE"), "createprofile", none);
    popups.RegisterPopupLink(menu->GetWidget("SETTINGS"), "settings", none);
    popups.RegisterPopupLink(menu->GetWidget("CHANGE_USER"), "createprofile", none);
    if (ui::UIWidget* quit = menu->GetWidget("QUIT_GAME"))
      quit->SetEventHandler(ui::EVENT_LMB_RELEASE, this, &Forward<&GameApp::OnQuitGame>);
  }

  // The credits screen: its panel with a way back to the main menu.
  auto* credits = static_cast<gameflow::UIState*>(flow.AddState("credits", new CreditState(m_pCamera)));
  // Leaving credits goes to MainMenu, and OnCreditsReturn then reopens Settings, because the
  // credits link lives in that popup.
  if (credits)
    credits->LinkWidgetToState("ReturnWidget", "MainMenu", "",
                               gameflow::LinkActivateCallback(this, &GameApp::OnCreditsReturn),
                               gameflow::TransitionEndCallback());
}

void GameApp::SetupSettingsPopup(ui::UIWidget* panel, bool bindHandlers) {
  if (!panel) return;
  // Without a settings store, hints show as off and both volumes as 0.
  const bool hints = m_pRMS && m_pRMS->AreHintsOn();
  const float music = m_pRMS ? m_pRMS->GetMusicVolume() : 0.0f;
  const float sound = m_pRMS ? m_pRMS->GetSoundVolume() : 0.0f;

  SetChecked(panel, "HintsOn", hints);
  SetChecked(panel, "FULLSCREEN_ON", m_fullScreen != 0);
  // Volumes are held on a 0..100 scale and the sliders on 0..1, and a volume above 5 ticks its
  // box: music 40 ticks the box and sets the slider to 0.4.
  SetChecked(panel, "Music_volume1", music > 5.0f);
  if (ui::UISlider* slider = Slider(panel, "Music_volume2")) {
    slider->SetSlider(music * 0.01f);
    if (bindHandlers)
      slider->SetEventHandler(ui::EVENT_SLIDER_CHANGE, this, &Forward<&GameApp::OnMusicSliderChanged>);
  }
  SetChecked(panel, "Sound_volume1", sound > 5.0f);
  if (ui::UISlider* slider = Slider(panel, "Sound_volume2")) {
    slider->SetSlider(sound * 0.01f);
    if (bindHandlers)
      slider->SetEventHandler(ui::EVENT_SLIDER_CHANGE, this, &Forward<&GameApp::OnSoundSliderChanged>);
  }
  // A refresh call stops here, and the handlers bound by the first call stay in place.
  if (!bindHandlers) return;

  // The popup is looked up by the name "Settings", not reached through the panel passed in;
  // without it, none of the remaining handlers or links are set.
  gameflow::UIPopup* popup = gameflow::UIPopupManager::GetInstance().GetPopup("Settings");
  if (!popup) return;
  popup->SetWidgetEventHandler("FULLSCREEN_ON", ui::EVENT_LMB_RELEASE, this, &Forward<&GameApp::OnToggleFullScreen>);
  popup->SetWidgetEventHandler("HintsOn", ui::EVENT_LMB_RELEASE, this, &Forward<&GameApp::OnToggleHints>);
  // The Credits button switches to the credits state, and OnCreditsReturn brings this popup back
  // from there.
  popup->LinkWidgetToState("Credits", "credits", "", gameflow::TransitionEndCallback());
  popup->LinkWidgetToPopup("Language", "Language", gameflow::LinkActivateCallback());
}

void GameApp::OnToggleFullScreen(int32_t, ui::UIWidget*) {
  if (!m_pRMS || !m_pHandler) return;
  int32_t width = 0, height = 0, bits = 0;
  // Both directions use the saved desktop size.
  m_pHandler->GetSavedDesktopMode(width, height, bits);
  const bool fullScreen = m_pRMS->IsUseFullscreenEnabled();
  if (fullScreen) m_pHandler->GoWindowed(width, height);
  else m_pHandler->GoFullScreen(width, height);
  // The stored flag is flipped after the switch, so the next toggle goes the other way.
  m_pRMS->SetUseFullscreenEnabled(!fullScreen);
}

void GameApp::OnToggleHints(int32_t, ui::UIWidget*) {
  if (m_pRMS) m_pRMS->SetHintsOn(!m_pRMS->AreHintsOn());
}

void GameApp::OnMusicSliderChanged(int32_t, ui::UIWidget* widget) {
  // The kind check guards the static_cast below.
  if (!widget || widget->GetKind() != ui::KIND_SLIDER) return;
  const float value = static_cast<ui::UISlider*>(widget)->GetSlider();
  // The 0..1 slider value becomes 0..100 and is truncated: 0.555 gives 55.
  if (audio::Audio* audio = BackEnd()) audio->SetMusicVolume(static_cast<int32_t>(value * 100.0f));
}

void GameApp::OnSoundSliderChanged(int32_t, ui::UIWidget* widget) {
  if (!widget || widget->GetKind() != ui::KIND_SLIDER) return;
  const float value = static_cast<ui::UISlider*>(widget)->GetSlider();
  // The same scaling as for music, applied to sound effects.
  if (audio::Audio* audio = BackEnd()) audio->SetSFXVolume(static_cast<int32_t>(value * 100.0f));
}

void GameApp::OnCreditsReturn(int32_t) { gameflow::UIPopupManager::GetInstance().ShowPopup("Settings"); }

void GameApp::OnQuitGame(int32_t, ui::UIWidget*) {
  // The no answer gets a default-constructed callback, so only yes leads to OnQuitConfirmed.
  gameflow::UIPopupManager::GetInstance().CreateYesNo(
      "QUIT_YES_NO", gameflow::PopupAnswerCallback(this, &GameApp::OnQuitConfirmed), gameflow::PopupAnswerCallback());
}

void GameApp::OnQuitConfirmed(int32_t, ui::UIWidget*) {
  if (m_pHandler) m_pHandler->RequestQuit();
}

void GameApp::OnCreateProfileOK(int32_t, ui::UIWidget*) {
  gameflow::UIPopupManager& popups = gameflow::UIPopupManager::GetInstance();
  gameflow::UIPopup* popup = popups.GetPopup("CreateProfile");
  if (!popup) return;
  ui::UIWidget* nameWidget = popup->GetWidget("Name");
  const std::string name = nameWidget ? nameWidget->GetText() : std::string();
  // Names shorter than 3 bytes get a prompt and the popup stays open: "Al" is refused and "Ali" is
  // accepted.
  if (name.size() < 3) {
    popups.CreatePrompt("NAME_TOO_SHORT", "NAME_TOO_SHORT_TXT", "OK", gameflow::PopupAnswerCallback());
    return;
  }
  // The new profile is made here and becomes the current one.
  ui::UIWidget* locWidget = popup->GetWidget("LOC");
  const std::string location = locWidget ? locWidget->GetText() : std::string();
  // A failed AddProfile is only logged, and the popup closes either way; with no store, no profile
  // is made.
  if (m_pRMS && !m_pRMS->AddProfile(name, "", location)) LOG_WARNING << "Profile not created: " << name;
  popups.HidePopup("CreateProfile");
  // The script function runs only if some script has defined RefreshProfiles.
  console::Console::GetInstance().Do("if RefreshProfiles then RefreshProfiles() end");
}
