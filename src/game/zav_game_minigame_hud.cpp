// What the world's minigames ask of the HUD: the hidden-object room's clue list, item panel and
// input block, and the item flights and tutorial notes of the combination close-ups.
#include "game/game_inventory.h"
#include "game/item_database.h"
#include "game/zav_game.h"
#include "game/zav_game_ui.h"
#include "game/zav_tutorial.h"
#include "ui/ui_list_widget.h"

void ZAVGame::StartItemFlight(const std::string& name, const math::Vec2& from) {
  int32_t position = -1;
  if (m_pUI && GameInventory::GetInstance().FindItem(name, &position)) m_pUI->StartItemFlight(position, from, nullptr);
}

void ZAVGame::TellTutorialItemUsed(const std::string& name) {
  ZAVTutorial* tutorial = GetTutorial();
  const ItemData* record = ItemDatabase::GetInstance().Find(name);
  if (tutorial && record) tutorial->OnItemUsed(record);
}

bool ZAVGame::IsHUDButtonUnderPointer() { return m_pUI && m_pUI->UpdateTooltip(m_PointerPos); }

ui::UIListWidget* ZAVGame::GetClueList() {
  return m_pUI ? dynamic_cast<ui::UIListWidget*>(m_pUI->GetInventoryList()) : nullptr;
}

void ZAVGame::SetInventoryListVisible(bool visible) {
  if (m_pUI) m_pUI->SetInventoryListVisible(visible);
}

void ZAVGame::SetInventorySlotsVisible(bool visible) {
  if (m_pUI) m_pUI->SetInventorySlotsVisible(visible);
}

void ZAVGame::SetInventoryTitle(const std::string& key) {
  if (m_pUI) m_pUI->SetInventoryTitle(key);
}

void ZAVGame::SetHiddenObjectPanelVisible(bool visible) {
  if (m_pUI) m_pUI->SetHiddenObjectPanelVisible(visible);
}

void ZAVGame::ShowItemPanel(const std::string& text) {
  if (!m_pUI) return;
  m_pUI->ShowItemPanel();
  m_pUI->SetItemText(text);
}

void ZAVGame::SetItemQuantityText(const std::string& text) {
  if (m_pUI) m_pUI->SetItemQuantityText(text);
}

bool ZAVGame::IsFairyTextBubbleOpen() const { return m_pUI && m_pUI->IsFairyTextBubbleVisible(); }

// Lifting ends only a block the minigame set: a room fade's block stays.
void ZAVGame::SetInputBlocked(bool blocked) {
  if (!blocked && !m_bMinigameInputBlock) return;
  m_bMinigameInputBlock = blocked;
  m_bInputBlocked = blocked;
}
