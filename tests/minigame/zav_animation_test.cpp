// The timed animation list and its kinds, and the widget snapshot with its target pool.
#include "minigame/zav_animation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "graphics/image_cache.h"
#include "minigame/zav_image_cache.h"
#include "support/fake_graphics.h"
#include "ui/ui_widget.h"

namespace {

using math::Vec2;

// Finishes after its duration and notes its updates and draws in a shared log.
class Probe : public ZAVAnimationBase {
 public:
  Probe(char name, float duration, bool withPrevious, std::string& log)
      : ZAVAnimationBase(duration, withPrevious), m_Name(name), m_Log(log) {}
  ~Probe() override { m_Log += std::string("~") + m_Name; }
  void Update(float dt) override {
    ZAVAnimationBase::Update(dt);
    m_Log += m_Name;
  }
  void Render(const Vec2&, int32_t, int32_t) override { m_Log += std::string("r") + m_Name; }

 private:
  char m_Name;
  std::string& m_Log;
};

struct ListCase {
  const char* what;
  float durationA, durationB;
  bool bWithPrevious;
  std::vector<std::string> frames;  // the log of each update of 0.5 s
};

// Each row adds A and then B, so B is newest, and advances the list in 0.5 s steps. In the first
// row B is unflagged, so only B plays: "B", then "B~B" as it ends at 1.0 s and is deleted, then
// "A~A". With B flagged, A also plays and reaches its end at 0.5 s, but its "~A" waits for the
// frame in which B is deleted.
TEST(AnimationList, NewestPlaysAndFlaggedEntriesLetTheOlderPlay) {
  const ListCase cases[] = {
      {"B holds A back", 0.5f, 1.0f, false, {"B", "B~B", "A~A", ""}},
      {"A done first stays until B goes", 0.5f, 1.0f, true, {"BA", "B~BA~A", ""}},
      {"both done together", 1.0f, 1.0f, true, {"BA", "B~BA~A", ""}},
      {"B done first waits for nothing", 1.0f, 0.5f, true, {"B~BA", "A~A", ""}},
  };
  for (const ListCase& c : cases) {
    std::string log;
    ZAVAnimationList list;
    list.Add(new Probe('A', c.durationA, false, log));
    list.Add(new Probe('B', c.durationB, c.bWithPrevious, log));
    for (const std::string& expected : c.frames) {
      // Cleared each step so that each expected string holds only that step's updates and
      // deletions.
      log.clear();
      list.Update(0.5f);
      EXPECT_EQ(log, expected) << c.what;
    }
    EXPECT_TRUE(list.IsEmpty()) << c.what;
  }
}

// An empty list must take Update, Render and Clear without failing.
TEST(AnimationList, RenderWalksLikeUpdateAndClearDestroysNewestFirst) {
  std::string log;
  ZAVAnimationList list;
  list.Update(0.1f);
  list.Render(Vec2(0, 0), 0, 0);
  list.Clear();
  EXPECT_TRUE(list.IsEmpty());
  list.Add(new Probe('A', 1.0f, false, log));
  list.Add(new Probe('B', 1.0f, true, log));
  list.Add(new Probe('C', 1.0f, false, log));
  // Only C renders: it is newest and unflagged, so the walk stops there, just as Update does.
  list.Render(Vec2(0, 0), 0, 0);
  EXPECT_EQ(log, "rC");
  // Clear deletes from the newest back, so the destructors log C, B, A.
  list.Clear();
  EXPECT_EQ(log, "rC~C~B~A");
  EXPECT_TRUE(list.IsEmpty());
}

TEST(AnimationKinds, FadeSetsTheWidgetAndItsChildren) {
  fakegfx::FakeGraphics g;
  ui::UIWidget panel(nullptr, "panel");
  panel.Create("panel", Vec2(0.1f, 0.1f), Vec2(0.5f, 0.5f));
  auto* child = new ui::UIWidget(&panel, "child");
  child->Create("child", Vec2(0.1f, 0.1f), Vec2(0.1f, 0.1f));
  panel.AddChild(child);
  ZAVAnimationUIFade fade(0.5f, 0.0f, 1.0f, &panel, false);
  fade.Update(0.25f);
  // 0.25 s of 0.5 s is halfway from 0 to 1. The alpha byte becomes 0.5 × 255 = 127.5, which shows
  // as 127.
  EXPECT_FLOAT_EQ(fade.GetValue(), 0.5f);
  EXPECT_EQ(panel.GetColor() >> 24, 127u);
  // The child gets the same alpha as its parent.
  EXPECT_EQ(child->GetColor() >> 24, 127u);
  EXPECT_FALSE(fade.IsDone());
  // 0.55 s passes the 0.5 s duration, so the value stops at 1 and the colour is fully opaque
  // white.
  fade.Update(0.3f);
  EXPECT_TRUE(fade.IsDone());
  EXPECT_EQ(child->GetColor(), 0xFFFFFFFFu);

  // A fade with no widget still runs, and its value stays at the end value 0 after overshooting.
  ZAVAnimationUIFade out(1.0f, 1.0f, 0.0f, nullptr, false);
  out.Update(2.0f);
  EXPECT_EQ(out.GetValue(), 0.0f);
}

TEST(AnimationKinds, SpriteAndParticleFinishNearTheirEndOrByTime) {
  fakegfx::FakeGraphics g;
  // 0.05 from the end is not yet done; a step landing inside the circle is.
  ZAVAnimationSprite sprite(1.0f, Vec2(0, 0), Vec2(1, 0), "", false);
  // The sprite moves from (0,0) to (1,0) in 1 s. At 0.95 s it is 0.05 from the end, which is still
  // outside the end circle; at 0.96 s it is 0.04 away and counts as done.
  sprite.Update(0.95f);
  EXPECT_FALSE(sprite.IsDone());
  sprite.Update(0.01f);
  EXPECT_TRUE(sprite.IsDone());

  // Steps that jump over the end circle finish by time only: t + 5 s for particles.
  ZAVAnimationParticle particle(1.0f, Vec2(0, 0), Vec2(1, 0), "", false);
  // An empty effect name yields no particle effect.
  EXPECT_EQ(particle.GetEffect(), nullptr);
  particle.Update(0.7f);
  // A total of 1.4 s carries it past the end point without ever landing inside the circle.
  particle.Update(0.7f);
  EXPECT_FALSE(particle.IsDone());
  // 6.0 s reaches the 1 s duration plus 5 s, so it finishes by time.
  particle.Update(4.6f);
  EXPECT_TRUE(particle.IsDone());

  ZAVAnimationParticle straight(1.0f, Vec2(0, 0), Vec2(1, 0), "", false);
  straight.Update(0.5f);
  straight.Update(0.5f);
  // Two 0.5 s steps land exactly on the end point.
  EXPECT_TRUE(straight.IsDone());
}

// A target that notes what happens to it.
class NotingTarget : public ImageCache {
 public:
  explicit NotingTarget(std::string& log) : m_Log(log) {}
  // Logs "~" so the test can see when the pool deletes a target.
  ~NotingTarget() override { m_Log += "~"; }
  void Create(int32_t, int32_t, int32_t) override {}
  void Clear(uint32_t) override { m_Log += "clear "; }
  bool Begin() override {
    m_Log += "begin ";
    return true;
  }
  void End() override { m_Log += "end "; }
  void Release() override {}
  void Recreate() override {}
  void Bind(uint32_t) override { m_Log += "bind "; }
  void ClearRects(const PixelRect*, int32_t, uint32_t) override { m_Log += "clear "; }

 private:
  std::string& m_Log;
};

class TargetGraphics : public fakegfx::FakeGraphics {
 public:
  ImageCache* CreateImageCache(int32_t w, int32_t h, int32_t bits) override {
    // Packs width, height and bits into one number: 1024, 1024 and 32 give 10241056.
    created.push_back(w * 10000 + h + bits);
    // Every target writes into this shared log.
    return new NotingTarget(log);
  }
  std::string log;
  std::vector<int32_t> created;
};

TEST(AnimationList, AWaitingFadeLetsGoOfAWidgetAboutToBeDeleted) {
  fakegfx::FakeGraphics g;
  ui::UIWidget kept(nullptr, "kept");
  auto* doomed = new ui::UIWidget(nullptr, "doomed");
  ZAVAnimationList list;
  auto* fadeDoomed = new ZAVAnimationUIFade(0.5f, 0.0f, 1.0f, doomed, false);
  auto* fadeKept = new ZAVAnimationUIFade(0.5f, 0.0f, 1.0f, &kept, false);
  list.Add(fadeDoomed);
  list.Add(fadeKept);
  // Must come before the delete, so the fade holding the widget drops its pointer and never writes
  // to freed memory. The other fade keeps its widget.
  list.DetachWidget(doomed);
  delete doomed;
  EXPECT_EQ(fadeDoomed->GetWidget(), nullptr);
  EXPECT_EQ(fadeKept->GetWidget(), &kept);
  // 12 steps of 0.1 s give 1.2 s, which covers both 0.5 s fades played one after the other.
  for (int i = 0; i < 12; ++i) list.Update(0.1f);  // both play out, the detached one touches nothing
  EXPECT_TRUE(list.IsEmpty());
}

TEST(ImageCache, FirstDrawTakesATargetAndTheTargetGoesBackToThePool) {
  TargetGraphics g;
  UpdateScreenMetrics(1024, 768);
  // The pool is a single shared instance, so it is emptied first to start from a known free count.
  ZAVImageCachePool::GetInstance().Clear();
  ui::UIWidget panel(nullptr, "panel");
  panel.Create("panel", Vec2(0.2f, 0.1f), Vec2(0.5f, 0.25f));
  {
    ZAVImageCache snapshot(&panel);
    // With no target yet, this Refresh has nothing to render into.
    snapshot.Refresh();
    snapshot.Draw(Vec2(0.5f, 0.5f), 1.0f, 0xFFFFFFFFu);
    EXPECT_TRUE(g.draws.empty());
    // The first Draw only takes a 1024×1024×32 target; nothing is drawn because the target has no
    // content yet.
    EXPECT_EQ(g.created, (std::vector<int32_t>{1024 * 10000 + 1024 + 32}));
    snapshot.Refresh();
    EXPECT_FLOAT_EQ(panel.GetPosition().x, 0.2f);  // put back after rendering
    // The second Refresh renders the widget into the target. The widget is moved for that render
    // and put back afterwards.
    EXPECT_EQ(g.log, "begin clear end ");
    snapshot.Draw(Vec2(0.5f, 0.5f), 2.0f, 0x80FFFFFFu);
    ASSERT_EQ(g.draws.size(), 1u);
    const std::vector<ScreenVertex>& v = g.draws[0].vertices;
    ASSERT_EQ(v.size(), 6u);
    float maxU = 0, maxV = 0, minX = 1e9f, maxX = 0;
    for (const ScreenVertex& s : v) {
      maxU = std::max(maxU, s.u);
      maxV = std::max(maxV, s.v);
      minX = std::min(minX, s.x);
      maxX = std::max(maxX, s.x);
      EXPECT_EQ(s.colour, 0x80FFFFFFu);
    }
    // The widget is 0.5 of the screen width: 512 px of a 1024 px target.
    EXPECT_FLOAT_EQ(maxU, 0.5f);
    // The widget is 0.25 × 768 = 192 px tall, divided by the 1024 px target.
    EXPECT_FLOAT_EQ(maxV, 0.25f * 768.0f / 1024.0f);
    EXPECT_NEAR(maxX - minX, 1024.0f, 1.0f);  // twice half the screen width
    EXPECT_EQ(snapshot.GetScale(), 2.0f);
  }
  // Destroying the snapshot returns its target to the pool.
  EXPECT_EQ(ZAVImageCachePool::GetInstance().GetFreeCount(), 1u);
  {
    ZAVImageCache again(&panel);
    // Draw takes the pooled target instead of creating a new one.
    again.Draw(Vec2(0.5f, 0.5f), 1.0f, 0xFFFFFFFFu);
    EXPECT_EQ(g.created.size(), 1u);
    EXPECT_EQ(ZAVImageCachePool::GetInstance().GetFreeCount(), 0u);
  }
  ZAVImageCachePool::GetInstance().Clear();
  // Clear deletes the free target, whose destructor logs "~".
  EXPECT_EQ(g.log.back(), '~');
  ZAVImageCache none(nullptr);
  none.Draw(Vec2(0.5f, 0.5f), 1.0f, 0xFFFFFFFFu);
  // A snapshot with no widget never takes a target.
  EXPECT_FALSE(none.HasTarget());
}

}  // namespace
