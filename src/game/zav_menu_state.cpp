/*
 * Runs the title and menu screens: profile creation, choice and deletion, settings, credits, and
 * an arcade of mahjong levels hosted inside the menu. Enter looks up the panels and widgets,
 * stores raw pointers to them and wires their events to member functions through the Call and
 * CallWith adapters. The Watch listener nulls those pointers when the UI manager deletes or
 * reloads a panel. Most actions are Lua console lines that open and close pop-ups, and the profile
 * store's variables grey out buttons on each Update. An arcade game, when one is running, receives
 * the mouse and key input and is ended by Update or by Escape.
 */
#include "game/zav_menu_state.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "audio/audio_manager.h"
#include "foundation/console.h"
#include "foundation/game_application.h"
#include "foundation/log.h"
#include "foundation/mouse_manager.h"
#include "foundation/strman.h"
#include "game/zav_credit_state.h"
#include "game/zav_cursor.h"
#include "game/zav_game_state.h"
#include "game/zav_help.h"
#include "game/zav_mini_demo_state.h"
#include "game/zav_rms.h"
#include "game/zav_ui_helpers.h"
#include "gameflow/game_flow_manager.h"
#include "gameflow/ui_popup.h"
#include "graphics/font.h"
#include "graphics/font_manager.h"
#include "minigame/zav_minigame_base.h"
#include "minigame/zav_render_helper.h"
#include "platform/lua/bind.h"
#include "platform/window/virtual_keys.h"
#include "ui/ui_manager.h"
#include "ui/ui_movers.h"
#include "ui/ui_text_box.h"
#include "ui/ui_widget.h"

namespace {

// Indexes of profile variables read through ProfileVar. Play time is held in seconds; the other
// two are flags where 1 means set.
constexpr int32_t kVarPlayTime = 50;
constexpr int32_t kVarGameStarted = 51;
constexpr int32_t kVarGameFinished = 53;
// The one arcade level whose button uses the big images.
constexpr int32_t kBigLevel = 14;

template <void (ZAVMenuState::*Fn)()>
void Call(void* receiver, int32_t, ui::UIWidget*) {
  if (receiver) (static_cast<ZAVMenuState*>(receiver)->*Fn)();
}

template <void (ZAVMenuState::*Fn)(ui::UIWidget*)>
void CallWith(void* receiver, int32_t, ui::UIWidget* widget) {
  if (receiver) (static_cast<ZAVMenuState*>(receiver)->*Fn)(widget);
}

void Do(const std::string& line) { console::Console::GetInstance().Do(line); }

ZAVRMS* Store() { return dynamic_cast<ZAVRMS*>(GetRMS()); }

bool HasProfile() {
  GameRMS* rms = GetRMS();
  return rms && rms->ProfileValid();
}

// With no valid profile, every profile variable reads as 0.
int32_t ProfileVar(int32_t index) { return HasProfile() ? GetRMS()->GetInt(index) : 0; }

bool Cheating() { return g_pGameApp && g_pGameApp->IsCheating(); }

bool Visible(const ui::UIWidget* w) { return w && w->GetIsVisible(); }

// The top byte of the colour is the alpha, scaled to 0..1. For example, 0x80 in that byte gives
// about 0.5. Handlers use this to ignore clicks on widgets that are still fading.
float Alpha(const ui::UIWidget* w) { return w ? static_cast<float>(w->GetColor() >> 24) / 255.0f : 0.0f; }

void SetStateImages(ui::UIWidget* w, const std::string& image) {
  if (!w) return;
  // Applies the same image to all three widget image states, so the widget looks the same whatever
  // the pointer does.
  for (int32_t i = 0; i < 3; ++i) w->SetImage(i, image);
}

void SetGrey(ui::UIWidget* w, float grey) {
  if (w) w->SetColor(grey, grey, grey, 1.0f);
}

// The fairy bubble panel, loaded on first need.
ui::UIWidget* FairyBubble() {
  ui::UIWidget* bubble = ui::GetUIMan().GetPanel("fairy_text_bubble");
  if (!bubble) {
    // A newly loaded bubble starts hidden; ShowBubble reveals it.
    bubble = ui::GetUIMan().AddPanel("ui/fairy_text_bubble.ui");
    if (bubble) bubble->SetIsVisible(false);
  }
  return bubble;
}

}  // namespace

// Drops the pointers to widgets the UI manager deletes.
class ZAVMenuState::Watch : public ui::WidgetListener {
 public:
  explicit Watch(ZAVMenuState& state) : m_State(state) {}
  void OnWidgetDeleted(ui::UIWidget* widget) override { m_State.ForgetWidget(widget); }
  void OnPanelReloaded(ui::UIWidget* oldPanel, ui::UIWidget*) override { m_State.ForgetWidget(oldPanel); }

 private:
  ZAVMenuState& m_State;
};

ZAVMenuState::ZAVMenuState(camera::AbstractCamera* camera, const std::string& panelFile,
                           const std::string& enterScript, const std::string& exitScript)
    : UIState(camera, panelFile, enterScript, exitScript), m_pWatch(new Watch(*this)) {}

ZAVMenuState::~ZAVMenuState() {
  EndArcadeGame();
  delete m_pWatch;
}

// Every stored widget pointer and list entry equal to the deleted widget is cleared, so later
// handlers see null rather than a freed widget.
void ZAVMenuState::ForgetWidget(ui::UIWidget* widget) {
  ui::UIWidget** single[] = {&m_pSettings,     &m_pChooseProfile, &m_pCreateProfile, &m_pProfilePanel,
                             &m_pArtMenu,      &m_pTitleScreenBG, &m_pVizudorezi,    &m_pFairyBubble,
                             &m_pContinueBtn,  &m_pCursorOff,     &m_pNewProfile,    &m_pOkBtn,
                             &m_pDeleteProfile, &m_pChooseTime,   &m_pArrowUp,       &m_pArrowDown,
                             &m_pOkButton,     &m_pCancelButton,  &m_pNameField,     &m_pPlayerName,
                             &m_pMenuTime,     &m_pMahjong,       &m_pBoxPlayerName, &m_pStoryText,
                             &m_pChosenLevel,  &m_pBubbleText};
  for (ui::UIWidget** p : single)
    if (*p == widget) *p = nullptr;
  auto drop = [widget](std::vector<ui::UIWidget*>& list) {
    list.erase(std::remove(list.begin(), list.end(), widget), list.end());
  };
  drop(m_ProfileEntries);
  drop(m_LevelButtons);
}

ui::UIWidget* ZAVMenuState::Find(ui::UIWidget* panel, const std::string& name) {
  // A null panel returns null without a warning, which lets lookups be chained through panels that
  // may be missing.
  if (!panel) return nullptr;
  ui::UIWidget* w = panel->GetWidgetByName(name);
  if (!w) LOG_WARNING << "Can't find widget " << name << "in panel " << panel->GetName();
  return w;
}

bool ZAVMenuState::IsProfileNameChar(char16_t c) {
  // Only ASCII letters and digits may be typed into a profile name.
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

bool ZAVMenuState::IsLevelOpen(int32_t level) {
  ZAVRMS* rms = Store();
  // The cheat opens every level. Level 0 stands for the arcade itself.
  return (rms && rms->IsUnlocked(level)) || Cheating();
}

bool ZAVMenuState::IsArcadeOpen() { return IsLevelOpen(0); }

bool ZAVMenuState::IsGamePaused() {
  auto* game = dynamic_cast<ZAVGameState*>(gameflow::GameFlowManager::GetInstance().Find("game"));
  return game && game->IsPaused();
}

bool ZAVMenuState::PlayerHasPlayed() {
  // True for a game that has been started and not yet finished.
  return ProfileVar(kVarGameStarted) == 1 && ProfileVar(kVarGameFinished) != 1;
}

bool ZAVMenuState::Enter() {
  UIState::Enter();
  ZAVHelpScreen::GetInstance().SetupPanel();
  if (audio::AudioManager* audio = audio::AudioManager::GetInstance()) audio->SetThemeByIndex(0, true);
  Do("PopulateProfile()");

  ui::UIManager& ui = ui::GetUIMan();
  m_pSettings = ui.GetPanel("settings");
  m_pChooseProfile = ui.GetPanel("choose_profile");
  m_pCreateProfile = ui.GetPanel("create_profile");
  m_pProfilePanel = ui.GetPanel("profile_panel");
  m_pArtMenu = ui.GetPanel("ART_Menu");
  m_pTitleScreenBG = ui.GetPanel("Title_Screen_BG");
  m_pVizudorezi = ui.GetPanel("vizudorezi");
  m_pFairyBubble = FairyBubble();
  if (!m_pVizudorezi) m_pVizudorezi = ui.AddPanel("ui/vizudorezi.ui");

  if (m_pSettings) {
    m_pCursorOff = Find(m_pSettings, "CURSOR_OFF");
    ZAVRMS* rms = Store();
    // The circle shows on while the animated-cursor unlock flag is set.
    SetStateImages(m_pCursorOff, rms && rms->IsUnlocked(ZAVRMS::kUnlockAnimatedCursor) ? "btn_circle_on" : "btn_circle_off");
    if (ui::UIWidget* full = Find(m_pSettings, "FULLSCREEN_ON"))
      SetStateImages(full, GetRMS() && GetRMS()->IsUseFullscreenEnabled() ? "btn_circle_on" : "btn_circle_off");
    if (m_pCursorOff) m_pCursorOff->SetEventHandler(ui::EVENT_LMB_RELEASE, this, &Call<&ZAVMenuState::OnCursorSwitch>);
    if (ui::UIWidget* cred = Find(m_pSettings, "CredBG"))
      cred->SetEventHandler(ui::EVENT_LMB_RELEASE, this, &Call<&ZAVMenuState::OnCredits>);
  }

  ShowBubble(m_pFairyBubble, false);
  m_pBubbleText = m_pFairyBubble ? Find(m_pFairyBubble, "text") : nullptr;
  m_LevelButtons.clear();
  m_pChosenLevel = nullptr;
  m_pStoryText = nullptr;
  if (m_pVizudorezi) {
    m_pVizudorezi->SetIsVisible(false);
    m_pStoryText = Find(m_pVizudorezi, "text");
    // The level buttons are the children of "Rounds" in order: child i is level i + 1. The first
    // one is chosen until the player picks another.
    if (ui::UIWidget* rounds = Find(m_pVizudorezi, "Rounds")) rounds->GetChildren(m_LevelButtons);
    if (!m_LevelButtons.empty()) m_pChosenLevel = m_LevelButtons.front();
    RefreshLevels();
    if (ui::UIWidget* back = Find(m_pVizudorezi, "BackBG"))
      back->SetEventHandler(ui::EVENT_LMB_RELEASE, this, &Call<&ZAVMenuState::OnArcadeBack>);
    if (ui::UIWidget* play = Find(m_pVizudorezi, "PlayBG")) {
      // The Play button's movers are cleared and it is made opaque and visible again.
      play->ClearMovers();
      play->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
      play->SetIsVisible(true);
      play->SetEventHandler(ui::EVENT_LMB_RELEASE, this, &Call<&ZAVMenuState::OnPlayLevel>);
    }
  }
  if (m_pTitleScreenBG) {
    m_pTitleScreenBG->SetIsVisible(false);
    ui.PushPanelToBack(m_pTitleScreenBG);
  }

  m_pContinueBtn = Find(m_pProfilePanel, "continue_btn");
  if (m_pContinueBtn) m_pContinueBtn->SetEventHandler(ui::EVENT_LMB_RELEASE, this, &Call<&ZAVMenuState::OnContinue>);
  m_pPlayerName = Find(m_pArtMenu, "PlayerName");
  if (m_pPlayerName) m_pPlayerName->SetEventHandler(ui::EVENT_LMB_RELEASE, this, &Call<&ZAVMenuState::OnPlayerName>);
  m_pMenuTime = Find(m_pArtMenu, "game_time_label");
  m_pMahjong = Find(m_pArtMenu, "Mahjong");
  if (m_pMahjong) {
    m_pMahjong->SetEventHandler(ui::EVENT_MOUSE_OVER, this, &Call<&ZAVMenuState::OnMahjongOver>);
    m_pMahjong->SetEventHandler(ui::EVENT_MOUSE_OFF, this, &Call<&ZAVMenuState::OnMahjongOff>);
  }
  ui::UIWidget* box = Find(m_pArtMenu, "ProfileBox");
  m_pBoxPlayerName = Find(box, "PlayerName");

  m_pNameField = Find(m_pCreateProfile, "NameField");
  m_pOkButton = Find(m_pCreateProfile, "OKButton");
  m_pCancelButton = Find(m_pCreateProfile, "CancelButton");
  if (m_pNameField) {
    m_pNameField->SetEventHandler(ui::EVENT_TEXT_ENTER, this, &CallWith<&ZAVMenuState::OnCreateProfile>);
    // The name field accepts only the characters IsProfileNameChar allows.
    m_pNameField->GetTextBox().m_pCharFilter = &ZAVMenuState::IsProfileNameChar;
  }
  if (m_pOkButton) m_pOkButton->SetEventHandler(ui::EVENT_LMB_RELEASE, this, &CallWith<&ZAVMenuState::OnCreateProfile>);
  if (m_pCancelButton)
    m_pCancelButton->SetEventHandler(ui::EVENT_LMB_RELEASE, this, &Call<&ZAVMenuState::OnCancelCreate>);

  m_pNewProfile = Find(m_pChooseProfile, "NewProfile");
  m_pOkBtn = Find(m_pChooseProfile, "OkBtn");
  m_pDeleteProfile = Find(m_pChooseProfile, "DeleteProfile");
  m_pChooseTime = Find(m_pChooseProfile, "game_time_label");
  m_pArrowUp = Find(m_pChooseProfile, "arrowup");
  m_pArrowDown = Find(m_pChooseProfile, "arrowdown");
  m_ProfileEntries.clear();
  if (ui::UIWidget* list = Find(m_pChooseProfile, "profile_list")) list->GetChildren(m_ProfileEntries);
  if (m_pNewProfile) m_pNewProfile->SetEventHandler(ui::EVENT_LMB_RELEASE, this, &Call<&ZAVMenuState::OnNewProfile>);
  if (m_pOkBtn) m_pOkBtn->SetEventHandler(ui::EVENT_LMB_RELEASE, this, &Call<&ZAVMenuState::OnChooseOk>);
  if (m_pDeleteProfile)
    m_pDeleteProfile->SetEventHandler(ui::EVENT_LMB_RELEASE, this, &Call<&ZAVMenuState::OnDeleteProfile>);
  if (m_pArrowUp) m_pArrowUp->SetEventHandler(ui::EVENT_LMB_RELEASE, this, &Call<&ZAVMenuState::OnProfileUp>);
  if (m_pArrowDown) m_pArrowDown->SetEventHandler(ui::EVENT_LMB_RELEASE, this, &Call<&ZAVMenuState::OnProfileDown>);
  for (ui::UIWidget* entry : m_ProfileEntries)
    entry->SetEventHandler(ui::EVENT_LMB_RELEASE, this, &CallWith<&ZAVMenuState::OnProfileEntry>);
  if (m_pChooseProfile) m_pChooseProfile->SetIsVisible(false);
  RefreshMahjongButton();

  if (m_pBoxPlayerName) m_pBoxPlayerName->SetText(HasProfile() ? GetRMS()->GetName() : std::string("No Profile"));

  Do("OnEnterCreateProfile()");
  // With no profile at all the name entry opens alone (Update below): the profile list would
  // only come and go under it.
  if (GetRMS() && GetRMS()->GetProfileC() == 0 && m_pArtMenu) m_pArtMenu->SetIsVisible(false);
  for (const char* name : {"StoryText", "smallfont"})
    if (Font* font = FontManager::GetInstance().Find(name)) font->SetSecondColour(0xFFD2D200u);

  // A first Update runs before the store loads; with no profile it already opens the name entry.
  Update(0.0f);
  if (GameRMS* rms = GetRMS()) rms->Load();
  ShowSaveNotice();
  return true;
}

void ZAVMenuState::ShowSaveNotice() {
  GameRMS* rms = GetRMS();
  const gameflow::UIPopup* prompt = gameflow::UIPopupManager::GetInstance().GetPopup("Prompt");
  // A notice waits while the Prompt pop-up is visible.
  if (!rms || (prompt && prompt->IsVisible())) return;
  // What happened to the save, one message at a time.
  const std::string key = rms->TakeNotice();
  if (!key.empty()) Do("START_GENERIC_POPUP(\"" + key + "\")");
}

bool ZAVMenuState::Update(float dt) {
  // While the game is paused behind the menu, the menu does nothing.
  if (IsGamePaused()) return true;
  UIState::Update(dt);
  GameRMS* rms = GetRMS();
  // The name entry opens again whenever there is no profile and it is not already shown.
  if (!HasProfile() && !Visible(m_pCreateProfile)) OnNewProfile();
  SetGrey(m_pContinueBtn, ProfileVar(kVarGameStarted) != 0 ? 1.0f : 0.6f);
  // New Profile is greyed once the number of profiles reaches kMaxProfiles.
  SetGrey(m_pNewProfile, rms && rms->GetProfileC() == kMaxProfiles ? 0.6f : 1.0f);
  SetGrey(m_pDeleteProfile, HasProfile() ? 1.0f : 0.6f);
  if (m_pBoxPlayerName) m_pBoxPlayerName->SetText(HasProfile() ? rms->GetName() : std::string("Player"));
  // A finished game shows a play time of zero.
  const int32_t seconds = ProfileVar(kVarGameFinished) == 1 ? 0 : ProfileVar(kVarPlayTime);
  const std::string time = lang::FormatHoursMinutesSeconds(seconds);
  if (m_pMenuTime) m_pMenuTime->SetText(time);
  if (m_pChooseTime) m_pChooseTime->SetText(time);
  if (m_pNameField) {
    const std::string text = m_pNameField->GetText();
    // A name starting with a space is cleared entirely, not just trimmed.
    if (!text.empty() && text[0] == ' ') m_pNameField->SetText("");
  }
  KeepNameFieldFocus();
  ZAVCursor::GetInstance().SetCursor(ZAVCursor::NORMAL);
  // Only an unsolved game that is ready to close is ended here: it is torn down, the store is
  // saved, and the level buttons are refreshed.
  if (m_pArcadeGame && m_pArcadeGame->IsReadyToClose() && !m_pArcadeGame->m_bSolved) {
    EndArcadeGame();
    if (rms) rms->Save();
    RefreshLevels();
  }
  ShowSaveNotice();
  return true;
}

bool ZAVMenuState::Exit() {
  UIState::Exit();
  if (ui::UIWidget* panel = ui::GetUIMan().GetPanel("profile_panel")) panel->SetIsVisible(false);
  if (m_pTitleScreenBG) m_pTitleScreenBG->SetIsVisible(false);
  return true;
}

bool ZAVMenuState::PostUIRender() {
  ZAVCursor::GetInstance().RenderEffects();
  return true;
}

void ZAVMenuState::ButtonDown(const input::MouseButtonState& button, const math::Vec2& pos) {
  if (m_pArcadeGame) m_pArcadeGame->OnMouseDown(button.button, pos);
}

void ZAVMenuState::ButtonUp(const input::MouseButtonState& button, const math::Vec2& pos) {
  if (m_pArcadeGame) m_pArcadeGame->OnMouseUp(button.button, pos);
}

void ZAVMenuState::ButtonHeld(const input::MouseButtonState& button, const math::Vec2& pos) {
  if (m_pArcadeGame) m_pArcadeGame->OnMouseHeld(button.button, pos);
}

void ZAVMenuState::Move(const math::Vec2& oldPos, const math::Vec2& newPos) {
  if (m_pArcadeGame) m_pArcadeGame->OnMouseMove(oldPos, newPos);
}

void ZAVMenuState::KeyDown(const input::KeyState& key) {
  UIState::KeyDown(key);
  // While the console is shown, keys go to it and not to the menu or the arcade.
  if (console::Console::GetInstance().IsShown()) return;
  if (key.key == VK_ESCAPE) {
    // The quit question first, it may stand in front of Settings; "no" is its answer. A pop-up
    // already on its way out is left to go.
    if (zavui::AnswerQuestionNo()) return;
    // Settings closes as its scripts close it (keeping the volumes); the calendar page and the
    // profile list as their own Back and OK buttons do.
    if (zavui::ShownPopup("Settings")) {
      Do("CloseSettings()");
      return;
    }
    // Each pop-up is closed by firing its own button's release, so the same scripts run as when
    // that button is clicked.
    for (const auto& [popup, button] : {std::pair{"Calendar", "JournalClose"}, std::pair{"choose_profile", "OkBtn"}})
      if (gameflow::UIPopup* open = zavui::ShownPopup(popup)) {
        if (ui::UIWidget* close = open->GetWidget(button)) close->FireEvent(ui::EVENT_LMB_RELEASE);
        return;
      }
    // The arcade's board goes back to its stones as its exit does, the stones to the menu as
    // their Back does.
    if (m_pArcadeGame) {
      // The game sees the Escape first, then it is ended.
      m_pArcadeGame->OnKeyDown(key.key);
      EndArcadeGame();
      RefreshLevels();
      return;
    }
    if (Visible(m_pVizudorezi)) {
      OnArcadeBack();
      return;
    }
  }
  // This is only reached for keys other than Escape, or for an Escape that nothing above handled.
  if (m_pArcadeGame) m_pArcadeGame->OnKeyDown(key.key);
}

// ------------------------------------------------------------------ profiles

void ZAVMenuState::OnNewProfile() {
  GameRMS* rms = GetRMS();
  // Nothing happens at the profile limit or while the name entry is already shown.
  if ((rms && rms->GetProfileC() >= kMaxProfiles) || Visible(m_pCreateProfile)) return;
  const bool any = rms && rms->GetProfileC() > 0;
  if (m_pCancelButton) {
    SetGrey(m_pCancelButton, any ? 1.0f : 0.5f);
    // With no profile yet there is nothing to go back to, so Cancel is greyed and made inactive.
    m_pCancelButton->SetIsActive(any);
  }
  // Clears the guard so that the next OK or Return can create a profile.
  m_bCreatingProfile = false;
  Do("START_POPUP(\"create_profile\", \"bg\")");
  Do("END_POPUP(\"choose_profile\", \"bg\")");
  if (m_pNameField) {
    m_pNameField->SetText("");
    m_pNameField->SetIsVisible(true);
    m_pNameField->SetIsActive(true);
    // The cleared field takes keyboard focus at once.
    ui::GetUIMan().SetEditWidget(m_pNameField);
  }
}

void ZAVMenuState::KeepNameFieldFocus() {
  // While the panel is moving, focus is left as it is.
  if (!m_pNameField || !Visible(m_pCreateProfile) || m_pCreateProfile->HasMovers()) return;
  ui::UIManager& ui = ui::GetUIMan();
  const std::vector<ui::UIWidget*>& panels = ui.GetPanels();
  auto at = std::find(panels.begin(), panels.end(), m_pCreateProfile);
  // Panels after this one in the manager's list that are visible and block all events count as
  // covering it.
  const bool covered = at != panels.end() && std::any_of(at + 1, panels.end(), [](const ui::UIWidget* p) {
                         return p->GetIsVisible() && p->GetBlockAllEvents();
                       });
  const bool focused = ui.GetEditBox() == &m_pNameField->GetTextBox();
  // Focus leaves the field while it is covered, so typing cannot go into a hidden field, and
  // returns once it is uncovered.
  if (covered && focused)
    ui.ClearEditWidget();
  else if (!covered && !focused)
    ui.SetEditWidget(m_pNameField);
}

void ZAVMenuState::OnCreateProfile(ui::UIWidget* sender) {
  // Return in the name entry while the name-taken message shows closes it, as its OK does.
  if (gameflow::UIPopup* message = zavui::ShownPopup("Prompt")) {
    if (ui::UIWidget* ok = message->GetWidget("btn_ok")) ok->FireEvent(ui::EVENT_LMB_RELEASE);
    return;
  }
  // The guard stops Return and OK from both creating a profile; a sender still fading in or out is
  // ignored.
  if (!sender || Alpha(sender) < 1.0f || m_bCreatingProfile || !m_pNameField) return;
  const std::string name = m_pNameField->GetText();
  if (name.empty()) return;
  GameRMS* rms = GetRMS();
  bool duplicate = false;
  // Names compare without case. The check only runs for names the store accepts and when profiles
  // already exist.
  if (rms && rms->IsValidProfileName(name) && rms->GetProfileC() > 0)
    for (int32_t i = 0; i < rms->GetProfileC() && !duplicate; ++i)
      duplicate = lang::EqualNoCase(rms->GetNameFromID(i), name);
  if (!duplicate) {
    // Nothing is created while the main menu is already shown.
    if (!Visible(m_pArtMenu)) {
      m_bCreatingProfile = true;
      Do("CreateNewProfile()");
      Do("END_POPUP(\"create_profile\", \"bg\")");
      Do("PopulateProfile()");
      Do("START_POPUP(\"ART_MENU\", \"BigBox\")");
    }
  } else {
    Do("START_GENERIC_POPUP(\"NAME_DUPLICATE\")");
    // Focus goes back to the name field so the player can retype.
    ui::GetUIMan().SetEditWidget(m_pNameField);
  }
  RefreshMahjongButton();
  // The store is saved on every call that gets past the empty-name check, including when the name
  // is a duplicate.
  if (rms) rms->Save();
}

void ZAVMenuState::OnCancelCreate() {
  GameRMS* rms = GetRMS();
  // Cancel only returns to the list when there is a profile to choose from.
  if (rms && rms->GetProfileC() > 0 && !Visible(m_pChooseProfile)) {
    Do("START_POPUP(\"choose_profile\", \"bg\")");
    Do("END_POPUP(\"create_profile\", \"bg\")");
  }
}

void ZAVMenuState::OnChooseOk() {
  if (Alpha(m_pOkBtn) < 1.0f || !HasProfile() || Visible(m_pArtMenu)) return;
  Do("START_POPUP(\"ART_MENU\", \"BigBox\")");
  Do("END_POPUP(\"choose_profile\", \"bg\")");
  RefreshMahjongButton();
}

void ZAVMenuState::OnPlayerName() {
  if (Visible(m_pChooseProfile)) return;
  Do("START_POPUP(\"choose_profile\", \"bg\")");
  Do("END_POPUP(\"ART_MENU\", \"ART_MENU\")");
}

void ZAVMenuState::OnProfileEntry(ui::UIWidget* entry) {
  auto it = std::find(m_ProfileEntries.begin(), m_ProfileEntries.end(), entry);
  // Clicks from widgets that are not entries of the profile list are ignored.
  if (!entry || it == m_ProfileEntries.end()) return;
  // An entry with no text is a free slot and opens the name entry.
  if (entry->GetText().empty()) {
    OnNewProfile();
    return;
  }
  // The Lua side counts from 1, so the third entry sends SelectProfileFromUI(3).
  Do("SelectProfileFromUI(" + std::to_string(it - m_ProfileEntries.begin() + 1) + ")");
}

void ZAVMenuState::OnDeleteProfile() {
  if (HasProfile()) Do("DeleteProfile();");
}

void ZAVMenuState::OnProfileUp() { Do("MoveProfileUp()"); }

void ZAVMenuState::OnProfileDown() { Do("MoveProfileDown()"); }

void ZAVMenuState::OnContinue() {
  if (ProfileVar(kVarGameStarted) != 0) Do("StartArcade()");
}

// ------------------------------------------------------------------ settings

void ZAVMenuState::OnCursorSwitch() {
  ZAVRMS* rms = Store();
  if (!rms) return;
  const bool on = !rms->IsUnlocked(ZAVRMS::kUnlockAnimatedCursor);
  // Toggles the animated-cursor flag in the store and shows its new state on the circle.
  rms->SetUnlockFlag(ZAVRMS::kUnlockAnimatedCursor, on ? 1 : 0);
  SetStateImages(m_pCursorOff, on ? "btn_circle_on" : "btn_circle_off");
}

void ZAVMenuState::OnCredits() {
  gameflow::GameFlowManager& flow = gameflow::GameFlowManager::GetInstance();
  if (auto* credits = dynamic_cast<ZAVCreditState*>(flow.Find("credits")))
    credits->m_bReturnToMenu = !lang::EqualNoCase(flow.GetCurrentStateName(), "game");
  Do("CloseSettings()");
  // The state change waits half a second after CloseSettings.
  flow.DelayScript("GoToState(\"credits\")", 0.5f, "");
  ShowBubble(FairyBubble(), false);
}

// ------------------------------------------------------------------ arcade

void ZAVMenuState::ShowBubble(ui::UIWidget* bubble, bool show) {
  if (!bubble) return;
  bubble->SetIsVisible(show);
  // A shown bubble is moved in front of the other panels.
  if (show) ui::GetUIMan().PushPanelToFront(bubble);
}

void ZAVMenuState::RefreshMahjongButton() {
  if (!m_pMahjong) return;
  if (IsArcadeOpen()) {
    m_pMahjong->SetEventHandler(ui::EVENT_LMB_RELEASE, this, &Call<&ZAVMenuState::OnMahjong>);
    m_pMahjong->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
  } else {
    // While the arcade is locked, the button loses its click handler and is greyed.
    m_pMahjong->SetEventHandler(ui::EVENT_LMB_RELEASE, ui::EventHandler());
    m_pMahjong->SetColor(0.5f, 0.5f, 0.5f, 1.0f);
  }
}

void ZAVMenuState::OnMahjongOver() {
  // The fairy bubble only explains how to unlock the arcade while it is locked.
  if (IsArcadeOpen()) return;
  if (m_pBubbleText) m_pBubbleText->SetText("MAHJONG_UNLOCK_TXT");
  ShowBubble(m_pFairyBubble, true);
}

void ZAVMenuState::OnMahjongOff() { ShowBubble(m_pFairyBubble, false); }

void ZAVMenuState::OnMahjong() {
  if (Visible(m_pVizudorezi)) return;
  ShowBubble(m_pFairyBubble, false);
  SetStoryText("VIZUDOREZI_STORY_TXT_01");
  if (m_pChosenLevel) m_pChosenLevel->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
  Do("START_POPUP(\"vizudorezi\", \"BG\")");
  Do("END_POPUP(\"ART_MENU\", \"ART_MENU\")");
  RefreshLevels();
}

void ZAVMenuState::OnArcadeBack() {
  // Goes back only when the stones panel is visible or missing and the main menu is not already
  // shown.
  if ((!m_pVizudorezi || m_pVizudorezi->GetIsVisible()) && !Visible(m_pArtMenu)) {
    Do("END_POPUP(\"vizudorezi\", \"BG\")");
    Do("START_POPUP(\"ART_MENU\", \"ART_MENU\")");
  }
}

int32_t ZAVMenuState::LevelOf(ui::UIWidget* button) const {
  auto it = std::find(m_LevelButtons.begin(), m_LevelButtons.end(), button);
  // Level numbers count from 1; 0 means the widget is not a level button.
  return it == m_LevelButtons.end() ? 0 : static_cast<int32_t>(it - m_LevelButtons.begin()) + 1;
}

void ZAVMenuState::SetStoryText(const std::string& key) {
  if (m_pStoryText) m_pStoryText->SetText(key);
}

void ZAVMenuState::SetStoryTextForLevel(int32_t level) {
  char key[40];
  // %.2d pads to two digits, so level 3 reads "VIZUDOREZI_STORY_TXT_03".
  std::snprintf(key, sizeof(key), "VIZUDOREZI_STORY_TXT_%.2d", level);
  SetStoryText(key);
}

void ZAVMenuState::RefreshLevels() {
  for (size_t i = 0; i < m_LevelButtons.size(); ++i) {
    ui::UIWidget* button = m_LevelButtons[i];
    const int32_t level = static_cast<int32_t>(i) + 1;
    const bool big = level == kBigLevel;
    // Hover handlers are set on locked buttons too, so they can show the unlock hint.
    button->SetEventHandler(ui::EVENT_MOUSE_OVER, this, &CallWith<&ZAVMenuState::OnLevelOver>);
    button->SetEventHandler(ui::EVENT_MOUSE_OFF, this, &CallWith<&ZAVMenuState::OnLevelOff>);
    if (IsLevelOpen(level)) {
      button->SetEventHandler(ui::EVENT_LMB_RELEASE, this, &CallWith<&ZAVMenuState::OnLevelClicked>);
      button->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
      // The chosen button's images are set after the loop.
      if (button != m_pChosenLevel) {
        button->SetOffImage(big ? "ui_gjbig_003" : "ui_gjsmall_003");
        button->SetOverImage(big ? "ui_gjbig_002" : "ui_gjsmall_002");
      }
    } else {
      button->SetEventHandler(ui::EVENT_LMB_RELEASE, ui::EventHandler());
      button->SetColor(0.25f, 0.25f, 0.25f, 1.0f);
      // A locked button shows the same image in all three states and is drawn dark.
      SetStateImages(button, big ? "ui_gjbig_003" : "ui_gjsmall_003");
    }
  }
  // This runs after the loop, so the chosen button always shows the _001 image whatever the loop
  // set.
  if (m_pChosenLevel) SetStateImages(m_pChosenLevel, LevelOf(m_pChosenLevel) == kBigLevel ? "ui_gjbig_001" : "ui_gjsmall_001");
}

void ZAVMenuState::OnLevelOver(ui::UIWidget* button) {
  const int32_t level = LevelOf(button);
  if (level > 0 && !IsLevelOpen(level)) SetStoryText("UNLOCK_LEVEL_FIRST_TXT");
}

void ZAVMenuState::OnLevelOff(ui::UIWidget* button) {
  const math::Vec2 pointer = input::MouseManager::GetInstance().GetPosition();
  // Leaving one button may put the pointer straight onto a locked neighbour; the unlock hint then
  // stays.
  for (ui::UIWidget* other : m_LevelButtons) {
    const math::Vec2& p = other->GetPosition();
    const math::Vec2& s = other->GetSize();
    const bool over = pointer.x >= p.x && pointer.y >= p.y && pointer.x < p.x + s.x && pointer.y < p.y + s.y;
    if (over && !IsLevelOpen(LevelOf(other))) {
      SetStoryText("UNLOCK_LEVEL_FIRST_TXT");
      return;
    }
  }
  const int32_t level = LevelOf(button);
  // Leaving a locked button restores the chosen level's story. For example, after choosing level 2
  // it shows "VIZUDOREZI_STORY_TXT_02".
  if (level > 0 && !IsLevelOpen(level)) SetStoryTextForLevel(LevelOf(m_pChosenLevel));
}

void ZAVMenuState::OnLevelClicked(ui::UIWidget* button) {
  const int32_t level = LevelOf(button);
  // Clicks on widgets that are not level buttons, and on locked levels, are ignored.
  if (level == 0 || !IsLevelOpen(level)) return;
  m_pChosenLevel = button;
  SetStoryTextForLevel(level);
  RefreshLevels();
}

void ZAVMenuState::OnPlayLevel() {
  const int32_t level = LevelOf(m_pChosenLevel);
  if (level == 0) return;
  char id[40];
  // For example, level 5 gives "mahjong[MAHJONG05]".
  std::snprintf(id, sizeof(id), "mahjong[MAHJONG%.2d]", level);
  StartArcadeGame(id);
}

void ZAVMenuState::StartArcadeGame(const std::string& id) {
  if (m_pVizudorezi) m_pVizudorezi->SetIsVisible(false);
  // Any game already running is ended before the new one starts.
  EndArcadeGame();
  if (!StartHostedMinigame(id, m_pArcadeGame, m_pArcadeHelper)) return;
  // The game starts fully shown, with no fade in.
  m_pArcadeGame->m_Alpha = m_pArcadeGame->m_AlphaTarget = 1.0f;
  if (m_pArcadeGame->m_pPanel) ui::GetUIMan().PushPanelToFront(m_pArcadeGame->m_pPanel);
}

void ZAVMenuState::EndArcadeGame() {
  if (!m_pArcadeGame) return;
  // The stones panel shows again behind the ended game.
  if (m_pVizudorezi) m_pVizudorezi->SetIsVisible(true);
  EndHostedMinigame(m_pArcadeGame, m_pArcadeHelper);
}

void ZAVMenuState::RegisterLua(lua_State* L) {
  if (!L) return;
  // Lets Lua scripts ask whether the current profile has a started, unfinished game.
  lua::Def(L, "PlayerHasPlayed", &ZAVMenuState::PlayerHasPlayed);
}
