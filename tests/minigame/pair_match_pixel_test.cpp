// The demo's pair-matching levels on a real offscreen device, driven through the render helpers
// and the minigames' mouse handlers: coins and butterflies show their pictures, a clicked coin
// lights up, a found pair lands in its round widget, the garden's butterflies rest apart, and both
// levels are played to the end.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "foundation/random.h"
#include "graphics/dx8_graphics.h"
#include "minigame/butterflies.h"
#include "minigame/counterfeit_coins.h"
#include "minigame/minigame_test_world.h"
#include "minigame/zav_render_helper.h"
#include "support/log_capture.h"
#include "support/data_device.h"
#include "support/offscreen_device.h"
#include "support/test_env.h"
#include "ui/sprite_set.h"
#include "ui/ui_widget.h"

namespace {

const std::string kData = std::string(OSTREL_SOURCE_DIR) + "/data";

int Brightness(uint32_t c) { return int((c >> 16) & 0xFF) + int((c >> 8) & 0xFF) + int(c & 0xFF); }

class PairPixels : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_window = testgfx::OpenWindow("pairs");
    ASSERT_NE(s_window, nullptr);
  }
  static void TearDownTestSuite() { testgfx::CloseWindow(s_window); }
  void SetUp() override {
    g = testgfx::CreateDevice(s_window);
    ASSERT_NE(g, nullptr);
    ASSERT_NE(getcwd(old, sizeof(old)), nullptr);
    ASSERT_EQ(chdir(kData.c_str()), 0);
    ui::SpriteSet::GetInstance().Load("minigames/pair_sprites.lua");
    ASSERT_TRUE(ZAVMinigameButterfliesData::GetInstance().Load("infos/butterfly_data.lua"));
  }
  void TearDown() override {
    EXPECT_EQ(chdir(old), 0);
    testgfx::DestroyDevice(g);
  }
  // One frame of the interface tree: ticked and, when asked, drawn over black and read back.
  void Frame(ui::UIWidget& root, float dt, bool draw = false) {
    root.Tick(dt);
    if (!draw) return;
    ASSERT_TRUE(g->BeginFrame());
    g->Clear(0xFF000000u, 1.0f, 0, 1, 0, 0);
    g->SetDefaultRenderStates();
    root.Render(false);
    g->EndFrame();
    px = testgfx::ReadBackBuffer(g);
  }
  uint32_t At(const math::Vec2& p, int dx = 0, int dy = 0) const {
    return px[size_t(int(p.y * 768.0f) + dy) * 1024 + size_t(int(p.x * 1024.0f) + dx)];
  }

  static inline SDL_Window* s_window = nullptr;
  Dx8Graphics* g = nullptr;
  char old[4096];
  std::vector<uint32_t> px;
  minigametest::TestWorld world;
};

std::pair<MatchItem*, MatchItem*> FindPair(const MatchItemList& items) {
  std::map<int32_t, MatchItem*> seen;
  for (MatchItem* item : items.Items()) {
    if (seen.count(item->m_Kind)) return {seen[item->m_Kind], item};
    seen[item->m_Kind] = item;
  }
  return {nullptr, nullptr};
}

// A point of the item's rectangle where no later item covers it.
bool TopmostPoint(const MatchItemList& items, MatchItem* item, math::Vec2& out) {
  for (int u = 0; u < 9; ++u)
    for (int v = 0; v < 9; ++v) {
      out = item->m_Position + math::Vec2((u - 4) / 9.0f * item->m_Size.x, (v - 4) / 9.0f * item->m_Size.y);
      if (items.FindAt(out) == item) return true;
    }
  return false;
}

TEST_F(PairPixels, CellarCoinsArePairedByClicksUntilTheLastRoundIsWon) {
  testenv::LogCapture log;
  math::Random::GetInstance().Seed(7);
  ZAVMinigameCounterfeit game(&world, "cf001a", -1);
  game.Init();
  ZAVRenderHelper root(&game);
  ASSERT_EQ(game.m_RoundsLeft, 3);
  const size_t expected[3] = {5, 7, 8};  // round values 3, 5 and 0 over 8 pictures and 8 places
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 120 && game.m_Deal.m_bRunning; ++i) Frame(root, 1.0f / 60.0f);
    ASSERT_FALSE(game.m_Deal.m_bRunning);
    ASSERT_EQ(game.m_Items.Size(), expected[round]) << round;
    Frame(root, 1.0f / 60.0f, true);
    auto [a, b] = FindPair(game.m_Items);
    ASSERT_NE(a, nullptr);
    const std::string picture = "minigames/counterfeit/" + a->GetImageName() + ".png";
    const uint32_t rim = testgfx::FilePixel(picture, 32 - 22, 32);
    EXPECT_TRUE(testenv::NearColour(At(a->m_Position, -22, 0), rim, 24)) << std::hex << At(a->m_Position, -22, 0);
    const int before = Brightness(At(a->m_Position, -22, 0));
    game.OnMouseDown(0, a->m_Position);
    Frame(root, 1.0f / 60.0f, true);
    EXPECT_GT(Brightness(At(a->m_Position, -22, 0)), before + 60);  // drawn again, added
    game.OnMouseDown(0, b->m_Position);
    ui::UIWidget* target = game.m_RoundWidgets[size_t(round)];
    EXPECT_EQ(game.m_Pair.m_pTarget, target);
    for (int i = 0; i < 200 && !target->GetIsVisible(); ++i) Frame(root, 1.0f / 60.0f);
    ASSERT_TRUE(target->GetIsVisible());
    Frame(root, 1.0f / 60.0f, true);
    const math::Vec2 centre = target->GetPosition() + target->GetSize() * 0.5f;
    EXPECT_TRUE(testenv::NearColour(At(centre, -22, 0), rim, 24)) << std::hex << At(centre, -22, 0);
    for (int i = 0; i < 200 && game.m_Deal.m_bRunning && !game.m_Deal.m_bDealingIn; ++i) Frame(root, 1.0f / 60.0f);
    for (int i = 0; i < 5 && !game.m_Deal.m_bDealingIn && !game.m_bSolved; ++i) Frame(root, 1.0f / 60.0f);
  }
  EXPECT_TRUE(game.m_bSolved);
  for (const std::string& l : log.lines)
    for (const char* bad : {"Unable", "widget round_panel", "widget base_name", "widget piece_selected_sound",
                            "widget match_items_panel", "widget land_spots", "pow2"})
      EXPECT_EQ(l.find(bad), std::string::npos) << l;
}

TEST_F(PairPixels, GardenButterfliesLandOnTheirSpotsAndAreAllCaught) {
  testenv::LogCapture log;
  math::Random::GetInstance().Seed(11);
  ZAVMinigameButterflies game(&world, "BUTTERFLY1", -1);
  game.Init();
  ZAVRenderHelper root(&game);
  EXPECT_EQ(game.m_Items.Size(), 13u);
  EXPECT_EQ(game.m_LandSpots.size(), 10u);
  MatchItem* single = game.m_Items[game.m_Items.Size() - 1];
  EXPECT_EQ(single->m_Kind, 5);
  for (int i = 0; i < 600 && !single->m_bResting; ++i) Frame(root, 1.0f / 30.0f);
  for (int i = 0; i < 300 && single->m_bResting; ++i) Frame(root, 1.0f / 30.0f);  // leaves the spawn bush
  for (int i = 0; i < 600 && !single->m_bResting; ++i) Frame(root, 1.0f / 30.0f);
  ASSERT_TRUE(single->m_bResting);
  // The swarm rests apart over the meadow, above the game screen's strip: hardly two butterflies
  // lie on top of each other (centres less than half a picture apart).
  const std::vector<MatchItem*> swarm = game.m_Items.Items();
  int covered = 0;
  for (size_t i = 0; i < swarm.size(); ++i) {
    if (!swarm[i]->m_bResting) continue;
    EXPECT_LT(swarm[i]->m_Position.y, 0.78f);
    for (size_t j = i + 1; j < swarm.size(); ++j) {
      if (!swarm[j]->m_bResting) continue;
      const math::Vec2 d = swarm[i]->m_Position - swarm[j]->m_Position;
      covered += std::abs(d.x) < 0.03f && std::abs(d.y) < 0.04f;
    }
  }
  EXPECT_LE(covered, 1);
  bool onSpot = false;
  for (ui::UIWidget* spot : game.m_LandSpots) onSpot = onSpot || spot->HitTest(single->m_FlightTarget);
  EXPECT_TRUE(onSpot);
  EXPECT_NEAR(single->m_Position.x, single->m_FlightTarget.x, 0.02f);  // within a frame's flight
  EXPECT_NEAR(single->m_Position.y, single->m_FlightTarget.y, 0.02f);
  Frame(root, 1.0f / 30.0f, true);
  // The body at the centre of the topmost butterfly.
  EXPECT_TRUE(testenv::NearColour(At(single->m_Position), 0xFF1F171Au, 40)) << std::hex << At(single->m_Position);
  // Pair after pair, each butterfly clicked at a point where it is the topmost, then the last.
  for (int guard = 0; guard < 40 && game.m_Items.Size() > 1; ++guard) {
    bool clicked = false;
    const std::vector<MatchItem*> items = game.m_Items.Items();
    for (size_t i = 0; i < items.size() && !clicked; ++i)
      for (size_t j = i + 1; j < items.size() && !clicked; ++j) {
        math::Vec2 pa, pb;
        if (items[i]->m_Kind != items[j]->m_Kind || !TopmostPoint(game.m_Items, items[i], pa) ||
            !TopmostPoint(game.m_Items, items[j], pb))
          continue;
        game.OnMouseDown(0, pa);
        game.OnMouseDown(0, pb);
        clicked = true;
      }
    ASSERT_TRUE(clicked);
    EXPECT_EQ(game.m_pSelection, nullptr);
    Frame(root, 1.0f / 30.0f);
  }
  ASSERT_EQ(game.m_Items.Size(), 1u);
  game.OnMouseDown(0, game.m_Items[0]->m_Position);
  EXPECT_TRUE(game.m_bSolved);
  // A level without a record flies over the default meadow.
  ZAVMinigameButterflies plain(&world, "", -1);
  plain.Init();
  ASSERT_NE(plain.m_pPanel, nullptr);
  EXPECT_EQ(plain.m_pPanel->GetName(), "butterfly");
  EXPECT_EQ(plain.m_LandSpots.size(), 8u);
  for (const std::string& l : log.lines)
    for (const char* bad : {"Unable", "widget land_spots", "widget spawn_area", "pow2"})
      EXPECT_EQ(l.find(bad), std::string::npos) << l;
}

}  // namespace
