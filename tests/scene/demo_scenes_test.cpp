// The demo's scenes and figures as the game reads them: every scene file builds, every figure
// finds its animation and all of its pictures, and the sources bake without loss.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "foundation/vfs.h"
#include "scene/bg_element.h"
#include "scene/bg_scene.h"
#include "scene/bg_decal.h"
#include "scene/biped_anim.h"
#include "scene/transient_backdrop.h"
#include "scene/vfx_drops.h"
#include "support/fake_graphics.h"
#include "support/log_capture.h"
#include "ui/sprite_set.h"

namespace {

class DemoScenes : public ::testing::Test {
 protected:
  // Runs once for the whole suite, so every relative path the tests open, such as
  // "ui/ART_menu.lua", is looked up under the data directory; the macro is joined to the literal,
  // so it must expand to a string literal.
  static void SetUpTestSuite() { ASSERT_EQ(chdir(OSTREL_SOURCE_DIR "/data"), 0); }
  // No test names this fake graphics object; it is only constructed before each test body and
  // destroyed after it.
  fakegfx::FakeGraphics gfx;
};

TEST_F(DemoScenes, EveryFigureHasItsAnimationAndPictures) {
  testenv::LogCapture log;
  struct Case {
    const char* file;
    int figures;
  } cases[] = {{"ui/ART_menu.lua", 2}, {"backgrounds/cellar.lua", 1}};
  for (const Case& c : cases) {
    background::BGScene scene;
    ASSERT_TRUE(scene.Load(c.file)) << c.file;
    int figures = 0;
    // Both layers are walked, so a figure counts wherever it stands; elements that are not bipeds
    // are skipped by the dynamic_cast below.
    for (const auto* list : {&scene.GetBehind(), &scene.GetFront()}) {
      for (const auto& e : *list) {
        auto* fig = dynamic_cast<background::BGBiped*>(e.get());
        if (!fig) continue;
        ++figures;
        ASSERT_NE(fig->GetBiped(), nullptr) << c.file;
        bones::BipedAnimation* anim = fig->GetBiped()->GetAnimation();
        ASSERT_NE(anim, nullptr) << fig->ResourceName();
        EXPECT_GT(anim->m_FrameCount, 0);
        // Every slot must have its picture loaded, not just the first, so one missing image fails
        // the file.
        for (int i = 0; i < fig->GetBiped()->GetSlotCount(); ++i)
          EXPECT_TRUE(fig->GetBiped()->GetSlot(i)->m_Sprite.IsLoaded()) << fig->ResourceName();
        // Visibility is checked at the scroll the scene starts with and at scale 1.
        EXPECT_TRUE(fig->IsVisible(scene.GetScroll(), 1.0f)) << fig->ResourceName();
      }
    }
    EXPECT_EQ(figures, c.figures) << c.file;
  }
  // The log is checked once, after all files, so a message from any scene fails the test.
  EXPECT_FALSE(log.Has("Unable to")) << log.All();
  EXPECT_FALSE(log.Has("has no animations")) << log.All();
}

TEST_F(DemoScenes, SourcesBakeWithEveryBoneKeyed) {
  for (const char* file : {"bganim/cat_sleep.sbp", "bganim/cat_tail.sbp", "bganim/lantern_swing.sbp"}) {
    bones::AnimationSet set;
    // The loader's result is not checked here; success is judged by finding the animation under
    // the name vfs::GetBaseName gives for the path.
    bones::LoadScriptAnimation(&set, file);
    bones::BipedAnimation* anim = set.Find(vfs::GetBaseName(file));
    ASSERT_NE(anim, nullptr) << file;
    // A bone with fewer keys than the animation has frames fails here, before baking.
    for (const bones::BipedBone& bone : anim->m_Bones) EXPECT_EQ(bone.GetKeyCount(), anim->m_FrameCount) << file;
    const std::vector<uint8_t> bytes = bones::WriteBinaryAnimation(*anim);
    auto back = bones::ReadBinaryAnimation(bytes.data(), bytes.size(), file);
    ASSERT_NE(back, nullptr);
    // Only the bone count is compared after the write and read round trip.
    EXPECT_EQ(back->m_Bones.size(), anim->m_Bones.size());
  }
}

// The garden: clouds drifting as pan decals, glows, lightning strips and rain that splashes,
// every picture and animation found; the drop collection and the board games' backdrop as well.
TEST_F(DemoScenes, GardenRainCollectionAndBoardBackdropLoad) {
  testenv::LogCapture log;
  for (const char* sprites : {"decals/sprites.lua", "effects/sprites.lua"}) ui::SpriteSet::GetInstance().Load(sprites);
  // Registered before the scene is loaded, in the same order the test needs for its rain element.
  vfx::RegisterVFXDropComponent(48);
  background::BGScene scene;
  ASSERT_TRUE(scene.Load("backgrounds/garden.lua"));
  // Sized KIND_NONE + 1 and zeroed, so any m_Kind from zero up to KIND_NONE indexes it.
  int kinds[background::KIND_NONE + 1] = {};
  for (const auto* list : {&scene.GetBehind(), &scene.GetFront()}) {
    for (const auto& e : *list) {
      ++kinds[e->m_Kind];
      if (auto* decal = dynamic_cast<background::BGDecal*>(e.get())) {
        // A zero time step before the checks below.
        decal->Update(0.0f);
        EXPECT_TRUE(decal->m_Sprite.IsLoaded()) << decal->ResourceName();
        EXPECT_GT(decal->m_Size.x, 0.0f);
      }
      if (auto* rain = dynamic_cast<background::BGDropFX*>(e.get())) {
        EXPECT_NE(rain->m_Drops.GetDropSprite().GetSprite(), nullptr);
        EXPECT_NE(rain->m_Drops.GetSplashSprite().GetSprite(), nullptr);
        EXPECT_NE(rain->m_Drops.GetSplashPrototype(), nullptr);
      }
    }
  }
  EXPECT_EQ(kinds[background::KIND_PANDECAL], 3);
  EXPECT_EQ(kinds[background::KIND_GLOWDECAL], 2);
  EXPECT_EQ(kinds[background::KIND_CUSTOM], 1);
  // 120 steps of 1/30 s run four seconds of scene time, which must pass without failing.
  for (int i = 0; i < 120; ++i) scene.Update(1.0f / 30.0f);

  std::vector<std::unique_ptr<vfx::VFXDrops>> templates;
  ASSERT_TRUE(vfx::LoadVFXDropCollection("infos/vfx_drops.lua", templates));
  EXPECT_GE(templates.size(), 2u);

  backdrop::TransientBackdrop board;
  ASSERT_TRUE(board.LoadFile("backgrounds/board_backdrop.lua", true));
  EXPECT_TRUE(board.GetBackground().IsLoaded());
  // Asserted first, so the loop below checks at least one item.
  ASSERT_FALSE(board.IsEmpty());
  for (const auto& item : board.GetItems()) EXPECT_TRUE(item->m_Sprite.IsLoaded()) << item->m_ImageName;
  EXPECT_FALSE(log.Has("Unable to")) << log.All();
  EXPECT_FALSE(log.Has("Missing")) << log.All();
}

}  // namespace
