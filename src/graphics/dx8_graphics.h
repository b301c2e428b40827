#pragma once
// The renderer over the Direct3D 8 layer: device life cycle, display modes, lost-device
// recovery, screenshots, cached render and stage states, draw calls and dynamic buffer pools.
// It holds the renderer's state: design size, window placement, filtering, letterbox offsets,
// the pending screenshot, frame and draw counters, and the render targets and videos it
// releases around a device reset.
#include <memory>
#include <string>
#include <vector>

#include "graphics/graphics.h"
#include "platform/d3d/d3d8.h"

// A dynamic buffer the 2D draw calls stream through.
class GraphicsBuffer {
 public:
  virtual ~GraphicsBuffer() = default;
  // Memory for count elements at the start of the buffer (discarding what it held), written
  // until Unmap; null when the buffer cannot be mapped or is too small.
  virtual void* Map(uint32_t count) = 0;
  virtual void Unmap() = 0;
  // Copies count elements to the start of the buffer (discarding what it held).
  void Fill(const void* data, uint32_t count);
  uint32_t GetByteSize() const { return m_byteSize; }
  uint32_t GetCapacity() const { return m_capacity; }
  uint32_t GetStride() const { return m_stride; }

 protected:
  uint32_t m_byteSize = 0;
  uint32_t m_capacity = 0;
  uint32_t m_stride = 0;
};

class DX8VertexBuffer : public GraphicsBuffer {
 public:
  DX8VertexBuffer(IDirect3DDevice8* device, uint32_t capacity, uint32_t stride, uint32_t fvf,
                  bool softwareProcessing);
  ~DX8VertexBuffer() override;
  void* Map(uint32_t count) override;
  void Unmap() override;
  IDirect3DVertexBuffer8* GetNative() const { return m_pBuffer; }

 private:
  IDirect3DVertexBuffer8* m_pBuffer = nullptr;
};

class DX8IndexBuffer : public GraphicsBuffer {
 public:
  DX8IndexBuffer(IDirect3DDevice8* device, uint32_t capacity, bool softwareProcessing);
  ~DX8IndexBuffer() override;
  void* Map(uint32_t count) override;
  void Unmap() override;
  IDirect3DIndexBuffer8* GetNative() const { return m_pBuffer; }

 private:
  IDirect3DIndexBuffer8* m_pBuffer = nullptr;
};

// Buffers of one capacity handed out round-robin.
class GraphicsBufferSet {
 public:
  virtual ~GraphicsBufferSet() = default;
  uint32_t GetCapacity() const { return m_capacity; }
  size_t GetBufferCount() const { return m_buffers.size(); }
  // The next buffer in turn (null when the set has none).
  GraphicsBuffer* Next();
  GraphicsBuffer* GetBuffer(size_t i) const { return m_buffers[i].get(); }

 protected:
  std::vector<std::unique_ptr<GraphicsBuffer>> m_buffers;
  uint32_t m_counter = 0;
  uint32_t m_capacity = 0;
};

class DX8VBSet : public GraphicsBufferSet {
 public:
  DX8VBSet(IDirect3DDevice8* device, uint32_t bufferCount, uint32_t capacity, uint32_t stride, uint32_t fvf,
           bool softwareProcessing);
};

class DX8IBSet : public GraphicsBufferSet {
 public:
  DX8IBSet(IDirect3DDevice8* device, uint32_t bufferCount, uint32_t capacity, bool softwareProcessing);
};

class Dx8Graphics : public Graphics {
 public:
  // Builds the one instance (later calls do nothing) and registers the image formats.
  static Dx8Graphics* Create();
  static Dx8Graphics* GetInstance();
  // The one renderer's device; null without a renderer or before its device exists.
  static IDirect3DDevice8* GetCurrentDevice();
  ~Dx8Graphics() override;

  bool Initialize() override;
  bool CreateDevice(int32_t width, int32_t height, bool fullScreen, bool useReference) override;
  void RegisterImageFormats() override;
  FlashRenderHandler* CreateFlashRenderHandler() override;
  void FindWidescreenMode(int32_t& width, int32_t& height, bool forBackBuffer) override;
  bool Shutdown() override;
  bool ReleaseDevice() override;
  bool SetScreenSize(int32_t width, int32_t height) override;
  bool ResetDevice(int32_t width, int32_t height, bool fullScreen) override;
  bool BeginFrame() override;
  void EndFrame() override;
  void Clear(uint32_t colour, float z, uint32_t stencil, uint32_t flags, uint32_t unused1,
             uint32_t unused2) override;
  bool Present() override;
  void SetDefaultRenderStates() override;
  void SetDefaultTextureStageStates() override;
  void SetTextureStageState(int32_t stage, int32_t kind, int32_t value) override;
  void SetRenderState(int32_t kind, int32_t value) override;
  void BindTexture(int32_t stage, Image* image) override;
  void SetTransform(int32_t kind, const math::Mat4& matrix) override;
  void SetViewport(const Viewport& viewport) override;
  void DrawVertices(const ScreenVertex* vertices, int32_t count, int32_t type) override;
  // Stage 0's filters are put back after.
  void DrawVerticesPointSampled(const ScreenVertex* vertices, int32_t count, int32_t type) override;
  void SetTextureFactor(uint32_t colour) override;
  // From the cached states: blending on with the source's alpha as its factor and the target's
  // kept whole (the usual blend or additive), the first stage's alpha the texture's (alone or
  // modulated), no second stage.
  bool TransparentTexelsKeepTarget() override;
  ScreenVertex* QueueQuads(Image* texture, QuadPattern pattern, int32_t count, bool pointSampled) override;
  // Through the pattern's index buffer, else (no device or no index buffer) as triangle lists.
  void DrawQuadBatch() override;
  void DrawIndexed(const ScreenVertex* vertices, int32_t vertexCount, const uint16_t* indices, int32_t indexCount,
                   int32_t type) override;
  void DrawIndexedDualTexture(const DualTextureVertex* vertices, int32_t vertexCount, const uint16_t* indices,
                              int32_t indexCount, int32_t type) override;
  void DrawUserVertices(const SceneVertex* vertices, int32_t count, int32_t type) override;
  void DrawIndexedUserVertices(const SceneVertex* vertices, int32_t vertexCount, const uint16_t* indices,
                               int32_t indexCount, int32_t type) override;
  Image* LoadImage(const std::string& fileName) override;
  Image* CreateImage(const void* data, uint32_t byteCount) override;
  DynamicImage* CreateDynamicImage(int32_t width, int32_t height, uint32_t format) override;
  Font* CreateFont(const std::string& faceName) override;
  AVI* OpenAVI(const std::string& fileName) override;
  void CloseAVI(AVI* video) override;
  ImageCache* CreateImageCache(int32_t width, int32_t height, int32_t bitsPerPixel) override;
  void SetTextureFiltering(bool linear) override;
  Image* ComposeImage(int32_t width, int32_t height, const std::vector<ComposeEntry>& entries) override;
  void ReleaseDeviceResources() override;
  virtual void Reserved38() {}

  int32_t GetWidth() const override { return m_width; }
  int32_t GetHeight() const override { return m_height; }
  bool IsLinearFiltering() const override { return m_linearFiltering; }
  int32_t GetCardClass() const override { return m_cardClass; }
  void RequestScreenshot(const std::string& name, bool halfSize) override {
    m_screenshotName = name;
    m_screenshotHalfSize = halfSize ? 1 : 0;
  }

  // Render targets released and recreated around a device reset (not owned): a target's
  // constructor registers it, its destructor takes it out.
  void RegisterImageCache(ImageCache* target);
  void UnregisterImageCache(ImageCache* target);
  const std::vector<ImageCache*>& GetImageCaches() const { return m_imageCaches; }
  // Videos opened through OpenAVI; CloseAVI deletes them.
  std::vector<AVI*>& GetVideos() { return m_videos; }
  // Registered render targets and listed videos make their textures again.
  void RestoreDeviceResources();
  // Frames ended, and primitives and draw calls since the last BeginFrame.
  uint32_t GetFrameCount() const { return m_frameCount; }
  uint32_t GetPrimitivesThisFrame() const { return m_primitivesThisFrame; }
  uint32_t GetDrawCallsThisFrame() const { return m_drawCallsThisFrame; }

  // The end-of-frame screenshot step.
  void TakeScreenshot();

  // The window the device draws into; set before Initialize.
  void SetWindow(SDL_Window* window) { m_pWindow = window; }
  SDL_Window* GetWindow() const { return m_pWindow; }

  // Internal steps, public for the tests.
  struct Converted {
    D3DPRIMITIVETYPE type;
    uint32_t count;
  };
  Converted ConvertPrimitive(int32_t type, int32_t n);
  GraphicsBuffer* GetVertexBuffer(int32_t count);
  GraphicsBuffer* GetIndexBuffer(int32_t count);
  bool BuildPresentParameters(int32_t width, int32_t height, bool fullScreen);
  void SetupWindow(int32_t width, int32_t height, bool fullScreen, bool show);
  void EnumerateModes(D3DFORMAT format, uint32_t minWidth, uint32_t minHeight, uint32_t minRefresh);

  IDirect3D8* GetDirect3D() const { return m_pDirect3D; }
  IDirect3DDevice8* GetDevice() const { return m_pDevice; }
  bool IsDeviceLost() const { return m_deviceLost; }
  int32_t GetVertexProcessing() const { return m_vertexProcessing; }
  bool IsSquareTexturesOnly() const { return m_squareTexturesOnly; }
  bool IsUsing16Bit() const { return m_use16Bit; }
  bool IsSoftwareVertexProcessing() const { return m_softwareVertexProcessing; }
  const std::vector<D3DDISPLAYMODE>& GetDisplayModes() const { return m_displayModes; }
  std::vector<D3DDISPLAYMODE>& DisplayModes() { return m_displayModes; }
  const D3DPRESENT_PARAMETERS& GetPresentParameters() const { return m_presentParams; }
  const D3DCAPS8& GetCaps() const { return m_caps; }
  Image* GetBoundImage(int32_t stage) const { return stage >= 0 && stage < 2 ? m_boundImages[stage] : nullptr; }
  int32_t GetCachedRenderState(int32_t kind) const { return m_renderStateCache[kind]; }
  int32_t GetCachedStageState(int32_t stage, int32_t kind) const { return m_stageStateCache[stage][kind]; }
  // The device's state as the caches know it: a cached value, else what SetDefaultRenderStates
  // set.
  int32_t KnownRenderState(int32_t kind) const;
  int32_t KnownStageState(int32_t stage, int32_t kind) const;
  // Sleeps of the recovery ladders (100 ms and 50 ms); tests shorten them.
  void SetSleepScale(float scale) { m_sleepScale = scale; }

 protected:
  Dx8Graphics();
  void Sleep(uint32_t ms);
  void DeviceReport();
  void LogCapabilities();
  void LogSystemInfo();
  // Black bands over the letterbox offsets, drawn by EndFrame.
  void DrawBorders();

  uint16_t m_width = 0;
  uint16_t m_height = 0;
  int32_t m_windowX = -1;
  int32_t m_windowY = -1;
  bool m_windowed = false;
  bool m_linearFiltering = false;
  uint32_t m_frameCount = 0;
  std::string m_screenshotName;
  uint8_t m_screenshotHalfSize = 0;
  uint32_t m_primitivesThisFrame = 0;
  uint32_t m_drawCallsThisFrame = 0;
  int32_t m_cardClass = 3;
  std::vector<ImageCache*> m_imageCaches;  // not owned
  std::vector<AVI*> m_videos;              // deleted by CloseAVI

  IDirect3D8* m_pDirect3D = nullptr;
  IDirect3DDevice8* m_pDevice = nullptr;
  D3DDISPLAYMODE m_desktopMode;
  D3DCAPS8 m_caps;
  D3DPRESENT_PARAMETERS m_presentParams;
  int32_t m_vertexProcessing = 2;
  bool m_deviceLost = true;
  std::vector<D3DDISPLAYMODE> m_displayModes;
  bool m_squareTexturesOnly = false;
  bool m_use16Bit = false;
  bool m_softwareVertexProcessing = false;
  uint32_t m_adapter = 0;
  SDL_Window* m_pWindow = nullptr;
  bool m_imageFormatsRegistered = false;
  float m_sleepScale = 1.0f;

  // State caches (reset by SetDefaultRenderStates).
  Image* m_boundImages[2] = {nullptr, nullptr};
  int32_t m_renderStateCache[RenderStateKindCount];
  int32_t m_stageStateCache[2][StageStateKindCount];

  std::vector<std::unique_ptr<GraphicsBufferSet>> m_vertexSets;
  std::vector<std::unique_ptr<GraphicsBufferSet>> m_indexSets;
  std::unique_ptr<DX8IndexBuffer> m_quadIndices[QuadPatternCount];  // each written once
  DX8IndexBuffer* QuadIndices(QuadPattern pattern);
  QuadBatch m_quads;
  // The vertex buffer the batch is written into while it is mapped.
  DX8VertexBuffer* m_mappedBatch = nullptr;
  ScreenVertex* MapBatchVertices(QuadPattern pattern);
  std::vector<ScreenVertex> m_quadTriangles;  // the batch as triangle lists, without index buffers
  // Draws the queued quads before anything else changes what a draw does.
  void EndQuadBatch() {
    if (!m_quads.IsEmpty() || m_mappedBatch) DrawQuadBatch();
  }
};
