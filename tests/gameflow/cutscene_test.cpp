// Picture stories without a device: page files, page changes through their fades, pan and zoom
// timing, texts with the player's name, voice-overs and the owner's calls on a missing panel.
#include "gameflow/cutscene.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "audio/audio_manager.h"
#include "audio/fake_audio.h"
#include "foundation/console.h"
#include "foundation/game_rms.h"
#include "foundation/log.h"
#include "foundation/strman.h"
#include "graphics/image_cache.h"
#include "support/fake_graphics.h"
#include "support/log_capture.h"
#include "support/stub_app.h"
#include "support/test_env.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

namespace {

using gameflow::Cutscene;
using gameflow::CutscenePage;
using testenv::LogCapture;

// A render target that records what is asked of it.
class FakeTarget : public ImageCache {
 public:
  explicit FakeTarget(std::vector<std::string>* log) : m_log(log) {}
  void Create(int32_t, int32_t, int32_t) override {}
  void Clear(uint32_t colour) override { m_log->push_back("clear " + std::to_string(colour)); }
  bool Begin() override {
    m_log->push_back("begin");
    return true;
  }
  void End() override { m_log->push_back("end"); }
  void Release() override {}
  void Recreate() override {}
  void Bind(uint32_t) override { m_log->push_back("bind"); }
  void ClearRects(const PixelRect*, int32_t, uint32_t colour) override {
    m_log->push_back("clear " + std::to_string(colour));
  }

 private:
  std::vector<std::string>* m_log;
};

class TargetGraphics : public fakegfx::FakeGraphics {
 public:
  ImageCache* CreateImageCache(int32_t w, int32_t h, int32_t bits) override {
    created.push_back(std::to_string(w) + "x" + std::to_string(h) + "x" + std::to_string(bits));
    return new FakeTarget(&targetLog);
  }
  std::vector<std::string> created;
  std::vector<std::string> targetLog;
};

// An application that only holds a profile store.
class ProfileApp : public testenv::StubApp {
 public:
  explicit ProfileApp(const std::string& dir) {
    m_pRMS = new GameRMS(dir + "/test.rms");
    m_pRMS->Load();
  }
  ~ProfileApp() override { delete m_pRMS; }
};

const char* kPanel =
    "Panel = { Name = 'story', Children = {"
    " { Name = 'story_frame', Pos = { 0.1, 0.05 }, Size = { 0.9, 0.9 } },"
    " { Name = 'story_title', Pos = { 0.1, 0.05 }, Size = { 0.8, 0.05 } },"
    " { Name = 'story_text_container', Pos = { 0.1, 0.7 }, Size = { 0.8, 0.2 }, Children = {"
    "   { Name = 'story_text', Pos = { 0.01, 0.01 }, Size = { 0.78, 0.1 } } } },"
    " { Name = 'story_controls', Pos = { 0, 0.9 }, Size = { 1, 0.1 }, Children = {"
    "   { Name = 'btn_left', Pos = { 0, 0 }, Size = { 0.1, 0.05 } } } } } }\n";

class CutsceneTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    util::Log::GetInstance().SetDebuggerOutput(false);
    s_dir = testenv::MakeTempDir("cutscene");
    ASSERT_EQ(chdir(s_dir.c_str()), 0);
    ASSERT_TRUE(console::Console::GetInstance().Init(testenv::Fixture("console/console.lua")));
    console::Console::GetInstance().SetEcho(false);
    testenv::WriteFile("ui/story.ui", kPanel);
    // Four screens wide and high: pans stay inside it.
    testenv::WriteFile("cutscene/room.lua", "BGScene = { Info = { Width = 4, Height = 4, TileSize = { 1, 1 } } }\n");
    testenv::WriteFile("cutscene/painted.lua", "BGScene = { Info = { BackgroundImg = 'painted.png' } }\n");
    testenv::WriteFile("infos/pages.lua",
                       "cutscene = {\n"
                       " { Name = 'one', BGScene = 'room', Title = 'T1', Text = 'PAGE_ONE', ExitEffect = 'FADEOUT',\n"
                       "   Next = 'two', Voiceover = 'voice_one', FromX = 102.4, FromY = 76.8, ToX = 204.8,\n"
                       "   ToY = 153.6, PanDuration = 2, ScaleFrom = 2, ScaleTo = 2 },\n"
                       " 'not a page',\n"
                       " { Name = 'TWO', BGScene = 'room', Text = 'PAGE_TWO', EnterEffect = 'fadein',\n"
                       "   Prev = 'one', Next = 'end', ScaleFrom = 1, ScaleTo = 2, ScaleDuration = 0 },\n"
                       " { Name = 'auto', BGScene = 'painted', AutoAdvance = 1, Next = 'END', SceneDuration = 3 },\n"
                       " { Name = 42, BGScene = 'shot.png', AutoAdvance = true, EnterEffect = 'fade' },\n"
                       "}\n");
    testenv::WriteFile("infos/empty_pages.lua", "cutscene = { 1, 'two' }\n");
    testenv::WriteFile("localization/test.bin",
                       testenv::LanguageFile({{u"PAGE_ONE", u"Welcome home, %PARAM%."}, {u"T1", u"The Cliff"}}));
    ASSERT_TRUE(lang::StrMan::GetInstance().Load("localization/test.bin"));
  }

  void SetUp() override { audio::AudioManager::GetInstance()->SetBackEnd(&sound); }
  void TearDown() override {
    audio::AudioManager::GetInstance()->SetBackEnd(nullptr);
    ui::UIWidget* panel = ui::GetUIMan().GetWidget("story");
    if (panel) ui::GetUIMan().RemovePanel(panel, true);
  }

  // Runs Update until the page is settled (no effect, nothing pending), at most 50 steps.
  static void Settle(Cutscene& c, float dt) {
    for (int i = 0; i < 50 && (c.m_pEnterTransition || c.m_pExitTransition || c.m_pPendingPage); ++i) c.Update(dt);
  }

  static std::string s_dir;
  TargetGraphics g;
  testaudio::FakeAudio sound;
};

std::string CutsceneTest::s_dir;

TEST_F(CutsceneTest, PagesComeFromTheFileWithDefaultsAndScreenFractions) {
  Cutscene c;
  c.Load("infos/pages.lua");
  ASSERT_EQ(c.GetPages().size(), 4u);  // the string entry is skipped
  const CutscenePage& one = *c.GetPages()[0];
  EXPECT_EQ(one.Name, "one");
  EXPECT_FLOAT_EQ(one.From.x, 0.1f);
  EXPECT_FLOAT_EQ(one.From.y, 0.1f);
  EXPECT_FLOAT_EQ(one.To.x, 0.2f);
  EXPECT_FLOAT_EQ(one.To.y, 0.2f);
  EXPECT_FLOAT_EQ(one.PanDuration, 2.0f);
  const CutscenePage& last = *c.GetPages()[3];
  EXPECT_EQ(last.Name, "");  // a number is not read as a name
  EXPECT_EQ(last.AutoAdvance, 0);  // a boolean is not an integer
  EXPECT_EQ(last.ExitEffect, "none");
  EXPECT_FLOAT_EQ(last.PanDuration, 1.0f);
  EXPECT_FLOAT_EQ(last.ScaleDuration, 0.5f);
  EXPECT_FLOAT_EQ(last.ScaleFrom, 1.2f);
  EXPECT_FLOAT_EQ(last.ScaleTo, 1.2f);
  EXPECT_EQ(c.GetPages()[2]->SceneDuration, 3.0f);

  // The first page is current and still pending: its voice-over waits for the first Update.
  EXPECT_EQ(c.m_pCurrentPage, &one);
  EXPECT_EQ(c.m_pPendingPage, &one);
  EXPECT_EQ(c.m_pEnterTransition, nullptr);
  EXPECT_EQ(c.m_pExitTransition, nullptr);
  EXPECT_TRUE(sound.plays.empty());
  EXPECT_EQ(c.m_Scene.GetMax().x, 4.0f);  // its scene, the grid of its script, is loaded
  c.Update(0.1f);
  ASSERT_EQ(sound.plays.size(), 1u);
  EXPECT_EQ(sound.Last().name, "voice_one");
  EXPECT_FLOAT_EQ(sound.Last().volume, 1.0f);
  EXPECT_EQ(c.m_pPendingPage, nullptr);
  EXPECT_FLOAT_EQ(c.GetPageTime(), 0.0f);
}

TEST_F(CutsceneTest, APageChangePlaysTheExitFadeThenSwitchesThenPlaysTheEnterFade) {
  LogCapture log;
  Cutscene c;
  c.Load("infos/pages.lua");
  c.Start();
  Settle(c, 0.1f);
  ui::UIWidget* container = c.m_pTextContainer;
  ASSERT_NE(container, nullptr);
  CutscenePage* one = c.GetPages()[0].get();
  CutscenePage* two = c.GetPages()[1].get();

  EXPECT_TRUE(c.NextPage());  // "two" found whatever its case
  EXPECT_EQ(c.m_pPendingPage, two);
  ASSERT_NE(c.m_pExitTransition, nullptr);
  ASSERT_NE(c.m_pEnterTransition, nullptr);
  EXPECT_FALSE(c.m_pExitTransition->m_bFadeIn);
  EXPECT_TRUE(c.m_pEnterTransition->m_bFadeIn);
  EXPECT_TRUE(c.m_pBtnLeft->GetIsVisible());  // the new page has a Prev
  EXPECT_TRUE(c.SetPage("auto"));  // ignored while the effects run
  EXPECT_EQ(c.m_pPendingPage, two);

  // Exit fade: the page stays, the controls and the text go; black covers the page.
  c.Update(0.2f);
  EXPECT_EQ(c.m_pCurrentPage, one);
  EXPECT_FALSE(c.m_pControls->GetIsActive());
  EXPECT_FALSE(container->GetIsVisible());
  EXPECT_EQ(static_cast<gameflow::CutsceneTransitionFade*>(c.m_pExitTransition.get())->GetAlpha(), 127);
  c.Update(0.25f);
  EXPECT_EQ(c.m_pExitTransition, nullptr);
  EXPECT_EQ(c.m_pCurrentPage, one);

  // The switch, then the fade-in clears away and gives the controls back.
  c.Update(0.1f);
  EXPECT_EQ(c.m_pCurrentPage, two);
  EXPECT_EQ(c.m_pPendingPage, nullptr);
  // Both pages show the scene "room": it was run by Load and Start only, not again.
  EXPECT_EQ(log.Count("LUA Script loaded from cutscene/room.lua"), 2);
  EXPECT_FLOAT_EQ(c.GetPageTime(), 0.0f);
  ASSERT_NE(c.m_pEnterTransition, nullptr);
  c.Update(0.1f);
  EXPECT_EQ(static_cast<gameflow::CutsceneTransitionFade*>(c.m_pEnterTransition.get())->GetAlpha(), 191);
  EXPECT_FALSE(c.m_pControls->GetIsActive());
  c.Update(0.35f);
  EXPECT_EQ(c.m_pEnterTransition, nullptr);
  EXPECT_TRUE(c.m_pControls->GetIsActive());

  // "end" in any case ends the story: no page, the controls inactive.
  EXPECT_FALSE(c.NextPage());
  EXPECT_FALSE(c.m_pControls->GetIsActive());
  EXPECT_TRUE(c.PrevPage());
  EXPECT_EQ(c.m_pPendingPage, one);
}

TEST_F(CutsceneTest, PanAndZoomFollowThePageTime) {
  Cutscene c;
  c.Load("infos/pages.lua");
  c.Start();
  c.Update(0.0f);  // page one switched in at zoom 2
  c.Update(1.0f);
  EXPECT_FLOAT_EQ(c.GetZoom(), 2.0f);
  EXPECT_NEAR(c.m_Scene.GetScroll().x, 0.15f, 1e-5f);  // half way over 2 s
  EXPECT_NEAR(c.m_Scene.GetScroll().y, 0.15f, 1e-5f);
  c.Update(5.0f);
  EXPECT_NEAR(c.m_Scene.GetScroll().x, 0.2f, 1e-5f);  // and no further
  // The scene keeps the scroll inside its extents at the zoom it was drawn with: 4 - 1/2.
  c.SetScroll(10.0f, -1.0f);
  EXPECT_FLOAT_EQ(c.m_Scene.GetScroll().x, 3.5f);
  EXPECT_FLOAT_EQ(c.m_Scene.GetScroll().y, 0.0f);

  // "TWO": ScaleDuration 0 zooms over one second, from 1 to 2; none of its effects is "none".
  EXPECT_TRUE(c.SetPage("two"));
  Settle(c, 0.5f);
  c.Update(0.25f);
  EXPECT_NEAR(c.GetZoom(), 1.0f + (c.GetPageTime() / 1.0f), 1e-5f);
  c.Update(3.0f);
  EXPECT_FLOAT_EQ(c.GetZoom(), 2.0f);

  // The scene is drawn into the target once per Update: cleared to transparent white.
  g.targetLog.clear();
  c.Update(0.1f);
  EXPECT_EQ(g.targetLog, (std::vector<std::string>{"begin", "clear 16777215", "end"}));
  EXPECT_EQ(g.created, (std::vector<std::string>{"1024x1024x32"}));
}

TEST_F(CutsceneTest, AutoAdvancePagesTurnOnceTheirPanAndZoomAreDone) {
  Cutscene c;
  c.Load("infos/pages.lua");
  c.Start();
  Settle(c, 0.1f);
  EXPECT_TRUE(c.SetPage("auto"));  // AutoAdvance 1: the controls go inactive at once
  EXPECT_FALSE(c.m_pControls->GetIsActive());
  EXPECT_FALSE(c.m_pBtnLeft->GetIsVisible());
  Settle(c, 0.1f);
  EXPECT_EQ(c.m_pCurrentPage->Name, "auto");
  ASSERT_NE(c.m_Scene.GetTile(0, 0), nullptr);
  EXPECT_EQ(c.m_Scene.GetTile(0, 0)->image, "painted.png");  // its scene script's picture
  for (int i = 0; i < 6; ++i) c.Update(0.1f);  // 0.6 s: pan (1 s) not done yet
  EXPECT_EQ(c.m_pCurrentPage->Name, "auto");
  EXPECT_EQ(c.m_pPendingPage, nullptr);
  c.Update(0.5f);  // now NextPage runs and finds "END": the story stays on its last page
  EXPECT_EQ(c.m_pCurrentPage->Name, "auto");
  EXPECT_EQ(c.m_pPendingPage, nullptr);
  EXPECT_TRUE(c.m_pControls->GetIsActive());  // End took them, the same Update gave them back

  // The page without a name; no script "cutscene/shot.png.lua": the name is the picture.
  EXPECT_TRUE(c.SetPage(""));
  Settle(c, 0.1f);
  ASSERT_NE(c.m_Scene.GetTile(0, 0), nullptr);
  EXPECT_EQ(c.m_Scene.GetTile(0, 0)->image, "shot.png");
}

TEST_F(CutsceneTest, TheTextNamesThePlayerAndTheTitleShowsOnlyWhenSet) {
  const std::string dir = testenv::MakeTempDir("cutscene_profile");
  {
    ProfileApp app(dir);
    g_pGameApp = &app;
    app.GetRMS()->AddProfile("Mira", "", "");
    Cutscene c;
    c.Load("infos/pages.lua");
    Settle(c, 0.1f);
    EXPECT_EQ(c.m_pText->GetText(), "Welcome home, Mira.");
    EXPECT_EQ(c.m_pTitle->GetText(), "The Cliff");
    EXPECT_TRUE(c.m_pTitle->GetIsVisible());
    EXPECT_TRUE(c.m_pTextContainer->GetIsVisible());

    // A page without title or text hides both the title and the text container.
    c.SetTexts("", "");
    EXPECT_FALSE(c.m_pTitle->GetIsVisible());
    EXPECT_FALSE(c.m_pTextContainer->GetIsVisible());
    // A key without a text shows the key itself.
    c.SetTexts("NO_SUCH_KEY", "T1");
    EXPECT_EQ(c.m_pText->GetText(), "NO_SUCH_KEY");
    g_pGameApp = nullptr;
  }
}

TEST_F(CutsceneTest, BrokenPageFilesAreLoggedAndLeaveNothingToShow) {
  LogCapture log;
  Cutscene c;
  c.Load("infos/missing.lua");
  EXPECT_TRUE(log.Has("unable to load cutscene objects from infos/missing.lua"));
  EXPECT_TRUE(c.GetPages().empty());

  c.Load("infos/pages.lua");
  ASSERT_EQ(c.GetPages().size(), 4u);
  c.Load("infos/missing.lua");  // the old pages are kept
  EXPECT_EQ(c.GetPages().size(), 4u);

  c.Load("infos/empty_pages.lua");
  EXPECT_TRUE(log.Has("cutscene object file empty (infos/empty_pages.lua  ["));
  EXPECT_EQ(c.m_pCurrentPage, nullptr);
  EXPECT_EQ(c.m_pPendingPage, nullptr);
  EXPECT_FALSE(c.SetPage(""));
  EXPECT_FALSE(c.NextPage());
  EXPECT_FALSE(c.PrevPage());
  EXPECT_TRUE(c.Update(0.1f));
  EXPECT_TRUE(c.Render());
}

TEST_F(CutsceneTest, WithoutItsPanelTheStoryStillDrawsItsPageAtTheDefaultPlace) {
  testenv::WriteFile("ui/story.ui", "this is not lua");
  Cutscene c;
  testenv::WriteFile("ui/story.ui", kPanel);
  EXPECT_EQ(c.GetPanel(), nullptr);
  c.Load("infos/pages.lua");
  c.Update(0.1f);  // no target yet: nothing drawn
  EXPECT_TRUE(g.targetLog.empty());
  c.Start();
  c.Update(0.1f);
  g.draws.clear();
  c.Render();
  ASSERT_EQ(g.draws.size(), 1u);
  float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
  for (const ScreenVertex& v : g.draws[0].vertices) {
    left = std::min(left, v.x), top = std::min(top, v.y);
    right = std::max(right, v.x), bottom = std::max(bottom, v.y);
  }
  EXPECT_NEAR(left, 0.05f * 1024.0f, 1.0f);
  EXPECT_NEAR(top, 0.05f * 768.0f, 1.0f);
  EXPECT_NEAR(right, 0.95f * 1024.0f, 1.0f);
  EXPECT_NEAR(bottom, 0.95f * 768.0f, 1.0f);
}

TEST(CutsceneTransitionKinds, NamesMapIgnoringCase) {
  struct Case {
    const char* name;
    int32_t kind;
  };
  const Case cases[] = {{"fadein", 1}, {"FadeIn", 1}, {"FADEOUT", 2}, {"none", 0}, {"fade", 0}, {"", 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(gameflow::GetCutsceneTransitionKind(c.name), c.kind) << c.name;
    std::unique_ptr<gameflow::CutsceneTransition> t(gameflow::CreateCutsceneTransition(c.name));
    EXPECT_EQ(t != nullptr, c.kind != 0) << c.name;
  }
  // A fade-in is opaque black at its start and gone after 0.4 s; a fade-out the reverse.
  gameflow::CutsceneTransitionFade in(true), out(false);
  EXPECT_EQ(in.GetAlpha(), 255);
  EXPECT_EQ(out.GetAlpha(), 0);
  EXPECT_FALSE(in.Update(0.4f));
  EXPECT_TRUE(in.Update(0.01f));
  EXPECT_TRUE(out.Update(0.41f));
  EXPECT_EQ(in.GetAlpha(), 0);
  EXPECT_EQ(out.GetAlpha(), 255);
}

}  // namespace
