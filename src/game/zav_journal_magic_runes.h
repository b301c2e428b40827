#pragma once
// The magic-runes journal: a second book with a button back to the ordinary journal.
#include "game/zav_journal.h"

class ZAVJournalMagicRunes : public ZAVJournal {
 public:
  explicit ZAVJournalMagicRunes(ZAVGameUI* ui) : ZAVJournal(ui) {}
  void BackToJournal() {}
};
