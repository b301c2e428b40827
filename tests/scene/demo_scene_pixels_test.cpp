// The garden's and the cellar's rooms with their scenes on a real offscreen device: each room's
// "$" layer borrows its scene, which draws and moves (lightning, rain, fireflies, glows and
// clouds in the garden; the sleeping cat in the cellar) and never takes a click.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/zav_game_item.h"
#include "game/zav_level.h"
#include "scene/bg_element.h"
#include "scene/bg_scene.h"
#include "scene/vfx_drops.h"
#include "support/data_device.h"
#include "support/log_capture.h"
#include "support/offscreen_device.h"
#include "ui/sprite_set.h"

namespace {

// Pixels of a 1024 x 768 frame in a rectangle that pass a test.
int Count(const std::vector<uint32_t>& px, int x, int y, int w, int h, const std::function<bool(uint32_t)>& pass) {
  int n = 0;
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) n += pass(px[size_t(j) * 1024 + size_t(i)]) ? 1 : 0;
  return n;
}
int Channel(uint32_t c, int shift) { return int((c >> shift) & 0xFFu); }
bool Bright(uint32_t c) { return Channel(c, 16) > 150 && Channel(c, 8) > 150 && Channel(c, 0) > 170; }
bool Lit(uint32_t c) { return Channel(c, 16) + Channel(c, 8) + Channel(c, 0) > 60; }
// Firefly green: green well above red and blue.
bool Firefly(uint32_t c) { return Channel(c, 8) > 60 && Channel(c, 8) > Channel(c, 0) + 30 && Channel(c, 8) > Channel(c, 16); }

class RoomScenes : public ::testing::Test {
 protected:
  // The scene of the room's "$" layer alone on black, after `seconds` of updates at 30 frames.
  std::vector<uint32_t> SceneFrame(background::BGScene* scene, float seconds) {
    for (float t = 0.0f; t < seconds - 1e-4f; t += 1.0f / 30.0f) scene->Update(1.0f / 30.0f);
    EXPECT_TRUE(dev.g->BeginFrame());
    dev.g->Clear(0xFF000000u, 1.0f, 0, 1, 0, 0);
    dev.g->SetDefaultRenderStates();
    scene->RenderBack(1.0f);
    scene->RenderFront(1.0f);
    dev.g->EndFrame();
    return testgfx::ReadBackBuffer(dev.g);
  }

  // The room's sprite sets and the drop component, then the room; its "$" layer's scene, which
  // must come from the file named.
  background::BGScene* LoadRoom(const char* path, const char* sceneFile) {
    for (const char* sprites : {"decals/sprites.lua", "effects/sprites.lua", "bganim/sprites.lua"})
      ui::SpriteSet::GetInstance().Load(sprites);
    vfx::RegisterVFXDropComponent(48);
    EXPECT_TRUE(room.Load(path));
    background::BGScene* scene = room.GetCurrentScene();
    EXPECT_NE(scene, nullptr);
    if (scene) {
      EXPECT_EQ(scene->GetFileName(), sceneFile);
    }
    return scene;
  }

  testgfx::DataDevice dev{"room scenes"};
  testenv::LogCapture log;
  ZAVLevel room;
};

// The garden's storm: the near bolt over the sea flashes in the first quarter second of its four
// second cycle and is gone later; rain falls on the lawn, fireflies glow over it, the clouds
// drift. The scene layer never takes a click from the layers below it.
TEST_F(RoomScenes, TheGardenRainsFlashesAndGlows) {
  ASSERT_NE(dev.g, nullptr);
  background::BGScene* scene = LoadRoom("rooms/garden.lua", "backgrounds/garden.lua");
  ASSERT_NE(scene, nullptr);
  EXPECT_TRUE(scene->GetBackgroundImage().empty());  // the room's own picture shows through
  int kinds[background::KIND_NONE + 1] = {};
  for (const auto* list : {&scene->GetBehind(), &scene->GetFront()})
    for (const auto& e : *list) ++kinds[e->m_Kind];
  EXPECT_EQ(kinds[background::KIND_DECAL], 3);  // the moon and two lightning strips
  EXPECT_EQ(kinds[background::KIND_PANDECAL], 3);
  EXPECT_EQ(kinds[background::KIND_GLOWDECAL], 2);
  EXPECT_EQ(kinds[background::KIND_PARTSYS], 1);
  EXPECT_EQ(kinds[background::KIND_CUSTOM], 1);

  const std::vector<uint32_t> flash = SceneFrame(scene, 0.1f);
  const std::vector<uint32_t> later = SceneFrame(scene, 2.9f);  // t = 3.0: between the strikes
  const int boltNow = Count(flash, 240, 100, 110, 270, Bright), boltLater = Count(later, 240, 100, 110, 270, Bright);
  EXPECT_GT(boltNow, 150);
  EXPECT_LT(boltLater * 3, boltNow);
  EXPECT_GT(Count(later, 0, 420, 1024, 330, Bright), 30);     // rain drops and splashes
  EXPECT_EQ(Count(later, 0, 637, 1024, 131, Bright), 0);      // none on the HUD's info and inventory bars
  EXPECT_GT(Count(later, 0, 460, 1024, 240, Firefly), 20);    // fireflies over the lawn
  EXPECT_GT(Count(later, 100, 560, 130, 100, Lit), 800);      // the goblin door's glow
  EXPECT_GT(Count(later, 120, 10, 100, 100, Lit), 1500);      // the moon
  const std::vector<uint32_t> drifted = SceneFrame(scene, 3.0f);
  int moved = 0;
  for (int y = 0; y < 90; ++y)
    for (int x = 0; x < 1024; ++x) moved += (later[size_t(y) * 1024 + x] != drifted[size_t(y) * 1024 + x]) ? 1 : 0;
  EXPECT_GT(moved, 2000);  // the clouds moved on

  ZAVGameItem* layer = room.FindItem("garden");
  ASSERT_NE(layer, nullptr);
  EXPECT_FALSE(layer->HitTest(math::Vec2(0.5f, 0.8f)));
  EXPECT_FALSE(log.Has("Unable to")) << log.All();
  EXPECT_FALSE(log.Has("Missing")) << log.All();
}

// The cellar's cat breathes and flicks her tail on her cushion (the tail tip sweeps through its
// corner between 1.0 s and 1.8 s of the three second loop); a click on her lands on the cushion's
// layer, the room item that answers for her.
TEST_F(RoomScenes, TheCellarCatSleepsOnHerCushion) {
  ASSERT_NE(dev.g, nullptr);
  background::BGScene* scene = LoadRoom("rooms/cellar.lua", "backgrounds/cellar.lua");
  ASSERT_NE(scene, nullptr);

  const std::vector<uint32_t> still = SceneFrame(scene, 0.5f);
  const std::vector<uint32_t> flick = SceneFrame(scene, 0.9f);  // t = 1.4
  EXPECT_GT(Count(still, 720, 535, 180, 75, Lit), 4000);  // the cat over her cushion
  int moved = 0;
  for (int y = 520; y < 640; ++y)
    for (int x = 860; x < 980; ++x) moved += (still[size_t(y) * 1024 + x] != flick[size_t(y) * 1024 + x]) ? 1 : 0;
  EXPECT_GT(moved, 300);

  ZAVGameItem* cushion = room.FindItem("rm004_cat");
  ASSERT_NE(cushion, nullptr);
  EXPECT_TRUE(cushion->HitTest(math::Vec2(812.0f / 1024.0f, 575.0f / 768.0f)));  // her back
  EXPECT_FALSE(log.Has("Unable to")) << log.All();
}

}  // namespace
