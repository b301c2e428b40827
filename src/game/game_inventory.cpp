/*
 * Keeps the player's items: each GameInvItem pairs a database record it does not own with a
 * display name and small and large icon sprites, and GameInventory is a singleton named set of
 * these entries plus m_Order, whose index is the inventory position. Items arrive through
 * AddItemRecord, which creates an entry or counts another part of a multi-part item, and leave
 * only by status: SetStatus queues the record's Lua scripts and turns a used-up item into
 * STATUS_REMOVED, while the entry stays in both containers until Clear. Lua calls in through
 * RegisterLua; the inventory calls out through console commands.
 */
#include "game/game_inventory.h"

#include <algorithm>
#include <cstdio>

#include "foundation/console.h"
#include "foundation/log.h"
#include "foundation/strman.h"
#include "foundation/write_lua.h"
#include "game/item_database.h"
#include "gameflow/game_flow_manager.h"
#include "graphics/font.h"
#include "graphics/font_manager.h"
#include "platform/lua/bind.h"

namespace {

// Tint used while a multi-part item is incomplete, and the tint put back after drawing.
constexpr uint32_t kGrey = 0xFF7D7D7Du;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// The id as a double-quoted Lua string literal for console commands.
std::string DoubleQuoted(const std::string& id) { return "\"" + WriteLua::Escape(id) + "\""; }

}  // namespace

// ------------------------------------------------------------------ entry

GameInvItem::GameInvItem(GameInventory* inventory, ItemData* data) : m_pInventory(inventory), m_pData(data) {
  if (!data) return;
  // Name is a text key; when the string table has no text for it, the key itself is shown.
  m_DisplayName = lang::StrMan::GetInstance().GetString(data->Name);
  if (m_DisplayName.empty()) m_DisplayName = lang::Utf8ToWide(data->Name);
  // Full texture coordinates, so each icon shows its whole image.
  const math::Vec2 uv1(0.0f, 0.0f), uv2(1.0f, 1.0f);
  if (!data->SmallIcon.empty()) m_SmallIcon.Create(data->SmallIcon, uv1, uv2, false);
  if (!data->LargeIcon.empty()) m_LargeIcon.Create(data->LargeIcon, uv1, uv2, false);
}

void GameInvItem::SetStatus(int32_t status) {
  if (!m_pData) {
    LOG_WARNING << "m_pData not initialized in GameInvItem::SetStatus()";
    return;
  }
  // Setting the same status again queues nothing.
  if (status == m_Status) return;
  // Stored before any script is queued or a nested SetStatus runs, so those see the new status.
  m_Status = status;
  const ItemData& r = *m_pData;
  if (status == STATUS_USED) {
    if (!r.UseScript.empty()) QueueItemScript(r.UseScript, r.StringID);
    // With ReuseQuantity 3 a use leaves 2 and the entry unused again. At 1 or less, the
    // inventory's DeleteItem calls back into SetStatus with STATUS_REMOVED, which queues the
    // discard script and keeps the entry, only marked removed.
    if (m_pData->ReuseQuantity <= 1) {
      if (m_pInventory) m_pInventory->DeleteItem(r.StringID);
    } else {
      m_pData->ReuseQuantity -= 1;
      SetStatus(STATUS_UNUSED);
    }
  } else if (status == STATUS_REMOVED) {
    if (!r.DiscardScript.empty()) QueueItemScript(r.DiscardScript, r.StringID);
  }
}

void GameInvItem::RenderIcon(const math::Vec2& point, bool large, bool turned, float scale, float angle) {
  ui::UISprite& icon = Icon(large);
  if (!icon.IsLoaded()) return;
  // Size and rotation are saved and put back after drawing so the sprite keeps its own values; the
  // position is left at the point.
  const math::Vec2 size = icon.m_Size;
  const float rotation = icon.m_Rotation;
  icon.m_Pos = point;
  icon.m_Size = icon.GetImageSize(1.0f) * scale;
  icon.m_Rotation = angle;
  if (turned)
    icon.RenderRotated();
  else
    icon.Render();
  icon.m_Size = size;
  icon.m_Rotation = rotation;
}

void GameInvItem::RenderIconFitted(const math::Vec2& boxMin, const math::Vec2& boxMax, bool large) {
  ui::UISprite& icon = Icon(large);
  if (!icon.IsLoaded()) return;
  const math::Vec2 native = icon.GetImageSize(1.0f);
  if (native.x <= 0.0f || native.y <= 0.0f) return;
  const math::Vec2 box = boxMax - boxMin;
  // The smaller axis ratio, capped at 1: a 128x64 icon in a 64x64 box gets s = 0.5, becomes 64x32
  // and is offset by (0, 16) to sit centred.
  const float s = std::min({box.x / native.x, box.y / native.y, 1.0f});
  icon.m_Size = native * s;
  icon.m_Pos = boxMin + (box - icon.m_Size) * 0.5f;
  // Grey only while the collection is not complete and the collected count differs from
  // MaxQuantity.
  if (m_pData && !m_pData->IsCollectionComplete && m_pData->CollectedCount != m_pData->MaxQuantity) icon.m_Color = kGrey;
  icon.Render();
  // Colour goes back to white and size to native size, not to whatever they were before; the
  // position stays at the fitted one.
  icon.m_Color = kWhite;
  icon.m_Size = native;
}

void GameInvItem::UpdateIcons(float dt) {
  for (ui::UISprite* icon : {&m_SmallIcon, &m_LargeIcon})
    if (icon->IsLoaded()) icon->Update(dt);
}

math::Vec2 GameInvItem::GetIconSize(bool large) const { return large ? m_LargeIcon.m_Size : m_SmallIcon.m_Size; }

// ------------------------------------------------------------------ inventory

GameInventory& GameInventory::GetInstance() {
  static GameInventory instance;
  return instance;
}

GameInventory::GameInventory() = default;

GameInventory::~GameInventory() { Clear(); }

GameInvItem* GameInventory::FindItem(const std::string& name, int32_t* position) const {
  GameInvItem* entry = Find(name);
  if (entry && position) {
    // The position comes from a linear search of m_Order for the same entry pointer.
    auto it = std::find(m_Order.begin(), m_Order.end(), entry);
    *position = static_cast<int32_t>(it - m_Order.begin());
  }
  return entry;
}

ItemData* GameInventory::GetItemData(const std::string& name, int32_t* position) const {
  GameInvItem* entry = FindItem(name, position);
  return entry ? entry->m_pData : nullptr;
}

int32_t GameInventory::GetItemStatus(const std::string& name) const {
  const GameInvItem* entry = Find(name);
  return entry ? entry->m_Status : GameInvItem::STATUS_ABSENT;
}

bool GameInventory::Contains(const ItemData* record) const { return record && Find(record->StringID) != nullptr; }

GameInvItem* GameInventory::GetItemAt(int32_t position) const {
  return position >= 0 && position < GetCount() ? m_Order[static_cast<size_t>(position)] : nullptr;
}

ItemData* GameInventory::GetItemDataAt(int32_t position) const {
  const GameInvItem* entry = GetItemAt(position);
  return entry ? entry->m_pData : nullptr;
}

int32_t GameInventory::GetStatusAt(int32_t position) const {
  const GameInvItem* entry = GetItemAt(position);
  return entry ? entry->m_Status : GameInvItem::STATUS_ABSENT;
}

void GameInventory::UpdateIconsAt(int32_t position, float dt) {
  if (GameInvItem* entry = GetItemAt(position)) entry->UpdateIcons(dt);
}

void GameInventory::RenderIconAt(int32_t position, const math::Vec2& point, bool large, bool turned, float scale,
                                 float angle) {
  if (GameInvItem* entry = GetItemAt(position)) entry->RenderIcon(point, large, turned, scale, angle);
}

int32_t GameInventory::CountUnused() const {
  // Only STATUS_UNUSED entries count; used and removed entries still in the list do not.
  return static_cast<int32_t>(std::count_if(m_Order.begin(), m_Order.end(), [](const GameInvItem* e) {
    return e->m_Status == GameInvItem::STATUS_UNUSED;
  }));
}

bool GameInventory::AddItemByName(const std::string& name, bool runPickupScripts, bool centreFlight) {
  ItemData* record = ItemDatabase::GetInstance().Find(name);
  // A name missing from the item database adds nothing and returns false.
  return record ? AddItemRecord(record, runPickupScripts, centreFlight) : false;
}

bool GameInventory::AddItemRecord(ItemData* r, bool runPickupScripts, bool centreFlight) {
  if (!r) return false;
  // Without pickup scripts and with centreFlight, the item goes to the room's AddCenterItem;
  // nothing is added here and true is returned.
  if (!runPickupScripts && centreFlight) {
    console::Console::GetInstance().Do("GetRoom():AddCenterItem(" + DoubleQuoted(r->StringID) + ")");
    return true;
  }
  if (GameInvItem* entry = Find(r->StringID)) {
    // Existing entry: an add with pickup scripts changes nothing and returns true.
    if (runPickupScripts) return true;
    // Another part: with MaxQuantity 3 and CollectedCount 1 the count becomes 2, and at 3 the
    // collection is marked complete. The entry is made unused again and false is returned.
    if (r->CollectedCount < r->MaxQuantity) {
      r->CollectedCount += 1;
      entry->SetStatus(GameInvItem::STATUS_UNUSED);
      if (r->CollectedCount == r->MaxQuantity) r->IsCollectionComplete = true;
      return false;
    }
    // Count already at MaxQuantity: the entry is made unused again and true returned; a count
    // above it leaves the status as it is.
    if (r->CollectedCount == r->MaxQuantity) entry->SetStatus(GameInvItem::STATUS_UNUSED);
    return true;
  }
  // New entry: registered in the set under the record's id and appended to m_Order, which gives it
  // the next position.
  auto* entry = new GameInvItem(this, r);
  Add(r->StringID, entry);
  m_Order.push_back(entry);
  if (!runPickupScripts) {
    // Any count below MaxQuantity, or zero, becomes 1: 0 of 3 and 2 of 3 both become 1 of 3, 1 of
    // 1 stays, and a count above MaxQuantity is kept.
    if (r->CollectedCount < r->MaxQuantity || r->CollectedCount == 0) r->CollectedCount = 1;
  } else {
    // Each of the three pickup scripts that is set is queued with the item id, in this order.
    for (const std::string* script : {&r->PickupScript, &r->PickupScript2, &r->PickupScript3})
      if (!script->empty()) QueueItemScript(*script, r->StringID);
  }
  return true;
}

void GameInventory::AddItem(const std::string& name) {
  // Nothing is added here: the name, escaped, goes single-quoted into the room's ShowGetItemUI
  // call run by the console.
  console::Console::GetInstance().Do("GetRoom():ShowGetItemUI('" + WriteLua::Escape(name) + "')");
}

void GameInventory::SetItemStatus(const std::string& name, int32_t status) {
  if (GameInvItem* entry = Find(name)) entry->SetStatus(status);
}

void GameInventory::Clear() {
  // The order list is emptied along with the set so no position refers to an entry the set no
  // longer holds.
  m_Order.clear();
  num::NamedSet<GameInvItem*>::Clear();
}

void GameInventory::RenderSlotIcon(int32_t position, const math::Vec2& boxMin, const math::Vec2& boxMax, bool large) {
  GameInvItem* entry = GetItemAt(position);
  if (!entry || !entry->m_pData) return;
  const ItemData& r = *entry->m_pData;
  // The exact text of a DeleteItem call for this id, unescaped; an item with any pickup script
  // exactly equal to it gets no icon.
  const std::string consumed = "GetInventory():DeleteItem(\"" + r.StringID + "\")";
  if (r.PickupScript != consumed && r.PickupScript2 != consumed && r.PickupScript3 != consumed)
    entry->RenderIconFitted(boxMin, boxMax, large);
  // The counter, such as "2/3", is drawn only for small icons of items with two or more parts,
  // even when the icon itself was skipped.
  if (large || r.MaxQuantity < 2) return;
  // Without the font "smallfont" the counter is skipped without a warning.
  Font* font = FontManager::GetInstance().Find("smallfont");
  if (!font) return;
  char text[32];
  std::snprintf(text, sizeof text, "%d/%d", r.CollectedCount, r.MaxQuantity);
  font->DrawTextCentered(text, boxMin + math::Vec2(0.033f, 0.068f), math::Vec2(1.0f, 1.0f), 64, kWhite);
}

namespace {

// Returns the singleton as a pointer, the form bound to the Lua global GetInventory.
GameInventory* GetInventoryInstance() { return &GameInventory::GetInstance(); }

}  // namespace

void GameInventory::RegisterLua(lua_State* L) {
  // With no Lua state nothing is registered.
  if (!L) return;
  // Only these seven methods are visible to Lua; adding by record and rendering stay on the C++
  // side.
  lua::Class<GameInventory>(L, "GameInventory")
      .Method("Clear", &GameInventory::Clear)
      .Method("AddItem", &GameInventory::AddItem)
      .Method("SetItemUsed", &GameInventory::SetItemUsed)
      .Method("DeleteItem", &GameInventory::DeleteItem)
      .Method("IsInInventory", &GameInventory::IsInInventory)
      .Method("IsItemUsed", &GameInventory::IsItemUsed)
      .Method("IsItemUnused", &GameInventory::IsItemUnused);
  lua::Def(L, "GetInventory", &GetInventoryInstance);
}
