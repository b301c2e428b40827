#include "game/game_inventory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/console.h"
#include "foundation/scripthelper.h"
#include "game/game_test_env.h"
#include "game/item_database.h"
#include "gameflow/game_flow_manager.h"
#include "support/log_capture.h"

namespace {

// The room's side of the inventory, recorded by a stand-in in the console's state.
constexpr const char* kConsoleFile = R"(
  Calls = {}
  Room = {}
  function Room:AddCenterItem(id) table.insert(Calls, 'center ' .. id) end
  function Room:ShowGetItemUI(id) table.insert(Calls, 'show ' .. id) end
  function GetRoom() return Room end
)";

class InventoryTest : public ::testing::Test {
 protected:
  // The item table is loaded first. The console is initialised before RegisterLua because the
  // bindings need its Lua state.
  void SetUp() override {
    env.Write("infos/items.lua", R"(
      ITEMS = {
        { StringID = "candle", Name = "ITEM_CANDLE", UseScript = "OnUse", DiscardScript = "OnDiscard",
          PickupScript = "OnPick", PickupScript3 = "OnPick3" },
        { StringID = "oil", Name = "ITEM_OIL", UseScript = "OnUse", DiscardScript = "OnDiscard", ReuseQuantity = 3 },
        { StringID = "gear", Name = "ITEM_GEAR", MaxQuantity = 3, SmallIcon = "inventory/gear.png" },
        { StringID = "note", Name = "ITEM_NOTE", PickupScript = 'GetInventory():DeleteItem("note")',
          SmallIcon = "inventory/note.png" },
      })");
    ItemDatabase::GetInstance().Load("infos/items.lua");
    env.Write("console.lua", kConsoleFile);
    console::Console& console = console::Console::GetInstance();
    ASSERT_TRUE(console.Init(env.dir + "/console.lua"));
    GameInventory::RegisterLua(console.GetLuaState());
    inv.Clear();
    flow.CancelTaggedScripts("");
  }
  void TearDown() override {
    inv.Clear();
    flow.CancelTaggedScripts("");
  }

  // Lists the text of each queued delayed script, in queue order, without running any of them.
  std::vector<std::string> Queued() const {
    std::vector<std::string> out;
    for (const gameflow::DelayedScript& d : flow.GetDelayedScripts()) out.push_back(d.m_Script);
    return out;
  }
  std::vector<std::string> Calls() const {
    std::vector<std::string> out;
    const script::LuaObject calls = script::GetGlobal(console::Console::GetInstance().GetLuaState(), "Calls");
    for (int i = 1; i <= calls.GetLength(); ++i) out.push_back(calls[i].GetString());
    return out;
  }
  // Stores the expression's value in the global Answer and reads it back as a boolean.
  bool Lua(const std::string& expression) {
    console::Console& console = console::Console::GetInstance();
    console.Do("Answer = " + expression);
    return script::GetGlobal(console.GetLuaState(), "Answer").GetBoolean();
  }

  gametest::Env env{"inventory"};
  GameInventory& inv = GameInventory::GetInstance();
  gameflow::GameFlowManager& flow = gameflow::GameFlowManager::GetInstance();
};

TEST_F(InventoryTest, UsingAndDiscardingWalkTheStatusAndQueueTheScripts) {
  // The name is written in capitals but still matches "candle". The second argument, true, queues
  // both of candle's pickup scripts.
  ASSERT_TRUE(inv.AddItemByName("CANDLE", true, false));
  EXPECT_EQ(Queued(), (std::vector<std::string>{"OnPick('candle')", "OnPick3('candle')"}));
  flow.CancelTaggedScripts("");
  // Adding with false queues no pickup script.
  ASSERT_TRUE(inv.AddItemByName("oil", false, false));
  EXPECT_TRUE(Queued().empty());
  int32_t position = -1;
  ASSERT_NE(inv.FindItem("Oil", &position), nullptr);
  // Positions count from zero, so oil, the second entry, is at 1.
  EXPECT_EQ(position, 1);

  // A single-use item: used, then removed.
  inv.SetItemUsed("candle");
  // Candle has no ReuseQuantity, so one use marks it removed at once, and both its use script and
  // its discard script are queued.
  EXPECT_EQ(inv.GetItemStatus("candle"), GameInvItem::STATUS_REMOVED);
  EXPECT_FALSE(inv.IsItemUsed("candle"));
  EXPECT_FALSE(inv.IsInInventory("candle"));
  EXPECT_EQ(Queued(), (std::vector<std::string>{"OnUse('candle')", "OnDiscard('candle')"}));
  flow.CancelTaggedScripts("");

  // Three uses: the use script each time, the discard script after the third.
  for (int use = 1; use <= 3; ++use) {
    // With ReuseQuantity 3, uses 1 and 2 leave oil unused; use 3 removes it.
    inv.SetItemUsed("oil");
    EXPECT_EQ(inv.GetItemStatus("oil"), use < 3 ? GameInvItem::STATUS_UNUSED : GameInvItem::STATUS_REMOVED) << use;
  }
  EXPECT_EQ(Queued(), (std::vector<std::string>{"OnUse('oil')", "OnUse('oil')", "OnUse('oil')", "OnDiscard('oil')"}));
  // Removed entries keep their place.
  EXPECT_EQ(inv.GetCount(), 2);
  // Both entries stay in the list, so the count is still 2, but neither is unused.
  EXPECT_EQ(inv.CountUnused(), 0);
  EXPECT_EQ(inv.GetStatusAt(1), GameInvItem::STATUS_REMOVED);
  // A position past the last entry, or an unknown name, reads as absent.
  EXPECT_EQ(inv.GetStatusAt(2), GameInvItem::STATUS_ABSENT);
  EXPECT_EQ(inv.GetItemStatus("nothing"), GameInvItem::STATUS_ABSENT);
  EXPECT_FALSE(inv.AddItemByName("nothing", true, false));
}

TEST_F(InventoryTest, MultiPartItemsAreCountedByRepeatedAdds) {
  ItemData& gear = *ItemDatabase::GetInstance().Find("gear");
  // Only the first add creates the entry and returns true. Each later add returns false and raises
  // CollectedCount until it reaches MaxQuantity 3.
  EXPECT_TRUE(inv.AddItemByName("gear", false, false));
  EXPECT_EQ(gear.CollectedCount, 1);
  EXPECT_FALSE(inv.AddItemByName("gear", false, false));
  EXPECT_EQ(gear.CollectedCount, 2);
  EXPECT_FALSE(gear.IsCollectionComplete);
  EXPECT_FALSE(inv.AddItemByName("gear", false, false));
  EXPECT_EQ(gear.CollectedCount, 3);
  EXPECT_TRUE(gear.IsCollectionComplete);
  // Complete: a further add only makes the entry unused again.
  inv.DeleteItem("gear");
  // The entry is reused rather than added again, so the count stays at 1.
  EXPECT_TRUE(inv.AddItemByName("gear", false, false));
  EXPECT_TRUE(inv.IsItemUnused("gear"));
  EXPECT_EQ(inv.GetCount(), 1);

  // An add that asks for pickup scripts does nothing for an item already carried.
  EXPECT_TRUE(inv.AddItemByName("gear", true, false));
  // CollectedCount stays at 3 and no pickup script is queued.
  EXPECT_EQ(gear.CollectedCount, 3);
  EXPECT_TRUE(Queued().empty());
}

TEST_F(InventoryTest, TheScriptInterface) {
  // AddItem opens the room's found-item pop-up; the centre flight goes to the room too.
  console::Console::GetInstance().Do("GetInventory():AddItem('candle')");
  // The third argument, true, sends the item to the room's AddCenterItem and leaves the inventory
  // empty.
  EXPECT_TRUE(inv.AddItemByName("oil", false, true));
  EXPECT_EQ(inv.GetCount(), 0);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"show candle", "center oil"}));

  inv.AddItemByName("candle", false, false);
  inv.AddItemByName("oil", false, false);
  EXPECT_TRUE(Lua("GetInventory():IsInInventory('CANDLE')"));
  EXPECT_TRUE(Lua("GetInventory():IsItemUnused('candle')"));
  // Changes made through Lua act on the same singleton that the C++ queries read.
  console::Console::GetInstance().Do("GetInventory():DeleteItem('candle')");
  EXPECT_FALSE(Lua("GetInventory():IsInInventory('candle')"));
  console::Console::GetInstance().Do("GetInventory():SetItemUsed('oil')");
  EXPECT_TRUE(Lua("GetInventory():IsInInventory('oil')"));
  // Oil's ReuseQuantity was already used up by a change in the earlier test, so one use here
  // leaves it in the inventory and not used.
  EXPECT_FALSE(Lua("GetInventory():IsItemUsed('oil')"));
  // Unknown names: changes do nothing, queries answer false.
  console::Console::GetInstance().Do("GetInventory():SetItemUsed('ghost')");
  EXPECT_FALSE(Lua("GetInventory():IsInInventory('ghost')"));
  EXPECT_FALSE(Lua("GetInventory():IsItemUnused('ghost')"));
  console::Console::GetInstance().Do("GetInventory():Clear()");
  EXPECT_EQ(inv.GetCount(), 0);
}

TEST_F(InventoryTest, TheProfileKeepsTheEntriesStillInTheBar) {
  ItemDatabase& items = ItemDatabase::GetInstance();
  inv.AddItemByName("gear", false, false);
  inv.AddItemByName("gear", false, false);
  inv.AddItemByName("oil", false, false);
  // Oil's reuse count drops from 3 to 2.
  inv.SetItemUsed("oil");  // two uses left
  inv.AddItemByName("candle", false, false);
  // The deleted candle is not saved; only the gear and oil records remain.
  inv.DeleteItem("candle");
  env.rms->SaveInventory();
  const auto& records = env.rms->GetProfileData(0)->inventory;
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].itemKey, "gear");
  EXPECT_EQ(records[0].collected, 2);
  // Each record keeps the parts collected and the uses left, so gear saves 2 and oil saves 2.
  EXPECT_EQ(records[1].usesLeft, 2);

  // A new game starts from the file values; the restore brings the counters back.
  inv.Clear();
  flow.CancelTaggedScripts("");
  // Reloading the table resets the counters to the file's values, so the later checks show the
  // restore, not leftovers.
  items.Load("infos/items.lua");
  // A record fields are key, parts collected and uses left. A record with no parts collected is
  // not restored.
  env.rms->GetProfileData(0)->inventory.push_back({"candle", 0, 1});  // nothing collected: not added
  env.rms->RestoreInventory();
  EXPECT_EQ(inv.GetCount(), 2);
  EXPECT_FALSE(inv.IsInInventory("candle"));
  EXPECT_EQ(items.Find("gear")->CollectedCount, 2);
  EXPECT_EQ(items.Find("oil")->ReuseQuantity, 2);
  // Restoring queues no pickup scripts.
  EXPECT_TRUE(Queued().empty());
}

TEST_F(InventoryTest, SavedEntriesTheItemTableCannotGiveBackAreKeptUntilItHasThemAgain) {
  ItemDatabase& items = ItemDatabase::GetInstance();
  const std::string table = testenv::ReadFile(env.dir + "/infos/items.lua");
  // Replaces the first occurrence of from; the tests only pass text that is in the table.
  auto with = [](std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
  };
  struct Case {
    const char* what;
    std::string items;
    std::vector<std::string> saved;  // the records' keys after a save
    const char* logged;
  };
  const Case cases[] = {
      // A table read whole that renamed the oil: its record stays, logged by name.
      {"whole table without the oil", with(table, R"(StringID = "oil")", R"(StringID = "lamp_oil")"),
       {"gear", "candle", "oil"}, "The saved inventory item oil is not in the item table"},
      {"table cut to 40 %", table.substr(0, table.size() * 2 / 5), {"gear", "oil", "candle"},
       "Unable to load Script from infos/items.lua"},
      {"table of random bytes", "\x91\xfe\x03garbage", {"gear", "oil", "candle"}, "Unable to load Script"},
      {"the oil's StringID a number", with(table, R"(StringID = "oil")", "StringID = 42"), {"gear", "candle", "oil"},
       "infos/items.lua: ITEMS[2].StringID is a number, not a string"},
  };
  // These are the profile records restored in every case; they mimic a game that was continued.
  const std::vector<ZAVRMS::InventoryRecord> saved = {{"gear", 2, 1}, {"oil", 1, 2}, {"candle", 1, 1}, {"", 0, 0}};
  // In each case the table first fails to give some item back. The restore and save must keep that
  // record, and once the good table returns, every kept key must come back.
  for (const Case& c : cases) {
    env.Write("infos/items.lua", c.items);
    testenv::LogCapture log;
    items.Load("infos/items.lua");
    // A continued game and a room left.
    env.rms->GetProfileData(0)->inventory = saved;
    inv.Clear();
    // When the table does load but lacks the oil, the oil record is saved after the items that
    // were restored. When the table fails to load, the records keep their saved order.
    env.rms->RestoreInventory();
    env.rms->SaveInventory();
    EXPECT_TRUE(log.Has(c.logged)) << c.what << "\n" << log.All();
    std::vector<std::string> keys;
    for (const ZAVRMS::InventoryRecord& r : env.rms->GetProfileData(0)->inventory) {
      keys.push_back(r.itemKey);
      if (r.itemKey == "oil") {
        EXPECT_EQ(r.usesLeft, 2) << c.what;
      }
      if (r.itemKey == "gear") {
        EXPECT_EQ(r.collected, 2) << c.what;
      }
    }
    EXPECT_EQ(keys, c.saved) << c.what;
    // The table good again: what was kept comes back.
    env.Write("infos/items.lua", table);
    items.Load("infos/items.lua");
    inv.Clear();
    env.rms->RestoreInventory();
    for (const std::string& key : c.saved) EXPECT_TRUE(inv.IsInInventory(key)) << c.what << " " << key;
  }
  // After every case, the counters restored from the kept records are still the saved values.
  EXPECT_EQ(items.Find("gear")->CollectedCount, 2);
  EXPECT_EQ(items.Find("oil")->ReuseQuantity, 2);
  flow.CancelTaggedScripts("");
}

TEST_F(InventoryTest, SlotIconsAreGreyUntilAllPartsAreThereAndConsumedItemsShowNone) {
  fakegfx::FakeGraphics gfx;
  // Mask value 255 for every picture, as in the fixture of the room scripts.
  gametest::GivePictureMasks(gfx, 255);
  inv.AddItemByName("gear", false, false);
  inv.AddItemByName("note", false, false);
  const math::Vec2 boxMin(0.1f, 0.1f), boxMax(0.2f, 0.2f);
  // Reads the colour of the first vertex of the last draw, or 0 when nothing has been drawn.
  auto colour = [&] { return gfx.draws.empty() ? 0u : gfx.draws.back().vertices[0].colour; };
  inv.RenderSlotIcon(0, boxMin, boxMax, false);
  ASSERT_EQ(gfx.draws.size(), 1u);
  // Gear has 1 of its 3 parts, so its icon is drawn grey.
  EXPECT_EQ(colour(), 0xFF7D7D7Du);
  inv.AddItemByName("gear", false, false);
  inv.AddItemByName("gear", false, false);
  inv.RenderSlotIcon(0, boxMin, boxMax, false);
  ASSERT_EQ(gfx.draws.size(), 2u);
  // With all three parts, the same icon is drawn white.
  EXPECT_EQ(colour(), 0xFFFFFFFFu);
  inv.RenderSlotIcon(1, boxMin, boxMax, false);
  inv.RenderSlotIcon(5, boxMin, boxMax, false);
  // Slot 1 (the note) and slot 5 (past both entries) add no draw.
  EXPECT_EQ(gfx.draws.size(), 2u);
}

TEST_F(InventoryTest, AnEntryWithoutRecordOnlyLogs) {
  testenv::LogCapture log;
  // Built with no item record, so SetStatus has no data to act on.
  GameInvItem orphan(&inv, nullptr);
  orphan.SetStatus(GameInvItem::STATUS_USED);
  // The status stays unused, and the only effect is the log message.
  EXPECT_EQ(orphan.m_Status, GameInvItem::STATUS_UNUSED);
  EXPECT_TRUE(log.Has("m_pData not initialized in GameInvItem::SetStatus()"));
}

}  // namespace
