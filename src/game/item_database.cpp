/*
 * Loads the item table by running a Lua file through the state holder and turning each ITEMS entry
 * into an ItemData record. Records live in m_records for the life of the database and are never
 * freed, so pointers handed out, such as an inventory entry's record, stay valid. Each read fills
 * the non-owning lookup set m_items and the file-order list m_order afresh, reusing the old record
 * for a key already seen. CheckItem only logs and rates an entry, ReadItem fills a record, and
 * QueueItemScript turns a record's script name into a delayed call.
 */
#include "game/item_database.h"

#include <lua.hpp>

#include <unordered_map>

#include "foundation/log.h"
#include "foundation/scripthelper.h"
#include "foundation/write_lua.h"
#include "gameflow/game_flow_manager.h"

ItemDatabase& ItemDatabase::GetInstance() {
  static ItemDatabase instance;
  // A function-local static is initialised once, so the file is loaded on the first call only;
  // later calls return the same instance without reloading.
  static const bool loaded = instance.Load();
  (void)loaded;
  return instance;
}

// m_records owns the records, so the lookup set is told not to own them.
ItemDatabase::ItemDatabase() { m_items.SetOwns(false); }

ItemDatabase::~ItemDatabase() = default;

bool ItemDatabase::Load(const std::string& fileName) {
  // Stored first so the warnings of ReadItems can name the file.
  m_FileName = fileName;
  const bool loaded = script::StateHolder::Load(fileName);
  // Runs even when the file failed, so the old records drop out of lookup and IsReadWhole turns
  // false.
  ReadItems();
  return loaded;
}

void ItemDatabase::ReadItems() {
  // Records by key hash, kept from every earlier read so that a key always gets its old record.
  std::unordered_map<uint32_t, ItemData*> known;
  // Built before the set is cleared: this map is the only link from a key back to its old record.
  for (const auto& record : m_records) known.emplace(m_items.Hash(record->StringID), record.get());
  m_items.Clear();
  m_order.clear();
  m_bReadWhole = false;
  if (!IsLoaded()) return;
  const script::LuaObject items = GetObject("ITEMS");
  if (!items.IsTable()) {
    LOG_WARNING << m_FileName << ": ITEMS is a " << script::TypeName(items.Type()) << ", not a table";
    return;
  }
  m_bReadWhole = true;
  // Lua arrays start at 1, so indexes run from 1 to GetLength.
  for (int i = 1; i <= items.GetLength(); ++i) {
    const script::LuaObject entry = items[i];
    // Every entry is checked and logged; a problem clears m_bReadWhole without stopping the read.
    if (!CheckItem(entry, i)) m_bReadWhole = false;
    if (!entry.IsTable()) continue;
    ItemData data;
    if (!ReadItem(entry, data)) continue;
    const uint32_t key = m_items.Hash(data.StringID);
    // A duplicate key, compared by hash and so regardless of case, keeps the earlier record; the
    // later entry is dropped without a warning.
    if (m_items.FindHash(key)) continue;  // the first entry of a key wins
    ItemData* record = nullptr;
    auto it = known.find(key);
    if (it != known.end()) {
      // The reused record is overwritten in place: its address holds, while every field,
      // CollectedCount included, goes back to the file's values.
      record = it->second;
      *record = std::move(data);
    } else {
      m_records.push_back(std::make_unique<ItemData>(std::move(data)));
      record = m_records.back().get();
    }
    m_items.AddHash(key, record);
    m_order.push_back(record);
  }
}

bool ItemDatabase::CheckItem(const script::LuaObject& entry, int index) const {
  const std::string where = "ITEMS[" + std::to_string(index) + "]";
  if (!entry.IsTable()) {
    LOG_WARNING << m_FileName << ": " << where << " is a " << script::TypeName(entry.Type()) << ", not a table";
    return false;
  }
  bool ok = true;
  // Each check is evaluated before "&& ok", so one bad field does not stop the others from being
  // checked and logged.
  for (const char* key : {"StringID", "Name", "Description", "SmallIcon", "LargeIcon", "MouseOverParticle",
                          "SparkleEffect", "SelectScript", "PickupScript", "PickupScript2", "PickupScript3",
                          "UseScript", "DiscardScript", "DragDropScript", "ActionItem", "InventoryItem", "GameItem",
                          "ItemToHide", "ItemToShow", "ItemToShow2", "SucceedString", "FailString", "Cursor"})
    ok = script::CheckField(entry, key, LUA_TSTRING, m_FileName, where) && ok;
  for (const char* key : {"IsInventoryItem", "IsVisible", "IsHidden", "IsShown", "IsGlowing", "ShowHint", "IsSparkling"})
    ok = script::CheckField(entry, key, LUA_TBOOLEAN, m_FileName, where) && ok;
  for (const char* key : {"LockId", "MaxQuantity", "ReuseQuantity"})
    ok = script::CheckField(entry, key, LUA_TNUMBER, m_FileName, where) && ok;
  // Name is checked first because ReadItem drops an entry without one; an entry with a Name but no
  // StringID is still read.
  if (script::GetString(entry, "Name", "").empty()) {
    LOG_WARNING << m_FileName << ": " << where << " has no Name; the item is left out";
    ok = false;
  } else if (script::GetString(entry, "StringID", "").empty()) {
    LOG_WARNING << m_FileName << ": " << where << " has no StringID; no room item finds it";
    ok = false;
  }
  return ok;
}

bool ItemDatabase::ReadItem(const script::LuaObject& t, ItemData& r) {
  using script::GetBool;
  using script::GetInt;
  using script::GetString;
  r.Name = GetString(t, "Name", "");
  if (r.Name.empty()) return false;
  r.StringID = GetString(t, "StringID", "");
  r.Description = GetString(t, "Description", "");
  r.IsInventoryItem = GetBool(t, "IsInventoryItem", false);
  r.IsVisible = !GetBool(t, "IsVisible", true);
  r.IsHidden = GetBool(t, "IsHidden", false);
  r.IsShown = GetBool(t, "IsShown", false);
  r.IsGlowing = GetBool(t, "IsGlowing", false);
  r.ShowHint = GetBool(t, "ShowHint", false);
  r.IsSparkling = GetBool(t, "IsSparkling", true);
  r.SmallIcon = GetString(t, "SmallIcon", "");
  r.LargeIcon = GetString(t, "LargeIcon", "");
  // Not read from the file: every record gets the same hover effect.
  r.HoverEffect = kHoverEffect;
  r.MouseOverParticle = GetString(t, "MouseOverParticle", "");
  r.SparkleEffect = GetString(t, "SparkleEffect", "");
  // Sparkling is turned off when there is no effect to show.
  if (r.SparkleEffect.empty()) r.IsSparkling = false;
  r.SelectScript = GetString(t, "SelectScript", "");
  r.PickupScript = GetString(t, "PickupScript", "");
  r.PickupScript2 = GetString(t, "PickupScript2", "");
  r.PickupScript3 = GetString(t, "PickupScript3", "");
  r.UseScript = GetString(t, "UseScript", "");
  r.DiscardScript = GetString(t, "DiscardScript", "");
  r.DragDropScript = GetString(t, "DragDropScript", "");
  r.ActionItem = GetString(t, "ActionItem", "");
  r.InventoryItem = GetString(t, "InventoryItem", "");
  r.GameItem = GetString(t, "GameItem", "");
  r.ItemToHide = GetString(t, "ItemToHide", "");
  r.ItemToShow = GetString(t, "ItemToShow", "");
  r.ItemToShow2 = GetString(t, "ItemToShow2", "");
  r.SucceedString = GetString(t, "SucceedString", "");
  r.FailString = GetString(t, "FailString", "");
  r.Cursor = GetString(t, "Cursor", "");
  r.LockId = GetInt(t, "LockId", 0);
  r.CollectedCount = 1;
  r.MaxQuantity = GetInt(t, "MaxQuantity", 1);
  r.ReuseQuantity = GetInt(t, "ReuseQuantity", 1);
  r.IsCollectionComplete = false;
  // Multi-part items start uncollected: MaxQuantity 3 gives CollectedCount 0, while a single item
  // keeps 1.
  if (r.MaxQuantity > 1) r.CollectedCount = 0;
  return true;
}

ItemData* ItemDatabase::Find(const std::string& key) const { return m_items.Find(key); }

void QueueItemScript(const std::string& script, const std::string& id) {
  if (script.empty()) return;
  // For the script OnUse and the id a\b the text OnUse('a/b') is queued with zero delay.
  gameflow::GameFlowManager::GetInstance().DelayScript(script + "('" + WriteLua::Escape(id) + "')", 0.0f, "");
}
