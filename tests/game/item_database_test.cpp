/*
 * Tests of ItemDatabase reading an ITEMS table from a Lua file written into a fresh temporary
 * folder. They cover lookup by StringID without regard to case, the defaults and derived fields of
 * each record, rereading through ReadItems with the same record pointers kept, and the empty
 * result for a missing file or a non-table ITEMS. Each test loads through LoadText, which writes
 * the text and hands the path to the fixture's database.
 */
#include "game/item_database.h"

#include <lua.hpp>

#include <gtest/gtest.h>

#include "support/log_capture.h"
#include "support/test_env.h"

namespace {

class ItemDatabaseTest : public ::testing::Test {
 protected:
  // Each call makes a new folder, so every load reads its own items.lua; the result is whatever
  // Load returns.
  bool LoadText(const std::string& text) {
    path = testenv::MakeTempDir("items") + "/items.lua";
    testenv::WriteFile(path, text);
    return db.Load(path);
  }
  std::string path;
  ItemDatabase db;
};

// Of "Key" and "KEY" only the first is kept, with its StringID in its own case; the nameless
// "lamp" and the bare string are skipped, leaving two records in table order.
TEST_F(ItemDatabaseTest, KeysAreStringIdsWithoutCaseAndTheFirstEntryWins) {
  ASSERT_TRUE(LoadText(R"(
    ITEMS = {
      { StringID = "Key", Name = "ITEM_KEY", Description = "first" },
      { StringID = "KEY", Name = "ITEM_KEY2", Description = "second" },
      { StringID = "lamp", Description = "no name: dropped" },
      "not a table",
      { StringID = "cup", Name = "ITEM_CUP" },
    })"));
  ItemData* key = db.Find("key");
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->Description, "first");
  EXPECT_EQ(key->StringID, "Key");
  EXPECT_EQ(db.Find("ITEM_KEY"), nullptr);  // never by its name
  EXPECT_EQ(db.Find("lamp"), nullptr);
  ASSERT_NE(db.Find("Cup"), nullptr);
  ASSERT_EQ(db.GetItems().size(), 2u);
  EXPECT_EQ(db.GetItems()[1]->Name, "ITEM_CUP");
}

TEST_F(ItemDatabaseTest, DefaultsAndTheDerivedFields) {
  ASSERT_TRUE(LoadText(R"(
    ITEMS = {
      { StringID = "plain", Name = "N" },
      { StringID = "parts", Name = "N", MaxQuantity = 3, IsVisible = false, IsSparkling = true,
        SparkleEffect = "effects/sparkle.p2d", LockId = "two", IsShown = "yes", Cursor = "hand" },
      { StringID = "nospark", Name = "N", IsSparkling = true, MaxQuantity = 1 },
    })"));
  const ItemData* plain = db.Find("plain");
  ASSERT_NE(plain, nullptr);
  EXPECT_FALSE(plain->IsVisible);  // starts visible
  EXPECT_FALSE(plain->IsSparkling);
  EXPECT_FALSE(plain->IsShown);
  EXPECT_EQ(plain->CollectedCount, 1);
  EXPECT_EQ(plain->MaxQuantity, 1);
  EXPECT_EQ(plain->ReuseQuantity, 1);
  EXPECT_EQ(plain->HoverEffect, "effects/item_effect.p2d");

  const ItemData* parts = db.Find("parts");
  ASSERT_NE(parts, nullptr);
  EXPECT_TRUE(parts->IsVisible);  // "IsVisible" false: starts hidden
  EXPECT_TRUE(parts->IsSparkling);
  EXPECT_EQ(parts->CollectedCount, 0);
  EXPECT_FALSE(parts->IsCollectionComplete);
  EXPECT_EQ(parts->LockId, 0);     // wrong type: default
  EXPECT_FALSE(parts->IsShown);    // a text is not a boolean
  EXPECT_EQ(parts->Cursor, "hand");

  // "nospark" sets IsSparkling but gives no SparkleEffect, and the test expects it read as false.
  EXPECT_FALSE(db.Find("nospark")->IsSparkling);
}

TEST_F(ItemDatabaseTest, ReadingAgainRefreshesTheSameRecords) {
  ASSERT_TRUE(LoadText(R"(
    ITEMS = {
      { StringID = "shell", Name = "ITEM_SHELL", MaxQuantity = 4, ShowHint = true },
      { StringID = "bell", Name = "ITEM_BELL", ReuseQuantity = 2 },
    })"));
  ItemData* shell = db.Find("shell");
  ItemData* bell = db.Find("bell");
  ASSERT_NE(shell, nullptr);
  shell->CollectedCount = 3;
  shell->IsCollectionComplete = true;
  shell->ShowHint = false;
  bell->ReuseQuantity = 0;

  // ReadItems rereads the table already in the Lua state: Find must give back the same pointers,
  // and the fields changed by hand return to the table's values.
  db.ReadItems();
  EXPECT_EQ(db.Find("SHELL"), shell);
  EXPECT_EQ(db.Find("bell"), bell);
  EXPECT_EQ(shell->CollectedCount, 0);
  EXPECT_FALSE(shell->IsCollectionComplete);
  EXPECT_TRUE(shell->ShowHint);
  EXPECT_EQ(bell->ReuseQuantity, 2);

  // An entry that left the table is no longer found, but its holders keep a live record.
  luaL_dostring(db.GetState(), "table.remove(ITEMS, 2)");
  db.ReadItems();
  EXPECT_EQ(db.Find("bell"), nullptr);
  // The dropped record is still readable through the pointer taken before.
  EXPECT_EQ(bell->StringID, "bell");
  EXPECT_EQ(db.GetItems().size(), 1u);
}

TEST_F(ItemDatabaseTest, MissingFileOrTableGivesAnEmptyDatabase) {
  testenv::LogCapture log;
  // A missing file makes Load return false and log the path; the database then finds nothing.
  EXPECT_FALSE(db.Load("infos/no_such_items.lua"));
  EXPECT_TRUE(log.Has("Unable to load Script from infos/no_such_items.lua!"));
  EXPECT_EQ(db.Find(""), nullptr);
  // A non-table ITEMS still loads successfully but yields no records.
  EXPECT_TRUE(LoadText("ITEMS = 5"));
  EXPECT_TRUE(db.GetItems().empty());
}

}  // namespace
