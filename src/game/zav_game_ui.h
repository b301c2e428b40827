#pragma once
// The heads-up display of the playing world: the game screen and the HUD pop-ups, the fading
// info bar, the text bubbles, tooltips, the journal and menu buttons, the fairy hint button and
// the inventory bar with its item flights. A plain object hooked into the widget tree through
// one helper widget inside "panel_menu", which draws the icons and flights.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/counter.h"
#include "foundation/math.h"
#include "platform/lua/weak_target.h"
#include "ui/ui_widget.h"

class ZAVGame;
class ZAVGameItem;
class ZAVGameUI;
class ZAVJournal;
class ZAVJournalMagicRunes;
class ZAVTutorial;
namespace part2d {
class Part2D;
}
namespace ui {
class UIProgress;
}

// Draws as a plain widget, then the owner's inventory.
class ZAVGameUIHelper : public ui::UIWidget {
 public:
  static constexpr const char* kName = "__ZAVGAME_UI_RENDER_HELPER_";

  ZAVGameUIHelper(ui::UIWidget* parent, const std::string& name) : UIWidget(parent, name) {}
  ~ZAVGameUIHelper() override;
  bool Render(bool force) override;

  ZAVGameUI* m_pOwner = nullptr;
};

class ZAVGameUI {
 public:
  static constexpr int32_t kSlotCount = 8;
  static constexpr float kInfoBarFull = 191.25f;

  // One of the eight slots of the bar: the slot, its icon (the hit target) and the inventory
  // position it shows (-1: empty).
  struct Slot {
    ui::UIWidget* slot = nullptr;
    ui::UIWidget* icon = nullptr;
    int32_t position = -1;
  };

  // An item flying into the bar (pickup) or back to it (return).
  struct Flight {
    int32_t position = -1;
    bool pulsing = false;
    float scale = 1.0f;
    float pulseTarget = 1.5f;
    float rotation = 0.0f;
    int32_t swingsLeft = 5;
    float angle = 0.0f;
    float angleTarget = 45.0f;
    math::Vec2 current{0.0f, 0.0f};
    math::Vec2 start{0.0f, 0.0f};
    math::Vec2 target{0.0f, 0.0f};
    math::Counter timer;
    // Drawn while it lives; a room or close-up that goes takes it with it.
    lua::WeakPtr<ZAVGameItem> roomItem;
  };

  explicit ZAVGameUI(ZAVGame* game);
  virtual ~ZAVGameUI();
  ZAVGameUI(const ZAVGameUI&) = delete;
  ZAVGameUI& operator=(const ZAVGameUI&) = delete;

  virtual void Show();
  virtual void Hide();
  virtual void Hook() {}
  virtual void RenderInventory();
  virtual void Tick(float dt);

  void BringToFront();

  // Info bar.
  void SetInfoBarText(const std::string& text, bool sticky, bool force);
  void ShowInfoBar();
  void HideInfoBar();
  std::string GetInfoBarText() const;
  float GetInfoBarFade() const { return m_InfoFade; }
  float GetInfoBarFadeTarget() const { return m_InfoFadeTarget; }
  bool IsInfoBarSticky() const { return m_bInfoSticky; }

  // Bubbles and tooltips.
  void ShowTextBubble(float x, float y, const std::string& text, const std::string& portrait, float seconds);
  bool IsTextBubbleVisible() const;
  void HideTextBubble();
  void ShowFairyTextBubble(const std::string& text);
  bool IsFairyTextBubbleVisible() const;
  void HideFairyTextBubble();
  void SetTooltipText(const std::string& text);
  // True over a HUD button or the bottom panel; the tooltip names the button.
  bool UpdateTooltip(const math::Vec2& point);

  // Pop-ups and journals.
  bool IsPopupOpen();
  // A message the profile store owes the player about the save, in the message pop-up once
  // nothing else is open over the room.
  void ShowSaveNotice();
  bool IsPauseMenuOpen();
  bool IsHelpOpen() const;
  bool IsJournalVisible() const;
  void HideJournal();
  void CloseJournalOnOutsideClick(int32_t button, const math::Vec2& point);
  void SetJournalButtonNormal();
  void SetJournalButtonHighlighted();
  bool IsJournalButtonHighlighted() const { return m_bJournalHighlight; }
  // Chooses the cursor for what lies under the pointer.
  void UpdateNavigationArrows();

  void SetItemText(const std::string& text);
  void SetItemQuantityText(const std::string& text);
  void ShowItemPanel();
  void SetHiddenObjectPanelVisible(bool visible);

  // Hint button.
  void ShowFairy();
  bool IsHintButtonVisible() const;
  void OnHintButton();
  float GetHintCharge() const { return m_HintCharge; }
  float GetHintFullCharge() const { return m_HintFullCharge; }
  bool IsHintReady() const { return m_bHintReady; }

  // Inventory bar and flights.
  void SetInventorySlotsVisible(bool visible);
  void SetInventoryListVisible(bool visible);
  void SetInventoryTitle(const std::string& text);
  void SetInventoryBarShown(bool shown) { m_bBarShown = shown; }
  bool IsInventoryBarShown() const { return m_bBarShown; }
  int32_t GetSlotItemAt(const math::Vec2& point) const;
  bool ShowHoveredItemName();
  void StartItemFlight(int32_t position, const math::Vec2& start, ZAVGameItem* roomItem);
  void StartReturnFlight(int32_t position, float x, float y, ZAVGameItem* roomItem);
  void ScrollToEnd();
  void ScrollLeft();
  void ScrollRight();
  void OnSlotClicked(ui::UIWidget* icon);
  void OnSlotReleased(ui::UIWidget* icon);
  // The slot's item goes into the world's hand (a partly collected or flying one stays).
  void TakeSlotItem(ui::UIWidget* icon);
  bool IsFlying(int32_t position) const;
  bool HasPickupFlights() const { return !m_PickupFlights.empty(); }

  int32_t GetBarMode() const { return m_BarMode; }
  int32_t GetScrollPosition() const { return m_ScrollPos; }
  const Slot& GetSlot(int32_t index) const { return m_Slots[index]; }
  const std::vector<Flight>& GetPickupFlights() const { return m_PickupFlights; }
  const std::vector<Flight>& GetReturnFlights() const { return m_ReturnFlights; }
  int32_t GetPartCounter() const { return m_PartCounter; }
  void SetPartCounter(int32_t count) { m_PartCounter = count; }

  ZAVJournal* GetJournal() const { return m_pJournal; }
  ZAVJournalMagicRunes* GetJournalMagicRunes() const { return m_pJournalMagicRunes; }
  ZAVTutorial* GetTutorial() const { return m_pTutorial; }
  ZAVGameUIHelper* GetHelper() const { return m_pHelper; }
  ui::UIWidget* GetGameScreen() const { return m_pGameScreen; }
  ui::UIWidget* GetPanelBottom() const { return m_pPanelBottom; }
  ui::UIWidget* GetTooltipWidget() const { return m_pTooltipText; }
  // The inventory list ("inv_list"): the hidden-object room's clues.
  ui::UIWidget* GetInventoryList() const { return m_pInvList; }

  // The arc of a flight: from a to b, bulging sideways by the distance times the bulge.
  static math::Vec2 ArcPoint(float t, float bulge, const math::Vec2& a, const math::Vec2& b);

 private:
  friend class ZAVGameUIHelper;

  ui::UIWidget* FindWidget(ui::UIWidget* panel, const std::string& name, bool logMissing = true) const;
  void WireInventoryBar();
  void WireHintButton();
  void ApplyHintLook(bool charged);
  void TickHintButton(float dt);
  void TickInventoryBar(float dt);
  void FillSlots(float dt);
  bool FlightTarget(const Flight& flight, math::Vec2& target) const;
  // False when the flight has arrived (and is to be removed).
  bool TickPickupFlight(Flight& flight, float dt);
  bool TickReturnFlight(Flight& flight, float dt);
  void StartFlightProper(Flight& flight);
  void StoreScroll();
  void HideJournalsAndDim();
  bool IsTutorialActive() const;
  bool IsMinigameRunning() const;
  // A minigame without a use for the inventory runs in the world or its open close-up.
  bool IsInventoryLocked() const;

  static void OnLeftArrowReleased(void* receiver, int32_t event, ui::UIWidget* widget);
  static void OnRightArrowReleased(void* receiver, int32_t event, ui::UIWidget* widget);
  static void OnSlotClickEvent(void* receiver, int32_t event, ui::UIWidget* widget);
  static void OnSlotReleaseEvent(void* receiver, int32_t event, ui::UIWidget* widget);
  static void OnHintReleased(void* receiver, int32_t event, ui::UIWidget* widget);

  ZAVGame* m_pGame;
  ui::UIWidget* m_pGameScreen = nullptr;
  ui::UIWidget* m_pPanelBottom = nullptr;
  ui::UIWidget* m_pTooltipText = nullptr;
  ui::UIWidget* m_pHintBtn = nullptr;
  ui::UIProgress* m_pHintProgress = nullptr;
  ui::UIWidget* m_pMenuBtn = nullptr;
  ui::UIWidget* m_pJournalBtn = nullptr;
  ui::UIWidget* m_pPanelInfoBar = nullptr;
  ui::UIWidget* m_pInfoBarText = nullptr;
  ui::UIWidget* m_pItemPanel = nullptr;
  ui::UIWidget* m_pItemText = nullptr;
  ui::UIWidget* m_pItemQuantity = nullptr;
  ui::UIWidget* m_pInvLeftArrow = nullptr;
  ui::UIWidget* m_pInvRightArrow = nullptr;
  ui::UIWidget* m_pInventoryHO = nullptr;
  ui::UIWidget* m_pYesNo = nullptr;
  ui::UIWidget* m_pFoundRake = nullptr;
  ui::UIWidget* m_pHelp = nullptr;
  ui::UIWidget* m_pSettings = nullptr;
  ui::UIWidget* m_pLanguage = nullptr;
  ui::UIWidget* m_pInvList = nullptr;
  ui::UIWidget* m_pInvTitle = nullptr;
  ui::UIWidget* m_pTextBubble = nullptr;
  ui::UIWidget* m_pTextBubbleBG = nullptr;
  ui::UIWidget* m_pTextBubbleText = nullptr;
  ui::UIWidget* m_pTextBubblePortrait = nullptr;
  ui::UIWidget* m_pFairyTextBubble = nullptr;
  ui::UIWidget* m_pFairyText = nullptr;
  ui::UIWidget* m_pPause = nullptr;
  ui::UIWidget* m_pGenericPopup = nullptr;

  int32_t m_BarMode = 0;
  int32_t m_ScrollPos = 0;
  bool m_bSlotsVisible = true;
  bool m_bListVisible = false;
  Slot m_Slots[kSlotCount];
  std::vector<Flight> m_PickupFlights;
  std::vector<Flight> m_ReturnFlights;
  int32_t m_PartCounter = 0;
  bool m_bBarShown = true;
  float m_BarShownHeight = 0.89f;
  float m_BarSpeed = 1.0f;

  float m_InfoFade = 0.0f;
  float m_InfoFadeTarget = 0.0f;
  float m_InfoDisplayTime = 1.0f;
  float m_InfoTimer = 0.0f;
  bool m_bInfoClear = false;
  bool m_bInfoSticky = false;

  float m_TextBubbleTimer = 0.0f;

  float m_HintFullCharge = 30000.0f;
  float m_HintCharge = 0.0f;
  bool m_bHintReady = false;

  bool m_bJournalHighlight = false;

  part2d::Part2D* m_pItemEffect = nullptr;
  part2d::Part2D* m_pFairyChargeEffect = nullptr;
  part2d::Part2D* m_pJournalEffect = nullptr;

  ZAVJournal* m_pJournal = nullptr;
  ZAVJournalMagicRunes* m_pJournalMagicRunes = nullptr;
  ZAVTutorial* m_pTutorial = nullptr;

  math::Counter m_DescriptionHold;
  ZAVGameUIHelper* m_pHelper = nullptr;
};
