#pragma once
// The heads-up display of the playing world. This minimal version keeps the texts and flags the
// world asks about (info bar, tooltip, bubbles, inventory bar, flights) without drawing them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/math.h"

class ZAVGame;
class ZAVGameItem;
class ZAVJournal;
class ZAVTutorial;

class ZAVGameUI {
 public:
  explicit ZAVGameUI(ZAVGame* game);
  virtual ~ZAVGameUI();
  ZAVGameUI(const ZAVGameUI&) = delete;
  ZAVGameUI& operator=(const ZAVGameUI&) = delete;

  virtual void Show();
  virtual void Hide();
  virtual void RenderHook() {}
  virtual void RenderInventory() {}
  virtual void Tick(float dt);

  void BringToFront() {}
  void SetInfoBarText(const std::string& text, bool sticky, bool force);
  void ShowInfoBar() { m_bInfoBarShown = true; }
  void HideInfoBar() { m_bInfoBarShown = false; }
  void ShowTextBubble(float x, float y, const std::string& text, const std::string& portrait, float seconds);
  bool IsTextBubbleVisible() const { return m_bTextBubble; }
  void HideTextBubble() { m_bTextBubble = false; }
  void ShowFairyTextBubble(const std::string& text);
  bool IsFairyTextBubbleVisible() const { return m_bFairyBubble; }
  void HideFairyTextBubble() { m_bFairyBubble = false; }
  void SetTooltipText(const std::string& text) { m_Tooltip = text; }
  bool UpdateTooltip(const math::Vec2&) { return false; }
  bool IsPopupOpen() const { return m_bTextBubble || m_bPopupOpen || IsJournalVisible(); }
  bool IsJournalVisible() const;
  void HideJournal();
  void CloseJournalOnOutsideClick(int32_t, const math::Vec2&) {}
  void UpdateNavigationArrows() {}
  bool ShowHoveredItemName() { return false; }
  void SetInventoryBarShown(bool shown) { m_bInventoryBarShown = shown; }
  void StartItemFlight(int32_t position, const math::Vec2& start, ZAVGameItem* roomItem);
  void StartReturnFlight(int32_t position, float x, float y, ZAVGameItem* roomItem);
  bool HasPickupFlights() const { return !m_PickupFlights.empty(); }
  bool IsHintButtonVisible() const { return m_bHintButton; }
  void ShowFairy() { m_bHintButton = true; }

  ZAVTutorial* GetTutorial() const { return m_pTutorial.get(); }
  ZAVJournal* GetJournal() const { return m_pJournal.get(); }

  ZAVGame* m_pGame;
  std::string m_InfoBarText;
  bool m_bInfoBarSticky = false;
  bool m_bInfoBarShown = true;
  std::string m_Tooltip;
  std::string m_FairyText;
  bool m_bFairyBubble = false;
  bool m_bTextBubble = false;
  bool m_bPopupOpen = false;
  bool m_bShown = false;
  bool m_bInventoryBarShown = true;
  bool m_bHintButton = false;
  int32_t m_PartCounter = 0;
  std::vector<int32_t> m_PickupFlights;  // inventory positions still flying to the bar
  std::vector<int32_t> m_ReturnFlights;

 private:
  std::unique_ptr<ZAVJournal> m_pJournal;
  std::unique_ptr<ZAVTutorial> m_pTutorial;
};
