// The board games' backdrop on a recording renderer: drifting items wrapping around the
// screen, their layer order, the background picture's texture corners, and the file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "scene/transient_backdrop.h"
#include "support/fake_graphics.h"
#include "support/log_capture.h"
#include "support/test_env.h"
#include "ui/sprite_set.h"

namespace {

using backdrop::TransientBackdrop;
using backdrop::TransientItem;
using math::Vec2;

// Each test gets a fresh FakeGraphics whose loaded pictures all report 102 x 77 pixels, and the
// suite works in one temporary directory, so bare file names given to SaveFile and LoadFile land
// there.
class Backdrop : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_dir = testenv::MakeTempDir("backdrop");
    ASSERT_EQ(chdir(s_dir.c_str()), 0);
  }
  void SetUp() override {
    gfx = std::make_unique<fakegfx::FakeGraphics>();
    gfx->loadWidth = 102;  // 0.1 of the screen wide (nearly)
    // That is 77 of the 768 screen pixels, about 0.1 of the height; the wrap cases below use 102 /
    // 1024 and 77 / 768 as the item's size.
    gfx->loadHeight = 77;
  }
  static std::string s_dir;
  std::unique_ptr<fakegfx::FakeGraphics> gfx;
};

std::string Backdrop::s_dir;

TEST_F(Backdrop, ItemsWrapToTheOppositeEdge) {
  struct Case {
    Vec2 pos, dir;
    float dt;
    Vec2 expected;
  } cases[] = {
      {{0.99f, 0.5f}, {0.05f, 0.0f}, 0.5f, {-102.0f / 1024.0f, 0.5f}},  // past x = 1: just left
      {{-0.09f, 0.5f}, {-0.05f, 0.0f}, 0.5f, {1.0f, 0.5f}},               // x + width below 0: x = 1
      {{0.5f, 0.99f}, {0.0f, 0.05f}, 0.5f, {0.5f, -77.0f / 768.0f}},
      {{0.5f, 0.5f}, {0.0f, 0.0f}, 10.0f, {0.5f, 0.5f}},
  };
  // Each case moves by dir * dt and then wraps: 0.99 + 0.025 = 1.015 passes x = 1 and becomes
  // minus the width, -0.09 - 0.025 = -0.115 leaves x + 0.0996 below 0 and becomes 1, and a zero
  // direction stays put for any dt.
  for (const Case& c : cases) {
    TransientBackdrop b;
    TransientItem* item = b.AddItem("leaf.png", c.pos, c.dir, 0);
    b.Update(c.dt, true);
    EXPECT_NEAR(item->m_Pos.x, c.expected.x, 1e-5f) << c.pos.x << "," << c.pos.y;
    EXPECT_NEAR(item->m_Pos.y, c.expected.y, 1e-5f) << c.pos.x << "," << c.pos.y;
  }
  // Not moving: items stand still while animated sprites go on.
  ui::SpriteSet::GetInstance().CreateSprite("anim_leaf", "leaf.png", 4, 0.1f, false, false, 0.0f, 0.0f, false);
  TransientBackdrop b;
  TransientItem* item = b.AddItem("anim_leaf", Vec2(0.2f, 0.2f), Vec2(0.1f, 0.0f), 0);
  // With false as the second argument the position is not advanced, yet the sprite's own clock
  // still takes the full 0.25 s.
  b.Update(0.25f, false);
  EXPECT_FLOAT_EQ(item->m_Pos.x, 0.2f);
  EXPECT_FLOAT_EQ(item->m_Sprite.m_AnimTime, 0.25f);
}

TEST_F(Backdrop, LayersDecideTheDrawingOrderAndPicking) {
  TransientBackdrop b;
  const int layers[] = {2, 0, 1, 0};
  const char* names[] = {"two.png", "zero_a.png", "one.png", "zero_b.png"};
  // Items start 0.01 apart from x = 0.2, each about 0.1 x 0.1, so all four cover the point (0.25,
  // 0.15) used for picking.
  for (int i = 0; i < 4; ++i) b.AddItem(names[i], Vec2(0.2f + 0.01f * i, 0.1f), Vec2(0.0f, 0.0f), layers[i]);
  std::vector<std::string> order;
  for (const auto& item : b.GetItems()) order.push_back(item->m_ImageName);
  // GetItems is ordered by ascending layer and keeps insertion order within a layer, so zero_a
  // stays ahead of zero_b.
  EXPECT_EQ(order, (std::vector<std::string>{"zero_a.png", "zero_b.png", "one.png", "two.png"}));
  // The topmost of overlapping items is picked; hidden ones never are.
  EXPECT_EQ(b.PickItem(Vec2(0.25f, 0.15f))->m_ImageName, "two.png");
  // After sorting, index 3 is two.png; hiding it leaves one.png as the topmost item over the
  // point.
  b.GetItems()[3]->m_bVisible = false;
  EXPECT_EQ(b.PickItem(Vec2(0.25f, 0.15f))->m_ImageName, "one.png");
  gfx->draws.clear();
  b.RenderItems();
  EXPECT_EQ(gfx->draws.size(), 3u);
  EXPECT_TRUE(PixelSnapping);  // restored after the items
}

TEST_F(Backdrop, BackgroundShowsOneTexelPerPixelOrStretches) {
  struct Case {
    int w, h;
    Vec2 uv2;
  } cases[] = {{1280, 960, {0.8f, 0.8f}}, {800, 600, {1.0f, 1.0f}}, {2048, 600, {0.5f, 1.0f}}};
  // UV2 on each axis is the screen size over the picture size, capped at 1: 1024 / 1280 = 768 /
  // 960 = 0.8, 800 x 600 stretches with 1.0, and 2048 x 600 gives 0.5 across but 1.0 down.
  for (const Case& c : cases) {
    gfx->loadWidth = c.w;
    gfx->loadHeight = c.h;
    TransientBackdrop b;
    b.SetBackground("felt.png");
    EXPECT_FLOAT_EQ(b.GetBackground().m_UV2.x, c.uv2.x) << c.w;
    EXPECT_FLOAT_EQ(b.GetBackground().m_UV2.y, c.uv2.y) << c.w;
    EXPECT_FLOAT_EQ(b.GetBackground().m_Size.x, 1.0f);
  }
}

TEST_F(Backdrop, FileKeepsStartPositions) {
  TransientBackdrop b;
  b.AddItem("leaf.png", Vec2(0.25f, 0.5f), Vec2(0.1f, 0.0f), 1);
  b.AddItem("mote.png", Vec2(0.5f, 0.25f), Vec2(0.0f, -0.1f), 0);
  b.SetBackground("felt.png");
  // One second at 0.1 moves the leaf to 0.35, which the saved file must not keep.
  b.Update(1.0f, true);
  ASSERT_TRUE(b.SaveFile("saved.lua"));
  TransientBackdrop back;
  ASSERT_TRUE(back.LoadFile("saved.lua", true));
  ASSERT_EQ(back.GetItems().size(), 2u);
  // Loaded items are sorted by layer again, so mote (layer 0) comes first and leaf sits at index 1
  // with its starting x.
  EXPECT_EQ(back.GetItems()[0]->m_ImageName, "mote.png");
  EXPECT_FLOAT_EQ(back.GetItems()[1]->m_Pos.x, 0.25f);
  EXPECT_EQ(back.GetItems()[1]->m_Layer, 1);
  EXPECT_EQ(back.GetBackground().GetImageName(), "felt.png");
  b.ResetPositions();
  EXPECT_FLOAT_EQ(b.GetItems()[1]->m_Pos.x, 0.25f);
  // Reading adds to what is held unless cleared first.
  ASSERT_TRUE(back.LoadFile("saved.lua", false));
  EXPECT_EQ(back.GetItems().size(), 4u);

  testenv::LogCapture logs;
  EXPECT_FALSE(back.LoadFile("missing.lua", true));
  EXPECT_TRUE(logs.Has("Unable to load transient backdrop from file missing.lua!"));
  // Without "Transient" the answer is false, but the background is still applied.
  testenv::WriteFile(s_dir + "/bg_only.lua", R"(Transient_Background = { Image = "felt.png" })");
  EXPECT_FALSE(back.LoadFile("bg_only.lua", true));
  EXPECT_TRUE(back.GetBackground().IsLoaded());
  EXPECT_TRUE(back.IsEmpty());
  EXPECT_FALSE(back.SaveFile("no/such/folder/b.lua"));

  // With false, AddTransient answers nullptr; with true the new item at the origin is picked again
  // at (0.05, 0.05), inside its roughly 0.1 x 0.1 area.
  backdrop::TransientAddon none(false), owned(true);
  EXPECT_EQ(none.AddTransient("leaf.png", Vec2(0, 0), Vec2(0, 0), 0), nullptr);
  EXPECT_NE(owned.AddTransient("leaf.png", Vec2(0, 0), Vec2(0, 0), 0), nullptr);
  EXPECT_NE(owned.PickTransient(Vec2(0.05f, 0.05f)), nullptr);
}

}  // namespace
