// The tile board on a recording renderer: layers made by AddTile, placement rules, edges and
// faces, free and covered tiles, picking, decorations, clearing, the balanced value picker and
// the board file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <string>

#include "foundation/crt_rand.h"
#include "scene/table_base.h"
#include "scene/table_shuffle.h"
#include "support/fake_graphics.h"
#include "support/log_capture.h"
#include "support/test_env.h"
#include "support/test_table.h"

namespace {

using math::Vec2;
using tabletop::TableDeco;
using tabletop::TableTile;
using testtable::TestBoard;

class Table : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_dir = testenv::MakeTempDir("table");
    ASSERT_EQ(chdir(s_dir.c_str()), 0);
  }
  void SetUp() override { gfx = std::make_unique<fakegfx::FakeGraphics>(); }
  static std::string s_dir;
  std::unique_ptr<fakegfx::FakeGraphics> gfx;
};

std::string Table::s_dir;

TableDeco* NewDeco(const std::string& image, int32_t layer, Vec2 pos) {
  auto* d = new TableDeco();
  d->SetImage(image);
  d->m_Layer = layer;
  d->m_Pos = pos;
  return d;
}

TEST_F(Table, AddTileBuildsLayersAndPlaceTileKeepsTilesApart) {
  TestBoard b;
  // Any index on a board without layers makes layer 0.
  TableTile* a = b.Put("a", 5, 4, 4);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(b.GetLayerCount(), 1);
  EXPECT_EQ(a->GetLayerIndex(), 0);
  // Past the end with tiles on the top layer: a new layer whose LayerID is its index.
  TableTile* c = b.Put("c", 9, 4, 4);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(b.GetLayerCount(), 2);
  EXPECT_EQ(b.FindLayer(1)->m_LayerID, 1);
  EXPECT_EQ(b.FindLayer(2), nullptr);
  EXPECT_EQ(b.FindLayer(-1), nullptr);
  // An empty top layer is reused rather than stacked.
  ASSERT_TRUE(b.RemoveTile(c));
  delete c;
  ASSERT_NE(b.Put("d", 7, 10, 10), nullptr);
  EXPECT_EQ(b.GetLayerCount(), 2);

  struct Case {
    int column, row;
    bool placed;
  } cases[] = {{5, 5, false}, {3, 4, false}, {4, 3, false}, {6, 4, true}, {4, 6, true},
               {-1, 0, false}, {20, 0, false}, {0, 14, false}, {19, 13, true}};
  for (const Case& k : cases) {
    TestBoard one;
    ASSERT_NE(one.Put("a", 0, 4, 4), nullptr);
    EXPECT_EQ(one.Put("b", 0, k.column, k.row) != nullptr, k.placed) << k.column << "," << k.row;
  }
  // A tile already on the layer is refused; one from another layer moves over.
  tabletop::TableLayer* l0 = b.FindLayer(0);
  EXPECT_FALSE(l0->PlaceTile(a, 12, 0));
  TableTile* top = b.GetTopTileAt(10, 10);
  ASSERT_NE(top, nullptr);
  EXPECT_TRUE(l0->PlaceTile(top, 12, 0));
  EXPECT_EQ(top->GetLayer(), l0);
  EXPECT_EQ(b.FindLayer(1)->CountTiles(), 0);
  EXPECT_EQ(l0->CountTiles(), 2);
}

TEST_F(Table, EdgesShowWhereNoNeighbourHidesThemAndTheFaceUnlessCoveredAbove) {
  TestBoard b;
  b.Put("a", 0, 4, 4);
  b.Put("b", 0, 2, 4);  // two columns left of a
  auto drawnOf = [&](const std::string& name) {
    b.drawn.clear();
    b.Render(true);
    std::vector<std::string> mine;
    for (const auto& d : b.drawn)
      if (d.rfind(name + " ", 0) == 0) mine.push_back(d.substr(name.size() + 1));
    return mine;
  };
  EXPECT_EQ(drawnOf("a"), (std::vector<std::string>{"bottom", "face"}));
  EXPECT_EQ(drawnOf("b"), (std::vector<std::string>{"left", "bottom", "face"}));
  b.Put("d", 1, 4, 4);  // the next layer at the same cell hides the face, not the edges
  EXPECT_EQ(drawnOf("a"), (std::vector<std::string>{"bottom"}));
  b.Put("c", 0, 4, 6);  // two rows below a
  EXPECT_TRUE(drawnOf("a").empty());
  EXPECT_EQ(drawnOf("d"), (std::vector<std::string>{"left", "bottom", "face"}));

  // Layers shift right by the left edge's width and up by the bottom edge's height.
  TableTile* d = b.GetTopTileAt(4, 4);
  EXPECT_NEAR(d->GetPosition().x, 0.3f + 0.01f, 1e-6f);
  EXPECT_NEAR(d->GetPosition().y, 0.3f - 0.01f, 1e-6f);
  b.m_Scroll = Vec2(0.1f, 0.0f);
  EXPECT_NEAR(d->GetPosition().x, 0.21f, 1e-6f);
}

TEST_F(Table, ATileDownToTheRightCutsTheBottomEdgeAtItsMiddle) {
  // An edge twice a tile wide: from 0.29 to 0.49 under the tile at cell (4, 4).
  struct Case {
    int layer, column, row;  // the other tile
    float right;
  } cases[] = {{-1, 0, 0, 0.49f}, {0, 5, 6, 0.45f}, {0, 6, 6, 0.49f}, {1, 5, 6, 0.49f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.layer << ": " << c.column << "," << c.row);
    TestBoard b;
    b.m_BottomEdgeSize = Vec2(0.2f, 0.01f);
    TableTile* a = b.Put("a", 0, 4, 4);
    ASSERT_NE(a, nullptr);
    if (c.layer >= 0) {
      ASSERT_NE(b.Put("n", c.layer, c.column, c.row), nullptr);
    }
    gfx->draws.clear();
    a->RenderBottomEdge();
    ASSERT_EQ(gfx->draws.size(), 1u);
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    for (const ScreenVertex& v : gfx->draws[0].vertices) {
      left = std::min(left, v.x);
      right = std::max(right, v.x);
      top = std::min(top, v.y);
      bottom = std::max(bottom, v.y);
    }
    EXPECT_NEAR(left, 0.29f * 1024.0f, 1.0f);
    EXPECT_NEAR(right, c.right * 1024.0f, 1.0f);
    EXPECT_NEAR(top, 0.4f * 768.0f, 1.0f);
    EXPECT_NEAR(bottom, 0.41f * 768.0f, 1.0f);
  }
}

TEST_F(Table, FreeCoveredAndPickedTiles) {
  TestBoard b;
  TableTile none("x", 0);
  EXPECT_EQ(b.IsTileFree(&none), nullptr);  // no layers
  TableTile* low = b.Put("low", 0, 4, 4);
  TableTile* high = b.Put("high", 1, 5, 5);  // half over low, one cell away diagonally
  EXPECT_EQ(b.IsTileFree(low), nullptr);
  EXPECT_EQ(b.IsTileFree(high), b.FindLayer(1));
  // Two cells away the higher tile no longer covers it.
  ASSERT_TRUE(b.FindLayer(1)->RemoveTile(high));
  ASSERT_TRUE(b.FindLayer(1)->PlaceTile(high, 6, 6));
  EXPECT_EQ(b.IsTileFree(low), b.FindLayer(0));
  ASSERT_TRUE(b.FindLayer(1)->RemoveTile(high));
  ASSERT_TRUE(b.FindLayer(1)->PlaceTile(high, 5, 5));

  // low spans (0.3 .. 0.4); high is shifted by (0.01, -0.01) and spans (0.36 .. 0.46, 0.34 .. 0.44).
  struct Case {
    Vec2 p;
    TableTile* expected;
  } cases[] = {{{0.38f, 0.36f}, high}, {{0.32f, 0.32f}, low}, {{0.45f, 0.43f}, high}, {{0.9f, 0.9f}, nullptr},
               {{0.05f, 0.05f}, nullptr}};
  for (const Case& c : cases) EXPECT_EQ(b.PickTile(c.p), c.expected) << c.p.x << "," << c.p.y;

  // A LayerID past the layer count counts as free on the first layer.
  b.FindLayer(1)->m_LayerID = 7;
  EXPECT_EQ(b.IsTileFree(high), b.FindLayer(0));
}

TEST_F(Table, TraversalOrders) {
  TestBoard b;
  b.Put("a", 0, 0, 0);
  b.Put("b", 0, 4, 0);
  b.Put("c", 0, 0, 4);
  b.Put("top", 1, 2, 2);
  auto order = [&](int32_t flags) {
    std::string s;
    b.ForEachTile([](TableTile*& slot, tabletop::TableBase*, void* user) { *static_cast<std::string*>(user) += slot->m_Name; },
                  &s, flags);
    return s;
  };
  EXPECT_EQ(order(0), "abctop");
  EXPECT_EQ(order(1), "topabc");
  EXPECT_EQ(order(8), "acbtop");
  EXPECT_EQ(order(2 | 4), "cbatop");
  // The callback may empty a slot (the tile is then the callback's).
  b.ForEachTile([](TableTile*& slot, tabletop::TableBase*, void*) {
    if (slot->m_Name == "b") {
      delete slot;
      slot = nullptr;
    }
  }, nullptr, 0);
  EXPECT_EQ(order(0), "actop");
}

TEST_F(Table, DecorationsSortByLayerAndDrawUnderOrOverTheTiles) {
  TestBoard b;
  TableTile* t = b.Put("t", 0, 0, 0);
  TableDeco* over = NewDeco("over.png", 5, Vec2(0.5f, 0.5f));
  TableDeco* under = NewDeco("under.png", 4, Vec2(0.5f, 0.5f));
  b.AddDeco(over);
  b.AddDeco(under);
  EXPECT_EQ(b.GetDecos()[0].get(), under);
  EXPECT_EQ(b.FindDecoAt(Vec2(0.55f, 0.55f)), under);  // lowest layer first
  gfx->draws.clear();
  b.Render(true);
  std::vector<Image*> order;
  for (const auto& d : gfx->draws) order.push_back(d.texture);
  auto at = [&](Image* i) { return std::find(order.begin(), order.end(), i) - order.begin(); };
  EXPECT_LT(at(under->m_Sprite.m_pImage), at(t->m_Face.m_pImage));
  EXPECT_LT(at(t->m_Face.m_pImage), at(over->m_Sprite.m_pImage));

  // A quarter turn swaps the hit rectangle's sides (pictures are 256 x 256 here: 0.25 x 0.333).
  TableDeco* turned = NewDeco("turned.png", 6, Vec2(0.0f, 0.6f));
  b.AddDeco(turned);
  EXPECT_FALSE(turned->HitTest(Vec2(0.3f, 0.62f)));
  turned->m_Sprite.m_Orientation = 1;
  EXPECT_TRUE(turned->HitTest(Vec2(0.3f, 0.62f)));
  EXPECT_TRUE(b.RemoveDeco(turned));
  EXPECT_FALSE(b.RemoveDeco(turned));
  delete turned;
}

TEST_F(Table, ClearBySections) {
  TestBoard b;
  b.Put("t", 0, 0, 0);
  b.AddDeco(NewDeco("d.png", 5, Vec2(0, 0)));
  b.SetShuffle(new tabletop::TableShuffle());
  b.Clear(4);
  EXPECT_EQ(b.GetLayerCount(), 1);
  EXPECT_TRUE(b.GetDecos().empty());
  EXPECT_EQ(b.GetShuffle(), nullptr);
  b.SetShuffle(new tabletop::TableShuffle());
  b.Clear(1 | 8);
  EXPECT_EQ(b.GetShuffle(), nullptr);
  EXPECT_EQ(b.GetLayerCount(), 1);
  b.Clear(2);
  EXPECT_EQ(b.GetLayerCount(), 0);
}

TEST_F(Table, BalancedValues) {
  CrtSrand(7);
  tabletop::TableRandom once(5, 1);
  for (int round = 0; round < 3; ++round) {
    std::multiset<int> got;
    for (int i = 0; i < 5; ++i) got.insert(once.Next());
    EXPECT_EQ(got, (std::multiset<int>{1, 2, 3, 4, 5})) << round;
  }
  tabletop::TableRandom twice(8, 2);
  for (int i = 0; i < 40; ++i) {
    const int v = twice.Next();
    EXPECT_GE(v, 1);
    EXPECT_LE(v, 8);
  }
  // Every counter full before count draws: the counters start again.
  tabletop::TableRandom none(3, 0);
  const int v = none.Next();
  EXPECT_TRUE(v >= 1 && v <= 3);
}

// ---- board file --------------------------------------------------------------------------

TEST_F(Table, SavedBoardReloadsToTheSameFile) {
  TestBoard b(true);
  b.SetBackgroundImage("felt.png");
  b.Put("card", 0, 2, 2, 3);
  b.Put("card", 0, 6, 2, 12);
  b.Put("rune", 1, 3, 3, 7);
  TableDeco* d = NewDeco("leaf.png", 2, Vec2(0.25f, 0.75f));
  d->m_Sprite.m_Orientation = 3;
  b.AddDeco(d);
  b.AddDeco(NewDeco("moon.png", 6, Vec2(0.5f, 0.125f)));
  b.AddTransient("mote.png", Vec2(0.1f, 0.2f), Vec2(0.01f, 0.0f), 1);
  ASSERT_TRUE(b.Save("board_a.lua"));

  TestBoard back(true);
  ASSERT_TRUE(back.Load("board_a.lua"));
  ASSERT_TRUE(back.Save("board_b.lua"));
  EXPECT_EQ(testenv::ReadFile("board_a.lua"), testenv::ReadFile("board_b.lua"));

  ASSERT_EQ(back.GetLayerCount(), 2);
  EXPECT_EQ(back.m_Width, 20);
  EXPECT_EQ(back.m_Background.GetImageName(), "felt.png");
  TableTile* t = back.FindLayer(0)->GetTile(6, 2);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->m_Name, "card");
  EXPECT_EQ(t->m_Value, 12);
  EXPECT_EQ(back.FindLayer(1)->GetTile(3, 3)->m_Value, 7);
  ASSERT_EQ(back.GetDecos().size(), 2u);
  EXPECT_EQ(back.GetDecos()[0]->m_ImageName, "leaf.png");
  EXPECT_EQ(back.GetDecos()[0]->m_Sprite.m_Orientation, 3);
  EXPECT_EQ(back.GetDecos()[1]->m_Layer, 6);
  EXPECT_FLOAT_EQ(back.GetDecos()[1]->m_Pos.y, 0.125f);
  EXPECT_EQ(back.m_pBackdrop->GetItems().size(), 1u);

  // Tiles flagged not to be saved are left out; a board without decorations has no "Decos".
  back.FindLayer(0)->GetTile(2, 2)->m_bSaved = false;
  back.Clear(4);
  ASSERT_TRUE(back.Save("board_c.lua"));
  const std::string text = testenv::ReadFile("board_c.lua");
  EXPECT_EQ(text.find("Decos"), std::string::npos);
  EXPECT_EQ(text.find("Value = 3"), std::string::npos);
  EXPECT_NE(text.find("Value = 12"), std::string::npos);
}

TEST_F(Table, LoadingBySectionsAndTheReadersDefaults) {
  testenv::WriteFile(s_dir + "/layout.lua", R"(
TableTop = {
  Width = 12, Height = 8, Background = "night.png",
  Layers = {
    { Tiles = { { X = 2, Y = 2, Name = "card", Value = 4 }, { X = 3, Y = 3, Name = "card" },
                { X = 6, Y = 2, Name = "none" }, { X = 11, Y = 2, Name = "card" }, { X = 8, Y = 2 } } },
    { LayerID = 4, Tiles = { { X = 2, Y = 2, Name = "top" } } },
  },
  Decos = { { Image = "leaf.png" } },
}
)");
  TestBoard b;
  b.Put("old", 0, 0, 0);
  b.AddDeco(NewDeco("keep.png", 5, Vec2(0, 0)));
  b.SetBackgroundImage("keep_bg.png");
  // Layers only: decorations and background stay.
  ASSERT_TRUE(b.Load("layout.lua", 2));
  EXPECT_EQ(b.m_Background.GetImageName(), "keep_bg.png");
  ASSERT_EQ(b.GetDecos().size(), 1u);
  EXPECT_EQ(b.GetDecos()[0]->m_ImageName, "keep.png");
  ASSERT_EQ(b.GetLayerCount(), 2);
  EXPECT_EQ(b.FindLayer(0)->m_LayerID, 0);  // the entry's position
  EXPECT_EQ(b.FindLayer(1)->m_LayerID, 4);
  // The neighbour at (3, 3) is dropped, the factory's refusal skipped, (11, 2) is inside a 20-wide grid.
  EXPECT_EQ(b.FindLayer(0)->CountTiles(), 3);
  EXPECT_EQ(b.FindLayer(0)->GetTile(3, 3), nullptr);
  EXPECT_EQ(b.FindLayer(0)->GetTile(8, 2)->m_Name, "");

  ASSERT_TRUE(b.Load("layout.lua"));
  EXPECT_EQ(b.m_Width, 12);
  EXPECT_EQ(b.GetDecos()[0]->m_Layer, 5);
  EXPECT_EQ(b.m_Background.GetImageName(), "night.png");
}

TEST_F(Table, UnsafeOrBrokenBoardFilesAreRefusedWithALogLine) {
  struct Case {
    const char* text;
    int32_t flags;
    bool loads;
    const char* log;
  } cases[] = {
      {"TableTop = { Width = 12 }", 1, false, "grid size differs from the layers held"},
      {"TableTop = { Width = 100000, Height = 100000 }", -1, false, "grid size out of range"},
      {"TableTop = { Width = -3 }", -1, false, "grid size out of range"},
      {"L = {} for i = 1, 500 do L[i] = {} end TableTop = { Layers = L }", -1, false, "too many layers"},
      {"TableTop = { Layers = 5, Decos = { 1, 2 } }", -1, true, "\"Layers\" is not a table"},
      {"TableTop = { Layers = { 7 } }", -1, true, "layer 1 is not a table"},
      {"TableTop = { Layers = { { Tiles = { { X = 2147483647, Y = 2, Name = 'card' } } } } }", -1, true,
       "Board bad.lua: tile 1 of layer 0 at X 2147483647, Y 2 is outside the grid or against another tile; left out"},
      {"TableTop = { Layers = { { Tiles = { { X = 2, Y = -2147483648, Name = 'card' } } } } }", -1, true,
       "Board bad.lua: tile 1 of layer 0 at X 2, Y -2147483648 is outside"},
      {"TableTop = { Layers = { { Tiles = { { X = 2, Y = 2, Name = 'none' } } } } }", -1, true,
       "Board bad.lua: tile 1 of layer 0 (\"none\") is not a tile; left out"},
      {"TableTop = \"board\"", -1, true, "\"TableTop\" is not a table"},
      {"this is not lua", -1, false, "Unable to load board from bad.lua!"},
  };
  for (const Case& c : cases) {
    testenv::WriteFile(s_dir + "/bad.lua", c.text);
    TestBoard b;
    b.Put("kept", 0, 0, 0);
    testenv::LogCapture log;
    EXPECT_EQ(b.Load("bad.lua", c.flags), c.loads) << c.text;
    EXPECT_TRUE(log.Has(c.log)) << c.text << "\n" << log.All();
    if (!c.loads && std::string(c.text) != "this is not lua") {
      EXPECT_EQ(b.GetLayerCount(), 1) << c.text;  // refused before anything was cleared
      EXPECT_EQ(b.m_Width, 20) << c.text;
    }
  }
  // A file that does not run leaves the board cleared by its sections.
  TestBoard b;
  b.Put("gone", 0, 0, 0);
  testenv::LogCapture log;
  EXPECT_FALSE(b.Load("missing.lua"));
  EXPECT_TRUE(log.Has("Unable to load board from missing.lua!"));
  EXPECT_EQ(b.GetLayerCount(), 0);
  EXPECT_FALSE(b.Save("no/such/folder/board.lua"));
}

}  // namespace
