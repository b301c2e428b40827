/*
 * Runs one room of the game world: loading it, ticking it each frame, drawing it, and routing
 * input to the background editor, tutorial, dialogue, close-up, minigame or room items, roughly in
 * that order of priority. Load calls Init, then ZAVLevel::Load, then Tick(0), so the HUD, light
 * layer and panels exist before the first frame. Tick, input handlers and SkipMinigame each open a
 * UIManager DispatchScope, so endings triggered by scripts wait until the call returns. The screen
 * darkening is shared through m_DimRequests, keyed by owner pointers (minigame, close-up,
 * dialogue) that must be removed before those owners are deleted. Minigames use two slots: a
 * replaced minigame moves to the previous slot until it reports ready to close.
 */
#include "game/zav_game.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "audio/audio_manager.h"
#include "foundation/console.h"
#include "foundation/game_application.h"
#include "foundation/log.h"
#include "foundation/mouse_manager.h"
#include "foundation/random.h"
#include "foundation/script_constants.h"
#include "foundation/strman.h"
#include "foundation/write_lua.h"
#include "game/game_inventory.h"
#include "game/item_database.h"
#include "game/zav_cursor.h"
#include "game/zav_dev_panels.h"
#include "game/zav_dialogue.h"
#include "game/zav_game_item.h"
#include "game/zav_game_state.h"
#include "game/zav_game_ui.h"
#include "game/zav_game_zoomin.h"
#include "game/zav_journal.h"
#include "game/zav_rms.h"
#include "game/zav_tutorial.h"
#include "game/zav_vars.h"
#include "gameflow/game_flow_manager.h"
#include "graphics/font_manager.h"
#include "minigame/minigame_factory.h"
#include "minigame/zav_animation.h"
#include "minigame/zav_minigame_base.h"
#include "minigame/zav_render_helper.h"
#include "scene/bg_editor.h"
#include "scene/bg_scene.h"
#include "scene/light_layer.h"
#include "scene/lightning.h"
#include "scene/part2d.h"
#include "scene/part2d_cache.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

namespace {

// Indices into ZAVVars: a profile flag for the first-help bubble and one for the skip warning; the
// third is a sound index for PlaySound.
constexpr int32_t kVarFirstHelpShown = 28;
constexpr int32_t kVarSkipWarningSeen = 52;
constexpr int32_t kSoundHint = 10;

// Null when the state registered as "game" is missing or is not a ZAVGameState, because of the
// dynamic_cast.
ZAVGameState* FindGameState() {
  return dynamic_cast<ZAVGameState*>(gameflow::GameFlowManager::GetInstance().Find("game"));
}

bool IsCheating() { return g_pGameApp && g_pGameApp->IsCheating(); }

bool IsVisible(const ui::UIWidget* w) { return w && w->GetIsVisible(); }

// Reuses a panel that is already loaded under this name and loads it from the file only otherwise,
// so repeated Init calls do not add duplicates.
ui::UIWidget* PanelOrLoad(const std::string& name, const std::string& file) {
  ui::UIWidget* panel = ui::GetUIMan().GetPanel(name);
  return panel ? panel : ui::GetUIMan().AddPanel(file);
}

}  // namespace

void ZAVGame::PlaySound(int32_t index) {
  if (audio::AudioManager* audio = audio::AudioManager::GetInstance()) audio->PlaySoundByIndex(index, true, 1.0f);
}

// Every later use of m_pAnimations in Tick assumes this list exists, so it is created once here
// rather than in Init.
ZAVGame::ZAVGame() : m_pAnimations(std::make_unique<ZAVAnimationList>()) {}

// Weak references are invalidated first, and the cached hint effect is handed back to the cache
// before owned objects go. Exit runs only if Shutdown did not already clear m_pMinigame.
ZAVGame::~ZAVGame() {
  InvalidateWeakRefs();
  part2d::Part2DCache::GetInstance().Release(m_pHintEffect);
  m_pHintEffect = nullptr;
  if (m_pMinigame) m_pMinigame->Exit();
  DeleteOwned();
}

void ZAVGame::SaveExtra(WriteLua& writer) {
  writer.BeginTable("Level");
  writer.WriteString("Name", m_RoomTitle);
  writer.WriteString("Music", m_MusicName);
  writer.EndTable(false);
}

// Init runs before the level data loads, so the room's items are added to a fresh HUD and light
// layer. Tick(0) afterwards settles ready, hover and HUD state before the first real frame.
bool ZAVGame::Load(const std::string& path) {
  Init();
  m_bSaveOnDestroy = true;
  if (!ZAVLevel::Load(path)) return false;
  // Only a room that loaded is where Continue goes back to.
  if (ZAVRMS* rms = ZAVRMS::GetInstance()) rms->SetRoomPath(path);
  Tick(0.0f);
  return true;
}

// Returns null, without logging, for a null panel. A missing widget is logged and also returns
// null, so callers must check.
ui::UIWidget* ZAVGame::FindIn(ui::UIWidget* panel, const std::string& name) const {
  if (!panel) return nullptr;
  ui::UIWidget* w = panel->GetWidgetByName(name);
  if (!w) LOG_WARNING << "Can't find widget " << name << "in panel " << panel->GetName();
  return w;
}

// Safe to call again: dev panels are created once, but the light layer is deleted and rebuilt each
// time with one white light at the origin. Tick later moves that light.
void ZAVGame::Init() {
  CancelDrag();
  m_IdleCounter.Start(60.0f);
  ui::UIManager& man = ui::GetUIMan();
  if (!m_pDevPanels) m_pDevPanels = std::make_unique<ZAVDevPanels>(this);
  m_pDevPanels->Init();
  delete m_pLightLayer;
  m_pLightLayer = new vfx::LightLayer();
  // The sizes passed here are used as given; Tick renders the lights into this layer, and Render
  // composites it.
  m_pLightLayer->Create(1024, 1024, 32);
  m_pLight = m_pLightLayer->AddLight("decals/light.png", math::Vec2(0.0f, 0.0f), 0xFFFFFFFFu, true);
  SetupScreen();
  m_pPausePanel = PanelOrLoad("pause", "ui/pause.ui");
  m_pSettingsPanel = PanelOrLoad("settings", "ui/settings.ui");
  if (ui::UIWidget* tutorial = man.GetWidget("tutorial_popup")) tutorial->SetIsVisible(false);
  if (!m_pHintEffect) m_pHintEffect = part2d::Part2DCache::GetInstance().Acquire("effects/tutorial.p2d");
  // The debug console is a developer tool: open to a cheating profile in its rooms only.
  console::Console::GetInstance().SetDisabled(!IsCheating());
}

// A close-up world skips all of this, so it never creates or shows its own HUD. The dark sprite
// starts fully transparent, and Render later writes the alpha from m_Darkening.
void ZAVGame::SetupScreen() {
  if (IsCloseUp()) return;
  if (!m_pUI) m_pUI = new ZAVGameUI(this);
  m_pUI->Show();
  m_DarkSprite.Create("ui_img/black_bg.png", math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f), false);
  m_DarkSprite.SetPlacement(math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f), 0.0f, 0x00FFFFFFu);
  ui::UIManager& man = ui::GetUIMan();
  m_pGameScreen = man.GetPanel("game_screen");
  m_pMinigameControlPanel = FindIn(m_pGameScreen, "minigame_control_panel");
  m_pFoundItemPopup = man.GetWidget("found_rake");
  if (m_pDevPanels) m_pDevPanels->SetupScreen();
}

void ZAVGame::HidePauseMenu() {
  if (IsCloseUp()) return;
  if (m_pUI) m_pUI->Hide();
  if (ui::UIWidget* pause = ui::GetUIMan().GetWidget("pause")) pause->SetIsVisible(false);
}

// Each pointer is deleted and then nulled, so a second call (Shutdown followed by the destructor)
// deletes nothing twice.
void ZAVGame::DeleteOwned() {
  // The found-item pop-up's OK button must not call a world that is gone.
  if (m_bPromptHandlerSet && m_pFoundItemPopup)
    if (ui::UIWidget* ok = m_pFoundItemPopup->GetWidgetByName("PromptOK"))
      ok->SetEventHandler(ui::EVENT_LMB_RELEASE, ui::EventHandler{});
  m_bPromptHandlerSet = false;
  // In a close-up m_pUI is not owned by this world, so it is only cleared, not deleted.
  if (!m_bIsCloseUp) delete m_pUI;
  m_pUI = nullptr;
  delete m_pRenderHelper;
  m_pRenderHelper = nullptr;
  delete m_pPrevRenderHelper;
  m_pPrevRenderHelper = nullptr;
  delete m_pMinigame;
  m_pMinigame = nullptr;
  delete m_pPrevMinigame;
  m_pPrevMinigame = nullptr;
  delete m_pDialogue;
  m_pDialogue = nullptr;
  delete m_pLightLayer;
  m_pLightLayer = nullptr;
  m_pLight = nullptr;
  if (m_pAnimations) m_pAnimations->Clear();
  delete m_pCloseUp;
  m_pCloseUp = nullptr;
}

// The minigame gets Exit here and is deleted before DeleteOwned, which leaves m_pMinigame null so
// the destructor will not exit it a second time.
void ZAVGame::Shutdown() {
  if (m_pDevPanels) m_pDevPanels->Shutdown();
  m_HintTargetRadius = 1.0f;
  if (m_pAnimations) m_pAnimations->Clear();
  if (!IsCloseUp()) HidePauseMenu();
  if (m_pMinigame) m_pMinigame->Exit();
  // Exit ran: the destructor must not run it again.
  delete m_pRenderHelper;
  m_pRenderHelper = nullptr;
  delete m_pMinigame;
  m_pMinigame = nullptr;
  DeleteOwned();
  m_DimRequests.clear();
  m_pLastClickedItem = nullptr;
}

// Case-insensitive match on the items' m_Name, and an empty name never matches. Callers pass a
// record's GameItem to ask whether that item is already in the room.
bool ZAVGame::ItemExists(const std::string& name) const {
  if (name.empty()) return false;
  return std::any_of(m_Items.begin(), m_Items.end(),
                     [&](const ZAVGameItem* item) { return lang::EqualNoCase(item->m_Name, name); });
}

bool ZAVGame::IsDevPanelVisible() const { return m_pDevPanels && m_pDevPanels->IsAnyVisible(); }

bool ZAVGame::IsPopupOpen() const { return m_pUI && m_pUI->IsPopupOpen(); }

ZAVTutorial* ZAVGame::GetTutorial() const { return m_pUI ? m_pUI->GetTutorial() : nullptr; }

// The journal or a running dialogue makes the world busy whatever m_bReady says; otherwise
// m_bReady comes from the last Tick.
bool ZAVGame::IsIdle() const {
  if (m_pUI && m_pUI->IsJournalVisible()) return false;
  if (m_pDialogue) return false;
  return m_bReady;
}

// A close-up that is closing or has faded out no longer counts as showing, even though m_pCloseUp
// is still set until CloseCloseUp.
bool ZAVGame::IsCloseUpShowing() const { return m_pCloseUp && !m_pCloseUp->m_bClosing && !m_pCloseUp->m_bFadedOut; }

void ZAVGame::SetInfoBarText(const std::string& text, bool sticky, bool force) {
  m_InfoBarText = text;
  if (m_pUI) m_pUI->SetInfoBarText(text, sticky, force);
}

bool ZAVGame::IsTextBubbleVisible() const { return m_pUI && m_pUI->IsTextBubbleVisible(); }

void ZAVGame::BringHUDToFront() {
  if (m_pUI) m_pUI->BringToFront();
}

void ZAVGame::ShowFairyTextBubble(const std::string& text) {
  if (m_pUI) m_pUI->ShowFairyTextBubble(text);
}

void ZAVGame::SlideInventoryIn() {
  if (m_pUI) m_pUI->SetInventoryBarShown(true);
}

// The format %.2d pads the random number to two digits, so a roll of 3 gives FAIL_SUBMIT_03_TXT;
// the result is a string key for the info bar.
void ZAVGame::ShowRandomSubmitFailText() {
  char text[32];
  std::snprintf(text, sizeof(text), "FAIL_SUBMIT_%.2d_TXT", math::Random::GetInstance().RandInt(1, 5));
  if (m_pUI) SetInfoBarText(text, true, false);
}

// Rolls 1 to 10, so keys run from FAIL_01_TXT to FAIL_10_TXT, which still fit the 32-byte buffer.
void ZAVGame::ShowRandomFailText() {
  char text[32];
  std::snprintf(text, sizeof(text), "FAIL_%.2d_TXT", math::Random::GetInstance().RandInt(1, 10));
  if (m_pUI) SetInfoBarText(text, true, false);
}

// Recomputes the hovered item and the info-bar text from m_PointerPos each tick, after Tick has
// cleared m_pHoveredItem.
void ZAVGame::UpdateHover() {
  ZAVTutorial* tutorial = GetTutorial();
  const bool popup = IsPopupOpen();
  // While a minigame blocks the room, only the text is cleared (unless the HUD is showing a
  // hovered name), and no room item can be hovered.
  if (m_pMinigame && m_pMinigame->IsBlockingRoom()) {
    if (!m_pUI || !m_pUI->ShowHoveredItemName()) {
      if (m_pUI) m_pUI->SetTooltipText("");
      SetInfoBarText("", false, false);
    }
    return;
  }
  if (m_pUI && m_pUI->ShowHoveredItemName()) return;
  // True when no tutorial is active; during a tutorial, only points inside its spotlight count.
  const bool spotlight = !(tutorial && tutorial->IsActive()) || tutorial->IsPointInSpotlight(m_PointerPos);
  SetInfoBarText("", false, false);
  if (m_pUI) m_pUI->SetTooltipText("");
  const bool journal = m_pUI && m_pUI->IsJournalVisible();
  const bool overButton = m_pUI && m_pUI->UpdateTooltip(m_PointerPos);
  if (!m_pDialogue && spotlight && !journal && !overButton) {
    ZAVGameItem* hovered = FindItemAt(m_PointerPos);
    m_pHoveredItem = hovered;
    if (hovered) {
      const ItemData* record = hovered->m_pItemData;
      // The name shows only for an item whose GameItem is not already in the room, is not hidden,
      // and only while no close-up is showing and no popup is open.
      if (record && !ItemExists(record->GameItem) && !record->IsHidden && !IsCloseUpShowing() && !popup) {
        SetInfoBarText(record->Name, false, false);
        hovered->SetHovered(true);
      }
    }
  }
  // Clears hover on every item except the current one, and allows sparkles only on items whose
  // GameItem is not yet in the room.
  for (auto it = m_Items.rbegin(); it != m_Items.rend(); ++it) {
    ZAVGameItem* item = *it;
    if (item != m_pHoveredItem) item->SetHovered(false);
    item->m_bSparkleAllowed = item->m_pItemData && !ItemExists(item->m_pItemData->GameItem);
  }
}

void ZAVGame::Tick(float dt) {
  // Scripts the tick runs may end what runs here (the minigame, the dialogue, the close-up, the
  // room itself): such ends wait until it returns. The same holds for the input below.
  ui::UIManager::DispatchScope scope(ui::GetUIMan());
  // A minigame's input block is copied into m_bInputBlocked every tick until EndMinigame clears
  // both.
  if (m_bMinigameInputBlock) m_bInputBlocked = true;
  // 1. Ready unless room scripts, a waiting world script or a starting minigame hold the room.
  m_bReady = true;
  // The hold counts down only while it has time left, and the room becomes ready again only once
  // the remaining time drops below zero.
  if (m_ScriptHold.GetRemaining() > 0.0f) {
    m_ScriptHold.Advance(dt);
    m_bReady = m_ScriptHold.GetRemaining() < 0.0f;
  }
  if (m_pMinigame && !m_pMinigame->m_bInputAllowed) m_bReady = false;

  // 2. The fairy's bubble or the pause panel freeze the rest of the world.
  if ((m_pUI && m_pUI->IsFairyTextBubbleVisible()) || IsVisible(m_pPausePanel)) {
    // The room reports ready but returns early, so animations, items, minigame closing, darkening
    // and the close-up all stay frozen for this tick.
    m_bReady = true;
    if (IsPopupOpen()) ZAVCursor::GetInstance().SetCursor(0);
    return;
  }

  // 3. The world script.
  if (!m_WorldScript.empty()) {
    // The room stays not ready while a world script waits. When its counter runs out, the script
    // is handed to GameFlowManager with a tiny delay and cleared, so it is queued only once.
    m_WorldScriptCounter.Advance(dt);
    m_bReady = false;
    if (m_WorldScriptCounter.GetRemaining() < 0.0f) {
      gameflow::GameFlowManager::GetInstance().DelayScript(m_WorldScript, 0.001f, "");
      m_WorldScript.clear();
    }
  }

  m_pAnimations->Update(dt);
  if (m_pDialogue) ZAVCursor::GetInstance().SetCursor(0);

  // Cleared before Update so that UpdateHover below sets it again only for an item that is still
  // under the pointer.
  m_pHoveredItem = nullptr;
  if (!IsPopupOpen()) Update(dt);
  // The room deletes items that finished fading out after a pickup.
  if (m_pLastClickedItem && std::find(m_Items.begin(), m_Items.end(), m_pLastClickedItem) == m_Items.end())
    m_pLastClickedItem = nullptr;

  // The info bar hides while the current background is in its editor, and shows again otherwise.
  if (background::BGScene* scene = GetCurrentScene()) {
    if (m_pUI) {
      if (scene->GetEditor())
        m_pUI->HideInfoBar();
      else
        m_pUI->ShowInfoBar();
    }
  }

  UpdateHover();

  // 9. Minigames that asked to close.
  if (m_pMinigame && m_pMinigame->IsReadyToClose()) EndMinigame();
  // The previous minigame gets its own closing pass, tearing down its render helper before Exit
  // and delete.
  if (m_pPrevMinigame && m_pPrevMinigame->IsReadyToClose()) {
    delete m_pPrevRenderHelper;
    m_pPrevRenderHelper = nullptr;
    m_pPrevMinigame->Exit();
    delete m_pPrevMinigame;
    m_pPrevMinigame = nullptr;
  }

  // 10. Darkening follows the strongest request, falling slower than it rises.
  if (m_DimRequests.empty()) {
    // With no requests, the darkening fades at 1.25 per second down to zero. Otherwise it snaps
    // down to the strongest request if above it, or rises by dt per second up to it. For example,
    // 0 rising to 0.75 takes about 0.75 s.
    m_Darkening = std::max(0.0f, m_Darkening - 1.25f * dt);
  } else {
    float target = 0.0f;
    for (const auto& request : m_DimRequests) target = std::max(target, request.second);
    m_Darkening = m_Darkening > target ? target : std::min(target, m_Darkening + dt);
  }

  // 11. The close-up, which ticks the shared HUD while it is open.
  if (m_pCloseUp) {
    m_pCloseUp->Tick(dt);
    // A countdown of -1 means none is running, as set by CloseCloseUp. Once faded out with no
    // pickup flights, the countdown becomes 0, so the close-up is closed in this same tick.
    if (m_pCloseUp && m_pCloseUp->m_bFadedOut && !(m_pUI && m_pUI->HasPickupFlights())) m_CloseCountdown = 0.0f;
    // The countdown runs once the close-up has faded out: at once without flights, else until
    // they land or its time is up.
    if (m_pCloseUp && m_pCloseUp->m_bFadedOut && m_CloseCountdown >= 0.0f) {
      if (ZAVTutorial* tutorial = GetTutorial()) tutorial->OnViewClosed(m_pCloseUp->m_Name);
      m_CloseCountdown -= dt;
      if (m_CloseCountdown <= 0.0f) CloseCloseUp();
    }
  } else if (m_pUI) {
    // The HUD is ticked here only when there is no close-up, since the close-up ticks it itself.
    m_pUI->Tick(dt);
  }

  // 12. The light follows its position, or the pointer when it has none.
  if (m_bLightEnabled && m_pLight) {
    // An m_LightPos of exactly (0, 0) means the light has no position of its own, so it tracks the
    // pointer.
    const math::Vec2 at = (m_LightPos.x == 0.0f && m_LightPos.y == 0.0f) ? m_PointerPos : m_LightPos;
    m_pLight->m_X = at.x;
    m_pLight->m_Y = at.y;
    if (m_pLightLayer) m_pLightLayer->RenderLights(math::Vec2(0.0f, 0.0f), 1.0f);
  }

  // 13. The dialogue.
  if (m_pDialogue) {
    m_pDialogue->Update(dt);
    if (!m_pMinigame) ZAVCursor::GetInstance().SetCursor(0);
    // End scripts run while the dialogue still exists; its dim request is removed by the same
    // pointer before it is deleted.
    if (m_pDialogue->IsDone()) {
      m_pDialogue->RunEndScripts();
      RemoveDimRequest(static_cast<const void*>(m_pDialogue));
      delete m_pDialogue;
      m_pDialogue = nullptr;
    }
  }

  UpdateHintEffect(dt);
  if (IsPopupOpen()) ZAVCursor::GetInstance().SetCursor(0);

  // With no close-up showing and a dialogue running, the tick ends here, skipping the first-help
  // check.
  if (!IsCloseUpShowing()) {
    if (m_pDialogue) return;
    if (m_pUI) m_pUI->UpdateNavigationArrows();
  }

  // 16. The first-help bubble, once per profile after a minute without a release.
  if (!m_pDialogue && !m_pMinigame && !IsCloseUpShowing() && !IsPopupOpen() && m_pUI &&
      m_pUI->IsHintButtonVisible()) {
    // m_IdleCounter is started at 60 s in Init and reset to its duration on each accepted mouse
    // release.
    m_IdleCounter.Advance(dt);
    // FindHint(true) only tests that a hint target exists; it does not show a hint. The profile
    // flag is set so the bubble never shows again.
    if (m_IdleCounter.IsDone() && ZAVVars::GetInt(kVarFirstHelpShown) == 0 && FindHint(true)) {
      ZAVVars::SetInt(kVarFirstHelpShown, 1);
      m_pUI->ShowFairyTextBubble("HELP_POPUP_TXT");
    }
  }
}

void ZAVGame::Render() {
  // A faded-in minigame covers the room, so the items are not drawn under it; CoversScreen follows
  // the same rule.
  if (!(m_pMinigame && m_pMinigame->IsFadedIn())) RenderItems(nullptr, nullptr);
  if (m_Darkening > 0.0f) {
    // Maps darkening from 0 to 1 onto an alpha of 0 to 255, for example 0.75 → 191, and writes it
    // into the top byte while keeping the sprite's RGB.
    const uint32_t alpha = static_cast<uint32_t>(m_Darkening * 255.0f) & 0xFFu;
    m_DarkSprite.m_Color = (m_DarkSprite.m_Color & 0x00FFFFFFu) | (alpha << 24);
    m_DarkSprite.Render();
  }
  if (m_pCloseUp) m_pCloseUp->Render();
  if (m_bLightEnabled && m_pLightLayer) m_pLightLayer->Composite();
  RenderHintEffect();
}

bool ZAVGame::CoversScreen() const {
  return !(m_pMinigame && m_pMinigame->IsFadedIn()) && ZAVLevel::CoversScreen();
}

void ZAVGame::RenderOverlays() {
  if (!(m_pMinigame && m_pMinigame->IsFadedIn()) && m_pUI) m_pUI->Hook();
  // The held inventory icon is drawn at the mouse position unless a minigame that does not use the
  // inventory is open.
  if ((!m_pMinigame || m_pMinigame->UsesInventory()) && IsDraggingInventoryItem())
    GameInventory::GetInstance().RenderIconAt(m_HeldPos, input::MouseManager::GetInstance().GetPosition(), true, true,
                                              1.0f, 0.0f);
  if (m_pMinigame) m_pMinigame->RenderOverlay();
  RenderEditorStatus();
}

void ZAVGame::RenderMinigameOverlay() {
  if (m_pMinigame) m_pMinigame->RenderAboveHUD();
}

void ZAVGame::RenderEditorStatus() {
  background::BGScene* scene = GetCurrentScene();
  if (!m_bStatusLine || !scene) return;
  if (scene->GetEditor())
    FontManager::GetInstance().Print(math::Vec2(0.0f, 0.9f), "Editing BG %s", scene->GetFileName().c_str());
  else
    FontManager::GetInstance().Print(math::Vec2(0.0f, 0.9f), "BG %s selected [PgUp/PgDown]",
                                     scene->GetFileName().c_str());
}

// An owner holds at most one entry: a repeated request only raises its level, never lowers it, so
// RemoveDimRequest's single erase removes it fully.
void ZAVGame::AddDimRequest(const void* owner, float level) {
  for (auto& request : m_DimRequests) {
    if (request.first == owner) {
      request.second = std::max(request.second, level);
      return;
    }
  }
  m_DimRequests.emplace_back(owner, level);
}

void ZAVGame::RemoveDimRequest(const void* owner) {
  auto it = std::find_if(m_DimRequests.begin(), m_DimRequests.end(), [&](const auto& r) { return r.first == owner; });
  if (it != m_DimRequests.end()) m_DimRequests.erase(it);
}

// A new call replaces any world script still waiting, and restarts the countdown that Tick runs.
void ZAVGame::RunScriptDelayed(const std::string& text, float seconds) {
  m_WorldScript = text;
  m_WorldScriptCounter.Start(seconds);
}

// Clears the hint flag on the last clicked item, unloads and deletes the close-up after removing
// its dim request, and resets the countdown to -1.
void ZAVGame::CloseCloseUp() {
  if (!m_pCloseUp) return;
  if (m_pLastClickedItem && m_pLastClickedItem->m_pItemData) m_pLastClickedItem->m_pItemData->ShowHint = false;
  m_pCloseUp->Unload();
  RemoveDimRequest(static_cast<const void*>(m_pCloseUp));
  delete m_pCloseUp;
  m_pCloseUp = nullptr;
  m_CloseCountdown = -1.0f;
}

// ------------------------------------------------------------------ input

void ZAVGame::TogglePause(int32_t key) {
  // The current background sees the key first; while it is in its editor, the key goes no further.
  ui::UIManager::DispatchScope scope(ui::GetUIMan());
  background::BGScene* scene = GetCurrentScene();
  if (scene) {
    input::KeyState state;
    state.key = key;
    state.down = 1;
    state.changed = 1;
    scene->OnKeyDown(state);
    if (scene->GetEditor()) return;
  }
  bool toMinigame = true;
  switch (key) {
    // Any break from this case leaves toMinigame true, so the key still reaches an open minigame;
    // the early returns reach nobody.
    case 27: {
      if (m_pUI && m_pUI->IsJournalVisible()) {
        // The journal's pop-up hides at once here, so the world would be idle in the same
        // press: closing the journal is all this press does.
        m_pUI->HideJournal();
        return;
      }
      if (m_pGameScreen && !m_pGameScreen->GetIsVisible()) return;
      if (IsVisible(m_pFoundItemPopup) || IsVisible(m_pSettingsPanel) || !m_pPausePanel) break;
      // A busy world ignores the key entirely, rather than passing it on to the minigame.
      if (!IsIdle()) return;
      ZAVTutorial* tutorial = GetTutorial();
      if ((tutorial && tutorial->IsActive()) || m_bInputBlocked) break;
      CancelDrag();
      // The pause panel is toggled through console script, opening it when hidden and closing it
      // when shown; the key is then kept from the minigame.
      console::Console::GetInstance().Do(m_pPausePanel->GetIsVisible() ? "END_POPUP(\"pause\", \"SettingBG\")"
                                                                       : "START_POPUP(\"pause\", \"SettingBG\")");
      toMinigame = false;
      break;
    }
    case 33:
      ++m_CurrentScene;
      break;
    case 34:
      // Down from the first scene wraps to the last.
      if (!m_Scenes.empty()) {
        const size_t count = m_Scenes.size();
        // Adds count - 1 modulo count, which moves one step back with wrap. For example, with 3
        // scenes, index 0 gives 2, and an index of 5 first reduces to 2 and then gives 1.
        m_CurrentScene = static_cast<uint32_t>((m_CurrentScene % count + count - 1) % count);
      }
      break;
    case 68:
      m_bStatusLine = !m_bStatusLine;
      break;
    case 73:
    case 82:
      // The dev panels are told whether a close-up or a minigame is open.
      if (m_pDevPanels) m_pDevPanels->OnKeyDown(key, m_pCloseUp || m_pMinigame);
      break;
    case 120:
      // F9 saves the room's scenes under the save folder's "scenes/": a developer key. The scene's
      // name comes from the room's data: one that would leave the folder is refused.
      if (IsCheating() && g_pGameApp)
        for (background::BGScene* s : m_Scenes)
          if (const std::string path = s ? g_pGameApp->UserFilePath("scenes/" + s->GetFileName()) : std::string();
              !path.empty())
            s->Save(path);
      break;
    default:
      break;
  }
  if (toMinigame && m_pMinigame) m_pMinigame->OnKeyDown(key);
}

// Held keys follow the same order as key presses: the background first, then the minigame unless
// the editor holds the key.
void ZAVGame::OnKey(int32_t key) {
  ui::UIManager::DispatchScope scope(ui::GetUIMan());
  if (background::BGScene* scene = GetCurrentScene()) {
    input::KeyState state;
    state.key = key;
    state.down = 1;
    scene->OnKeyHeld(state);
    if (scene->GetEditor()) return;
  }
  if (m_pMinigame) m_pMinigame->OnKeyHeld(key);
}

void ZAVGame::OnMouseMove(const math::Vec2& from, const math::Vec2& to) {
  ui::UIManager::DispatchScope scope(ui::GetUIMan());
  // The pointer position is stored before any early return, so hover and the light follow it even
  // while the editor is open.
  m_PointerPos = to;
  if (background::BGScene* scene = GetCurrentScene()) {
    scene->OnMouseMove(from, to);
    if (scene->GetEditor()) return;
  }
  if (m_pCloseUp) m_pCloseUp->OnMouseMove(from, to);
  if (m_pDialogue) return;
  const float dx = to.x - from.x;
  const float dy = to.y - from.y;
  // A move longer than 0.002 arms the click that OnMouseUp otherwise swallows. For example, dx
  // 0.001 and dy 0.0015 give about 0.0018, which does not arm it.
  if (std::sqrt(dx * dx + dy * dy) > 0.002f) m_bClickArmed = true;
  if (m_pMinigame) {
    if (IsDraggingInventoryItem())
      m_pMinigame->OnInventoryItemDrag(m_HeldPos, to);
    else
      m_pMinigame->OnMouseMove(from, to);
  }
  if (m_pUI && m_pUI->UpdateTooltip(to)) ZAVCursor::GetInstance().SetCursor(0);
}

void ZAVGame::OnMouseDown(int32_t button, const math::Vec2& point) {
  ui::UIManager::DispatchScope scope(ui::GetUIMan());
  if (m_bInputBlocked) return;
  // Presses over a HUD button, or with no HUD at all, never reach the room.
  if (!m_pUI || m_pUI->UpdateTooltip(point)) return;
  if (background::BGScene* scene = GetCurrentScene()) {
    input::MouseButtonState state;
    state.button = button;
    state.down = 1;
    state.changed = 1;
    scene->OnMouseDown(state, point);
    if (scene->GetEditor()) return;
  }
  ZAVTutorial* tutorial = GetTutorial();
  if (tutorial && tutorial->IsActive() && !tutorial->IsPointInSpotlight(point)) return;
  // Closing the journal on an outside click may change what is open, so popups and buttons are
  // checked again after it.
  m_pUI->CloseJournalOnOutsideClick(button, point);
  if (m_pUI->IsPopupOpen()) return;
  if (m_pUI->IsTextBubbleVisible()) m_pUI->HideTextBubble();
  if (IsDevPanelVisible()) return;
  if (m_pUI->UpdateTooltip(point)) return;
  if (m_pMinigame) {
    m_pMinigame->OnMouseDown(button, point);
    return;
  }
  if (m_pCloseUp) {
    m_pCloseUp->OnMouseDown(button, point);
    return;
  }
  ZAVGameItem* item = FindItemAt(point);
  // The description shows only when no inventory item is held (m_HeldPos is -1) and the clicked
  // item's GameItem is not yet in the room.
  if (item && item->m_pItemData && !ItemExists(item->m_pItemData->GameItem) && m_HeldPos == -1)
    SetInfoBarText(item->m_pItemData->Description, true, false);
  // Any press that reaches the room ends the hint display time, so the ring grows back out.
  m_HintTimeLeft = 0.0f;
}

void ZAVGame::OnMouseUp(int32_t button, const math::Vec2& point) {
  ui::UIManager::DispatchScope scope(ui::GetUIMan());
  if (m_bInputBlocked) return;
  if (m_pUI && m_pUI->UpdateTooltip(point)) return;
  // Each release that passes the button check spawns one bolt, dropping from one unit above the
  // point down to it, before any other routing.
  if (m_pLightning) {
    m_pLightning->m_StrikeCount = 1;
    m_pLightning->m_StrikeDuration = 1.0f;
    m_pLightning->AddBolt(math::Vec2(point.x, point.y - 1.0f), point, nullptr, 0);
  }
  if (m_pDialogue) {
    m_pDialogue->MouseButtonPressed(button, point);
    return;
  }
  // Releases are dropped while the room is not ready or held; this happens before the idle counter
  // is reset, so those releases do not count as activity.
  if (!m_bReady || m_bClickHold || m_bFirstCloseUpBlock) return;
  m_IdleCounter.SetRemaining(m_IdleCounter.GetDuration());
  if (background::BGScene* scene = GetCurrentScene()) {
    if (scene->GetEditor()) {
      scene->GetEditor()->OnMouseUp(button, point);
      return;
    }
  }
  ZAVTutorial* tutorial = GetTutorial();
  if (tutorial && tutorial->IsActive()) {
    tutorial->OnClick(point);
    if (!tutorial->IsPointInSpotlight(point)) return;
  }
  if (m_pUI && m_pUI->IsFairyTextBubbleVisible()) {
    m_pUI->HideFairyTextBubble();
    return;
  }
  if (IsPopupOpen() || IsDevPanelVisible() || m_pDialogue) return;
  // The first release after entering a room is swallowed unless the pointer moved before it.
  if (!m_bClickArmed) {
    m_bClickArmed = true;
    return;
  }
  if (m_pCloseUp) {
    m_pCloseUp->OnMouseUp(button, point);
    if (IsDraggingInventoryItem()) ShowRandomFailText();
    return;
  }
  if (m_pMinigame) {
    if (m_bDragging)
      m_pMinigame->OnInventoryItemDrop(m_HeldPos, point);
    else
      m_pMinigame->OnMouseUp(button, point);
    CancelDrag();
    return;
  }
  // Only button 0 interacts with items; any other button just cancels a drag.
  if (button != 0) {
    CancelDrag();
    return;
  }
  ZAVGameItem* target = FindItemAt(point);
  if (!target) {
    CancelDrag();
    return;
  }
  // A taken item ignores the release and leaves any drag in place.
  if (target->m_bTaken) return;
  const ItemData* targetRecord = target->m_pItemData;
  if (targetRecord && ItemExists(targetRecord->GameItem)) {
    m_pLastClickedItem = target;
    CancelDrag();
    return;
  }
  if (!m_bDragging) {
    target->OnSelect();
    m_pLastClickedItem = target;
    CancelDrag();
    return;
  }
  // Dropping the held inventory item on the target.
  bool releaseAfterDrop = true;
  // A target whose select script opens a close-up or minigame keeps the held item in hand, so that
  // view can receive it.
  if (targetRecord && (targetRecord->SelectScript.find("StartCloseup") != std::string::npos ||
                       targetRecord->SelectScript.find("StartMinigame") != std::string::npos))
    releaseAfterDrop = false;
  const ItemData* held = GameInventory::GetInstance().GetItemDataAt(m_HeldPos);
  // A matching held item with a reuse quantity above 1 stays held. A mismatch that will be
  // released flies back to its inventory slot from the drop point.
  if (held && targetRecord && lang::EqualNoCase(held->StringID, targetRecord->ActionItem)) {
    if (held->ReuseQuantity > 1) releaseAfterDrop = false;
  } else if (releaseAfterDrop && m_pUI) {
    m_pUI->StartReturnFlight(m_HeldPos, point.x, point.y, nullptr);
  }
  target->OnItemDropped(held ? held->StringID : std::string());
  // If the item stays held and the target's GameItem is not yet in the room, the target is
  // selected as well, with the item still in hand.
  if (!releaseAfterDrop && !(targetRecord && ItemExists(targetRecord->GameItem))) target->OnSelect();
  m_pLastClickedItem = target;
  if (releaseAfterDrop) CancelDrag();
}

void ZAVGame::OnMouseButtonState(int32_t button, const math::Vec2& point) {
  ui::UIManager::DispatchScope scope(ui::GetUIMan());
  if (background::BGScene* scene = GetCurrentScene())
    if (scene->GetEditor()) return;
  ZAVTutorial* tutorial = GetTutorial();
  // Held buttons reach only a minigame, and only when no tutorial, inventory drag or close-up is
  // active.
  if ((tutorial && tutorial->IsActive()) || IsDraggingInventoryItem() || m_pCloseUp) return;
  if (m_pMinigame) m_pMinigame->OnMouseHeld(button, point);
}

void ZAVGame::OnMouseDrag(const math::Vec2& start, const math::Vec2& point) {
  ui::UIManager::DispatchScope scope(ui::GetUIMan());
  if (m_pCloseUp) return;
  if (m_pMinigame) m_pMinigame->OnMouseDrag(start, point);
}

void ZAVGame::OnMouseDragEnd(const math::Vec2& start, const math::Vec2& point) {
  ui::UIManager::DispatchScope scope(ui::GetUIMan());
  if (m_pCloseUp) return;
  if (m_pMinigame) m_pMinigame->OnMouseDragEnd(start, point);
}

void ZAVGame::OnMouseWheel(int32_t delta, const math::Vec2& point) {
  ui::UIManager::DispatchScope scope(ui::GetUIMan());
  if (background::BGScene* scene = GetCurrentScene()) {
    scene->OnMouseWheel(delta, point);
    if (scene->GetEditor()) return;
  }
  if (m_pMinigame) m_pMinigame->OnMouseWheel(delta, point);
}

// ------------------------------------------------------------------ minigames

void ZAVGame::StartMinigame(const std::string& id) {
  // The open minigame moves to the previous slot with its render helper, and whatever was there
  // before is exited and deleted first. Tick finishes closing it later.
  if (m_pMinigame) {
    if (m_pPrevMinigame) {
      m_pPrevMinigame->Exit();
      delete m_pPrevRenderHelper;
      m_pPrevRenderHelper = nullptr;
      delete m_pPrevMinigame;
    }
    m_pPrevMinigame = m_pMinigame;
    m_pPrevRenderHelper = m_pRenderHelper;
    m_pMinigame = nullptr;
    m_pRenderHelper = nullptr;
  }
  // m_pMinigame is null at this point, so this only clears the input blocks and restores the HUD
  // bars.
  EndMinigame();
  m_pMinigame = CreateMinigame(id, this);
  // A minigame that does not use the inventory hides the inventory bar, which EndMinigame shows
  // again.
  if (m_pMinigame && !m_pMinigame->UsesInventory() && m_pUI) m_pUI->SetInventoryBarShown(false);
  ZAVCursor::GetInstance().SetCursor(0);
  if (!m_pMinigame) {
    LOG_WARNING << "Minigame not initialized " << id;
    return;
  }
  m_pRenderHelper = new ZAVRenderHelper(m_pMinigame);
  ui::GetUIMan().InsertPanel(m_pRenderHelper);
  if (!m_pUI) {
    LOG_WARNING << "m_pUI not initialized in ZAVGame::StartMinigame()";
    return;
  }
  // The minigame's panel (or the helper that carries it), then the HUD above it.
  m_pUI->BringToFront();
  ui::GetUIMan().PushPanelToFront(m_pRenderHelper);
  m_pMinigame->BringToFront();
  // A minigame that replaces another starts at full scale.
  if (m_pPrevMinigame) m_pMinigame->m_Scale = 1.0f;
  if (m_pMinigame->m_pPanel)
    if (ZAVTutorial* tutorial = GetTutorial()) tutorial->OnViewOpened(m_pMinigame->m_pPanel->GetName());
  StopHint();
  // The 0.75 darkening is keyed by this minigame's pointer; EndMinigame removes it before deleting
  // the minigame.
  AddDimRequest(static_cast<const void*>(m_pMinigame), 0.75f);
}

// Without a HUD nothing is torn down, and the input blocks stay set as well.
void ZAVGame::EndMinigame() {
  if (!m_pUI) {
    LOG_WARNING << "m_pUI not initialized in ZAVGame::EndMinigame()";
    return;
  }
  m_bInputBlocked = false;
  m_bMinigameInputBlock = false;
  if (m_pMinigame) {
    ZAVGameState* state = FindGameState();
    // A solved minigame saves here when the game can be saved; otherwise the room keeps saving
    // when it is left, so that nothing solved is lost.
    if (m_pMinigame->m_bSolved) {
      if (m_pLastClickedItem && m_pLastClickedItem->m_pItemData) m_pLastClickedItem->m_pItemData->ShowHint = false;
      if (state && state->CanSave()) {
        m_bSaveOnDestroy = true;
        if (ZAVRMS* rms = ZAVRMS::GetInstance()) {
          rms->SaveRoomState(*this);
          rms->SaveInventory();
          rms->Save();
        }
      }
    } else if (m_pLastClickedItem && m_pLastClickedItem->m_pItemData && m_pMinigame->CheckSolution(true)) {
      m_pLastClickedItem->m_pItemData->ShowHint = false;
    }
    m_pMinigame->Exit();
    RemoveDimRequest(static_cast<const void*>(m_pMinigame));
    // The panel name is copied before the minigame is deleted, because the tutorial is told after
    // deletion.
    const std::string panelName = m_pMinigame->m_pPanel ? m_pMinigame->m_pPanel->GetName() : std::string();
    delete m_pRenderHelper;
    m_pRenderHelper = nullptr;
    delete m_pMinigame;
    m_pMinigame = nullptr;
    if (!m_pDialogue)
      if (ZAVTutorial* tutorial = GetTutorial()) tutorial->OnViewClosed(panelName);
  }
  if (m_pGameScreen)
    if (ui::UIWidget* itemPanel = m_pGameScreen->GetWidgetByName("item_panel")) itemPanel->SetIsVisible(false);
  m_pUI->SetInventoryBarShown(true);
  m_pUI->HideTextBubble();
  m_pUI->HideFairyTextBubble();
}

void ZAVGame::SkipMinigame() {
  // The skip runs the minigame's scripts (its reward pop-up), which may end it.
  ui::UIManager::DispatchScope scope(ui::GetUIMan());
  if (!m_pMinigame) return;
  // Once the flag is 1, skips happen directly. The first call only asks, through a yes/no query
  // whose yes-script calls SkipMinigame again.
  if (ZAVVars::GetInt(kVarSkipWarningSeen) == 1) {
    m_pMinigame->Skip();
    return;
  }
  console::Console::GetInstance().Do(
      "QueryYesNo(\"SKIP_SUBGAME_WARNING_TXT\", \"GetWorld():SkipMinigame()\", \"\")");
  ZAVVars::SetInt(kVarSkipWarningSeen, 1);
}

// ------------------------------------------------------------------ hint

bool ZAVGame::IsHintActive() const {
  // True while the display time runs or the fairy bubble is up, and always false without a HUD.
  if (!m_pUI) return false;
  return m_HintTimeLeft > 0.0f || m_pUI->IsFairyTextBubbleVisible();
}

// The ring stops emitting at once, but the particles already emitted keep updating and drawing
// until they end.
void ZAVGame::StopHint() {
  m_HintTargetRadius = 1.0f;
  m_bHintActive = false;
}

// Restarts the ring at full radius, shrinking toward 0.09 around the point, for HINT_DISPLAY_TIME
// seconds (20 if the constant is absent).
void ZAVGame::ShowHintAt(float x, float y) {
  m_HintPoint = math::Vec2(x, y);
  m_HintTimeLeft = script::GetConstant("HINT_DISPLAY_TIME", 20.0f);
  m_bHintActive = true;
  m_bHintShrinking = true;
  m_HintRadius = 1.0f;
  m_HintTargetRadius = 0.09f;
  m_HintAngle = 0.0f;
  PlaySound(kSoundHint);
}

// With testOnly set, this only reports whether a target exists, though an open minigame still gets
// its ShowHint call. A running tutorial or dialogue means no hint.
bool ZAVGame::FindHint(bool testOnly) {
  ZAVTutorial* tutorial = GetTutorial();
  if ((tutorial && tutorial->IsActive()) || m_pDialogue) return false;
  if (m_pMinigame) return m_pMinigame->ShowHint();
  if (m_pCloseUp) return m_pCloseUp->FindHint(testOnly);
  math::Random& random = math::Random::GetInstance();
  // Pass 0 considers only inventory items and pass 1 any item; within each pass, items are drawn
  // at random without repeats.
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<size_t> left(m_Items.size());
    for (size_t i = 0; i < left.size(); ++i) left[i] = i;
    while (!left.empty()) {
      const size_t pick = static_cast<size_t>(random.RandInt(0, static_cast<int32_t>(left.size()) - 1));
      ZAVGameItem* item = m_Items[left[pick]];
      left.erase(left.begin() + static_cast<std::ptrdiff_t>(pick));
      const ItemData* record = item->m_pItemData;
      // An item is skipped if it is disabled, hidden, locked, has no record, has its hint turned
      // off, or has a GameItem already in the room.
      if (!item->IsEnabled() || !item->IsShown() || item->m_bLocked || !record || !record->ShowHint ||
          ItemExists(record->GameItem))
        continue;
      if (pass == 0 && !record->IsInventoryItem) continue;
      if (!testOnly) {
        // The hint is centred on the item's sprite: position plus half its size.
        const math::Vec2 centre = item->m_Sprite.m_Pos + item->m_Sprite.m_Size * 0.5f;
        ShowHintAt(centre.x, centre.y);
      }
      return true;
    }
  }
  return false;
}

void ZAVGame::UpdateHintEffect(float dt) {
  if (m_HintTimeLeft > 0.0f) m_HintTimeLeft -= dt;
  // Once the time runs out, the target radius goes back to 1, so the ring grows outward again.
  if (m_HintTimeLeft <= 0.0f) m_HintTargetRadius = 1.0f;
  if (m_bHintActive) {
    // The radius moves toward the target at 1 per second; going from 1 to 0.09 takes 0.91 s.
    // Reaching the target on the way back out ends the effect.
    if (m_HintRadius > m_HintTargetRadius) {
      m_HintRadius -= dt;
      if (m_HintRadius <= m_HintTargetRadius) {
        m_HintRadius = m_HintTargetRadius;
        m_bHintShrinking = false;
      }
    } else if (m_HintRadius < m_HintTargetRadius) {
      m_HintRadius += dt;
      if (m_HintRadius >= m_HintTargetRadius) {
        m_HintRadius = m_HintTargetRadius;
        m_bHintActive = false;
      }
    }
    // The ring spins at 4 radians per second while shrinking and 2.5 afterwards, with a small
    // radial wobble of 0.01.
    m_HintAngle += dt * (m_bHintShrinking ? 4.0f : 2.5f);
    m_HintWobble += dt * 3.0f;
    math::Vec2 v = math::Vec2(std::sin(m_HintAngle), std::cos(m_HintAngle)) *
                   (m_HintRadius + 0.01f * std::sin(m_HintWobble));
    // Six emitters 60 degrees apart form the ring; no particles are emitted while a close-up is
    // open.
    for (int i = 0; i < 6; ++i) {
      if (!m_pCloseUp && m_pHintEffect) m_pHintEffect->Emit(dt * 0.5f, m_HintPoint + v, math::Vec2(0.0f, 0.0f));
      v.Rotate(60.0f);
    }
  }
  if (!m_pCloseUp && m_pHintEffect) m_pHintEffect->Update(dt);
}

void ZAVGame::RenderHintEffect() {
  if (!m_pCloseUp && m_pHintEffect)
    m_pHintEffect->Render(math::Vec2(0.0f, 0.0f), 1.0f, math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f));
}

// Forwards the picked-up name to the tutorial's OnMinigameFinished.
void ZAVGame::TellTutorialItemPickedUp(const std::string& name) {
  if (ZAVTutorial* tutorial = GetTutorial()) tutorial->OnMinigameFinished(name);
}
