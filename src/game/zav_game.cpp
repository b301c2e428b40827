#include "game/zav_game.h"

#include <algorithm>
#include <cmath>

#include "audio/audio_manager.h"
#include "foundation/console.h"
#include "foundation/strman.h"
#include "foundation/mouse_manager.h"
#include "foundation/random.h"
#include "foundation/script_constants.h"
#include "foundation/write_lua.h"
#include "game/game_inventory.h"
#include "game/item_database.h"
#include "game/zav_cursor.h"
#include "game/zav_game_item.h"
#include "game/zav_game_state.h"
#include "game/zav_game_ui.h"
#include "game/zav_rms.h"
#include "gameflow/game_flow_manager.h"
#include "platform/lua/bind.h"
#include "scene/lightning.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

ZAVGame::ZAVGame() = default;

ZAVGame::~ZAVGame() { Shutdown(); }

void ZAVGame::SaveExtra(WriteLua& writer) {
  writer.BeginTable("Level");
  writer.WriteString("Name", "");
  writer.WriteString("Music", "");
  writer.EndTable(false);
}

bool ZAVGame::Load(const std::string& path) {
  Init();
  if (ZAVRMS* rms = ZAVRMS::GetInstance()) rms->SetRoomPath(path);
  m_bSaveOnDestroy = true;
  if (!ZAVLevel::Load(path)) return false;
  Tick(0.0f);
  return true;
}

void ZAVGame::Init() {
  CancelDrag();
  m_IdleCounter.Start(60.0f);
  SetupScreen();
}

void ZAVGame::Shutdown() {
  if (m_pUI) HidePauseMenu();
  delete m_pUI;
  m_pUI = nullptr;
  m_DimRequests.clear();
  m_pLastClickedItem = nullptr;
}

void ZAVGame::SetupScreen() {
  if (!m_pUI) m_pUI = new ZAVGameUI(this);
  m_pUI->Show();
}

void ZAVGame::HidePauseMenu() {
  if (m_pUI) m_pUI->Hide();
  if (ui::UIWidget* pause = ui::GetUIMan().GetWidget("pause")) pause->SetIsVisible(false);
}

bool ZAVGame::ItemExists(const std::string& name) const {
  if (name.empty()) return false;
  return std::any_of(m_Items.begin(), m_Items.end(), [&](const ZAVGameItem* item) { return item->m_Name == name; });
}

void ZAVGame::Tick(float dt) {
  m_bReady = true;
  if (m_ScriptHold.GetRemaining() > 0.0f) {
    m_ScriptHold.Advance(dt);
    m_bReady = m_ScriptHold.GetRemaining() < 0.0f;
  }
  // The fairy's bubble and the pause pop-up freeze the room.
  ui::UIWidget* pause = ui::GetUIMan().GetPanel("pause");
  if ((m_pUI && m_pUI->IsFairyTextBubbleVisible()) || (pause && pause->GetIsVisible())) {
    m_bReady = true;
    if (m_pUI && m_pUI->IsPopupOpen()) ZAVCursor::GetInstance().SetCursor(ZAVCursor::NORMAL);
    return;
  }

  if (!m_WorldScript.empty()) {
    m_WorldScriptCounter.Advance(dt);
    m_bReady = false;
    if (m_WorldScriptCounter.GetRemaining() < 0.0f) {
      gameflow::GameFlowManager::GetInstance().DelayScript(m_WorldScript, 0.001f, "");
      m_WorldScript.clear();
    }
  }

  m_pHoveredItem = nullptr;
  if (!m_pUI || !m_pUI->IsPopupOpen()) Update(dt);
  // The room deletes items that finished fading out after a pickup.
  if (m_pLastClickedItem && std::find(m_Items.begin(), m_Items.end(), m_pLastClickedItem) == m_Items.end())
    m_pLastClickedItem = nullptr;

  // Hover: a slot of the bar or the item under the pointer names itself on the info bar; the
  // item glows.
  m_InfoBarText.clear();
  if (!m_pUI || !m_pUI->ShowHoveredItemName()) {
    if (m_pUI) {
      m_pUI->SetInfoBarText("", false, false);
      m_pUI->SetTooltipText("");
    }
    ZAVGameItem* hovered = (m_pUI && m_pUI->UpdateTooltip(m_PointerPos)) ? nullptr : FindItemAt(m_PointerPos);
    if (hovered) {
      const ItemData* record = hovered->m_pItemData;
      if (record && !ItemExists(record->GameItem) && !record->IsHidden && !(m_pUI && m_pUI->IsPopupOpen())) {
        m_InfoBarText = record->Name;
        if (m_pUI) m_pUI->SetInfoBarText(record->Name, false, false);
        hovered->SetHovered(true);
        m_pHoveredItem = hovered;
      }
    }
  }
  for (auto it = m_Items.rbegin(); it != m_Items.rend(); ++it) {
    ZAVGameItem* item = *it;
    if (item != m_pHoveredItem) item->SetHovered(false);
    item->m_bSparkleAllowed = item->m_pItemData && !ItemExists(item->m_pItemData->GameItem);
  }

  // Darkening follows the strongest request, falling slower than it rises.
  if (m_DimRequests.empty()) {
    m_Darkening = std::max(0.0f, m_Darkening - 1.25f * dt);
  } else {
    float target = 0.0f;
    for (const auto& request : m_DimRequests) target = std::max(target, request.second);
    m_Darkening = std::min(target, m_Darkening + dt);
  }
  if (m_pUI) m_pUI->Tick(dt);
  if (m_HintTimeLeft > 0.0f) m_HintTimeLeft -= dt;
  if (m_pUI) m_pUI->UpdateNavigationArrows();
}

void ZAVGame::Render() { RenderItems(nullptr, nullptr); }

void ZAVGame::RenderOverlays() {
  if (IsDraggingInventoryItem())
    GameInventory::GetInstance().RenderIconAt(m_HeldPos, input::MouseManager::GetInstance().GetPosition(), true, true,
                                              1.0f, 0.0f);
}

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

void ZAVGame::RunScriptDelayed(const std::string& text, float seconds) {
  m_WorldScript = text;
  m_WorldScriptCounter.Start(seconds);
}

void ZAVGame::OnMouseMove(const math::Vec2& from, const math::Vec2& to) {
  m_PointerPos = to;
  const float dx = to.x - from.x;
  const float dy = to.y - from.y;
  if (std::sqrt(dx * dx + dy * dy) > 0.002f) m_bClickArmed = true;
}

void ZAVGame::OnMouseDown(int32_t button, const math::Vec2& point) {
  if (m_bInputBlocked || !m_pUI || m_pUI->UpdateTooltip(point)) return;
  m_pUI->CloseJournalOnOutsideClick(button, point);
  if (m_pUI->IsPopupOpen()) return;
  if (m_pUI->IsTextBubbleVisible()) m_pUI->HideTextBubble();
  ZAVGameItem* item = FindItemAt(point);
  if (item && item->m_pItemData && !ItemExists(item->m_pItemData->GameItem) && m_HeldPos == -1) {
    m_InfoBarText = item->m_pItemData->Description;
    m_pUI->SetInfoBarText(item->m_pItemData->Description, true, false);
  }
  m_HintTimeLeft = 0.0f;
}

void ZAVGame::OnMouseUp(int32_t button, const math::Vec2& point) {
  if (m_bInputBlocked) return;
  if (m_pUI && m_pUI->UpdateTooltip(point)) return;
  if (m_pLightning) {
    m_pLightning->m_StrikeCount = 1;
    m_pLightning->m_StrikeDuration = 1.0f;
    m_pLightning->AddBolt(math::Vec2(point.x, point.y - 1.0f), point, nullptr, 0);
  }
  if (!m_bReady || m_bClickHold) return;
  m_IdleCounter.SetRemaining(m_IdleCounter.GetDuration());
  if (m_pUI && m_pUI->IsFairyTextBubbleVisible()) {
    m_pUI->HideFairyTextBubble();
    return;
  }
  if (m_pUI && m_pUI->IsPopupOpen()) return;
  // The first release after entering a room is swallowed unless the pointer moved before it.
  if (!m_bClickArmed) {
    m_bClickArmed = true;
    return;
  }
  if (button != 0) {
    CancelDrag();
    return;
  }
  ZAVGameItem* target = FindItemAt(point);
  if (!target) {
    CancelDrag();
    return;
  }
  if (target->m_bTaken) return;
  if (target->m_pItemData && ItemExists(target->m_pItemData->GameItem)) {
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
  // The held inventory item dropped on the target: a wrong one swings back to the bar.
  const ItemData* target_record = target->m_pItemData;
  bool release = true;
  if (target_record && (target_record->SelectScript.find("StartCloseup") != std::string::npos ||
                        target_record->SelectScript.find("StartMinigame") != std::string::npos))
    release = false;
  const ItemData* held = GameInventory::GetInstance().GetItemDataAt(m_HeldPos);
  if (held && target_record && lang::EqualNoCase(held->StringID, target_record->ActionItem)) {
    if (held->ReuseQuantity > 1) release = false;
  } else if (release && m_pUI) {
    m_pUI->StartReturnFlight(m_HeldPos, point.x, point.y, nullptr);
  }
  target->OnItemDropped(held ? held->StringID : std::string());
  if (!release && target_record && !ItemExists(target_record->GameItem)) target->OnSelect();
  m_pLastClickedItem = target;
  if (release) CancelDrag();
}

void ZAVGame::TogglePause(int32_t key) {
  switch (key) {
    case 27: {
      if (m_pUI && m_pUI->IsJournalVisible()) m_pUI->HideJournal();
      ui::UIWidget* screen = ui::GetUIMan().GetPanel("game_screen");
      if (screen && !screen->GetIsVisible()) return;
      ui::UIWidget* pause = ui::GetUIMan().GetPanel("pause");
      if (!pause || !IsIdle() || m_bInputBlocked) return;
      CancelDrag();
      console::Console::GetInstance().Do(pause->GetIsVisible() ? "END_POPUP(\"pause\", \"SettingBG\")"
                                                               : "START_POPUP(\"pause\", \"SettingBG\")");
      return;
    }
    case 33:
      ++m_CurrentScene;
      return;
    case 34:
      --m_CurrentScene;
      return;
    case 68:
      m_bStatusLine = !m_bStatusLine;
      return;
    default:
      return;
  }
}

// ------------------------------------------------------------------ HUD operations

bool ZAVGame::IsHintActive() const {
  if (!m_pUI) return false;
  return m_HintTimeLeft > 0.0f || m_pUI->IsFairyTextBubbleVisible();
}

bool ZAVGame::FindHint(bool testOnly) {
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<int32_t> positions;
    for (int32_t i = 0; i < static_cast<int32_t>(m_Items.size()); ++i) positions.push_back(i);
    while (!positions.empty()) {
      const int32_t pick = math::Random::GetInstance().RandInt(0, static_cast<int32_t>(positions.size()) - 1);
      ZAVGameItem* item = m_Items[static_cast<size_t>(positions[static_cast<size_t>(pick)])];
      positions.erase(positions.begin() + pick);
      const ItemData* record = item->m_pItemData;
      if (!record || !item->IsEnabled() || !item->IsShown() || item->m_bLocked || !record->ShowHint) continue;
      if (ItemExists(record->GameItem) || (pass == 0 && !record->IsInventoryItem)) continue;
      if (!testOnly) {
        const math::Vec2 centre = item->m_Sprite.m_Pos + item->m_Sprite.m_Size * 0.5f;
        ShowHintAt(centre.x, centre.y);
      }
      return true;
    }
  }
  return false;
}

void ZAVGame::ShowHintAt(float, float) {
  m_HintTimeLeft = script::GetConstant("HINT_DISPLAY_TIME", 20.0f);
  if (audio::AudioManager* audio = audio::AudioManager::GetInstance()) audio->PlaySoundByIndex(10, false, 1.0f);
}

void ZAVGame::ShowJournal(const std::string&) { CancelDrag(); }

void ZAVGame::TransitionToInventory(const std::string& name) {
  ZAVGameItem* item = nullptr;
  for (ZAVGameItem* candidate : m_Items)
    if (lang::EqualNoCase(candidate->m_Name, name)) {
      item = candidate;
      break;
    }
  if (!item) return;
  GameInventory& inventory = GameInventory::GetInstance();
  inventory.AddItemByName(name, true, false);
  int32_t position = -1;
  if (inventory.FindItem(name, &position) && m_pUI)
    m_pUI->StartItemFlight(position, item->m_Sprite.m_Pos + item->m_Sprite.m_Size * 0.5f, item);
  item->m_bEnabled = false;
  if (item->m_pItemData) item->m_pItemData->IsVisible = true;
}

void ZAVGame::AddCenterItem(const std::string& name) {
  if (!ItemDatabase::GetInstance().Find(name)) return;
  GameInventory& inventory = GameInventory::GetInstance();
  inventory.AddItemByName(name, true, false);
  int32_t position = -1;
  if (inventory.FindItem(name, &position) && m_pUI) m_pUI->StartItemFlight(position, math::Vec2(0.5f, 0.5f), nullptr);
}

void ZAVGame::SetInfoBarText(const std::string& text, bool sticky) {
  if (m_pUI) m_pUI->SetInfoBarText(text, sticky, false);
}

void ZAVGame::ShowTextBubble(float x, float y, const std::string& text, const std::string& portrait, float seconds) {
  if (m_pUI) m_pUI->ShowTextBubble(x, y, text, portrait, seconds);
}

void ZAVGame::ShowFairy() {
  if (m_pUI) m_pUI->ShowFairy();
}

void ZAVGame::LoadLevel(const std::string& path) {
  if (auto* game = dynamic_cast<ZAVGameState*>(gameflow::GameFlowManager::GetInstance().Find("game")))
    game->LoadLevel(path);
}

void ZAVGame::RegisterLua(lua_State* L) {
  if (!L) return;
  lua::Class<ZAVGame>(L, "ZAVGame")
      .Method("ItemExists", &ZAVGame::ItemExists)
      .Method("TransitionToInventory", &ZAVGame::TransitionToInventory)
      .Method("AddCenterItem", &ZAVGame::AddCenterItem)
      .Method("SetInfoBarText", &ZAVGame::SetInfoBarText)
      .Method("ShowTextBubble", &ZAVGame::ShowTextBubble)
      .Method("ShowFairy", &ZAVGame::ShowFairy)
      .Method("ShowJournal", &ZAVGame::ShowJournal)
      .Method("LoadLevel", &ZAVGame::LoadLevel);
}
