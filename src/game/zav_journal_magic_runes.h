#pragma once
// The magic-runes journal: a second book pop-up on the journal's machinery, with its own panel
// and a button back to the ordinary journal. Its pages come from the panel file alone.
#include <string>

#include "game/zav_journal.h"

class ZAVJournalMagicRunes : public ZAVJournal {
 public:
  explicit ZAVJournalMagicRunes(ZAVGameUI* hud) : ZAVJournal(hud) {}
  ~ZAVJournalMagicRunes() override;

  void SetupUI() override;
  void Show(const std::string& id) override;
  void Hide() override;
  // Called whenever a page is shown; the runes have nothing to fill in.
  virtual void OnShowPage() {}

  // "journal_btn": closes this book and opens the ordinary journal at its page.
  void BackToJournal();

  ui::UIWidget* m_pJournalButton = nullptr;
};
