/*
 * A second journal book built from its own panel "journal_magic_runes", sharing the base class's
 * page list, page widgets and hit test. Its page arrows stay hidden, and its "journal_btn" closes
 * this book and opens the ordinary journal at the page last shown there.
 */
#include "game/zav_journal_magic_runes.h"

#include "foundation/console.h"
#include "foundation/strman.h"
#include "game/zav_game_ui.h"
#include "game/zav_ui_helpers.h"
#include "ui/ui_widget.h"

namespace {
void JournalReleased(void* receiver, int32_t, ui::UIWidget*) {
  static_cast<ZAVJournalMagicRunes*>(receiver)->BackToJournal();
}
}  // namespace

ZAVJournalMagicRunes::~ZAVJournalMagicRunes() {
  // Clears the release handler, which holds this object as its receiver.
  if (m_pJournalButton) m_pJournalButton->SetEventHandler(ui::EVENT_LMB_RELEASE, ui::EventHandler{});
}

void ZAVJournalMagicRunes::SetupUI() {
  if (!FindPanel("journal_magic_runes", "ui/journal_magic_runes.ui",
                 "m_pMainPanel is not initialized in ZAVJournalMagicRunes::SetupUI()"))
    return;
  BuildHitTest();
  FindPageWidgets();
  m_pJournalButton = zavui::FindInPanel(m_pMainPanel, "journal_btn");
  WireArrows();
  if (m_pLeftArrow) m_pLeftArrow->SetIsVisible(false);
  if (m_pRightArrow) m_pRightArrow->SetIsVisible(false);
  if (m_pJournalButton) m_pJournalButton->SetEventHandler(ui::EVENT_LMB_RELEASE, this, &JournalReleased);
  OnShowPage();
}

void ZAVJournalMagicRunes::Show(const std::string& id) {
  if (id.empty()) return;
  bool found = false;
  for (size_t i = 0; i < m_Pages.size(); ++i) {
    // IDs compare without case, and the loop does not stop at a match, so the last matching page
    // becomes current.
    if (!lang::EqualNoCase(m_Pages[i].record->ID, id)) continue;
    m_Page = static_cast<int32_t>(i);
    m_pCurrent = &m_Pages[i];
    found = true;
  }
  // Without a page of that entry the book stays closed.
  if (!found) return;
  OnShowPage();
  console::Console::GetInstance().Do("START_POPUP(\"journal_magic_runes\", \"artBG\", \"\")");
}

void ZAVJournalMagicRunes::Hide() {
  // While the panel is still animating, the pop-up is not ended and the call does nothing.
  if (!HasAnimation()) console::Console::GetInstance().Do("END_POPUP(\"journal_magic_runes\", \"artBG\", \"\")");
}

void ZAVJournalMagicRunes::BackToJournal() {
  Hide();
  if (m_pHUD && m_pHUD->GetJournal()) m_pHUD->GetJournal()->Show("");
}
