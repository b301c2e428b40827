/*
 * Tests the boot page sequence, which shows each page through fade-in, hold and fade-out phases
 * driven by Step, and can be skipped by key or button release. The cases cover loading the Lua
 * page list, how skips behave in each phase, the draw geometry and alpha, and when a frame is
 * presented again. The fake device records draws and presents, so a test can count how often
 * Render actually reached the display.
 */
#include "foundation/boot_loader.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "graphics/avi.h"
#include "graphics/debug_draw.h"
#include "graphics/graphics.h"
#include "support/fake_graphics.h"
#include "support/test_env.h"
#include "ui/sprite_set.h"

namespace {

class BootLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fake device reports every loaded texture as 1024 by 1024, which fixes the texture
    // coordinates checked below.
    gfx.loadWidth = 1024;
    gfx.loadHeight = 1024;
    dir = testenv::MakeTempDir("boot_loader");
  }

  std::string PageFile(const std::string& body) {
    const std::string path = dir + "/pages.lua";
    testenv::WriteFile(path, body);
    return path;
  }

  // A loader with one picture page of the given times.
  void OnePage(BootLoader& loader, float stay, float fadeIn, float fadeOut, bool allowSkip = true) {
    // Adds one page with an empty sound.
    ASSERT_TRUE(loader.AddPage("splash.png", stay, fadeIn, fadeOut, false, "", allowSkip));
  }

  fakegfx::FakeGraphics gfx;
  std::string dir;
};

TEST_F(BootLoaderTest, LoadsPagesAndSkipsEntriesWithoutAPicture) {
  BootLoader loader(true);
  // The string entry and the entry with no Image are both skipped.
  loader.Load(PageFile(R"(
Pages = {
  { Image = "a.png" },
  "not a table",
  { StayTime = 4 },
  { Image = "b.png", StayTime = 5, FadeIn = 0.5, FadeOut = 0.25, AllowSkip = false, Sound = "ignored" },
}
)"));
  ASSERT_EQ(loader.GetPageCount(), 2u);
  const BootLoader::Page* a = loader.GetPage(0);
  // An entry with only Image gets the defaults: hold 3 s, fades 1 s each, skipping allowed.
  EXPECT_FLOAT_EQ(a->m_stay, 3.0f);
  EXPECT_FLOAT_EQ(a->m_fadeIn, 1.0f);
  EXPECT_FLOAT_EQ(a->m_fadeOut, 1.0f);
  EXPECT_EQ(a->m_allowSkip, 1);
  // One picture pixel per design pixel from the top-left corner of the padded texture.
  EXPECT_FLOAT_EQ(a->m_picture.m_UV2.x, 1.0f);
  EXPECT_FLOAT_EQ(a->m_picture.m_UV2.y, 0.75f);
  const BootLoader::Page* b = loader.GetPage(1);
  EXPECT_FLOAT_EQ(b->m_stay, 5.0f);
  EXPECT_FLOAT_EQ(b->m_fadeIn, 0.5f);
  EXPECT_FLOAT_EQ(b->m_fadeOut, 0.25f);
  EXPECT_EQ(b->m_allowSkip, 0);
  EXPECT_TRUE(b->m_sound.empty());  // read for video pages only
}

TEST_F(BootLoaderTest, NoPagesEndsAtTheFirstStep) {
  // An empty table, a non-table value and a script that does not parse all leave no pages.
  for (const std::string& body : {std::string("Pages = {}"), std::string("Pages = 3"), std::string("this is not lua (")}) {
    BootLoader loader(true);
    loader.Load(PageFile(body));
    EXPECT_EQ(loader.GetPageCount(), 0u);
    // With no pages, the first Step finishes the loader and nothing is drawn.
    loader.Step(0.1f);
    EXPECT_TRUE(loader.IsDone()) << body;
    EXPECT_FALSE(loader.IsDrawn());
    loader.Render();
    EXPECT_TRUE(gfx.draws.empty());
  }
}

TEST_F(BootLoaderTest, PictureThatDoesNotLoadIsLeftOut) {
  gfx.loadable = false;
  BootLoader loader(true);
  // A picture that fails to load adds no page, and AddPage returns false.
  EXPECT_FALSE(loader.AddPage("missing.png", 3, 1, 1, false, "", true));
  EXPECT_EQ(loader.GetPageCount(), 0u);
}

TEST_F(BootLoaderTest, PhasesRunInOrderAndTheFinishingFrameDrawsNothing) {
  BootLoader loader(true);
  OnePage(loader, 1.0f, 1.0f, 1.0f);
  OnePage(loader, 1.0f, 0.0f, 1.0f);
  // 0.5 s into a 1 s fade-in gives an alpha of 0.5.
  loader.Step(0.5f);
  EXPECT_EQ(loader.GetCurrent(), 0);
  EXPECT_NEAR(loader.GetAlpha(), 0.5f, 1e-5f);
  // The 0.1 s that passes the end of the fade-in is not carried into the hold, so the hold needs
  // the next 1.1 s step.
  loader.Step(0.6f);  // fade-in over
  EXPECT_FLOAT_EQ(loader.GetAlpha(), 1.0f);
  loader.Step(1.1f);  // hold over
  loader.Step(0.25f);
  // 0.25 s into a 1 s fade-out gives an alpha of 0.75.
  EXPECT_NEAR(loader.GetAlpha(), 0.75f, 1e-5f);
  loader.Step(1.0f);  // fade-out over: nothing drawn in this frame
  EXPECT_EQ(loader.GetCurrent(), 0);
  EXPECT_FALSE(loader.IsDrawn());
  loader.Render();
  EXPECT_TRUE(gfx.draws.empty());
  // Page 1 has no fade-in, so its first step is already at full strength.
  loader.Step(0.01f);  // the next page, which has no fade-in: full strength at once
  EXPECT_EQ(loader.GetCurrent(), 1);
  EXPECT_TRUE(loader.IsDrawn());
  EXPECT_FLOAT_EQ(loader.GetAlpha(), 1.0f);
  loader.Render();
  ASSERT_EQ(gfx.draws.size(), 1u);
  // At full strength the vertex colour is opaque white.
  EXPECT_EQ(gfx.draws[0].vertices[0].colour, 0xFFFFFFFFu);
}

TEST_F(BootLoaderTest, PagesComeAtTheDisplaysRateNotAsFastAsTheyCanBeDrawn) {
  BootLoader loader(true);
  OnePage(loader, 0.2f, 0.05f, 0.05f);
  // Update runs on real time, paced to the display's frame time. So the number of frames can
  // exceed the elapsed time divided by the frame time by at most one.
  ASSERT_GT(loader.GetFrameSeconds(), 0.0);
  const auto start = std::chrono::steady_clock::now();
  int frames = 0;
  while (!loader.IsDone() && frames < 100000) {
    loader.Update();
    loader.Render();
    ++frames;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_TRUE(loader.IsDone());
  EXPECT_LE(frames, int(seconds / loader.GetFrameSeconds()) + 1);
  // The page still showed while it faded in, held and faded out.
  EXPECT_GE(gfx.draws.size(), 3u);
}

TEST_F(BootLoaderTest, SkipFadesOutFromTheStrengthReached) {
  BootLoader loader(true);
  OnePage(loader, 3.0f, 1.0f, 2.0f);
  // 0.4 s into a 1 s fade-in gives an alpha of 0.4.
  loader.Step(0.4f);
  loader.Skip();
  EXPECT_TRUE(loader.GetFadeIn().IsDone());
  EXPECT_TRUE(loader.GetStay().IsDone());
  // The fade-out starts where its alpha matches the strength reached: 0.4 × 2 s leaves 0.8 s.
  EXPECT_NEAR(loader.GetFadeOut().GetRemaining(), 0.8f, 1e-5f);
  EXPECT_NEAR(loader.GetAlpha(), 0.4f, 1e-5f);
  loader.Skip();  // a second skip changes nothing
  EXPECT_NEAR(loader.GetFadeOut().GetRemaining(), 0.8f, 1e-5f);
}

TEST_F(BootLoaderTest, SkipWhileHeldStartsTheFullFadeOut) {
  BootLoader loader(true);
  OnePage(loader, 3.0f, 1.0f, 2.0f);
  // The 1.5 s step only finishes the fade-in, and the 0.5 s step is spent in the hold.
  loader.Step(1.5f);
  loader.Step(0.5f);
  loader.ButtonUp(input::MouseButtonState{}, math::Vec2(0.5f, 0.5f));
  // A skip during the hold leaves the whole 2 s fade-out to run.
  EXPECT_FLOAT_EQ(loader.GetFadeOut().GetRemaining(), 2.0f);
  EXPECT_FLOAT_EQ(loader.GetAlpha(), 1.0f);
}

TEST_F(BootLoaderTest, SkipDuringTheFadeOutChangesNothing) {
  BootLoader loader(true);
  OnePage(loader, 1.0f, 1.0f, 2.0f);
  // Each 1.1 s step ends one phase, so the 0.5 s step lands inside the fade-out.
  loader.Step(1.1f);
  loader.Step(1.1f);
  loader.Step(0.5f);
  const float remaining = loader.GetFadeOut().GetRemaining();
  loader.Skip();
  EXPECT_FLOAT_EQ(loader.GetFadeOut().GetRemaining(), remaining);
}

TEST_F(BootLoaderTest, PagesAndLoadersThatForbidSkipping) {
  {
    BootLoader loader(true);
    OnePage(loader, 3.0f, 1.0f, 1.0f, /*allowSkip=*/false);
    OnePage(loader, 3.0f, 1.0f, 1.0f, /*allowSkip=*/true);
    // Page 0 forbids skipping, so the release leaves the fade-in running.
    loader.Step(0.5f);
    loader.KeyUp(input::KeyState{});
    EXPECT_FALSE(loader.GetFadeIn().IsDone());
    loader.GoToPage(1);
    loader.KeyUp(input::KeyState{});
    // Page 1 allows skipping, so the release ends its hold.
    EXPECT_TRUE(loader.GetStay().IsDone());
  }
  {
    // A loader built with false ignores both key and button releases, even on a page that allows
    // skipping.
    BootLoader loader(false);
    OnePage(loader, 3.0f, 1.0f, 1.0f);
    loader.Step(0.5f);
    loader.KeyUp(input::KeyState{});
    loader.ButtonUp(input::MouseButtonState{}, math::Vec2());
    EXPECT_FALSE(loader.GetFadeIn().IsDone());
  }
}

TEST_F(BootLoaderTest, PictureIsDrawnOverTheWholeGameAreaWithTheFade) {
  BootLoader loader(true);
  OnePage(loader, 1.0f, 1.0f, 1.0f);
  loader.Step(0.5f);
  loader.Render();
  ASSERT_EQ(gfx.draws.size(), 1u);
  const auto& v = gfx.draws[0].vertices;
  // Two triangles make up the quad.
  ASSERT_EQ(v.size(), 6u);
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  for (const ScreenVertex& p : v) {
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }
  // The quad spans the 1024x768 game area.
  EXPECT_NEAR(maxX - minX, 1024.0f, 1.0f);
  EXPECT_NEAR(maxY - minY, 768.0f, 1.0f);
  // Alpha 0.5 gives 0.5 × 255 = 127.5, which becomes 127.
  EXPECT_EQ(v[0].colour >> 24, 127u);  // half way through the fade-in
}

// A frame that would show what the last presented one shows is not drawn: the display keeps
// showing it. Any change draws again.
TEST_F(BootLoaderTest, AStillPageIsPresentedOnceAndAChangeDrawsItAgain) {
  BootLoader loader(true);
  OnePage(loader, 1.0f, 0.5f, 0.5f);
  loader.Step(0.25f);
  loader.Render();
  loader.Step(0.3f);  // held at full strength
  loader.Render();
  // Both frames differ (half strength, then full), so each is presented.
  EXPECT_EQ(gfx.presents, 2);
  for (int i = 0; i < 5; ++i) {
    loader.Step(0.1f);
    loader.Render();
  }
  // While the page holds, the frames match the last one presented, so nothing more is drawn.
  EXPECT_EQ(gfx.presents, 2);
  EXPECT_EQ(gfx.draws.size(), 2u);
  loader.Redraw();  // a message came
  loader.Render();
  loader.Render();
  // Redraw forces one more frame, and only one.
  EXPECT_EQ(gfx.presents, 3);
  loader.KeyUp(input::KeyState{});  // skipped: the fade-out starts from full strength
  loader.Render();
  // The skip starts the fade-out at full strength, so this frame still matches the last one.
  EXPECT_EQ(gfx.presents, 3);
  loader.Step(0.1f);
  loader.Render();
  EXPECT_EQ(gfx.presents, 4);
  // Once the fade-out advances, the alpha drops and a new frame is drawn.
  EXPECT_LT(gfx.draws.back().vertices[0].colour >> 24, 255u);
}

// A frame whose present failed never reached the display: the next one is drawn again, though
// nothing changed.
TEST_F(BootLoaderTest, AFailedPresentIsDrawnAgain) {
  BootLoader loader(true);
  OnePage(loader, 10.0f, 0.0f, 1.0f);
  loader.Step(0.1f);
  gfx.presentFails = true;
  loader.Render();
  gfx.presentFails = false;
  loader.Render();
  loader.Render();
  // The failed present and the next Render are both counted, and the third Render has nothing new
  // to show.
  EXPECT_EQ(gfx.presents, 2);
}

// Any message the window or the player sends (a pointer move, an exposure, a release that may
// not skip) draws the still page again.
TEST_F(BootLoaderTest, MessagesDrawTheStillPageAgain) {
  // Events left from earlier are cleared, so only the events pushed below reach Update.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Event drained;
  while (SDL_PollEvent(&drained)) {
  }
  {
    // Skipping is forbidden, so the space release only redraws and does not start the fade-out.
    BootLoader loader(false);
    OnePage(loader, 100.0f, 0.0f, 1.0f);
    loader.Update();
    loader.Render();
    loader.Update();
    loader.Render();
    ASSERT_EQ(gfx.presents, 1);
    SDL_Event events[3] = {};
    events[0].type = SDL_MOUSEMOTION;
    events[0].motion.x = 10;
    events[1].type = SDL_WINDOWEVENT;
    events[1].window.event = SDL_WINDOWEVENT_EXPOSED;
    events[2].type = SDL_KEYUP;
    events[2].key.keysym.sym = SDLK_SPACE;
    for (SDL_Event& event : events) {
      const int before = gfx.presents;
      ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
      loader.Update();
      loader.Render();
      // Each event causes exactly one more present, and the next frame is still again.
      EXPECT_EQ(gfx.presents, before + 1) << event.type;
      loader.Update();
      loader.Render();
      EXPECT_EQ(gfx.presents, before + 1) << event.type;
    }
    EXPECT_FLOAT_EQ(loader.GetAlpha(), 1.0f);
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// A clip that stays on one frame is a still page too; its next frame is drawn.
TEST_F(BootLoaderTest, AClipIsDrawnAgainWhenItsFrameChanges) {
  // A clip whose texture calls all succeed without doing work, at 512x384.
  class Clip : public AVI {
   public:
    Clip() {
      m_width = 512;
      m_height = 384;
    }
    bool Bind(uint32_t) override { return true; }
    void InitTexture() override {}
    bool CreateTexture() override { return true; }
    bool ReleaseTexture() override { return true; }
  } clip;
  BootLoader loader(true);
  auto* page = new BootLoader::Page;
  page->m_pVideo = &clip;
  page->m_fadeIn = 0.0f;
  page->m_stay = 10.0f;
  // The page is added directly to the page list, since AddPage takes a picture name and not a
  // clip.
  loader.m_pages.push_back(page);
  loader.Step(0.1f);
  loader.Render();
  loader.Step(0.1f);
  loader.Render();
  EXPECT_EQ(gfx.presents, 1);
  // A new clip frame makes the otherwise still page draw once more.
  clip.SetCurrentFrame(1);
  loader.Render();
  loader.Render();
  EXPECT_EQ(gfx.presents, 2);
}

// A picture that animates is drawn at each frame of its own, and only then.
TEST_F(BootLoaderTest, AnAnimatedPictureIsDrawnAtEachOfItsFrames) {
  ui::SpriteSet& set = ui::SpriteSet::GetInstance();
  ASSERT_NE(set.CreateSprite("Flame", "flame.png", 4, 0.1f, false, false, 0.0f, 0.0f, false), nullptr);
  {
    BootLoader loader(true);
    ASSERT_TRUE(loader.AddPage("Flame", 10.0f, 0.0f, 1.0f, false, "", true));
    for (int i = 0; i < 8; ++i) {
      loader.Step(0.05f);
      loader.Render();
    }
    // The eight 0.05 s steps cover 0.4 s, during which the sprite shows four frames, each drawn
    // once.
    ASSERT_EQ(gfx.presents, 4);
    for (int frame = 1; frame < 4; ++frame)
      EXPECT_GT(gfx.draws[frame].vertices[0].u, gfx.draws[frame - 1].vertices[0].u) << frame;
  }
  // The sprite set is a singleton, so the sprite is removed before other tests run.
  set.Clear();
}

// Outlines queued for a frame are drawn in it; the next frame is drawn without them.
TEST_F(BootLoaderTest, QueuedOutlinesAreDrawnOnceAndThenCleared) {
  BootLoader loader(true);
  OnePage(loader, 10.0f, 0.0f, 1.0f);
  loader.Step(0.1f);
  loader.Render();
  // The outline is queued after the page was already presented.
  dd::DebugDraw::GetInstance().AddLine2D(math::Vec2(0.1f, 0.1f), math::Vec2(0.9f, 0.9f), 0xFFFF0000u, false);
  loader.Render();
  loader.Render();
  loader.Render();
  // The queued line forces one frame, and the frame after it, now without the line, differs again,
  // so there are three presents in all.
  EXPECT_EQ(gfx.presents, 3);
  int lineDraws = 0;
  for (const auto& draw : gfx.draws) lineDraws += draw.type == Graphics::LineList ? 1 : 0;
  EXPECT_EQ(lineDraws, 1);
}

TEST(BootLoaderVideo, ClipFillsTheHeightAndKeepsItsAspect) {
  fakegfx::FakeGraphics gfx;
  struct Case {
    int32_t w, h, x, width;
  } cases[] = {{512, 384, 0, 1024}, {256, 256, 128, 768}, {200, 192, 112, 800}};
  for (const Case& c : cases) {
    int32_t x = -1, width = -1;
    BootLoader::VideoPlacement(c.w, c.h, x, width);
    EXPECT_EQ(width, c.width) << c.w << "x" << c.h;
    EXPECT_EQ(x, c.x) << c.w << "x" << c.h;
  }
}

}  // namespace
