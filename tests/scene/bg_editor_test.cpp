// The scene editor driven by raw input the way a screen hands it over: the editor key, brush
// keys, clicks (pickers through the UI manager), undo and redo over the autosaves, the file
// dialogs, and the framework's snapping, history and picker scrolling on a recording object.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "foundation/archive.h"
#include "foundation/keyboard_manager.h"
#include "foundation/mouse_manager.h"
#include "foundation/vfs.h"
#include "foundation/window_handler_win32.h"
#include "platform/window/file_dialog.h"
#include "platform/window/virtual_keys.h"
#include "scene/bg_decal.h"
#include "scene/bg_editor.h"
#include "scene/bg_element.h"
#include "scene/bg_scene.h"
#include "scene/biped_anim.h"
#include "scene/editor_spriteset.h"
#include "scene/vfx_drops.h"
#include "support/fake_graphics.h"
#include "support/log_capture.h"
#include "support/minimal_app.h"
#include "support/test_env.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

namespace fs = std::filesystem;

namespace {

using background::BGEditor;
using background::BGScene;
using math::Vec2;

// Key codes as the editor receives them. F2 toggles the editor, F9 saves and F10 opens through the
// file dialog, Ctrl cycles a brush's mode, and Space drops the brush.
constexpr int kF2 = 113, kF9 = 120, kF10 = 121, kCtrl = 17, kSpace = 32;

// Fixes the save-folder name, so autosaves land in a known folder under XDG_DATA_HOME.
class SaveFolderHandler : public WindowHandlerWin32 {
 public:
  std::string GetSaveFolderName() override { return "editortest"; }
};

class SceneEditor : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_dir = testenv::MakeTempDir("bgeditor");
    const fs::path data = OSTREL_SOURCE_DIR "/data";
    for (const char* sub : {"decals", "effects", "bganim", "backgrounds", "ui", "ui_img", "infos"})
      fs::copy(data / sub, fs::path(s_dir) / sub, fs::copy_options::recursive);
    ASSERT_EQ(chdir(s_dir.c_str()), 0);
    // The autosaves go under the application's save folder.
    setenv("XDG_DATA_HOME", (s_dir + "/share").c_str(), 1);
    s_handler = new SaveFolderHandler();
    s_app = new testapp::MinimalApp(s_handler, "", "editor.rms");
    // The minimal application is installed as the global g_pGameApp for the whole suite.
    g_pGameApp = s_app;
  }
  static void TearDownTestSuite() {
    // The global is cleared before the application is deleted. The handler it was built on is
    // deleted after it.
    g_pGameApp = nullptr;
    delete s_app;
    delete s_handler;
  }
  void TearDown() override {
    // Dialog runners belong to one test. Clearing the runner keeps a fake answer from reaching the
    // next test.
    win::SetDialogRunner(nullptr);
    ui::GetUIMan().Shutdown();
  }

  // Hands a bare key press to the scene, the way a screen forwards it.
  static void Key(BGScene& s, int code) {
    input::KeyState k;
    k.key = code;
    s.OnKeyDown(k);
  }
  static void CtrlKey(BGScene& s, int code) {
    // Left Control is held only around this one key, so later keys see it released.
    win::SetVirtualKeyDown(VK_LCONTROL, true);
    Key(s, code);
    win::SetVirtualKeyDown(VK_LCONTROL, false);
  }
  static void Move(BGScene& s, Vec2 to) {
    // OnMouseMove receives the previous and the new position. s_pointer is static, so it carries
    // over into tests that start without a Move.
    s.OnMouseMove(s_pointer, to);
    s_pointer = to;
  }
  // Moves first, so brushes that follow the pointer sit at the click point. Button 0 is the left
  // button and 1 the right button, which the tests use to delete.
  static void Click(BGScene& s, Vec2 at, int button = 0) {
    Move(s, at);
    input::MouseButtonState b;
    b.button = button;
    s.OnMouseDown(b, at);
    s.OnMouseUp(b, at);
  }
  static void Frame(BGScene& s) {
    s.Update(0.016f);
    s.RenderBack(1.0f);
    s.RenderFront(1.0f);
  }
  // A left click on a picker entry through the UI manager, then the editor's next update.
  static void ClickWidget(BGScene& s, ui::UIWidget* w) {
    ASSERT_NE(w, nullptr);
    // The centre of the widget, in the same screen fractions the manager takes.
    const Vec2 at = w->GetPosition() + w->GetSize() * 0.5f;
    input::MouseButtonState b;
    ui::GetUIMan().ButtonDown(b, at);
    ui::GetUIMan().ButtonUp(b, at);
    Frame(s);
  }
  static ui::UIWidget* EntryNamed(editor::EditorPanel* panel, const std::string& text) {
    // Only the first 19 entries are searched. A missing name gives null, and ClickWidget's assert
    // turns that into a failure.
    for (int i = 0; i < 19; ++i)
      if (ui::UIWidget* w = panel->GetEntry(i); w && w->GetSourceText() == text) return w;
    return nullptr;
  }
  // Opens the editor and the brush of the key, and picks the entry ("" the first; null none).
  static void OpenBrush(BGScene& s, int key, const char* entry) {
    Key(s, kF2);
    Key(s, key);
    editor::EditorPanel* picker = s.GetEditor()->GetPanel();
    // An empty name picks entry 0. Null skips the picker entirely, as for the drop brush, which
    // has none.
    if (entry) ClickWidget(s, *entry ? EntryNamed(picker, entry) : picker->GetEntry(0));
  }
  // The placed elements of a kind, without the one a brush carries.
  template <typename T>
  static std::vector<T*> Placed(BGScene& s) {
    std::vector<T*> out;
    const BGEditor* ed = s.GetEditor();
    for (const auto* list : {&s.GetBehind(), &s.GetFront()})
      for (const auto& e : *list)
        if (auto* t = dynamic_cast<T*>(e.get()); t && (!ed || e.get() != ed->GetHeldElement())) out.push_back(t);
    return out;
  }
  static void ChooseSaveFile(const std::string& path) {
    // The fake dialog reports a started process with exit code 0 and the path on one line. The
    // same runner answers both save and open dialogs, and an empty path acts as a cancel.
    win::SetDialogRunner([path](const std::vector<std::string>&) {
      win::ProcessResult r;
      r.started = true;
      r.exitCode = 0;
      r.output = path + "\n";
      return r;
    });
  }

  // The folder where this suite's autosaves end up: the SaveFolderHandler name under the XDG data
  // folder.
  static std::string InSaveFolder(const std::string& name) { return s_dir + "/share/Halvex/editortest/" + name; }

  static std::string s_dir;
  // The last position given to Move, shared by all tests.
  static Vec2 s_pointer;
  static SaveFolderHandler* s_handler;
  static testapp::MinimalApp* s_app;
  fakegfx::FakeGraphics gfx;
};

std::string SceneEditor::s_dir;
SaveFolderHandler* SceneEditor::s_handler = nullptr;
testapp::MinimalApp* SceneEditor::s_app = nullptr;
Vec2 SceneEditor::s_pointer{0.0f, 0.0f};

TEST_F(SceneEditor, EditorKeyOpensWithHelpAndAutosaveAndClosesAgain) {
  BGScene scene;
  ASSERT_TRUE(scene.Load("backgrounds/garden.lua"));
  Key(scene, kF2);
  ASSERT_NE(scene.GetEditor(), nullptr);
  EXPECT_EQ(BGEditor::GetOpenEditor(), scene.GetEditor());
  // The help text is pinned at 398 characters and shown unchanged.
  EXPECT_EQ(std::string(BGEditor::kHelpText).size(), 398u);
  EXPECT_EQ(scene.GetEditor()->GetHelpText(), BGEditor::kHelpText);
  // The history is the scene file's own.
  EXPECT_TRUE(fs::exists(InSaveFolder("autosave/backgrounds_garden_lua/auto_000")));
  Key(scene, 85);  // U: interface drawing off
  EXPECT_FALSE(ui::GetUIMan().GetShowUI());
  Key(scene, 119);  // F8 has no brush
  EXPECT_EQ(scene.GetEditor()->GetBrush(), nullptr);
  Key(scene, kF2);
  // Closing clears the open-editor pointer and turns interface drawing back on, even though U
  // turned it off.
  EXPECT_EQ(scene.GetEditor(), nullptr);
  EXPECT_EQ(BGEditor::GetOpenEditor(), nullptr);
  EXPECT_TRUE(ui::GetUIMan().GetShowUI());
}

TEST_F(SceneEditor, DecalPickerListsTheDemoPicturesAndAClickPlacesOne) {
  BGScene scene;
  Key(scene, kF2);
  Key(scene, 49);
  BGEditor* ed = scene.GetEditor();
  ASSERT_TRUE(ed->IsPanelShowing());
  // The decal picker lists the demo decals by path, in this order.
  EXPECT_EQ(ed->GetPanel()->GetNames(), (std::vector<std::string>{"decals/cloud.png", "decals/lantern_glow.png",
                                                                   "decals/leaf.png", "decals/mote.png"}));
  // Choosing an entry closes the picker and sets the picture as the brush's name.
  ClickWidget(scene, ed->GetPanel()->GetEntry(1));
  EXPECT_FALSE(ed->IsPanelShowing());
  EXPECT_EQ(ed->GetBrush()->m_Name, "decals/lantern_glow.png");
  Click(scene, Vec2(0.3f, 0.4f));
  auto decals = Placed<background::BGDecal>(scene);
  ASSERT_EQ(decals.size(), 1u);
  EXPECT_EQ(decals[0]->ResourceName(), "decals/lantern_glow.png");
  // The decal is placed exactly at the click, with no snapping.
  EXPECT_FLOAT_EQ(decals[0]->m_Pos.x, 0.3f);
  EXPECT_FLOAT_EQ(decals[0]->m_Pos.y, 0.4f);
  // A fresh decal of the same picture follows the pointer.
  ASSERT_NE(ed->GetHeldElement(), nullptr);
  EXPECT_EQ(ed->GetHeldElement()->ResourceName(), "decals/lantern_glow.png");
  // A right click deletes the placed decal, not the carried one.
  Click(scene, Vec2(0.31f, 0.41f), 1);
  EXPECT_TRUE(Placed<background::BGDecal>(scene).empty());
  EXPECT_NE(ed->GetHeldElement(), nullptr);
}

TEST_F(SceneEditor, RotatingDecalTakesTwoClicks) {
  BGScene scene;
  OpenBrush(scene, 49, "");
  // Two Ctrl presses reach kind 2, which the kind-cycling test names Rotating.
  Key(scene, kCtrl);
  Key(scene, kCtrl);
  auto* brush = dynamic_cast<background::DecalBrush*>(scene.GetEditor()->GetBrush());
  ASSERT_NE(brush, nullptr);
  EXPECT_EQ(brush->GetKind(), 2);
  // The first click only fixes the position, and nothing is placed yet.
  Click(scene, Vec2(0.2f, 0.2f));
  EXPECT_TRUE(Placed<background::BGRotDecal>(scene).empty());
  Move(scene, Vec2(0.35f, 0.25f));
  Frame(scene);
  Click(scene, Vec2(0.35f, 0.25f));
  auto placed = Placed<background::BGRotDecal>(scene);
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_FLOAT_EQ(placed[0]->m_Pos.x, 0.2f);
  EXPECT_FLOAT_EQ(placed[0]->m_Pos.y, 0.2f);
  // Dir is the second click minus the first: 0.35 − 0.2 = 0.15 and 0.25 − 0.2 = 0.05.
  EXPECT_NEAR(placed[0]->m_Dir.x, 0.15f, 1e-6f);
  EXPECT_NEAR(placed[0]->m_Dir.y, 0.05f, 1e-6f);
  EXPECT_EQ(placed[0]->ResourceName(), "decals/cloud.png");
}

TEST_F(SceneEditor, ParticleSystemAndFigureFromTheListPickers) {
  BGScene scene;
  Key(scene, kF2);
  BGEditor* ed = scene.GetEditor();
  // 51 opens the particle-system list.
  Key(scene, 51);
  ASSERT_TRUE(ed->IsPanelShowing());
  const auto& effects = ed->GetPanel()->GetNames();
  EXPECT_NE(std::find(effects.begin(), effects.end(), "effects/fireflies.p2d"), effects.end());
  ClickWidget(scene, EntryNamed(ed->GetPanel(), "effects/fireflies.p2d"));
  Click(scene, Vec2(0.5f, 0.5f));
  auto parts = Placed<background::BGPartSys>(scene);
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0]->ResourceName(), "effects/fireflies.p2d");

  // 52 switches to the figure list, whose names carry no paths.
  Key(scene, 52);
  EXPECT_EQ(ed->GetPanel()->GetNames(), (std::vector<std::string>{"cat_sleep", "cat_tail", "lantern_swing"}));
  ClickWidget(scene, EntryNamed(ed->GetPanel(), "cat_sleep"));
  Key(scene, kCtrl);  // mirrored
  Click(scene, Vec2(0.4f, 0.6f));
  auto figures = Placed<background::BGBiped>(scene);
  ASSERT_EQ(figures.size(), 1u);
  EXPECT_EQ(figures[0]->ResourceName(), "cat_sleep");
  ASSERT_NE(figures[0]->GetBiped(), nullptr);
  EXPECT_TRUE(figures[0]->GetBiped()->IsFlipped());
  // The previous brush took its carried element with it.
  EXPECT_EQ(Placed<background::BGPartSys>(scene).size(), 1u);
}

TEST_F(SceneEditor, PathsAndWaypoints) {
  BGScene scene;
  Key(scene, kF2);
  // 53 starts a path brush, and each left click adds a point.
  Key(scene, 53);
  Click(scene, Vec2(0.1f, 0.1f));
  Click(scene, Vec2(0.5f, 0.3f));
  Key(scene, kSpace);  // dropping the brush adds the path
  ASSERT_EQ(scene.GetPaths().size(), 1u);
  EXPECT_EQ(scene.GetPaths()[0]->m_Spline.GetPointCount(), 2);
  // A new path brush, then 87 switches brushes after only one point.
  Key(scene, 53);
  Click(scene, Vec2(0.7f, 0.7f));
  Key(scene, 87);  // one point is no path
  EXPECT_EQ(scene.GetPaths().size(), 1u);

  // The way-point brush picked by 87 adds one way-point per click, numbered from 1.
  Click(scene, Vec2(0.25f, 0.75f));
  Click(scene, Vec2(0.6f, 0.75f));
  ASSERT_EQ(scene.GetWaypoints().size(), 2u);
  EXPECT_EQ(scene.GetWaypoints()[0]->m_ID, 1);
  EXPECT_EQ(scene.GetWaypoints()[1]->m_ID, 2);
  // A right click on the first way-point removes it, leaving the one at 0.6.
  Click(scene, Vec2(0.25f, 0.75f), 1);
  ASSERT_EQ(scene.GetWaypoints().size(), 1u);
  EXPECT_FLOAT_EQ(scene.GetWaypoints()[0]->m_Pos.x, 0.6f);
}

TEST_F(SceneEditor, SaveAndLoadThroughTheDialogs) {
  const std::string out = s_dir + "/edited.lua";
  BGScene scene;
  ASSERT_TRUE(scene.Load(testenv::Fixture("scene/garden_rain.lua")));
  // Counts are taken from the fixture, so the checks hold whatever it contains.
  const size_t decalsBefore = Placed<background::BGDecal>(scene).size();
  const size_t waypointsBefore = scene.GetWaypoints().size();
  Key(scene, kF2);
  Key(scene, 49);
  // Entry 2 is decals/leaf.png, in the picker order seen in the decal picker test.
  ClickWidget(scene, scene.GetEditor()->GetPanel()->GetEntry(2));
  Click(scene, Vec2(0.3f, 0.3f));
  // 87 changes to the way-point brush, and the next click adds a way-point.
  Key(scene, 87);
  Click(scene, Vec2(0.6f, 0.6f));
  ChooseSaveFile(out);
  // F9 asks the fake dialog for a path and saves there.
  Key(scene, kF9);
  ASSERT_TRUE(fs::exists(out));
  const std::string text = testenv::ReadFile(out);
  EXPECT_NE(text.find("decals/leaf.png"), std::string::npos);

  BGScene other;
  Key(other, kF2);
  Key(other, kF10);  // the same runner answers the open dialog
  // One more decal and one more way-point than the fixture holds.
  EXPECT_EQ(Placed<background::BGDecal>(other).size(), decalsBefore + 1);
  EXPECT_EQ(other.GetWaypoints().size(), waypointsBefore + 1);
  ASSERT_TRUE(other.Save(s_dir + "/again.lua"));
  // Saving the reopened scene gives the same text, byte for byte.
  EXPECT_EQ(testenv::ReadFile(s_dir + "/again.lua"), text);
  // A cancelled dialog does nothing.
  ChooseSaveFile("");
  Key(other, kF10);
  EXPECT_EQ(other.GetWaypoints().size(), waypointsBefore + 1);
}

TEST_F(SceneEditor, EveryDemoSceneSavesAndReadsBackEqual) {
  fs::copy(OSTREL_SOURCE_DIR "/data/ui", "demo_ui", fs::copy_options::recursive);
  for (const char* file : {"backgrounds/garden.lua", "backgrounds/cellar.lua", "demo_ui/ART_menu.lua"}) {
    testenv::LogCapture log;
    BGScene scene;
    ASSERT_TRUE(scene.Load(file)) << file;
    Key(scene, kF2);
    // Adds a way-point, so each saved file differs from its demo.
    Key(scene, 87);
    Click(scene, Vec2(0.5f, 0.5f));
    const std::string out = s_dir + "/saved_" + fs::path(file).filename().string();
    ChooseSaveFile(out);
    Key(scene, kF9);
    // Closes the editor before the file is read back.
    Key(scene, kF2);
    BGScene back;
    ASSERT_TRUE(back.Load(out)) << file;
    ASSERT_TRUE(back.Save(out + ".again"));
    // Elements, paths, tiles and way-points; the grid's extent is recomputed from the tiles.
    const std::string saved = testenv::ReadFile(out), again = testenv::ReadFile(out + ".again");
    EXPECT_EQ(again.substr(again.find("Background =")), saved.substr(saved.find("Background ="))) << file;
    EXPECT_EQ(back.GetWaypoints().size(), scene.GetWaypoints().size()) << file;
    EXPECT_FALSE(log.Has("Unable to")) << log.All();
  }
}

TEST_F(SceneEditor, BackgroundPickerReplacesTheTilesByOnePicture) {
  BGScene scene;
  // A 9 by 9 grid of half-screen cells, with one picture in (0, 0).
  scene.SetGrid(9, 9, Vec2(0.5f, 0.5f));
  scene.SetTile(0, 0, "backgrounds/garden.png", 0);
  Key(scene, kF2);
  Key(scene, 50);
  BGEditor* ed = scene.GetEditor();
  const auto& names = ed->GetPanel()->GetNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "backgrounds/garden.png"), names.end());
  // Before a choice a right click clears the cell under the pointer and the editor picks too.
  Click(scene, Vec2(0.05f, 0.01f), 1);  // beside the picker
  // Cell (0, 0) lies under the pointer at (0.05, 0.01) and is emptied.
  EXPECT_EQ(scene.GetTile(0, 0)->image, "");
  // The picture's index in the picker, used as the entry number.
  const auto at = std::find(names.begin(), names.end(), "backgrounds/garden.png") - names.begin();
  ClickWidget(scene, ed->GetPanel()->GetEntry(static_cast<int32_t>(at)));
  // Choosing a background picture shrinks the grid to one cell that holds it.
  EXPECT_EQ(scene.GetGridWidth() * scene.GetGridHeight(), 1);
  EXPECT_EQ(scene.GetTile(0, 0)->image, "backgrounds/garden.png");
  // Empties the cell, so the click below must paint it again.
  scene.SetTile(0, 0, "", 0);
  Key(scene, 39);  // not held: one press turns nothing
  // Turning the brush by 1.0 is expected to give rot 1 in the painted tile.
  scene.GetEditor()->GetBrush()->Rotate(1.0f);
  Click(scene, Vec2(0.01f, 0.01f) - scene.GetScroll());  // over the one cell, wherever it scrolled
  ASSERT_NE(scene.GetTile(0, 0), nullptr);
  EXPECT_EQ(scene.GetTile(0, 0)->image, "backgrounds/garden.png");
  EXPECT_EQ(scene.GetTile(0, 0)->rot, 1);
}

TEST_F(SceneEditor, AFileChosenInTheDialogIsReadFromTheDiskNotFromTheArchive) {
  // %d becomes the way-point ID, so the two copies differ only there.
  const std::string text = "BGScene = { Waypoints = { { Pos = { 0.1, 0.1 }, ID = %d } } }\n";
  auto scene = [&](int id) {
    char buf[128];
    std::snprintf(buf, sizeof(buf), text.c_str(), id);
    return std::string(buf);
  };
  testenv::WriteFile("packed/choice.lua", scene(7));
  vfs::Archive arc;
  // The archive takes the copy with ID 7.
  ASSERT_TRUE(arc.AddFile("packed/choice.lua"));
  ASSERT_TRUE(arc.SaveArchive(s_dir + "/packed.arc"));
  ASSERT_NE(vfs::FileSystem::GetInstance().MountArchive(s_dir + "/packed.arc"), nullptr);
  // The file on disk now holds ID 9, while the mounted archive still holds 7.
  testenv::WriteFile("packed/choice.lua", scene(9));
  BGScene edited;
  Key(edited, kF2);
  // An absolute path through the open dialog reads the copy on disk, with ID 9.
  ChooseSaveFile(s_dir + "/packed/choice.lua");
  Key(edited, kF10);
  ASSERT_EQ(edited.GetWaypoints().size(), 1u);
  EXPECT_EQ(edited.GetWaypoints()[0]->m_ID, 9);
  BGScene packed;  // a relative name still finds the packed copy
  ASSERT_TRUE(packed.Load("packed/choice.lua"));
  ASSERT_EQ(packed.GetWaypoints().size(), 1u);
  EXPECT_EQ(packed.GetWaypoints()[0]->m_ID, 7);
}

TEST_F(SceneEditor, UndoAndRedoWalkTheAutosaves) {
  BGScene scene;
  // Saving and reloading gives the scene a file name, which undo must keep.
  ASSERT_TRUE(scene.Save(s_dir + "/undo.lua"));
  ASSERT_TRUE(scene.Load(s_dir + "/undo.lua"));
  Key(scene, kF2);  // autosave 0: empty
  Key(scene, 87);
  Click(scene, Vec2(0.2f, 0.2f));
  Click(scene, Vec2(0.9f, 0.9f), 1);  // autosave 1: one way-point
  // This way-point is not yet in any autosave.
  Click(scene, Vec2(0.4f, 0.2f));
  ASSERT_EQ(scene.GetWaypoints().size(), 2u);
  // Ctrl+Z loads autosave 1: one way-point.
  CtrlKey(scene, 90);
  EXPECT_EQ(scene.GetWaypoints().size(), 1u);
  EXPECT_EQ(scene.GetFileName(), s_dir + "/undo.lua");
  // Undo needs a brush: without one Ctrl+Z selects nothing and loads nothing.
  EXPECT_EQ(scene.GetEditor()->GetBrush(), nullptr);
  CtrlKey(scene, 90);
  EXPECT_EQ(scene.GetWaypoints().size(), 1u);
  // 87 picks the way-point brush again, so the next Ctrl+Z acts and reaches autosave 0.
  Key(scene, 87);
  CtrlKey(scene, 90);
  EXPECT_TRUE(scene.GetWaypoints().empty());
  Key(scene, 87);
  // Ctrl+X steps forward to autosave 1.
  CtrlKey(scene, 88);
  EXPECT_EQ(scene.GetWaypoints().size(), 1u);
}

TEST_F(SceneEditor, AnAutosaveKeepsTheCarriedElementOutOfTheFileAndTheBrushActive) {
  BGScene scene;
  Key(scene, kF2);
  Key(scene, 51);
  ClickWidget(scene, EntryNamed(scene.GetEditor()->GetPanel(), "effects/fireflies.p2d"));
  // The index the next autosave is written under.
  const int before = scene.GetEditor()->GetAutosaveIndex();
  // A right click on empty space writes that autosave without ending the brush.
  Click(scene, Vec2(0.5f, 0.5f), 1);
  EXPECT_NE(scene.GetEditor()->GetBrush(), nullptr);
  EXPECT_NE(scene.GetEditor()->GetHeldElement(), nullptr);
  const std::string text = testenv::ReadFile(scene.GetEditor()->AutosaveName(before));
  // The carried particle system is left out of the written file.
  EXPECT_EQ(text.find("fireflies"), std::string::npos) << text;
}

TEST_F(SceneEditor, DropBrushPlacesAnEffectInThreeClicks) {
  vfx::RegisterVFXDropComponent(48);
  BGScene scene;
  Key(scene, kF2);
  Key(scene, 48);
  auto* brush = dynamic_cast<editor::VFXDropBrush*>(scene.GetEditor()->GetBrush());
  ASSERT_NE(brush, nullptr);
  // The brush needs at least one effect template to place.
  ASSERT_GT(brush->GetTemplateCount(), 0u);
  // Each step is a move, one frame so the brush follows, then a click. The first click sets From
  // and the second sets To.
  Move(scene, Vec2(0.2f, 0.1f));
  Frame(scene);
  Click(scene, Vec2(0.2f, 0.1f));
  Move(scene, Vec2(0.2f, 0.8f));
  Frame(scene);
  Click(scene, Vec2(0.2f, 0.8f));
  EXPECT_EQ(brush->GetStep(), 2);
  Move(scene, Vec2(0.05f, 0.5f));
  Frame(scene);
  // The third click, beside the line, finishes the effect. From and To keep the y values of the
  // first two clicks.
  Click(scene, Vec2(0.05f, 0.5f));
  auto placed = Placed<background::BGDropFX>(scene);
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_FLOAT_EQ(placed[0]->m_Drops.m_From.y, 0.1f);
  EXPECT_FLOAT_EQ(placed[0]->m_Drops.m_To.y, 0.8f);
  // Frequency and acceleration come out as 0.5, not taken from the clicks.
  EXPECT_FLOAT_EQ(placed[0]->m_Drops.m_Frequency, 0.5f);
  EXPECT_FLOAT_EQ(placed[0]->m_Drops.m_Acceleration, 0.5f);
  // The brush returns to step 0, ready for another effect.
  EXPECT_EQ(brush->GetStep(), 0);
}

TEST_F(SceneEditor, ARightClickBesideEveryElementKeepsTheCarriedOne) {
  vfx::RegisterVFXDropComponent(48);
  struct Case {
    int key;
    const char* entry;  // the picker's entry ("" the first picture); none for the drop brush
  } cases[] = {{49, ""}, {51, "effects/fireflies.p2d"}, {52, "cat_sleep"}, {48, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    BGScene scene;
    OpenBrush(scene, c.key, c.entry);
    Move(scene, Vec2(0.5f, 0.5f));
    Frame(scene);
    // The brush carries an element once the pointer has moved and a frame has run.
    background::BGElement* held = scene.GetEditor()->GetHeldElement();
    ASSERT_NE(held, nullptr);
    // Nothing placed under the pointer: the brush picks nothing and the scene is asked.
    Click(scene, Vec2(0.5f, 0.5f), 1);
    bool listed = false;
    for (const auto* list : {&scene.GetBehind(), &scene.GetFront()})
      for (const auto& e : *list) listed = listed || e.get() == held;
    ASSERT_TRUE(listed);
    // The right click neither removed the carried element from the scene nor replaced it.
    EXPECT_EQ(scene.GetEditor()->GetHeldElement(), held);
    // A last frame draws the scene with the carried element still in place.
    Frame(scene);
  }
}

TEST_F(SceneEditor, ShiftDragWidensADecalTwiceAndAParticleSystemOnceTheMovement) {
  struct Case {
    int key;
    const char* entry;  // "" the first picture
    float factor;
  } cases[] = {{49, "", 2.0f}, {51, "effects/fireflies.p2d", 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    BGScene scene;
    OpenBrush(scene, c.key, c.entry);
    Move(scene, Vec2(0.5f, 0.5f));
    background::BGElement* held = scene.GetEditor()->GetHeldElement();
    ASSERT_NE(held, nullptr);
    const Vec2 before = held->m_Size;
    Move(scene, Vec2(0.45f, 0.5f));  // without Shift nothing is resized
    win::SetVirtualKeyDown(VK_LSHIFT, true);
    // With Shift the move is 0.05 to the right. The decal grows by 2 × 0.05 = 0.1, the particle
    // system by 1 × 0.05.
    Move(scene, Vec2(0.5f, 0.5f));
    win::SetVirtualKeyDown(VK_LSHIFT, false);
    EXPECT_NEAR(held->m_Size.x, before.x + 0.05f * c.factor, 1e-6f);
    // Only the width changes, because the move was horizontal.
    EXPECT_FLOAT_EQ(held->m_Size.y, before.y);
    Click(scene, Vec2(0.5f, 0.5f));  // the placed element keeps the size
    // After placing, the brush carries a new element, and held is now the placed one.
    EXPECT_NE(scene.GetEditor()->GetHeldElement(), held);
    EXPECT_NEAR(held->m_Size.x, before.x + 0.05f * c.factor, 1e-6f);
  }
}

TEST_F(SceneEditor, RotationWrapsAbove360AndBelow0) {
  BGScene scene;
  OpenBrush(scene, 49, "");
  auto* brush = dynamic_cast<background::ElementBrush*>(scene.GetEditor()->GetBrush());
  ASSERT_NE(brush, nullptr);
  constexpr int kLeft = 37, kRight = 39;
  // Trace from 0: one notch down wraps to 355, and one notch up reaches 360 and stays there. The
  // right arrow gives 361, which wraps to 1. The left arrow twice gives 0, then −1 wrapping to
  // 359. One notch up gives 364, which wraps to 4.
  struct Step {
    int wheel;  // notches, or 0 for a held arrow key
    int key;
    float rotation;
  } steps[] = {{-1, 0, 355.0f}, {1, 0, 360.0f}, {0, kRight, 1.0f}, {0, kLeft, 0.0f},
               {0, kLeft, 359.0f}, {1, 0, 4.0f}};
  for (const Step& s : steps) {
    if (s.wheel != 0) {
      scene.OnMouseWheel(s.wheel, s_pointer);
    } else {
      input::KeyState k;
      k.key = s.key;
      // A held arrow key turns by one degree per call.
      scene.OnKeyHeld(k);
    }
    EXPECT_FLOAT_EQ(brush->m_Rotation, s.rotation);
    ASSERT_NE(brush->GetElement(), nullptr);
    // The carried element follows the brush's rotation.
    EXPECT_FLOAT_EQ(brush->GetElement()->m_Rotation, s.rotation);
  }
  brush->m_Rotation = 359.0f;
  // 359 + 3 = 362, which wraps to 2.
  brush->Rotate(3.0f);
  EXPECT_FLOAT_EQ(brush->m_Rotation, 2.0f);
}

TEST_F(SceneEditor, ControlCyclesTheSixDecalKindsKeepingTheCarriedSize) {
  using background::BGDecal;
  BGScene scene;
  OpenBrush(scene, 49, "");
  auto* brush = dynamic_cast<background::DecalBrush*>(scene.GetEditor()->GetBrush());
  ASSERT_NE(brush, nullptr);
  // Each Ctrl press moves to the next kind, 1 to 5 and then back to 0. Kinds that need a direction
  // take two clicks; glow and plain take one.
  struct Case {
    int kind;
    const std::type_info& type;
    const char* name;
    int clicks;  // to put it down
  } cases[] = {{1, typeid(background::BGPanDecal), "transient", 2}, {2, typeid(background::BGRotDecal), "Rotating", 2},
               {3, typeid(background::BGBobDecal), "Bobbing", 2},   {4, typeid(background::BGUVDecal), "UV", 2},
               {5, typeid(background::BGGlowDecal), "GLOW", 1},     {0, typeid(BGDecal), "Plain", 1}};
  Vec2 at(0.1f, 0.3f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // Gives the carried element an unusual size before each press, so the check shows the size
    // passes to the new element.
    brush->GetElement()->m_Size = Vec2(0.07f, 0.03f);
    Key(scene, kCtrl);
    EXPECT_EQ(brush->GetKind(), c.kind);
    background::BGElement* held = brush->GetElement();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(typeid(*held), c.type);
    EXPECT_FLOAT_EQ(held->m_Size.x, 0.07f);
    EXPECT_FLOAT_EQ(held->m_Size.y, 0.03f);
    // The status text names the mode after "[CTRL]: ", followed by a newline.
    EXPECT_NE(brush->m_StatusText.find(std::string("[CTRL]: ") + c.name + "\n"), std::string::npos)
        << brush->m_StatusText;
    const size_t placed = Placed<BGDecal>(scene).size();
    for (int i = 0; i < c.clicks; ++i) {
      // Nothing is placed before the last click.
      EXPECT_EQ(Placed<BGDecal>(scene).size(), placed);
      Click(scene, at);
    }
    EXPECT_EQ(Placed<BGDecal>(scene).size(), placed + 1);
    EXPECT_NE(brush->GetElement(), held);
    // Moves 0.12 to the right each round, so a new decal does not land on the previous one.
    at.x += 0.12f;
  }
}

TEST_F(SceneEditor, AllTilesModePaintsEveryCellAndControlTurnsItBack) {
  BGScene scene;
  // Three columns by two rows of quarter-screen cells.
  scene.SetGrid(3, 2, Vec2(0.25f, 0.25f));
  Key(scene, kF2);
  Key(scene, 50);
  auto* brush = dynamic_cast<background::BackgroundBrush*>(scene.GetEditor()->GetBrush());
  ASSERT_NE(brush, nullptr);
  Key(scene, 86);  // V: the picker out of the way, the tiles stay
  // Sets the preview picture directly instead of choosing it in the picker.
  brush->SetPreview("backgrounds/garden.png");
  Key(scene, kCtrl);
  EXPECT_TRUE(brush->IsAllTiles());
  EXPECT_EQ(brush->m_StatusText, "Toggle [CTRL] to replace single tile");
  scene.OnMouseWheel(1, s_pointer);  // a quarter turn
  Click(scene, Vec2(0.1f, 0.1f));
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 2; ++r) {
      ASSERT_NE(scene.GetTile(c, r), nullptr);
      EXPECT_EQ(scene.GetTile(c, r)->image, "backgrounds/garden.png") << c << "," << r;
      EXPECT_EQ(scene.GetTile(c, r)->rot, 1) << c << "," << r;
    }
  Key(scene, kCtrl);
  EXPECT_FALSE(brush->IsAllTiles());
  EXPECT_EQ(brush->m_StatusText, "Toggle [CTRL] to replace all tiles");
  brush->SetPreview("backgrounds/cellar.png");
  // 0.6 / 0.25 = 2.4 and 0.3 / 0.25 = 1.2, which fall in column 2, row 1.
  Click(scene, Vec2(0.6f, 0.3f));  // cell (2, 1)
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 2; ++r)
      EXPECT_EQ(scene.GetTile(c, r)->image, c == 2 && r == 1 ? "backgrounds/cellar.png" : "backgrounds/garden.png")
          << c << "," << r;
}

TEST_F(SceneEditor, SplinePointsAreSelectedAddedAndRemovedAndThePathTakesTheNextID) {
  // A scene whose only path has ID 7.
  testenv::WriteFile(s_dir + "/one_path.lua", "BGScene = { Paths = { { ID = 7, Nodes = { { 0.1, 0.9 }, { 0.9, 0.9 } } } } }\n");
  BGScene scene;
  ASSERT_TRUE(scene.Load("one_path.lua"));
  Key(scene, kF2);
  Key(scene, 53);
  auto* brush = dynamic_cast<background::SplineBrush*>(scene.GetEditor()->GetBrush());
  ASSERT_NE(brush, nullptr);
  auto points = [&] {
    std::vector<std::pair<float, float>> out;
    for (int i = 0; i < brush->GetSpline().GetPointCount(); ++i)
      out.emplace_back(brush->GetSpline().GetPoint(i)->x, brush->GetSpline().GetPoint(i)->y);
    return out;
  };
  using Points = std::vector<std::pair<float, float>>;
  // Three clicks at y 0.2 add three points to the brush's new spline.
  for (float x : {0.1f, 0.3f, 0.5f}) Click(scene, Vec2(x, 0.2f));
  ASSERT_EQ(points(), (Points{{0.1f, 0.2f}, {0.3f, 0.2f}, {0.5f, 0.2f}}));
  // A click on an inner point selects it; the next click only drops the selection.
  Click(scene, Vec2(0.3f, 0.2f));
  EXPECT_EQ(brush->GetSelected(), 1);
  Click(scene, Vec2(0.3f, 0.6f));
  EXPECT_EQ(brush->GetSelected(), -1);
  EXPECT_EQ(points().size(), 3u);
  // The first and the last point are never selected: a click there adds a point.
  Click(scene, Vec2(0.5f, 0.2f));
  EXPECT_EQ(brush->GetSelected(), -1);
  // The last point was clicked, so a fourth point is added at the same place.
  EXPECT_EQ(points().size(), 4u);
  // A right click removes the selected point wherever the pointer is, else the one under it.
  Click(scene, Vec2(0.3f, 0.2f));
  ASSERT_EQ(brush->GetSelected(), 1);
  // Removes the selected inner point, even though the pointer is far away.
  Click(scene, Vec2(0.8f, 0.8f), 1);
  EXPECT_EQ(points(), (Points{{0.1f, 0.2f}, {0.5f, 0.2f}, {0.5f, 0.2f}}));
  EXPECT_EQ(brush->GetSelected(), -1);
  // Nothing is selected now, so the point under the pointer goes.
  Click(scene, Vec2(0.1f, 0.2f), 1);
  EXPECT_EQ(points(), (Points{{0.5f, 0.2f}, {0.5f, 0.2f}}));
  Click(scene, Vec2(0.8f, 0.8f), 1);  // nothing there
  EXPECT_EQ(points().size(), 2u);
  Key(scene, kSpace);  // the new path takes the next ID after the file's
  ASSERT_EQ(scene.GetPaths().size(), 2u);
  // 8 is one past the file's ID of 7.
  EXPECT_EQ(scene.GetPaths()[1]->m_ID, 8);
  EXPECT_EQ(scene.GetPaths()[1]->m_Spline.GetPointCount(), 2);
}

TEST_F(SceneEditor, ARightClickOnAPathKeepsItAndTheWayPointUnderIt) {
  BGScene scene;
  // A horizontal path through (0.5, 0.5), one way-point on it and one away from it.
  scene.AddPath({Vec2(0.1f, 0.5f), Vec2(0.9f, 0.5f)}, -1);
  scene.AddWaypoint(Vec2(0.5f, 0.5f), -1);
  scene.AddWaypoint(Vec2(0.5f, 0.8f), -1);
  Key(scene, kF2);
  // The right clicks below are made with no brush chosen.
  ASSERT_EQ(scene.GetEditor()->GetBrush(), nullptr);
  // The way-point on the path survives, and so does the path.
  Click(scene, Vec2(0.5f, 0.5f), 1);
  EXPECT_EQ(scene.GetPaths().size(), 1u);
  EXPECT_EQ(scene.GetWaypoints().size(), 2u);
  // Away from the path the way-point goes.
  Click(scene, Vec2(0.5f, 0.8f), 1);
  EXPECT_EQ(scene.GetPaths().size(), 1u);
  ASSERT_EQ(scene.GetWaypoints().size(), 1u);
  EXPECT_FLOAT_EQ(scene.GetWaypoints()[0]->m_Pos.y, 0.5f);
}

TEST_F(SceneEditor, PrefabBrushSavesTheElementsBetweenItsCornersAndFinishes) {
  BGScene scene;
  for (Vec2 p : {Vec2(0.2f, 0.2f), Vec2(0.7f, 0.7f)}) {
    auto decal = std::make_unique<background::BGDecal>(&scene);
    decal->SetResourceName("decals/leaf.png");
    // m_StartPos is set too, since Reset moves a decal back to it.
    decal->m_Pos = decal->m_StartPos = p;
    decal->m_Size = Vec2(0.05f, 0.05f);
    scene.AddElement(std::move(decal));
  }
  Key(scene, kF2);
  Key(scene, 118);  // F7
  auto* brush = dynamic_cast<background::PrefabSaveBrush*>(scene.GetEditor()->GetBrush());
  ASSERT_NE(brush, nullptr);
  Move(scene, Vec2(0.1f, 0.15f));
  Frame(scene);
  EXPECT_FLOAT_EQ(brush->m_Corner1.x, 0.1f);  // the first corner follows the pointer
  Click(scene, Vec2(0.1f, 0.1f));
  EXPECT_TRUE(brush->m_bFirstSet);
  Move(scene, Vec2(0.4f, 0.45f));
  Frame(scene);
  EXPECT_FLOAT_EQ(brush->m_Corner1.y, 0.1f);
  // After the first click, corner 1 stays at the click and corner 2 follows the pointer.
  EXPECT_FLOAT_EQ(brush->m_Corner2.y, 0.45f);
  // A cancelled dialog keeps the brush and its first corner.
  std::vector<std::string> titles;
  // Collects any argument naming Prefab, to show that a dialog was asked for, and answers with
  // exit code 1 and no path.
  win::SetDialogRunner([&titles](const std::vector<std::string>& argv) {
    for (const std::string& a : argv)
      if (a.find("Prefab") != std::string::npos) titles.push_back(a);
    return win::ProcessResult{true, 1, ""};
  });
  Click(scene, Vec2(0.4f, 0.4f));
  EXPECT_FALSE(titles.empty());
  Frame(scene);
  ASSERT_EQ(scene.GetEditor()->GetBrush(), brush);
  EXPECT_FLOAT_EQ(brush->m_Corner1.x, 0.1f);
  EXPECT_FALSE(brush->IsFinished());

  const std::string out = s_dir + "/prefab.lua";
  ChooseSaveFile(out);
  Click(scene, Vec2(0.4f, 0.4f));
  // A path from the fake dialog saves the prefab and finishes the brush. The editor drops the
  // brush on the next frame.
  EXPECT_TRUE(brush->IsFinished());
  Frame(scene);
  EXPECT_EQ(scene.GetEditor()->GetBrush(), nullptr);
  BGScene prefab;
  ASSERT_TRUE(prefab.Load(out));
  auto decals = Placed<background::BGDecal>(prefab);
  ASSERT_EQ(decals.size(), 1u);  // the far decal is outside the box
  // Positions are stored relative to the box: 0.2 − 0.4 = −0.2 on both axes.
  EXPECT_NEAR(decals[0]->m_Pos.x, 0.2f - 0.4f, 1e-5f);
  EXPECT_NEAR(decals[0]->m_Pos.y, 0.2f - 0.4f, 1e-5f);
  // The source scene keeps both decals.
  EXPECT_EQ(Placed<background::BGDecal>(scene).size(), 2u);
}

// ---- the framework on a recording object ---------------------------------------------------

struct Recorder : editor::GameBase {
  // Records each save and load with its path, so tests can check the autosave order.
  bool Save(const std::string& path) override {
    calls.push_back("save " + path);
    return true;
  }
  bool Load(const std::string& path) override {
    calls.push_back("load " + path);
    return true;
  }
  void Reset() override {}
  void OnMouseDown(const input::MouseButtonState&, const Vec2&) override {}
  void OnMouseUp(const input::MouseButtonState&, const Vec2&) override {}
  void OnMouseMove(const Vec2&, const Vec2&) override {}
  void OnMouseWheel(int32_t, const Vec2&) override {}
  void OnKeyDown(const input::KeyState&) override {}
  void OnKeyHeld(const input::KeyState&) override {}
  // The history name picks the autosave folder: "history" gives autosave/history.
  std::string GetHistoryName() const override { return name; }
  std::string name;
  std::vector<std::string> calls;
};

// A brush that draws nothing, for tests that only need a brush to be chosen.
struct Idle : editor::EditorBrush {
  using EditorBrush::EditorBrush;
  void Render(const Vec2&, float) override {}
};

TEST_F(SceneEditor, SnappingTurnsTheSnappedScenePointBackIntoAScreenPosition) {
  Recorder game;
  game.name = "snap";
  editor::EditorMain ed(&game);
  // Render passes an offset of 0.25 on x before snapping is used.
  ed.Render(Vec2(0.25f, 0.0f), 1.0f);
  ed.OnKeyDown(71);  // G
  ed.OnMouseMove(Vec2(0.0f, 0.0f), Vec2(0.51f, 0.0f));
  // After snapping, 0.51 becomes 0.5.
  EXPECT_NEAR(ed.GetPointer().x, 0.5f, 1e-6f);
}

TEST_F(SceneEditor, HistoryCutsAfterAnUndo) {
  Recorder game;
  game.name = "history";
  editor::EditorMain ed(&game);
  ed.SetBrush(new Idle(&ed));
  // auto_000 is written before either mouse-up. The two mouse-ups then write auto_001 and
  // auto_002.
  ed.OnMouseUp(1, Vec2(0.5f, 0.5f));
  ed.OnMouseUp(1, Vec2(0.5f, 0.5f));
  win::SetVirtualKeyDown(VK_LCONTROL, true);
  // Ctrl+Z loads auto_002.
  ed.OnKeyDown(90);
  win::SetVirtualKeyDown(VK_LCONTROL, false);
  // A new save after the undo rewrites auto_002 and cuts the history there.
  ed.OnMouseUp(1, Vec2(0.5f, 0.5f));
  win::SetVirtualKeyDown(VK_LCONTROL, true);
  // Ctrl+X then has nothing to redo, so no load follows.
  ed.OnKeyDown(88);
  win::SetVirtualKeyDown(VK_LCONTROL, false);
  const std::string at = InSaveFolder("autosave/history/auto_00");
  EXPECT_EQ(game.calls, (std::vector<std::string>{"save " + at + "0", "save " + at + "1", "save " + at + "2",
                                                  "load " + at + "2", "save " + at + "2"}));
  EXPECT_EQ(ed.GetAutosaveCount(), 3);
}

TEST_F(SceneEditor, AlphaStaysInRange) {
  Recorder game;
  editor::EditorMain ed(&game);
  Idle brush(&ed);
  brush.m_Alpha = 0.5f;
  // 0.5 + 0.4 = 0.9, the next + 0.4 stops at 1.0, and − 2.0 stops at 0.0.
  for (float step : {0.4f, 0.4f, -2.0f}) brush.ChangeAlpha(step);
  EXPECT_FLOAT_EQ(brush.m_Alpha, 0.0f);
  brush.ChangeAlpha(0.4f);
  // From 0, two steps of 0.4 give 0.8, below the top.
  brush.ChangeAlpha(0.4f);
  EXPECT_NEAR(brush.m_Alpha, 0.8f, 1e-6f);
}

TEST_F(SceneEditor, PickersScrollWithinTheirNames) {
  for (int i = 0; i < 40; ++i) {
    // 25 files go to list and 15 to grid.
    fs::create_directories(i < 25 ? "list" : "grid");
    testenv::WriteFile(std::string(i < 25 ? "list" : "grid") + "/n" + std::to_string(100 + i) + ".p2d", "");
  }
  Recorder game;
  editor::EditorMain ed(&game);
  auto* list = static_cast<editor::SelectionPanel*>(ed.OpenListPanel(nullptr, "List"));
  list->AddFiles("list/*.p2d", true);
  ASSERT_EQ(list->GetNames().size(), 25u);
  struct Case {
    int step, offset;
  } listCases[] = {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 6}, {-1, 5}};
  // The list offset rises by one per step and stops at 6 with 25 names. One step back gives 5.
  for (const Case& c : listCases) {
    list->Scroll(c.step);
    EXPECT_EQ(list->GetOffset(), c.offset);
  }
  auto* grid = static_cast<editor::SpriteSetPanel*>(ed.OpenImagePanel(nullptr, "Grid"));
  grid->AddFiles("list/*.p2d", true);
  // The second call adds the 15 grid files to the 25 already listed, giving 40.
  grid->AddFiles("grid/*.p2d", false);
  ASSERT_EQ(grid->GetNames().size(), 40u);
  // A grid step moves the offset to 4, which is also its limit here. One step back returns it to
  // 0.
  for (const Case& c : {Case{1, 4}, Case{1, 4}, Case{-1, 0}}) {
    grid->Scroll(c.step);
    EXPECT_EQ(grid->GetOffset(), c.offset);
  }
}

TEST_F(SceneEditor, BrokenSpriteSetIsLoggedAndKeepsTheNames) {
  testenv::LogCapture log;
  Recorder game;
  editor::EditorMain ed(&game);
  auto* grid = static_cast<editor::SpriteSetPanel*>(ed.OpenImagePanel(nullptr, "Grid"));
  grid->AddSpriteSet("decals/sprites2.lua", true);
  // The missing set is logged, and the names already read stay: 4 in all.
  grid->AddSpriteSet("decals/missing.lua", false);
  EXPECT_EQ(grid->GetNames().size(), 4u);
  EXPECT_TRUE(log.Has("Unable to load Script from decals/missing.lua!")) << log.All();
}

}  // namespace
