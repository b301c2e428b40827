#include "game/item_database.h"

#include <unordered_map>

#include "foundation/scripthelper.h"

ItemDatabase& ItemDatabase::GetInstance() {
  static ItemDatabase instance;
  static const bool loaded = instance.Load();
  (void)loaded;
  return instance;
}

ItemDatabase::ItemDatabase() { m_items.SetOwns(false); }

ItemDatabase::~ItemDatabase() = default;

bool ItemDatabase::Load(const std::string& fileName) {
  const bool loaded = script::StateHolder::Load(fileName);
  ReadItems();
  return loaded;
}

void ItemDatabase::ReadItems() {
  // Records by key hash, kept from every earlier read so that a key always gets its old record.
  std::unordered_map<uint32_t, ItemData*> known;
  for (const auto& record : m_records) known.emplace(m_items.Hash(record->StringID), record.get());
  m_items.Clear();
  m_order.clear();
  if (!IsLoaded()) return;
  const script::LuaObject items = GetObject("ITEMS");
  if (!items.IsTable()) return;
  for (int i = 1; i <= items.GetLength(); ++i) {
    const script::LuaObject entry = items[i];
    if (!entry.IsTable()) continue;
    ItemData data;
    if (!ReadItem(entry, data)) continue;
    const uint32_t key = m_items.Hash(data.StringID);
    if (m_items.FindHash(key)) continue;  // the first entry of a key wins
    ItemData* record = nullptr;
    auto it = known.find(key);
    if (it != known.end()) {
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
  r.HoverEffect = kHoverEffect;
  r.MouseOverParticle = GetString(t, "MouseOverParticle", "");
  r.SparkleEffect = GetString(t, "SparkleEffect", "");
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
  if (r.MaxQuantity > 1) r.CollectedCount = 0;
  return true;
}

ItemData* ItemDatabase::Find(const std::string& key) const { return m_items.Find(key); }
