/*
 * Tests for movers, the timed effects that Lua functions such as AddUIMove, AddUIHide,
 * AddUIScript, AddNumCounter, AddUIXFade, AddUIPan, AddUISine and the particle helpers attach to a
 * widget. Each test builds a root with one child w, published to Lua as "w", and a Lua counter
 * "hits" that end scripts change. Movers advance only when the root is ticked in 0.25 s steps. A
 * mover with zero delay spends its first tick waiting, applies its start value (p = 0) on the
 * next, and arrives and runs its end script on the tick that uses up its duration. Movers on one
 * widget run one after another, the next starting only once the previous one has left.
 */
#include "ui/ui_movers.h"

#include <gtest/gtest.h>

#include <memory>

#include "ui/ui_progress.h"
#include "ui_kinds_support.h"

namespace {

using math::Vec2;
using uitest::MakeWidget;
using uitest::Number;
using uitest::Do;

// With 0.25 s steps, a one-second duration spans four ticks and a half-second delay spans two.
constexpr float kDt = 0.25f;

class MoverTest : public ::testing::Test {
 protected:
  fakegfx::FakeGraphics g;
  std::unique_ptr<ui::UIWidget> root;
  ui::UIWidget* w = nullptr;

  void SetUp() override {
    uitest::Lua();
    // root is the top of the tree that Tick walks; w sits at (0.1, 0.1) with size (0.2, 0.1) under
    // it.
    root.reset(MakeWidget(nullptr, "root", Vec2(0.0f, 0.0f), Vec2(1.0f, 1.0f)));
    w = MakeWidget(root.get(), "w", Vec2(0.1f, 0.1f), Vec2(0.2f, 0.1f));
    uitest::SetGlobal("w", w);
    Do("hits = 0");
  }
  // Ticks the root rather than w, so movers advance the way they do in the whole widget tree.
  void Tick(int n = 1) {
    for (int i = 0; i < n; ++i) root->Tick(kDt);
  }
};

TEST_F(MoverTest, LuaMoveRunsOverItsDurationThenItsScript) {
  // Moves from (0, 0) to (0.5, 0.5) with no delay over one second. Tick 2 is p = 0 (x = 0) and
  // tick 3 is p = 0.25 (x = 0.125). Ticks 4 and 5 are p = 0.5 and 0.75 without the script, and
  // tick 6 arrives and runs it.
  Do("m = AddUIMove(w, 0, 1, Vec4(0, 0, 0.5, 0.5), 'hits = hits + 1')");
  ASSERT_FALSE(uitest::IsNil("m"));
  ASSERT_TRUE(w->HasMovers());
  Tick();  // the zero delay takes one tick
  EXPECT_FLOAT_EQ(w->GetPosition().x, 0.1f);
  Tick();  // first step at p = 0
  EXPECT_FLOAT_EQ(w->GetPosition().x, 0.0f);
  Tick();
  EXPECT_FLOAT_EQ(w->GetPosition().x, 0.125f);
  Tick(2);
  EXPECT_EQ(Number("hits"), 0);
  Tick();  // the duration runs out: arrival and the end script
  EXPECT_FLOAT_EQ(w->GetPosition().x, 0.5f);
  EXPECT_FLOAT_EQ(w->GetPosition().y, 0.5f);
  EXPECT_EQ(Number("hits"), 1);
  Tick(2);
  EXPECT_FALSE(w->HasMovers());
  EXPECT_EQ(Number("hits"), 1);
}

TEST_F(MoverTest, NilWidgetOrWrongKindBuildsNothing) {
  // A nil widget builds no mover, and UIMoveProgress on a widget that is not a progress bar builds
  // none either.
  Do("a = AddUIMove(nil, 0, 1, Vec4(0, 0, 1, 1), '') b = AddUIHide(nil) c = UIMoveProgress(w, 1, 0, 1, '')");
  EXPECT_TRUE(uitest::IsNil("a"));
  EXPECT_TRUE(uitest::IsNil("b"));
  EXPECT_TRUE(uitest::IsNil("c"));
  EXPECT_FALSE(w->HasMovers());
}

TEST_F(MoverTest, ScriptMoverRunsOnTheSecondTickAndLeavesAfter) {
  Do("AddUIScript(w, 'hits = hits + 1')");
  Tick();
  EXPECT_EQ(Number("hits"), 0);
  Tick();
  EXPECT_EQ(Number("hits"), 1);
  EXPECT_TRUE(w->HasMovers());
  Tick();
  EXPECT_FALSE(w->HasMovers());
}

// Two seconds would be eight ticks, yet the script has not run after nine and runs on the tenth;
// after that it never runs again and the mover is gone.
TEST_F(MoverTest, DelayScriptRunsOnceAfterItsTime) {
  Do("AddUIDelayScript(w, 2, 'hits = hits + 1')");
  Tick(9);
  EXPECT_EQ(Number("hits"), 0);
  Tick();
  EXPECT_EQ(Number("hits"), 1);
  Tick(4);
  EXPECT_EQ(Number("hits"), 1);
  EXPECT_FALSE(w->HasMovers());
}

TEST_F(MoverTest, NumberCounterCountsWithGroupedDigits) {
  // The counter goes from 0 to 1000 over one second and sets the text to "0" at once. Tick 3 is p
  // = 0.25, giving 250, and the end value is shown grouped as "1,000", with the script run once.
  Do("AddNumCounter(w, 0, 1, 0, 1000, 'hits = hits + 1')");
  EXPECT_EQ(w->GetText(), "0");
  Tick(3);
  EXPECT_EQ(w->GetText(), "250");
  Tick(4);
  EXPECT_EQ(w->GetText(), "1,000");
  EXPECT_EQ(Number("hits"), 1);

  // From equal to to: over on its first running tick.
  Do("AddNumCounter(w, 0, 5, 7, 7, 'hits = hits + 1')");
  // The first counter's removal takes up these ticks, and the second one is still waiting out its
  // delay during them.
  Tick(3);  // the old mover leaves, the new one waits out its delay
  Tick();
  EXPECT_EQ(w->GetText(), "7");
  EXPECT_EQ(Number("hits"), 2);
}

TEST_F(MoverTest, TwoMoversPlayOneAfterTheOther) {
  // The first move arrives at x = 0.2 on tick 4 (delay tick, p = 0, p = 0.5, arrival). The second
  // move's 0.5 s delay runs only after the first has left.
  Do("AddUIMove(w, 0, 0.5, Vec4(0, 0, 0.2, 0), 'hits = 1')");
  Do("AddUIMove(w, 0.5, 0.5, Vec4(0.2, 0, 0.4, 0), 'hits = 2')");
  Tick(4);
  EXPECT_EQ(Number("hits"), 1);
  EXPECT_FLOAT_EQ(w->GetPosition().x, 0.2f);
  Tick(3);  // the first leaves; the second's half-second delay starts only now
  EXPECT_FLOAT_EQ(w->GetPosition().x, 0.2f);
  Tick(4);
  EXPECT_EQ(Number("hits"), 2);
  EXPECT_FLOAT_EQ(w->GetPosition().x, 0.4f);
}

TEST_F(MoverTest, SetImageChangesTheImageAfterItsDelay) {
  // The image changes only after the 0.5 s delay has passed, on tick 4, and the script runs with
  // the change.
  Do("UISetImage(w, 0.5, 'ui_img/b.png', 'hits = hits + 1')");
  Tick(3);
  EXPECT_TRUE(w->GetStateImage(0).GetImageName().empty());
  Tick();
  EXPECT_EQ(w->GetStateImage(0).GetImageName(), "ui_img/b.png");
  EXPECT_EQ(Number("hits"), 1);
}

TEST_F(MoverTest, FadeTakesTheWidgetColourToTheTargetAlpha) {
  w->SetColor(1.0f, 0.5f, 0.0f, 1.0f);
  // Only the alpha byte may change; the red, green and blue bytes are kept to compare against.
  const uint32_t rgb = w->GetColor() & 0x00FFFFFFu;
  Do("AddUIXFade(w, 0, 1, Vec2(0, 1), '')");
  EXPECT_EQ(w->GetColor() >> 24, 0xFFu);  // nothing applied before the first step
  // Tick 2 applies p = 0, the start alpha 0; by tick 6 the fade has arrived at 1, written as 0xFF.
  Tick(2);
  EXPECT_EQ(w->GetColor() >> 24, 0u);
  EXPECT_EQ(w->GetColor() & 0x00FFFFFFu, rgb);
  Tick(4);
  EXPECT_EQ(w->GetColor() >> 24, 0xFFu);
  EXPECT_EQ(w->GetColor() & 0x00FFFFFFu, rgb);
}

TEST_F(MoverTest, ClearedMoversAreDroppedWithoutTheirEffects) {
  Do("AddUIMove(w, 0, 1, Vec4(0.5, 0.5, 0.6, 0.6), 'hits = 1')");
  Do("AddUIHide(w)");
  Do("AddUIScript(w, 'hits = 2')");
  Tick(3);
  // After three ticks the move is still at p = 0.25. Clearing drops all three movers without
  // applying their effects: the widget is never hidden, no script runs, and x stays short of 0.6.
  w->ClearMovers();
  Tick(10);
  EXPECT_FALSE(w->HasMovers());
  EXPECT_TRUE(w->GetIsVisible());
  EXPECT_EQ(Number("hits"), 0);
  EXPECT_LT(w->GetPosition().x, 0.6f);

  // A mover added after the clear runs normally.
  Do("AddUIHide(w)");
  Tick(2);
  EXPECT_FALSE(w->GetIsVisible());
}

TEST_F(MoverTest, PanMovesRelativeToWhereTheWidgetStartedWithItsChildren) {
  // Moving the root to (0.5, 0.25) puts w at (0.6, 0.35), so the pan has to start from that
  // position, not from the origin.
  root->SetPosition(Vec2(0.5f, 0.25f));
  ui::UIWidget* child = MakeWidget(w, "child", Vec2(0.05f, 0.0f), Vec2(0.01f, 0.01f));
  ASSERT_FLOAT_EQ(w->GetPosition().x, 0.6f);
  Do("AddUIPan(w, 0, 0.5, Vec2(0.2, 0.1), 'hits = 1')");
  Tick(2);  // p = 0: no jump
  EXPECT_FLOAT_EQ(w->GetPosition().x, 0.6f);
  EXPECT_FLOAT_EQ(w->GetPosition().y, 0.35f);
  Tick(3);
  EXPECT_EQ(Number("hits"), 1);
  EXPECT_FLOAT_EQ(w->GetPosition().x, 0.7f);
  EXPECT_FLOAT_EQ(w->GetPosition().y, 0.35f);
  // The child keeps its 0.05 offset from w through the pan, ending at 0.7 + 0.05 = 0.75.
  EXPECT_FLOAT_EQ(child->GetPosition().x, 0.75f);
}

TEST_F(MoverTest, SineWobblesUntilClearedThenReturnsToItsStart) {
  root->SetPosition(Vec2(0.5f, 0.0f));
  // With the root at x = 0.5, w starts at x 0.6. A quarter of a one-second period later the sine
  // is at full amplitude, 0.6 + 0.1 = 0.7.
  Do("AddUISine(w, Vec3(0.1, 1, 0), Vec3(0, 1, 0))");
  Tick();  // delay
  Tick();  // time 0.25: a quarter period, full amplitude
  EXPECT_NEAR(w->GetPosition().x, 0.7f, 1e-4f);
  Tick(40);
  EXPECT_TRUE(w->HasMovers());  // no end of its own
  w->ClearMovers();
  Tick(3);
  EXPECT_FALSE(w->HasMovers());
  // After clearing, the sine mover leaves and puts w back at its start, (0.6, 0.1).
  EXPECT_FLOAT_EQ(w->GetPosition().x, 0.6f);
  EXPECT_FLOAT_EQ(w->GetPosition().y, 0.1f);
}

TEST_F(MoverTest, ProgressMoverDrivesABar) {
  auto* bar = new ui::UIProgress(root.get(), "bar");
  bar->Create("bar", Vec2(0.0f, 0.0f), Vec2(0.1f, 0.1f));
  root->AddChild(bar);
  // The bar follows the same schedule as a zero-delay one-second move: p = 0.25 on tick 3 and 1 by
  // tick 6.
  ASSERT_NE(ui::AddUIMoveProgress(bar, 1.0f, 0.0f, 1.0f, ""), nullptr);
  Tick(3);
  EXPECT_FLOAT_EQ(bar->GetProgress(), 0.25f);
  Tick(3);
  EXPECT_FLOAT_EQ(bar->GetProgress(), 1.0f);
}

TEST_F(MoverTest, ParticleFadeInHoldsTheWidgetThenRunsItsScriptOnce) {
  MakeWidget(w, "label", Vec2(0.0f, 0.0f), Vec2(0.1f, 0.1f));
  // The start alpha 0 is applied when the mover is added, and the widget stays inactive with its
  // contents undrawn through three ticks. On tick 4 it becomes active and draws its contents, and
  // the end script runs once before the mover leaves.
  Do("AddUIPartFade(w, 0, 0.5, 0, 1, 'effects/none.p2d', 'hits = hits + 1')");
  EXPECT_EQ(w->GetColor() >> 24, 0u);  // the start alpha at once
  EXPECT_FALSE(w->GetIsActive());
  ASSERT_TRUE(w->HasMovers());
  EXPECT_FALSE(w->GetMovers().front()->m_bDrawContents);
  Tick(3);
  EXPECT_FALSE(w->GetIsActive());
  Tick();
  EXPECT_TRUE(w->GetIsActive());
  EXPECT_TRUE(w->GetMovers().front()->m_bDrawContents);
  Tick(8);
  EXPECT_FALSE(w->HasMovers());
  EXPECT_TRUE(w->GetIsActive());
  EXPECT_EQ(Number("hits"), 1);
}

TEST_F(MoverTest, ParticleZoomHidesTheWidgetAndGrowsItsPicture) {
  w->SetImage(0, "ui_img/a.png");
  // The zoom's own picture starts fully transparent, and the mover does not draw the widget's
  // image.
  auto* zoom = static_cast<ui::UIPartZoom*>(ui::AddUIPartZoom(w, 0.0f, 1.0f, true, "", "hits = hits + 1"));
  ASSERT_NE(zoom, nullptr);
  EXPECT_FALSE(zoom->m_bDrawImage);
  EXPECT_EQ(zoom->m_Picture.m_Color >> 24, 0u);
  Tick(4);  // p = 0.5
  EXPECT_FLOAT_EQ(zoom->m_Picture.m_Size.x, 0.1f);
  // At p = 0.5 the picture is half of w's 0.2 width, 0.1, and is centred on w: 0.1 + (0.2 - 0.1) /
  // 2 = 0.15.
  EXPECT_FLOAT_EQ(zoom->m_Picture.m_Pos.x, 0.15f);  // centred on the widget
  Tick(3);
  EXPECT_EQ(Number("hits"), 1);
  Tick(4);
  EXPECT_FALSE(w->HasMovers());
  EXPECT_EQ(Number("hits"), 1);
  EXPECT_TRUE(w->GetIsActive());
}

}  // namespace
