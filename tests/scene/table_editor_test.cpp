// The board editor driven by input events through the mouse and keyboard managers, routed to
// the board the way a board game routes them: painting tiles by dragging, deleting by
// right-dragging, the wheel choosing the layer, decorations, backdrop items and saving.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "foundation/game_rms.h"
#include "foundation/keyboard_manager.h"
#include "foundation/mouse_manager.h"
#include "foundation/window_handler_win32.h"
#include "platform/window/virtual_keys.h"
#include "scene/table_editor.h"
#include "support/fake_graphics.h"
#include "support/minimal_app.h"
#include "support/test_env.h"
#include "support/test_table.h"

namespace {

using math::Vec2;
using tabletop::TableEditor;
using tabletop::TableTile;
using testtable::TestBoard;

// The game's side: input to the board's slots, held buttons to the open editor.
class Router : public input::MouseListener, public input::KeyboardListener {
 public:
  explicit Router(TestBoard& board) : m_board(board) {}
  void ButtonDown(const input::MouseButtonState& s, const Vec2& p) override { m_board.OnMouseButton(s.button, p); }
  void ButtonHeld(const input::MouseButtonState& s, const Vec2& p) override {
    if (m_board.GetEditor()) m_board.GetEditor()->OnMouseHeld(s.button, p);
  }
  void Move(const Vec2& from, const Vec2& to) override { m_board.OnMouseMove(from, to); }
  void Wheel(int32_t step, const Vec2& p) override { m_board.OnMouseWheel(step, p); }
  void KeyDown(const input::KeyState& k) override { m_board.OnKey(k.key); }

 private:
  TestBoard& m_board;
};

class Editor : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_dir = testenv::MakeTempDir("table_editor");
    ASSERT_EQ(chdir(s_dir.c_str()), 0);
  }
  void SetUp() override {
    gfx = std::make_unique<fakegfx::FakeGraphics>();
    gfx->loadWidth = 51;  // pictures about 0.05 x 0.05 of the screen
    gfx->loadHeight = 38;
    ASSERT_TRUE(board.SetEditor(&editor));
  }
  void TearDown() override {
    for (int b = 0; b < input::MOUSE_BUTTON_COUNT; ++b)
      if (mouse.IsButtonDown(b)) mouse.ButtonUp(b);
    win::SetVirtualKeyDown(VK_LSHIFT, false);
  }
  // One frame of the game loop.
  void Frame() {
    mouse.Update(1.0f / 60.0f);
    board.Update(1.0f / 60.0f);
    board.Render(true);
  }
  void MoveTo(float x, float y) {
    mouse.Move(Vec2(x, y));
    Frame();
  }
  void Click(int button) {
    mouse.ButtonDown(button);
    mouse.ButtonUp(button);
    Frame();
  }
  void Key(int code) {
    keys.KeyDown(code);
    keys.KeyUp(code);
    Frame();
  }
  int Tiles() const {
    int n = 0;
    for (const auto& l : board.GetLayers()) n += l->CountTiles();
    return n;
  }

  static std::string s_dir;
  std::unique_ptr<fakegfx::FakeGraphics> gfx;
  input::MouseManager& mouse = input::MouseManager::GetInstance();
  input::KeyboardManager& keys = input::KeyboardManager::GetInstance();
  TestBoard board{true};
  TableEditor editor{&board};
  Router router{board};
};

std::string Editor::s_dir;

// Cells are 0.05 wide and high from (0.1, 0.1): the point (0.1 + 0.05 c + 0.01, ...) lies in cell c.
float At(int cell) { return 0.1f + 0.05f * float(cell) + 0.01f; }

TEST_F(Editor, DraggingPaintsTilesWhereTheyFitAndShowsTheRedPreview) {
  editor.SetTileBrush("tile", 3);
  MoveTo(At(2), At(2));
  TableTile* preview = board.GetTopTileAt(2, 2);
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->m_Tint, 0xFFFF0000u);

  mouse.ButtonDown(input::MOUSE_LEFT);
  Frame();
  for (int c : {3, 4, 5, 6}) MoveTo(At(c), At(2));
  mouse.ButtonUp(input::MOUSE_LEFT);
  Frame();
  // Painted at 2, 4 and 6; 3 and 5 are too close to a neighbour.
  editor.GetBrush()->Lift();
  ASSERT_EQ(board.GetLayerCount(), 1);
  for (int c : {2, 4, 6}) {
    ASSERT_NE(board.GetTopTileAt(c, 2), nullptr) << c;
    EXPECT_EQ(board.GetTopTileAt(c, 2)->m_Tint, 0xFFFFFFFFu) << c;
    EXPECT_EQ(board.GetTopTileAt(c, 2)->m_Value, 3);
  }
  EXPECT_EQ(Tiles(), 3);
  MoveTo(At(3), At(2));
  EXPECT_EQ(Tiles(), 3);  // no preview where no tile fits
}

TEST_F(Editor, TheWheelChoosesTheLayerUpToANewTopLayer) {
  editor.SetTileBrush("tile", 0);
  MoveTo(At(2), At(2));
  Click(input::MOUSE_LEFT);
  // Up to the layer count (1): a new top layer on the next click.
  mouse.Wheel(120);
  mouse.Wheel(120);
  Frame();
  EXPECT_EQ(editor.GetBrush()->m_Layer, 1);
  Click(input::MOUSE_LEFT);
  ASSERT_EQ(board.GetLayerCount(), 2);
  editor.GetBrush()->Lift();
  EXPECT_EQ(board.FindLayer(1)->CountTiles(), 1);
  mouse.Wheel(-120);
  Frame();
  EXPECT_EQ(editor.GetBrush()->m_Layer, 0);
  // The up and down keys step the layer of a tile brush as well.
  Key(38);
  EXPECT_EQ(editor.GetBrush()->m_Layer, 1);
}

TEST_F(Editor, RightDragDeletesAndSpaceDropsTheBrush) {
  editor.SetTileBrush("tile", 0);
  for (int c : {2, 4, 6}) {
    MoveTo(At(c), At(2));
    Click(input::MOUSE_LEFT);
  }
  ASSERT_EQ(Tiles(), 3);  // the preview has no room at 6
  MoveTo(At(2), At(2));
  mouse.ButtonDown(input::MOUSE_RIGHT);
  Frame();
  MoveTo(At(4), At(2));
  mouse.ButtonUp(input::MOUSE_RIGHT);
  MoveTo(At(9), At(9));
  editor.GetBrush()->Lift();
  EXPECT_EQ(Tiles(), 1);
  EXPECT_NE(board.GetTopTileAt(6, 2), nullptr);

  Key(32);
  EXPECT_EQ(editor.GetBrush(), nullptr);
  MoveTo(At(10), At(10));
  Click(input::MOUSE_LEFT);
  EXPECT_EQ(Tiles(), 1);
}

TEST_F(Editor, DecorationsArePlacedTurnedAndDeletedBeforeTheTileUnderThem) {
  editor.SetTileBrush("tile", 0);
  MoveTo(At(4), At(4));
  Click(input::MOUSE_LEFT);
  editor.SetDecoBrush("leaf.png");
  ASSERT_EQ(board.GetDecos().size(), 1u);  // the brush's own, following the pointer
  MoveTo(At(5), At(5));
  const tabletop::TableDeco* placed = board.GetDecos()[0].get();
  EXPECT_NEAR(placed->m_Pos.x + placed->m_Sprite.m_Size.x * 0.5f, At(5), 1e-6f);
  Click(input::MOUSE_LEFT);
  ASSERT_EQ(board.GetDecos().size(), 2u);
  // Four quarter turns come back round.
  auto* brush = static_cast<tabletop::TableDecoBrush*>(editor.GetBrush());
  for (int i = 0; i < 3; ++i) Key(38);
  EXPECT_EQ(brush->GetDeco()->m_Sprite.m_Orientation, 3);
  Key(38);
  EXPECT_EQ(brush->GetDeco()->m_Sprite.m_Orientation, 0);

  // Right clicks: the decoration over the tile first (the brush's own is never hit), then the tile.
  MoveTo(At(5), At(5));
  Click(input::MOUSE_RIGHT);
  EXPECT_EQ(board.GetDecos().size(), 1u);
  EXPECT_EQ(Tiles(), 1);
  Click(input::MOUSE_RIGHT);
  EXPECT_EQ(Tiles(), 0);
  EXPECT_EQ(board.GetDecos().size(), 1u);
}

TEST_F(Editor, ABackdropItemWithShiftHeldMovesOnOneAxis) {
  editor.SetTransientBrush("mote.png");
  MoveTo(0.3f, 0.3f);
  Click(input::MOUSE_LEFT);
  win::SetVirtualKeyDown(VK_LSHIFT, true);
  MoveTo(0.5f, 0.32f);
  MoveTo(0.6f, 0.36f);
  Click(input::MOUSE_LEFT);
  ASSERT_EQ(board.m_pBackdrop->GetItems().size(), 1u);
  const auto& item = *board.m_pBackdrop->GetItems()[0];
  EXPECT_NEAR(item.m_Dir.x, 0.3f, 1e-5f);
  EXPECT_EQ(item.m_Dir.y, 0.0f);
  // A right click on the item takes it out of the backdrop.
  MoveTo(0.31f, 0.31f);
  Click(input::MOUSE_RIGHT);
  EXPECT_TRUE(board.m_pBackdrop->GetItems().empty());
}

TEST_F(Editor, SavingDropsTheBrushSoItsTileIsNotWritten) {
  editor.SetTileBrush("tile", 5);
  MoveTo(At(2), At(2));
  Click(input::MOUSE_LEFT);
  MoveTo(At(6), At(6));
  ASSERT_EQ(Tiles(), 2);  // one painted, one preview
  ASSERT_TRUE(board.Save("edited.lua"));
  EXPECT_EQ(editor.GetBrush(), nullptr);
  TestBoard back;
  ASSERT_TRUE(back.Load("edited.lua"));
  ASSERT_EQ(back.GetLayerCount(), 1);
  EXPECT_EQ(back.FindLayer(0)->CountTiles(), 1);
  EXPECT_NE(back.GetTopTileAt(2, 2), nullptr);
  // The forwarders reach the open editor only.
  board.SetTile("tile", 1);
  EXPECT_NE(editor.GetBrush(), nullptr);
  board.SetEditor(nullptr);
  board.SetDeco("leaf.png");
  EXPECT_NE(dynamic_cast<tabletop::TableTileBrush*>(editor.GetBrush()), nullptr);
}

class GateHandler : public WindowHandlerWin32 {
 public:
  std::string GetSaveFolderName() override { return "table_editor_gate"; }
};

class GateApp : public testapp::MinimalApp {
 public:
  using MinimalApp::MinimalApp;
  void SetStore(GameRMS* store) { m_pRMS = store; }
};

TEST_F(Editor, TheEditorOpensOnlyForAProfileNamedWithTheCheatWord) {
  GateHandler handler;
  GateApp app(&handler, s_dir + "/gate.log", "gate.rms");
  GameRMS store(s_dir + "/gate.rms");
  store.Load();
  app.SetStore(&store);
  g_pGameApp = &app;
  TestBoard other;
  TableEditor second(&other);
  ASSERT_TRUE(store.AddProfile("honest", "", "english"));
  EXPECT_FALSE(other.SetEditor(&second));
  EXPECT_EQ(other.GetEditor(), nullptr);
  other.SetTile("tile", 0);  // no editor: nothing happens
  EXPECT_EQ(second.GetBrush(), nullptr);
  ASSERT_TRUE(store.AddProfile(kDefaultCheatName, "", "english"));
  EXPECT_TRUE(other.SetEditor(&second));
  g_pGameApp = nullptr;
  app.SetStore(nullptr);
}

}  // namespace
