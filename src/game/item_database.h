#pragma once
// The item table "infos/items.lua": one record per entry of its array ITEMS, found by the
// entry's "StringID" without regard to case.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/named_set.h"
#include "foundation/state_holder.h"

struct ItemData {
  std::string StringID;
  std::string Name;  // text key of the display name; entries without one are dropped
  std::string Description;
  bool IsInventoryItem = false;
  bool IsVisible = false;  // true: the room item starts hidden (the file's "IsVisible" inverted)
  bool IsHidden = false;
  bool IsShown = false;
  bool IsCollectionComplete = false;
  bool IsGlowing = false;
  bool IsSparkling = true;
  bool ShowHint = false;
  int32_t LockId = 0;
  int32_t CollectedCount = 1;
  int32_t MaxQuantity = 1;
  int32_t ReuseQuantity = 1;
  std::string SmallIcon;
  std::string LargeIcon;
  std::string HoverEffect;
  std::string MouseOverParticle;
  std::string SparkleEffect;
  std::string SelectScript;
  std::string PickupScript;
  std::string PickupScript2;
  std::string PickupScript3;
  std::string UseScript;
  std::string DiscardScript;
  std::string DragDropScript;
  std::string ActionItem;
  std::string InventoryItem;
  std::string GameItem;
  std::string ItemToHide;
  std::string ItemToShow;
  std::string ItemToShow2;
  std::string SucceedString;
  std::string FailString;
  std::string Cursor;
};

class ItemDatabase : public script::StateHolder {
 public:
  static constexpr const char* kItemFile = "infos/items.lua";
  static constexpr const char* kHoverEffect = "effects/item_effect.p2d";

  // The one database, read from the item file on first use.
  static ItemDatabase& GetInstance();

  ItemDatabase();
  ~ItemDatabase() override;

  // Runs the file and reads its records.
  bool Load(const std::string& fileName = kItemFile);
  // Reads ITEMS again from the open state: every record goes back to its file values. A record
  // keeps its address across reads, so holders of a record never see it freed; a record whose
  // entry is gone is no longer found.
  void ReadItems();
  ItemData* Find(const std::string& key) const;
  // The last read took every entry of the file (a record left out, or a file that did not
  // run, is logged).
  bool IsReadWhole() const { return m_bReadWhole; }

  // The records found by Find, in file order.
  const std::vector<ItemData*>& GetItems() const { return m_order; }

 private:
  // Reads one entry; false (nothing read) for an entry without "Name".
  static bool ReadItem(const script::LuaObject& entry, ItemData& out);
  // Logs the entry's fields of a wrong type; false when there was one.
  bool CheckItem(const script::LuaObject& entry, int index) const;

  num::NamedSet<ItemData*> m_items;
  std::vector<ItemData*> m_order;
  std::vector<std::unique_ptr<ItemData>> m_records;  // every record ever made, owned
  std::string m_FileName;
  bool m_bReadWhole = false;
};

// Queues script + "('" + id + "')" at once, the id quoted; nothing for an empty script.
void QueueItemScript(const std::string& script, const std::string& id);
