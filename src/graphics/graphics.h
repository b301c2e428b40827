#pragma once
// The renderer interface (pure virtual: a backend such as Dx8Graphics holds all renderer state)
// and the 2D toolbox every drawing path shares: the pre-transformed vertex, screen metrics and
// letterbox offsets, the quad builders and the scratch vertex array.
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "foundation/math.h"

class Image;
class DynamicImage;
class Font;
class AVI;
class ImageCache;
class FlashRenderHandler;
struct SDL_Window;

// Pre-transformed vertex of all 2D drawing (format 0x144).
struct ScreenVertex {
  float x, y, z, rhw;
  uint32_t colour;  // 0xAARRGGBB
  float u, v;
};
static_assert(sizeof(ScreenVertex) == 28, "ScreenVertex is 28 bytes");
constexpr uint32_t kScreenVertexFormat = 0x144;

// Vertex transformed by world, view and projection (format 0x142).
struct SceneVertex {
  float x, y, z;
  uint32_t colour;
  float u, v;
};
static_assert(sizeof(SceneVertex) == 24, "SceneVertex is 24 bytes");
constexpr uint32_t kSceneVertexFormat = 0x142;

// Pre-transformed vertex with two texture coordinate sets (format 0x244).
struct DualTextureVertex {
  float x, y, z, rhw;
  uint32_t colour;
  float u0, v0, u1, v1;
};
static_assert(sizeof(DualTextureVertex) == 36, "DualTextureVertex is 36 bytes");
constexpr uint32_t kDualTextureVertexFormat = 0x244;

struct Viewport {
  uint32_t x = 0, y = 0, width = 0, height = 0;
  float minZ = 0.0f, maxZ = 1.0f;
};

// One picture placed by ComposeImage at pixel (x, y).
struct ComposeEntry {
  Image* image = nullptr;
  int32_t x = 0;
  int32_t y = 0;
};

class Graphics {
 public:
  enum PrimitiveType : int32_t {
    PointList = 0,
    LineList = 1,
    LineStrip = 2,
    TriangleList = 3,
    TriangleStrip = 4,
    TriangleFan = 5,
  };
  enum TransformKind : int32_t {
    World = 0,
    View = 1,
    Projection = 2,
    Texture0 = 3,
    Texture7 = 10,
  };
  enum RenderStateKind : int32_t {
    AlphaBlend = 0,
    AlphaTest = 1,
    AlphaRef = 2,
    Lighting = 3,
    ZWrite = 4,
    ZTest = 5,
    SrcBlend = 6,
    DestBlend = 7,
    Cull = 8,
    RenderStateKindCount = 9,
  };
  enum BlendFactor : int32_t {
    One = 3,
    Zero = 4,
    SrcColor = 5,
    InvSrcColor = 6,
    SrcAlpha = 7,
    InvSrcAlpha = 8,
    DestColor = 9,
    InvDestColor = 10,
    DestAlpha = 11,
    InvDestAlpha = 12,
  };
  // Values of Cull: 0 clockwise faces culled, 2 none, anything else counter-clockwise.
  enum CullValue : int32_t { CullClockwise = 0, CullNone = 2, CullCounterClockwise = 1 };
  enum StageStateKind : int32_t {
    ColorArg1 = 0,
    ColorArg2 = 1,
    AlphaArg1 = 2,
    AlphaArg2 = 3,
    ColorOp = 4,
    AlphaOp = 5,
    MipFilter = 6,
    StageStateKindCount = 7,
  };
  // Values of SetTextureStageState (operations, arguments and mip filters share one table).
  enum StageValue : int32_t {
    StageModulate = 0,
    StageAdd = 1,
    StageSelectArg1 = 3,
    StageSelectArg2 = 4,
    StageDisable = 5,
    StageDiffuse = 6,
    StageCurrent = 7,
    StageTexture = 8,
    StageTextureFactor = 9,
    StageFilterLinear = 10,
    StageFilterNone = 11,
  };

  // The one renderer, or null before one is made.
  static Graphics* GetInstance();

  virtual ~Graphics() = default;                                                            // 0
  virtual bool Initialize() = 0;                                                            // 1
  virtual bool CreateDevice(int32_t width, int32_t height, bool fullScreen, bool useReference) = 0;  // 2
  virtual void RegisterImageFormats() = 0;                                                  // 3
  virtual FlashRenderHandler* CreateFlashRenderHandler() = 0;                               // 5
  virtual void FindWidescreenMode(int32_t& width, int32_t& height, bool forBackBuffer) = 0;  // 6
  virtual bool Shutdown() = 0;                                                              // 7
  virtual bool ReleaseDevice() = 0;                                                         // 8
  // Stores the design size and recomputes ScreenMetrics; true.
  virtual bool SetScreenSize(int32_t width, int32_t height) = 0;                            // 9
  virtual bool ResetDevice(int32_t width, int32_t height, bool fullScreen) = 0;             // 10
  virtual bool BeginFrame() = 0;                                                            // 11
  virtual void EndFrame() = 0;                                                              // 12
  virtual void Clear(uint32_t colour, float z, uint32_t stencil, uint32_t flags, uint32_t unused1,
                     uint32_t unused2) = 0;                                                 // 13
  virtual bool Present() = 0;                                                               // 14
  virtual void SetDefaultRenderStates() = 0;                                                // 15
  virtual void SetDefaultTextureStageStates() = 0;                                          // 16
  virtual void SetTextureStageState(int32_t stage, int32_t kind, int32_t value) = 0;        // 17
  virtual void SetRenderState(int32_t kind, int32_t value) = 0;                             // 18
  virtual void BindTexture(int32_t stage, Image* image) = 0;                                // 19
  virtual void SetTransform(int32_t kind, const math::Mat4& matrix) = 0;                    // 20
  virtual void SetViewport(const Viewport& viewport) = 0;                                   // 21
  virtual void DrawVertices(const ScreenVertex* vertices, int32_t count, int32_t type) = 0;  // 22
  virtual void DrawIndexed(const ScreenVertex* vertices, int32_t vertexCount, const uint16_t* indices,
                           int32_t indexCount, int32_t type) = 0;                           // 23
  virtual void DrawIndexedDualTexture(const DualTextureVertex* vertices, int32_t vertexCount,
                                      const uint16_t* indices, int32_t indexCount, int32_t type) = 0;  // 24
  virtual void DrawUserVertices(const SceneVertex* vertices, int32_t count, int32_t type) = 0;          // 25
  virtual void DrawIndexedUserVertices(const SceneVertex* vertices, int32_t vertexCount,
                                       const uint16_t* indices, int32_t indexCount, int32_t type) = 0;  // 26
  virtual Image* LoadImage(const std::string& fileName) = 0;                                // 27
  virtual Image* CreateImage(const void* data, uint32_t byteCount) = 0;                     // 28
  virtual DynamicImage* CreateDynamicImage(int32_t width, int32_t height, uint32_t format) = 0;  // 29
  virtual Font* CreateFont(const std::string& faceName) = 0;                                // 30
  virtual AVI* OpenAVI(const std::string& fileName) = 0;                                    // 31
  virtual void CloseAVI(AVI* video) = 0;                                                    // 32
  virtual ImageCache* CreateImageCache(int32_t width, int32_t height, int32_t bitsPerPixel) = 0;  // 33
  // Linear or point filtering of stage 0.
  virtual void SetTextureFiltering(bool linear) = 0;                                        // 34
  virtual Image* ComposeImage(int32_t width, int32_t height, const std::vector<ComposeEntry>& entries) = 0;  // 35
  // Before a device reset: render targets and videos give up their textures.
  virtual void ReleaseDeviceResources() = 0;                                                // 36

  // ---- the renderer's state as the engine reads and writes it --------------------------------
  // The design size SetScreenSize stored (0 before the first call).
  virtual int32_t GetWidth() const = 0;
  virtual int32_t GetHeight() const = 0;
  virtual bool IsLinearFiltering() const = 0;
  // 3 until the device report has run, then 0 (no hardware transform), 1 (no pixel shaders) or 2.
  virtual int32_t GetCardClass() const = 0;
  // A screenshot written at the end of the next frame as name + ".bmp".
  virtual void RequestScreenshot(const std::string& name, bool halfSize) = 0;

  // ---- operations every renderer gives the drawing code --------------------------------------
  // DrawVertices with stage 0 sampled point-wise, for quads whose texels fall one to one on pixel
  // centres: every filter gives the same pixels there, and point sampling costs a software
  // rasteriser the least. A renderer may draw them as DrawVertices does.
  virtual void DrawVerticesPointSampled(const ScreenVertex* vertices, int32_t count, int32_t type) = 0;
  // The constant colour (0xAARRGGBB) stages read as StageTextureFactor; white is the default.
  virtual void SetTextureFactor(uint32_t colour) = 0;
  // True when a fragment whose texel has alpha 0 leaves the target as it was under the current
  // states (blending keeps the target whole, the texel's alpha reaches the blend): drawing only
  // such texels may be skipped. False is always safe.
  virtual bool TransparentTexelsKeepTarget() = 0;

  // The quad batch: quads of four corners each, drawn through a fixed index pattern as the
  // triangles of six-vertex quads. Rectangles: corners bottom-left, top-left, bottom-right,
  // top-right, triangles BL TL BR and TR BR TL. Line quads: BuildTexturedLineCorners' corners,
  // triangles 0 1 2 and 0 3 1.
  enum QuadPattern : int32_t { RectQuads, LineQuads, QuadPatternCount };
  // Corners one draw of the batch takes at most.
  static constexpr int32_t kMaxBatchVertices = 65532;
  // Memory for count corners (whole quads, at most kMaxBatchVertices; anything else is a fault
  // and asserted) drawn with the pattern and the texture, which the batch binds to stage 0 when
  // it starts. The memory is written once and never read back: where the renderer can, it is the
  // vertex memory the batch is drawn from. pointSampled: their texels fall one to one on pixel
  // centres; the batch is drawn point-sampled (as DrawVerticesPointSampled) while all of its
  // quads are. What is queued is drawn in one call when the texture or the pattern changes, when
  // the batch is full, before any other draw or change of state, and at DrawQuadBatch.
  virtual ScreenVertex* QueueQuads(Image* texture, QuadPattern pattern, int32_t count, bool pointSampled) = 0;
  // Draws what is queued now.
  virtual void DrawQuadBatch() = 0;

 protected:
  // The renderer a backend's constructor installs and its destructor takes back.
  static void SetInstance(Graphics* instance);
};

// Through SetRenderState: additive sets AlphaTest 0, SrcBlend SrcAlpha, DestBlend One; else
// AlphaTest 1, SrcBlend SrcAlpha, DestBlend InvSrcAlpha.
void SetAdditiveBlend(Graphics& g, bool additive);

// The queued quads of a renderer's batch: its memory, texture, pattern and sampling.
class QuadBatch {
 public:
  // True when count more corners go in with the texture and the pattern without drawing what is
  // queued first.
  bool Takes(Image* texture, Graphics::QuadPattern pattern, int32_t count) const {
    return m_used == 0 || (texture == m_texture && pattern == m_pattern && count <= Graphics::kMaxBatchVertices - m_used);
  }
  // Starts a batch of the texture and the pattern in memory for kMaxBatchVertices corners: the
  // renderer's vertex memory, or the batch's own where memory is null.
  void Start(Image* texture, Graphics::QuadPattern pattern, ScreenVertex* memory);
  // Memory for count more corners of the batch started (count as QueueQuads takes it).
  ScreenVertex* Add(int32_t count, bool pointSampled);
  bool IsEmpty() const { return m_used == 0; }
  Image* GetTexture() const { return m_texture; }
  // Hands out what is queued (corners, count, pattern, sampling) and empties the batch; the
  // corners stay valid until the next Start.
  struct Queued {
    const ScreenVertex* corners;
    int32_t count;
    Graphics::QuadPattern pattern;
    bool pointSampled;
  };
  Queued Take();

 private:
  std::vector<ScreenVertex> m_own;
  ScreenVertex* m_corners = nullptr;
  int32_t m_used = 0;
  Image* m_texture = nullptr;
  Graphics::QuadPattern m_pattern = Graphics::RectQuads;
  bool m_pointSampled = true;
};

// Writes quads' corners out as the six vertices a quad of the pattern draws (its triangles as
// a triangle list): the form of the batch for a renderer without index patterns.
void PutQuadTriangles(const ScreenVertex* corners, int32_t quads, Graphics::QuadPattern pattern, ScreenVertex* out);

// Draws the queued quads as triangle lists of at most kMaxBatchVertices vertices each, through
// draw(vertices, count) in turn; triangles is the memory they are written to.
template <class Draw>
void DrawQuadsAsTriangles(const QuadBatch::Queued& quads, std::vector<ScreenVertex>& triangles, Draw draw) {
  constexpr int32_t kMostQuads = Graphics::kMaxBatchVertices / 6;
  const int32_t total = quads.count / 4;
  for (int32_t first = 0; first < total; first += kMostQuads) {
    const int32_t n = total - first < kMostQuads ? total - first : kMostQuads;
    triangles.resize(size_t(n) * 6);
    PutQuadTriangles(quads.corners + size_t(first) * 4, n, quads.pattern, triangles.data());
    draw(triangles.data(), n * 6);
  }
}

// The one renderer (Dx8Graphics), made on the first call and drawing into that window.
Graphics* CreateGraphics(SDL_Window* window);

// ---- process-wide 2D values ------------------------------------------------------------------

struct ScreenMetricsValues {
  int32_t Width;
  int32_t Height;
  float HeightOverWidth;
  float WidthOverHeight;
  float InvWidth;
  float InvHeight;
};
extern ScreenMetricsValues ScreenMetrics;
// The offsets of the centred picture inside the back buffer, in pixels, changed only through
// SetScreenOffset: by the application frame and the window handler when they pick a back-buffer
// size, to 0 for a windowed frame (the renderer's BeginFrame sees to it) and while a render
// target is drawn.
int32_t GetScreenOffsetX();
int32_t GetScreenOffsetY();
void SetScreenOffset(int32_t x, int32_t y);
// Quads built by BuildQuad are snapped to whole pixels while this is set.
extern bool PixelSnapping;

constexpr int32_t kScratchVertexCount = 20000;
// One shared array for building one draw call at a time.
ScreenVertex* GetScratchVertices();

void UpdateScreenMetrics(int32_t width, int32_t height);

// Four channels 0..1 to 0xAARRGGBB: each is the low eight bits of trunc(value x 255).
uint32_t PackColour(float red, float green, float blue, float alpha);

// The pixel rectangle of a quad at position with size (fractions of the design size): snapped to
// whole pixels while PixelSnapping is set, moved by the screen offsets and by the half pixel.
struct PixelRect {
  float x0, y0, x1, y1;
};
inline PixelRect QuadPixelRect(const math::Vec2& position, const math::Vec2& size) {
  const float W = static_cast<float>(ScreenMetrics.Width), H = static_cast<float>(ScreenMetrics.Height);
  float left = W * position.x, top = H * position.y;
  float width = W * size.x, height = H * size.y;
  if (PixelSnapping) {
    left = std::floor(left + 0.5f);
    top = std::floor(top + 0.5f);
    width = std::ceil(width - 0.0005f);
    height = std::ceil(height - 0.0005f);
  }
  const float ox = static_cast<float>(GetScreenOffsetX()) - 0.5f, oy = static_cast<float>(GetScreenOffsetY()) - 0.5f;
  return {left + ox, top + oy, left + width + ox, top + height + oy};
}

// The four corners (z 0, rhw 1) of a pixel rectangle in the order bottom-left, top-left,
// bottom-right, top-right; each written once, never read back.
inline void PutRectCorners(ScreenVertex* out, float x0, float y0, float x1, float y1, uint32_t colour, float uL,
                           float vT, float uR, float vB) {
  out[0] = {x0, y1, 0.0f, 1.0f, colour, uL, vB};
  out[1] = {x0, y0, 0.0f, 1.0f, colour, uL, vT};
  out[2] = {x1, y1, 0.0f, 1.0f, colour, uR, vB};
  out[3] = {x1, y0, 0.0f, 1.0f, colour, uR, vT};
}

// Its six vertices as a triangle list: the corners, then bottom-right and top-left again.
inline void PutRect(ScreenVertex* out, float x0, float y0, float x1, float y1, uint32_t colour, float uL, float vT,
                    float uR, float vB) {
  PutRectCorners(out, x0, y0, x1, y1, colour, uL, vT, uR, vB);
  out[4] = {x1, y1, 0.0f, 1.0f, colour, uR, vB};
  out[5] = {x0, y0, 0.0f, 1.0f, colour, uL, vT};
}

// True for an upright rectangle (PutRect's corners, texture corners tl and br) on whole pixels
// (the layer adds half a pixel) and unscaled against a texture of texW x texH texels whose texel
// edges fall on its pixel edges: each pixel centre samples a texel centre, so any filter gives
// that texel.
bool RectMapsTexelsToPixels(const PixelRect& r, const math::Vec2& tl, const math::Vec2& br, float texW, float texH);
// The same for a quad built as BL, TL, BR, TR, BR, TL: false unless it is such a rectangle.
bool MapsTexelsToPixels(const ScreenVertex* v, float texW, float texH);

// Orientations 1 and 3 turn a quad a quarter round; the others keep it upright, 2 with its
// texture corners swapped (turned half round). UprightTextureCorners applies that swap.
inline bool IsUprightOrientation(int32_t orientation) { return orientation != 1 && orientation != 3; }
inline void UprightTextureCorners(int32_t orientation, math::Vec2& texTopLeft, math::Vec2& texBottomRight) {
  if (orientation == 2) std::swap(texTopLeft, texBottomRight);
}

// The quad builders write six vertices (a triangle list) and return 6. Positions and sizes are
// fractions of the design size; pixels include the screen offsets.
int32_t BuildQuad(ScreenVertex* out, uint32_t colour, const math::Vec2& position, const math::Vec2& size,
                  const math::Vec2& texTopLeft, const math::Vec2& texBottomRight);
// Corners in the order top-left, bottom-left, top-right, bottom-right; uvCorners and colours may be null.
int32_t BuildRectQuad(ScreenVertex* out, const math::Vec2* uvCorners, const math::Vec2* corners,
                      const uint32_t* colours);
int32_t BuildRotatedQuad(const math::Vec2& centre, const math::Vec2& size, float angleDegrees,
                         const math::Vec2& texTopLeft, const math::Vec2& texBottomRight, uint32_t colour,
                         ScreenVertex* out);
int32_t BuildOrientedQuad(int32_t orientation, uint32_t colour, const math::Vec2& position, const math::Vec2& size,
                          const math::Vec2& texTopLeft, const math::Vec2& texBottomRight, ScreenVertex* out);
int32_t BuildTexturedLineQuad(const math::Vec2& from, const math::Vec2& to, float thickness, uint32_t colour,
                              const math::Vec2& texTopLeft, const math::Vec2& texBottomRight, ScreenVertex* out);
// The same quad as four corners (the six vertices' first three and fifth), for the line-quad
// index pattern (triangles 0 1 2 and 0 3 1).
int32_t BuildTexturedLineCorners(const math::Vec2& from, const math::Vec2& to, float thickness, uint32_t colour,
                                 const math::Vec2& texTopLeft, const math::Vec2& texBottomRight, ScreenVertex* out);
int32_t BuildLineQuad(const math::Vec2& from, const math::Vec2& to, float thickness, uint32_t colour,
                      ScreenVertex* out);

// Copies rows of width x bytesPerPixel bytes into rows destinationPitch bytes apart; false (and
// nothing copied) when a row is longer than the pitch.
bool CopyStrided(void* destination, const void* source, uint32_t width, uint32_t rows, uint32_t destinationPitch,
                 uint32_t bytesPerPixel);
