/*
 * Records what the 2D drawing code draws instead of drawing it. Each DrawVertices call is kept in
 * draws with its vertices, its primitive type and the texture bound on stage 0 at that moment;
 * render states, stage states, texture factor, image loads, binds and presents are kept in public
 * fields that tests read and set. Quads queued through QueueQuads gather in a QuadBatch and are
 * recorded as triangle lists when a bind, a draw or a batch that does not match forces a flush.
 * The constructor makes this object the graphics instance and sets the screen metrics to 1024 x
 * 768, yet width and height stay 0 until SetScreenSize; the destructor unregisters it.
 */
#pragma once
// A renderer that records what is drawn instead of drawing it and keeps the state the engine
// reads back (design size, filtering, offsets, screenshot request), and pictures of a given size
// with a surface of their own: for the 2D drawing code's logic tests.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "graphics/graphics.h"
#include "graphics/image.h"
#include "graphics/surface.h"

namespace fakegfx {

// One recorded draw: its own copy of the vertices, the primitive type, and the stage-0 texture
// bound when it was drawn (null if none was bound).
struct DrawCall {
  std::vector<ScreenVertex> vertices;
  int32_t type;
  Image* texture;
};

// The smallest or largest coordinate of a draw call's vertices.
inline float MinX(const DrawCall& d) {
  // With no vertices, MinX and MinY return 1e9 and MaxX returns -1e9, but DrawVertices never
  // records an empty call.
  float m = 1e9f;
  for (const ScreenVertex& v : d.vertices) m = std::min(m, v.x);
  return m;
}
inline float MaxX(const DrawCall& d) {
  float m = -1e9f;
  for (const ScreenVertex& v : d.vertices) m = std::max(m, v.x);
  return m;
}
inline float MinY(const DrawCall& d) {
  float m = 1e9f;
  for (const ScreenVertex& v : d.vertices) m = std::min(m, v.y);
  return m;
}

class FakeSurface : public Surface {
 public:
  bool Bind(uint32_t) override { return true; }
  std::unique_ptr<AlphaMask> CreateAlphaMask() override {
    // A copy of the mask a test has set, otherwise null; every other member succeeds or returns
    // nothing.
    if (!mask) return nullptr;
    return std::make_unique<AlphaMask>(*mask);
  }
  std::unique_ptr<uint32_t[]> CopyPixels() override { return nullptr; }
  std::unique_ptr<float[]> CopyPixelsFloat() override { return nullptr; }
  // Zeroes all four outputs and returns 0.
  uint32_t GetInfo(uint32_t& t, uint32_t& c, uint32_t& u, uint32_t& o) override { return t = c = u = o = 0; }
  bool CreateTexture() override { return true; }
  std::unique_ptr<AlphaMask> mask;
};

class FakeImage : public Image {
 public:
  // Fills in Image's size, surface and name directly; every fake picture is named fake.png.
  FakeImage(int32_t w, int32_t h, Surface* surface) {
    m_width = w;
    m_height = h;
    m_pSurface = surface;
    m_name = "fake.png";
  }
};

class FakeGraphics : public Graphics {
 public:
  FakeGraphics() : surface(SharedSurface()) {
    SetInstance(this);
    // The surface outlives each FakeGraphics, so a mask set by an earlier test is dropped here.
    surface.mask.reset();
    UpdateScreenMetrics(1024, 768);
  }
  ~FakeGraphics() override { SetInstance(nullptr); }

  bool Initialize() override { return true; }
  bool CreateDevice(int32_t, int32_t, bool, bool) override { return true; }
  void RegisterImageFormats() override {}
  FlashRenderHandler* CreateFlashRenderHandler() override { return nullptr; }
  void FindWidescreenMode(int32_t&, int32_t&, bool) override {}
  bool Shutdown() override { return true; }
  bool ReleaseDevice() override { return true; }
  // Stores the size that GetWidth and GetHeight report, then updates the metrics the same way the
  // constructor does.
  bool SetScreenSize(int32_t w, int32_t h) override {
    width = static_cast<uint16_t>(w);
    height = static_cast<uint16_t>(h);
    UpdateScreenMetrics(w, h);
    return true;
  }
  bool ResetDevice(int32_t, int32_t, bool) override { return true; }
  bool BeginFrame() override { return true; }
  void EndFrame() override {}
  void Clear(uint32_t, float, uint32_t, uint32_t, uint32_t, uint32_t) override {}
  // Counts every call, including those that fail; the first test is true for any count reached, so
  // the result depends only on presentFails.
  bool Present() override { return ++presents > 0 && !presentFails; }
  void SetDefaultRenderStates() override {}
  void SetDefaultTextureStageStates() override {}
  void SetTextureStageState(int32_t stage, int32_t kind, int32_t value) override {
    stageStates.push_back({stage, kind, value});
  }
  void SetRenderState(int32_t kind, int32_t value) override { renderStates.push_back({kind, value}); }
  void SetTextureFactor(uint32_t colour) override { textureFactor = colour; }
  void BindTexture(int32_t stage, Image* image) override {
    // A pending batch is drawn before any bind that would change what it was queued with: a bind
    // on a stage other than 0, or a different texture on stage 0. Binding the same texture again
    // on stage 0 keeps the batch, and binds counts every call either way.
    if (!quads.IsEmpty() && (stage != 0 || image != quads.GetTexture())) DrawQuadBatch();
    if (stage == 0) bound = image;
    ++binds;
  }
  void SetTransform(int32_t, const math::Mat4&) override {}
  void SetViewport(const Viewport&) override {}
  void DrawVertices(const ScreenVertex* v, int32_t count, int32_t type) override {
    // Queued quads are drawn first so that draws keeps the order of submission; a count of zero or
    // less is not recorded.
    DrawQuadBatch();
    if (count > 0) draws.push_back({std::vector<ScreenVertex>(v, v + count), type, bound});
  }
  void DrawVerticesPointSampled(const ScreenVertex* v, int32_t count, int32_t type) override {
    DrawVertices(v, count, type);
  }
  bool TransparentTexelsKeepTarget() override { return false; }
  // The batch as a renderer without index patterns draws it: one triangle list a draw.
  ScreenVertex* QueueQuads(Image* texture, QuadPattern pattern, int32_t count, bool pointSampled) override {
    // When the batch cannot take these quads, the pending one is drawn first. An empty batch then
    // binds the texture on stage 0 and starts with no index pattern, and Add returns where the
    // caller writes the vertices of count quads.
    if (!quads.Takes(texture, pattern, count)) DrawQuadBatch();
    if (quads.IsEmpty()) {
      BindTexture(0, texture);
      quads.Start(texture, pattern, nullptr);
    }
    return quads.Add(count, pointSampled);
  }
  void DrawQuadBatch() override {
    const QuadBatch::Queued queued = quads.Take();
    // The taken quads are expanded into the reused triangles buffer and recorded through the
    // point-sampled or normal path, according to the batch's flag; both paths record the same
    // draw.
    DrawQuadsAsTriangles(queued, triangles, [&](const ScreenVertex* v, int32_t n) {
      if (queued.pointSampled)
        DrawVerticesPointSampled(v, n, TriangleList);
      else
        DrawVertices(v, n, TriangleList);
    });
  }
  void DrawIndexed(const ScreenVertex*, int32_t, const uint16_t*, int32_t, int32_t) override {}
  void DrawIndexedDualTexture(const DualTextureVertex*, int32_t, const uint16_t*, int32_t, int32_t) override {}
  void DrawUserVertices(const SceneVertex*, int32_t, int32_t) override {}
  void DrawIndexedUserVertices(const SceneVertex*, int32_t, const uint16_t*, int32_t, int32_t) override {}
  Image* LoadImage(const std::string& name) override {
    // Every requested name is recorded, even when loadable is false and null is returned; each
    // success is a new FakeImage of loadWidth x loadHeight on the shared surface.
    loads.push_back(name);
    if (!loadable) return nullptr;
    auto* img = new FakeImage(loadWidth, loadHeight, &surface);
    return img;
  }
  Image* CreateImage(const void*, uint32_t) override { return nullptr; }
  DynamicImage* CreateDynamicImage(int32_t, int32_t, uint32_t) override { return nullptr; }
  Font* CreateFont(const std::string&) override { return nullptr; }
  AVI* OpenAVI(const std::string&) override { return nullptr; }
  void CloseAVI(AVI*) override {}
  ImageCache* CreateImageCache(int32_t, int32_t, int32_t) override { return nullptr; }
  void SetTextureFiltering(bool linear) override { linearFiltering = linear; }
  Image* ComposeImage(int32_t, int32_t, const std::vector<ComposeEntry>&) override { return nullptr; }
  void ReleaseDeviceResources() override {}

  int32_t GetWidth() const override { return width; }
  int32_t GetHeight() const override { return height; }
  bool IsLinearFiltering() const override { return linearFiltering; }
  int32_t GetCardClass() const override { return cardClass; }
  void RequestScreenshot(const std::string& name, bool halfSize) override {
    // Only the latest request is kept.
    screenshotName = name;
    screenshotHalfSize = halfSize;
  }

  struct Pair {
    int32_t kind, value;
  };
  struct Triple {
    int32_t stage, kind, value;
  };
  std::vector<DrawCall> draws;
  QuadBatch quads;
  std::vector<ScreenVertex> triangles;
  std::vector<Pair> renderStates;
  std::vector<Triple> stageStates;
  std::vector<std::string> loads;
  Image* bound = nullptr;
  uint32_t textureFactor = 0xFFFFFFFFu;
  int binds = 0;
  int presents = 0;
  bool presentFails = false;  // Present counts and reports a failure
  bool loadable = true;
  int32_t loadWidth = 256, loadHeight = 256;
  uint16_t width = 0, height = 0;
  bool linearFiltering = false;
  int32_t cardClass = 3;
  std::string screenshotName;
  bool screenshotHalfSize = false;
  // Pictures loaded by one test stay cached in the resource manager, the panels and the named
  // pictures after its graphics are gone, so every fake picture shares one surface that lives
  // as long as the program.
  FakeSurface& surface;

 private:
  static FakeSurface& SharedSurface() {
    // A function-local static, built on first use and destroyed at program exit.
    static FakeSurface shared;
    return shared;
  }
};

}  // namespace fakegfx
