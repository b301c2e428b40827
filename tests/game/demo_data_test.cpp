// The demo's item table, room files, cursors and their texts agree with each other.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "game/item_database.h"
#include "game/zav_cursor.h"
#include "game/zav_game_item.h"
#include "game/zav_level.h"
#include "minigame/minigame_factory.h"
#include "minigame/room_minigame_data.h"
#include "platform/window/cursor_file.h"
#include "support/fake_graphics.h"
#include "support/test_env.h"

namespace {

namespace fs = std::filesystem;
const std::string kData = std::string(OSTREL_SOURCE_DIR) + "/data";

// A picture's size; (0, 0) when it does not load.
std::pair<int, int> PictureSize(const std::string& file) {
  SDL_Surface* s = IMG_Load(file.c_str());
  if (!s) return {0, 0};
  std::pair<int, int> size(s->w, s->h);
  SDL_FreeSurface(s);
  return size;
}

bool IsPow2(int v) { return v > 0 && (v & (v - 1)) == 0; }

std::set<std::string> TextKeys(const std::string& file) {
  std::set<std::string> keys;
  std::ifstream in(kData + "/localization/" + file);
  std::string line;
  while (std::getline(in, line)) {
    const size_t eq = line.find(" = ");
    if (!line.empty() && line[0] != '#' && eq != std::string::npos) keys.insert(line.substr(0, eq));
  }
  return keys;
}

class DemoData : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(getcwd(old, sizeof(old)), nullptr);
    ASSERT_EQ(chdir(kData.c_str()), 0);
    ASSERT_TRUE(db.Load());
  }
  void TearDown() override { ASSERT_EQ(chdir(old), 0); }
  char old[4096];
  ItemDatabase db;
};

TEST_F(DemoData, EveryItemHasItsTextsIconsAndCursor) {
  ASSERT_GE(db.GetItems().size(), 30u);
  for (const char* table : {"english.txt", "german.txt"}) {
    const std::set<std::string> keys = TextKeys(table);
    for (const ItemData* item : db.GetItems()) {
      SCOPED_TRACE(std::string(table) + " " + item->StringID);
      EXPECT_TRUE(keys.count(item->Name));
      for (const std::string* key : {&item->Description, &item->SucceedString, &item->FailString})
        if (!key->empty()) {
          EXPECT_TRUE(keys.count(*key)) << *key;
        }
    }
  }
  for (const ItemData* item : db.GetItems()) {
    SCOPED_TRACE(item->StringID);
    for (const std::string* icon : {&item->SmallIcon, &item->LargeIcon})
      if (!icon->empty()) {
        const auto [w, h] = PictureSize(*icon);
        EXPECT_TRUE(IsPow2(w) && IsPow2(h)) << *icon;
      }
    if (!item->Cursor.empty()) {
      EXPECT_NE(ZAVCursor::GetKindByName(item->Cursor), ZAVCursor::UNKNOWN);
    }
    for (const std::string* other : {&item->ActionItem, &item->InventoryItem, &item->ItemToHide, &item->ItemToShow})
      if (!other->empty()) {
        EXPECT_NE(db.Find(*other), nullptr) << *other;
      }
  }
}

// Every file of rooms/ (the rooms, the close-ups opened over them, the hidden-object room) is
// checked from the moment it is there: it loads, its first layer is its own picture (a room's
// background, the panel a close-up shows), every other layer is an item of the table or the room's
// animated scene, and its pictures are power-of-two canvases that hold their layers.
TEST_F(DemoData, EveryRoomLoadsWithItsPicturesAndItems) {
  fakegfx::FakeGraphics gfx;
  std::map<std::string, size_t> layers;
  std::set<std::string> placed;
  for (const fs::directory_entry& file : fs::directory_iterator("rooms")) {
    if (file.path().extension() != ".lua") continue;
    const std::string room = file.path().stem().string();
    SCOPED_TRACE(room);
    ZAVLevel level;
    ASSERT_TRUE(level.Load("rooms/" + room + ".lua"));
    EXPECT_EQ(level.m_Name, room);
    ASSERT_GE(level.m_Items.size(), 2u);
    layers[room] = level.m_Items.size();
    const ZAVGameItem* own = level.m_Items.front();  // drawn first
    EXPECT_EQ(own->m_Name.rfind(room + "_", 0), 0u) << own->m_Name;
    EXPECT_EQ(own->m_pItemData, nullptr) << own->m_Name;
    for (const ZAVGameItem* item : level.m_Items) {
      if (item->m_Name == room) {  // the room's "$" layer: its animated scene, no picture
        EXPECT_NE(item->m_pScene, nullptr);
        continue;
      }
      // Power-of-two pictures that hold the layer's rectangle.
      const auto [w, h] = PictureSize(item->m_ImagePath);
      EXPECT_TRUE(IsPow2(w) && IsPow2(h)) << item->m_ImagePath << " " << w << " x " << h;
      EXPECT_GE(w, static_cast<int>(item->m_Sprite.m_Size.x * 1024.0f + 0.5f)) << item->m_ImagePath;
      EXPECT_GE(h, static_cast<int>(item->m_Sprite.m_Size.y * 768.0f + 0.5f)) << item->m_ImagePath;
      if (item != own) {
        EXPECT_NE(item->m_pItemData, nullptr) << item->m_Name;
        placed.insert(item->m_Name);
      }
    }
  }
  // The demo's five rooms and the tower's attic (played as a hidden-object room) hold at least
  // five layers each; its close-ups are there.
  for (const char* room : {"bedroom", "workshop", "garden", "cellar", "tower", "ho_tower"}) {
    EXPECT_GE(layers[room], 5u) << room;
  }
  for (const char* closeUp : {"cu001_item001", "cu001_item010", "cu001_item006", "cu001_item006b"}) {
    EXPECT_TRUE(layers.count(closeUp)) << closeUp;
  }
  // Every item that is not only carried lies in some room.
  for (const ItemData* item : db.GetItems())
    if (!item->IsVisible) {
      EXPECT_TRUE(placed.count(item->StringID)) << item->StringID;
    }
}

TEST_F(DemoData, TheTwelveCursorsAnimate) {
  for (int32_t kind = 0; kind < ZAVCursor::kKindCount; ++kind) {
    const std::string bytes = testenv::ReadFile(ZAVCursor::GetKindFile(kind));
    win::AnimatedCursor cursor;
    ASSERT_TRUE(win::DecodeAnimatedCursor(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), cursor))
        << kind;
    EXPECT_GT(cursor.frames.size(), 1u);
    EXPECT_EQ(cursor.frames[0].width, 32);
  }
}

// A minigame identifier names a kind the factory builds and a record of the minigame table.
::testing::AssertionResult Playable(const std::string& identifier) {
  const minigame::MinigameId id = minigame::SplitIdentifier(identifier);
  if (minigame::FindKind(id.kind) < 0) return ::testing::AssertionFailure() << "unknown kind " << id.kind;
  if (!RoomMinigameData::GetInstance().Find(id.param.empty() ? identifier : id.param))
    return ::testing::AssertionFailure() << "no minigame record for " << identifier;
  return ::testing::AssertionSuccess();
}

TEST_F(DemoData, RoomItemsAndTheReplayListOpenWhatExists) {
  ASSERT_TRUE(RoomMinigameData::GetInstance().Load());
  const std::regex minigame(R"(StartMinigame\('([^']+)'\))"), closeUp(R"(OpenCloseUp\('([^']+)'\))");
  std::smatch m;
  for (const ItemData* item : db.GetItems()) {
    SCOPED_TRACE(item->StringID);
    if (std::regex_search(item->SelectScript, m, minigame)) {
      EXPECT_TRUE(Playable(m[1]));
    }
    if (std::regex_search(item->SelectScript, m, closeUp)) {
      EXPECT_TRUE(fs::exists("rooms/" + m[1].str() + ".lua")) << m[1];
    }
  }
  // Every entry of the replay list is playable and has its button; every kind but the
  // hidden-object room (played over a room of the world) has an entry.
  const std::string console = testenv::ReadFile("scripts/console.lua");
  const std::string list = console.substr(console.find("REPLAY_MINIGAMES = {"));
  const std::string panel = testenv::ReadFile("ui/minigames.ui");
  ASSERT_TRUE(std::regex_search(list, m, std::regex(R"(REPLAY_SLOTS = (\d+))")));
  const int slots = std::stoi(m[1]);
  EXPECT_NE(panel.find("\"Replay" + std::to_string(slots) + "\""), std::string::npos);
  EXPECT_EQ(panel.find("\"Replay" + std::to_string(slots + 1) + "\""), std::string::npos);
  std::set<int32_t> kinds;
  int entries = 0;
  const std::string entriesText = list.substr(0, list.find("\n}\n"));
  const std::regex entry(R"re(Id = "([^"]+)")re");
  for (std::sregex_iterator it(entriesText.begin(), entriesText.end(), entry), end;
       it != end; ++it, ++entries) {
    SCOPED_TRACE((*it)[1].str());
    EXPECT_TRUE(Playable((*it)[1]));
    kinds.insert(minigame::FindKind(minigame::SplitIdentifier((*it)[1]).kind));
  }
  EXPECT_LT(entries, slots);  // a free button stays for one more entry
  for (int32_t kind = 0; kind < minigame::kKindCount; ++kind)
    if (kind != minigame::FindKind("hidden_object")) {
      EXPECT_TRUE(kinds.count(kind)) << minigame::kKindNames[kind];
    }
}

// The veil the scene editor draws over the room behind the scene it edits.
TEST(DemoPictures, TheSceneEditorsVeilIsThere) {
  const auto [w, h] = PictureSize(kData + "/framework/pause_bg.png");
  EXPECT_GT(w, 0);
  EXPECT_GT(h, 0);
}

// Textures are powers of two: a picture of other sides is padded, and drawn whole it shows the
// padding (shrunk into its rectangle). Pictures shown as a region name it in their panel or sprite file.
TEST(DemoPictures, EveryPictureHasPowerOfTwoSides) {
  std::vector<std::string> odd;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(kData)) {
    std::string ext = e.path().extension().string();
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (ext != ".png" && ext != ".jpg") continue;
    const auto [w, h] = PictureSize(e.path().string());
    if (!IsPow2(w) || !IsPow2(h))
      odd.push_back(fs::relative(e.path(), kData).string() + " " + std::to_string(w) + "x" + std::to_string(h));
  }
  EXPECT_TRUE(odd.empty()) << ::testing::PrintToString(odd);
}

// The empty info bar's gold clasps lie beside the text line, never under it: a text fading in
// over the bar shows no ornament through its letters.
TEST(DemoPictures, TheInfoBarsClaspsLeaveTheTextLineClear) {
  const std::string panel = testenv::ReadFile(kData + "/ui/game_screen.ui");
  // The text widget's place in the bar (fractions of the bar's width).
  const std::regex text(R"(Name = "info_bar_text",\s*Type = "Widget",\s*Pos = \{ ([0-9.]+), 0 \},\s*Size = \{ ([0-9.]+),)");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(panel, m, text));
  const double left = std::stod(m[1]), width = std::stod(m[2]);
  SDL_Surface* raw = IMG_Load((kData + "/ui_img/info_bar.png").c_str());
  ASSERT_NE(raw, nullptr);
  SDL_Surface* bar = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  ASSERT_NE(bar, nullptr);
  int under = 0, beside = 0;
  for (int y = 0; y < bar->h; ++y)
    for (int x = 0; x < bar->w; ++x) {
      const uint8_t alpha = static_cast<const uint8_t*>(bar->pixels)[size_t(y) * bar->pitch + size_t(x) * 4 + 3];
      if (alpha == 0) continue;
      const double fx = (x + 0.5) / bar->w;
      (fx > left && fx < left + width ? under : beside) += 1;
    }
  SDL_FreeSurface(bar);
  EXPECT_EQ(under, 0);
  EXPECT_GT(beside, 100);  // the clasps are there
}

// The journal's page of the keeper's notes shows the notes (a written sheet on the shelf), not the
// chest and its gold key of the first room.
TEST(DemoPictures, TheJournalsNotesPageShowsTheNotes) {
  SDL_Surface* raw = IMG_Load((kData + "/ui_img/journal_jn001_003.png").c_str());
  ASSERT_NE(raw, nullptr);
  SDL_Surface* page = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  ASSERT_NE(page, nullptr);
  auto near = [](const uint8_t* p, int r, int g, int b) {
    return std::abs(p[0] - r) < 20 && std::abs(p[1] - g) < 20 && std::abs(p[2] - b) < 20 && p[3] > 200;
  };
  int paper = 0, gold = 0;
  for (int y = 0; y < page->h; ++y)
    for (int x = 0; x < page->w; ++x) {
      const uint8_t* p = static_cast<const uint8_t*>(page->pixels) + size_t(y) * page->pitch + size_t(x) * 4;
      paper += near(p, 242, 230, 194);
      gold += near(p, 237, 199, 97);
    }
  SDL_FreeSurface(page);
  EXPECT_GT(paper, 8000);
  EXPECT_EQ(gold, 0);
}

// A line of a string table by its key ("" when missing).
std::string TextOf(const std::string& table, const std::string& key) {
  std::ifstream in(kData + "/localization/" + table);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(key + " = ", 0) == 0) return line.substr(key.size() + 3);
  return "";
}

// A text of a string table that says some parts and never others.
struct TextCase {
  const char* table;
  const char* key;
  std::vector<const char*> says;
  std::vector<const char*> never;
};

void ExpectTexts(const std::vector<TextCase>& cases) {
  for (const TextCase& c : cases) {
    SCOPED_TRACE(std::string(c.table) + " " + c.key);
    const std::string text = TextOf(c.table, c.key);
    for (const char* part : c.says) EXPECT_NE(text.find(part), std::string::npos) << text;
    for (const char* part : c.never) EXPECT_EQ(text.find(part), std::string::npos) << text;
  }
}

// What the player is told about skipping is what happens: a skipped puzzle counts as solved and
// is greyed in the replay list (the question says so, it does not promise a way back); help page
// 6 names the puzzles that have no skip button (locks, machines, searches: the combination
// close-ups, the experiment and the hidden-object room). The fairy's greeting holds true
// whether or not the chest was opened before it.
TEST(DemoTexts, SkippingAndTheFairysGreetingAreToldAsTheyHappen) {
  const std::vector<TextCase> cases = {
      {"english.txt", "SKIP_SUBGAME_WARNING_TXT", {"counts as solved", "cannot be played again"}, {"come back"}},
      {"german.txt", "SKIP_SUBGAME_WARNING_TXT", {"gel\\u00F6st", "nicht noch einmal"}, {"zur\\u00FCck", "zurück"}},
      {"english.txt", "HELP_6_TEXT", {"Locks, machines and searches", "skip button"}, {"If one is too hard"}},
      {"german.txt", "HELP_6_TEXT", {"Schl\\u00F6sser, Maschinen und Suchbilder", "\\u00DCberspringen"}, {"Ist eines zu schwer"}},
      {"english.txt", "STORY_rm001_fairy_2c", {"chest"}, {"locked"}},
      {"german.txt", "STORY_rm001_fairy_2c", {"Truhe"}, {"verschlossen"}},
  };
  ExpectTexts(cases);
}

// What stays true as the game goes on: the workshop's journal page tells of the clock as it was
// found, not as stopped for good; the well names the stone that stays and tells that its
// specials are no moves (its move check counts groups only).
TEST(DemoTexts, TheJournalAndTheWellSayWhatStaysTrue) {
  const std::vector<TextCase> cases = {
      {"english.txt", "JN002_001_BODY", {"When I came", "gear"}, {"has stopped"}},
      {"german.txt", "JN002_001_BODY", {"Als ich kam", "Zahnrad fehlte"}, {"ist um Mitternacht stehen geblieben"}},
      {"english.txt", "COLLAPSE_INSTRUCTIONS", {"grey stone frame"}, {}},
      {"german.txt", "COLLAPSE_INSTRUCTIONS", {"graue Steinrahmen"}, {}},
      {"english.txt", "COLLAPSE_HINT", {"Bombs, blades and paint pots", "not moves"}, {}},
      {"german.txt", "COLLAPSE_HINT", {"Bomben, Klingen und Farbt\\u00F6pfe", "keine Z\\u00FCge"}, {}},
  };
  ExpectTexts(cases);
}

// Undo and Back are two buttons side by side on the rune boards: no language names them alike.
TEST(DemoTexts, UndoAndBackHaveNamesOfTheirOwn) {
  for (const char* table : {"english.txt", "german.txt"}) {
    SCOPED_TRACE(table);
    const std::string undo = TextOf(table, "RJ_UNDO");
    EXPECT_FALSE(undo.empty());
    for (const char* other : {"BACK", "STORY_BACK", "RJ_EXIT"}) EXPECT_NE(undo, TextOf(table, other)) << other;
  }
}

}  // namespace
