#include "game/zav_game.h"

#include <algorithm>
#include <cmath>

#include "foundation/console.h"
#include "foundation/write_lua.h"
#include "game/item_database.h"
#include "game/zav_game_item.h"
#include "game/zav_rms.h"
#include "gameflow/game_flow_manager.h"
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
}

void ZAVGame::Shutdown() {
  m_DimRequests.clear();
  m_pLastClickedItem = nullptr;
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

  if (!m_WorldScript.empty()) {
    m_WorldScriptCounter.Advance(dt);
    m_bReady = false;
    if (m_WorldScriptCounter.GetRemaining() < 0.0f) {
      gameflow::GameFlowManager::GetInstance().DelayScript(m_WorldScript, 0.001f, "");
      m_WorldScript.clear();
    }
  }

  m_pHoveredItem = nullptr;
  Update(dt);
  // The room deletes items that finished fading out after a pickup.
  if (m_pLastClickedItem && std::find(m_Items.begin(), m_Items.end(), m_pLastClickedItem) == m_Items.end())
    m_pLastClickedItem = nullptr;

  // Hover: the item under the pointer names itself on the info bar and glows.
  m_InfoBarText.clear();
  ZAVGameItem* hovered = FindItemAt(m_PointerPos);
  if (hovered) {
    const ItemData* record = hovered->m_pItemData;
    if (record && !ItemExists(record->GameItem) && !record->IsHidden) {
      m_InfoBarText = record->Name;
      hovered->SetHovered(true);
      m_pHoveredItem = hovered;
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
}

void ZAVGame::Render() { RenderItems(nullptr, nullptr); }

void ZAVGame::RenderOverlays() {}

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

void ZAVGame::OnMouseDown(int32_t, const math::Vec2& point) {
  if (m_bInputBlocked) return;
  ZAVGameItem* item = FindItemAt(point);
  if (item && item->m_pItemData && !ItemExists(item->m_pItemData->GameItem) && m_HeldPos == -1) {
    m_InfoBarText = item->m_pItemData->Description;
  }
}

void ZAVGame::OnMouseUp(int32_t button, const math::Vec2& point) {
  if (m_bInputBlocked) return;
  if (m_pLightning) {
    m_pLightning->m_StrikeCount = 1;
    m_pLightning->m_StrikeDuration = 1.0f;
    m_pLightning->AddBolt(math::Vec2(point.x, point.y - 1.0f), point, nullptr, 0);
  }
  if (!m_bReady || m_bClickHold) return;
  m_IdleCounter.SetRemaining(m_IdleCounter.GetDuration());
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
  target->OnItemDropped(std::string());
  m_pLastClickedItem = target;
  CancelDrag();
}

void ZAVGame::TogglePause(int32_t key) {
  switch (key) {
    case 27: {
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
