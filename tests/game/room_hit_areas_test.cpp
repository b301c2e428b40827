// The demo's thin objects take the clicks a player aims at what he sees, with the pictures'
// own alpha masks on a real device: the middle of a wheel, the gaps between the gate's bars, the
// empty middle of the lens frame, the harp's strings, the ladder's rungs and the mosaic's tiles.
// A click beside an object still misses it.
#include <gtest/gtest.h>

#include <string>

#include "game/zav_game_item.h"
#include "game/zav_level.h"
#include "support/data_device.h"

namespace {

TEST(RoomHitAreas, ThinObjectsTakeClicksOnTheirOpenParts) {
  testgfx::DataDevice device("hit_areas");
  ASSERT_NE(device.g, nullptr);
  struct Case {
    const char* room;
    int x, y;          // design pixels
    const char* item;
    bool hits;         // the click finds the item, or anything but it
  } cases[] = {
      {"rooms/workshop.lua", 462, 412, "rm002_gear", true},       // the gear's middle
      {"rooms/workshop.lua", 462, 394, "rm002_gear", true},       // its body
      {"rooms/workshop.lua", 432, 382, "rm002_gear", false},      // beside its teeth, in its picture's corner
      {"rooms/workshop.lua", 260, 224, "rm002_cog", true},        // the cog's middle
      {"rooms/workshop.lua", 242, 206, "rm002_cog", false},       // beside its teeth
      {"rooms/garden.lua", 612, 530, "rm003_gate", true},         // between the first two bars
      {"rooms/garden.lua", 780, 530, "rm003_gate", true},         // between the last two bars
      {"rooms/garden.lua", 565, 425, "rm003_gate", false},        // above the rails, left of the first bar
      {"rooms/cu001_item010.lua", 512, 385, "cu001_frame", true},  // the frame's middle, where the glass was
      {"rooms/cu001_item010.lua", 467, 385, "cu001_frame", true},  // its rim
      {"rooms/cu001_item010.lua", 450, 310, "cu001_frame", false},  // outside the ring, in its picture's corner
      {"rooms/workshop.lua", 560, 140, "rm002_mosaic", true},     // the gap between two tiles
      {"rooms/workshop.lua", 492, 142, "rm002_mosaic", false},    // a missing tile's place: wall until solved
      {"rooms/tower.lua", 176, 428, "rm005_harp", true},          // between two strings
      {"rooms/tower.lua", 256, 512, "rm005_harp", false},         // outside the frame, in its picture's corner
      {"rooms/tower.lua", 860, 117, "rm005_attic", true},         // between two rungs of the ladder
      {"rooms/tower.lua", 793, 210, "rm005_attic", false},        // beside the ladder, in its picture's corner
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.room) + " " + std::to_string(c.x) + "," + std::to_string(c.y));
    ZAVLevel level;
    ASSERT_TRUE(level.Load(c.room));
    const ZAVGameItem* hit = level.FindItemAt(math::Vec2(c.x / 1024.0f, c.y / 768.0f));
    const std::string found = hit ? hit->m_Name : "nothing";
    if (c.hits) {
      EXPECT_EQ(found, c.item);
    } else {
      EXPECT_NE(found, c.item);
    }
  }
}

}  // namespace
