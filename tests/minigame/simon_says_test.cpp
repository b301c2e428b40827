// The sequence games driven headless with a fixed time step and a seeded generator: cooking
// rounds of 1 to 5 items, a wrong click replaying the same length, the harp's click block and
// the ballerina's single round of five.
#include "minigame/simon_says.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "audio/audio_manager.h"
#include "audio/fake_audio.h"
#include "foundation/random.h"
#include "game/game_test_env.h"
#include "game/zav_audio_data.h"
#include "minigame/minigame_factory.h"
#include "minigame/minigame_test_world.h"
#include "minigame/simon_says_harp.h"
#include "support/fake_graphics.h"
#include "support/log_capture.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

namespace {

// A test world whose HUD text bubble the test switches on and off; while the bubble shows, the
// game takes no clicks.
class World : public minigametest::TestWorld {
 public:
  bool IsTextBubbleVisible() const override { return textBubble; }
  bool textBubble = false;
};

// Three ingredients with their falling pictures, four round bubbles and the turn indicators.
std::string Panel(const std::string& name, const std::string& extra) {
  // Builds a panel file with three ingredients, their unbottled pictures, four round bubbles, the
  // two turn indicators and the answer marks; extra adds widgets that change how a game plays,
  // such as highlight_disabled or submit_button.
  return "Panel = { Name = '" + name + R"(', Size = {1, 1}, Children = {
    { Name = 'ingredients_panel', Pos = {0, 0.6}, Size = {1, 0.3}, Children = {
      { Name = 'ingredient_1', Pos = {0.1, 0.7}, Size = {0.1, 0.1}, MouseOff = 'a.png', MouseOver = 'a_lit.png' },
      { Name = 'ingredient_2', Pos = {0.45, 0.7}, Size = {0.1, 0.1}, MouseOff = 'b.png', MouseOver = 'b_lit.png' },
      { Name = 'ingredient_3', Pos = {0.8, 0.7}, Size = {0.1, 0.1}, MouseOff = 'c.png', MouseOver = 'c_lit.png' } } },
    { Name = 'ingredients_unbottled_panel', Children = {
      { Name = 'u1', MouseOff = 'ua.png' }, { Name = 'u2', MouseOff = 'ub.png' }, { Name = 'u3', MouseOff = 'uc.png' } } },
    { Name = 'bubbles_panel', Children = { { Name = 'b1' }, { Name = 'b2' }, { Name = 'b3' }, { Name = 'b4' } } },
    { Name = 'turn_indicator_panel', Children = { { Name = 'player_turn' }, { Name = 'preview_turn' } } },
    { Name = 'correct_answer' }, { Name = 'wrong_answer' },
    { Name = 'note_sound_root_name', Text = 'subgame_music_piano_' },)" +
         extra + " } }";
}

// Sends sound to a fake back end that records every play, seeds the generator, and writes the
// panels of the cooking game, the harp, the ballerina and a game with a submit button.
class SimonSaysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    audio.SetBackEnd(&sound);
    audio.Init(ZAVAudioData::GetInstance(), false);
    math::Random::GetInstance().Seed(1234);
    env.Write("ui/ss011a.ui", Panel("ss011a", ""));
    env.Write("ui/ss018a.ui", Panel("ss018a", ""));
    env.Write("ui/ss003a.ui", Panel("ss003a", "{ Name = 'highlight_disabled' },"));
    env.Write("ui/submitted.ui", Panel("submitted", "{ Name = 'submit_button', Pos = {0.4, 0.4}, Size = {0.2, 0.1} },"));
  }
  void TearDown() override {
    // The fake back end is a member of the fixture, so the audio manager, a singleton, is detached
    // from it before the fixture is destroyed.
    audio.SetBackEnd(nullptr);
    ui::GetUIMan().Shutdown();
  }

  // Frames of 1/20 s (update, then draw) until the condition holds; false after a minute.
  bool RunUntil(ZAVMinigameSimonsays& game, const std::function<bool()>& done) {
    // 1200 frames of 0.05 s make up the minute; the condition is checked before each frame and
    // once more after the last.
    for (int i = 0; i < 1200; ++i) {
      if (done()) return true;
      game.Update(0.05f);
      game.Render(math::Vec2(0, 0), math::Vec2(1, 1));
    }
    return done();
  }
  bool RunToInput(ZAVMinigameSimonsays& game) {
    return RunUntil(game, [&] { return game.m_State == ZAVMinigameSimonsays::STATE_INPUT; });
  }
  // Clicks an ingredient as the interface does: its release event.
  static void Click(ZAVMinigameSimonsays& game, int32_t index) {
    game.m_Ingredients[index]->FireEvent(ui::EVENT_LMB_RELEASE);
  }
  static void ClickSequence(ZAVMinigameSimonsays& game) {
    // Copied first, so the loop walks a fixed list even if a click leads the game to change its
    // sequence; the values are 1-based, hence v - 1.
    const std::vector<int32_t> sequence = game.m_Sequence;
    for (int32_t v : sequence) Click(game, v - 1);
  }
  int Notes(const std::string& root) const {
    int n = 0;
    // rfind from position 0 is a prefix test: with root "subgame_music_piano_", a play named
    // "subgame_music_piano_2" counts.
    for (const testaudio::Play& p : sound.plays) n += p.name.rfind(root, 0) == 0;
    return n;
  }
  int Plays(const std::string& name) const {
    int n = 0;
    for (const testaudio::Play& p : sound.plays) n += p.name == name;
    return n;
  }
  static int VisibleBubbles(const ZAVMinigameSimonsays& game) {
    int n = 0;
    for (ui::UIWidget* b : game.m_Bubbles) n += b->GetIsVisible();
    return n;
  }

  gametest::Env env{"simon_says"};
  fakegfx::FakeGraphics gfx;
  testaudio::FakeAudio sound;
  audio::AudioManager& audio = *audio::AudioManager::GetInstance();
  World world;
};

TEST_F(SimonSaysTest, CookingGrowsOneItemPerRoundAndTheFifthRoundSolves) {
  std::unique_ptr<ZAVMinigameBase> built(CreateMinigame("simonsays[SS011A]", &world));
  auto* game = dynamic_cast<ZAVMinigameSimonsays*>(built.get());
  ASSERT_NE(game, nullptr);
  ASSERT_EQ(dynamic_cast<ZAVMinigameSimonsaysHarp*>(game), nullptr);
  ASSERT_EQ(game->m_Ingredients.size(), 3u);
  EXPECT_EQ(game->m_NoteRoot, "subgame_music_piano_");
  EXPECT_FALSE(game->m_pCorrectAnswer->GetIsVisible());
  for (int round = 1; round <= 5; ++round) {
    SCOPED_TRACE(round);
    sound.plays.clear();
    ASSERT_TRUE(RunToInput(*game));
    ASSERT_EQ(game->m_Sequence.size(), size_t(round));
    EXPECT_EQ(game->m_Round, round);
    EXPECT_EQ(VisibleBubbles(*game), round - 1);
    EXPECT_EQ(Notes("subgame_music_piano_"), round - 1);  // the first item of a preview is silent
    ClickSequence(*game);
    EXPECT_EQ(game->m_Input.size(), size_t(round));
    EXPECT_EQ(game->m_State, ZAVMinigameSimonsays::STATE_CORRECT_DELAY);
    EXPECT_EQ(Plays("subgame_sequence_correct"), 1);
    Click(*game, 0);  // nothing is taken during the answer delay
    EXPECT_EQ(game->m_Input.size(), size_t(round));
    EXPECT_EQ(game->m_bSolved, false);
    // Waits out the correct-answer delay until the next, longer sequence is set; after round 5 the
    // game is solved instead.
    if (round < 5) { ASSERT_TRUE(RunUntil(*game, [&] { return game->m_Length == round + 1; })); }
  }
  ASSERT_TRUE(RunUntil(*game, [&] { return game->m_bSolved; }));
  EXPECT_EQ(game->m_State, ZAVMinigameSimonsays::STATE_IDLE);
  // One picture per click: 1 + 2 + 3 + 4 + 5 = 15 over the five rounds, and each has sounded by
  // the time the game is solved.
  ASSERT_EQ(game->m_Falling.size(), 15u);  // every click dropped its picture
  for (const ZAVMinigameSimonsays::FallingIngredient& f : game->m_Falling) EXPECT_TRUE(f.sounded);
}

TEST_F(SimonSaysTest, AWrongClickReplaysANewSequenceOfTheSameLength) {
  // Built and initialised directly on the cooking panel, without the factory.
  ZAVMinigameSimonsays game(&world, "ss011a", -1, 5, 1);
  game.Init();
  ASSERT_TRUE(RunToInput(game));
  ClickSequence(game);
  ASSERT_TRUE(RunToInput(game));
  ASSERT_EQ(game.m_Length, 2);
  ASSERT_EQ(VisibleBubbles(game), 1);
  world.textBubble = true;  // no clicks while the HUD's bubble shows
  Click(game, 0);
  EXPECT_TRUE(game.m_Input.empty());
  world.textBubble = false;
  // Sequence values run from 1 to 3, and v % 3 maps each to an index other than its own v - 1: 1
  // goes to 1, 2 to 2, 3 to 0.
  const int32_t wrong = game.m_Sequence[0] % 3;  // any other ingredient
  Click(game, wrong);
  EXPECT_FALSE(game.CheckSolution(true));
  EXPECT_EQ(game.m_State, ZAVMinigameSimonsays::STATE_WRONG_DELAY);
  EXPECT_TRUE(game.m_pWrongAnswer->GetIsVisible());
  EXPECT_EQ(Plays("subgame_sequence_wrong"), 1);
  // Over many replays the sequences differ while length, round and bubbles stay.
  std::set<std::vector<int32_t>> seen;
  // Each replay is answered wrong at once, so the length stays 2 while four draws from the seeded
  // generator are collected.
  for (int replay = 0; replay < 4; ++replay) {
    ASSERT_TRUE(RunToInput(game));
    EXPECT_EQ(game.m_Length, 2);
    EXPECT_EQ(game.m_Round, 2);
    EXPECT_EQ(game.m_Sequence.size(), 2u);
    EXPECT_EQ(VisibleBubbles(game), 1);
    seen.insert(game.m_Sequence);
    Click(game, game.m_Sequence[0] % 3);
  }
  EXPECT_GT(seen.size(), 1u);
}

TEST_F(SimonSaysTest, WithASubmitButtonTheCheckWaitsForIt) {
  ZAVMinigameSimonsays game(&world, "submitted", -1, 5, 1);
  game.Init();
  ASSERT_NE(game.m_pSubmitButton, nullptr);
  // The centre of submit_button, which spans 0.4 to 0.6 across and 0.4 to 0.5 down.
  const math::Vec2 submit(0.5f, 0.45f);
  ASSERT_TRUE(RunToInput(game));
  ClickSequence(game);
  // With a submit button a complete answer waits for the submit; round one has length 1, so the
  // next click is an extra one.
  EXPECT_EQ(game.m_State, ZAVMinigameSimonsays::STATE_INPUT);
  Click(game, 0);  // beyond the sequence's length: ignored
  EXPECT_EQ(game.m_Input.size(), 1u);
  game.OnMouseUp(0, submit);
  EXPECT_EQ(game.m_State, ZAVMinigameSimonsays::STATE_CORRECT_DELAY);
  ASSERT_TRUE(RunToInput(game));
  // Round two: the first item is right, and a submit at that point keeps the input open and
  // records that the last check passed.
  Click(game, game.m_Sequence[0] - 1);
  game.OnMouseUp(0, submit);  // right so far: nothing changes
  EXPECT_TRUE(game.m_bLastCheck);
  EXPECT_EQ(game.m_State, ZAVMinigameSimonsays::STATE_INPUT);
  // Taking the second value % 3 picks a wrong ingredient, so this submit fails.
  Click(game, game.m_Sequence[1] % 3);
  game.OnMouseUp(0, submit);
  EXPECT_EQ(game.m_State, ZAVMinigameSimonsays::STATE_WRONG_DELAY);
}

// Both turn indicators sit in the world's animation list while input is taken; deleting the game
// must take them out of it, and the later updates then run with nothing left in the list that
// points at the freed widgets.
TEST_F(SimonSaysTest, AGameDeletedWhileItsTurnFadesWaitLeavesThemNoWidget) {
  for (const char* id : {"simonsays[ss011a]", "simonsays[ss018a]"}) {
    SCOPED_TRACE(id);
    std::unique_ptr<ZAVMinigameBase> built(CreateMinigame(id, &world));
    auto* game = dynamic_cast<ZAVMinigameSimonsays*>(built.get());
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(RunToInput(*game));
    const ui::UIWidget* player = game->m_pPlayerTurn;
    const ui::UIWidget* preview = game->m_pPreviewTurn;
    ASSERT_TRUE(world.animations.HoldsWidget(player));
    ASSERT_TRUE(world.animations.HoldsWidget(preview));
    built.reset();  // the panel goes with the game
    EXPECT_FALSE(world.animations.HoldsWidget(player));
    EXPECT_FALSE(world.animations.HoldsWidget(preview));
    for (int i = 0; i < 20; ++i) world.animations.Update(0.05f);
  }
}

TEST_F(SimonSaysTest, HarpBlocksASecondClickWithinHalfASecond) {
  testenv::LogCapture log;
  std::unique_ptr<ZAVMinigameBase> built(CreateMinigame("simonsays[ss018a]", &world));
  auto* game = dynamic_cast<ZAVMinigameSimonsaysHarp*>(built.get());
  ASSERT_NE(game, nullptr);
  // The ss018a panel has no highlight_disabled widget: the lookup logs its miss, with the name and
  // "in" run together, and highlighting stays on.
  EXPECT_TRUE(log.Has("Can't find widget highlight_disabledin panel ss018a")) << log.All();
  EXPECT_EQ(game->m_MaxRounds, 5);
  EXPECT_EQ(game->m_StartCount, 1);
  EXPECT_TRUE(game->m_bHighlightEnabled);
  EXPECT_EQ(game->m_NormalImages, (std::vector<std::string>{"a.png", "b.png", "c.png"}));
  // Hovering shows no other picture.
  EXPECT_EQ(game->m_Ingredients[0]->GetStateImage(1).GetImageName(), "a.png");
  ASSERT_TRUE(RunToInput(*game));
  ClickSequence(*game);
  ASSERT_TRUE(RunToInput(*game));
  ASSERT_EQ(game->m_Length, 2);
  sound.plays.clear();
  const int32_t first = game->m_Sequence[0] - 1;
  Click(*game, first);
  // A harp click swaps in the highlight picture and plays the note named by the 1-based index.
  EXPECT_EQ(game->m_Ingredients[first]->GetStateImage(0).GetImageName(), game->m_HighlightImages[first]);
  EXPECT_EQ(Plays("subgame_music_piano_" + std::to_string(first + 1)), 1);
  Click(*game, game->m_Sequence[1] - 1);  // at once: blocked
  EXPECT_EQ(game->m_Input.size(), 1u);
  // Eleven steps of 0.05 s make 0.55 s, which passes the half-second block and brings back the
  // normal picture.
  for (int i = 0; i < 11; ++i) game->Update(0.05f);
  EXPECT_EQ(game->m_Ingredients[first]->GetStateImage(0).GetImageName(), game->m_NormalImages[first]);
  Click(*game, game->m_Sequence[1] - 1);
  EXPECT_EQ(game->m_Input.size(), 2u);
  EXPECT_EQ(game->m_State, ZAVMinigameSimonsays::STATE_CORRECT_DELAY);
  // The harp drops no falling pictures.
  EXPECT_TRUE(game->m_Falling.empty());
}

TEST_F(SimonSaysTest, BallerinaIsOneRoundOfFive) {
  std::unique_ptr<ZAVMinigameBase> built(CreateMinigame("simonsays[ss003a]", &world));
  auto* game = dynamic_cast<ZAVMinigameSimonsaysHarp*>(built.get());
  ASSERT_NE(game, nullptr);
  // The ss003a panel carries highlight_disabled.
  EXPECT_FALSE(game->m_bHighlightEnabled);
  ASSERT_TRUE(RunToInput(*game));
  EXPECT_EQ(game->m_Sequence.size(), 5u);
  EXPECT_EQ(Notes("subgame_music_piano_"), 5);  // every previewed item sounds
  // A wrong answer flashes for half a second, then five new items.
  Click(*game, game->m_Sequence[0] % 3);
  EXPECT_EQ(game->m_State, ZAVMinigameSimonsays::STATE_WRONG_DELAY);
  EXPECT_FLOAT_EQ(game->m_WrongPause, 0.5f);
  ASSERT_TRUE(RunToInput(*game));
  EXPECT_EQ(game->m_Sequence.size(), 5u);
  for (int32_t v : std::vector<int32_t>(game->m_Sequence)) {
    Click(*game, v - 1);
    // Each right click is followed by 0.55 s, so the half-second block never swallows the next
    // click.
    for (int i = 0; i < 11; ++i) game->Update(0.05f);
  }
  ASSERT_TRUE(RunUntil(*game, [&] { return game->m_bSolved; }));
  EXPECT_EQ(game->m_Round, 2);
  // No panel file is written for ss004a, and the factory returns null for it.
  EXPECT_EQ(CreateMinigame("simonsays[ss004a]", &world), nullptr);
}

}  // namespace
