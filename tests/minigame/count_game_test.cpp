// The counting games driven headless with a fixed time step and a seeded generator: chimes in
// rounds of 3, 4 and 5, lit in their order and dark for the player's turn; goblin doors with the slit, lights, notes and eyes; mushrooms popping
// 1 to 6; the bounded search for a free hot spot.
#include "minigame/count_game_variants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "audio/audio_manager.h"
#include "audio/fake_audio.h"
#include "foundation/console.h"
#include "foundation/random.h"
#include "game/game_test_env.h"
#include "game/zav_audio_data.h"
#include "minigame/minigame_factory.h"
#include "minigame/minigame_test_world.h"
#include "support/fake_graphics.h"
#include "support/log_capture.h"
#include "ui/sprite_set.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

namespace {

class World : public minigametest::TestWorld {
 public:
  bool IsTextBubbleVisible() const override { return false; }
  void ShowTextBubble(float x, float y, const std::string& text, const std::string& portrait, float) override {
    bubbles.push_back(text + "@" + portrait);
  }
  std::vector<std::string> bubbles;
};

// n widgets named by the format, in a row from x = 0.05, 0.1 apart (in a column at x = 0.9
// when y is negative).
std::string Row(const char* format, int n, float y, const std::string& more) {
  std::string out;
  for (int i = 1; i <= n; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, format, i);
    const float x = y < 0.0f ? 0.9f : 0.05f + 0.1f * (i - 1);
    const float top = y < 0.0f ? 0.05f * i : y;
    out += "{ Name = '" + std::string(name) + "', Pos = {" + std::to_string(x) + ", " + std::to_string(top) +
           "}, Size = {0.06, 0.08}" + more + " },\n";
  }
  return out;
}

class CountGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gfx.loadWidth = 64;  // pictures of 0.0625 x 0.0833 of the screen
    gfx.loadHeight = 64;
    audio.SetBackEnd(&sound);
    audio.Init(ZAVAudioData::GetInstance(), false);
    math::Random::GetInstance().Seed(77);
    for (const char* name : {"ct014a_minidoor_001", "ct014a_minidoor_003", "ct008a_wrong_001"})
      ui::SpriteSet::GetInstance().CreateSprite(name, std::string(name) + ".png", 1, 0.1f, false, false, 0, 0, false);
    WriteChimesPanel("chime_%d");
    env.Write("ui/ct014a.ui", "Panel = { Name = 'ct014a', Size = {1, 1}, Children = {"
                              "{ Name = 'hot_spot_panel', Children = {" +
                                  Row("door_%d", 9, 0.4f, "") + "} }, { Name = 'lights_panel', Children = {" +
                                  Row("light_%d", 8, -1.0f, "") +
                                  "} }, { Name = 'slit_cover', Pos = {0.4, 0.2}, Size = {0.05, 0.02} },"
                                  "{ Name = 'sad_eye' }, { Name = 'happy_eye' }, { Name = 'text_bubbles' },"
                                  "{ Name = 'note_sound_root_name', Text = 'subgame_music_piano_' } } }");
    env.Write("ui/count_mushroom.ui", "Panel = { Name = 'count_mushroom', Size = {1, 1}, Children = {" +
                                          Row("hot_spot%d", 8, 0.5f, "") + Row("light%d", 6, 0.9f, "") +
                                          "{ Name = 'normal_image', MouseOff = 'm.png' },"
                                          "{ Name = 'highlight_image', MouseOff = 'mh.png' } } }");
  }
  void TearDown() override {
    audio.SetBackEnd(nullptr);
    ui::GetUIMan().Shutdown();
    ui::SpriteSet::GetInstance().Clear();
  }

  // The chimes' panel, its six chimes named by the format (Lua source, "%d" their number).
  void WriteChimesPanel(const char* chimeFormat) {
    env.Write("ui/ct009.ui", "Panel = { Name = 'ct009', Size = {1, 1}, Children = {"
                             "{ Name = 'hot_spot_panel', Children = {" +
                                 Row(chimeFormat, 6, 0.3f, ", MouseOff = 'chime.png'") +
                                 "} }, { Name = 'lights_panel', Children = {" + Row("l%d", 3, 0.9f, "") +
                                 "} }, { Name = 'portrait', Text = 'keeper' },"
                                 "{ Name = 'text_bubbles', Children = { { Name = 'text_bubble_1', Text = 'first' },"
                                 "{ Name = 'text_bubble_2', Text = 'second' }, { Name = 'Text_Bubble_3' } } },"
                                 "{ Name = 'note_sound_root_name', Text = 'subgame_music_metal_' },"
                                 "{ Name = 'round_scripts', Children = { { Name = 'order', Text = 'Order' },"
                                 "{ Name = 'lit', Text = 'Lit' }, { Name = 'turn', Text = 'Turn' },"
                                 "{ Name = 'early', Text = 'Early' } } } } }");
  }
  template <class Game>
  std::unique_ptr<Game> Build(const std::string& id) {
    std::unique_ptr<ZAVMinigameBase> built(CreateMinigame(id, &world));
    Game* game = dynamic_cast<Game*>(built.get());
    if (game) built.release();
    return std::unique_ptr<Game>(game);
  }
  // Frames of 1/20 s (update, then draw) until the condition holds; false after 5000 frames.
  static bool RunUntil(ZAVMinigameCountBase& game, const std::function<bool()>& done) {
    for (int i = 0; i < 5000; ++i) {
      if (done()) return true;
      game.Update(0.05f);
      game.Render(math::Vec2(0, 0), math::Vec2(1, 1));
    }
    return done();
  }
  static bool RunToInput(ZAVMinigameCountBase& game) {
    return RunUntil(game, [&] { return game.m_Phase == ZAVMinigameCountBase::PHASE_INPUT; });
  }
  // The item indices in click order.
  static std::vector<int32_t> InOrder(const ZAVMinigameCountBase& game) {
    std::vector<int32_t> out(game.m_Items.size());
    for (size_t i = 0; i < game.m_Items.size(); ++i) out[game.m_Items[i].order - 1] = static_cast<int32_t>(i);
    return out;
  }
  static math::Vec2 CentreOf(const ZAVMinigameCountBase& game, int32_t item) {
    return game.m_Items[item].position + math::Vec2(0.03f, 0.04f);
  }
  static void ExpectDistinctHotSpots(const ZAVMinigameCountBase& game) {
    std::set<int32_t> spots;
    for (const ZAVMinigameCountBase::CountItem& item : game.m_Items) spots.insert(item.hotSpot);
    EXPECT_EQ(spots.size(), game.m_Items.size());
  }
  int Plays(const std::string& name) const {
    int n = 0;
    for (const testaudio::Play& p : sound.plays) n += p.name == name;
    return n;
  }

  gametest::Env env{"count_game"};
  fakegfx::FakeGraphics gfx;
  testaudio::FakeAudio sound;
  audio::AudioManager& audio = *audio::AudioManager::GetInstance();
  World world;
};

TEST_F(CountGameTest, ChimesPlayRoundsOfThreeFourAndFive) {
  auto game = Build<ZAVMinigameCountChimes>("count_chimes");
  ASSERT_NE(game, nullptr);
  ASSERT_EQ(game->m_Chimes.size(), 6u);
  EXPECT_EQ(game->m_Lights.size(), 3u);
  EXPECT_TRUE(game->m_Chimes[0]->GetIsVisible());
  EXPECT_EQ(world.bubbles, (std::vector<std::string>{"first@keeper"}));
  // A chime outside the round is a wrong answer; the first round repeats its size.
  ASSERT_TRUE(RunToInput(*game));
  ASSERT_EQ(game->m_Items.size(), 3u);
  for (size_t h = 0; h < game->m_Chimes.size(); ++h) {
    if (game->FindItemOfHotSpot(static_cast<int32_t>(h)) >= 0) continue;
    game->m_Chimes[h]->FireEvent(ui::EVENT_LMB_RELEASE);
    break;
  }
  EXPECT_EQ(game->m_Phase, ZAVMinigameCountBase::PHASE_WRONG_DELAY);
  EXPECT_EQ(Plays("subgame_sequence_wrong"), 0);  // the chimes answer silently
  for (int size : {3, 4, 5}) {
    SCOPED_TRACE(size);
    sound.plays.clear();
    ASSERT_TRUE(RunToInput(*game));
    ASSERT_EQ(game->m_Items.size(), size_t(size));
    ExpectDistinctHotSpots(*game);
    for (int32_t i : InOrder(*game)) {
      game->m_Chimes[game->m_Items[i].hotSpot]->FireEvent(ui::EVENT_LMB_RELEASE);
      game->m_Chimes[game->m_Items[i].hotSpot]->FireEvent(ui::EVENT_LMB_RELEASE);  // a second click is ignored
    }
    EXPECT_EQ(game->m_Phase, ZAVMinigameCountBase::PHASE_CORRECT_DELAY);
    for (int order = 1; order <= size; ++order)
      EXPECT_EQ(Plays("subgame_music_metal_" + std::to_string(order % 7 + 1)), 1) << order;
  }
  ASSERT_TRUE(RunUntil(*game, [&] { return game->m_bSolved; }));
  EXPECT_EQ(game->m_Count, 6);
  // The failed first round's bubble is not shown again; round 2's shows once.
  EXPECT_EQ(world.bubbles, (std::vector<std::string>{"first@keeper", "second@keeper"}));
}

// The chimes lit red, frame by frame: the ones of a round light up one after another in the
// order they are to be struck, and all go dark for the player's turn.
TEST_F(CountGameTest, ChimesShowTheirOrderOneAfterAnotherThenGoDark) {
  auto game = Build<ZAVMinigameCountChimes>("count_chimes");
  ASSERT_NE(game, nullptr);
  // The chimes drawn red in a frame, by the left edge of their glow.
  auto redChimes = [&] {
    std::set<int32_t> lit;
    for (const fakegfx::DrawCall& d : gfx.draws) {
      if (d.vertices.empty() || d.vertices[0].colour != 0xFFFF0000u) continue;
      for (size_t h = 0; h < game->m_Chimes.size(); ++h)
        if (std::abs(fakegfx::MinX(d) - game->m_Chimes[h]->GetPosition().x * 1024.0f) < 2.0f) lit.insert(int32_t(h));
    }
    return lit;
  };
  std::vector<int32_t> shown;  // the chimes in the order they lit up
  std::set<int32_t> before;
  ASSERT_TRUE(RunUntil(*game, [&] {
    const std::set<int32_t> lit = redChimes();
    gfx.draws.clear();
    for (int32_t h : lit)
      if (!before.count(h)) shown.push_back(h);
    before = lit;
    // Scripts are told the order shows exactly while a chime is drawn lit.
    EXPECT_EQ(game->IsShowingOrder(), !lit.empty());
    return game->m_Phase == ZAVMinigameCountBase::PHASE_INPUT;
  }));
  std::vector<int32_t> order;
  for (int32_t i : InOrder(*game)) order.push_back(game->m_Items[i].hotSpot);
  EXPECT_EQ(shown, order);
  game->Render(math::Vec2(0, 0), math::Vec2(1, 1));
  EXPECT_TRUE(redChimes().empty());
  EXPECT_FALSE(game->IsShowingOrder());
}

// The scripts named in the panel hear of each round's moments; a strike before the player's turn
// (while the order shows, or between rounds) is let go by and told to them.
TEST_F(CountGameTest, ChimesTellTheScriptsTheOrderTheTurnAndEarlyStrikes) {
  console::Console::GetInstance().Init("scripts/no_console_here.lua");
  console::Console::GetInstance().Do(
      "told = '' function Order(n) told = told .. 'order ' .. n .. ';' end "
      "function Lit(c, i, n) told = told .. 'lit ' .. c .. ' ' .. i .. '/' .. n .. ';' end "
      "function Turn(n) told = told .. 'turn ' .. n .. ';' end "
      "function Early(c) told = told .. 'early ' .. c .. ';' end");
  auto game = Build<ZAVMinigameCountChimes>("count_chimes");
  ASSERT_NE(game, nullptr);
  auto told = [] {
    const std::string t = gametest::ConsoleString("told");
    console::Console::GetInstance().Do("told = ''");
    return t;
  };
  auto name = [&](int32_t item) { return game->m_Chimes[game->m_Items[item].hotSpot]->GetName(); };
  auto strike = [&](int32_t item) { game->m_Chimes[game->m_Items[item].hotSpot]->FireEvent(ui::EVENT_LMB_RELEASE); };
  EXPECT_EQ(told(), "order 3;");
  const std::vector<int32_t> order = InOrder(*game);
  // Struck while the order shows: let go by, the round unchanged.
  ASSERT_TRUE(RunUntil(*game, [&] { return game->m_PreviewIndex == 1; }));
  strike(order[0]);
  EXPECT_EQ(game->m_Phase, ZAVMinigameCountBase::PHASE_PREVIEW);
  EXPECT_FALSE(game->m_Items[order[0]].clicked);
  EXPECT_EQ(told(), "lit " + name(order[0]) + " 1/3;lit " + name(order[1]) + " 2/3;early " + name(order[0]) + ";");
  ASSERT_TRUE(RunToInput(*game));
  EXPECT_EQ(told(), "lit " + name(order[2]) + " 3/3;turn 3;");
  // The turn: strikes are judged, and told nothing more.
  for (int32_t i : order) strike(i);
  EXPECT_EQ(game->m_Phase, ZAVMinigameCountBase::PHASE_CORRECT_DELAY);
  EXPECT_EQ(told(), "");
  // Right after the solved round: let go by, and the next round is one longer.
  strike(order[0]);
  EXPECT_EQ(told(), "early " + name(order[0]) + ";");
  ASSERT_TRUE(RunUntil(*game, [&] { return game->m_Phase == ZAVMinigameCountBase::PHASE_PREVIEW; }));
  EXPECT_EQ(told(), "order 4;");
  EXPECT_EQ(game->m_Items.size(), 4u);
}

// A chime's name reaches the scripts as it is, whatever bytes it holds.
TEST_F(CountGameTest, ChimeNamesReachTheScriptsIntact) {
  WriteChimesPanel("c\\r\\t\\1\\'\"%d");  // c, CR, tab, byte 1, both quotes, the number
  console::Console::GetInstance().Init("scripts/no_console_here.lua");
  console::Console::GetInstance().Do(
      "told = '' function Lit(c, i) told = told .. 'lit ' .. c .. ' ' .. i .. ';' end "
      "function Early(c) told = told .. 'early ' .. c .. ';' end function Order() end function Turn() end");
  auto game = Build<ZAVMinigameCountChimes>("count_chimes");
  ASSERT_NE(game, nullptr);
  ASSERT_EQ(game->m_Chimes.size(), 6u);
  EXPECT_EQ(game->m_Chimes[0]->GetName(), "c\r\t\x01'\"1");
  auto name = [&](int32_t item) { return game->m_Chimes[game->m_Items[item].hotSpot]->GetName(); };
  const std::vector<int32_t> order = InOrder(*game);
  ASSERT_TRUE(RunUntil(*game, [&] { return game->m_PreviewIndex == 1; }));
  game->m_Chimes[game->m_Items[order[0]].hotSpot]->FireEvent(ui::EVENT_LMB_RELEASE);
  EXPECT_EQ(gametest::ConsoleString("told"),
            "lit " + name(order[0]) + " 1;lit " + name(order[1]) + " 2;early " + name(order[0]) + ";");
}

// A script may keep the game it was given: once the game is gone, a call on it is a script
// error, not a reading of freed memory.
TEST_F(CountGameTest, ACountGameKeptByAScriptIsGoneWithIt) {
  console::Console& console = console::Console::GetInstance();
  console.Init("scripts/no_console_here.lua");
  ZAVMinigameCountBase::RegisterLuaBindings(console.GetLuaState());
  auto game = Build<ZAVMinigameCountChimes>("count_chimes");
  ASSERT_NE(game, nullptr);
  console.Do("kept = GetCountGame() shown = tostring(kept:IsShowingOrder())");
  EXPECT_EQ(gametest::ConsoleString("shown"), "false");
  game.reset();
  console.Do("shown = tostring(GetCountGame()) .. ' ' .. tostring((pcall(function() return kept:IsShowingOrder() end)))");
  EXPECT_EQ(gametest::ConsoleString("shown"), "nil false");
}

TEST_F(CountGameTest, GoblinDoorsSlitLightsNotesAndEyes) {
  auto game = Build<ZAVMinigameCountGoblin>("count_goblin[anything]");
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->m_pPanel->GetName(), "ct014a");
  ASSERT_EQ(game->m_HotSpots.size(), 9u);
  EXPECT_FLOAT_EQ(game->m_SlitFullWidth, 0.05f);
  EXPECT_FLOAT_EQ(game->m_pSlitCover->GetSize().x, 0.0f);
  EXPECT_FALSE(game->m_pSadEye->GetIsVisible());
  const float lightX = game->m_Lights[0]->GetPosition().x;
  // The slit opens over 50 updates after the start delay before the doors light up.
  sound.plays.clear();
  ASSERT_TRUE(RunUntil(*game, [&] { return game->m_Phase == ZAVMinigameCountBase::PHASE_PREVIEW; }));
  EXPECT_FLOAT_EQ(game->m_SlitWidth, 0.05f);
  // Door k of a round sounds note k mod 6 + 1 in the preview.
  auto playRound = [&](bool right) {
    EXPECT_TRUE(RunToInput(*game));
    EXPECT_EQ(game->m_SlitWidth, 0.0f);  // closed again
    ExpectDistinctHotSpots(*game);
    const int count = static_cast<int>(game->m_Items.size());
    for (int note = 1; note <= 6; ++note)
      EXPECT_EQ(Plays("subgame_music_piano_" + std::to_string(note)), (count + 6 - note) / 6) << note;
    sound.plays.clear();
    // A door outside the round changes nothing.
    for (size_t h = 0; h < game->m_HotSpots.size(); ++h) {
      if (game->FindItemOfHotSpot(static_cast<int32_t>(h)) >= 0) continue;
      game->OnMouseDown(0, game->m_HotSpots[h] + math::Vec2(0.01f, 0.01f));
      break;
    }
    EXPECT_EQ(game->m_Phase, ZAVMinigameCountBase::PHASE_INPUT);
    std::vector<int32_t> order = InOrder(*game);
    if (!right) std::swap(order.front(), order.back());
    for (int32_t i : order) {
      game->OnMouseDown(0, CentreOf(*game, i));
      if (game->m_Phase != ZAVMinigameCountBase::PHASE_INPUT) break;
    }
    sound.plays.clear();
  };
  for (int round = 1; round <= 3; ++round) playRound(true);
  EXPECT_TRUE(game->m_pHappyEye->GetIsVisible());
  ASSERT_TRUE(RunToInput(*game));
  EXPECT_EQ(game->m_Items.size(), 4u);
  EXPECT_FALSE(game->m_pHappyEye->GetIsVisible());
  // Three net right rounds: three lights slid out by 0.04, the others stay.
  EXPECT_FLOAT_EQ(game->m_Lights[2]->GetPosition().x, game->m_LightsMaxX);
  EXPECT_FLOAT_EQ(game->m_Lights[3]->GetPosition().x, lightX);
  EXPECT_NEAR(game->m_LightsMaxX - lightX, 0.04f, 1e-6f);
  playRound(false);
  EXPECT_EQ(game->m_Phase, ZAVMinigameCountBase::PHASE_WRONG_DELAY);
  EXPECT_TRUE(game->m_pSadEye->GetIsVisible());
  for (int i = 0; i < 39; ++i) game->Update(0.05f);  // the 2 s delay
  EXPECT_TRUE(game->m_pSadEye->GetIsVisible());
  ASSERT_TRUE(RunToInput(*game));
  EXPECT_EQ(game->m_Items.size(), 3u);
  EXPECT_EQ(game->m_Round, 3);
  for (int doors = 3; doors <= 8; ++doors) playRound(true);
  ASSERT_TRUE(RunUntil(*game, [&] { return game->m_bSolved; }));
  EXPECT_EQ(game->m_Count, 9);
}

TEST_F(CountGameTest, MushroomsPopOneToSix) {
  testenv::LogCapture log;
  auto game = Build<ZAVMinigameCountMushroom>("count_mushroom");
  ASSERT_NE(game, nullptr);
  ASSERT_EQ(game->m_HotSpots.size(), 8u);
  ASSERT_EQ(game->m_Lights.size(), 6u);
  // The first number missing ends each list and is logged.
  EXPECT_TRUE(log.Has("Can't find widget hot_spot9in panel count_mushroom")) << log.All();
  EXPECT_TRUE(log.Has("Can't find widget light7in panel count_mushroom")) << log.All();
  EXPECT_NEAR(game->m_MushroomSize.x, 0.0625f, 1e-6f);
  for (int size = 1; size <= 6; ++size) {
    SCOPED_TRACE(size);
    ASSERT_TRUE(RunToInput(*game));
    EXPECT_EQ(Plays("subgame_match_deal_soft"), size);
    EXPECT_FLOAT_EQ(game->m_PopScale, 1.0f);  // grown to 1.3, settled back to 1
    for (int i = 0; i < 6; ++i) EXPECT_EQ(game->m_Lights[i]->GetIsVisible(), i < size - 1) << i;
    ASSERT_EQ(game->m_Items.size(), size_t(size));
    ExpectDistinctHotSpots(*game);
    const std::vector<int32_t> order = InOrder(*game);
    const math::Vec2 corner = game->m_Items[order[0]].position;
    game->OnMouseDown(0, corner);  // the top-left edge is outside
    EXPECT_EQ(game->m_Expected, 1);
    game->OnMouseDown(0, corner + game->m_MushroomSize);  // the bottom-right edge is inside
    EXPECT_EQ(game->m_Expected, 2);
    for (size_t k = 1; k < order.size(); ++k) game->OnMouseDown(0, CentreOf(*game, order[k]));
    EXPECT_EQ(Plays("subgame_piece_soft"), size);
    EXPECT_EQ(game->m_Phase, ZAVMinigameCountBase::PHASE_CORRECT_DELAY);
    sound.plays.clear();
  }
  ASSERT_TRUE(RunUntil(*game, [&] { return game->m_bSolved; }));
}

TEST_F(CountGameTest, AWrongMushroomShowsTheWrongIconAndShrinksTheNextRound) {
  auto game = Build<ZAVMinigameCountMushroom>("count_mushroom");
  ASSERT_NE(game, nullptr);
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(RunToInput(*game));
    for (int32_t k : InOrder(*game)) game->OnMouseDown(0, CentreOf(*game, k));
  }
  ASSERT_TRUE(RunToInput(*game));
  ASSERT_EQ(game->m_Items.size(), 3u);
  game->OnMouseDown(0, math::Vec2(0.99f, 0.01f));  // between mushrooms
  EXPECT_EQ(game->m_Phase, ZAVMinigameCountBase::PHASE_INPUT);
  const int32_t second = InOrder(*game)[1];
  game->OnMouseDown(0, CentreOf(*game, second));
  EXPECT_EQ(game->m_Phase, ZAVMinigameCountBase::PHASE_WRONG_DELAY);
  const math::Vec2 icon = game->m_Items[second].position + math::Vec2(0.051f, 0.09f);
  EXPECT_FLOAT_EQ(game->m_WrongIcon.m_Pos.x, icon.x);
  EXPECT_FLOAT_EQ(game->m_WrongIcon.m_Pos.y, icon.y);
  ASSERT_TRUE(RunToInput(*game));
  EXPECT_EQ(game->m_Items.size(), 2u);
  EXPECT_EQ(game->m_Round, 2);
}

TEST_F(CountGameTest, WithoutAWorldTheReplayedGamesPlayTheSame) {
  for (const char* id : {"count_chimes", "count_goblin", "count_mushroom"}) {
    SCOPED_TRACE(id);
    std::unique_ptr<ZAVMinigameBase> built(CreateMinigame(id, nullptr));
    auto* game = dynamic_cast<ZAVMinigameCountBase*>(built.get());
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(RunToInput(*game));
    for (int32_t i : InOrder(*game)) game->OnHotSpotClicked(i);
    EXPECT_EQ(game->m_Phase, ZAVMinigameCountBase::PHASE_CORRECT_DELAY);
  }
}

TEST_F(CountGameTest, PickingAFreeHotSpotIsBounded) {
  auto game = Build<ZAVMinigameCountMushroom>("count_mushroom");
  ASSERT_NE(game, nullptr);
  game->m_Count = 12;  // more than the eight hot spots
  game->m_Target = 20;
  game->NewRound();
  EXPECT_EQ(game->m_Items.size(), 8u);
  ExpectDistinctHotSpots(*game);
  EXPECT_EQ(game->PickFreeHotSpot(), -1);
  game->m_HotSpots.clear();
  game->m_Items.clear();
  EXPECT_EQ(game->PickFreeHotSpot(), -1);
}

}  // namespace
