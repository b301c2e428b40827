/*
 * Runs the in-game heads-up display. The constructor reuses or loads the shared panels, looks up
 * their child widgets and wires button handlers with this object as receiver. It also installs a
 * helper widget inside "panel_menu" so the inventory draws within the widget tree, and takes
 * particle effects from the shared cache. Tick advances the per-frame state: the info-bar fade and
 * timer that SetInfoBarText sets targets for, hint charging, the inventory bar, the text-bubble
 * timer, the visible journal and the tutorial. The destructor empties every handler it set and the
 * helper's back pointer, because the panels outlive this object.
 */
#include "game/zav_game_ui.h"

#include <algorithm>
#include <cmath>

#include "foundation/console.h"
#include "foundation/game_application.h"
#include "foundation/game_rms.h"
#include "foundation/log.h"
#include "foundation/mouse_manager.h"
#include "foundation/script_constants.h"
#include "foundation/vfs.h"
#include "game/game_inventory.h"
#include "game/item_database.h"
#include "game/zav_cursor.h"
#include "game/zav_game.h"
#include "game/zav_game_item.h"
#include "game/zav_journal.h"
#include "game/zav_journal_magic_runes.h"
#include "game/zav_tutorial.h"
#include "game/zav_vars.h"
#include "scene/part2d.h"
#include "scene/part2d_cache.h"
#include "ui/ui_manager.h"
#include "ui/ui_progress.h"

namespace {

// ZAVVars slot read at construction as the starting inventory scroll position.
constexpr int32_t kVarScroll = 54;
// ZAVVars slot holding the hint charge in whole milliseconds; rewritten every frame while
// charging, so charge survives a new HUD.
constexpr int32_t kVarHintCharge = 1001;

const math::Vec2 kJournalEffectPos{0.05738f, 0.858f};
const math::Vec2 kFairyEffectPos{0.94f, 0.97f};
// Zero-sized emit area, so effects spawn from a single point.
const math::Vec2 kNoArea{0.0f, 0.0f};

// The panel of that name, loaded from its file when no panel has the name yet; a panel loaded
// here starts hidden, as the pop-ups do.
ui::UIWidget* PanelOrLoad(const std::string& name, const std::string& file) {
  ui::UIManager& ui = ui::GetUIMan();
  if (ui::UIWidget* panel = ui.GetPanel(name)) return panel;
  ui::UIWidget* panel = ui.AddPanel(file);
  if (panel) panel->SetIsVisible(false);
  return panel;
}

// A null widget counts as hidden, so callers may pass panels that failed to load.
bool Visible(const ui::UIWidget* widget) { return widget && widget->GetIsVisible(); }

}  // namespace

// ------------------------------------------------------------------ helper widget

ZAVGameUIHelper::~ZAVGameUIHelper() {
  // The widget tree may delete the helper first; clearing the owner's pointer stops the HUD's
  // destructor from touching it.
  if (m_pOwner) m_pOwner->m_pHelper = nullptr;
}

// Base render first; the inventory is drawn only when it reports success.
bool ZAVGameUIHelper::Render(bool force) {
  if (!UIWidget::Render(force)) return false;
  if (m_pOwner) m_pOwner->RenderInventory();
  return true;
}

// ------------------------------------------------------------------ construction

ZAVGameUI::ZAVGameUI(ZAVGame* game) : m_pGame(game) {
  m_InfoDisplayTime = script::GetConstant("INFO_BAR_DISPLAY_TIME", 1.0f);
  // The constant is in seconds and the charge counts milliseconds: the default 30 gives a full
  // charge of 30000.
  m_HintFullCharge = script::GetConstant("HINT_BUTTON_DELAY", 30.0f) * 1000.0f;
  // A full charge of 1 ms makes the hint ready after the first charging frame.
  if (g_pGameApp && g_pGameApp->IsCheating()) m_HintFullCharge = 1.0f;

  m_pJournal = new ZAVJournal(this);
  m_pJournal->SetupUI();
  m_pJournalMagicRunes = new ZAVJournalMagicRunes(this);
  m_pJournalMagicRunes->SetupUI();

  m_BarShownHeight = 0.89f;
  // Restored from the saved variable so a partly charged hint keeps its progress.
  m_HintCharge = static_cast<float>(ZAVVars::GetInt(kVarHintCharge));
  m_ScrollPos = ZAVVars::GetInt(kVarScroll);

  m_pGameScreen = PanelOrLoad("game_screen", "ui/game_screen.ui");
  m_pPause = PanelOrLoad("pause", "ui/pause.ui");
  m_pGenericPopup = PanelOrLoad("generic_popup", "ui/generic_popup.ui");
  // The help screen's panel is shared with its owner; loaded here only when the game has one.
  m_pHelp = ui::GetUIMan().GetPanel("help");
  if (!m_pHelp && vfs::FileSystem::GetInstance().FileExists("ui/help.ui")) m_pHelp = PanelOrLoad("help", "ui/help.ui");
  m_pTextBubble = PanelOrLoad("text_bubble", "ui/text_bubble.ui");
  // PanelOrLoad hides only panels it loads itself; an existing bubble panel is hidden here too.
  if (m_pTextBubble) m_pTextBubble->SetIsVisible(false);
  m_pYesNo = PanelOrLoad("yesno", "ui/yesno.ui");
  m_pSettings = PanelOrLoad("settings", "ui/settings.ui");
  // A game may choose its language elsewhere (the demo: a drop-down in its settings).
  m_pLanguage = ui::GetUIMan().GetPanel("language");
  if (!m_pLanguage && vfs::FileSystem::GetInstance().FileExists("ui/language.ui"))
    m_pLanguage = PanelOrLoad("language", "ui/language.ui");
  m_pFairyTextBubble = PanelOrLoad("fairy_text_bubble", "ui/fairy_text_bubble.ui");
  if (m_pFairyTextBubble) m_pFairyTextBubble->SetIsVisible(false);
  // Looked up among all widgets, not only panels, before loading its own file.
  m_pFoundRake = ui::GetUIMan().GetWidget("found_rake");
  if (!m_pFoundRake) m_pFoundRake = PanelOrLoad("found_rake", "ui/found_rake.ui");

  // FindWidget returns null for a null panel, so each missing panel leaves its child pointers
  // null.
  m_pTextBubbleText = FindWidget(m_pTextBubble, "text");
  m_pTextBubblePortrait = FindWidget(m_pTextBubble, "portrait");
  m_pTextBubbleBG = FindWidget(m_pTextBubble, "bg");
  m_pFairyText = FindWidget(m_pFairyTextBubble, "text");
  m_pPanelInfoBar = FindWidget(m_pGameScreen, "panel_info_bar");
  m_pInfoBarText = FindWidget(m_pGameScreen, "info_bar_text");
  m_pItemPanel = FindWidget(m_pGameScreen, "item_panel");
  m_pItemText = FindWidget(m_pGameScreen, "item_text");
  m_pItemQuantity = FindWidget(m_pGameScreen, "item_quantity");
  m_pInvLeftArrow = FindWidget(m_pGameScreen, "inv_left_arrow");
  m_pInvRightArrow = FindWidget(m_pGameScreen, "inv_right_arrow");
  m_pInventoryHO = FindWidget(m_pGameScreen, "inventory_ho");

  if (m_pInventoryHO) m_pInventoryHO->SetIsVisible(false);
  if (m_pItemPanel) m_pItemPanel->SetIsVisible(false);
  if (m_pPanelInfoBar) {
    // Starts fully transparent and hidden; Tick then sets both from the fade every frame.
    m_pPanelInfoBar->SetColor(1.0f, 1.0f, 1.0f, 0.0f);
    m_pPanelInfoBar->SetIsVisible(false);
  }

  WireInventoryBar();

  if (ui::UIWidget* menu = FindWidget(m_pGameScreen, "panel_menu")) {
    // A helper left from an earlier HUD is reused and taken over. When the name belongs to a
    // widget of another type, no helper is made and the inventory is never drawn.
    ui::UIWidget* existing = menu->GetWidgetByName(ZAVGameUIHelper::kName);
    m_pHelper = dynamic_cast<ZAVGameUIHelper*>(existing);
    if (!m_pHelper && !existing) {
      auto* helper = new ZAVGameUIHelper(menu, ZAVGameUIHelper::kName);
      helper->Create(ZAVGameUIHelper::kName, menu->GetPosition(), math::Vec2(0.0f, 0.0f));
      // When the menu refuses the child, the helper is deleted because nothing else owns it.
      if (menu->AddChild(helper))
        m_pHelper = helper;
      else
        delete helper;
    }
    if (m_pHelper) m_pHelper->m_pOwner = this;
  }

  // Kept hidden until Show.
  if (m_pGameScreen) m_pGameScreen->SetIsVisible(false);

  m_pJournalBtn = FindWidget(m_pGameScreen, "JournalBtn");
  m_pMenuBtn = FindWidget(m_pGameScreen, "MenuBtn");
  m_pHintBtn = FindWidget(m_pGameScreen, "HintBtn");
  // Null when the child is missing or not a UIProgress; TickHintButton then does nothing.
  if (m_pHintBtn) m_pHintProgress = dynamic_cast<ui::UIProgress*>(m_pHintBtn->GetProgressByName("hint_progress"));
  WireHintButton();

  // Each effect acquired here is released in the destructor.
  part2d::Part2DCache& cache = part2d::Part2DCache::GetInstance();
  m_pItemEffect = cache.Acquire("effects/item.p2d");
  m_pFairyChargeEffect = cache.Acquire("effects/fairy_charge.p2d");
  m_pJournalEffect = cache.Acquire("effects/journal.p2d");
  m_pTutorial = new ZAVTutorial();

  // A charge restored at or above full starts the button in its charged look.
  if (m_pGame && m_HintCharge >= m_HintFullCharge) {
    m_bHintReady = true;
    ApplyHintLook(true);
  }
}

ZAVGameUI::~ZAVGameUI() {
  // Dim requests are keyed by this object, so any still open is dropped.
  if (m_pGame) m_pGame->RemoveDimRequest(this);
  StoreScroll();
  for (Slot& slot : m_Slots) {
    if (!slot.icon) continue;
    // An empty EventHandler replaces the one bound to this object.
    slot.icon->SetEventHandler(ui::EVENT_LMB_CLICK, ui::EventHandler{});
    slot.icon->SetEventHandler(ui::EVENT_LMB_RELEASE, ui::EventHandler{});
  }
  // The panels outlive the HUD: no handler may point at it afterwards.
  for (ui::UIWidget* button : {m_pInvLeftArrow, m_pInvRightArrow, m_pHintBtn})
    if (button) button->SetEventHandler(ui::EVENT_LMB_RELEASE, ui::EventHandler{});
  // Stops a later helper render from calling RenderInventory on a deleted HUD.
  if (m_pHelper) m_pHelper->m_pOwner = nullptr;
  delete m_pJournal;
  delete m_pJournalMagicRunes;
  delete m_pTutorial;
  part2d::Part2DCache& cache = part2d::Part2DCache::GetInstance();
  cache.Release(m_pItemEffect);
  cache.Release(m_pFairyChargeEffect);
  cache.Release(m_pJournalEffect);
}

ui::UIWidget* ZAVGameUI::FindWidget(ui::UIWidget* panel, const std::string& name, bool logMissing) const {
  if (!panel) return nullptr;
  ui::UIWidget* widget = panel->GetWidgetByName(name);
  // Logged only when logMissing is set, which is the default.
  if (!widget && logMissing) LOG_WARNING << "Can't find widget " << name << "in panel " << panel->GetName();
  return widget;
}

// ------------------------------------------------------------------ show, hide, tick

void ZAVGameUI::BringToFront() {
  if (m_pGameScreen) ui::GetUIMan().PushPanelToFront(m_pGameScreen);
}

void ZAVGameUI::Show() {
  if (m_pGameScreen) {
    m_pGameScreen->SetIsVisible(true);
    BringToFront();
  }
  // Show resets the bar to slots mode with the inventory title and reloads the tutorial step.
  SetTooltipText("");
  m_BarMode = 2;
  SetInventoryTitle("INVENTORY_TXT");
  SetInventorySlotsVisible(true);
  SetInventoryListVisible(false);
  if (m_pTutorial) m_pTutorial->LoadStep();
}

void ZAVGameUI::Hide() {
  if (m_pGameScreen) m_pGameScreen->SetIsVisible(false);
  if (m_pJournal && m_pJournal->GetPanel()) m_pJournal->GetPanel()->SetIsVisible(false);
  if (m_pJournalMagicRunes && m_pJournalMagicRunes->GetPanel()) m_pJournalMagicRunes->GetPanel()->SetIsVisible(false);
  if (Visible(m_pYesNo)) m_pYesNo->SetIsVisible(false);
  // Items still on their way count as arrived.
  for (const Flight& flight : m_PickupFlights) {
    ItemData* record = GameInventory::GetInstance().GetItemDataAt(flight.position);
    if (record && record->CollectedCount < record->MaxQuantity) record->CollectedCount += 1;
  }
  if (m_pTutorial) m_pTutorial->HidePopupPanel();
  // A non-forced clear only marks the bar for clearing; the next line empties the text at once.
  SetInfoBarText("", false, false);
  if (m_pInfoBarText) m_pInfoBarText->SetText("");
}

void ZAVGameUI::Tick(float dt) {
  // The description-hold counter advances every frame, whether or not anything is shown.
  m_DescriptionHold.Advance(dt);
  if (m_pFairyChargeEffect) m_pFairyChargeEffect->Update(dt);
  if (m_pJournalEffect) {
    m_pJournalEffect->Update(dt);
    // Sparkles only while the journal button is highlighted.
    if (m_bJournalHighlight) m_pJournalEffect->Emit(dt, kJournalEffectPos, kNoArea);
  }

  TickHintButton(dt);

  // The info bar fades by a fixed step per frame.
  const float step = script::GetConstant("INFO_BAR_FADE_SPEED", 1.0f);
  if (m_InfoFade < m_InfoFadeTarget)
    m_InfoFade = std::min(m_InfoFade + step, m_InfoFadeTarget);
  else if (m_InfoFade > m_InfoFadeTarget)
    m_InfoFade = std::max(m_InfoFade - step, m_InfoFadeTarget);

  // The timer runs only after a clear is requested. With a display time of 1.0, the text stays one
  // second after the clear, then fades out and loses stickiness.
  if (m_bInfoClear && m_InfoTimer > 0.0f) {
    m_InfoTimer -= dt;
    if (m_InfoTimer <= 0.0f) {
      m_InfoFadeTarget = 0.0f;
      if (m_pInfoBarText) m_pInfoBarText->SetText("");
      m_bInfoClear = false;
      m_bInfoSticky = false;
    }
  }

  if (m_pPanelInfoBar) {
    // The background alpha runs opposite to the text. Fade 0 gives whole 256, alpha clamped to 1;
    // fade 191.25 gives whole 64, alpha about 0.25.
    const int32_t whole = static_cast<int32_t>(256.0f - m_InfoFade);
    m_pPanelInfoBar->SetColor(1.0f, 1.0f, 1.0f, std::min(1.0f, static_cast<float>(whole) / 255.0f));
    // Visibility is rewritten every frame here, overriding ShowInfoBar and HideInfoBar.
    m_pPanelInfoBar->SetIsVisible(whole != 0);
  }
  if (m_pInfoBarText) {
    // At full fade the text alpha is 191.25 / 255 = 0.75.
    m_pInfoBarText->SetColor(1.0f, 1.0f, 1.0f, m_InfoFade / 255.0f);
    m_pInfoBarText->SetTextColor(1.0f, 1.0f, 1.0f, m_InfoFade / 255.0f);
  }

  TickInventoryBar(dt);

  // A bubble shown with zero or negative seconds never counts down and stays until hidden
  // explicitly.
  if (m_TextBubbleTimer > 0.0f) {
    m_TextBubbleTimer -= dt;
    if (m_TextBubbleTimer <= 0.0f) HideTextBubble();
  }
  // The journal ticks only while its panel is visible.
  if (m_pJournal && Visible(m_pJournal->GetPanel())) m_pJournal->Tick(dt);
  if (m_pTutorial) m_pTutorial->Tick(dt);
}

// ------------------------------------------------------------------ info bar

void ZAVGameUI::SetInfoBarText(const std::string& text, bool sticky, bool force) {
  // Both the bar and its text widget are needed; otherwise every request is ignored.
  if (!m_pInfoBarText || !m_pPanelInfoBar) return;
  if (!text.empty()) {
    // While sticky text shows, plain text is dropped. Sticky or forced text replaces it without
    // touching fade or a pending clear; only sticky text restarts the timer.
    if (m_bInfoSticky) {
      if (!sticky && !force) return;
      m_pInfoBarText->SetText(text);
      if (sticky) m_InfoTimer = m_InfoDisplayTime;
      return;
    }
    // Fresh text cancels any pending clear, fades toward full and restarts the display timer.
    m_pInfoBarText->SetText(text);
    m_bInfoClear = false;
    m_InfoFadeTarget = kInfoBarFull;
    m_InfoTimer = m_InfoDisplayTime;
    m_bInfoSticky = sticky;
    return;
  }
  // An empty text waits for the timer in Tick unless forced. Forcing zeroes the timer, so the
  // countdown never runs, and clears everything now.
  m_bInfoClear = true;
  if (force) {
    m_InfoFadeTarget = 0.0f;
    m_InfoTimer = 0.0f;
    m_bInfoSticky = false;
    m_pInfoBarText->SetText("");
  }
}

std::string ZAVGameUI::GetInfoBarText() const { return m_pInfoBarText ? m_pInfoBarText->GetSourceText() : std::string(); }

void ZAVGameUI::ShowInfoBar() {
  if (!m_pPanelInfoBar) return;
  m_pPanelInfoBar->SetIsVisible(true);
  // Tick decides visibility from the fade, so the bar is placed on screen here.
  m_pPanelInfoBar->SetPosition(math::Vec2(0.0f, 0.829f));
}

void ZAVGameUI::HideInfoBar() {
  if (!m_pPanelInfoBar) return;
  m_pPanelInfoBar->SetIsVisible(false);
  // Moving the bar off screen is what keeps it out of view, since Tick turns visibility back on
  // each frame.
  m_pPanelInfoBar->SetPosition(math::Vec2(0.0f, -1.0f));
}

// ------------------------------------------------------------------ bubbles and tooltips

void ZAVGameUI::ShowTextBubble(float x, float y, const std::string& text, const std::string& portrait, float seconds) {
  if (!m_pTextBubble) return;
  // Only the background widget is moved; the text and portrait stay where the panel file puts
  // them.
  if (m_pTextBubbleBG) m_pTextBubbleBG->SetPosition(math::Vec2(x, y));
  if (m_pTextBubbleText) m_pTextBubbleText->SetText(text);
  if (m_pTextBubblePortrait) {
    m_pTextBubblePortrait->SetImage(0, portrait);
    // The portrait is resized to whatever image was given.
    m_pTextBubblePortrait->SizeToImage();
  }
  m_pTextBubble->SetIsVisible(true);
  // Tick hides the bubble when this runs out.
  m_TextBubbleTimer = seconds;
  ui::GetUIMan().PushPanelToFront(m_pTextBubble);
}

bool ZAVGameUI::IsTextBubbleVisible() const { return Visible(m_pTextBubble); }

void ZAVGameUI::HideTextBubble() {
  if (m_pTextBubble) m_pTextBubble->SetIsVisible(false);
}

void ZAVGameUI::ShowFairyTextBubble(const std::string& text) {
  if (!m_pFairyTextBubble) return;
  if (m_pFairyText) m_pFairyText->SetText(text);
  // No timer: the fairy bubble stays until HideFairyTextBubble, which OnHintButton also calls.
  m_pFairyTextBubble->SetIsVisible(true);
  ui::GetUIMan().PushPanelToFront(m_pFairyTextBubble);
}

bool ZAVGameUI::IsFairyTextBubbleVisible() const { return Visible(m_pFairyTextBubble); }

void ZAVGameUI::HideFairyTextBubble() {
  if (m_pFairyTextBubble) m_pFairyTextBubble->SetIsVisible(false);
}

void ZAVGameUI::SetTooltipText(const std::string& text) {
  if (m_pTooltipText) m_pTooltipText->SetText(text);
}

bool ZAVGameUI::UpdateTooltip(const math::Vec2& point) {
  // The first widget hit wins. Over the bottom panel the tooltip is emptied but true is still
  // returned, so callers treat the pointer as over the HUD.
  if (m_pJournalBtn && m_pJournalBtn->HitTest(point)) {
    SetTooltipText("TOOLTIP_JOURNAL_TXT");
  } else if (m_pMenuBtn && m_pMenuBtn->HitTest(point)) {
    SetTooltipText("TOOLTIP_MENU_TXT");
  } else if (m_pHintBtn && m_pHintBtn->HitTest(point)) {
    SetTooltipText("TOOLTIP_FAIRY_TXT");
  } else if (m_pPanelBottom && m_pPanelBottom->HitTest(point)) {
    SetTooltipText("");
  } else {
    return false;
  }
  return true;
}

// ------------------------------------------------------------------ pop-ups and journals

bool ZAVGameUI::IsPopupOpen() {
  // Not const: IsPauseMenuOpen also reorders panels, so every call can raise the pause menu.
  return IsTextBubbleVisible() || Visible(m_pGenericPopup) || Visible(m_pFoundRake) || Visible(m_pYesNo) ||
         IsJournalVisible() || IsPauseMenuOpen() || IsHelpOpen();
}

void ZAVGameUI::ShowSaveNotice() {
  GameRMS* rms = GetRMS();
  // Skipped while the message pop-up is animating, any pop-up is open or the tutorial runs; the
  // notice stays for a later call.
  if (!rms || !m_pGenericPopup || m_pGenericPopup->HasAnimation() || IsPopupOpen() || IsTutorialActive()) return;
  const std::string key = rms->TakeNotice();
  // A key X is wrapped into the console command START_GENERIC_POPUP("X_TXT").
  if (!key.empty()) console::Console::GetInstance().Do("START_GENERIC_POPUP(\"" + key + "_TXT\")");
}

bool ZAVGameUI::IsPauseMenuOpen() {
  if (!Visible(m_pPause)) return false;
  ui::UIManager& ui = ui::GetUIMan();
  // Raises the open pause menu, then settings and language in turn, so the later panels end above
  // it.
  ui.PushPanelToFront(m_pPause);
  if (Visible(m_pSettings)) ui.PushPanelToFront(m_pSettings);
  if (Visible(m_pLanguage)) ui.PushPanelToFront(m_pLanguage);
  return true;
}

bool ZAVGameUI::IsHelpOpen() const { return Visible(m_pHelp); }

bool ZAVGameUI::IsJournalVisible() const {
  // Both journals must exist, yet only the main journal's panel decides visibility.
  if (!m_pJournal || !m_pJournalMagicRunes) {
    LOG_WARNING << "m_pJournal not initialized in ZAVGameUI::IsJournalVisible()";
    return false;
  }
  return Visible(m_pJournal->GetPanel());
}

void ZAVGameUI::HideJournal() {
  if (!m_pJournalMagicRunes) {
    LOG_WARNING << "m_pJournalMagicRunes not initialized in ZAVGameUI::HideJournal()";
    return;
  }
  if (!m_pJournal) {
    LOG_WARNING << "m_pJournal not initialized in ZAVGameUI::HideJournal()";
    return;
  }
  if (!m_pGame) {
    LOG_WARNING << "m_pGame not initialized in ZAVGameUI::HideJournal()";
    return;
  }
  for (ZAVJournal* journal : {m_pJournal, static_cast<ZAVJournal*>(m_pJournalMagicRunes)})
    if (journal->GetPanel() && journal->GetPanel()->HasAnimation()) return;
  HideJournalsAndDim();
}

void ZAVGameUI::HideJournalsAndDim() {
  m_pJournal->Hide();
  m_pJournalMagicRunes->Hide();
  m_pGame->RemoveDimRequest(this);
}

void ZAVGameUI::CloseJournalOnOutsideClick(int32_t, const math::Vec2& point) {
  // The main journal closes through HideJournal, which waits for animations and drops the dim
  // request. The runes journal is hidden directly, leaving the dim request as it is.
  if (m_pJournal && Visible(m_pJournal->GetPanel()) && !m_pJournal->IsOverJournal(point)) HideJournal();
  if (m_pJournalMagicRunes && Visible(m_pJournalMagicRunes->GetPanel()) && !m_pJournalMagicRunes->IsOverJournal(point))
    m_pJournalMagicRunes->Hide();
}

void ZAVGameUI::SetJournalButtonNormal() {
  if (!m_pJournalBtn) return;
  m_pJournalBtn->SetPosition(math::Vec2(0.015625f, 0.835938f));
  m_pJournalBtn->SetImage(0, "btn_map_off");
  m_pJournalBtn->SetImage(1, "btn_map_on");
  m_pJournalBtn->SizeToImage();
  m_bJournalHighlight = false;
}

void ZAVGameUI::SetJournalButtonHighlighted() {
  if (!m_pJournalBtn) return;
  // The highlighted button sits 0.03 higher than the normal one, and Tick emits the journal effect
  // while the flag is set.
  m_pJournalBtn->SetPosition(math::Vec2(0.015625f, 0.805938f));
  m_pJournalBtn->SetImage(0, "btn_map2_off");
  m_pJournalBtn->SetImage(1, "btn_map2_on");
  m_pJournalBtn->SizeToImage();
  m_bJournalHighlight = true;
}

bool ZAVGameUI::IsTutorialActive() const { return m_pTutorial && m_pTutorial->IsActive(); }

bool ZAVGameUI::IsMinigameRunning() const { return m_pGame && m_pGame->IsMinigameRunning(); }

void ZAVGameUI::UpdateNavigationArrows() {
  if (!m_pGame) {
    LOG_WARNING << "m_pGame not initialized in ZAVGameUI::UpdateNavigationArrows()";
    return;
  }
  // Leaves the cursor as it is during a close-up, minigame or dialogue.
  if (m_pGame->IsCloseUpShowing() || IsMinigameRunning() || m_pGame->IsDialogueOpen()) return;
  ZAVCursor& cursor = ZAVCursor::GetInstance();
  const math::Vec2& pointer = m_pGame->m_PointerPos;
  if (m_pJournal && Visible(m_pJournal->GetPanel())) {
    // With a journal open the hand shows outside it, where a click closes it.
    cursor.SetCursor(m_pJournal->IsOverJournal(pointer) ? ZAVCursor::NORMAL : ZAVCursor::HAND);
    return;
  }
  if (m_pJournalMagicRunes && Visible(m_pJournalMagicRunes->GetPanel())) {
    cursor.SetCursor(m_pJournal && m_pJournal->IsOverJournal(pointer) ? ZAVCursor::NORMAL : ZAVCursor::HAND);
    return;
  }
  int32_t kind = ZAVCursor::NORMAL;
  ZAVGameItem* hovered = m_pGame->m_pHoveredItem;
  // An item cursor needs no drag, no pop-up, a hovered item and a pointer away from the HUD.
  // UpdateTooltip also sets the tooltip.
  if (!m_pGame->IsDraggingInventoryItem() && !IsPopupOpen() && hovered && !UpdateTooltip(pointer)) {
    const ItemData* record = hovered->m_pItemData;
    if (record && !m_pGame->ItemExists(record->GameItem)) {
      const int32_t itemKind = ZAVCursor::GetKindByName(record->Cursor);
      // Inventory items and unknown cursor names keep the normal cursor.
      if (!record->IsInventoryItem && itemKind != ZAVCursor::UNKNOWN) kind = itemKind;
    }
  }
  cursor.SetCursor(kind);
}

void ZAVGameUI::SetItemText(const std::string& text) {
  if (m_pItemText) m_pItemText->SetText(text);
}

void ZAVGameUI::SetItemQuantityText(const std::string& text) {
  if (m_pItemQuantity) m_pItemQuantity->SetText(text);
}

void ZAVGameUI::ShowItemPanel() {
  if (m_pItemPanel) m_pItemPanel->SetIsVisible(true);
}

void ZAVGameUI::SetHiddenObjectPanelVisible(bool visible) {
  if (m_pInventoryHO) m_pInventoryHO->SetIsVisible(visible);
}

// ------------------------------------------------------------------ hint button

void ZAVGameUI::WireHintButton() {
  if (!m_pHintBtn) return;
  // Bound with this as receiver; OnHintReleased casts it back. The destructor empties the handler.
  m_pHintBtn->SetEventHandler(ui::EVENT_LMB_RELEASE, ui::EventHandler{this, &ZAVGameUI::OnHintReleased});
  // Shown only when the fairy-earned variable is exactly 1.
  m_pHintBtn->SetIsVisible(ZAVVars::GetInt(ZAVVars::kFairyEarned) == 1);
}

void ZAVGameUI::OnHintReleased(void* receiver, int32_t, ui::UIWidget*) { static_cast<ZAVGameUI*>(receiver)->OnHintButton(); }

void ZAVGameUI::ApplyHintLook(bool charged) {
  if (!m_pHintBtn) return;
  // The charged look sits 0.04 higher (y 0.802536 against 0.842536).
  const char* image = charged ? "ui_fairy2_on" : "ui_fairy_off";
  m_pHintBtn->SetPosition(math::Vec2(0.902336f, charged ? 0.802536f : 0.842536f));
  // All three image states get the same image, so the button looks the same in every state.
  for (int32_t state = 0; state < 3; ++state) m_pHintBtn->SetImage(state, image);
  m_pHintBtn->SizeToImage();
  if (m_pHintProgress) {
    // The progress fill uses the button's image and size so it lies over the button.
    m_pHintProgress->SetFullImage(image);
    m_pHintProgress->SetSize(m_pHintBtn->GetSize());
  }
}

void ZAVGameUI::ShowFairy() {
  if (!m_pHintBtn) return;
  m_pHintBtn->SetIsVisible(true);
  ApplyHintLook(true);
  // Leaves m_bHintReady unset; a full charge alone already passes OnHintButton's check.
  m_HintCharge = m_HintFullCharge;
}

bool ZAVGameUI::IsHintButtonVisible() const { return Visible(m_pHintBtn); }

void ZAVGameUI::TickHintButton(float dt) {
  // Needs a visible button and a progress widget.
  if (!Visible(m_pHintBtn) || !m_pHintProgress) return;
  // Charging pauses while a hint is active.
  if (!m_pGame || !m_pGame->IsHintActive()) {
    if (m_HintCharge < m_HintFullCharge) {
      // Charge in milliseconds. At 60 frames a second it gains about 16.7 per frame, so 30000
      // fills in about 30 seconds.
      m_HintCharge += dt * 1000.0f;
      if (m_HintCharge >= m_HintFullCharge) {
        m_HintCharge = m_HintFullCharge;
        m_bHintReady = true;
        ApplyHintLook(true);
      }
      ZAVVars::SetInt(kVarHintCharge, static_cast<int32_t>(m_HintCharge));
    } else if (m_pFairyChargeEffect) {
      m_pFairyChargeEffect->Emit(dt, kFairyEffectPos, kNoArea);
    }
  }
  // Progress runs from 0 to 1 as charge over full charge.
  m_pHintProgress->SetProgress(m_HintCharge / m_HintFullCharge);
}

void ZAVGameUI::OnHintButton() {
  // Ignored while input is blocked or the game is not idle.
  if (!m_pGame || m_pGame->m_bInputBlocked || !m_pGame->IsIdle()) return;
  if (m_HintCharge < m_HintFullCharge && !m_bHintReady) return;
  if (IsTutorialActive()) return;
  if (IsFairyTextBubbleVisible()) HideFairyTextBubble();
  // Only a found hint spends the charge; when none is found the charge is kept and the player is
  // told.
  if (m_pGame->FindHint(false)) {
    m_bHintReady = false;
    m_HintCharge = 0.0f;
    ApplyHintLook(false);
    return;
  }
  if (!IsTutorialActive() && m_pGenericPopup && !m_pGenericPopup->HasAnimation())
    console::Console::GetInstance().Do("START_GENERIC_POPUP(\"NO_HINTS_TXT\")");
}
