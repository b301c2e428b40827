#pragma once
// What the player carries: one entry per item record added since the inventory was last
// cleared, keyed by the record's string id without regard to case, and the same entries in
// the order they were first added (an entry's place in that list is its inventory position).
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/math.h"
#include "foundation/named_set.h"
#include "ui/ui_sprite.h"

struct ItemData;
struct lua_State;
class GameInventory;

class GameInvItem {
 public:
  enum Status : int32_t { STATUS_UNUSED = 0, STATUS_USED = 1, STATUS_REMOVED = 2, STATUS_ABSENT = 4 };

  GameInvItem(GameInventory* inventory, ItemData* data);
  GameInvItem(const GameInvItem&) = delete;
  GameInvItem& operator=(const GameInvItem&) = delete;

  // Used: the use script is queued, then the entry is removed or, with uses left, unused
  // again. Removed: the discard script is queued.
  void SetStatus(int32_t status);

  // At the point, native size times scale, turned by the angle when asked.
  void RenderIcon(const math::Vec2& point, bool large, bool turned, float scale, float angle);
  // Fitted into the box, never enlarged, centred; grey while parts are still missing.
  void RenderIconFitted(const math::Vec2& boxMin, const math::Vec2& boxMax, bool large);
  void UpdateIcons(float dt);
  math::Vec2 GetIconSize(bool large) const;

  GameInventory* m_pInventory;
  ItemData* m_pData;  // not owned
  int32_t m_Status = STATUS_UNUSED;
  std::u16string m_DisplayName;
  ui::UISprite m_SmallIcon;
  ui::UISprite m_LargeIcon;

 private:
  ui::UISprite& Icon(bool large) { return large ? m_LargeIcon : m_SmallIcon; }
};

class GameInventory : public num::NamedSet<GameInvItem*> {
 public:
  static GameInventory& GetInstance();

  GameInventory();
  ~GameInventory() override;

  // Status of the named entry; STATUS_ABSENT when there is none.
  int32_t GetItemStatus(const std::string& name) const;
  bool IsInInventory(const std::string& name) const { return GetItemStatus(name) < GameInvItem::STATUS_REMOVED; }
  bool IsItemUsed(const std::string& name) const { return GetItemStatus(name) == GameInvItem::STATUS_USED; }
  bool IsItemUnused(const std::string& name) const { return GetItemStatus(name) == GameInvItem::STATUS_UNUSED; }

  GameInvItem* FindItem(const std::string& name, int32_t* position = nullptr) const;
  ItemData* GetItemData(const std::string& name, int32_t* position = nullptr) const;
  bool Contains(const ItemData* record) const;

  // By inventory position: null, or STATUS_ABSENT, outside the list.
  int32_t GetCount() const { return static_cast<int32_t>(m_Order.size()); }
  GameInvItem* GetItemAt(int32_t position) const;
  ItemData* GetItemDataAt(int32_t position) const;
  int32_t GetStatusAt(int32_t position) const;
  void UpdateIconsAt(int32_t position, float dt);
  void RenderIconAt(int32_t position, const math::Vec2& point, bool large, bool turned, float scale, float angle);
  int32_t CountUnused() const;

  // runPickupScripts false is the repeated add of a part of a multi-part item (and of the save
  // restore); centreFlight with it hands the item to the room, which flies it in.
  bool AddItemByName(const std::string& name, bool runPickupScripts, bool centreFlight);
  bool AddItemRecord(ItemData* record, bool runPickupScripts, bool centreFlight);
  // Opens the found-item pop-up of the room for the item; its OK button adds it.
  void AddItem(const std::string& name);
  void SetItemStatus(const std::string& name, int32_t status);
  void SetItemUsed(const std::string& name) { SetItemStatus(name, GameInvItem::STATUS_USED); }
  void DeleteItem(const std::string& name) { SetItemStatus(name, GameInvItem::STATUS_REMOVED); }
  void Clear();

  // The slot's icon fitted into the box (none for an item consumed on pickup), and for small
  // icons of multi-part items the parts count.
  void RenderSlotIcon(int32_t position, const math::Vec2& boxMin, const math::Vec2& boxMax, bool large);

  // The Lua class "GameInventory" and the global "GetInventory".
  static void RegisterLua(lua_State* L);

 private:
  std::vector<GameInvItem*> m_Order;  // entries in the order of creation; the set owns them
};
