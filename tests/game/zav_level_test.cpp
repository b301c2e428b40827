/*
 * Checks ZAVLevel against room files written on the fly: layers become items sorted by LayerID,
 * and hit tests read opaque pixels while skipping locked and taken items. Reading is bounded and
 * type-checked, and every bad entry is logged. Room records pass through ZAVRMS; a record is
 * rebuilt only when both the room and item files were read whole and is otherwise kept for what
 * was not read. Further tests cover the item layout export, per-room theme, footsteps and
 * ambience, scripts queued on entry, and two rooms with fixed light settings.
 */
#include "game/zav_level.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "audio/audio_manager.h"
#include "audio/fake_audio.h"
#include "foundation/file_io.h"
#include "foundation/scripthelper.h"
#include "game/game_test_env.h"
#include "game/item_database.h"
#include "game/zav_audio_data.h"
#include "game/zav_bg_scene_cache.h"
#include "game/zav_game_item.h"
#include "game/zav_game_state.h"
#include "game/zav_rms.h"
#include "gameflow/game_flow_manager.h"
#include "minigame/room_script_data.h"
#include "scene/light_layer.h"
#include "support/log_capture.h"

namespace {

// Every picture gets an opaque mask, and box is locked through LockId 9. The study room has seven
// Layers entries: wall, key, a bare string, book, a "$fire" scene layer, an unnamed shade and box.
class LevelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A mask value of 255 makes every pixel of each loaded picture opaque for FindItemAt.
    gametest::GivePictureMasks(gfx, 255);
    env.Write("infos/items.lua", R"(
      ITEMS = {
        { StringID = "key", Name = "ITEM_KEY", IsShown = true },
        { StringID = "book", Name = "ITEM_BOOK", IsShown = true },
        { StringID = "box", Name = "ITEM_BOX", IsShown = true, LockId = 9 },
      })");
    ItemDatabase::GetInstance().Load("infos/items.lua");
    env.Write("backgrounds/fire.lua", "BGScene = { }");
    // The "#" and "$" prefixes are stripped from item names, and "$fire" links a background scene.
    // The LayerIDs 9, 2, 2, 5, 1 and 0 set the drawing order.
    env.Write("rooms/study.lua", R"(
      Layers = {
        { Name = "#wall", Image = "study/wall.png", X = 0, Y = 0, Width = 1024, Height = 768, LayerID = 9 },
        { Name = "key", Image = "study/key.png", X = 100, Y = 100, Width = 64, Height = 64, LayerID = 2,
          BlendMode = "BlendMode.MULTIPLY", ImageWidth = 64 },
        "skipped",
        { Name = "book", Image = "study/book.png", X = 100, Y = 100, Width = 64, Height = 64, LayerID = 2,
          BlendMode = "blendmode.multiply" },
        { Name = "$fire", X = 10, Y = 10, Width = 100, Height = 100, LayerID = 5, BlendMode = "BlendMode.SCREEN" },
        { Image = "study/shade.png", X = 300, Y = 300, Width = 64, Height = 64, LayerID = 1 },
        { Name = "box", Image = "study/box.png", X = 600, Y = 100, Width = 64, Height = 64, LayerID = 0 },
      })");
  }

  // Item names in m_Items order, which is the sorted order the level draws in.
  std::vector<std::string> Names(const ZAVLevel& level) const {
    std::vector<std::string> out;
    for (const ZAVGameItem* item : level.m_Items) out.push_back(item->m_Name);
    return out;
  }

  gametest::Env env{"level"};
  fakegfx::FakeGraphics gfx;
};

// The six tables sort from high to low LayerID: wall at 9, fire at 5, key and book at 2, the
// unnamed shade at 1 and box at 0. m_LayerNames keeps the file order instead.
TEST_F(LevelTest, LayersBecomeItemsSortedByLayerIdHighestFirst) {
  ZAVLevel level;
  ASSERT_TRUE(level.LoadLayers("rooms/study.lua"));
  EXPECT_EQ(level.m_Path, "rooms/study.lua");
  // Equal ids keep the file order; the entry that is not a table is skipped.
  EXPECT_EQ(Names(level), (std::vector<std::string>{"wall", "fire", "key", "book", "", "box"}));
  EXPECT_EQ(level.m_LayerNames, (std::vector<std::string>{"wall", "key", "book", "fire", "", "box"}));
  // "BlendMode.MULTIPLY" gives mode 1, the lowercase spelling on book falls back to 0, and fire's
  // SCREEN gives 2.
  EXPECT_EQ(level.m_Items[2]->m_DrawMode, 1);
  EXPECT_EQ(level.m_Items[3]->m_DrawMode, 0);  // the blend name keeps its case
  EXPECT_EQ(level.m_Items[1]->m_DrawMode, 2);
  // Positions and sizes are pixels divided by 1024 or 768, so X = 100 becomes 100/1024.
  EXPECT_EQ(level.m_Items[2]->m_Sprite.m_Pos.x, 100.0f / 1024.0f);
  EXPECT_EQ(level.m_Items[2]->m_Sprite.m_Size.y, 64.0f / 768.0f);

  // The "$" layer borrowed a scene and gives it back with the room.
  ASSERT_EQ(level.m_Scenes.size(), 1u);
  EXPECT_EQ(level.m_Items[1]->m_pScene, level.m_Scenes[0]);
  EXPECT_EQ(level.GetCurrentScene(), level.m_Scenes[0]);
  // Unload empties the items and returns the scene to the cache, whose record then lists one free
  // scene.
  level.Unload();
  EXPECT_TRUE(level.m_Items.empty());
  SCENE_CACHE* record = ZAVBGSceneCache::GetInstance().FindRecord("backgrounds/fire.lua");
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->free.size(), 1u);
}

TEST_F(LevelTest, TheTopmostOpaqueItemIsFoundAndARecordlessLayerHidesWhatIsBelow) {
  ZAVLevel level;
  ASSERT_TRUE(level.LoadLayers("rooms/study.lua"));
  const math::Vec2 overBooks(120.0f / 1024.0f, 120.0f / 768.0f);
  // Key and book cover the same 64-pixel square.
  ZAVGameItem* top = level.FindItemAt(overBooks);
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->m_Name, "book");  // drawn after the key
  // The shade has no record: opaque, it hides the wall below and gives nothing.
  EXPECT_EQ(level.FindItemAt(math::Vec2(310.0f / 1024.0f, 310.0f / 768.0f)), nullptr);
  // A locked item is neither found nor drawn.
  ZAVGameItem* box = level.FindItem("BOX");
  ASSERT_NE(box, nullptr);
  // Update applies the LockId lock while slot 509 is unset; setting 509 to 1 lets the next Update
  // unlock the box.
  level.Update(0.0f);
  EXPECT_TRUE(box->m_bLocked);
  EXPECT_EQ(level.FindItemAt(math::Vec2(610.0f / 1024.0f, 110.0f / 768.0f)), nullptr);
  env.rms->SetInt(509, 1);
  level.Update(0.0f);
  EXPECT_EQ(level.FindItemAt(math::Vec2(610.0f / 1024.0f, 110.0f / 768.0f)), box);
  // With an offset the point is moved back before the test.
  level.m_Offset = math::Vec2(0.5f, 0.0f);
  EXPECT_EQ(level.FindItemAt(overBooks + math::Vec2(0.5f, 0.0f))->m_Name, "book");
}

// Bit n of the state word stands for file layer n. Bit 1 marks key as taken, so Load skips it
// while m_LayerNames still lists all six. RemoveItem sets book's bit 2 and clears the hover, and
// the book stays through a fade that ends after 0.5 s but by 1.1 s.
TEST_F(LevelTest, TakenLayersAreSkippedAndRemovedItemsSetTheirBit) {
  ZAVLevel level;
  level.m_StateWord = 1u << 1;  // the key was taken
  ASSERT_TRUE(level.Load("rooms/study.lua"));
  // m_Name is the file's base name.
  EXPECT_EQ(level.m_Name, "study");
  EXPECT_EQ(level.FindItem("key"), nullptr);
  EXPECT_EQ(level.m_LayerNames.size(), 6u);
  ZAVGameItem* book = level.FindItem("book");
  level.m_pHoveredItem = book;
  level.RemoveItem(book);
  EXPECT_TRUE(level.IsStateBitSet(2));
  EXPECT_EQ(level.m_pHoveredItem, nullptr);
  level.Update(0.5f);
  EXPECT_EQ(level.FindItem("book"), book);  // still fading out
  level.Update(0.6f);
  EXPECT_EQ(level.FindItem("book"), nullptr);
}

TEST_F(LevelTest, FilesWithoutLayersOrThatFailToRun) {
  testenv::LogCapture log;
  env.Write("rooms/empty.lua", "Title = 'no layers'");
  ZAVLevel level;
  EXPECT_TRUE(level.LoadLayers("rooms/empty.lua"));
  EXPECT_TRUE(level.m_Items.empty());
  EXPECT_TRUE(log.Has("rooms/empty.lua: the room has no Layers"));
  EXPECT_FALSE(level.LoadLayers("rooms/missing.lua"));
  EXPECT_TRUE(log.Has("Unable to load script rooms/missing.lua!"));
  env.Write("rooms/broken.lua", "Layers = {");
  EXPECT_FALSE(level.Load("rooms/broken.lua"));
  EXPECT_EQ(ZAVLevel::RoomNameOf("rooms/cellar.lua"), "cellar");
  // A path without the "rooms/" directory gives an empty name.
  EXPECT_EQ(ZAVLevel::RoomNameOf("cellar.lua"), "");
}

// The file runs without the os library, so its first statement raises an index error. LoadLayers
// then fails and no "ran" file appears.
TEST_F(LevelTest, ARoomFileIsDataAndCannotRunCommands) {
  env.Write("rooms/trap.lua", "os.execute('touch ran') Layers = { }");
  testenv::LogCapture log;
  ZAVLevel level;
  EXPECT_FALSE(level.LoadLayers("rooms/trap.lua"));
  EXPECT_FALSE(util::FileExists(env.dir + "/ran"));
  EXPECT_TRUE(log.Has("attempt to index global 'os'")) << log.All();
}

// huge.lua builds 200000 layers, of which only kMaxLayers (1024) become items. typed.lua logs each
// wrong type with its index and field. Either file leaves m_bReadWhole false, while study.lua sets
// m_bFileRead.
TEST_F(LevelTest, BadLayersAreNamedAndTheLayerCountIsBounded) {
  env.Write("rooms/huge.lua", "Layers = { } for i = 1, 200000 do Layers[i] = { Name = 'x' .. i, Width = 8 } end");
  env.Write("rooms/typed.lua", "Layers = { { Name = 5, X = '10' }, 'loose' }");
  testenv::LogCapture log;
  ZAVLevel level;
  ASSERT_TRUE(level.LoadLayers("rooms/huge.lua"));
  EXPECT_EQ(level.m_Items.size(), size_t(ZAVLevel::kMaxLayers));
  EXPECT_TRUE(log.Has("rooms/huge.lua: 200000 Layers, only the first 1024 are read")) << log.All();
  EXPECT_FALSE(level.m_bReadWhole);
  level.Unload();
  ASSERT_TRUE(level.LoadLayers("rooms/typed.lua"));
  EXPECT_TRUE(log.Has("rooms/typed.lua: Layers[1].Name is a number, not a string"));
  EXPECT_TRUE(log.Has("rooms/typed.lua: Layers[1].X is a string, not a number"));
  EXPECT_TRUE(log.Has("rooms/typed.lua: Layers[2] is a string, not a table"));
  EXPECT_FALSE(level.m_bReadWhole);
  level.Unload();
  ASSERT_TRUE(level.LoadLayers("rooms/study.lua"));
  EXPECT_TRUE(level.m_bFileRead);
}

// Every case starts from the same saved record for hall: all three items and state word 8. Each
// case writes an item table and a room, loads the room and saves it. When both files were read
// whole, the record is rebuilt from the room; otherwise the records of items that were not read
// survive, and each case's log line names the cause.
TEST_F(LevelTest, ARoomOrItemTableNotReadWholeKeepsTheSavedRecordsOfWhatWasNotRead) {
  const std::string items = R"(
    ITEMS = {
      { StringID = "key", Name = "ITEM_KEY", IsShown = true },
      { StringID = "book", Name = "ITEM_BOOK", IsShown = true },
      { StringID = "box", Name = "ITEM_BOX", IsShown = true },
    })";
  const std::string room = R"(
    Layers = {
      { Name = "key", Image = "hall/key.png", Width = 64, Height = 64 },
      { Name = "book", Image = "hall/book.png", Width = 64, Height = 64 },
      { Name = "box", Image = "hall/box.png", Width = 64, Height = 64 },
    })";
  // Both helpers edit a copy of the text at the first match of the given part.
  auto without = [](std::string text, const std::string& part) { return text.erase(text.find(part), part.size()); };
  auto with = [](std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
  };
  struct Case {
    const char* what;
    std::string items, room;
    std::vector<std::string> records;
    const char* logged;
  };
  const Case cases[] = {
      // Whole files: the record is rebuilt from the room (a layer gone takes its record along).
      {"whole files", items, without(room, R"({ Name = "box", Image = "hall/box.png", Width = 64, Height = 64 },)"),
       {"book", "key"}, ""},
      {"room file that does not run", items, "Layers = {", {"book", "box", "key"}, "was not read"},
      {"room file of random bytes", items, "\x91\xfe\x03garbage", {"book", "box", "key"}, "was not read"},
      {"a layer of a wrong type", items, with(room, R"(Name = "key")", "Name = 5"), {"book", "box", "key"},
       "rooms/hall.lua: Layers[1].Name is a number, not a string"},
      {"item table cut short", items.substr(0, items.size() * 2 / 5), room, {"book", "box", "key"},
       "Unable to load Script from infos/items.lua"},
      {"an item's StringID a number", with(items, R"(StringID = "book")", "StringID = 42"), room, {"book", "box", "key"},
       "infos/items.lua: ITEMS[2].StringID is a number, not a string"},
      // A whole table that renamed an item: its record stays until the item is back.
      {"an item renamed in a whole table", with(items, R"(StringID = "book")", R"(StringID = "volume")"), room,
       {"book", "box", "key"}, "The saved item book of room hall names book, which the item table does not have"},
  };
  ZAVRMS::RoomRecord saved;
  saved.name = "hall";
  saved.stateWord = 8;
  // Each saved item uses the item's id both as the instance name and as the item name.
  for (const char* name : {"key", "book", "box"}) saved.items.push_back({name, name});
  for (const Case& c : cases) {
    env.Write("infos/items.lua", c.items);
    env.Write("rooms/hall.lua", c.room);
    testenv::LogCapture log;
    ItemDatabase::GetInstance().Load("infos/items.lua");
    env.rms->GetProfileData(0)->rooms = {saved};
    {
      ZAVLevel level;
      level.Load("rooms/hall.lua");
      env.rms->SaveRoomState(level);
    }
    const ZAVRMS::RoomRecord* record = env.rms->FindRoomRecord("hall");
    ASSERT_NE(record, nullptr) << c.what;
    std::vector<std::string> names;
    for (const ZAVRMS::ItemRecord& r : record->items) names.push_back(r.instanceName);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.records) << c.what;
    // The saved state word of 8 comes through unchanged in every case.
    EXPECT_EQ(record->stateWord, 8) << c.what;
    EXPECT_TRUE(log.Has(c.logged)) << c.what << "\n" << log.All();
  }
}

// Items are written in m_Items order, so Lua index 3 is key, after wall and fire, with its Pos at
// 100/1024.
TEST_F(LevelTest, TheItemLayoutIsWrittenInDrawingOrder) {
  ZAVLevel level;
  ASSERT_TRUE(level.LoadLayers("rooms/study.lua"));
  ASSERT_TRUE(level.SaveItemLayout(env.dir + "/layout.lua"));
  lua_State* L = script::RunDataFile(env.dir + "/layout.lua");
  ASSERT_NE(L, nullptr);
  const script::LuaObject items = script::GetGlobal(L, "Items");
  ASSERT_EQ(items.GetLength(), 6);
  EXPECT_EQ(script::GetString(items[3], "Name", ""), "key");
  EXPECT_NEAR(script::ToVec2(items[3]["Pos"], math::Vec2(0, 0)).x, 100.0f / 1024.0f, 1e-5f);
  script::CloseLuaState(L);
}

// The garden name selects theme 2, footstep sound 34 and the ambient list {1, 2, 6, 4}. After the
// first ambient event, the timer is rearmed with a duration between 10 and 14 seconds. Attic
// matches no list: the theme is kept and the footstep sound is 0. AddAmbient appends a name's id,
// or 0 for an unknown name.
TEST_F(LevelTest, TheRoomNameChoosesThemeFootstepsAndAmbience) {
  testaudio::FakeAudio fake;
  audio::AudioManager& audio = *audio::AudioManager::GetInstance();
  audio.SetBackEnd(&fake);
  // The fake backend records each play, which Last() and plays read back.
  audio.Init(ZAVAudioData::GetInstance(), false);
  env.Write("rooms/garden.lua", "Layers = { }");
  env.Write("rooms/attic.lua", "Layers = { }");
  ZAVLevel garden;
  ASSERT_TRUE(garden.Load("rooms/garden.lua"));
  EXPECT_EQ(audio.GetThemeIndex(), 2);
  EXPECT_EQ(fake.Last().id, HashName("sounds/theme_outdoor.ogg"));
  EXPECT_EQ(garden.m_FootstepSound, 34);
  EXPECT_EQ(garden.m_AmbientSounds, (std::vector<int32_t>{1, 2, 6, 4}));
  // Within two seconds one of them plays, then every 10 to 14 seconds.
  garden.Update(2.5f);
  EXPECT_EQ(fake.Last().what, "event");
  EXPECT_GE(garden.m_AmbientTimer.GetDuration(), 10.0f);
  EXPECT_LE(garden.m_AmbientTimer.GetDuration(), 14.0f);

  ZAVLevel attic;  // a name of no list keeps the theme and walks silently
  ASSERT_TRUE(attic.Load("rooms/attic.lua"));
  EXPECT_EQ(audio.GetThemeIndex(), 2);
  EXPECT_EQ(attic.m_FootstepSound, 0);
  attic.AddAmbient("AMBIENT_FIRE");
  attic.AddAmbient("no such sound");
  EXPECT_EQ(attic.m_AmbientSounds, (std::vector<int32_t>{3, 0}));
  audio.SetBackEnd(nullptr);
}

// Loads go through ZAVGameState. The first room of a game is silent, and each later change plays
// the new room's footstep event at volume 1. Attic plays none, and a ZAVLevel loaded on its own
// plays none either.
TEST_F(LevelTest, AFootstepSoundsOnlyWhenARoomReplacesAnother) {
  testaudio::FakeAudio fake;
  audio::AudioManager& audio = *audio::AudioManager::GetInstance();
  audio.SetBackEnd(&fake);
  audio.Init(ZAVAudioData::GetInstance(), false);
  env.Write("rooms/bedroom.lua", "Layers = { }");
  env.Write("rooms/garden.lua", "Layers = { }");
  env.Write("rooms/attic.lua", "Layers = { }");
  gameflow::GameFlowManager& flow = gameflow::GameFlowManager::GetInstance();
  // The flow manager takes the state; ClearStates at the end removes it.
  auto* state = static_cast<ZAVGameState*>(flow.AddState("game", new ZAVGameState(nullptr)));
  ASSERT_NE(state, nullptr);
  // Each footstep requested at volume 1.
  auto steps = [&] {
    std::vector<std::string> out;
    for (const testaudio::Play& play : fake.plays)
      if (play.what == "event" && play.name.find("footsteps") != std::string::npos) {
        out.push_back(play.name);
        EXPECT_FLOAT_EQ(play.volume, 1.0f) << play.name;
      }
    fake.plays.clear();
    return out;
  };
  state->LoadLevelNow("rooms/garden.lua");  // the first room of a game
  EXPECT_EQ(steps(), std::vector<std::string>{});
  state->LoadLevelNow("rooms/bedroom.lua");
  EXPECT_EQ(steps(), std::vector<std::string>{"room_footsteps_hard_1"});
  state->LoadLevelNow("rooms/garden.lua");
  EXPECT_EQ(steps(), std::vector<std::string>{"room_footsteps_soft_1"});
  state->LoadLevelNow("rooms/attic.lua");  // a room without footsteps
  EXPECT_EQ(steps(), std::vector<std::string>{});
  ZAVLevel alone;  // no room change
  ASSERT_TRUE(alone.Load("rooms/bedroom.lua"));
  EXPECT_EQ(steps(), std::vector<std::string>{});
  flow.ClearStates();
  audio.SetBackEnd(nullptr);
}

TEST_F(LevelTest, ALeftRoomIsSavedAndComesBackWithoutItsTakenItem) {
  env.Write("infos/room_scripts.lua", R"lua(
    ROOM_SCRIPTS = {
      { Room = "study", Script = "Intro()", Delay = 2 },
      { Room = "STUDY", Script = "Wind()", Delay = 0.5, AlwaysRunScript = true },
      { Room = "hall", Script = "Elsewhere()", AlwaysRunScript = true },
      { Room = "study" },
    })lua");
  RoomScriptData::GetInstance().Load("infos/room_scripts.lua");
  gameflow::GameFlowManager& flow = gameflow::GameFlowManager::GetInstance();
  flow.CancelTaggedScripts("");
  ItemDatabase& items = ItemDatabase::GetInstance();
  {
    ZAVLevel level;
    // With this flag set, the destructor writes the room's record to the profile file.
    level.m_bSaveOnDestroy = true;
    ASSERT_TRUE(level.Load("rooms/study.lua"));
    EXPECT_FALSE(level.m_bVisited);
    EXPECT_FALSE(level.m_bReady);
    // Delay 2 of the first script holds the room. Rooms match without case, so "STUDY" counts. The
    // row without a Script and hall's row queue nothing.
    EXPECT_EQ(level.m_ScriptHold.GetDuration(), 2.0f);
    EXPECT_EQ(gametest::QueuedScripts(), (std::vector<std::string>{"Intro() @2.000000", "Wind() @0.500000"}));
    // Taking key sets bit 1, giving state word 2; hiding book saves shown as 0, and the light
    // being on saves lightEnabled as 1.
    level.RemoveItem(level.FindItem("key"));
    items.Find("book")->IsShown = false;
    level.SetLightEnabled(true);
  }
  // Leaving cancelled the scripts still waiting and wrote the file.
  EXPECT_TRUE(flow.GetDelayedScripts().empty());
  // A fresh ZAVRMS reads the file, which shows the record reached the disk.
  ZAVRMS disk(env.dir + "/corvane_brask.rms");
  ASSERT_TRUE(disk.Load());
  const ZAVRMS::ProfileData& saved = *disk.GetProfileData(0);
  ASSERT_EQ(saved.rooms.size(), 1u);
  EXPECT_EQ(saved.rooms[0].name, "study");
  EXPECT_EQ(saved.rooms[0].stateWord, 2);
  EXPECT_EQ(saved.rooms[0].lightEnabled, 1);
  // Key, book and box are saved in file order, so the book is at index 1; wall, fire and shade
  // have no item record.
  ASSERT_EQ(saved.rooms[0].items.size(), 3u);  // the layers with item records
  EXPECT_EQ(saved.rooms[0].items[1].instanceName, "book");
  EXPECT_EQ(saved.rooms[0].items[1].shown, 0);

  // The next visit: the file values of the items come back, then the room's record.
  items.Load("infos/items.lua");
  ZAVLevel again;
  ASSERT_TRUE(again.Load("rooms/study.lua"));
  EXPECT_TRUE(again.m_bVisited);
  EXPECT_TRUE(again.m_bLightEnabled);
  EXPECT_EQ(again.FindItem("key"), nullptr);
  EXPECT_EQ(again.m_LayerNames.size(), 6u);
  EXPECT_FALSE(items.Find("book")->IsShown);
  EXPECT_EQ(again.FindItem("book")->m_Alpha, 0.0f);
  // On a second visit only the AlwaysRunScript row is queued.
  EXPECT_EQ(gametest::QueuedScripts(), (std::vector<std::string>{"Wind() @0.500000"}));
  again.Unload();
  EXPECT_TRUE(flow.GetDelayedScripts().empty());
  // Without the save flag leaving writes nothing.
  EXPECT_EQ(env.rms->GetProfileData(0)->rooms.size(), 1u);
}

// For observatory, the preset sets the ambient colour and a light x of 0.45. Observatory with a
// capital gets no preset but still finds the record, and wine_cellar starts lit and unvisited.
// ToggleLight returns the new state.
TEST_F(LevelTest, TwoRoomsHaveFixedLightSettings) {
  for (const char* name : {"observatory", "Observatory", "wine_cellar"}) env.Write(std::string("rooms/") + name + ".lua", "Layers = { }");
  env.rms->GetProfileData(0)->rooms.emplace_back().name = "observatory";  // light off
  vfx::LightLayer light;
  ZAVLevel observatory;
  observatory.m_pLightLayer = &light;
  ASSERT_TRUE(observatory.Load("rooms/observatory.lua"));
  // The preset is applied first; the record then switches the light as it was saved.
  EXPECT_FALSE(observatory.m_bLightEnabled);
  EXPECT_EQ(light.m_AmbientColor, 0x7D191919u);
  EXPECT_EQ(observatory.m_LightPos.x, 0.45f);
  EXPECT_TRUE(observatory.m_bVisited);

  ZAVLevel capital;  // the preset goes by the exact name; the record is found without case
  ASSERT_TRUE(capital.Load("rooms/Observatory.lua"));
  EXPECT_EQ(capital.m_LightPos.x, 0.0f);
  EXPECT_TRUE(capital.m_bVisited);

  ZAVLevel cellar;
  ASSERT_TRUE(cellar.Load("rooms/wine_cellar.lua"));
  EXPECT_TRUE(cellar.m_bLightEnabled);
  EXPECT_FALSE(cellar.m_bVisited);
  EXPECT_TRUE(cellar.ToggleLight() == false && !cellar.m_bLightEnabled);
}

}  // namespace
