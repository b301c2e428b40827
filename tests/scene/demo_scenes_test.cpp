// The demo's scenes and figures as the game reads them: every scene file builds, every figure
// finds its animation and all of its pictures, and the sources bake without loss.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "foundation/vfs.h"
#include "scene/bg_element.h"
#include "scene/bg_scene.h"
#include "scene/biped_anim.h"
#include "support/fake_graphics.h"
#include "support/log_capture.h"

namespace {

class DemoScenes : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(chdir(OSTREL_SOURCE_DIR "/data"), 0); }
  fakegfx::FakeGraphics gfx;
};

TEST_F(DemoScenes, EveryFigureHasItsAnimationAndPictures) {
  testenv::LogCapture log;
  struct Case {
    const char* file;
    int figures;
  } cases[] = {{"ui/main_menu.lua", 2}, {"backgrounds/cellar.lua", 1}};
  for (const Case& c : cases) {
    background::BGScene scene;
    ASSERT_TRUE(scene.Load(c.file)) << c.file;
    int figures = 0;
    for (const auto* list : {&scene.GetBehind(), &scene.GetFront()}) {
      for (const auto& e : *list) {
        auto* fig = dynamic_cast<background::BGBiped*>(e.get());
        if (!fig) continue;
        ++figures;
        ASSERT_NE(fig->GetBiped(), nullptr) << c.file;
        bones::BipedAnimation* anim = fig->GetBiped()->GetAnimation();
        ASSERT_NE(anim, nullptr) << fig->ResourceName();
        EXPECT_GT(anim->m_FrameCount, 0);
        for (int i = 0; i < fig->GetBiped()->GetSlotCount(); ++i)
          EXPECT_TRUE(fig->GetBiped()->GetSlot(i)->m_Sprite.IsLoaded()) << fig->ResourceName();
        EXPECT_TRUE(fig->IsVisible(scene.GetScroll(), 1.0f)) << fig->ResourceName();
      }
    }
    EXPECT_EQ(figures, c.figures) << c.file;
  }
  EXPECT_FALSE(log.Has("Unable to")) << log.All();
  EXPECT_FALSE(log.Has("has no animations")) << log.All();
}

TEST_F(DemoScenes, SourcesBakeWithEveryBoneKeyed) {
  for (const char* file : {"bganim/cat_sleep.sbp", "bganim/cat_tail.sbp", "bganim/lantern_swing.sbp"}) {
    bones::AnimationSet set;
    bones::LoadScriptAnimation(&set, file);
    bones::BipedAnimation* anim = set.Find(vfs::GetBaseName(file));
    ASSERT_NE(anim, nullptr) << file;
    for (const bones::BipedBone& bone : anim->m_Bones) EXPECT_EQ(bone.GetKeyCount(), anim->m_FrameCount) << file;
    const std::vector<uint8_t> bytes = bones::WriteBinaryAnimation(*anim);
    auto back = bones::ReadBinaryAnimation(bytes.data(), bytes.size(), file);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_Bones.size(), anim->m_Bones.size());
  }
}

}  // namespace
