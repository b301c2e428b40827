// The renderer's quad batch on a real offscreen device: drawn through the index patterns, or as
// triangle lists where the device cannot make them, the pixels are the same; queued quads are
// drawn before any change of state would reach them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/image.h"
#include "support/picture_files.h"
#include "support/pixel_fixture.h"

namespace {

using math::Vec2;

class QuadBatchPixels : public testgfx::PixelFixture {
 protected:
  // 128 x 96 squares of 8 pixels over the screen (more than one plain draw takes) and 200 line
  // quads across them; returns the draw calls.
  uint32_t DrawFrame() {
    Begin(0xFF000000u);
    g->BindTexture(0, nullptr);
    const uint32_t before = g->GetDrawCallsThisFrame();
    for (int32_t y = 0; y < 96; ++y)
      for (int32_t x = 0; x < 128; ++x) {
        const uint32_t colour = 0xFF000000u | (uint32_t(x * 96 + y) * 2654435761u >> 8);
        const float left = float(x * 8) - 0.5f, top = float(y * 8) - 0.5f;
        PutRectCorners(g->QueueQuads(nullptr, Graphics::RectQuads, 4, false), left, top, left + 8.0f, top + 8.0f, colour,
                       0.0f, 0.0f, 1.0f, 1.0f);
      }
    for (int32_t i = 0; i < 200; ++i)
      BuildTexturedLineCorners(Vec2(0.005f * float(i), 0.1f), Vec2(1.0f - 0.004f * float(i), 0.9f), 0.002f,
                               0xFF000000u | (uint32_t(i) * 40503u), Vec2(0, 0), Vec2(1, 1),
                               g->QueueQuads(nullptr, Graphics::LineQuads, 4, false));
    g->DrawQuadBatch();
    const uint32_t calls = g->GetDrawCallsThisFrame() - before;
    End();
    return calls;
  }

  // A quad of the texture bound, drawn at once as six vertices or queued in the batch.
  void Quad(bool batched, Image* texture, float left, float top, float right, float bottom, uint32_t colour) {
    if (!batched) {
      ScreenVertex six[6];
      PutRect(six, left, top, right, bottom, colour, 0.0f, 0.0f, 1.0f, 1.0f);
      g->DrawVertices(six, 6, Graphics::TriangleList);
      return;
    }
    PutRectCorners(g->QueueQuads(texture, Graphics::RectQuads, 4, false), left, top, right, bottom, colour, 0.0f, 0.0f,
                   1.0f, 1.0f);
  }

  static size_t Differ(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    size_t n = a.size() == b.size() ? 0 : 1;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n;
  }
};

TEST_F(QuadBatchPixels, WithoutIndexBuffersTheSamePixels) {
  g->GetDevice()->Faults().indexBufferFailures = 1000000;
  EXPECT_EQ(DrawFrame(), 3u);  // the squares in two draws of six-vertex quads, the lines in one
  const std::vector<uint32_t> plain = px;
  g->GetDevice()->Faults().indexBufferFailures = 0;
  EXPECT_EQ(DrawFrame(), 2u);
  size_t differ = 0;
  for (size_t i = 0; i < px.size(); ++i) differ += px[i] != plain[i];
  EXPECT_EQ(differ, 0u);
  EXPECT_NE(At(1020, 764), 0xFF000000u);  // the last square, in the second plain draw
}

// Quads queued between changes of texture, blending, texture stage, constant colour and plain
// draws give the pixels of each quad drawn at once as six vertices.
TEST_F(QuadBatchPixels, ChangesOfStateReachOnlyTheQuadsQueuedAfterThem) {
  std::vector<uint32_t> texels(16 * 16);
  for (size_t i = 0; i < texels.size(); ++i) texels[i] = 0x80000000u | uint32_t(i * 2654435761u >> 8);
  const std::string png = testpic::EncodeArgb(texels, 16, 16, true);
  std::unique_ptr<Image> picture(g->CreateImage(png.data(), uint32_t(png.size())));
  ASSERT_NE(picture, nullptr);
  Image* grain = picture.get();
  auto frame = [&](bool batched) {
    Begin(0xFF203040u);
    int32_t n = 0;
    auto quad = [&](Image* texture) {
      const float x = float(n % 16) * 60.0f, y = float(n / 16) * 60.0f;
      ++n;
      Quad(batched, texture, x, y, x + 90.0f, y + 70.0f, 0xC0FFFFFFu - uint32_t(n) * 0x030507u);
    };
    for (int round = 0; round < 3; ++round) {
      g->BindTexture(0, grain);
      quad(grain);
      quad(grain);
      SetAdditiveBlend(*g, true);
      quad(grain);
      SetAdditiveBlend(*g, false);
      g->BindTexture(0, nullptr);
      quad(nullptr);
      g->SetTextureFactor(0xFF00FF00u);
      g->SetTextureStageState(0, Graphics::ColorArg1, Graphics::StageTextureFactor);
      quad(nullptr);
      g->SetTextureStageState(0, Graphics::ColorArg1, Graphics::StageTexture);
      g->SetTextureFactor(0xFFFFFFFFu);
      ScreenVertex six[6];
      PutRect(six, 30.0f, 30.0f + 200.0f * float(round), 600.0f, 90.0f + 200.0f * float(round), 0x60FF0000u, 0, 0, 1,
              1);
      g->DrawVertices(six, 6, Graphics::TriangleList);
      quad(nullptr);
      g->BindTexture(0, grain);
      quad(grain);
    }
    End();
    return px;
  };
  const std::vector<uint32_t> once = frame(false), batched = frame(true);
  EXPECT_EQ(Differ(once, batched), 0u);
}

// A constant colour that is in use, and the viewport, each changed between queued quads: every
// quad is drawn with the ones it was queued under.
TEST_F(QuadBatchPixels, AConstantColourAndAViewportReachOnlyTheQuadsQueuedAfterThem) {
  auto frame = [&](bool batched) {
    Begin(0xFF203040u);
    g->BindTexture(0, nullptr);
    g->SetTextureStageState(0, Graphics::ColorArg1, Graphics::StageTextureFactor);
    const uint32_t factors[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    for (int i = 0; i < 3; ++i) {
      g->SetTextureFactor(factors[i]);
      Quad(batched, nullptr, 100.0f * float(i), 0.0f, 100.0f * float(i) + 90.0f, 90.0f, 0xFFFFFFFFu);
    }
    g->SetTextureStageState(0, Graphics::ColorArg1, Graphics::StageTexture);
    g->SetTextureFactor(0xFFFFFFFFu);
    Viewport inner, whole;
    inner.x = inner.y = 300;
    inner.width = 200;
    inner.height = 150;
    whole.width = 1024;
    whole.height = 768;
    Quad(batched, nullptr, 200.0f, 200.0f, 700.0f, 600.0f, 0xFFC08040u);
    g->SetViewport(inner);
    Quad(batched, nullptr, 250.0f, 250.0f, 650.0f, 550.0f, 0xFF4080C0u);
    g->SetViewport(whole);
    Quad(batched, nullptr, 600.0f, 500.0f, 800.0f, 700.0f, 0xFF80C040u);
    End();
    return px;
  };
  const std::vector<uint32_t> once = frame(false), batched = frame(true);
  EXPECT_EQ(Differ(once, batched), 0u);
  EXPECT_EQ(At(45, 45), 0xFFFF0000u);
  EXPECT_EQ(At(145, 45), 0xFF00FF00u);
  EXPECT_EQ(At(245, 45), 0xFF0000FFu);
  EXPECT_EQ(At(260, 260), 0xFFC08040u);  // outside the inner viewport
  EXPECT_EQ(At(400, 400), 0xFF4080C0u);
  EXPECT_EQ(At(700, 600), 0xFF80C040u);
}

// The batch binds the texture it is asked for: quads queued with a picture while another texture
// (or none) is bound give the pixels of the picture bound and drawn at once.
TEST_F(QuadBatchPixels, TheBatchBindsTheTextureItIsGiven) {
  std::vector<uint32_t> texels(16 * 16);
  for (size_t i = 0; i < texels.size(); ++i) texels[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
  const std::string png = testpic::EncodeArgb(texels, 16, 16, true);
  std::unique_ptr<Image> first(g->CreateImage(png.data(), uint32_t(png.size())));
  std::reverse(texels.begin(), texels.end());
  const std::string other = testpic::EncodeArgb(texels, 16, 16, true);
  std::unique_ptr<Image> second(g->CreateImage(other.data(), uint32_t(other.size())));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  auto frame = [&](bool batched) {
    Begin(0xFF203040u);
    float x = 0.0f;
    for (Image* picture : {first.get(), second.get(), first.get()}) {
      if (batched) {
        g->BindTexture(0, picture == first.get() ? second.get() : nullptr);
        PutRectCorners(g->QueueQuads(picture, Graphics::RectQuads, 4, false), x, 0.0f, x + 200.0f, 150.0f,
                       0xFFFFFFFFu, 0.0f, 0.0f, 1.0f, 1.0f);
      } else {
        ScreenVertex six[6];
        PutRect(six, x, 0.0f, x + 200.0f, 150.0f, 0xFFFFFFFFu, 0.0f, 0.0f, 1.0f, 1.0f);
        g->BindTexture(0, picture);
        g->DrawVertices(six, 6, Graphics::TriangleList);
      }
      x += 250.0f;
    }
    g->DrawQuadBatch();
    End();
    return px;
  };
  const std::vector<uint32_t> once = frame(false), batched = frame(true);
  size_t differ = 0;
  for (size_t i = 0; i < once.size(); ++i) differ += once[i] != batched[i];
  EXPECT_EQ(differ, 0u);
  EXPECT_NE(once[75 * 1024 + 100], 0xFF203040u);
}

}  // namespace
