// Progress bars, sliders and check boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "foundation/scripthelper.h"
#include "foundation/write_lua.h"
#include "support/test_env.h"
#include "ui/ui_checkbox.h"
#include "ui/ui_progress.h"
#include "ui/ui_slider.h"
#include "ui_kinds_support.h"

namespace {

using math::Vec2;
using uitest::Do;
using uitest::Number;
using uitest::Saved;
using uitest::Table;

using fakegfx::MaxX;
using fakegfx::MinX;
using fakegfx::MinY;

// Each test gets its own fake renderer and resets the shared Lua counters that the widget scripts
// increment.
class KindsTest : public ::testing::Test {
 protected:
  fakegfx::FakeGraphics g;
  void SetUp() override {
    uitest::Lua();
    Do("hits = 0 releases = 0");
  }
};

// ---------------------------------------------------------------- progress

TEST_F(KindsTest, ProgressFadeTypeFromTheFile) {
  // The explicit ProgressType wins over HorizProgress, names match whatever their case, and an
  // unknown name gives the same type as HorizProgress.
  struct Case {
    const char* table;
    int32_t type;
  } cases[] = {
      {"{}", 1},
      {"{HorizProgress = true}", 0},
      {"{HorizProgress = 1}", 0},
      {"{ProgressType = 'FADE_HORZ'}", 3},
      {"{ProgressType = 'fade_vert', HorizProgress = true}", 4},
      {"{ProgressType = 'sideways'}", 0},
  };
  for (const Case& c : cases) {
    // Labels any failure with the table being tested.
    SCOPED_TRACE(c.table);
    Table t(c.table);
    ui::UIProgress p(nullptr, "");
    EXPECT_TRUE(p.Load(t.Get()));
    EXPECT_EQ(p.GetFadeType(), c.type);
  }
}

TEST_F(KindsTest, ProgressValueIsClamped) {
  ui::UIProgress p(nullptr, "");
  // Values are clamped to 0..1 when set.
  p.SetProgress(1.7f);
  EXPECT_EQ(p.GetProgress(), 1.0f);
  p.SetProgress(-0.5f);
  EXPECT_EQ(p.GetProgress(), 0.0f);
  Table t("{Progress = 3, Flipped = 1}");
  p.Load(t.Get());
  // A loaded value is clamped too: 3 becomes 1.
  EXPECT_EQ(p.GetProgress(), 1.0f);
  EXPECT_TRUE(p.m_bFlipped);
  EXPECT_TRUE(p.m_bFlipFade);  // defaults to Flipped
}

// Sizes and values of the second draw, which is the full image drawn over the empty one.
struct BarDraw {
  size_t draws;
  float fullRight;  // right edge of the full image's quad, pixels
  float fullTop;
  uint32_t fullAlpha;
};

// The bar covers screen x 0.25 to 0.75 with both images set; draws are cleared just before
// rendering, so index 1 is the full image.
BarDraw DrawBar(fakegfx::FakeGraphics& g, const char* type, float progress, bool flipFade = false) {
  Table t(std::string("{Pos = {0.25, 0.25}, Size = {0.5, 0.5}, ProgressEmpty = 'e.png', ProgressFull = 'f.png', "
                      "ProgressType = '") +
          type + "'}");
  ui::UIProgress p(nullptr, "bar");
  p.Load(t.Get());
  p.m_bFlipFade = flipFade;
  p.SetProgress(progress);
  g.draws.clear();
  EXPECT_TRUE(p.Render(false));
  // The full-image fields stay zero when only one draw happened.
  BarDraw r{g.draws.size(), 0.0f, 0.0f, 0};
  if (g.draws.size() >= 2) {
    const auto& d = g.draws[1];
    r.fullRight = MaxX(d);
    r.fullTop = MinY(d);
    // The alpha is the top byte of the first vertex colour.
    r.fullAlpha = d.vertices[0].colour >> 24;
  }
  return r;
}

TEST_F(KindsTest, ProgressBarsClipOrFadeTheFullImage) {
  // 1024 x 768: the bar spans x 256..768, y 192..576.
  BarDraw d = DrawBar(g, "horz", 0.0f);
  EXPECT_EQ(d.draws, 1u);  // only the empty image
  d = DrawBar(g, "horz", 1.0f);
  ASSERT_EQ(d.draws, 2u);
  EXPECT_NEAR(d.fullRight, 768.5f, 1.0f);
  d = DrawBar(g, "horz", 0.5f);
  // Half progress clips the full image at 256 + 0.5 x 512 = 512 pixels, plus the half-pixel offset
  // the other checks show.
  EXPECT_NEAR(d.fullRight, 512.5f, 1.0f);
  d = DrawBar(g, "vert", 0.0f);
  ASSERT_EQ(d.draws, 2u);
  EXPECT_NEAR(d.fullTop, 192.5f, 1.0f);
  d = DrawBar(g, "vert", 1.0f);
  EXPECT_EQ(d.draws, 1u);
  d = DrawBar(g, "fade", 0.5f);
  ASSERT_EQ(d.draws, 2u);
  // A fade keeps the whole width and scales alpha: 0.5 x 255 = 127.5, truncated to 127.
  EXPECT_EQ(d.fullAlpha, 127u);
  EXPECT_NEAR(d.fullRight, 768.5f, 1.0f);
  d = DrawBar(g, "fade", 0.25f, true);
  // A flipped fade uses 1 - progress: 0.75 x 255 = 191.25, giving 191.
  EXPECT_EQ(d.fullAlpha, 191u);
}

TEST_F(KindsTest, ProgressFadeKeepsTheColourOfTheWidget) {
  ui::UIProgress p(nullptr, "bar");
  p.Create("bar", Vec2(0.0f, 0.0f), Vec2(0.5f, 0.5f));
  // Created without a load, so only the full image is set and exactly one draw is expected.
  p.m_FadeType = ui::UIProgress::FADE;
  p.SetFullImage("f.png");
  p.SetColor(1.0f, 0.0f, 0.0f, 1.0f);
  EXPECT_EQ(p.m_FullColor, 0xFFFF0000u);
  p.SetProgress(0.5f);
  g.draws.clear();
  p.Render(false);
  ASSERT_EQ(g.draws.size(), 1u);
  // The fade keeps the widget's red and replaces only alpha, 0x7F for half progress.
  EXPECT_EQ(g.draws[0].vertices[0].colour, 0x7FFF0000u);
}

TEST_F(KindsTest, ProgressSavesItsKeys) {
  ui::UIProgress p(nullptr, "bar");
  Table t("{ProgressType = 'fade_vert', ProgressFull = 'f.png'}");
  p.Load(t.Get());
  std::string s = Saved(p);
  EXPECT_NE(s.find("HorizProgress = 0,"), std::string::npos);
  EXPECT_NE(s.find("ProgressType = \"fade_vert\","), std::string::npos);
  // FlipFade is saved for a fade type; the vertical bar below saves no such key.
  EXPECT_NE(s.find("FlipFade = 0,"), std::string::npos);
  EXPECT_NE(s.find("ProgressFull = \"f.png\","), std::string::npos);
  // An image that was never set is not written.
  EXPECT_EQ(s.find("ProgressEmpty"), std::string::npos);
  // The Progress value is written before HorizProgress.
  EXPECT_LT(s.find("Progress ="), s.find("HorizProgress"));

  Table v("{ProgressType = 'vert'}");
  ui::UIProgress q(nullptr, "bar");
  q.Load(v.Get());
  s = Saved(q);
  EXPECT_EQ(s.find("FlipFade"), std::string::npos);
  EXPECT_NE(s.find("ProgressType = \"vert\","), std::string::npos);
}

// ---------------------------------------------------------------- sliders

class SliderTest : public KindsTest {
 protected:
  std::unique_ptr<ui::UIWidget> root;
  ui::UISlider* slider = nullptr;
  void SetUp() override {
    KindsTest::SetUp();
    // The loaded icon image is 64 x 32 pixels, 0.0625 of the 1024-pixel screen width.
    g.loadWidth = 64;  // 0.0625 of the screen width
    g.loadHeight = 32;
    root.reset(uitest::MakeWidget(nullptr, "root", Vec2(0.0f, 0.0f), Vec2(1.0f, 1.0f)));
    slider = new ui::UISlider(root.get(), "");
    // The slider spans x 0.25 to 0.75; each value change runs slider_change and each left release
    // runs lmb_release.
    Table t("{Name = 's', Pos = {0.25, 0.5}, Size = {0.5, 0.1}, SliderIcon = 'knob.png', SliderValue = 0, "
            "slider_change = 'hits = hits + 1', lmb_release = 'releases = releases + 1'}");
    slider->Load(t.Get());
    // root takes the slider as a child and frees it with the tree.
    root->AddChild(slider);
  }
};

TEST_F(SliderTest, IconIsCentredOnTheValue) {
  EXPECT_FLOAT_EQ(slider->GetSliderSize().x, 0.0625f);
  g.draws.clear();
  ASSERT_TRUE(slider->Render(false));
  ASSERT_FALSE(g.draws.empty());
  const auto& icon = g.draws.back();
  // Centred on the left edge (x = 256 px), half outside.
  EXPECT_NEAR(MinX(icon), 256.0f - 32.0f, 1.0f);
  EXPECT_NEAR(MaxX(icon), 256.0f + 32.0f, 1.0f);
}

TEST_F(SliderTest, DragMovesTheValueOnlyWhenItStartsOnTheSlider) {
  // A drag that starts off the slider is ignored even if it ends on it.
  EXPECT_FALSE(slider->OnDrag(Vec2(0.1f, 0.1f), Vec2(0.5f, 0.55f)));
  EXPECT_EQ(slider->GetSlider(), 0.0f);
  EXPECT_EQ(Number("hits"), 0);

  // Ending at x 0.5 gives (0.5 - 0.25) / 0.5 = 0.5.
  slider->OnDrag(Vec2(0.3f, 0.55f), Vec2(0.5f, 0.9f));
  EXPECT_FLOAT_EQ(slider->GetSlider(), 0.5f);
  EXPECT_EQ(Number("hits"), 1);
  // x 2.0 lies far past the right edge and clamps to 1.
  slider->OnDrag(Vec2(0.3f, 0.55f), Vec2(2.0f, 0.9f));
  EXPECT_EQ(slider->GetSlider(), 1.0f);
  // The drag end sets the value too: (0.375 - 0.25) / 0.5 = 0.25, the third change, and runs the
  // release script once.
  slider->OnDragEnd(Vec2(0.3f, 0.55f), Vec2(0.375f, 0.55f), nullptr);
  EXPECT_FLOAT_EQ(slider->GetSlider(), 0.25f);
  EXPECT_EQ(Number("hits"), 3);
  EXPECT_EQ(Number("releases"), 1);
}

TEST_F(SliderTest, HoldingSetsTheValueEveryFrame) {
  // (0.625 - 0.25) / 0.5 = 0.75; the change script runs on every hold even when the value stays
  // the same, and button 1 counts too.
  for (int i = 0; i < 3; ++i) slider->OnHold(Vec2(0.625f, 0.52f), 1);
  EXPECT_FLOAT_EQ(slider->GetSlider(), 0.75f);
  EXPECT_EQ(Number("hits"), 3);
  // An inactive slider ignores holding.
  slider->SetIsActive(false);
  slider->OnHold(Vec2(0.3f, 0.52f), 0);
  EXPECT_FLOAT_EQ(slider->GetSlider(), 0.75f);
}

TEST_F(SliderTest, VerticalSliderRunsTopToBottomAndReloadsItsIconSize) {
  auto* v = new ui::UIVerSlider(root.get(), "");
  Table t("{Name = 'v', Pos = {0.1, 0.2}, Size = {0.05, 0.4}, SliderIcon = 'knob.png', SliderValue = 7}");
  v->Load(t.Get());
  root->AddChild(v);
  // SliderValue 7 is clamped to 1 on load.
  EXPECT_EQ(v->GetSlider(), 1.0f);
  // The vertical slider reads y from its top: (0.3 - 0.2) / 0.4 = 0.25.
  v->OnHold(Vec2(0.12f, 0.3f), 0);
  EXPECT_FLOAT_EQ(v->GetSlider(), 0.25f);

  v->SetSliderSize(Vec2(0.2f, 0.2f));
  const std::string saved = Saved(*v);
  EXPECT_NE(saved.find("SliderSize"), std::string::npos);
  // Skips the "T = " prefix so the saved table body can be loaded again.
  Table again(saved.substr(saved.find('{')));
  ui::UIVerSlider reloaded(nullptr, "");
  reloaded.Load(again.Get());
  EXPECT_FLOAT_EQ(reloaded.GetSlider(), 0.25f);
  // The reloaded slider keeps its value, but its icon size comes from the image again, 0.0625, not
  // the saved 0.2.
  EXPECT_FLOAT_EQ(reloaded.GetSliderSize().x, 0.0625f);
}

TEST_F(SliderTest, ScriptsSeeTheKindsOwnClass) {
  uitest::SetGlobal("root", root.get());
  // The generic lookup already yields the slider's own class, so slider methods are callable on
  // it.
  Do("local s = root:GetWidgetByName('s') s:SetSlider(0.4) sv = s:GetSlider()");
  EXPECT_NEAR(Number("sv"), 0.4, 1e-6);
  // 3 is clamped to 1 when set from a script too.
  Do("root:GetSliderByName('s'):SetSlider(3) sv = root:GetWidgetByName('s'):GetSlider()");
  EXPECT_EQ(Number("sv"), 1.0);
  EXPECT_EQ(Number("hits"), 0);  // SetSlider fires nothing
}

// ---------------------------------------------------------------- check box

TEST_F(KindsTest, CheckBoxTogglesOnAnyReleaseWithSound) {
  uitest::SoundLog sounds;
  std::unique_ptr<ui::UIWidget> root(uitest::MakeWidget(nullptr, "root", Vec2(0.0f, 0.0f), Vec2(1.0f, 1.0f)));
  auto* box = new ui::UICheckBox(root.get(), "");
  Table t("{Name = 'c', Pos = {0.1, 0.1}, Size = {0.1, 0.1}, UV1 = {0.5, 0.5}, CheckedImg = 'on.png', "
          "UncheckedImg = 'off.png', lmb_release = 'releases = releases + 1'}");
  box->Load(t.Get());
  root->AddChild(box);
  EXPECT_FALSE(box->IsChecked());
  // UV1 from the table does not reach the checked image, whose UV1 x stays 0.
  EXPECT_FLOAT_EQ(box->GetStateImage(ui::UICheckBox::kCheckedImage).m_UV1.x, 0.0f);

  // Any button's release inside the box toggles it, runs the release script and plays one
  // "button_press" event; the call still returns false.
  EXPECT_FALSE(box->OnRelease(Vec2(0.15f, 0.15f), 1));  // the right button counts too
  EXPECT_TRUE(box->IsChecked());
  EXPECT_EQ(Number("releases"), 1);
  EXPECT_EQ(sounds.Events(), std::vector<std::string>{"button_press"});

  EXPECT_FALSE(box->OnRelease(Vec2(0.5f, 0.5f), 0));  // a miss changes nothing
  EXPECT_TRUE(box->IsChecked());
  // Setting the state directly plays no sound.
  box->SetChecked(false);
  EXPECT_EQ(sounds.Events().size(), 1u);

  g.draws.clear();
  box->SetChecked(true);
  ASSERT_TRUE(box->Render(false));
  ASSERT_EQ(g.draws.size(), 1u);
  // A checked box draws one quad, textured with the checked image.
  EXPECT_EQ(g.draws[0].texture, box->GetStateImage(ui::UICheckBox::kCheckedImage).GetImage());

  const std::string saved = Saved(*box);
  EXPECT_NE(saved.find("IsChecked = 1,"), std::string::npos);
  EXPECT_NE(saved.find("CheckedImg = \"on.png\","), std::string::npos);
}

TEST_F(KindsTest, ClonesKeepTheirKindAndValues) {
  ui::UIProgress p(nullptr, "p");
  p.m_FadeType = 2;
  p.SetProgress(0.3f);
  std::unique_ptr<ui::UIWidget> c(p.Clone());
  auto* pc = dynamic_cast<ui::UIProgress*>(c.get());
  ASSERT_NE(pc, nullptr);
  EXPECT_EQ(pc->GetFadeType(), 2);
  EXPECT_FLOAT_EQ(pc->GetProgress(), 0.3f);
  EXPECT_EQ(pc->GetKind(), ui::KIND_PROGRESS);
  // A clone's name starts with "Clone_".
  EXPECT_EQ(pc->GetName().rfind("Clone_", 0), 0u);

  ui::UICheckBox b(nullptr, "b");
  b.SetChecked(true);
  std::unique_ptr<ui::UIWidget> bc(b.Clone());
  ASSERT_NE(dynamic_cast<ui::UICheckBox*>(bc.get()), nullptr);
  EXPECT_TRUE(static_cast<ui::UICheckBox*>(bc.get())->IsChecked());
  // Two clones get different names.
  EXPECT_NE(bc->GetName(), c->GetName());
}

TEST_F(KindsTest, PanelFilesBuildTheKindsByType) {
  // Type names are matched whatever their case.
  Table t(R"({Name = 'Loading', Children = {
      {Name = 'LoadingProgress', Type = 'PROGRESS', ProgressType = 'horz'},
      {Name = 's', Type = 'slider'}, {Name = 'v', Type = 'VerSlider'}, {Name = 'c', Type = 'checkbox'}}})");
  std::unique_ptr<ui::UIWidget> panel(ui::CreateWidgetFromTable(t.Get(), nullptr));
  ASSERT_NE(panel, nullptr);
  auto* bar = dynamic_cast<ui::UIProgress*>(panel->GetProgressByName("LoadingProgress"));
  ASSERT_NE(bar, nullptr);
  EXPECT_NE(dynamic_cast<ui::UISlider*>(panel->GetSliderByName("s")), nullptr);
  EXPECT_NE(dynamic_cast<ui::UIVerSlider*>(panel->GetWidgetByName("v")), nullptr);
  // The typed slider lookup does not return the vertical kind, though the generic lookup does.
  EXPECT_EQ(panel->GetSliderByName("v"), nullptr);  // no typed getter for the vertical one
  EXPECT_NE(dynamic_cast<ui::UICheckBox*>(panel->GetCheckBoxByName("c")), nullptr);

  // The loading bar fills as loading advances (the application hands it total / maximum).
  bar->SetProgress(331.0f / 1323.0f);
  EXPECT_NEAR(bar->GetProgress(), 0.25f, 1e-3f);
  uitest::SetGlobal("panel", panel.get());
  // Scripts reach each kind's own methods through the generic lookup as well as the typed one.
  Do("local c = panel:GetWidgetByName('c') c:SetChecked(true) checked = c:IsChecked() and 1 or 0 "
     "panel:GetProgressByName('LoadingProgress'):SetProgress(0.5) "
     "panel:GetWidgetByName('v'):SetSliderSize(Vec2(0.1, 0.2)) "
     "panel:GetWidgetByName('v'):SetSlider(0.75) vs = panel:GetWidgetByName('v'):GetSlider()");
  EXPECT_EQ(Number("checked"), 1);
  EXPECT_FLOAT_EQ(Number("vs"), 0.75f);
  EXPECT_FLOAT_EQ(bar->GetProgress(), 0.5f);
  EXPECT_FLOAT_EQ(static_cast<ui::UIVerSlider*>(panel->GetWidgetByName("v"))->GetSliderSize().y, 0.2f);
}

}  // namespace
