/*
 * A close-up view that is itself a game level over the main game: it copies the main game's
 * pointer and shares its HUD. Items fade in after Load, a poof traces the first item once all are
 * visible, and each Tick sets the cursor and info bar from the item under the pointer. It starts
 * closing when its inventory items are all taken with no pickup still flying, or after a click
 * outside, once queued scripts have run. Destruction saves room state, inventory and profile.
 */
#include "game/zav_game_zoomin.h"

#include "foundation/log.h"
#include "foundation/script_constants.h"
#include "game/game_inventory.h"
#include "game/item_database.h"
#include "game/zav_cursor.h"
#include "game/zav_game_item.h"
#include "game/zav_game_ui.h"
#include "game/zav_rms.h"
#include "game/zav_tutorial.h"
#include "gameflow/game_flow_manager.h"
#include "minigame/zav_minigame_base.h"
#include "scene/part2d.h"
#include "scene/part2d_cache.h"

ZAVGameZoomin::ZAVGameZoomin(ZAVGame* game) : m_pGame(game) {
  m_bIsCloseUp = true;
  if (game) {
    m_PointerPos = game->m_PointerPos;
    // The HUD is only borrowed from the main game; the destructor nulls it without deleting.
    m_pUI = game->m_pUI;
  }
  m_pPoof = part2d::Part2DCache::GetInstance().Acquire("effects/poof.p2d");
  m_pHintEffect = part2d::Part2DCache::GetInstance().Acquire("effects/tutorial.p2d");
}

ZAVGameZoomin::~ZAVGameZoomin() {
  if (m_pGame) m_pGame->RemoveDimRequest(static_cast<const void*>(this));
  if (ZAVRMS* rms = ZAVRMS::GetInstance()) {
    rms->SaveRoomState(*this);
    rms->SaveInventory();
    rms->Save();
  }
  m_bSaveOnDestroy = false;
  m_pUI = nullptr;
  part2d::Part2DCache::GetInstance().Release(m_pPoof);
  m_pPoof = nullptr;
}

void ZAVGameZoomin::FadeItems(float from, float to) {
  const float time = script::GetConstant("CU_FADE_TIME", 0.5f);
  for (ZAVGameItem* item : m_Items)
    if (item->IsEnabled() && item->IsShown()) item->StartFade(time, from, to);
}

bool ZAVGameZoomin::Load(const std::string& path) {
  if (!ZAVLevel::Load(path)) return false;
  // A zero-time tick sets hover and fade flags before the items start fading in.
  Tick(0.0f);
  FadeItems(0.0f, 1.0f);
  return true;
}

void ZAVGameZoomin::Render() {
  ZAVGame::Render();
  if (m_pPoof) m_pPoof->Render(math::Vec2(0.0f, 0.0f), 1.0f, math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f));
}

void ZAVGameZoomin::Tick(float dt) {
  // A close-up never shows the first-help bubble.
  m_IdleCounter.Start(100.0f);
  ZAVGame::Tick(dt);
  if (!m_pGame) {
    LOG_WARNING << "m_pGame is not initialized in ZAVGameZooming::Tick()";
    return;
  }
  if (m_pGame->IsDialogueOpen()) return;

  int32_t cursor = m_bPointerOverItem ? 0 : 3;
  if (ZAVGameItem* item = FindItemAt(m_pGame->m_PointerPos)) {
    const int32_t kind = item->GetCursorKind();
    if (!item->IsInventoryItem() && kind != 12) cursor = kind;
    if (item->m_pItemData) SetInfoBarText(item->m_pItemData->Name, false, false);
  }
  if (IsDraggingInventoryItem() || m_pGame->IsDraggingInventoryItem()) cursor = 0;
  if (!m_bClosing) ZAVCursor::GetInstance().SetCursor(cursor);

  // Fully faded in means every enabled item has alpha above 0; with no enabled items both flags
  // stay true.
  bool fadedIn = true;
  bool fadedOut = true;
  for (const ZAVGameItem* item : m_Items) {
    if (!item->IsEnabled()) continue;
    if (item->m_Alpha <= 0.0f) fadedIn = false;
    if (item->m_Alpha > 0.0f) fadedOut = false;
  }
  if (fadedIn && !m_bPoofDone) {
    m_bPoofDone = true;
    // With no items only this first tick returns early, since the poof flag is now set.
    if (m_Items.empty()) return;
    if (m_pPoof) {
      // The outline of the first item's rectangle.
      const ui::UISprite& first = m_Items.front()->m_Sprite;
      EmitPoofOutline(*m_pPoof, first.m_Pos, first.m_Pos + first.m_Size);
    }
  }
  m_bFadedOut = fadedOut;
  m_bPointerOverItem = false;
  // Walked back to front so the topmost item is tested first, in local coordinates (pointer minus
  // offset).
  for (auto it = m_Items.rbegin(); it != m_Items.rend(); ++it) {
    const ZAVGameItem* item = *it;
    if (item->IsEnabled() && item->IsShown() && item->HitTest(m_PointerPos - m_Offset)) {
      m_bPointerOverItem = true;
      break;
    }
  }
  if (m_pPoof) m_pPoof->Update(dt);
  if (m_InputDelay > 0.0f) {
    m_InputDelay -= dt;
    // Until the delay ends, mouse-ups are ignored and closing cannot start.
    if (m_InputDelay <= 0.0f) m_bStarting = false;
  }
  if (m_bHasInventoryItems) {
    bool left = false;
    for (const ZAVGameItem* item : m_Items)
      if (item->IsInventoryItem() && !item->m_bTaken) left = true;
    // Cleared only when no inventory item is left untaken and the HUD has no pickup still flying.
    if (!left && !(m_pUI && m_pUI->HasPickupFlights())) m_bCleared = true;
  }
  if ((m_bCleared || m_bClickedOutside) && !m_bStarting && !m_bClosing) {
    // The close-up waits for the scripts its clicks queued.
    if (gameflow::GameFlowManager::GetInstance().GetDelayScriptCount() > 0) return;
    // Closing starts once: items fade out and the dim request is dropped.
    m_bClosing = true;
    FadeItems(1.0f, 0.0f);
    m_pGame->RemoveDimRequest(static_cast<const void*>(this));
  }
}

void ZAVGameZoomin::OnMouseUp(int32_t button, const math::Vec2& point) {
  if (m_pUI) {
    ZAVTutorial* tutorial = m_pUI->GetTutorial();
    // Clicks over the HUD, or during the tutorial, belong to them, not to the close-up.
    if (m_pUI->UpdateTooltip(point) || (tutorial && tutorial->IsActive())) return;
  }
  if (m_pGame && m_pGame->IsDialogueOpen()) return;
  if (m_bStarting || m_bClosing) return;
  if (m_pGame) {
    // Held item and drag state come from the main game before the base class handles the click.
    m_HeldPos = m_pGame->m_HeldPos;
    m_bDragging = m_pGame->m_bDragging && m_pGame->m_HeldPos != -1;
  }
  ZAVGame::OnMouseUp(button, point);
  if (m_pGame) {
    m_HeldPos = m_pGame->m_HeldPos;
    const ItemData* held = GameInventory::GetInstance().GetItemDataAt(m_pGame->m_HeldPos);
    ZAVGameItem* hit = FindItemAt(point);
    // Dropping onto an untaken item cancels the drag when the held item's ReuseQuantity is at most
    // 1.
    if (hit && !hit->m_bTaken && held && held->ReuseQuantity <= 1) m_pGame->CancelDrag();
  }
  // A click over no item, with no dialogue, closes the close-up on a later Tick.
  if (!m_bPointerOverItem && !m_pDialogue) m_bClickedOutside = true;
}
