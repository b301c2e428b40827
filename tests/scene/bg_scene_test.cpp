// The background scene on a recording renderer: scroll bounds, the mirrored tile window, the
// two element lists and their order, visibility, the element factory, paths, way-points and
// the scene file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include <lua.hpp>

#include "foundation/scripthelper.h"
#include "platform/lua/bind.h"
#include "scene/bg_element.h"
#include "scene/bg_scene.h"
#include "scene/biped_anim.h"
#include "support/fake_graphics.h"
#include "support/log_capture.h"
#include "support/test_env.h"

namespace {

using background::BGElement;
using background::BGScene;
using math::Vec2;

// An element that notes when it is updated and drawn.
struct Probe : BGElement {
  // Every probe covers 0.1 to 0.2 on both axes. The picking test can therefore hit it at (0.2,
  // 0.2), and the visibility cases need only move m_Pos.
  Probe(BGScene* scene, std::string tag_, float sort, std::vector<std::string>* log_)
      : BGElement(scene), tag(std::move(tag_)), log(log_) {
    m_Sort = sort;
    m_Pos = Vec2(0.1f, 0.1f);
    m_Size = Vec2(0.1f, 0.1f);
  }
  // Render logs the bare tag and Update logs it with a leading u, so one log shows which calls ran
  // and in what order.
  void Render(const Vec2&, float) override { log->push_back(tag); }
  void Update(float) override { log->push_back("u" + tag); }
  std::string tag;
  std::vector<std::string>* log;
};

// Each test gets a fresh fake renderer, an empty call log and at most one open Lua state.
class Scene : public ::testing::Test {
 protected:
  // All tests share one temporary folder made once. Changing into it lets scene and script calls
  // use bare relative names such as scene.lua.
  static void SetUpTestSuite() {
    s_dir = testenv::MakeTempDir("bgscene");
    ASSERT_EQ(chdir(s_dir.c_str()), 0);
  }
  // A new fake per test gives each test empty loads and draws lists and its own load size and
  // loadable settings.
  void SetUp() override { gfx = std::make_unique<fakegfx::FakeGraphics>(); }
  void TearDown() override { gfx.reset(); }

  std::unique_ptr<Probe> MakeProbe(BGScene& s, const char* tag, float sort) {
    return std::make_unique<Probe>(&s, tag, sort, &log);
  }
  // Any state from an earlier call is closed first. The new state stays open until the next call
  // or the destructor, since the returned table is read from it.
  script::LuaObject RunTable(const std::string& text) {
    if (L) script::CloseLuaState(L);
    L = script::CreateLuaState();
    testenv::WriteFile(s_dir + "/scene.lua", text);
    EXPECT_TRUE(script::RunScriptFile(L, "scene.lua"));
    return script::GetGlobal(L, "BGScene");
  }
  ~Scene() override {
    if (L) script::CloseLuaState(L);
  }

  static std::string s_dir;
  std::unique_ptr<fakegfx::FakeGraphics> gfx;
  std::vector<std::string> log;
  lua_State* L = nullptr;
};

std::string Scene::s_dir;

// Default bounds run from 0 to 1, and the cases fit an upper scroll limit of max minus 1 / zoom.
// At zoom 2 that limit is 0.5, so y = 0.7 becomes 0.5. At zoom 0.5 the limit is 1 - 2 = -1, which
// is below the lower bound 0, and the upper one is the one kept.
TEST_F(Scene, ScrollIsClampedToTheBoundsAtEveryZoom) {
  struct Case {
    float zoom;
    Vec2 request, expected;
  } cases[] = {
      {1.0f, {0.3f, -0.2f}, {0.0f, 0.0f}},  // one screen never scrolls
      {2.0f, {0.3f, 0.7f}, {0.3f, 0.5f}},
      {2.0f, {-0.3f, 0.25f}, {0.0f, 0.25f}},
      {0.5f, {0.2f, 0.2f}, {-1.0f, -1.0f}},  // the upper bound wins
  };
  for (const Case& c : cases) {
    BGScene s;
    s.SetZoom(c.zoom);
    s.SetScroll(c.request);
    EXPECT_FLOAT_EQ(s.GetScroll().x, c.expected.x) << c.zoom;
    EXPECT_FLOAT_EQ(s.GetScroll().y, c.expected.y) << c.zoom;
  }
  // Bounds changed after the fact take effect at the next update.
  BGScene s;
  // Width 3 allows a scroll up to 3 - 1 = 2 at zoom 1, so 1.5 is kept. Narrowing to 2 lowers the
  // limit to 1, and the test expects the new limit only after Update.
  s.SetBounds(Vec2(0.0f, 0.0f), Vec2(3.0f, 1.0f));
  s.SetScroll(Vec2(1.5f, 0.0f));
  s.SetBounds(Vec2(0.0f, 0.0f), Vec2(2.0f, 1.0f));
  s.Update(0.0f);
  EXPECT_FLOAT_EQ(s.GetScroll().x, 1.0f);
  // A pointer in the top-left corner scrolls left and up in one call.
  s.SetScroll(Vec2(0.5f, 0.0f));
  s.SetBounds(Vec2(0.0f, 0.0f), Vec2(2.0f, 2.0f));
  // Each of these calls moves the scroll by 0.2 toward the pointer's edge. In the first call y
  // already sits at its lower bound of 0 and stays there.
  s.EdgeScroll(Vec2(0.01f, 0.01f), 0.25f);
  EXPECT_FLOAT_EQ(s.GetScroll().x, 0.3f);
  EXPECT_FLOAT_EQ(s.GetScroll().y, 0.0f);
  s.EdgeScroll(Vec2(0.5f, 0.99f), 0.25f);
  EXPECT_FLOAT_EQ(s.GetScroll().y, 0.2f);
}

TEST_F(Scene, GridRepeatsMirroredAroundZero) {
  BGScene s;
  // Three columns and two rows of 0.5 give bounds of 1.5 by 1.0.
  s.SetGrid(3, 2, Vec2(0.5f, 0.5f));
  EXPECT_FLOAT_EQ(s.GetMax().x, 1.5f);
  EXPECT_FLOAT_EQ(s.GetMax().y, 1.0f);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) s.SetTile(c, r, "c" + std::to_string(c) + std::to_string(r) + ".png", 0);
  s.SetTile(5, 0, "out.png", 0);  // outside the grid: nothing happens
  // No load of out.png shows that the call left the graphics untouched.
  EXPECT_EQ(std::count(gfx->loads.begin(), gfx->loads.end(), "out.png"), 0);
  // The outermost pixel of every edge is left out.
  EXPECT_FLOAT_EQ(s.GetTile(0, 0)->sprite.m_UV1.x, 1.0f / 256.0f);
  EXPECT_FLOAT_EQ(s.GetTile(0, 0)->sprite.m_UV2.y, 1.0f - 1.0f / 256.0f);

  // At zoom 0.5 the scroll limit is max minus 2, below the lower bound. So x gets 1.5 - 2 = -0.5
  // and y gets 1.0 - 2 = -1.0, and cells left of and above the scene come into view.
  s.SetZoom(0.5f);
  s.SetScroll(Vec2(0.0f, 0.0f));
  EXPECT_FLOAT_EQ(s.GetScroll().x, -0.5f);
  EXPECT_FLOAT_EQ(s.GetScroll().y, -1.0f);
  s.RenderBack(0.5f);
  // The scroll of -0.5 maps to 256 pixels and -1.0 to 384. Each 0.5 tile is therefore 256 by 192
  // pixels at this zoom.
  ASSERT_EQ(gfx->draws.size(), 16u);  // 4 x 4 cells reach into the view
  // Which tile is drawn with its top-left corner at a pixel.
  auto tileAt = [&](float px, float py) -> std::string {
    for (const auto& d : gfx->draws) {
      float x = 1e9f, y = 1e9f;
      for (const auto& v : d.vertices) x = std::min(x, v.x), y = std::min(y, v.y);
      if (std::abs(x - px) > 1.0f || std::abs(y - py) > 1.0f) continue;
      for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
          if (s.GetTile(c, r)->sprite.GetImage() == d.texture) return std::to_string(c) + std::to_string(r);
    }
    return "none";
  };
  // Column -1 shows column 1, rows -1 and -2 show rows 1 and 0; the scene proper starts at (256, 384).
  EXPECT_EQ(tileAt(0.0f, 0.0f), "10");
  EXPECT_EQ(tileAt(0.0f, 192.0f), "11");
  EXPECT_EQ(tileAt(256.0f, 384.0f), "00");
  // (768, 576) is (768 - 256) / 256 = 2 columns and (576 - 384) / 192 = 1 row from the origin,
  // hence tile 21.
  EXPECT_EQ(tileAt(768.0f, 576.0f), "21");
  EXPECT_EQ(tileAt(1024.0f, 384.0f), "none");  // outside the view
}

// The fake's load size gives a 1536 by 1152 picture. It becomes one tile with bounds of 1.5 by
// 1.5, so a scroll of 2 is held at 1.5 - 1 = 0.5 at zoom 1.
TEST_F(Scene, BackgroundPictureSetsTheBounds) {
  gfx->loadWidth = 1536;
  gfx->loadHeight = 1152;
  BGScene s;
  s.SetBackground("big.png");
  ASSERT_TRUE(s.HasTiles());
  EXPECT_EQ(s.GetGridWidth(), 1);
  EXPECT_FLOAT_EQ(s.GetMax().x, 1.5f);
  EXPECT_FLOAT_EQ(s.GetMax().y, 1.5f);
  s.SetScroll(Vec2(2.0f, 2.0f));
  EXPECT_FLOAT_EQ(s.GetScroll().x, 0.5f);
  // A picture that cannot be loaded leaves no tiles.
  gfx->loadable = false;
  s.SetBackground("missing.png");
  EXPECT_FALSE(s.HasTiles());
}

// Negative sorts go to the list drawn by RenderBack, zero and above to the list drawn by
// RenderFront. Within each list sort rises, and equal sorts keep the order they were added, so b
// comes before f and c before e.
TEST_F(Scene, ElementsSplitBySortAndKeepTheirOrderOnTies) {
  BGScene s;
  s.AddElement(MakeProbe(s, "a", -0.1f));
  s.AddElement(MakeProbe(s, "b", -0.5f));
  s.AddElement(MakeProbe(s, "c", 0.0f));
  s.AddElement(MakeProbe(s, "d", 1.0f));
  s.AddElement(MakeProbe(s, "e", 0.0f));
  s.AddElement(MakeProbe(s, "f", -0.5f));
  s.RenderBack(1.0f);
  log.push_back("|");  // the owner draws here
  s.RenderFront(1.0f);
  EXPECT_EQ(log, (std::vector<std::string>{"b", "f", "a", "|", "c", "e", "d"}));

  // Detach searches the front list from its end; an unknown pointer is not found.
  BGElement* e = s.GetFront()[1].get();
  EXPECT_TRUE(s.DetachElement(e));
  std::unique_ptr<BGElement> owned(e);
  EXPECT_FALSE(s.DetachElement(e));
  EXPECT_EQ(s.GetFront().size(), 2u);
  // Picking takes the topmost pickable element; edges count as inside.
  s.GetFront()[1]->m_bPickable = false;
  EXPECT_TRUE(s.RemoveElementAt(Vec2(0.2f, 0.2f)));
  EXPECT_EQ(s.GetFront().size(), 1u);
  EXPECT_EQ(static_cast<Probe*>(s.GetFront()[0].get())->tag, "d");
  // No probe reaches (0.5, 0.5), so nothing is removed.
  EXPECT_FALSE(s.RemoveElementAt(Vec2(0.5f, 0.5f)));
}

// A probe's centre is m_Pos plus half its 0.1 size. The cases show a visible range of -0.05 to
// 1.05, with centre and radius scaled by zoom.
TEST_F(Scene, ElementsOutOfViewStandStill) {
  struct Case {
    float x, zoom;
    bool visible;
  } cases[] = {
      {0.98f, 1.0f, true},   // centre 1.03, 1.03 - 0.05 <= 1.05
      {1.06f, 1.0f, false},  // centre 1.11, 1.06 > 1.05
      {-0.14f, 1.0f, true},  // centre -0.09, -0.09 + 0.05 >= -0.05
      {-0.16f, 1.0f, false},
      {0.6f, 2.0f, false},  // centre at 1.3 on screen, radius 0.1
  };
  for (const Case& c : cases) {
    BGScene s;
    auto p = MakeProbe(s, "p", 0.0f);
    p->m_Pos = Vec2(c.x, 0.5f);
    p->m_Radius = Vec2(0.05f, 0.05f);
    EXPECT_EQ(p->IsVisible(Vec2(0.0f, 0.0f), c.zoom), c.visible) << c.x;
    s.AddElement(std::move(p));
    log.clear();
    // A visible probe logs once from RenderFront and once from Update. An invisible one is neither
    // drawn nor updated, so the log stays empty.
    s.RenderFront(c.zoom);
    s.Update(0.1f);
    EXPECT_EQ(log.size(), c.visible ? 2u : 0u) << c.x;
  }
}

// Kind names match regardless of case, as BobDecal and PARTSYS show. An unknown name such as
// sprite yields KIND_NONE and no element.
TEST_F(Scene, FactoryMakesKindsByNameAndRegisteredComponents) {
  BGScene s;
  EXPECT_EQ(background::ElementKindFromName("BobDecal"), background::KIND_BOBDECAL);
  EXPECT_EQ(background::ElementKindFromName("sprite"), background::KIND_NONE);
  EXPECT_STREQ(background::ElementKindName(background::KIND_BIPED), "biped");
  auto partsys = background::CreateElement(&s, "PARTSYS");
  ASSERT_NE(partsys, nullptr);
  EXPECT_EQ(partsys->GetTypeName(), "partsys");
  EXPECT_FLOAT_EQ(partsys->m_Size.x, 0.1f);
  EXPECT_EQ(background::CreateElement(&s, "sprite"), nullptr);

  // The factories are captureless lambdas, so they reach the fixture's log through a static
  // pointer instead of a capture.
  static std::vector<std::string>* s_log = &log;
  background::RegisterCustomComponent(
      "VFXDrop", [](BGScene* sc) -> BGElement* { return new Probe(sc, "first", 0.0f, s_log); }, 'D', nullptr);
  // This name differs from the first only in case. The lookups below still return the first
  // factory and its editor key D.
  background::RegisterCustomComponent(
      "vfxdrop", [](BGScene* sc) -> BGElement* { return new Probe(sc, "second", 0.0f, s_log); }, 'E', nullptr);
  auto drop = s.CreateCustomElement("VfxDrop");
  ASSERT_NE(drop, nullptr);
  EXPECT_EQ(static_cast<Probe*>(drop.get())->tag, "first");
  EXPECT_EQ(drop->m_Kind, background::KIND_CUSTOM);
  // The reported type name is the spelling passed to CreateCustomElement, not either registered
  // spelling.
  EXPECT_EQ(drop->GetTypeName(), "VfxDrop");
  EXPECT_EQ(background::CustomComponentFactory::GetInstance().Find("VFXDROP")->editorKey, 'D');
}

TEST_F(Scene, PathsAndWaypointsTakeFreeIds) {
  BGScene s;
  // -1 asks for a free id, and the lowest unused one, 1, is taken.
  EXPECT_EQ(s.AddWaypoint(Vec2(0.1f, 0.1f), -1)->m_ID, 1);
  s.AddWaypoint(Vec2(0.2f, 0.2f), 2);
  s.AddWaypoint(Vec2(0.4f, 0.4f), 4);
  // Any negative id asks for a free one. With 1, 2 and 4 in use, 3 is the lowest gap.
  EXPECT_EQ(s.AddWaypoint(Vec2(0.3f, 0.3f), -5)->m_ID, 3);
  EXPECT_EQ(s.GetWaypoints()[2]->m_ID, 3);  // kept in ascending order
  // The pick distance lies between 2 / 1024 and 4 / 1024 of a unit.
  EXPECT_EQ(s.FindWaypointAt(Vec2(0.2f + 2.0f / 1024.0f, 0.2f), false)->m_ID, 2);
  EXPECT_EQ(s.FindWaypointAt(Vec2(0.2f + 4.0f / 1024.0f, 0.2f), false), nullptr);
  // Passing true removes the found way-point and hands it to the caller, leaving ids 1, 2 and 3.
  std::unique_ptr<background::BGWaypoint> taken(s.FindWaypointAt(Vec2(0.4f, 0.4f), true));
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(s.GetWaypoints().size(), 3u);
  int32_t index = -1;
  // With 4 gone, id 3 sits at index 2 of the ascending list.
  EXPECT_NE(s.FindWaypoint(3, &index), nullptr);
  EXPECT_EQ(index, 2);

  s.AddPath({Vec2(0.1f, 0.5f), Vec2(0.9f, 0.5f)}, -1);
  s.AddPath({Vec2(0.5f, 0.1f), Vec2(0.5f, 0.2f)}, -1);
  // Both paths asked for a free id and got 1 and 2.
  EXPECT_EQ(s.GetLastPathID(), 2);
  // The point lies 0.005 from the horizontal first path. It is far from the vertical second path,
  // which spans only y 0.1 to 0.2.
  ASSERT_NE(s.FindPathAt(Vec2(0.5f, 0.505f)), nullptr);
  EXPECT_EQ(s.FindPathAt(Vec2(0.5f, 0.505f))->m_ID, 1);
  EXPECT_EQ(s.FindPathAt(Vec2(0.5f, 0.7f)), nullptr);
  EXPECT_TRUE(s.RemovePathAt(Vec2(0.5f, 0.505f)));
  EXPECT_EQ(s.GetPaths().size(), 1u);
}

// Tiles are listed row by row. Entry 3 is column 2 of row 0, and entry 5, e.png, is column 1 of
// row 1. The seventh entry has no cell in a 3 by 2 grid.
TEST_F(Scene, FileFillsGridPathsElementsAndWaypoints) {
  BGScene s;
  s.ReadTable(RunTable(R"(
BGScene = {
  Info = { Width = 3, Height = 2, TileSize = { 0.5, 0.5 }, Min = { 5, 5 }, Max = { 9, 9 } },
  BackgroundTiles = { { Img = "a.png" }, { Img = "b.png" }, { Img = "c.png" }, { Img = "d.png" },
                      { Img = "e.png", Rot = 2 }, { Img = "f.png" }, { Img = "g.png", x = 7 } },
  Paths = { { Nodes = { { 0.1, 0.2 }, { 0.5, 0.5 } } }, { ID = 7, Nodes = { { 0, 0 } } }, { ID = 3 } },
  Background = { { Type = "sprite" }, { Type = "PartSys", Pos = { 0.5, 0.25 }, Sort = -1 }, { Pos = { 1, 1 } },
                 { Type = "partsys", Size = { 0.2, 0.1 }, Sort = 2, Rotation = 45 } },
  Waypoints = { { Pos = { 0.5, 0.5 }, ID = 9 }, { Pos = { 0.1, 0.1 } } },
}
)"),
              true);
  EXPECT_EQ(s.GetTile(2, 0)->image, "c.png");
  EXPECT_EQ(s.GetTile(1, 1)->image, "e.png");
  EXPECT_EQ(s.GetTile(1, 1)->rot, 2);
  EXPECT_FLOAT_EQ(s.GetMax().x, 1.5f);  // the grid decides the bounds
  EXPECT_FLOAT_EQ(s.GetMin().x, 0.0f);
  // The path with no Nodes is dropped. The one without ID takes 1, and the last path id follows
  // the highest one, 7.
  ASSERT_EQ(s.GetPaths().size(), 2u);
  EXPECT_EQ(s.GetPaths()[0]->m_ID, 1);
  EXPECT_EQ(s.GetPaths()[1]->m_ID, 7);
  EXPECT_EQ(s.GetLastPathID(), 7);
  // The sprite entry and the entry with no Type make no element. Sort -1 goes behind and Sort 2
  // goes in front.
  ASSERT_EQ(s.GetBehind().size(), 1u);
  ASSERT_EQ(s.GetFront().size(), 1u);
  EXPECT_FLOAT_EQ(s.GetBehind()[0]->m_Pos.y, 0.25f);  // the same at the design size
  EXPECT_FLOAT_EQ(s.GetFront()[0]->m_Size.y, 0.1f);
  EXPECT_FLOAT_EQ(s.GetFront()[0]->m_Rotation, 45.0f);
  ASSERT_EQ(s.GetWaypoints().size(), 2u);
  // The way-point without ID takes the free id 1 and sorts ahead of 9.
  EXPECT_EQ(s.GetWaypoints()[0]->m_ID, 1);
  EXPECT_EQ(s.GetWaypoints()[1]->m_ID, 9);

  // Without the build flag the grid is not made.
  BGScene plain;
  plain.ReadTable(RunTable("BGScene = { Info = { Width = 3, Height = 2 } }"), false);
  EXPECT_FALSE(plain.HasTiles());
  // A grid no memory could hold is refused.
  testenv::LogCapture logs;
  BGScene huge;
  // 100000 by 100000 cells is refused with a log line instead of a grid.
  huge.ReadTable(RunTable("BGScene = { Info = { Width = 100000, Height = 100000 } }"), true);
  EXPECT_FALSE(huge.HasTiles());
  EXPECT_TRUE(logs.Has("too large"));
}

// A number beyond the range of a scene (or not a number at all) is held within it, and the log
// names the file and the first such place.
TEST_F(Scene, NumbersOutOfRangeAreHeldAndNamed) {
  // Each case gives an entry, the place the log should name using Lua's 1-based indices, and the
  // held values. Magnitudes beyond 1e6, infinities included, become plus or minus 1e6, and a NaN
  // rotation becomes 0.
  struct Case {
    const char* entry;
    const char* place;
    float sort, rotation;
    Vec2 pos;
  } cases[] = {
      {"Pos = { 1e308, 0 }", "Background[1].Pos[1]", 0.0f, 0.0f, {1e6f, 0.0f}},
      {"Sort = -1/0", "Background[1].Sort", -1e6f, 0.0f, {0.0f, 0.0f}},
      {"Rotation = 0/0, Pos = { 0.5, -1e300 }", "Background[1]", 0.0f, 0.0f, {0.5f, -1e6f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    // The file holds two 0.5 by 1 tiles and a single partsys entry, so exactly one element lands
    // behind or in front by its sort.
    testenv::WriteFile(s_dir + "/far.lua", std::string("BGScene = { Info = { Width = 2, Height = 1, TileSize = { 0.5, 1 } },\n"
                                                       "  Background = { { Type = 'partsys', ") + c.entry + " } } }");
    testenv::LogCapture logs;
    BGScene s;
    ASSERT_TRUE(s.Load("far.lua"));
    ASSERT_EQ(s.GetBehind().size() + s.GetFront().size(), 1u);
    const BGElement& e = s.GetBehind().empty() ? *s.GetFront()[0] : *s.GetBehind()[0];
    EXPECT_FLOAT_EQ(e.m_Sort, c.sort);
    EXPECT_FLOAT_EQ(e.m_Rotation, c.rotation);
    EXPECT_FLOAT_EQ(e.m_Pos.x, c.pos.x);
    EXPECT_FLOAT_EQ(e.m_Pos.y, c.pos.y);
    EXPECT_TRUE(logs.Has(std::string("Background far.lua: ")));
    EXPECT_TRUE(logs.Has(std::string("(the first: ") + c.place)) << logs.All();
    s.Update(0.1f);  // held numbers draw and move as any
    s.RenderBack(1.0f);
    s.RenderFront(1.0f);
  }
  // A scene in range says nothing.
  testenv::LogCapture logs;
  BGScene plain;
  // Sort = 1e6 raises no log, so only values beyond 1e6 are held.
  plain.ReadTable(RunTable("BGScene = { Background = { { Type = 'partsys', Pos = { 1e5, -3 }, Sort = 1e6 } } }"), true);
  EXPECT_FALSE(logs.Has("out of range"));
}

// The fake reports 2048 by 768 for every load. With the build flag the picture overrides the
// file's Width, Height, TileSize, Min and Max, giving one tile and bounds of 2 by 1. Without the
// flag no grid is made, the width stays 9 and the file's Max is kept.
TEST_F(Scene, BackgroundPictureOfTheFileDecidesGridAndBounds) {
  gfx->loadWidth = 2048;
  gfx->loadHeight = 768;
  struct Case {
    const char* info;
    bool build;
    int width;
    Vec2 max;
  } cases[] = {
      {"BackgroundImg = 'wide.png', Min = { 5, 5 }, Max = { 9, 9 }", true, 1, {2.0f, 1.0f}},
      {"BackgroundImg = 'wide.png', Width = 3, Height = 2, TileSize = { 0.5, 0.5 }", true, 1, {2.0f, 1.0f}},
      {"BackgroundImg = 'wide.png', Min = { 5, 5 }, Max = { 9, 9 }", false, 9, {9.0f, 9.0f}},
  };
  for (const Case& c : cases) {
    BGScene s;
    s.ReadTable(RunTable(std::string("BGScene = { Info = { ") + c.info + " } }"), c.build);
    EXPECT_EQ(s.HasTiles(), c.build) << c.info;
    EXPECT_EQ(s.GetGridWidth(), c.width) << c.info;
    EXPECT_FLOAT_EQ(s.GetMax().x, c.max.x) << c.info;
    EXPECT_FLOAT_EQ(s.GetMax().y, c.max.y) << c.info;
    if (c.build) {
      EXPECT_FLOAT_EQ(s.GetMin().x, 0.0f) << c.info;
    }
  }
  // A new scene has no tile array, yet writes its 9 x 9 grid and comes back with it, empty.
  BGScene fresh;
  ASSERT_TRUE(fresh.Save("fresh.lua"));
  BGScene back;
  ASSERT_TRUE(back.Load("fresh.lua"));
  ASSERT_TRUE(back.HasTiles());
  EXPECT_EQ(back.GetGridWidth(), 9);
  EXPECT_EQ(back.GetTile(8, 8)->image, "");
  // Nine tiles of the default 0.5 size give 4.5.
  EXPECT_FLOAT_EQ(back.GetMax().x, 9.0f * 0.5f);
}

TEST_F(Scene, SavedSceneReadsBackTheSame) {
  BGScene s;
  s.ReadTable(RunTable(R"(
BGScene = { Info = { Width = 2, Height = 1, TileSize = { 0.5, 1 } },
  BackgroundTiles = { { Img = "l.png" }, { Img = "r.png", Rot = 1 } },
  Paths = { { ID = 4, Nodes = { { 0.25, 0.5 }, { 0.75, 0.5 } } } },
  Background = { { Type = "partsys", Pos = { 0.1, 0.2 }, Sort = -2, PartSys = "fx.p2d" },
                 { Type = "partsys", Pos = { 0.3, 0.2 }, Sort = 1 } },
  Waypoints = { { Pos = { 0.5, 0.25 }, ID = 5 } } }
)"),
              true);
  ASSERT_TRUE(s.Save("saved.lua"));
  BGScene back;
  // Load keeps the name it was given, which GetFileName returns.
  ASSERT_TRUE(back.Load("saved.lua"));
  EXPECT_EQ(back.GetFileName(), "saved.lua");
  EXPECT_EQ(back.GetTile(1, 0)->image, "r.png");
  EXPECT_EQ(back.GetTile(1, 0)->rot, 1);
  ASSERT_EQ(back.GetBehind().size(), 1u);
  EXPECT_EQ(back.GetBehind()[0]->ResourceName(), "fx.p2d");
  // The near check allows for rounding as numbers pass through the written text.
  EXPECT_NEAR(back.GetBehind()[0]->m_Pos.x, 0.1f, 1e-5f);
  ASSERT_EQ(back.GetFront().size(), 1u);
  ASSERT_EQ(back.GetPaths().size(), 1u);
  EXPECT_EQ(back.GetPaths()[0]->m_ID, 4);
  EXPECT_EQ(back.GetPaths()[0]->m_Spline.GetPointCount(), 2);
  ASSERT_EQ(back.GetWaypoints().size(), 1u);
  EXPECT_FLOAT_EQ(back.GetWaypoints()[0]->m_Pos.y, 0.25f);

  // A file that does not run leaves the scene as it was.
  testenv::LogCapture logs;
  // An unclosed table makes the script fail to run. Load returns false, and the front list keeps
  // its one element.
  testenv::WriteFile(s_dir + "/broken.lua", "BGScene = {");
  EXPECT_FALSE(back.Load("broken.lua"));
  EXPECT_TRUE(logs.Has("Unable to load Background broken.lua!"));
  EXPECT_EQ(back.GetFront().size(), 1u);
  EXPECT_FALSE(back.Save("no/such/folder/x.lua"));
}

TEST_F(Scene, PrefabCopiesOverlappingElementsAndResetRewinds) {
  BGScene s;
  s.ReadTable(RunTable(R"(
BGScene = { Background = { { Type = "partsys", Pos = { 0.1, 0.1 }, PartSys = "a.p2d" },
                           { Type = "partsys", Pos = { 0.9, 0.9 }, Sort = -1 } } }
)"),
              true);
  BGElement* first = s.GetFront()[0].get();
  first->m_Pos = Vec2(0.7f, 0.7f);
  // Reset puts the element back at the position read from the file.
  s.Reset();
  EXPECT_FLOAT_EQ(first->m_Pos.x, 0.1f);
  // Only the element at 0.1 overlaps the 0 to 0.5 rectangle. Its copy is moved by -0.5, so x = 0.1
  // - 0.5 = -0.4, and it keeps its resource name.
  std::unique_ptr<BGScene> prefab = s.CreatePrefab(Vec2(0.0f, 0.0f), Vec2(0.5f, 0.5f));
  ASSERT_EQ(prefab->GetFront().size(), 1u);
  EXPECT_TRUE(prefab->GetBehind().empty());
  EXPECT_FLOAT_EQ(prefab->GetFront()[0]->m_Pos.x, 0.1f - 0.5f);
  EXPECT_EQ(prefab->GetFront()[0]->ResourceName(), "a.p2d");
  // The prefab has no grid, so its bounds stay at 0.
  EXPECT_FLOAT_EQ(prefab->GetMax().x, 0.0f);
}

TEST_F(Scene, FigureElementTakesItsAnimationsExtent) {
  auto* anim = new bones::BipedAnimation;
  anim->m_Name = "sleeper";
  anim->m_Min = Vec2(-51.2f, -38.4f);
  anim->m_Max = Vec2(204.8f, 38.4f);
  // Registering the animation under sleeper lets the file's Biped entry find it, as the non-null
  // GetBiped below shows.
  bones::GetAnimationSet()->Add("sleeper", anim);
  BGScene s;
  s.ReadTable(RunTable(R"(
BGScene = { Background = { { Type = "biped", Biped = "bganim/sleeper.sbp", Size = { 0.5, 0.5 }, Flipped = true } } }
)"),
              true);
  ASSERT_EQ(s.GetFront().size(), 1u);
  auto* fig = dynamic_cast<background::BGBiped*>(s.GetFront()[0].get());
  ASSERT_NE(fig, nullptr);
  // The extent is 256 by 76.8, and the size follows it, not the file's 0.5: 256 / 1024 = 0.25 and
  // 76.8 / 768 = 0.1.
  EXPECT_FLOAT_EQ(fig->m_Size.x, 0.25f);
  EXPECT_FLOAT_EQ(fig->m_Size.y, 0.1f);
  EXPECT_FLOAT_EQ(fig->m_Radius.x, 0.125f);  // half the size on each axis
  ASSERT_NE(fig->GetBiped(), nullptr);
  EXPECT_TRUE(fig->GetBiped()->IsFlipped());
  fig->GetBiped()->m_Time = 5.0f;
  // Reset rewinds the figure's animation time to 0.
  s.Reset();
  EXPECT_FLOAT_EQ(fig->GetBiped()->m_Time, 0.0f);
  auto copy = fig->Clone();
  EXPECT_EQ(copy->ResourceName(), "bganim/sleeper.sbp");
  // A clone keeps the resource name but carries no biped.
  EXPECT_EQ(static_cast<background::BGBiped*>(copy.get())->GetBiped(), nullptr);
}

TEST_F(Scene, ScriptsSetTheBackgroundSaveAndLoad) {
  BGScene s;
  L = script::CreateLuaState();
  // Once the classes are registered, the script can call the scene's methods. Save and Load return
  // true on success, and false for a missing file or folder.
  background::RegisterLuaClasses(L);
  lua::Push(L, &s);
  lua_setglobal(L, "scene");
  testenv::WriteFile(s_dir + "/lua_scene.lua", R"(
scene:SetBackground("sky.png")
saved = scene:Save("from_lua.lua")
loaded = scene:Load("from_lua.lua")
missing = scene:Load("none.lua")
unwritten = scene:Save("no/such/folder/x.lua")
)");
  ASSERT_TRUE(script::RunScriptFile(L, "lua_scene.lua"));
  EXPECT_TRUE(s.HasTiles());
  EXPECT_EQ(s.GetTile(0, 0)->image, "sky.png");
  EXPECT_TRUE(script::GetGlobal(L, "saved").GetBoolean());
  EXPECT_TRUE(script::GetGlobal(L, "loaded").GetBoolean());
  EXPECT_FALSE(script::GetGlobal(L, "missing").GetBoolean());
  EXPECT_FALSE(script::GetGlobal(L, "unwritten").GetBoolean());
}

}  // namespace
