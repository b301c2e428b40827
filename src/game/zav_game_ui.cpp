#include "game/zav_game_ui.h"

#include "game/zav_game.h"
#include "game/zav_journal.h"
#include "game/zav_tutorial.h"

ZAVGameUI::ZAVGameUI(ZAVGame* game)
    : m_pGame(game), m_pJournal(std::make_unique<ZAVJournal>(this)), m_pTutorial(std::make_unique<ZAVTutorial>(this)) {}

ZAVGameUI::~ZAVGameUI() {
  if (m_pGame) m_pGame->RemoveDimRequest(this);
}

void ZAVGameUI::Show() {
  m_bShown = true;
  m_Tooltip.clear();
  m_pTutorial->LoadStep();
}

void ZAVGameUI::Hide() {
  m_bShown = false;
  m_PickupFlights.clear();
  m_InfoBarText.clear();
}

void ZAVGameUI::Tick(float dt) {
  // Flights land at once here.
  m_PickupFlights.clear();
  m_ReturnFlights.clear();
  m_pTutorial->Tick(dt);
}

void ZAVGameUI::SetInfoBarText(const std::string& text, bool sticky, bool force) {
  if (text.empty()) {
    if (force) {
      m_InfoBarText.clear();
      m_bInfoBarSticky = false;
    }
    return;
  }
  if (m_bInfoBarSticky && !sticky && !force) return;
  m_InfoBarText = text;
  m_bInfoBarSticky = sticky;
}

void ZAVGameUI::ShowTextBubble(float, float, const std::string&, const std::string&, float) { m_bTextBubble = true; }

void ZAVGameUI::ShowFairyTextBubble(const std::string& text) {
  m_FairyText = text;
  m_bFairyBubble = true;
}

bool ZAVGameUI::IsJournalVisible() const { return m_pJournal && m_pJournal->IsVisible(); }

void ZAVGameUI::HideJournal() {
  if (m_pJournal) m_pJournal->Hide();
  if (m_pGame) m_pGame->RemoveDimRequest(this);
}

void ZAVGameUI::StartItemFlight(int32_t position, const math::Vec2&, ZAVGameItem*) { m_PickupFlights.push_back(position); }

void ZAVGameUI::StartReturnFlight(int32_t position, float, float, ZAVGameItem*) { m_ReturnFlights.push_back(position); }
