// Screen transitions: kinds, pairs, timing and the covered cells, then every kind drawn on a
// real offscreen device.
#include "gameflow/transition.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "foundation/crt_rand.h"
#include "foundation/log.h"
#include "graphics/dx8_graphics.h"
#include "platform/d3d/d3d8.h"
#include "support/log_capture.h"
#include "support/offscreen_device.h"

namespace {

using gameflow::GameTransition;
using gameflow::TransitionManager;

using testenv::LogCapture;

// Owns the out and in effects that one CreateTransition call hands back and deletes both when the
// scope ends; deleting null is allowed, so a failed lookup leaves nothing to free.
struct Pair {
  GameTransition* out = nullptr;
  GameTransition* in = nullptr;
  ~Pair() {
    delete out;
    delete in;
  }
};

// An effect moved to a raw progress x of its main counter.
void SetRaw(GameTransition* t, float x) { t->m_Main.SetRemaining(t->m_Main.GetDuration() * (1.0f - x)); }

// Collects every covered cell of the 60 by 40 grid as (column, row); a grid that is fully covered
// gives 60 * 40 = 2400 cells.
std::set<std::pair<int, int>> Covered(const gameflow::GameTransitionGrid& g) {
  std::set<std::pair<int, int>> cells;
  for (int c = 0; c < 60; ++c)
    for (int r = 0; r < 40; ++r)
      if (g.IsCellCovered(c, r)) cells.insert({c, r});
  return cells;
}

// The manager starts with seven kinds, and "Fade" is refused as a duplicate. Names such as
// "CIRCLE" and "xwipe" still find their kinds, so the test expects name matching to ignore case.
TEST(Transition, KindsPairsAndUnknownNames) {
  LogCapture log;
  TransitionManager tm;
  EXPECT_EQ(tm.GetKindCount(), 7u);
  // A null effect under a name that is already taken is refused and logged once.
  EXPECT_FALSE(tm.RegisterTransition("Fade", nullptr));
  EXPECT_EQ(log.Count("already created a transition Fade"), 1);

  const struct {
    const char* name;
    const std::type_info& type;
    float duration;
  } kinds[] = {
      {"xwipe", typeid(gameflow::GameTransitionXWipe), 0.8f},   {"CIRCLE", typeid(gameflow::GameTransitionCircle), 0.8f},
      {"grid", typeid(gameflow::GameTransitionGrid), 0.8f},     {"roll", typeid(gameflow::GameTransitionRoll), 0.8f},
      {"iris", typeid(gameflow::GameTransitionIris), 0.8f},     {"fade", typeid(gameflow::GameTransitionFade), 0.8f},
      {"fadewhite", typeid(gameflow::GameTransitionFadeWhite), 0.3f},
  };
  for (const auto& k : kinds) {
    Pair p;
    // Both pointers are filled through references, so the same type appears on both sides of the
    // pair.
    tm.CreateTransition(k.name, p.out, p.in);
    ASSERT_NE(p.out, nullptr) << k.name;
    ASSERT_NE(p.in, nullptr);
    EXPECT_EQ(typeid(*p.out), k.type) << k.name;
    EXPECT_EQ(typeid(*p.in), k.type);
    EXPECT_FALSE(p.out->m_bReverse);
    // The in-effect runs reversed and undoes what the out-effect covered.
    EXPECT_TRUE(p.in->m_bReverse);
    EXPECT_EQ(p.out->m_pManager, &tm);
    EXPECT_EQ(p.out->m_Name, k.name);
    // Every kind has a main counter of 0.8 s except fadewhite, which has 0.3 s; each kind has a
    // hold of 0.1 s.
    EXPECT_FLOAT_EQ(p.out->m_Main.GetDuration(), k.duration);
    EXPECT_FLOAT_EQ(p.out->m_Hold.GetDuration(), 0.1f);
    // Drawn in the manager's black.
    EXPECT_EQ(p.in->GetColour(0x80), 0x80000000u);
  }

  // An unknown name leaves the out pointer null and logs the name.
  Pair none;
  tm.CreateTransition("sparkle", none.out, none.in);
  EXPECT_EQ(none.out, nullptr);
  EXPECT_EQ(log.Count("Couldn't find transition sparkle"), 1);
}

// An empty name picks a kind from the shared generator. Reseeding with 7 replays the same 40
// picks, and those 40 picks reach all seven kinds.
TEST(Transition, RandomKindFollowsTheSeed) {
  TransitionManager tm;
  auto pick = [&] {
    Pair p;
    tm.CreateTransition("", p.out, p.in);
    EXPECT_NE(p.out, nullptr);
    EXPECT_EQ(typeid(*p.out), typeid(*p.in));
    EXPECT_TRUE(p.out->m_Name.empty());
    // The kind is identified by its dynamic type name, because a random pick keeps an empty
    // m_Name.
    return std::string(typeid(*p.out).name());
  };
  std::vector<std::string> first, second;
  std::set<std::string> seen;
  CrtSrand(7);
  for (int i = 0; i < 40; ++i) first.push_back(pick());
  CrtSrand(7);
  for (int i = 0; i < 40; ++i) second.push_back(pick());
  EXPECT_EQ(first, second);
  seen.insert(first.begin(), first.end());
  EXPECT_EQ(seen.size(), 7u);
}

TEST(Transition, CountersAndProgress) {
  TransitionManager tm;
  Pair p;
  tm.CreateTransition("fade", p.out, p.in);
  // With an empty end script, the native callback is the only thing that runs at the end.
  p.out->m_EndScript = "";
  int ends = 0;
  struct Receiver {
    int* n;
    void OnEnd(GameTransition*) { ++*n; }
  } receiver{&ends};
  // The callback is bound to the receiver object and its member function, and it counts end
  // notifications.
  p.out->m_EndCallback = gameflow::TransitionEndCallback(&receiver, &Receiver::OnEnd);

  // 0.4 s of the 0.8 s fade leaves 0.4 s, which gives progress 0.5.
  p.out->Update(0.4f);
  EXPECT_FLOAT_EQ(p.out->GetProgress(), 0.5f);
  p.in->Update(0.2f);
  // 0.2 s is a raw progress of 0.25; the reversed in-effect reports 1 - 0.25 = 0.75.
  EXPECT_FLOAT_EQ(p.in->GetProgress(), 0.75f);
  // A frame longer than what is left ends the main phase and runs the hold with the same time.
  p.out->Update(0.45f);
  EXPECT_FLOAT_EQ(p.out->GetProgress(), 1.0f);
  // 0.1 - 0.45 = -0.35: the hold is charged the whole 0.45 s frame, not only the 0.05 s left over
  // after the main phase.
  EXPECT_NEAR(p.out->m_Hold.GetRemaining(), 0.1f - 0.45f, 1e-6f);
  EXPECT_TRUE(p.out->IsFinished());
  EXPECT_EQ(ends, 1);
  // Later updates of a finished effect do not call back again.
  p.out->Update(1.0f);  // once only
  EXPECT_EQ(ends, 1);
}

// Cell coverage per kind: grid sweeps along diagonals from one corner, circle grows out of the
// centre, and xwipe wipes bands of rows from alternating sides.
TEST(Transition, CoveredCells) {
  TransitionManager tm;
  Pair grid, circle, xwipe;
  tm.CreateTransition("grid", grid.out, grid.in);
  tm.CreateTransition("circle", circle.out, circle.in);
  tm.CreateTransition("xwipe", xwipe.out, xwipe.in);
  // Circle and xwipe are read through the same grid cell test below.
  auto& g = static_cast<gameflow::GameTransitionGrid&>(*grid.out);

  SetRaw(grid.out, 0.5f);
  for (auto [c, r] : Covered(g)) EXPECT_LE(c + r, 50);
  // Row r has columns 0 to 50 - r covered, so the sum of (51 - r) over 40 rows is 2040 - 780 =
  // 1260.
  EXPECT_EQ(Covered(g).size(), 1260u);  // 51 - r cells in each row r
  SetRaw(grid.out, 1.0f);
  EXPECT_EQ(Covered(g).size(), 2400u);
  // At the same raw progress, the reversed grid has the far corner (59, 39) covered and the near
  // corner clear.
  SetRaw(grid.in, 0.5f);
  EXPECT_TRUE(static_cast<gameflow::GameTransitionGrid&>(*grid.in).IsCellCovered(59, 39));
  EXPECT_FALSE(static_cast<gameflow::GameTransitionGrid&>(*grid.in).IsCellCovered(0, 0));

  auto& co = static_cast<gameflow::GameTransitionGrid&>(*circle.out);
  // A fresh circle has raw progress 0 and covers only the centre cell (30, 20).
  EXPECT_EQ(Covered(co), (std::set<std::pair<int, int>>{{30, 20}}));
  SetRaw(circle.out, 1.0f);
  EXPECT_EQ(Covered(co).size(), 2400u);
  SetRaw(circle.in, 0.5f);
  // The reversed circle at 0.5 has a clear centre and covered corners.
  EXPECT_FALSE(static_cast<gameflow::GameTransitionGrid&>(*circle.in).IsCellCovered(30, 20));
  EXPECT_TRUE(static_cast<gameflow::GameTransitionGrid&>(*circle.in).IsCellCovered(0, 0));

  auto& xo = static_cast<gameflow::GameTransitionGrid&>(*xwipe.out);
  SetRaw(xwipe.out, 0.5f);
  for (int r : {0, 3, 4, 7, 8}) {
    // Rows form bands of four. For example, r = 4 is band 1 (odd), so columns 0 to 30 are covered,
    // while rows 0 to 3 have columns 30 to 59 covered. Column 30 is covered in both kinds of band.
    const bool even = (r / 4) % 2 == 0;
    for (int c = 0; c < 60; ++c) {
      const bool expected = even ? c >= 30 : c <= 30;
      EXPECT_EQ(xo.IsCellCovered(c, r), expected) << c << "," << r;
    }
  }
}

// ------------------------------------------------------------------ drawn

constexpr uint32_t kBack = 0xFFFFFFFFu;

// One window serves the whole suite, while each test gets a fresh device that is destroyed
// afterwards; PixelSnapping is turned off before every test.
class TransitionPixels : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_window = testgfx::OpenWindow("transitions");
    ASSERT_NE(s_window, nullptr);
  }
  static void TearDownTestSuite() { testgfx::CloseWindow(s_window); }
  void SetUp() override {
    g = testgfx::CreateDevice(s_window);
    ASSERT_NE(g, nullptr);
    PixelSnapping = false;
  }
  void TearDown() override { testgfx::DestroyDevice(g); }

  // One frame of the manager's running effect over a white screen.
  void Draw(TransitionManager& tm) {
    // The frame is cleared to white so that anything the effect draws shows as a darker grey
    // level.
    ASSERT_TRUE(g->BeginFrame());
    g->Clear(kBack, 1.0f, 0, 1, 0, 0);
    tm.Render();
    g->EndFrame();
    // The back buffer comes back row by row, 1024 pixels wide.
    px = testgfx::ReadBackBuffer(g);
  }
  // Grey level of the pixel at screen fractions (x, y).
  int Level(float x, float y) const {
    // The fractions are scaled by 1023 and 767 so that 1.0 stays inside the 1024 by 768 buffer;
    // (0.5, 0.5) reads row 383, column 511. The lowest byte stands for the grey level.
    const uint32_t c = px[size_t(y * 767.0f) * 1024 + size_t(x * 1023.0f)];
    return int(c & 0xFF);
  }
  // Both tests allow 8 levels of slack from pure black or pure white.
  bool Black(float x, float y) const { return Level(x, y) < 8; }
  bool Clear(float x, float y) const { return Level(x, y) > 247; }

  static SDL_Window* s_window;
  Dx8Graphics* g = nullptr;
  std::vector<uint32_t> px;
};

SDL_Window* TransitionPixels::s_window = nullptr;

// A screen point given as fractions of the screen, and whether the effect should have drawn it
// black.
struct Probe {
  float x, y;
  bool black;
};

TEST_F(TransitionPixels, EveryKindDraws) {
  const struct {
    const char* kind;
    bool in;      // the in-effect instead of the out-effect
    float raw;    // raw progress of the main counter
    std::vector<Probe> probes;
  } cases[] = {
      {"roll", false, 0.5f, {{0.25f, 0.5f, true}, {0.75f, 0.5f, false}}},
      {"roll", true, 0.5f, {{0.25f, 0.5f, false}, {0.75f, 0.5f, true}}},
      {"roll", false, 1.0f, {{0.01f, 0.01f, true}, {0.99f, 0.99f, true}}},
      // Clear ellipse of half-axes 0.425 around the middle at progress 0.5.
      {"iris", false, 0.5f, {{0.5f, 0.5f, false}, {0.9f, 0.5f, false}, {0.95f, 0.5f, true}, {0.02f, 0.02f, true}}},
      {"iris", false, 0.0f, {{0.5f, 0.5f, false}, {0.02f, 0.02f, false}}},
      {"iris", false, 1.0f, {{0.5f, 0.5f, true}, {0.02f, 0.02f, true}, {0.3f, 0.6f, true}}},
      {"grid", false, 0.5f, {{0.01f, 0.01f, true}, {0.3f, 0.3f, true}, {0.9f, 0.9f, false}}},
      {"grid", true, 0.5f, {{0.01f, 0.01f, false}, {0.9f, 0.9f, true}}},
      {"circle", false, 0.5f, {{0.5f, 0.5f, true}, {0.02f, 0.02f, false}, {0.98f, 0.98f, false}}},
      {"circle", true, 0.5f, {{0.5f, 0.5f, false}, {0.02f, 0.02f, true}}},
      {"circle", false, 1.0f, {{0.5f, 0.5f, true}, {0.01f, 0.01f, true}, {0.99f, 0.99f, true}}},
      {"xwipe", false, 0.5f, {{0.75f, 0.05f, true}, {0.25f, 0.05f, false}, {0.25f, 0.15f, true}, {0.75f, 0.15f, false}}},
  };
  for (const auto& c : cases) {
    TransitionManager tm;
    // Starting a kind with empty scripts makes its out-effect the running one.
    tm.SetTransitionEffect(c.kind, "", "");
    GameTransition* effect = tm.GetOutEffect();
    ASSERT_NE(effect, nullptr);
    if (c.in) {
      // Run the out-effect to its end; the in-effect takes over.
      tm.Update(1.0f);
      ASSERT_EQ(tm.GetOutEffect(), nullptr);
      effect = tm.GetInEffect();
    }
    SetRaw(effect, c.raw);
    Draw(tm);
    for (const Probe& p : c.probes)
      EXPECT_EQ(p.black ? Black(p.x, p.y) : Clear(p.x, p.y), true)
          << c.kind << (c.in ? " in" : " out") << " at " << c.raw << ": (" << p.x << ", " << p.y << ") level "
          << Level(p.x, p.y);
  }
}

// Both fades darken the whole screen evenly, so the centre and a corner give the same level.
TEST_F(TransitionPixels, FadesBlendTowardBlack) {
  for (const char* kind : {"fade", "fadewhite"}) {
    TransitionManager tm;
    tm.SetTransitionEffect(kind, "", "");
    for (float raw : {0.0f, 0.5f, 1.0f}) {
      SetRaw(tm.GetOutEffect(), raw);
      Draw(tm);
      // The expected level falls linearly: raw 0.5 gives 255 - 127 = 128.
      const int expected = 255 - int(raw * 255.0f);
      EXPECT_NEAR(Level(0.5f, 0.5f), expected, 3) << kind << " " << raw;
      EXPECT_NEAR(Level(0.02f, 0.97f), expected, 3) << kind << " " << raw;
    }
    // The one-second update ends the out-effect of both kinds, including fadewhite with its 0.3 s
    // main phase.
    tm.Update(1.0f);  // the in-effect clears again
    SetRaw(tm.GetInEffect(), 0.75f);
    Draw(tm);
    // The reversed in-effect at raw 0.75 is dark in proportion to 0.25: 255 - 63 = 192.
    EXPECT_NEAR(Level(0.5f, 0.5f), 255 - int(0.25f * 255.0f), 3) << kind;
  }
}

// With no effect started, Render draws nothing over the white clear.
TEST_F(TransitionPixels, NothingDrawnWithoutARunningEffect) {
  TransitionManager tm;
  Draw(tm);
  EXPECT_TRUE(Clear(0.5f, 0.5f));
  EXPECT_TRUE(Clear(0.01f, 0.01f));
}

}  // namespace
