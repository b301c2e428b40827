// The particle, figure, drag, multi-line and flex-effect widgets: panel keys, saving, the
// script classes, emission and pausing, figure placement, the drag clamp and scripts, and the
// multi-line cut and language change.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "foundation/mouse_manager.h"
#include "foundation/random.h"
#include "foundation/strman.h"
#include "graphics/font_manager.h"
#include "scene/part2d.h"
#include "ui/ui_biped_widget.h"
#include "ui/ui_drag_widget.h"
#include "ui/ui_multiline.h"
#include "ui/ui_part2dwidget.h"
#include "ui_kinds_support.h"

namespace {

using math::Vec2;
using uitest::Do;
using uitest::Saved;
using uitest::Table;

// Appends v as four bytes, lowest byte first, so 5 becomes 05 00 00 00.
void U32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(char(v >> (8 * i)));
}
// Writes one string record: its length in UTF-16 code units, a zero 32-bit word, then each unit
// low byte first, so u"ab" takes 4 + 4 + 4 = 12 bytes.
void Wide(std::string& out, const std::u16string& w) {
  U32(out, uint32_t(w.size()));
  U32(out, 0);
  for (char16_t c : w) {
    out.push_back(char(c & 0xFF));
    out.push_back(char(c >> 8));
  }
}
// Loads a string table of one key.
void LoadStrings(const std::u16string& key, const std::u16string& text) {
  // The in-memory table is the four-byte tag, then the key record, then the text record; loading
  // again with the same key makes later lookups see the new text, which the multi-line test relies
  // on.
  std::string bin = "bcol";
  Wide(bin, key);
  Wide(bin, text);
  // A fatal assertion inside a void helper returns only from this helper, so the calling test goes
  // on even if loading failed.
  ASSERT_TRUE(lang::StrMan::GetInstance().LoadFromMemory(reinterpret_cast<const uint8_t*>(bin.data()), bin.size(),
                                                         "strings.bin"));
}

// The fixture keeps one temporary directory for the whole suite, and gives each test a fresh fake
// renderer, a seeded random source and the grid font as the default font.
class EffectWidgetTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The directory is made once per suite, and the working directory moves into it so the
    // relative path 'effects/sparks.p2d' used by the panels resolves.
    s_dir = testenv::MakeTempDir("effect_widgets");
    ASSERT_EQ(chdir(s_dir.c_str()), 0);
    // One group of at most 50 particles, lifespan 5 to 5 s, equal min and max speed of (0, 0.1);
    // with GenRate as the period, ten 0.06 s ticks (0.6 s) allow up to 12 emissions and none
    // expire meanwhile.
    testenv::WriteFile(s_dir + "/effects/sparks.p2d",
                       "Part2D = { { Image = 'spark.png', MaxC = 50, GenRate = 0.05, Lifespan = { 5, 5 },"
                       " MinSpeed = { 0, 0.1 }, MaxSpeed = { 0, 0.1 } } }\n");
  }
  void SetUp() override {
    uitest::Lua();
    // A fixed seed makes the emitted particle positions repeat from run to run.
    math::Random::GetInstance().Seed(99);
    // Multi-line widgets measure text with the default font, so every test sees 10-pixel glyphs.
    FontManager::GetInstance().SetDefaultFont(&font);
  }
  void TearDown() override {
    FontManager::GetInstance().SetDefaultFont(nullptr);
    // The mouse manager is a process-wide singleton; a drag test that ends with the button down
    // would otherwise leak that state into the next test.
    input::MouseManager::GetInstance().ButtonUp(input::MOUSE_LEFT);
    // Shuts down the UI manager after each test, so no manager state carries over between tests.
    ui::GetUIMan().Shutdown();
  }


  // Set once by SetUpTestSuite and shared by every test and derived fixture.
  static std::string s_dir;
  fakegfx::FakeGraphics g;
  uitest::GridFont font;
};

std::string EffectWidgetTest::s_dir;

// ---------------------------------------------------------------- particles

TEST_F(EffectWidgetTest, ParticleWidgetEmitsOverItsRectangleAndPausesEmission) {
  // The rectangle spans x 0.2 to 0.3, which bounds the emitted x positions checked below.
  auto w = uitest::LoadKind<ui::UIPart2DWidget>("{ Pos = {0.2, 0.3}, Size = {0.1, 0.1}, Partsys = 'effects/sparks.p2d' }");
  part2d::Part2D* fx = w->GetPartsys();
  ASSERT_NE(fx, nullptr);
  ASSERT_EQ(fx->GroupC(), 1);
  part2d::PartGroup* group = fx->GetGroup(0);
  // With the 0.05 period, 0.6 s of ticks should have produced at least 9 particles.
  for (int i = 0; i < 10; ++i) w->Tick(0.06f);
  const int32_t live = group->GetLiveC();
  EXPECT_GE(live, 9);
  // Walks every slot up to the group's maximum, because living particles need not fill the first
  // slots in order.
  for (int i = 0; i < group->GetMaxC(); ++i) {
    const auto& p = group->GetParticles()[i];
    if (!p.m_Alive) continue;
    EXPECT_GE(p.m_Pos.x, 0.2f - 1e-6f);
    EXPECT_LE(p.m_Pos.x, 0.3f + 1e-6f);
  }
  // Pausing stops new emission only; living particles keep moving.
  w->SetPaused(true);
  // Slot 0 is read as a living particle; its y should grow by the 0.1 y speed while paused.
  const Vec2 before = group->GetParticles()[0].m_Pos;
  for (int i = 0; i < 10; ++i) w->Tick(0.06f);
  EXPECT_EQ(group->GetLiveC(), live);                         // none emitted
  EXPECT_GT(group->GetParticles()[0].m_Pos.y, before.y);      // the living ones move on

  uitest::LogCapture log;
  // Setting the file it already has only logs a warning; the same system object and its particles
  // stay.
  w->SetPartFile("effects/sparks.p2d");
  EXPECT_TRUE(log.Has("Trying to re-set the file. Reset instead?"));
  EXPECT_EQ(w->GetPartsys(), fx);
  EXPECT_EQ(group->GetLiveC(), live);

  // Triggering emits at once even though the widget is still paused.
  w->TriggerParticles(5);
  EXPECT_EQ(group->GetLiveC(), live + 5);
  w->ClearParticles();
  EXPECT_EQ(group->GetLiveC(), 0);

  const std::string saved = Saved(*w);
  EXPECT_NE(saved.find("Partsys = \"effects/sparks.p2d\""), std::string::npos) << saved;
  // ForceOnTop is written even when left at its default.
  EXPECT_NE(saved.find("ForceOnTop = 0"), std::string::npos) << saved;
}

TEST_F(EffectWidgetTest, AFullParticleWidgetKeepsNoEmissionTimeForLater) {
  auto w = uitest::LoadKind<ui::UIPart2DWidget>("{ Pos = {0.2, 0.3}, Size = {0.1, 0.1}, Partsys = 'effects/sparks.p2d' }");
  part2d::PartGroup* group = w->GetPartsys()->GetGroup(0);
  w->TriggerParticles(group->GetMaxC());
  // Nothing expires in these 4 s because the lifespan is 5 s, so the group stays full for all 40
  // ticks.
  for (int i = 0; i < 40; ++i) w->Tick(0.1f);  // full all along: 4 s of periods go unspent
  EXPECT_EQ(group->GetLiveC(), group->GetMaxC());
  w->ClearParticles();
  w->Tick(0.06f);
  // One 0.06 s tick spans 1.2 periods of 0.05 s, so at most about one or two slots refill, not the
  // 80 periods the full group skipped.
  EXPECT_LE(group->GetLiveC(), 2);  // freed slots fill at the group's rate, not at once
}

TEST_F(EffectWidgetTest, ParticleWidgetWithoutGroupsOrEffect) {
  uitest::LogCapture log;
  // A missing effect file still leaves a system object, just with zero groups.
  auto broken = uitest::LoadKind<ui::UIPart2DWidget>("{ Partsys = 'effects/missing.p2d', ForceOnTop = true }");
  ASSERT_NE(broken->GetPartsys(), nullptr);  // the object stays, with no groups
  EXPECT_EQ(broken->GetPartsys()->GroupC(), 0);
  // Triggering and ticking with no groups must do nothing rather than fail.
  broken->TriggerParticles(5);
  broken->Tick(0.1f);

  auto none = uitest::LoadKind<ui::UIPart2DWidget>("{ Name = 'fx' }");
  EXPECT_EQ(none->GetPartsys(), nullptr);
  none->Tick(0.1f);
  none->TriggerParticles(3);
  // With no effect loaded, saving leaves out the Partsys key entirely.
  EXPECT_EQ(Saved(*none).find("Partsys"), std::string::npos);
  uitest::SetGlobal("fxw", none.get());
  // The global holds the widget named 'fx', so the lookup finds the widget itself; loading a file
  // from script then gives it its one group.
  Do("fx = fxw:GetPartWidgetByName('fx') fx_none = tostring(fx:GetPartsys() == nil) fx:SetPartFile('effects/sparks.p2d')"
     " fx:SetPaused(true) fx_paused = tostring(fx:IsPaused()) fx_groups = fx:GetPartsys():GroupC()");
  EXPECT_EQ(uitest::String("fx_none"), "true");
  EXPECT_EQ(uitest::String("fx_paused"), "true");
  ASSERT_NE(none->GetPartsys(), nullptr);
  EXPECT_EQ(uitest::Number("fx_groups"), 1);
}

// ---------------------------------------------------------------- figures

class BipedWidgetTest : public EffectWidgetTest {
 protected:
  static void SetUpTestSuite() {
    EffectWidgetTest::SetUpTestSuite();
    // At 1024 x 768 the animation's pixel bounds map to 204.8 / 1024 = 0.2 wide and 307.2 / 768 =
    // 0.4 high.
    UpdateScreenMetrics(1024, 768);
    auto* anim = new bones::BipedAnimation;
    anim->m_Name = "tall";
    // The negative y minimum makes the figure extend upward from its origin, so the origin sits at
    // its feet.
    anim->m_Min = Vec2(0.0f, -307.2f);  // 0.2 wide and 0.4 high on the screen
    anim->m_Max = Vec2(204.8f, 0.0f);
    bones::GetAnimationSet()->Add("tall", anim);
  }
};

TEST_F(BipedWidgetTest, FigureStandsOnTheBottomEdgeOrIsCentred) {
  auto w = uitest::LoadKind<ui::UIBipedWidget>("{ Pos = {0.2, 0.2}, Size = {0.1, 0.1}, Biped = 'tall', BipedScale = 0 }");
  ASSERT_NE(w->GetFigure().GetAnimation(), nullptr);
  w->Render(false);
  EXPECT_NEAR(w->GetFigure().m_Scale, 2.0f, 1e-4f);  // min(0.2 / 0.1, 0.4 / 0.1)
  // Centred across the widget: 0.2 + 0.1 / 2 = 0.25; y 0.3 is the widget's bottom edge, 0.2 + 0.1.
  EXPECT_NEAR(w->GetFigure().m_Pos.x, 0.25f, 1e-6f);
  EXPECT_NEAR(w->GetFigure().m_Pos.y, 0.3f, 1e-6f);

  // Moved by anything: placed again at the next draw.
  w->SetPosition(Vec2(0.4f, 0.4f));
  // After the move, one tick and one draw place the figure again: 0.4 + 0.05 = 0.45.
  w->Tick(0.0f);
  w->Render(false);
  EXPECT_NEAR(w->GetFigure().m_Pos.x, 0.45f, 1e-6f);

  // A boolean true for CenterBiped does not turn centring on; only a number does, as the next
  // widget shows.
  auto flag = uitest::LoadKind<ui::UIBipedWidget>("{ Size = {0.1, 0.1}, Biped = 'tall', CenterBiped = true }");
  EXPECT_FALSE(flag->GetIsCentered());
  auto centred = uitest::LoadKind<ui::UIBipedWidget>("{ Size = {0.1, 0.1}, Biped = 'tall', CenterBiped = 1, BipedScale = 1 }");
  EXPECT_TRUE(centred->GetIsCentered());
  centred->Render(false);
  EXPECT_NEAR(centred->GetFigure().m_Scale, 1.0f, 1e-6f);
  // At scale 1 the figure is 0.4 high; the expected y is the mean of the widget's 0.1 height and
  // that 0.4, which is 0.25.
  EXPECT_NEAR(centred->GetFigure().m_Pos.y, (0.1f + 0.4f) / 2.0f, 1e-4f);

  const std::string saved = Saved(*centred);
  EXPECT_NE(saved.find("Biped = \"tall\""), std::string::npos) << saved;
  EXPECT_NE(saved.find("CenterBiped = 1"), std::string::npos) << saved;
  EXPECT_NE(saved.find("BipedScale = 1"), std::string::npos) << saved;
}

TEST_F(BipedWidgetTest, ScriptClassAndClone) {
  auto w = uitest::LoadKind<ui::UIBipedWidget>("{ Name = 'cat', Size = {0.1, 0.1}, Biped = 'tall', BipedOffset = {0.01, 0.02} }");
  uitest::SetGlobal("bw", w.get());
  // The typed lookup returns the figure widget's script class, so setters made from Lua reach the
  // same C++ object.
  Do("cat = bw:GetBipedWidgetByName('cat') cat:SetBipedScale(3) cat:SetIsCentered(true) cat:SetBipedPaused(true)"
     " cat_off = cat:GetBipedOffset().y cat_hidden = tostring(cat:GetBipedHidden())");
  EXPECT_FLOAT_EQ(w->GetBipedScale(), 3.0f);
  EXPECT_TRUE(w->GetIsCentered());
  EXPECT_TRUE(w->GetBipedPaused());
  EXPECT_NEAR(uitest::Number("cat_off"), 0.02, 1e-6);
  EXPECT_EQ(uitest::String("cat_hidden"), "false");
  std::unique_ptr<ui::UIWidget> clone(w->Clone());
  auto* c = dynamic_cast<ui::UIBipedWidget*>(clone.get());
  ASSERT_NE(c, nullptr);
  EXPECT_FLOAT_EQ(c->GetBipedScale(), 3.0f);
  // The clone shares the very same animation object rather than loading another.
  EXPECT_EQ(c->GetFigure().GetAnimation(), w->GetFigure().GetAnimation());
}

// ---------------------------------------------------------------- drag

class DragTest : public EffectWidgetTest {
 protected:
  void SetUp() override {
    EffectWidgetTest::SetUp();
    // The Lua state lives for the whole process, so the script counters are reset before each
    // test.
    Do("started = 0 ended = 0");
  }
  // A panel at (0.1, 0.1) of 0.5 x 0.5 with a direct handle and a group holding a handle.
  void Build() {
    Table t(
        "{ Name = 'journal', Pos = {0.1, 0.1}, Size = {0.5, 0.5}, Children = {"
        "  { Type = 'drag', Name = 'handle', Pos = {0, 0}, Size = {0.5, 0.05}, CanDrag = 1,"
        "    StartDragScript = 'started = started + 1', EndDragScript = 'ended = ended + 1' },"
        "  { Name = 'group', Pos = {0.1, 0.2}, Size = {0.3, 0.2}, Children = {"
        "    { Type = 'drag', Name = 'grip', Pos = {0, 0}, Size = {0.3, 0.05} } } } } }");
    // The 'drag' type builds drag widgets; the group holds the grip one level deeper than the
    // handle.
    panel.reset(ui::CreateWidgetFromTable(t.Get(), nullptr));
    ASSERT_NE(panel, nullptr);
    // Both pointers point into the tree owned by panel and become invalid once it is reset.
    handle = dynamic_cast<ui::UIDragWidget*>(panel->GetWidgetByName("handle"));
    grip = dynamic_cast<ui::UIDragWidget*>(panel->GetWidgetByName("grip"));
    ASSERT_NE(handle, nullptr);
    ASSERT_NE(grip, nullptr);
    panel->Tick(0.0f);
  }
  // Drags follow the mouse manager's pointer and button state, not the arguments of the click.
  void Pointer(Vec2 p, bool down) {
    auto& m = input::MouseManager::GetInstance();
    m.Move(p);
    if (down) m.ButtonDown(input::MOUSE_LEFT);
    else m.ButtonUp(input::MOUSE_LEFT);
  }
  std::unique_ptr<ui::UIWidget> panel;
  ui::UIDragWidget* handle = nullptr;
  ui::UIDragWidget* grip = nullptr;
};

TEST_F(DragTest, HandleOfThePanelMovesItselfAndRunsItsScripts) {
  Build();
  EXPECT_FALSE(handle->GetCanDrag());
  EXPECT_EQ(handle->GetMovedWidget(), handle);
  // A drag widget moves itself when it is a direct child of the panel, and moves its parent group
  // when nested in one.
  EXPECT_EQ(grip->GetMovedWidget(), panel->GetWidgetByName("group"));

  // Button 1 is not the left button, so no drag starts and false comes back.
  EXPECT_FALSE(handle->OnClick(Vec2(0.15f, 0.12f), 1));  // right button: no drag
  EXPECT_EQ(ui::UIDragWidget::GetDraggedWidget(), nullptr);
  handle->OnClick(Vec2(0.15f, 0.12f), 0);
  EXPECT_EQ(ui::UIDragWidget::GetDraggedWidget(), handle);
  EXPECT_EQ(uitest::Number("started"), 1);
  // The click was at (0.15, 0.12) on a handle at (0.1, 0.1); moving the pointer by (0.2, 0.2)
  // brings the handle to (0.3, 0.3).
  Pointer(Vec2(0.35f, 0.32f), true);
  panel->Tick(0.0f);
  EXPECT_NEAR(handle->GetPosition().x, 0.3f, 1e-6f);
  EXPECT_NEAR(handle->GetPosition().y, 0.3f, 1e-6f);
  // Clamped to the screen: the handle is 0.5 x 0.05.
  Pointer(Vec2(0.99f, 0.99f), true);
  panel->Tick(0.0f);
  // The clamp keeps the whole handle on screen: x at most 1 - 0.5 = 0.5, y at most 1 - 0.05 =
  // 0.95.
  EXPECT_NEAR(handle->GetPosition().x, 0.5f, 1e-6f);
  EXPECT_NEAR(handle->GetPosition().y, 0.95f, 1e-6f);
  // Releasing the button ends the drag on the next tick and runs the end script once.
  Pointer(Vec2(0.99f, 0.99f), false);
  panel->Tick(0.0f);
  EXPECT_EQ(ui::UIDragWidget::GetDraggedWidget(), nullptr);
  EXPECT_EQ(uitest::Number("ended"), 1);
}

TEST_F(DragTest, GripMovesItsGroupAndOtherTicksEndWithoutScript) {
  Build();
  ui::UIWidget* group = panel->GetWidgetByName("group");
  // The grip sits at (0.2, 0.3) on screen, the group's (0.1, 0.2) inside the panel's (0.1, 0.1).
  grip->OnClick(Vec2(0.25f, 0.32f), 0);
  ASSERT_EQ(ui::UIDragWidget::GetDraggedWidget(), group);
  // Moving by (-0.24, -0.31) would put the group at (-0.04, -0.01); the clamp stops it at (0, 0).
  Pointer(Vec2(0.01f, 0.01f), true);
  grip->Tick(0.0f);
  EXPECT_NEAR(group->GetPosition().x, 0.0f, 1e-6f);  // clamped at the left and top edges
  EXPECT_NEAR(group->GetPosition().y, 0.0f, 1e-6f);
  EXPECT_NEAR(grip->GetPosition().x, 0.0f, 1e-6f);

  // While one drag runs, a click on another drag widget does not take it over.
  handle->OnClick(Vec2(0.15f, 0.12f), 0);  // a drag already runs
  EXPECT_EQ(ui::UIDragWidget::GetDraggedWidget(), group);
  Pointer(Vec2(0.2f, 0.2f), false);
  // The handle's tick notices the release and ends the grip's drag; no end script runs because the
  // grip has none and the handle's script is not used for it.
  handle->Tick(0.0f);  // released while another drag widget ticks first
  EXPECT_EQ(ui::UIDragWidget::GetDraggedWidget(), nullptr);
  EXPECT_EQ(uitest::Number("ended"), 0);
}

TEST_F(DragTest, DragEndsWhenTheMovedWidgetDies) {
  Build();
  ui::UIWidget* group = panel->GetWidgetByName("group");
  grip->OnClick(Vec2(0.25f, 0.32f), 0);
  ASSERT_EQ(ui::UIDragWidget::GetDraggedWidget(), group);
  // Deleting the dragged widget clears the shared dragged pointer at once, so later ticks never
  // touch the freed group.
  panel->DeleteChild(group, true);
  EXPECT_EQ(ui::UIDragWidget::GetDraggedWidget(), nullptr);
  Pointer(Vec2(0.3f, 0.3f), true);
  panel->Tick(0.0f);
  handle->OnClick(Vec2(0.15f, 0.12f), 0);
  EXPECT_EQ(ui::UIDragWidget::GetDraggedWidget(), handle);
  // Destroying the whole tree also clears a drag that is still running.
  panel.reset();
  EXPECT_EQ(ui::UIDragWidget::GetDraggedWidget(), nullptr);
}

TEST_F(DragTest, KeysSaveAndClone) {
  auto w = uitest::LoadKind<ui::UIDragWidget>("{ StartDragScript = 'a()', DoNotPushToFront = true }");
  const std::string saved = Saved(*w);
  EXPECT_NE(saved.find("StartDragScript = \"a()\""), std::string::npos) << saved;
  // Script keys are written only when set, so the unset end script is absent.
  EXPECT_EQ(saved.find("EndDragScript"), std::string::npos) << saved;
  EXPECT_NE(saved.find("DoNotPushToFront = 1"), std::string::npos) << saved;
  std::unique_ptr<ui::UIWidget> clone(w->Clone());
  auto* c = dynamic_cast<ui::UIDragWidget*>(clone.get());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->m_StartScript, "a()");
  EXPECT_TRUE(c->m_bDoNotPushToFront);
}

// ---------------------------------------------------------------- multi-line

TEST_F(EffectWidgetTest, MultiLineWrapsTranslatesAndFollowsTheLanguage) {
  LoadStrings(u"HELP_TEXT", u"one two three four five six");
  // Inner width 0.2 - 2 x 0.005 of 1024 pixels: 194 pixels, 19 glyphs a line.
  auto w = uitest::LoadKind<ui::UIMultiLine>(
      "{ Name = 'help', Size = {0.2, 0.2}, BorderSize = {0.005, 0.005}, Text = 'HELP_TEXT' }");
  // Each line holds 19 glyphs: "one two three four" (18) fits on one line and "five six" wraps to
  // the second, giving two lines.
  EXPECT_EQ(w->GetShownTextW(), u"one two three four five six");
  EXPECT_EQ(w->GetLineCount(), 2);
  EXPECT_TRUE(w->GetText().empty());  // the text box is not given the text

  LoadStrings(u"HELP_TEXT", u"eins");
  // ResetText looks the key up again, so the newly loaded text replaces the shown one.
  w->ResetText();
  EXPECT_EQ(w->GetShownTextW(), u"eins");
  EXPECT_EQ(w->GetLineCount(), 1);

  std::u16string longText;
  // 300 copies of four characters give 1200 characters, more than the font can show.
  for (int i = 0; i < 300; ++i) longText += u"abc ";
  auto big = uitest::LoadKind<ui::UIMultiLine>("{ Size = {0.9, 0.9} }");
  big->SetTextW(longText);
  // The shown text is cut at the font's character limit while the source text is kept whole.
  EXPECT_EQ(big->GetShownTextW().size(), size_t(Font::kMaxChars));
  EXPECT_EQ(big->GetSourceTextW().size(), longText.size());
  EXPECT_LE(big->GetCharCount(), Font::kMaxChars);
  EXPECT_LE(big->GetLineCount(), Font::kMaxLines);
}

TEST_F(EffectWidgetTest, MultiLineScrollsWithinItsLines) {
  std::u16string text;
  // 250 characters wrapped at 19 glyphs per line give well over three lines.
  for (int i = 0; i < 10; ++i) text += u"line line line line line ";
  auto w = uitest::LoadKind<ui::UIMultiLine>("{ Name = 'ml', Size = {0.2, 0.05}, BorderSize = {0.005, 0.005} }");
  w->SetTextW(text);
  const int32_t lines = w->GetLineCount();
  ASSERT_GT(lines, 3);
  uitest::SetGlobal("mlw", w.get());
  // The inner box is 0.04 x 768 = 30 pixels high: three lines of 10 pixels show.
  Do("ml = mlw:GetMultiLineByName('ml') ml:ScrollUp() for i = 1, 100 do ml:ScrollDown() end");
  EXPECT_EQ(int32_t(w->GetFirstLine()), lines - 3);
  Do("ml:ScrollUp()");
  EXPECT_EQ(int32_t(w->GetFirstLine()), lines - 4);

  auto flex = uitest::LoadKind<ui::UIFlexEffect>("{}");
  flex->SetIsVisible(false);
  // An invisible flex effect still returns true from its tick.
  EXPECT_TRUE(flex->Tick(0.1f));
  EXPECT_EQ(flex->GetType(), "flexeffect");
}

}  // namespace
