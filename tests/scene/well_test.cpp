// Block wells on a recording renderer: falling, queued placements, connected groups, removal,
// the well file, and the well editor driven through the input managers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "foundation/frame_timer.h"
#include "foundation/game_application.h"
#include "foundation/game_rms.h"
#include "foundation/keyboard_manager.h"
#include "foundation/mouse_manager.h"
#include "graphics/font_manager.h"
#include "platform/window/file_dialog.h"
#include "platform/window/virtual_keys.h"
#include "support/fake_graphics.h"
#include "support/log_capture.h"
#include "support/test_env.h"
#include "support/test_well.h"

namespace {

using math::Vec2;
using testwell::TestBlock;
using testwell::TestWell;
using well::BaseBlock;

// The whole file is read into a string. The tests only call this on files they have just saved,
// then search the resulting text.
std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Each test gets new fake graphics whose loaded pictures report 64 x 32 pixels, and a frame timer
// reset to zero. Tests in the suite share one temporary working folder.
class Well : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_dir = testenv::MakeTempDir("well");
    // Changing into the temporary folder makes relative names such as "level.lua" in Save and Load
    // resolve inside it.
    ASSERT_EQ(chdir(s_dir.c_str()), 0);
  }
  void SetUp() override {
    gfx = std::make_unique<fakegfx::FakeGraphics>();
    // Decoration sizes come from these picture dimensions: a 64-pixel-wide picture gives a width
    // of 64/1024 of the screen.
    gfx->loadWidth = 64;
    gfx->loadHeight = 32;
    // Delayed placements and GetTotalTime are measured from this zero, which is what lets the
    // queue test compare against 0.5.
    util::FrameTimer::GetInstance().Reset(0.0f);
  }
  // Cells of 0.1 x 0.1 from (0.1, 0.1).
  static void Grid(TestWell& w, int32_t columns, int32_t rows) {
    // The arguments are the column and row counts, the origin, the total extent and the cell size.
    // For example, a 4 x 4 grid spans 0.4 x 0.4, and cell (c, r) begins at (0.1 + 0.1c, 0.1 +
    // 0.1r).
    w.SetGrid(columns, rows, Vec2(0.1f, 0.1f), Vec2(0.1f * columns, 0.1f * rows), Vec2(0.1f, 0.1f));
  }
  static std::string s_dir;
  std::unique_ptr<fakegfx::FakeGraphics> gfx;
};

std::string Well::s_dir;

// Name lookup ignores case ("NONE", "mauve"). The name spelled "Turqoise" is the one that is
// accepted. Indexes 33 and 40 both give "none", while 29 and 34 have names of their own.
TEST(WellColours, NamesAndIndexes) {
  EXPECT_EQ(well::NameToColour("NONE"), 30);
  EXPECT_EQ(well::NameToColour("Turqoise"), 6);
  EXPECT_EQ(well::NameToColour("mauve"), 2);
  EXPECT_EQ(well::ColourToName(40), "none");
  EXPECT_EQ(well::ColourToName(33), "none");
  EXPECT_EQ(well::ColourToName(29), "generic12");
  EXPECT_EQ(well::ColourToName(34), "any");
}

TEST_F(Well, BlocksFallRowByRowUntilSupported) {
  TestWell w;
  Grid(w, 2, 5);
  BaseBlock* resting = w.Make(1, 1, 4);
  // Make takes the colour first, then the column and row.
  BaseBlock* block = w.Make(0, 0, 0);
  // A two-wide block over one empty and one occupied cell stays where it is.
  BaseBlock* wide = w.CreateBlock("wide", "red", 0, 3, 0, 0);
  w.PlaceBlock(wide, 0, 3);
  w.Update(0.01f);
  EXPECT_FALSE(block->m_bMoving);  // nothing moves before the first step
  // A hundred updates of 0.01 add up to one second, which is enough steps for every fall here to
  // finish.
  for (int i = 0; i < 100; ++i) w.Update(0.01f);
  int32_t column = 0, row = 0;
  block->GetCell(column, row);
  EXPECT_EQ(row, 2);  // on top of the wide block
  EXPECT_FALSE(block->m_bMoving);
  // Each entry records a one-row drop of the falling block, from row 0 to 1 and then from 1 to 2;
  // it stops because the wide block occupies row 3.
  EXPECT_EQ(w.m_Moves, (std::vector<std::pair<int32_t, int32_t>>{{0, 1}, {1, 2}}));
  wide->GetCell(column, row);
  EXPECT_EQ(row, 3);
  // Only one settle is counted across the whole run, even though three blocks are in the well.
  EXPECT_EQ(w.m_Settled, 1);
  EXPECT_EQ(resting->m_State, well::kBlockNormal);
  // Over an empty column a block goes down to the bottom row.
  TestWell open;
  Grid(open, 1, 4);
  BaseBlock* falling = open.Make(3, 0, 0);
  for (int i = 0; i < 100; ++i) open.Update(0.01f);
  falling->GetCell(column, row);
  EXPECT_EQ(row, 3);
  // Falling from row 0 to row 3 in a four-row column takes three one-row moves.
  EXPECT_EQ(open.m_Moves.size(), 3u);
  EXPECT_FALSE(open.IsMoving());
}

TEST_F(Well, QueuedBlocksArriveAfterTheirDelay) {
  util::FrameTimer& timer = util::FrameTimer::GetInstance();
  TestWell w;
  Grid(w, 3, 3);
  // Each call places the block at a column and row after a delay in seconds.
  w.PlaceBlockDelayed(w.CreateBlock("normal", "blue", 0, 2, 1, 1), 0, 2, 0.0f);
  EXPECT_EQ(w.GetBlockCount(), 1);  // no delay: at once
  BaseBlock* late = w.CreateBlock("normal", "green", 1, 2, 1, 1);
  BaseBlock* first = w.CreateBlock("normal", "red", 2, 2, 1, 1);
  BaseBlock* second = w.CreateBlock("normal", "yellow", 2, 2, 1, 1);
  w.PlaceBlockDelayed(late, 1, 2, 0.5f);
  // The yellow block is queued before the red one but with the longer delay, so red reaches cell
  // (2, 2) first.
  w.PlaceBlockDelayed(second, 2, 2, 0.3f);
  w.PlaceBlockDelayed(first, 2, 2, 0.2f);
  // Clearing the listed blocks leaves the queue alone.
  w.Clear(1);
  EXPECT_EQ(w.GetBlockCount(), 0);
  float placedAt = -1.0f, now = 0.0f;
  // The timer and the well advance together in ticks of 0.02 up to one second. The first time the
  // late block appears in the block list is recorded.
  while (now < 1.0f) {
    now += 0.02f;
    timer.TickAt(now);
    w.Update(0.02f);
    if (placedAt < 0.0f && std::find(w.GetBlocks().begin(), w.GetBlocks().end(), late) != w.GetBlocks().end())
      placedAt = timer.GetTotalTime();
  }
  EXPECT_GE(placedAt, 0.5f);
  // The bound allows 0.05 beyond the delay plus one tick of 0.02, so the block must appear between
  // 0.5 and 0.57.
  EXPECT_LT(placedAt, 0.5f + 0.05f + 0.02f);  // the first step after the delay
  // Two blocks for one cell: the one placed first keeps it, the other is discarded and removed.
  EXPECT_EQ(w.GetBlockAtCell(2, 2), first);
  EXPECT_EQ(second->m_State, well::kBlockDiscarded);
  // Two blocks remain: the late green one and the red one. The yellow block was removed.
  EXPECT_EQ(w.GetBlockCount(), 2);
  EXPECT_EQ(w.m_RemovedBlocks, std::vector<BaseBlock*>{second});
}

TEST_F(Well, ConnectedGroupsCountAnyColourAndMarkVisitedCells) {
  TestWell w;
  Grid(w, 3, 3);
  // r r b
  // b A r     (A: any colour)
  // r r r
  const int32_t colours[3][3] = {{2, 2, 0}, {0, 34, 2}, {2, 2, 2}};
  for (int32_t r = 0; r < 3; ++r)
    for (int32_t c = 0; c < 3; ++c) w.Make(colours[r][c], c, r);
  w.RebuildGrid();
  // Starting from (0, 0) with colour 2, the walk reaches (1,0), the any-colour block at (1,1),
  // then (2,1), (2,2), (1,2) and (0,2), giving 7. The blue block at (2,0) does not count.
  EXPECT_EQ(w.CountConnected(0, 0, w.GetGrid(), 2), 7);
  // Visited cells are overwritten with kColourFilled in the grid that was passed in. That is why
  // an immediate second count finds 0, and why RebuildGrid is needed before each new count.
  EXPECT_EQ(w.GetGrid()[w.CellIndex(1, 1)].colour, well::kColourFilled);
  EXPECT_EQ(w.GetGrid()[w.CellIndex(2, 0)].colour, 0);
  EXPECT_EQ(w.CountConnected(0, 0, w.GetGrid(), 2), 0);  // already visited
  w.RebuildGrid();
  EXPECT_EQ(w.GetGrid()[w.CellIndex(1, 1)].colour, 34);
  // The blue block at (0,1) joins the any-colour block, making 2. The blue block at (2,0) touches
  // only red cells, so it is not included.
  EXPECT_EQ(w.CountConnected(0, 1, w.GetGrid(), 0), 2);  // blue with the any block
  w.RebuildGrid();
  w.GetBlockAtCell(1, 1)->Destroy();
  w.RebuildGrid();  // still listed: destroyed blocks are not entered
  EXPECT_EQ(w.CountConnected(0, 1, w.GetGrid(), 0), 1);
  // A start cell outside the grid counts 0.
  EXPECT_EQ(w.CountConnected(-1, 0, w.GetGrid(), 2), 0);
}

TEST_F(Well, AGroupOfTheColourFilledIsCountedOnce) {
  TestWell w;
  Grid(w, 3, 3);
  for (int32_t r = 0; r < 2; ++r)
    for (int32_t c = 0; c < 2; ++c) w.Make(well::kColourFilled, c, r);
  w.RebuildGrid();
  // Even though the visit marker has the same value as the colour being searched, each of the four
  // cells is counted exactly once.
  EXPECT_EQ(w.CountConnected(0, 0, w.GetGrid(), well::kColourFilled), 4);
}

TEST_F(Well, RectanglesMeetEachBlockOnce) {
  TestWell w;
  Grid(w, 4, 4);
  BaseBlock* big = w.CreateBlock("normal", "red", 1, 1, 1, 1);
  // The size is set before PlaceBlock, so the grid entry covers 2 x 2 cells from (1, 1).
  big->SetSize(2, 2);
  w.PlaceBlock(big, 1, 1);
  BaseBlock* small = w.Make(0, 3, 3);
  std::vector<BaseBlock*> out;
  w.GetBlocksInRect(2, 2, 3, 3, out);
  // The large block appears once even though it spans several cells. Results follow placement
  // order.
  EXPECT_EQ(out, (std::vector<BaseBlock*>{big, small}));
  out.clear();
  w.GetAllBlocks(out);
  EXPECT_EQ(out, (std::vector<BaseBlock*>{big, small}));
}

TEST_F(Well, SnapshotsRebuildTheBlocksThroughTheFactory) {
  TestWell w;
  Grid(w, 4, 4);
  w.Make(5, 1, 3);
  BaseBlock* wide = w.CreateBlock("wide", "cyan", 2, 2, 0, 0);
  w.PlaceBlock(wide, 2, 2);
  w.SnapshotBlocks();
  // The block made after the snapshot is not part of it: after restoring, the count is 2, not 3.
  w.Clear(1);
  w.Make(0, 0, 0);
  w.RestoreSnapshot();
  ASSERT_EQ(w.GetBlockCount(), 2);
  // Restoring rebuilds each block by asking the factory with its type and colour name; the last
  // request belongs to the wide block.
  EXPECT_EQ(w.m_Requests.back().type, "wide");
  EXPECT_EQ(w.m_Requests.back().colour, "cyan");
  // The restored blocks keep their order, colour and cell.
  EXPECT_EQ(w.GetBlock(0)->m_Colour, 5);
  int32_t column = 0, row = 0;
  w.GetBlock(1)->GetCell(column, row);
  EXPECT_EQ(column, 2);
  EXPECT_EQ(row, 2);
}

TEST_F(Well, DeadBlocksAreRemovedOnceAndDeletedWithTheWell) {
  testwell::g_blocksDeleted = 0;
  {
    TestWell w;
    Grid(w, 3, 3);
    auto* twice = static_cast<TestBlock*>(w.Make(0, 0, 2));
    // Placing an existing block a second time lists it twice in the well.
    w.PlaceBlock(twice, 0, 2);  // listed twice
    auto* discarded = static_cast<TestBlock*>(w.Make(1, 1, 2));
    discarded->Discard();
    discarded->Destroy();  // a discarded block stays discarded
    EXPECT_EQ(discarded->m_State, well::kBlockDiscarded);
    twice->Destroy();
    twice->Destroy();
    // A repeated Destroy is not counted again.
    EXPECT_EQ(twice->m_Destroyed, 1);
    w.Update(0.06f);  // one step
    EXPECT_EQ(twice->m_Destroyed, 2);  // once more as it leaves play
    EXPECT_EQ(discarded->m_Destroyed, 0);
    EXPECT_EQ(w.GetBlockCount(), 0);
    // Two removals: the block that was listed twice is removed only once, and the discarded block
    // is removed as well.
    EXPECT_EQ(w.m_RemovedBlocks.size(), 2u);
    // This block is still queued, with five seconds left, when the scope ends.
    w.PlaceBlockDelayed(w.CreateBlock("normal", "red", 2, 2, 1, 1), 2, 2, 5.0f);
    w.Make(3, 2, 0);
  }
  // Four deletions in total: the two removed blocks, the queued block and the live block, all gone
  // once the well is destroyed.
  EXPECT_EQ(testwell::g_blocksDeleted, 4);
}

TEST_F(Well, DecorationsHitTestTheirTurnedRectangle) {
  // The integer divisions give 102 x 38 pixels, which is 102/1024 ≈ 0.0996 wide and 38/768 ≈
  // 0.0495 tall.
  gfx->loadWidth = 1024 / 10;  // about 0.1 x 0.05 of the screen
  gfx->loadHeight = 768 / 20;
  TestWell w;
  Grid(w, 4, 4);
  well::BaseDecoration* d = w.CreateDecoration("deco/leaf.png", 1, 1, 0, 0, Vec2(0.0f, 0.0f), -2, 1);
  // A layer of -2 passed to CreateDecoration is stored as 0.
  EXPECT_EQ(d->m_Layer, 0);
  const Vec2 at = w.CellToPosition(1, 1);
  // With rotation 1, the point 0.08 below the cell corner is inside the rectangle, while the point
  // 0.08 to the right is outside.
  EXPECT_TRUE(d->HitTest(at + Vec2(0.01f, 0.08f)));
  EXPECT_FALSE(d->HitTest(at + Vec2(0.08f, 0.01f)));
}

TEST_F(Well, FilesRoundTrip) {
  testenv::WriteFile(s_dir + "/blocks/red.png", "x");
  TestWell w;
  Grid(w, 4, 4);
  w.Make(0, 0, 3);
  w.Make(8, 2, 3);
  w.CreateDecoration("deco/vine.png", 1, 2, 5, 5, Vec2(0.25f, -0.5f), 4, 3);
  w.CreateDecoration("deco/moss.png", 0, 0, 0, 0, Vec2(0.0f, 0.0f), 1, 0);
  w.m_InfoBackground = "cave";
  w.m_EffectName = "dust";
  w.AddTransient("ui_img/mote.png", Vec2(0.5f, 0.25f), Vec2(0.01f, 0.0f), 2);
  ASSERT_TRUE(w.Save("level.lua"));
  const std::string text = ReadText("level.lua");
  // The saved decorations carry no Width entry; their size is taken again from the picture when
  // loading.
  EXPECT_EQ(text.find("Width", text.find("Decorations")), std::string::npos);
  EXPECT_NE(text.find("Transient"), std::string::npos);

  TestWell r;
  Grid(r, 4, 4);
  // Passing 0 as the flags loads every section: blocks, decorations, info and transients.
  ASSERT_TRUE(r.Load("level.lua", 0));
  ASSERT_EQ(r.GetBlockCount(), 2);
  int32_t column = 0, row = 0;
  r.GetBlock(1)->GetCell(column, row);
  EXPECT_EQ(column, 2);
  EXPECT_EQ(r.GetBlock(1)->m_Colour, 8);
  EXPECT_EQ(r.m_Requests[1].width, 1);
  ASSERT_EQ(r.GetDecorations().size(), 2u);
  const well::BaseDecoration& vine = *r.GetDecorations()[0];
  EXPECT_EQ(vine.m_ImageName, "deco/vine.png");
  EXPECT_EQ(vine.m_Column, 1);
  EXPECT_EQ(vine.m_Row, 2);
  EXPECT_FLOAT_EQ(vine.m_Offset.x, 0.25f);
  EXPECT_FLOAT_EQ(vine.m_Offset.y, -0.5f);
  EXPECT_EQ(vine.m_Layer, 4);
  EXPECT_EQ(vine.m_Rotation, 3);
  EXPECT_EQ(r.m_InfoBackground, "cave");
  EXPECT_EQ(r.m_EffectName, "dust");
  // The one transient saved from w comes back as one item of the backdrop.
  ASSERT_EQ(r.m_pBackdrop->GetItems().size(), 1u);
  // A well that has loaded a file remembers the file's name.
  EXPECT_EQ(r.GetFileName(), "level.lua");

  // Flags 8: the info alone.
  ASSERT_TRUE(w.Save("info.lua", well::kWellInfo));
  const std::string info = ReadText("info.lua");
  EXPECT_NE(info.find("Info"), std::string::npos);
  // Saving with kWellInfo writes the Info section but neither the Blocks nor the Decorations
  // section.
  EXPECT_EQ(info.find("Blocks"), std::string::npos);
  EXPECT_EQ(info.find("Decorations"), std::string::npos);
}

TEST_F(Well, FileDefaultsAndRefusals) {
  testenv::WriteFile(s_dir + "/defaults.lua",
                     "Blocks = { { X = 1, Y = 2 } }\n"
                     "Decorations = { { Image = 'deco/a.png', Layer = 4.9, Width = 9, Height = 9 },\n"
                     "  { Layer = 1 }, { Image = 'deco/b.png', Layer = -2 } }\n");
  TestWell w;
  Grid(w, 4, 4);
  w.m_InfoBackground = "kept";
  ASSERT_TRUE(w.Load("defaults.lua", 0));
  ASSERT_EQ(w.m_Requests.size(), 1u);
  // A block entry giving only X and Y is requested as type "normal", colour "red" and width 0.
  EXPECT_EQ(w.m_Requests[0].type, "normal");
  EXPECT_EQ(w.m_Requests[0].colour, "red");
  EXPECT_EQ(w.m_Requests[0].width, 0);
  ASSERT_EQ(w.GetDecorations().size(), 2u);
  // Layer 4.9 is truncated to 4. The entry without an Image is skipped, and Layer -2 becomes 0.
  EXPECT_EQ(w.GetDecorations()[0]->m_Layer, 4);
  EXPECT_EQ(w.GetDecorations()[1]->m_Layer, 0);
  // The Width = 9 in the file is ignored; the size comes from the picture's 64 pixels.
  EXPECT_FLOAT_EQ(w.GetDecorations()[0]->GetSize().x, 64.0f / 1024.0f);  // from the picture
  // The file has no Info section, so the background that was already set is kept.
  EXPECT_EQ(w.m_InfoBackground, "kept");
  // Blocks without a picture are not saved.
  gfx->loadable = false;
  w.Make(0, 3, 3);
  ASSERT_TRUE(w.Save("defaults_out.lua", well::kWellBlocks));
  // find equal to rfind means the type name "normal" appears at most once in the saved text.
  EXPECT_EQ(ReadText("defaults_out.lua").find("\"normal\""), ReadText("defaults_out.lua").rfind("\"normal\""));

  testenv::LogCapture log;
  TestWell broken;
  testenv::WriteFile(s_dir + "/broken.lua", "Blocks = {");
  EXPECT_FALSE(broken.Load("broken.lua", 0));
  EXPECT_TRUE(log.Has("Unable to load well from file broken.lua!"));
  // A file that fails to load is still recorded as the well's file name.
  EXPECT_EQ(broken.GetFileName(), "broken.lua");
  TestWell refusing;
  refusing.m_bAccept = false;
  EXPECT_FALSE(refusing.Load("defaults.lua", 0));
  // A well that refuses the load makes no factory requests at all.
  EXPECT_TRUE(refusing.m_Requests.empty());
  // Saving into a folder that does not exist returns false.
  EXPECT_FALSE(w.Save("no_such_folder/x.lua"));
}

TEST_F(Well, FileBlocksOutOfRangeOrOfUnknownTypesAreLeftOutAndNamed) {
  testenv::WriteFile(s_dir + "/wild.lua",
                     "Blocks = { { X = 1, Y = 1, Width = 60000, Height = 60000 }, { X = 2147483647, Y = 0 },\n"
                     "  { X = 0, Y = -2147483648 }, { Type = 'unknown', X = 2, Y = 2 }, { X = 3, Y = 3 } }\n");
  testenv::LogCapture log;
  TestWell w;
  Grid(w, 4, 4);
  ASSERT_TRUE(w.Load("wild.lua", 0));
  EXPECT_EQ(w.GetBlockCount(), 1);
  // Blocks whose position or size is out of range are rejected before the factory is asked. The
  // unknown type is requested and then rejected, and the last block, at (3, 3), is the only one
  // loaded.
  EXPECT_EQ(w.m_Requests.size(), 2u);  // the unknown type was asked for, the rest never
  EXPECT_TRUE(log.Has("wild.lua: Blocks[1] at 1, 1 of 60000 x 60000 cells is out of range; left out")) << log.All();
  // The logged indexes count from 1, as Lua table indexes do.
  EXPECT_TRUE(log.Has("wild.lua: Blocks[2] at 2147483647, 0"));
  EXPECT_TRUE(log.Has("wild.lua: Blocks[3] at 0, -2147483648"));
  EXPECT_TRUE(log.Has("wild.lua: Blocks[4].Type \"unknown\" is not a block type; left out"));
}

TEST_F(Well, ABlockLargerThanTheGridFillsOnlyTheGridsCells) {
  TestWell w;
  Grid(w, 4, 4);
  BaseBlock* block = w.Make(0, 1, 2);
  block->SetSize(1 << 20, 1 << 20);
  // The size changed after placing, so the grid is marked stale and rebuilt from the block list.
  w.InvalidateGrid();
  w.RebuildGrid();
  // A block at (1, 2) of 2^20 cells covers only the grid's cells to the right of and below it:
  // (3,3) is filled, while (0,3) and (1,1) stay empty.
  EXPECT_EQ(w.GetBlockAtCell(3, 3), block);
  EXPECT_EQ(w.GetBlockAtCell(0, 3), nullptr);
  EXPECT_EQ(w.GetBlockAtCell(1, 1), nullptr);
}

// Routes the managers' events to the well as a minigame does.
class Router : public input::MouseListener, public input::KeyboardListener {
 public:
  // The tests drive only the input managers, so events reach the well through this router.
  explicit Router(TestWell& w) : m_Well(w) {}
  void ButtonDown(const input::MouseButtonState& b, const Vec2& pos) override { m_Well.OnMouseDown(b, pos); }
  void ButtonUp(const input::MouseButtonState& b, const Vec2& pos) override { m_Well.OnMouseUp(b, pos); }
  void ButtonHeld(const input::MouseButtonState& b, const Vec2& pos) override { m_Well.OnMouseHeld(b, pos); }
  void Move(const Vec2& from, const Vec2& to) override { m_Well.OnMouseMove(from, to); }
  void Wheel(int32_t step, const Vec2& pos) override { m_Well.OnMouseWheel(step, pos); }
  void KeyDown(const input::KeyState& key) override { m_Well.OnKey(key); }
  TestWell& m_Well;
};

class WellEditing : public Well {
 protected:
  void SetUp() override {
    Well::SetUp();
    Grid(w, 10, 6);
    router = std::make_unique<Router>(w);
  }
  // The router is released before the fixture's well is destroyed.
  void TearDown() override { router.reset(); }
  static void Key(int32_t code) {
    input::KeyboardManager::GetInstance().KeyDown(code);
    input::KeyboardManager::GetInstance().KeyUp(code);
  }
  static void MoveTo(int32_t column, int32_t row) {
    // The pointer is placed at the centre of a cell. For example, cell (9, 5) is at (1.05, 0.65).
    input::MouseManager::GetInstance().Move(Vec2(0.1f + 0.1f * column + 0.05f, 0.1f + 0.1f * row + 0.05f));
  }
  // One frame of the hosting game, with a step of the well.
  void Frame() {
    input::MouseManager::GetInstance().Update(0.02f);
    // A step of 0.06 is enough for one step of the well, and the mouse update sends the
    // held-button events.
    w.Update(0.06f);
  }

  TestWell w;
  std::unique_ptr<Router> router;
};

TEST_F(WellEditing, F1OpensAndClosesAndPaintingPlacesOneBlockPerCell) {
  MoveTo(0, 5);
  input::MouseManager::GetInstance().ButtonDown(0);  // no editor: nothing happens
  input::MouseManager::GetInstance().ButtonUp(0);
  EXPECT_EQ(w.GetBlockCount(), 0);
  Key(well::kKeyEditor);
  ASSERT_NE(w.Editor(), nullptr);
  w.Editor()->OnBlockPicked("normal", "");
  input::MouseManager::GetInstance().ButtonDown(0);
  for (int32_t c = 0; c < 5; ++c) {
    MoveTo(c, 5);
    Frame();
    Frame();  // held twice in the same cell
  }
  input::MouseManager::GetInstance().ButtonUp(0);
  // Blocks are placed as the held events arrive: five columns, one block each, even though each
  // cell was held for two frames.
  ASSERT_EQ(w.GetBlockCount(), 5);
  // A frame runs before the cell lookups.
  Frame();
  for (int32_t c = 0; c < 5; ++c) EXPECT_NE(w.GetBlockAtCell(c, 5), nullptr) << c;
  // A right click deletes the block under the pointer.
  MoveTo(2, 5);
  input::MouseManager::GetInstance().ButtonDown(1);
  input::MouseManager::GetInstance().ButtonUp(1);
  EXPECT_EQ(w.GetBlockCount(), 4);
  EXPECT_EQ(w.GetBlockAtCell(2, 5), nullptr);
  EXPECT_EQ(w.Editor()->GetShownMessages().back(), "Delete block");
  // Keys reach the editor; Ctrl+X is the game's clear.
  Key(75);
  win::SetVirtualKeyDown(VK_LCONTROL, true);
  Key(88);
  win::SetVirtualKeyDown(VK_LCONTROL, false);
  // Each key is recorded by the editor under the name of its action.
  EXPECT_EQ(w.Editor()->m_Calls, (std::vector<std::string>{"blocks", "clear"}));
  Key(well::kKeyEditor);
  EXPECT_EQ(w.Editor(), nullptr);
}

TEST_F(WellEditing, WideBrushesStayInsideTheGrid) {
  w.SetEditorOpen(true);
  MoveTo(9, 5);
  w.Editor()->OnBlockPicked("wide", "walls");
  auto* brush = static_cast<well::BlockBrush*>(w.Editor()->GetBrush());
  // Under the pointer at column 9, the two-cell brush is shifted to column 8 so both of its cells
  // lie within the 10 columns.
  EXPECT_NEAR(brush->GetBlock()->GetPosition().x, w.CellToPosition(8, 5).x, 1e-5f);
  EXPECT_EQ(brush->m_TargetType, "walls");
  input::MouseManager::GetInstance().ButtonDown(0);
  input::MouseManager::GetInstance().ButtonUp(0);
  ASSERT_EQ(w.GetBlockCount(), 1);
  int32_t column = 0, row = 0;
  w.GetBlock(0)->GetCell(column, row);
  EXPECT_EQ(column, 8);
  EXPECT_EQ(row, 5);
  Frame();
  // Copying: a left click without a brush takes up the block under the pointer.
  Key(88);
  // Pressing key 88 without Ctrl drops the brush.
  EXPECT_EQ(w.Editor()->GetBrush(), nullptr);
  MoveTo(9, 5);
  input::MouseManager::GetInstance().ButtonDown(0);
  input::MouseManager::GetInstance().ButtonUp(0);
  ASSERT_NE(w.Editor()->GetBrush(), nullptr);
  EXPECT_EQ(w.Editor()->m_EditMode, 3);
  // The click lands on column 9, which is covered by the wide block at (8, 5), so that block is
  // taken up as a brush.
  EXPECT_EQ(w.Editor()->GetBrush()->m_ObjectName, "wide");
}

TEST_F(WellEditing, DecalBrushesLayersAndTheMessageRing) {
  w.SetEditorOpen(true);
  well::WellEditor& e = *w.Editor();
  Key(188);
  Key(188);
  Key(188);
  Key(188);
  // Each comma press lowers the layer by one, and it does not go below 0. The press of 190 after
  // this raises it to 1.
  EXPECT_EQ(e.m_Layer, 0);  // comma stops at 0
  Key(190);
  MoveTo(4, 4);
  e.OnDecalPicked("deco/leaf.png", "");
  // Picking a decal adds its decoration to the well immediately.
  ASSERT_EQ(w.GetDecorations().size(), 1u);
  auto* brush = static_cast<well::DecalBrush*>(e.GetBrush());
  EXPECT_EQ(brush->GetDecoration()->m_Layer, 1);
  input::MouseManager::GetInstance().Wheel(-1);
  // A wheel step of -1 turns the rotation from 0 to 3, so rotations wrap around modulo 4.
  EXPECT_EQ(brush->GetDecoration()->m_Rotation, 3);
  // A right click on an empty cell: the held decoration is taken away and made again.
  const Vec2 before = brush->GetDecoration()->GetDrawPosition();
  input::MouseManager::GetInstance().ButtonDown(1);
  input::MouseManager::GetInstance().ButtonUp(1);
  ASSERT_EQ(w.GetDecorations().size(), 1u);
  EXPECT_FLOAT_EQ(brush->GetDecoration()->GetDrawPosition().x, before.x);
  EXPECT_FLOAT_EQ(brush->GetDecoration()->GetDrawPosition().y, before.y);
  // Placing leaves the decoration in the well and holds a new one.
  input::MouseManager::GetInstance().ButtonDown(0);
  input::MouseManager::GetInstance().ButtonUp(0);
  EXPECT_EQ(w.GetDecorations().size(), 2u);
  e.DropBrush();
  // Dropping the brush removes the held, unplaced decoration from the well.
  EXPECT_EQ(w.GetDecorations().size(), 1u);
  // A brush whose decoration was cleared out of the well makes a new one on its next grab.
  e.OnDecalPicked("deco/leaf.png", "");
  // Clear with argument 2 removes the decorations from the well, including the one held by the
  // brush.
  w.Clear(2);
  input::MouseManager::GetInstance().ButtonDown(1);
  input::MouseManager::GetInstance().ButtonUp(1);
  EXPECT_EQ(w.GetDecorations().size(), 1u);

  for (int i = 0; i < 12; ++i) e.AddMessage("m" + std::to_string(i));
  const auto shown = e.GetShownMessages();
  EXPECT_EQ(shown.front(), "m3");
  // After twelve messages only the latest nine, m3 to m11, are shown.
  EXPECT_EQ(shown.back(), "m11");
  // Drawing prints the key help, nine log lines, the state line and the file.
  const size_t queued = FontManager::GetInstance().GetQueue().size();
  gfx->draws.clear();
  e.Render();
  EXPECT_EQ(FontManager::GetInstance().GetQueue().size(), queued + 12);
  EXPECT_EQ(FontManager::GetInstance().GetQueue()[queued].text.substr(0, 10), "F7  - Load");
  EXPECT_EQ(gfx->draws.size(), 1u);  // the guide cross, one triangle list
  // The guide cross is 12 vertices, which is four triangles in a single draw.
  EXPECT_EQ(gfx->draws[0].vertices.size(), 12u);
}

TEST_F(WellEditing, LevelsAreSavedAndLoadedThroughTheFileDialogs) {
  std::vector<std::vector<std::string>> asked;
  std::string answer;
  // The fake dialog records its arguments. An empty answer stands for a cancel with exit code 1;
  // otherwise it exits 0 and prints the chosen path.
  win::SetDialogRunner([&](const std::vector<std::string>& argv) {
    asked.push_back(argv);
    win::ProcessResult r;
    r.started = true;
    r.exitCode = answer.empty() ? 1 : 0;
    r.output = answer;
    return r;
  });
  w.SetEditorOpen(true);
  w.Make(2, 0, 5);
  answer = s_dir + "/edited.lua";
  Key(119);  // F8: the well has no file yet, so the dialog asks
  ASSERT_EQ(asked.size(), 1u);
  // This block is added after the save, so it is not in edited.lua.
  w.Make(3, 1, 5);
  TestWell other;
  Grid(other, 10, 6);
  other.SetEditorOpen(true);
  other.Make(4, 4, 4);
  other.Editor()->OnKey(118);  // F7: cleared, then loaded
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_EQ(other.GetBlockCount(), 1);
  // The loaded well holds only the block with colour 2 from edited.lua; its own block at (4,4) was
  // cleared first.
  EXPECT_EQ(other.GetBlock(0)->m_Colour, 2);
  EXPECT_EQ(other.GetFileName(), s_dir + "/edited.lua");
  // With a file, F8 writes it without asking; Ctrl+F8 asks again; a cancelled dialog does nothing.
  other.Make(5, 5, 5);
  other.Editor()->OnKey(119);
  EXPECT_EQ(asked.size(), 2u);
  answer.clear();
  win::SetVirtualKeyDown(VK_LCONTROL, true);
  other.Editor()->OnKey(119);
  win::SetVirtualKeyDown(VK_LCONTROL, false);
  EXPECT_EQ(asked.size(), 3u);
  other.Editor()->OnKey(118);
  // Two blocks remain: the loaded one and the one made at (5,5).
  EXPECT_EQ(other.GetBlockCount(), 2);
  // The default runner is restored so that later tests do not call this lambda, which refers to
  // locals of this test.
  win::SetDialogRunner(nullptr);
}

// A game app whose loading hooks do nothing, so constructing it loads no data, and whose save file
// is gate.rms.
class GateApp : public GameApp {
 public:
  GateApp() : GameApp(nullptr, "") {}
  void LoadFonts() override {}
  void ShowBootScreens() override {}
  void PostInit() override {}
  void LoadGameData() override {}
  std::string GetSaveFileName() override { return "gate.rms"; }
  void MountArchives() override {}
};

TEST_F(WellEditing, OnlyADeveloperProfileOpensTheEditor) {
  GateApp app;
  GameRMS rms(s_dir + "/gate.rms");
  rms.Load();
  app.m_pRMS = &rms;
  g_pGameApp = &app;
  ASSERT_TRUE(rms.AddProfile("Player", "", "english"));
  // With only the "Player" profile added, the editor key leaves the editor closed.
  Key(well::kKeyEditor);
  EXPECT_EQ(w.Editor(), nullptr);
  ASSERT_TRUE(rms.AddProfile(kDefaultCheatName, "", "english"));
  Key(well::kKeyEditor);
  EXPECT_NE(w.Editor(), nullptr);
  // The globals are cleared so that no later test reaches this test's local app and rms.
  g_pGameApp = nullptr;
  app.m_pRMS = nullptr;
}

}  // namespace
