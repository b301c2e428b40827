// The scene services the interface layer relies on, in their present form: an empty scene and a
// figure without animations.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "foundation/log.h"
#include "foundation/keyboard_manager.h"
#include "foundation/mouse_manager.h"
#include "scene/bg_scene.h"
#include "scene/biped_anim.h"
#include "support/log_capture.h"
#include "support/test_env.h"

namespace {

using math::Vec2;

using testenv::LogCapture;

class SceneServices : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_dir = testenv::MakeTempDir("scene");
    ASSERT_EQ(chdir(s_dir.c_str()), 0);
  }
  static std::string s_dir;
};

std::string SceneServices::s_dir;

TEST_F(SceneServices, SceneLoadsItsFileAndStaysEmpty) {
  LogCapture log;
  background::BGScene scene;
  EXPECT_EQ(scene.GetEditor(), nullptr);
  EXPECT_FALSE(scene.Load("ui/missing.lua"));
  EXPECT_EQ(log.Count("Unable to load Background ui/missing.lua!"), 1);
  EXPECT_TRUE(scene.GetFileName().empty());

  testenv::WriteFile(s_dir + "/ui/menu.lua", "BGScene = { BackgroundImg = 'x.png' }\n");
  EXPECT_TRUE(scene.Load("ui/menu.lua"));
  EXPECT_EQ(scene.GetFileName(), "ui/menu.lua");
  testenv::WriteFile(s_dir + "/ui/broken.lua", "BGScene = {\n");
  EXPECT_FALSE(scene.Load("ui/broken.lua"));
  EXPECT_EQ(scene.GetFileName(), "ui/menu.lua");

  // The frame hooks are safe on an empty scene.
  scene.Update(0.1f);
  scene.RenderBack(1.0f);
  scene.RenderFront(1.0f);
  input::KeyState f2;
  f2.key = 113;
  scene.OnKeyDown(f2);
  scene.OnMouseDown(input::MouseButtonState(), Vec2(0.5f, 0.5f));
  scene.Clear();
  scene.ReleaseResources();
  scene.SetBackground("nothing.png");
  EXPECT_EQ(scene.GetEditor(), nullptr);
}

TEST_F(SceneServices, ScrollStaysInsideTheSceneAtZoomOne) {
  background::BGScene scene;
  scene.SetScroll(Vec2(0.3f, -0.2f));
  EXPECT_FLOAT_EQ(scene.GetScroll().x, 0.0f);
  EXPECT_FLOAT_EQ(scene.GetScroll().y, 0.0f);
  // A pointer in the top-left corner asks to scroll both ways; a one-screen scene stays put.
  EXPECT_TRUE(scene.EdgeScroll(Vec2(0.01f, 0.01f), 0.5f));
  EXPECT_FLOAT_EQ(scene.GetScroll().x, 0.0f);
  EXPECT_FLOAT_EQ(scene.GetScroll().y, 0.0f);
}

TEST_F(SceneServices, FigureWithoutAnimations) {
  bones::Biped figure;
  EXPECT_FLOAT_EQ(figure.m_Scale, 1.0f);
  EXPECT_TRUE(figure.m_AnimName.empty());
  figure.SetAnimation("anim/walk.sbp", false);
  EXPECT_EQ(figure.GetAnimation(), nullptr);
  EXPECT_FALSE(figure.LoadImages());
  figure.Update(0.1f);
  Vec2 a(5.0f, 5.0f), b(6.0f, 6.0f);
  figure.GetAnimationExtents(a, b);
  EXPECT_FLOAT_EQ(a.x, 5.0f);  // untouched
  Vec2 mn, mx;
  figure.GetBounds(mn, mx);
  EXPECT_FLOAT_EQ(mn.x, 1000.0f);
  EXPECT_FLOAT_EQ(mx.y, -1000.0f);
  figure.Render(Vec2(0.0f, 0.0f));

  bones::AnimationSet* set = bones::GetAnimationSet();
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set, bones::GetAnimationSet());
  bones::ReloadAndExportAnimations(set);
}

}  // namespace
