// The demo's cooking game on the offscreen device: its panel drawn through the render helpers,
// the previewed jar glowing, and a round answered by mouse clicks through the interface.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/random.h"
#include "minigame/minigame_factory.h"
#include "minigame/minigame_test_world.h"
#include "minigame/simon_says.h"
#include "minigame/zav_render_helper.h"
#include "support/demo_ui_pixels.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

namespace {

uint32_t Blue(uint32_t c) { return c & 0xFFu; }

class SimonSaysPixels : public testgfx::DemoUiPixelFixture {
 protected:
  // A pixel on the label of a jar, in screen pixels.
  uint32_t Label(ui::UIWidget* jar) {
    return At(static_cast<int>(jar->GetPosition().x * 1024.0f) + 21, static_cast<int>(jar->GetPosition().y * 768.0f) + 78);
  }
};

TEST_F(SimonSaysPixels, TheCookingPanelShowsTheSequenceAndTakesClicks) {
  math::Random::GetInstance().Seed(5);
  minigametest::TestWorld world;
  std::unique_ptr<ZAVMinigameBase> built(CreateMinigame("simonsays[ss011a]", &world));
  auto* game = dynamic_cast<ZAVMinigameSimonsays*>(built.get());
  ASSERT_NE(game, nullptr);
  ASSERT_EQ(game->m_Ingredients.size(), 5u);
  auto* root = new ZAVRenderHelper(game);
  ui::GetUIMan().InsertPanel(root);

  // The preview: the shown jar glows white over its label while the others keep their colour.
  int frames = 0;
  while (!(game->m_State == ZAVMinigameSimonsays::STATE_PREVIEW && game->m_PreviewAlpha == 255.0f) && frames++ < 200)
    Frame();
  ASSERT_LT(frames, 200);
  ASSERT_EQ(game->m_Sequence.size(), 1u);
  const int32_t shown = game->m_Sequence[0] - 1;
  const int32_t other = (shown + 1) % 5;
  EXPECT_GT(Blue(Label(game->m_Ingredients[shown])), 240u);
  EXPECT_LT(Blue(Label(game->m_Ingredients[other])), 215u);
  EXPECT_NE(At(512, 60), kBack);  // the panel's picture

  while (game->m_State != ZAVMinigameSimonsays::STATE_INPUT && frames++ < 400) Frame();
  ASSERT_EQ(game->m_State, ZAVMinigameSimonsays::STATE_INPUT);
  EXPECT_LT(Blue(Label(game->m_Ingredients[shown])), 215u);

  // A click on the jar through the interface answers the round.
  ui::UIWidget* jar = game->m_Ingredients[shown];
  const math::Vec2 centre = jar->GetPosition() + jar->GetSize() * 0.5f;
  const input::MouseButtonState left{0, 1, 1};
  ui::GetUIMan().ButtonDown(left, centre);
  ui::GetUIMan().ButtonUp(left, centre);
  EXPECT_EQ(game->m_Input, (std::vector<int32_t>{shown}));
  EXPECT_EQ(game->m_State, ZAVMinigameSimonsays::STATE_CORRECT_DELAY);
  EXPECT_TRUE(game->m_pCorrectAnswer->GetIsVisible());
  while (game->m_Length < 2 && frames++ < 600) Frame();
  EXPECT_EQ(game->m_Length, 2);
  EXPECT_TRUE(game->m_Bubbles[0]->GetIsVisible());

  delete root;
}

}  // namespace
