#pragma once
// The in-game HUD over the playing world. This holds only what the journals, the tutorial and
// the developer panels reach: the HUD's own panels, bars and bubbles live beside it.
#include <cstdint>

#include "foundation/math.h"

class ZAVGame;
class ZAVGameItem;
class ZAVJournal;
class ZAVJournalMagicRunes;
class ZAVTutorial;

class ZAVGameUI {
 public:
  explicit ZAVGameUI(ZAVGame* game);
  virtual ~ZAVGameUI();
  ZAVGameUI(const ZAVGameUI&) = delete;
  ZAVGameUI& operator=(const ZAVGameUI&) = delete;

  void SetJournalButtonNormal() { m_bJournalHighlighted = false; }
  void SetJournalButtonHighlighted() { m_bJournalHighlighted = true; }
  // Flies the inventory entry from the point into the bar; the bar is not built here.
  void StartItemFlight(int32_t position, const math::Vec2& from, ZAVGameItem* item);

  ZAVGame* m_pGame = nullptr;
  bool m_bJournalHighlighted = false;
  ZAVJournal* m_pJournal = nullptr;                      // owned
  ZAVJournalMagicRunes* m_pJournalMagicRunes = nullptr;  // owned
  ZAVTutorial* m_pTutorial = nullptr;                    // owned
};
