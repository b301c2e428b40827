#include "game/zav_journal.h"

#include "ui/ui_widget.h"

void ZAVJournal::Hide() { HidePanel(); }

void ZAVJournal::HidePanel() {
  if (m_pMainPanel) m_pMainPanel->SetIsVisible(false);
}
