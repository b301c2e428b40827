// The light layer on a recording renderer: which lights reach the target, how the target is
// prepared, and the multiply pass's quad and render states.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/frame_timer.h"
#include "graphics/image_cache.h"
#include "scene/light_layer.h"
#include "support/fake_graphics.h"

namespace {

using math::Vec2;

// A render target that notes what is done to it.
class FakeTarget : public ImageCache {
 public:
  explicit FakeTarget(std::vector<std::string>& log) : m_log(log) {}
  void Create(int32_t, int32_t, int32_t) override {}
  void Clear(uint32_t colour) override {
    char text[32];
    snprintf(text, sizeof text, "clear %08X", colour);
    m_log.push_back(text);
  }
  bool Begin() override {
    m_log.push_back("begin");
    return true;
  }
  void End() override { m_log.push_back("end"); }
  void Release() override {}
  void Bind(uint32_t stage) override { m_log.push_back("bind " + std::to_string(stage)); }
  void ClearRects(const PixelRect* rects, int32_t count, uint32_t colour) override {
    char text[32];
    snprintf(text, sizeof text, "clear %08X", colour);
    std::string line = text;
    for (int32_t i = 0; i < count; ++i)
      line += " " + std::to_string(int(rects[i].x0)) + "," + std::to_string(int(rects[i].y0)) + "," +
              std::to_string(int(rects[i].x1)) + "," + std::to_string(int(rects[i].y1));
    m_log.push_back(line);
  }
  // A device reset: the texture is made again.
  void Recreate() override { ++m_creations; }

 private:
  std::vector<std::string>& m_log;
};

// Notes targets made, and each draw and state change in one ordered list.
class RecordingGraphics : public fakegfx::FakeGraphics {
 public:
  ImageCache* CreateImageCache(int32_t w, int32_t h, int32_t bits) override {
    log.push_back("create " + std::to_string(w) + "x" + std::to_string(h) + " " + std::to_string(bits));
    return new FakeTarget(log);
  }
  void SetRenderState(int32_t kind, int32_t value) override {
    FakeGraphics::SetRenderState(kind, value);
    log.push_back("rs " + std::to_string(kind) + "=" + std::to_string(value));
  }
  void SetTextureStageState(int32_t stage, int32_t kind, int32_t value) override {
    FakeGraphics::SetTextureStageState(stage, kind, value);
    log.push_back("ts " + std::to_string(stage) + "," + std::to_string(kind) + "=" + std::to_string(value));
  }
  void DrawVertices(const ScreenVertex* v, int32_t count, int32_t type) override {
    FakeGraphics::DrawVertices(v, count, type);
    log.push_back("draw " + std::to_string(count));
  }
  void SetTextureFactor(uint32_t colour) override {
    FakeGraphics::SetTextureFactor(colour);
    char text[32];
    snprintf(text, sizeof text, "factor %08X", colour);
    log.push_back(text);
  }
  std::vector<std::string> log;
};

class LightLayerTest : public ::testing::Test {
 protected:
  void SetUp() override { PixelSnapping = false; }
  RecordingGraphics g;
};

TEST_F(LightLayerTest, CreateClearsTheNewTargetToBlack) {
  vfx::LightLayer layer;
  EXPECT_EQ(layer.m_AmbientColor, 0xFF090909u);
  layer.Create(1024, 1024, 32);
  EXPECT_EQ(g.log, (std::vector<std::string>{"create 1024x1024 32", "begin", "clear FF000000", "end"}));
  // A smaller target would not hold the screen: it is made at the least size.
  g.log.clear();
  layer.Create(256, 2048, 32);
  EXPECT_EQ(g.log[0], "create 1024x2048 32");
  EXPECT_EQ(layer.m_Width, 1024);
  EXPECT_EQ(layer.m_Height, 2048);
}

TEST_F(LightLayerTest, WithoutTargetOrLightsNothingIsDrawn) {
  vfx::LightLayer layer;
  layer.AddLight("light.png", Vec2(0.5f, 0.5f), 0xFFFFFFFFu, true);
  layer.RenderLights(Vec2(0, 0), 1.0f);
  layer.Composite();
  EXPECT_TRUE(g.log.empty());

  vfx::LightLayer empty;
  empty.Create(1024, 1024, 32);
  g.log.clear();
  empty.RenderLights(Vec2(0, 0), 1.0f);
  EXPECT_TRUE(g.log.empty());
}

TEST_F(LightLayerTest, LightsAreDrawnIntoTheTargetOverTheAmbientColour) {
  vfx::LightLayer layer;
  layer.Create(1024, 1024, 32);
  layer.m_AmbientColor = 0x7D191919u;
  // 256 x 256 pixels: a quarter of the width, a third of the height.
  vfx::Light* inside = layer.AddLight("light.png", Vec2(0.5f, 0.5f), 0xFFFFEECCu, true);
  vfx::Light* partly = layer.AddLight("light.png", Vec2(1.05f, 0.5f), 0xFFFFFFFFu, false);
  vfx::Light* outside = layer.AddLight("light.png", Vec2(1.2f, 0.5f), 0xFFFFFFFFu, false);
  EXPECT_FLOAT_EQ(inside->m_W, 0.25f);
  EXPECT_FLOAT_EQ(inside->m_H, 256.0f / 768.0f);
  EXPECT_TRUE(inside->IsVisible(Vec2(0, 0), 1.0f));
  EXPECT_TRUE(partly->IsVisible(Vec2(0, 0), 1.0f));
  EXPECT_FALSE(outside->IsVisible(Vec2(0, 0), 1.0f));
  // The offset moves the view: the far light comes in.
  EXPECT_TRUE(outside->IsVisible(Vec2(0.5f, 0.0f), 1.0f));
  outside->m_bEnabled = false;
  EXPECT_FALSE(outside->IsVisible(Vec2(0.5f, 0.0f), 1.0f));
  outside->m_bEnabled = true;

  g.log.clear();
  g.draws.clear();
  layer.RenderLights(Vec2(0, 0), 1.0f);
  EXPECT_EQ(g.log, (std::vector<std::string>{"begin", "clear 7D191919", "rs 6=7", "rs 7=8", "rs 1=0", "draw 6",
                                             "draw 6", "end"}));
  ASSERT_EQ(g.draws.size(), 2u);
  // The first light is centred on its position, in its colour.
  const ScreenVertex* v = g.draws[0].vertices.data();
  float minX = 1e9f, maxX = -1e9f;
  for (int i = 0; i < 6; ++i) {
    minX = std::min(minX, v[i].x);
    maxX = std::max(maxX, v[i].x);
    EXPECT_EQ(v[i].colour, 0xFFFFEECCu);
  }
  EXPECT_NEAR(minX, 384.0f - 0.5f, 0.01f);
  EXPECT_NEAR(maxX, 640.0f - 0.5f, 0.01f);
  // The second is cut at the screen's right edge.
  float right = -1e9f;
  for (const ScreenVertex& p : g.draws[1].vertices) right = std::max(right, p.x);
  EXPECT_NEAR(right, 1024.0f - 0.5f, 0.01f);
}

TEST_F(LightLayerTest, WobbleScalesTheLightAroundItsCentre) {
  vfx::LightLayer layer;
  vfx::Light* light = layer.AddLight("light.png", Vec2(0.5f, 0.5f), 0xFFFFFFFFu, true);
  EXPECT_GE(light->m_WobblePhase, 0.0f);
  EXPECT_LT(light->m_WobblePhase, 20.0f);
  auto box = [&] {
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const ScreenVertex& p : g.draws.back().vertices) {
      minX = std::min(minX, p.x);
      maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y);
      maxY = std::max(maxY, p.y);
    }
    return std::vector<float>{minX + 0.5f, maxX + 0.5f, minY + 0.5f, maxY + 0.5f};
  };
  light->m_bWobble = true;
  light->m_WobbleAmount = 0.0f;
  light->m_Scale = 2.0f;
  auto render = [&] {
    light->Place(Vec2(0, 0), 1.0f);
    light->Draw();
  };
  render();
  ASSERT_EQ(g.draws.size(), 1u);
  EXPECT_NEAR(box()[0], 256.0f, 0.01f);

  // The size swings with the game's clock: k = sin((total time + phase) x speed).
  util::FrameTimer& timer = util::FrameTimer::GetInstance();
  timer.Reset(0.0f);
  for (int i = 1; i <= 40; ++i) timer.TickAt(0.1f * static_cast<float>(i));
  const float t = timer.GetTotalTime();
  ASSERT_GT(t, 1.0f);
  light->m_Scale = 1.0f;
  light->m_WobbleAmount = 0.5f;
  light->m_WobbleSpeed = 2.0f;
  // 256 x 256 pixels at (512, 384): k = 1 draws it 1.5 times as large, k = -1 half as large.
  struct Case {
    float angle;  // (t + phase) x speed
    std::vector<float> box;
  } cases[] = {{1.5707964f, {320.0f, 704.0f, 192.0f, 576.0f}}, {4.712389f, {448.0f, 576.0f, 320.0f, 448.0f}}};
  for (const Case& c : cases) {
    light->m_WobblePhase = c.angle / 2.0f - t;
    render();
    const std::vector<float> b = box();
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(b[i], c.box[i], 0.05f) << c.angle << " " << i;
  }
}

TEST_F(LightLayerTest, CompositeMultipliesTheScreenByTheTargetsTopLeft) {
  vfx::LightLayer layer;
  layer.Create(1024, 1024, 32);
  g.log.clear();
  layer.Composite();
  EXPECT_EQ(g.log, (std::vector<std::string>{"bind 0", "ts 0,4=0", "ts 0,0=8", "ts 0,1=6", "rs 1=0", "rs 6=9",
                                             "rs 7=5", "draw 6", "rs 6=7", "rs 7=8", "rs 1=1", "ts 0,4=0"}));
  ASSERT_EQ(g.draws.size(), 1u);
  float maxU = 0.0f, maxV = 0.0f, maxX = 0.0f, maxY = 0.0f;
  for (const ScreenVertex& v : g.draws[0].vertices) {
    EXPECT_EQ(v.colour, 0x80808080u);
    maxU = std::max(maxU, v.u);
    maxV = std::max(maxV, v.v);
    maxX = std::max(maxX, v.x);
    maxY = std::max(maxY, v.y);
  }
  EXPECT_FLOAT_EQ(maxU, 1.0f);
  EXPECT_FLOAT_EQ(maxV, 0.75f);
  EXPECT_NEAR(maxX, 1024.0f - 0.5f, 0.01f);
  EXPECT_NEAR(maxY, 768.0f - 0.5f, 0.01f);
}

// After the first frame only the last lights' area and the new one are cleared again, while the
// target keeps its texture and the ambient stays; the composite then reads the target only there
// and takes the ambient colour as the stage's constant around it.
TEST_F(LightLayerTest, LaterFramesClearAndReadOnlyWhereLightsWere) {
  vfx::LightLayer layer;
  layer.Create(1024, 1024, 32);
  layer.m_AmbientColor = 0x7D191919u;
  // 256 pixels wide, from 384 to 640: the area reaches a pixel before and two after.
  vfx::Light* light = layer.AddLight("light.png", Vec2(0.5f, 0.5f), 0xFFFFFFFFu, true);
  auto clears = [&] {
    std::vector<std::string> out;
    for (const std::string& line : g.log)
      if (line.rfind("clear", 0) == 0) out.push_back(line);
    return out;
  };
  auto area = [](const std::string& clear, size_t i) {  // the i-th rectangle of a clear line
    size_t at = 0;
    for (size_t k = 0; k <= i + 1; ++k) at = clear.find(' ', at + 1);
    return clear.substr(at + 1, clear.find(' ', at + 1) - at - 1);
  };
  g.log.clear();
  layer.RenderLights(Vec2(0, 0), 1.0f);
  EXPECT_EQ(clears(), std::vector<std::string>{"clear 7D191919"});  // nothing known yet: all of it

  light->m_X = 0.25f;  // now from 128 to 384
  g.log.clear();
  layer.RenderLights(Vec2(0, 0), 1.0f);
  ASSERT_EQ(clears().size(), 1u);
  const std::string second = clears()[0];
  EXPECT_EQ(area(second, 0).substr(0, 4), "383,");
  EXPECT_EQ(area(second, 1).substr(0, 4), "127,");

  // The composite: the lit area point-sampled, four bands of the ambient around it.
  g.log.clear();
  layer.Composite();
  const std::vector<std::string> composite(g.log.begin() + 7, g.log.end() - 4);
  EXPECT_EQ(composite, (std::vector<std::string>{"draw 6", "factor 7D191919", "ts 0,0=9", "ts 0,2=9", "draw 24",
                                                 "ts 0,0=8", "ts 0,2=8", "factor FFFFFFFF"}));

  light->m_X = 0.5f;
  g.log.clear();
  layer.RenderLights(Vec2(0, 0), 1.0f);
  ASSERT_EQ(clears().size(), 1u);
  EXPECT_EQ(area(clears()[0], 0), area(second, 1));  // the last area, then the new one
  EXPECT_EQ(area(clears()[0], 1), area(second, 0));

  // A new ambient, or a target made again, is cleared whole; a target made again since the
  // lights were drawn is composited whole.
  layer.m_AmbientColor = 0x7D202020u;
  g.log.clear();
  layer.RenderLights(Vec2(0, 0), 1.0f);
  EXPECT_EQ(clears(), std::vector<std::string>{"clear 7D202020"});
  layer.GetTarget()->Recreate();
  g.log.clear();
  layer.Composite();
  EXPECT_EQ(std::count(g.log.begin(), g.log.end(), "draw 6"), 1);
  EXPECT_EQ(std::count_if(g.log.begin(), g.log.end(), [](const std::string& l) { return l.rfind("factor", 0) == 0; }), 0);
  g.log.clear();
  layer.RenderLights(Vec2(0, 0), 1.0f);
  EXPECT_EQ(clears(), std::vector<std::string>{"clear 7D202020"});
}

// The last area and the next are cleared, each once: one that holds the other alone.
TEST(LitArea, ClearsTheLastAndTheNextAreaOnce) {
  std::vector<std::string> log;
  FakeTarget target(log);
  const PixelRect a{100, 100, 300, 200}, inside{150, 120, 250, 180}, apart{400, 100, 500, 200},
      across{250, 150, 350, 250}, none{0, 0, 0, 0};
  const struct {
    const char* what;
    PixelRect last, next;
    std::vector<const PixelRect*> cleared;
  } cases[] = {
      {"the same", a, a, {&a}},
      {"the next inside", a, inside, {&a}},
      {"the last inside", inside, a, {&a}},
      {"apart", a, apart, {&a, &apart}},
      {"across", a, across, {&a, &across}},
      {"no next", a, none, {&a}},
      {"no last", none, a, {&a}},
      {"neither", none, none, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    vfx::LitArea area;
    area.Record(target, c.last, 0x7D191919u);
    PixelRect out[2];
    int32_t count = -1;
    ASSERT_TRUE(area.RectsToClear(target, 0x7D191919u, c.next, out, count));
    ASSERT_EQ(size_t(count), c.cleared.size());
    for (size_t i = 0; i < c.cleared.size(); ++i) {
      EXPECT_EQ(out[i].x0, c.cleared[i]->x0);
      EXPECT_EQ(out[i].y0, c.cleared[i]->y0);
      EXPECT_EQ(out[i].x1, c.cleared[i]->x1);
      EXPECT_EQ(out[i].y1, c.cleared[i]->y1);
    }
  }
}

}  // namespace
