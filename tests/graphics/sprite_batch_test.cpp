#include "graphics/sprite_batch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "support/fake_graphics.h"
#include "ui/ui_sprite.h"

namespace {

using fakegfx::FakeGraphics;
using fakegfx::FakeImage;
using fakegfx::FakeSurface;
using math::Vec2;

struct Sprites {
  std::vector<std::unique_ptr<ui::UISprite>> list;
  ui::UISprite* Add(Image* image, Vec2 pos) {
    list.push_back(std::make_unique<ui::UISprite>());
    ui::UISprite* s = list.back().get();
    s->m_pImage = image;
    s->m_ImageName = "x.png";
    s->SetPlacement(pos, Vec2(0.01f, 0.01f), 0.0f, 0xFFFFFFFFu);
    return s;
  }
  ~Sprites() {
    for (auto& s : list) s->m_pImage = nullptr;  // the images belong to the test
  }
};

TEST(SpriteBatch, EmptyFlushDrawsAndBindsNothing) {
  FakeGraphics g;
  SpriteBatch batch;
  batch.Flush(Vec2(), true);
  EXPECT_TRUE(g.draws.empty());
  EXPECT_EQ(g.binds, 0);
}

TEST(SpriteBatch, SortingJoinsRunsOfOneTexture) {
  // Overlapping sprites of two textures in turns: kept in queue order unless sorted.
  FakeSurface sa, sb;
  FakeImage a(32, 32, &sa), b(32, 32, &sb);
  for (bool sort : {false, true}) {
    FakeGraphics g;
    Sprites sprites;
    SpriteBatch batch;
    for (int i = 0; i < 10; ++i) batch.Queue(sprites.Add(i % 2 ? &b : &a, Vec2(0.001f * i, 0)), Vec2(0.001f * i, 0));
    batch.Flush(Vec2(), sort);
    EXPECT_EQ(g.draws.size(), sort ? 2u : 10u);
    EXPECT_EQ(batch.GetCount(), 0);
  }
}

TEST(SpriteBatch, KeptOrderJoinsRunsOfQuadsApart) {
  // Sprites of 0.01 x 0.01 (about 10 x 8 pixels) of textures a and b at x positions: an entry
  // joins the last run of its texture when it meets nothing drawn after that run.
  FakeSurface sa, sb;
  FakeImage a(32, 32, &sa), b(32, 32, &sb);
  const struct {
    const char* what;
    std::vector<std::pair<FakeImage*, float>> queue;
    std::vector<std::pair<FakeImage*, size_t>> draws;  // texture and quads of each draw
  } cases[] = {
      {"all apart", {{&a, 0.1f}, {&b, 0.3f}, {&a, 0.5f}, {&b, 0.7f}}, {{&a, 2}, {&b, 2}}},
      {"the second a on the b", {{&a, 0.1f}, {&b, 0.3f}, {&a, 0.305f}}, {{&a, 1}, {&b, 1}, {&a, 1}}},
      {"the b on the first a, the second a apart",
       {{&a, 0.1f}, {&b, 0.105f}, {&a, 0.5f}},
       {{&a, 2}, {&b, 1}}},
      {"a within a pixel of the b", {{&a, 0.1f}, {&b, 0.3f}, {&a, 0.3f + 11.0f / 1024}}, {{&a, 1}, {&b, 1}, {&a, 1}}},
      {"one texture", {{&a, 0.1f}, {&a, 0.1f}, {&a, 0.1f}}, {{&a, 3}}},
  };
  for (const auto& c : cases) {
    FakeGraphics g;
    Sprites sprites;
    SpriteBatch batch;
    for (const auto& [image, x] : c.queue) batch.Queue(sprites.Add(image, Vec2(x, 0.5f)), Vec2(x, 0.5f));
    batch.Flush(Vec2(), false);
    ASSERT_EQ(g.draws.size(), c.draws.size()) << c.what;
    for (size_t i = 0; i < c.draws.size(); ++i) {
      EXPECT_EQ(g.draws[i].texture, c.draws[i].first) << c.what << " draw " << i;
      EXPECT_EQ(g.draws[i].vertices.size(), c.draws[i].second * 6) << c.what << " draw " << i;
    }
  }
}

TEST(SpriteBatch, ImagesWithoutSurfaceAreEachTheirOwnTexture) {
  // Videos and dynamic images have no surface.
  FakeImage a(32, 32, nullptr), b(32, 32, nullptr);
  for (bool sort : {false, true}) {
    FakeGraphics g;
    Sprites sprites;
    SpriteBatch batch;
    for (int i = 0; i < 4; ++i) batch.Queue(sprites.Add(i < 2 ? &a : &b, Vec2(0.1f * i, 0)), Vec2(0.1f * i, 0));
    batch.Flush(Vec2(), sort);
    ASSERT_EQ(g.draws.size(), 2u);  // sorted by key, so in either order
    EXPECT_NE(g.draws[0].texture, g.draws[1].texture);
    for (const auto& draw : g.draws) {
      EXPECT_TRUE(draw.texture == &a || draw.texture == &b);
      EXPECT_EQ(draw.vertices.size(), 12u);
    }
  }
}

TEST(SpriteBatch, ManySpritesOfOneTextureSplitAtTheScratchSize) {
  FakeGraphics g;
  FakeSurface s;
  FakeImage img(32, 32, &s);
  Sprites sprites;
  SpriteBatch batch;
  for (int i = 0; i < 11000; ++i) batch.Queue(sprites.Add(&img, Vec2()), Vec2(0.00005f * i, 0.5f));
  batch.Flush(Vec2(), true);
  ASSERT_EQ(g.draws.size(), 2u);
  EXPECT_EQ(g.draws[0].vertices.size(), 10922u * 6);
  EXPECT_EQ(g.draws[1].vertices.size(), 78u * 6);
  EXPECT_EQ(g.draws[1].texture, &img);
  EXPECT_TRUE(g.quads.IsEmpty());  // nothing left queued in the renderer
}

TEST(SpriteBatch, SkipsSpritesWithoutPictureAndMovesByOffset) {
  FakeGraphics g;
  FakeSurface s;
  FakeImage img(32, 32, &s);
  Sprites sprites;
  SpriteBatch batch;
  ui::UISprite* first = sprites.Add(&img, Vec2());
  batch.Queue(first, Vec2(0.5f, 0.5f));
  batch.Queue(sprites.Add(nullptr, Vec2()), Vec2(0.2f, 0.2f));
  batch.Queue(sprites.Add(&img, Vec2()), Vec2(0.6f, 0.5f));
  batch.Flush(Vec2(10.0f / 1024, 0.0f), false);
  ASSERT_EQ(g.draws.size(), 1u);
  EXPECT_EQ(g.draws[0].vertices.size(), 12u);
  EXPECT_FLOAT_EQ(first->m_Pos.x, 0.5f - 10.0f / 1024);
  EXPECT_FLOAT_EQ(g.draws[0].vertices[1].x, 512.0f - 10.0f - 0.5f);
}

TEST(SpriteBatch, RotationAndClipping) {
  FakeGraphics g;
  PixelSnapping = false;
  Sprites sprites;
  FakeSurface s;
  FakeImage img(32, 32, &s);
  SpriteBatch batch;
  ui::UISprite* a = sprites.Add(&img, Vec2(0.5f, 0.5f));
  ui::UISprite* b = sprites.Add(&img, Vec2(0.5f, 0.5f));
  batch.AddSpriteRotated(a, -0.001f);
  EXPECT_EQ(batch.GetEntry(0).rotated, 1);
  b->m_Rotation = 0.0f;
  batch.Queue(b, b->m_Pos);
  EXPECT_EQ(batch.GetEntry(1).rotated, 0);
  batch.AddSpriteRotated(nullptr, 3.0f);
  EXPECT_EQ(batch.GetCount(), 2);
  batch.AddSpriteClipped(b, Vec2(0.0f, 0.0f), Vec2(0.505f, 1.0f));
  EXPECT_EQ(batch.GetEntry(2).clipped, 1);
  batch.Flush(Vec2(), false);
  ASSERT_EQ(g.draws.size(), 1u);
  const auto& v = g.draws[0].vertices;
  // The turned quad goes out as eight corners: its own two triangles, each beside one of no area.
  ASSERT_EQ(v.size(), 24u);
  ScreenVertex own[6];
  a->FillRotatedQuad(own);
  EXPECT_EQ(std::memcmp(&v[0], own, 3 * sizeof(ScreenVertex)), 0);
  EXPECT_EQ(std::memcmp(&v[9], own + 3, 3 * sizeof(ScreenVertex)), 0);
  // Rotated quads are centred on the position (no half-pixel shift); the clipped one ends at the clip edge.
  EXPECT_NEAR(v[0].x, 512.0f - 5.12f, 0.01f);
  float maxX = 0;
  for (int i = 18; i < 24; ++i) maxX = std::max(maxX, v[size_t(i)].x);
  EXPECT_FLOAT_EQ(maxX, 0.505f * 1024 - 0.5f);
}

TEST(SpriteBatch, QuadsAreTheSpritesOwnQuads) {
  // Every way a sprite may be mirrored or turned, snapped or not, on and off the pixel grid:
  // the batch writes exactly the vertices the sprite builds for itself.
  FakeSurface s;
  FakeImage img(32, 32, &s);
  const Vec2 places[] = {{0.25f, 0.5f}, {0.1234f, 0.777f}, {-0.01f, 0.999f}};
  const Vec2 sizes[] = {{16.0f / 1024, 16.0f / 768}, {0.0371f, 0.0517f}, {0.0f, 0.02f}};
  for (bool snap : {true, false}) {
    PixelSnapping = snap;
    for (int orientation : {0, 1, 2, 3, 4})
      for (bool flip : {false, true})
        for (size_t p = 0; p < 3; ++p) {
          FakeGraphics g;
          Sprites sprites;
          ui::UISprite* sprite = sprites.Add(&img, places[p]);
          sprite->SetPlacement(places[p], sizes[p], 0.0f, 0x80FF2040u);
          sprite->m_UV1 = Vec2(0.125f, 0.25f);
          sprite->m_UV2 = Vec2(0.75f, 0.875f);
          sprite->m_Orientation = orientation;
          sprite->m_bFlip = flip;
          ScreenVertex own[6];
          sprite->FillQuad(own);
          SpriteBatch batch;
          batch.Queue(sprite, places[p]);
          batch.Flush(Vec2(), true);
          ASSERT_EQ(g.draws.size(), 1u);
          ASSERT_EQ(g.draws[0].vertices.size(), 6u);
          EXPECT_EQ(std::memcmp(g.draws[0].vertices.data(), own, sizeof(own)), 0)
              << "snap " << snap << " orientation " << orientation << " flip " << flip << " place " << p;
        }
  }
  PixelSnapping = true;
}

}  // namespace
