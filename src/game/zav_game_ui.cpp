#include "game/zav_game_ui.h"

#include "game/zav_journal.h"
#include "game/zav_journal_magic_runes.h"
#include "game/zav_tutorial.h"

ZAVGameUI::ZAVGameUI(ZAVGame* game) : m_pGame(game) {
  m_pJournal = new ZAVJournal(this);
  m_pJournal->SetupUI();
  m_pJournalMagicRunes = new ZAVJournalMagicRunes(this);
  m_pJournalMagicRunes->SetupUI();
  m_pTutorial = new ZAVTutorial();
}

ZAVGameUI::~ZAVGameUI() {
  delete m_pJournal;
  delete m_pJournalMagicRunes;
  delete m_pTutorial;
}

void ZAVGameUI::StartItemFlight(int32_t, const math::Vec2&, ZAVGameItem*) {}
