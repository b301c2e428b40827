// Room-script records of a minigame panel: queued with the longest delay as the lock, and
// cancelled when the minigame is left.
#include "minigame/room_script_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game_test_env.h"
#include "gameflow/game_flow_manager.h"

namespace {

// Of the six table entries only three become records: the bare string, the entry with no Room and
// the one with no Script are dropped, while "Tripeaks_1" and "tripeaks_1" are both kept.
TEST(RoomScriptData, MinigameRecordsAreQueuedWithTheLongestDelayAndCancelled) {
  gametest::Env env("room_scripts");
  env.Write("infos/room_scripts.lua", R"lua(
    ROOM_SCRIPTS = {
      { Room = "Tripeaks_1", Script = "Tip()", Delay = 2 },
      "not a record",
      { Room = "tripeaks_1", Script = "Glow()", Delay = 0.5, AlwaysRunScript = true },
      { Script = "NoRoom()" },
      { Room = "tripeaks_1" },
      { Room = "other", Script = "Other()" },
    })lua");
  RoomScriptData& data = RoomScriptData::GetInstance();
  ASSERT_TRUE(data.Load("infos/room_scripts.lua"));
  EXPECT_EQ(data.GetRecords().size(), 3u);
  gameflow::GameFlowManager& flow = gameflow::GameFlowManager::GetInstance();
  // Called with an empty tag before anything is queued, because the queue is compared whole just
  // below.
  flow.CancelTaggedScripts("");

  float lock = 0.0f;
  // "TRIPEAKS_1" matches both tripeaks records whatever their case, so two scripts are queued in
  // table order, and the lock takes the larger delay: 2 over 0.5.
  EXPECT_EQ(data.QueueForMinigame("TRIPEAKS_1", lock), 2);
  EXPECT_EQ(lock, 2.0f);
  EXPECT_EQ(gametest::QueuedScripts(), (std::vector<std::string>{"Tip() @2.000000", "Glow() @0.500000"}));

  float none = 0.0f;
  // A room with no record queues nothing and leaves the lock as it was.
  EXPECT_EQ(data.QueueForMinigame("unknown", none), 0);
  EXPECT_EQ(none, 0.0f);

  data.CancelForRoom("tripeaks_1");
  EXPECT_TRUE(gametest::QueuedScripts().empty());
  data.CancelForRoom("tripeaks_1");  // nothing left to cancel
  // A failed load still empties the records read before it.
  EXPECT_FALSE(data.Load("infos/missing.lua"));
  EXPECT_TRUE(data.GetRecords().empty());
}

}  // namespace
