/*
 * Runs the game's Direct3D 8 renderer over an SDL window. It picks an adapter and logs its
 * capabilities, builds present parameters, creates, resets and releases the device, and turns the
 * Graphics interface's states, transforms and draw calls into device calls. Dynamic vertex and
 * index buffers come from sets sorted by size, and each set hands its buffers out in turn. Quads
 * queued with one texture are written straight into a mapped batch buffer and drawn with a shared
 * index pattern when the texture, the pattern or a state changes. Render-state and stage-state
 * caches skip repeated settings, and SetDefaultRenderStates resets them. Initialize comes first,
 * then CreateDevice; each frame runs BeginFrame, draws, EndFrame and Present, and Shutdown comes
 * last.
 */
#include "graphics/dx8_graphics.h"

#include <SDL.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "foundation/game_application.h"
#include "foundation/log.h"
#include "foundation/window_handler_win32.h"
#include "graphics/avi.h"
#include "graphics/dx8_image_cache.h"
#include "graphics/image.h"
#include "graphics/screenshot.h"
#include "platform/window/display.h"

namespace {

// Null when there is no application object; every caller checks for that.
WindowHandler* Handler() { return g_pGameApp ? g_pGameApp->GetHandler() : nullptr; }

// The game's design size (1024 x 768 without a window handler).
void GameSize(int32_t& w, int32_t& h) {
  WindowHandler* handler = Handler();
  // A handler reporting zero or a negative size also falls back to 1024 x 768.
  w = handler && handler->GetGameWidth() > 0 ? handler->GetGameWidth() : 1024;
  h = handler && handler->GetGameHeight() > 0 ? handler->GetGameHeight() : 768;
}

// True when widescreen is on but FindWidescreenMode found no mode whose height equals the game
// height.
bool WideWithoutNativeMode() {
  WindowHandler* handler = Handler();
  return handler && handler->m_wideScreen && !handler->m_nativeWideMode;
}

// Gives the names EnumerateModes logs; any other format logs as unknown.
const char* FormatName(D3DFORMAT fmt) {
  switch (fmt) {
    case D3DFMT_A8R8G8B8: return "D3DFMT_A8R8G8B8";
    case D3DFMT_X8R8G8B8: return "D3DFMT_X8R8G8B8";
    case D3DFMT_R5G6B5: return "D3DFMT_R5G6B5";
    case D3DFMT_X1R5G5B5: return "D3DFMT_X1R5G5B5";
    case D3DFMT_A1R5G5B5: return "D3DFMT_A1R5G5B5";
    default: return "D3DFMT_UNKNOWN";
  }
}

const char* YesNo(bool v) { return v ? "Yes" : "No"; }

// The 16 floats are copied as they stand, so math::Mat4 must store them in the same order as
// D3DMATRIX.
void ToD3DMatrix(const math::Mat4& in, D3DMATRIX& out) { std::memcpy(&out.m[0][0], in.m, sizeof(out.m)); }

// Megabytes as the report gives them: rounded up by 16 MB steps.
uint64_t ReportMegabytes(uint64_t bytes) { return ((bytes + 0xFFFFFFull) >> 20) & ~uint64_t(0xF); }

// Several interface values share one device value; 2 and any value outside 0 to 11 map as 0 does.
uint32_t StageValueToD3D(int32_t value) {
  switch (value) {
    case 0: return 4;
    case 1: return 7;
    case 3:
    case 8:
    case 10: return 2;
    case 4:
    case 9: return 3;
    case 5:
    case 7: return 1;
    case 6:
    case 11: return 0;
    default: return 4;
  }
}

// Unknown blend values fall back to source alpha.
D3DBLEND BlendToD3D(int32_t value) {
  switch (value) {
    case Graphics::One: return D3DBLEND_ONE;
    case Graphics::Zero: return D3DBLEND_ZERO;
    case Graphics::SrcColor: return D3DBLEND_SRCCOLOR;
    case Graphics::InvSrcColor: return D3DBLEND_INVSRCCOLOR;
    case Graphics::SrcAlpha: return D3DBLEND_SRCALPHA;
    case Graphics::InvSrcAlpha: return D3DBLEND_INVSRCALPHA;
    case Graphics::DestColor: return D3DBLEND_DESTCOLOR;
    case Graphics::InvDestColor: return D3DBLEND_INVDESTCOLOR;
    case Graphics::DestAlpha: return D3DBLEND_DESTALPHA;
    case Graphics::InvDestAlpha: return D3DBLEND_INVDESTALPHA;
    default: return D3DBLEND_SRCALPHA;
  }
}

}  // namespace

// ---- buffers ---------------------------------------------------------------------------------

DX8VertexBuffer::DX8VertexBuffer(IDirect3DDevice8* device, uint32_t capacity, uint32_t stride, uint32_t fvf,
                                 bool softwareProcessing) {
  // Capacity counts elements and the byte size is capacity * stride. Example: 32 indices of stride
  // 2 take 64 bytes.
  m_capacity = capacity;
  m_stride = stride;
  m_byteSize = capacity * stride;
  // Direct3D requires the software-processing usage on buffers drawn by a device that processes
  // vertices in software.
  uint32_t usage = D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC | (softwareProcessing ? D3DUSAGE_SOFTWAREPROCESSING : 0);
  // A failed creation leaves the buffer null; Map then returns null, so Fill and the draw calls do
  // nothing with it.
  if (!device || D3DFailed(device->CreateVertexBuffer(m_byteSize, usage, fvf, D3DPOOL_DEFAULT, &m_pBuffer)))
    m_pBuffer = nullptr;
}

DX8VertexBuffer::~DX8VertexBuffer() {
  if (m_pBuffer) m_pBuffer->Release();
}

namespace {

// A DISCARD lock hands back fresh memory, so a draw still reading the old contents is not
// disturbed.
template <class Native>
void* MapNative(Native* buffer, uint32_t bytes) {
  uint8_t* p = nullptr;
  if (!buffer || D3DFailed(buffer->Lock(0, bytes, &p, D3DLOCK_DISCARD))) return nullptr;
  return p;
}

}  // namespace

// Copies count * stride bytes; nothing is copied when Map refuses the size or the buffer is
// missing.
void GraphicsBuffer::Fill(const void* data, uint32_t count) {
  if (void* p = Map(count)) {
    std::memcpy(p, data, size_t(count) * m_stride);
    Unmap();
  }
}

void* DX8VertexBuffer::Map(uint32_t count) {
  // The size check is done in 64 bits so count * stride cannot wrap. Example: capacity 32 with
  // stride 2 refuses count 33, because 66 > 64.
  if (uint64_t(count) * m_stride > m_byteSize) return nullptr;
  return MapNative(m_pBuffer, count * m_stride);
}

void DX8VertexBuffer::Unmap() {
  if (m_pBuffer) m_pBuffer->Unlock();
}

DX8IndexBuffer::DX8IndexBuffer(IDirect3DDevice8* device, uint32_t capacity, bool softwareProcessing) {
  m_capacity = capacity;
  // Indices are 16-bit, which is why the stride is 2 and the format is D3DFMT_INDEX16.
  m_stride = 2;
  m_byteSize = capacity * 2;
  uint32_t usage = D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC | (softwareProcessing ? D3DUSAGE_SOFTWAREPROCESSING : 0);
  if (!device || D3DFailed(device->CreateIndexBuffer(m_byteSize, usage, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &m_pBuffer)))
    m_pBuffer = nullptr;
}

DX8IndexBuffer::~DX8IndexBuffer() {
  if (m_pBuffer) m_pBuffer->Release();
}

void* DX8IndexBuffer::Map(uint32_t count) {
  if (uint64_t(count) * m_stride > m_byteSize) return nullptr;
  return MapNative(m_pBuffer, count * m_stride);
}

void DX8IndexBuffer::Unmap() {
  if (m_pBuffer) m_pBuffer->Unlock();
}

// Hands the buffers out in turn. Example: with 30 buffers, the 31st call returns the first one
// again.
GraphicsBuffer* GraphicsBufferSet::Next() {
  if (m_buffers.empty()) return nullptr;
  GraphicsBuffer* b = m_buffers[m_counter % m_buffers.size()].get();
  ++m_counter;
  return b;
}

// Each set holds bufferCount buffers of one capacity; a buffer whose creation failed still takes
// its turn, with a null native buffer.
DX8VBSet::DX8VBSet(IDirect3DDevice8* device, uint32_t bufferCount, uint32_t capacity, uint32_t stride, uint32_t fvf,
                   bool softwareProcessing) {
  m_capacity = capacity;
  for (uint32_t i = 0; i < bufferCount; ++i)
    m_buffers.push_back(std::make_unique<DX8VertexBuffer>(device, capacity, stride, fvf, softwareProcessing));
}

DX8IBSet::DX8IBSet(IDirect3DDevice8* device, uint32_t bufferCount, uint32_t capacity, bool softwareProcessing) {
  m_capacity = capacity;
  for (uint32_t i = 0; i < bufferCount; ++i)
    m_buffers.push_back(std::make_unique<DX8IndexBuffer>(device, capacity, softwareProcessing));
}

// ---- construction ----------------------------------------------------------------------------

Dx8Graphics* Dx8Graphics::Create() {
  // Only one renderer exists: a second call returns the registered instance.
  if (Dx8Graphics* g = GetInstance()) return g;
  auto* g = new Dx8Graphics();
  g->RegisterImageFormats();
  return g;
}

// The static_cast assumes the registered Graphics instance is a Dx8Graphics.
Dx8Graphics* Dx8Graphics::GetInstance() { return static_cast<Dx8Graphics*>(Graphics::GetInstance()); }

IDirect3DDevice8* Dx8Graphics::GetCurrentDevice() {
  Dx8Graphics* g = GetInstance();
  return g ? g->GetDevice() : nullptr;
}

Graphics* CreateGraphics(SDL_Window* window) {
  Dx8Graphics* g = Dx8Graphics::Create();
  if (g) g->SetWindow(window);
  return g;
}

Dx8Graphics::Dx8Graphics() {
  // Registering in the constructor makes GetInstance work before Create returns.
  SetInstance(this);
  // -1 and 12 mark a state as unknown, so the first Set call for any kind always reaches the
  // device.
  std::fill(std::begin(m_renderStateCache), std::end(m_renderStateCache), -1);
  for (auto& stage : m_stageStateCache) std::fill(std::begin(stage), std::end(stage), 12);
}

Dx8Graphics::~Dx8Graphics() {
  Shutdown();
  // The instance is cleared only if it still points at this object.
  if (Graphics::GetInstance() == this) SetInstance(nullptr);
}

// Every wait in this file goes through here and is scaled by m_sleepScale.
void Dx8Graphics::Sleep(uint32_t ms) { SDL_Delay(static_cast<uint32_t>(float(ms) * m_sleepScale)); }

// ---- device report ---------------------------------------------------------------------------

bool Dx8Graphics::Initialize() {
  LOG_INIT << "Initializing D3D8";
  m_pDirect3D = Direct3DCreate8(D3D_SDK_VERSION);
  if (!m_pDirect3D) {
    LOG_FATAL << "Unable to co-initialise D3D.. ";
    LOG_FATAL << "Unable to start DX8.. .is it installed ?";
    return false;
  }
  LOG_INIT << "D3D8 COM Object created";
  // DeviceReport also picks the adapter, the card class, the display modes and the 16-bit choice.
  DeviceReport();
  LOG_INIT << "D3D8 Initialized successfully";
  return true;
}

void Dx8Graphics::DeviceReport() {
  // Picks the first adapter that offers a windowed HAL device in X8R8G8B8; if none does, m_adapter
  // keeps its earlier value.
  uint32_t adapters = m_pDirect3D->GetAdapterCount();
  LOG_INIT << "System has " << adapters << " devices";
  bool found = false;
  for (uint32_t i = 0; i < adapters; ++i) {
    D3DADAPTER_IDENTIFIER8 id;
    LOG_INIT << " Adapter : " << i;
    if (D3DSucceeded(m_pDirect3D->GetAdapterIdentifier(i, 0, &id))) {
      LOG_INIT << " - Device Name\t\t: " << id.DeviceName;
      LOG_INIT << " - Description\t\t: " << id.Description;
      LOG_INIT << " - Driver\t\t\t: " << id.Driver;
      LOG_INIT << " - Driver Version\t: [" << id.DriverVersionHighPart << "," << id.DriverVersionLowPart << "]";
      LOG_INIT << " - Vendor Info\t\t: [" << id.VendorId << "," << id.DeviceId << "]";
    }
    if (D3DSucceeded(m_pDirect3D->CheckDeviceType(i, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, true))) {
      LOG_INIT << " - Device supports HAL";
      if (!found) {
        m_adapter = i;
        found = true;
      }
    }
  }
  // If the caps cannot be read, a second try uses adapter 1, and success there ends the report at
  // once. If that fails too, a message box is shown and the process exits.
  HRESULT hr = m_pDirect3D->GetDeviceCaps(m_adapter, D3DDEVTYPE_HAL, &m_caps);
  if (D3DFailed(hr)) {
    LOG_ERROR << "Unable to retrieve graphics card capabilities";
    LOG_ERROR << "DX Error: " << DXGetErrorString8(hr);
    m_adapter = 1;
    hr = m_pDirect3D->GetDeviceCaps(m_adapter, D3DDEVTYPE_HAL, &m_caps);
    if (D3DSucceeded(hr)) return;
    LOG_ERROR << "Can't find a valid adaptor!";
    LOG_ERROR << "DX Error: " << DXGetErrorString8(hr);
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Unable to create Game Window!",
                             "There was an error creating the 3D window. Now exiting.", nullptr);
    std::exit(0);
  }
  bool hwtl = (m_caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) != 0;
  uint32_t ps = m_caps.PixelShaderVersion & 0xFFFF;
  // Example: hardware T&L with pixel shader 0x0104 gives class 2; T&L without pixel shader 1.1
  // gives 1; no T&L gives 0. The log names these DX8, DX7 and DX6.
  m_cardClass = !hwtl ? 0 : (ps < 0x0101 ? 1 : 2);

  util::Log& log = util::Log::GetInstance();
  bool verbose = log.IsVerbose();
  log.SetVerbose(false);
  LogCapabilities();
  LogSystemInfo();
  LOG_INIT << "Viable Display Modes";
  m_displayModes.clear();
  bool found32 = false;
  // Modes are collected for these five formats, each at least 640 x 480 and 60 Hz.
  const D3DFORMAT formats[5] = {D3DFMT_A1R5G5B5, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5, D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8};
  for (D3DFORMAT f : formats) {
    size_t before = m_displayModes.size();
    EnumerateModes(f, 640, 480, 60);
    if (m_displayModes.size() > before && D3DFormatBits(f) == 32) found32 = true;
  }
  D3DDISPLAYMODE desktop;
  bool desktop16 = D3DSucceeded(m_pDirect3D->GetAdapterDisplayMode(m_adapter, &desktop)) &&
                   D3DFormatBits(desktop.Format) == 16;
  // The back buffer is 16-bit when no 32-bit mode was listed or when the desktop itself runs at 16
  // bits.
  m_use16Bit = !found32 || desktop16;
  log.SetVerbose(verbose);
  // Textures are treated as square-only when the device says so or allows no aspect other than 1.
  m_squareTexturesOnly =
      (m_caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) != 0 || m_caps.MaxTextureAspectRatio == 1;
}

void Dx8Graphics::LogCapabilities() {
  const D3DCAPS8& c = m_caps;
  const uint32_t tc = c.TextureCaps;
  LOG_INIT << "------------------------------------------";
  LOG_INIT << "SYSTEM INFORMATION";
  LOG_INIT << "------------------------------------------";
  LOG_INIT << "Device info";
  LOG_INIT << " - supports HW T&L : " << YesNo(c.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT);
  LOG_INIT << " - supports HW Rasterizing : " << YesNo(c.DevCaps & D3DDEVCAPS_HWRASTERIZATION);
  static const char* kClass[3] = {"DX6", "DX7", "DX8"};
  // The clamp keeps the name lookup inside the three-entry table.
  LOG_INIT << " - consider graphics card " << kClass[std::clamp(m_cardClass, 0, 2)] << " class.";
  LOG_INIT << "Texture info";
  LOG_INIT << " - Max texture size : [" << c.MaxTextureWidth << " x " << c.MaxTextureHeight << "]";
  LOG_INIT << " - Max texture aspect: " << c.MaxTextureAspectRatio;
  LOG_INIT << " - supports Alpha : " << YesNo(tc & D3DPTEXTURECAPS_ALPHA);
  LOG_INIT << " - supports Cubemaps : " << YesNo(tc & D3DPTEXTURECAPS_CUBEMAP);
  LOG_INIT << " - supports Cubemaps only Pow2 : " << YesNo(tc & D3DPTEXTURECAPS_CUBEMAP_POW2);
  LOG_INIT << " - supports Mipmaps : " << YesNo(tc & D3DPTEXTURECAPS_MIPMAP);
  LOG_INIT << " - supports Conditional non-Pow2 : " << YesNo(tc & D3DPTEXTURECAPS_NONPOW2CONDITIONAL);
  LOG_INIT << " - supports Pow2 textures ONLY : " << YesNo(tc & D3DPTEXTURECAPS_POW2);
  LOG_INIT << " - supports only square textures : " << YesNo(tc & D3DPTEXTURECAPS_SQUAREONLY);
  LOG_INIT << "Texture Adress info";
  LOG_INIT << " - supports Clamping : " << YesNo(c.TextureAddressCaps & D3DPTADDRESSCAPS_CLAMP);
  LOG_INIT << " - supports Wrapping : " << YesNo(c.TextureAddressCaps & D3DPTADDRESSCAPS_WRAP);
  LOG_INIT << "Vertex & Pixel Shaders";
  // The low 16 bits hold the shader version as major and minor bytes: 0x0101 is 1.1 and 0x0200 is
  // 2.0.
  const uint32_t vs = c.VertexShaderVersion & 0xFFFF, ps = c.PixelShaderVersion & 0xFFFF;
  LOG_INIT << (vs >= 0x0101 ? " - Vertex Shader 1.1 supported" : " - No Vertex Shader supported");
  if (vs >= 0x0200) LOG_INIT << " - Vertex Shader 2.0 supported";
  if (vs >= 0x0300) LOG_INIT << " - Vertex Shader 3.0 supported";
  LOG_INIT << (ps >= 0x0101 ? " - Pixel Shader 1.1 supported" : " - No Pixel Shaders supported");
  if (ps >= 0x0102) LOG_INIT << " - Pixel Shader 1.2 supported";
  if (ps >= 0x0103) LOG_INIT << " - Pixel Shader 1.3 supported";
  if (ps >= 0x0104) LOG_INIT << " - Pixel Shader 1.4 supported";
  if (ps >= 0x0200) LOG_INIT << " - Pixel Shader 2.0 supported";
  if (ps >= 0x0300) LOG_INIT << " - Pixel Shader 3.0 supported";
  LOG_INIT << "Device info";
  LOG_INIT << " - supports managed resources : " << YesNo(c.Caps2 & D3DCAPS2_CANMANAGERESOURCE);
  LOG_INIT << " - supports dynamic textures : " << YesNo(c.Caps2 & D3DCAPS2_DYNAMICTEXTURES);
  D3DADAPTER_IDENTIFIER8 id;
  if (D3DSucceeded(m_pDirect3D->GetAdapterIdentifier(m_adapter, 0, &id))) {
    LOG_INIT << "Adapter info";
    LOG_INIT << " - Device\t\t: " << id.Description;
    LOG_INIT << " - Driver\t\t: " << id.Driver << " [ " << id.DriverVersionHighPart << ", "
             << id.DriverVersionLowPart << " ]";
    LOG_INIT << " - Vendor ID\t: " << id.VendorId;
    LOG_INIT << " - Device ID\t: " << id.DeviceId;
  }
}

// Reads Linux /proc and /sys; a file that cannot be read leaves its values empty or zero.
void Dx8Graphics::LogSystemInfo() {
  std::string cpuType;
  {
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind("model name", 0) == 0) {
        size_t colon = line.find(':');
        cpuType = colon == std::string::npos ? line : line.substr(colon + 2);
        break;
      }
    }
  }
  std::string osName = "Unknown OS";
  struct utsname uts;
  if (uname(&uts) == 0) osName = std::string(uts.sysname) + " " + uts.release;
  bool network = false;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/sys/class/net", ec))
    if (entry.path().filename() != "lo") network = true;
  LOG_INIT << "System Info";
  LOG_INIT << " - CPU Count  : " << static_cast<long>(sysconf(_SC_NPROCESSORS_ONLN));
  LOG_INIT << " - CPU Type   : " << cpuType;
  LOG_INIT << " - OS Version : " << osName;
  LOG_INIT << " - Network Enabled : " << YesNo(network);

  uint64_t memTotal = 0, memFree = 0, swapTotal = 0, swapFree = 0, commitLimit = 0, committed = 0;
  {
    std::ifstream in("/proc/meminfo");
    std::string key;
    uint64_t value = 0;
    std::string unit;
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream ls(line);
      // The classic locale keeps number parsing free of the user's locale.
      ls.imbue(std::locale::classic());
      if (!(ls >> key >> value)) continue;
      // /proc/meminfo gives kB. Example: "MemTotal: 102400 kB" becomes 104857600 bytes.
      value *= 1024;  // kB
      if (key == "MemTotal:") memTotal = value;
      else if (key == "MemAvailable:") memFree = value;
      else if (key == "SwapTotal:") swapTotal = value;
      else if (key == "SwapFree:") swapFree = value;
      else if (key == "CommitLimit:") commitLimit = value;
      else if (key == "Committed_AS:") committed = value;
    }
  }
  // ReportMegabytes rounds up to 16 MB steps. Example: 104857600 bytes (100 MB) becomes 115 after
  // the shift, and clearing the low bits gives 112.
  auto mb = [](uint64_t b) { return static_cast<unsigned long>(ReportMegabytes(b)); };
  LOG_INIT << " - Total Physical RAM\t\t: " << mb(memTotal) << " MB";
  LOG_INIT << " - Free Physical RAM\t\t: " << mb(memFree) << " MB";
  LOG_INIT << " - Total Pagefile\t\t\t: " << mb(swapTotal) << " MB";
  LOG_INIT << " - Available Pagefile\t\t: " << mb(swapFree) << " MB";
  LOG_INIT << " - Total Virtual RAM\t\t: " << mb(commitLimit) << " MB";
  // Available virtual memory is the commit limit less what is committed, never below zero.
  LOG_INIT << " - Available Virtual RAM\t: " << mb(commitLimit > committed ? commitLimit - committed : 0) << " MB";
}

// Appends the adapter's modes that match the format and reach the minimum size and refresh;
// callers clear the list first.
void Dx8Graphics::EnumerateModes(D3DFORMAT format, uint32_t minWidth, uint32_t minHeight, uint32_t minRefresh) {
  if (!m_pDirect3D) return;
  uint32_t count = m_pDirect3D->GetAdapterModeCount(m_adapter);
  for (uint32_t i = 0; i < count; ++i) {
    D3DDISPLAYMODE mode;
    if (D3DFailed(m_pDirect3D->EnumAdapterModes(m_adapter, i, &mode))) continue;
    if (mode.Format != format || mode.Width < minWidth || mode.Height < minHeight || mode.RefreshRate < minRefresh)
      continue;
    LOG_INIT << " - [" << mode.Width << " x " << mode.Height << " x " << D3DFormatBits(format) << "] @ "
             << mode.RefreshRate << "(" << FormatName(format) << ")";
    m_displayModes.push_back(mode);
  }
}

// ---- display modes and window ----------------------------------------------------------------

void Dx8Graphics::FindWidescreenMode(int32_t& width, int32_t& height, bool forBackBuffer) {
  // width and height keep the caller's values unless a mode or the fallback below replaces them.
  LOG_COMMENT << "Detecting Widescreen Res" << (forBackBuffer ? " for backbuffer" : " for display");
  int32_t gw = 1024, gh = 768;
  GameSize(gw, gh);
  int32_t dw = 0, dh = 0, bits = 0;
  WindowHandler* handler = Handler();
  if (handler) {
    // The desktop size saved by the handler bounds the modes tried; without one the current
    // display mode is used.
    handler->GetSavedDesktopMode(dw, dh, bits);
    handler->m_nativeWideMode = 0;
  }
  D3DDISPLAYMODE current;
  bool haveCurrent = m_pDirect3D && D3DSucceeded(m_pDirect3D->GetAdapterDisplayMode(m_adapter, &current));
  if ((dw <= 0 || dh <= 0) && haveCurrent) {
    dw = int32_t(current.Width);
    dh = int32_t(current.Height);
  }
  uint32_t best = 0xFFFF;
  for (const D3DDISPLAYMODE& m : m_displayModes) {
    int32_t w = int32_t(m.Width), h = int32_t(m.Height);
    if (w > dw || h > dh) continue;
    // A mode is a candidate when it is wider than 3:2 and at least the game size. Example for 1024
    // x 768: 1280 x 768 matches the game height and is taken at once as native, while 1280 x 800
    // is only kept as 32 rows too tall.
    if (float(w) / float(h) > 1.5f && w >= gw && h >= gh) {
      if (h == gh) {
        if (handler) handler->m_nativeWideMode = 1;
        width = w;
        height = h;
        LOG_COMMENT << "Found Native Widescreen Res : " << w << "x" << h;
        return;
      }
      // Among the other candidates, the one with the least height over the game height wins.
      if (uint32_t(h - gh) < best) {
        width = w;
        height = h;
        best = uint32_t(h - gh);
        LOG_COMMENT << "Found possible Widescreen Res : " << w << "x" << h;
      }
    }
  }
  // For the back buffer, height is the game height and width follows the desktop's aspect, rounded
  // down to a multiple of 8. Example: 1920 x 1080 with height 768 gives 1365.3, which becomes
  // 1360.
  if (forBackBuffer) {
    height = gh;
    if (dh > 0) width = (static_cast<int32_t>(float(dw) / float(dh) * float(gh)) / 8) * 8;
  } else if (best == 0xFFFF && haveCurrent) {
    width = int32_t(current.Width);
    height = int32_t(current.Height);
  }
  LOG_COMMENT << "Best Widescreen Res : " << width << "x" << height;
}

// Returns false only without a Direct3D object.
bool Dx8Graphics::BuildPresentParameters(int32_t width, int32_t height, bool fullScreen) {
  if (!m_pDirect3D) return false;
  // Without the display mode the parameters stay as they were.
  if (D3DFailed(m_pDirect3D->GetAdapterDisplayMode(m_adapter, &m_desktopMode))) return true;
  m_presentParams = D3DPRESENT_PARAMETERS();
  m_windowed = !fullScreen;
  D3DPRESENT_PARAMETERS& p = m_presentParams;
  p.BackBufferWidth = static_cast<uint32_t>(width);
  p.BackBufferHeight = static_cast<uint32_t>(height);
  // A 16-bit back buffer is used when DeviceReport chose 16-bit output.
  p.BackBufferFormat = m_use16Bit ? D3DFMT_R5G6B5 : D3DFMT_X8R8G8B8;
  p.BackBufferCount = 1;
  p.MultiSampleType = D3DMULTISAMPLE_NONE;
  p.SwapEffect = D3DSWAPEFFECT_DISCARD;
  p.hDeviceWindow = m_pWindow;
  p.EnableAutoDepthStencil = false;
  p.Flags = 0;
  // Widescreen without a native mode also presents windowed, since SetupWindow sizes the window to
  // cover the display.
  if (m_windowed || WideWithoutNativeMode()) {
    p.Windowed = true;
    p.FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
  } else {
    p.Windowed = false;
    p.FullScreen_RefreshRateInHz = D3DPRESENT_RATE_DEFAULT;
    p.FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_ONE;
    HRESULT hr = m_pDirect3D->CheckDeviceFormat(m_adapter, D3DDEVTYPE_HAL, m_desktopMode.Format,
                                                D3DUSAGE_RENDERTARGET, D3DRTYPE_SURFACE, p.BackBufferFormat);
    // A failed format check is only logged; the parameters are still used.
    if (D3DFailed(hr)) {
      LOG_FATAL << "Error testing device format for fullscreen!";
      LOG_FATAL << "DX Error: " << DXGetErrorString8(hr);
    }
  }
  return true;
}

void Dx8Graphics::SetupWindow(int32_t width, int32_t height, bool fullScreen, bool show) {
  if (!m_pWindow) return;
  // The window is shown at the end when asked to or when it already has input focus.
  bool activate = show || (SDL_GetWindowFlags(m_pWindow) & SDL_WINDOW_INPUT_FOCUS) != 0;
  WindowHandler* handler = Handler();
  if (fullScreen) {
    LOG_COMMENT << "Setting up fullscreen parameters";
    // The desktop is switched to the best wide mode FindWidescreenMode finds for the display.
    if (WideWithoutNativeMode() && handler) {
      int32_t w = width, h = height, dw = 0, dh = 0, bits = 32;
      FindWidescreenMode(w, h, false);
      handler->GetSavedDesktopMode(dw, dh, bits);
      handler->ChangeDesktopResolution(w, h, bits);
    }
    // Clearing the saved position makes the next windowed setup centre the window again.
    m_windowX = m_windowY = -1;
    // Full screen covers the desktop; Present draws the back buffer over it, its aspect kept.
    if ((SDL_GetWindowFlags(m_pWindow) & SDL_WINDOW_FULLSCREEN_DESKTOP) != SDL_WINDOW_FULLSCREEN_DESKTOP) {
      win::CoverDisplay(m_pWindow);
      SDL_SetWindowFullscreen(m_pWindow, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
  } else {
    LOG_COMMENT << "Setting up windowed parameters";
    if (WideWithoutNativeMode() && handler) {
      LOG_COMMENT << "Resolution was changed. Restoring...";
      handler->RestoreDesktop();
    }
    if (SDL_GetWindowFlags(m_pWindow) & SDL_WINDOW_FULLSCREEN) SDL_SetWindowFullscreen(m_pWindow, 0);
    SDL_SetWindowBordered(m_pWindow, SDL_TRUE);
    SDL_SetWindowSize(m_pWindow, width, height);
    // Only the first windowed setup centres the window; later ones keep the position stored here.
    if (m_windowX < 0 || m_windowY < 0) {
      SDL_SetWindowPosition(m_pWindow, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
      SDL_GetWindowPosition(m_pWindow, &m_windowX, &m_windowY);
      m_windowX = std::max(m_windowX, 0);
      m_windowY = std::max(m_windowY, 0);
    }
  }
  if (activate) SDL_ShowWindow(m_pWindow);
}

// ---- device life cycle -----------------------------------------------------------------------

bool Dx8Graphics::CreateDevice(int32_t width, int32_t height, bool fullScreen, bool useReference) {
  // Tries the reference device when asked; otherwise it tries hardware, then mixed, then software
  // vertex processing.
  m_windowed = !fullScreen;
  if (!BuildPresentParameters(width, height, fullScreen)) return false;
  // The old device is released only after the parameters are built, so a missing Direct3D object
  // leaves it in place.
  if (m_pDevice) ReleaseDevice();
  auto fatal = [](HRESULT hr) {
    LOG_FATAL << "Unable to create 3D Device";
    LOG_FATAL << "Are you trying to create an unsupported mode ?";
    LOG_FATAL << "DX Error: " << DXGetErrorString8(hr);
  };
  HRESULT hr;
  if (useReference) {
    LOG_COMMENT << "Trying to initialize Reference Rasterizer";
    hr = m_pDirect3D->CreateDevice(m_adapter, D3DDEVTYPE_REF, m_pWindow, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                   &m_presentParams, &m_pDevice);
    if (D3DFailed(hr)) {
      fatal(hr);
      return false;
    }
    LOG_INIT << "Initialized Reference Rasterizer!";
    // m_vertexProcessing is 0 for hardware, 1 for software and 2 for mixed processing.
    m_vertexProcessing = 1;
  } else {
    if (m_caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) {
      LOG_INIT << "Trying to initialize full HWTL card";
      hr = m_pDirect3D->CreateDevice(m_adapter, D3DDEVTYPE_HAL, m_pWindow, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                     &m_presentParams, &m_pDevice);
      if (D3DSucceeded(hr)) {
        m_vertexProcessing = 0;
        LOG_INIT << "Initialized D3D HWTL!";
      } else {
        LOG_INIT << "Trying to initialize mixed-mode HWTL card";
        hr = m_pDirect3D->CreateDevice(m_adapter, D3DDEVTYPE_HAL, m_pWindow, D3DCREATE_MIXED_VERTEXPROCESSING,
                                       &m_presentParams, &m_pDevice);
        if (D3DSucceeded(hr)) {
          m_vertexProcessing = 2;
          LOG_INIT << "Initialized D3D HWTL!";
        } else {
          fatal(hr);
        }
      }
    }
    // Reached when the card lacks hardware T&L or both hardware attempts failed.
    if (!m_pDevice) {
      LOG_INIT << "Trying to initialize software T&L card";
      hr = m_pDirect3D->CreateDevice(m_adapter, D3DDEVTYPE_HAL, m_pWindow, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                     &m_presentParams, &m_pDevice);
      if (D3DFailed(hr)) {
        fatal(hr);
        return false;
      }
      m_vertexProcessing = 1;
      LOG_INIT << "Initialized D3D Software T&L!";
      // Only this path sets the flag, which makes buffers created later use software-processing
      // usage.
      m_softwareVertexProcessing = true;
    }
  }
  LOG_INIT << "Init successful with size " << width << " x " << height << (fullScreen ? " fullscreen!" : " windowed!");
  int32_t gw, gh;
  GameSize(gw, gh);
  // SetupWindow shows the window; the game size, not the back buffer size, then becomes the screen
  // size.
  SetupWindow(width, height, fullScreen, true);
  SetScreenSize(gw, gh);
  if (m_pWindow) SDL_ShowWindow(m_pWindow);
  // Showing a window activates it, as the system does for a new top-level window: the handler
  // hears it now, so start-up drawing (the loading bar) runs before the first pumped frame.
  WindowHandlerWin32* handler = g_pWindowHandlerWin32;
  if (m_pWindow && handler && handler->GetSDLWindow() == m_pWindow && !handler->IsActive())
    handler->WindowProc(m_pWindow, win::WM_ACTIVATE, win::WA_ACTIVE, 0);
  m_deviceLost = false;
  LOG_INIT << "Initialized image loading code!";
  // Image formats are registered again here, as Create also does.
  RegisterImageFormats();
  // Full screen gets 100 ms (scaled) to settle before the first frame.
  if (fullScreen) Sleep(100);

  // Clears the first frame to opaque black and ends the scene BeginFrame opened; nothing is
  // presented here.
  auto clearFirstFrame = [this]() {
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    m_pDevice->EndScene();
  };
  if (BeginFrame()) {
    clearFirstFrame();
    return true;
  }
  // After a failed first BeginFrame, up to 11 resets are tried, 100 ms apart. The first reset that
  // works returns true, even if BeginFrame fails again.
  BuildPresentParameters(width, height, fullScreen);
  for (int attempt = 0; attempt < 11; ++attempt) {
    Sleep(100);
    LOG_INIT << "First BeginScene failed, try Resetting...";
    if (D3DSucceeded(m_pDevice->Reset(&m_presentParams))) {
      if (BeginFrame()) clearFirstFrame();
      return true;
    }
  }
  LOG_FATAL << "Failed to init after resetting device!";
  // All 11 resets failed: the device is released so no half-working device remains.
  ReleaseDevice();
  return false;
}

// The batch is flushed while the device still exists; buffers and quad index patterns are dropped
// because they belong to this device.
bool Dx8Graphics::ReleaseDevice() {
  EndQuadBatch();
  m_vertexSets.clear();
  m_indexSets.clear();
  for (auto& indices : m_quadIndices) indices.reset();
  m_boundImages[0] = m_boundImages[1] = nullptr;
  if (m_pDevice) {
    m_pDevice->Release();
    m_pDevice = nullptr;
  }
  return true;
}

bool Dx8Graphics::Shutdown() {
  // Render targets, videos and dynamic images give their textures up while GL still exists.
  if (m_pDevice) ReleaseMediaTextures();
  // ReleaseDevice runs even without a device, which also empties the buffer sets.
  ReleaseDevice();
  if (m_pDirect3D) {
    m_pDirect3D->Release();
    m_pDirect3D = nullptr;
  }
  return true;
}

bool Dx8Graphics::SetScreenSize(int32_t width, int32_t height) {
  // The size is stored in 16 bits, so values above 65535 wrap.
  m_width = static_cast<uint16_t>(width);
  m_height = static_cast<uint16_t>(height);
  UpdateScreenMetrics(width, height);
  return true;
}

bool Dx8Graphics::ResetDevice(int32_t width, int32_t height, bool fullScreen) {
  if (!m_pDevice) return false;
  // Queued quads are drawn before Reset, since they use this device's buffers.
  EndQuadBatch();
  m_windowed = !fullScreen;
  BuildPresentParameters(width, height, fullScreen);
  Sleep(100);
  HRESULT hr = m_pDevice->Reset(&m_presentParams);
  if (D3DFailed(hr)) {
    LOG_WARNING << "Unable to reset 3D Device.. try with delay [" << DXGetErrorString8(hr) << "]";
    m_deviceLost = true;
    // Up to 20 rounds, 50 ms apart: D3DERR_DEVICENOTRESET leads to another Reset, and any other
    // answer ends the loss.
    for (int round = 0; round < 20 && m_deviceLost; ++round) {
      Sleep(50);
      hr = m_pDevice->TestCooperativeLevel();
      if (hr == D3DERR_DEVICENOTRESET) {
        LOG_WARNING << "Trying to re-initialize driver";
        if (D3DFailed(m_pDevice->Reset(&m_presentParams))) {
          LOG_WARNING << "\t\tFailed to reinialize driver!";
        } else {
          m_deviceLost = false;
          LOG_WARNING << "\t\tDriver successfully initalized!";
        }
      } else {
        LOG_WARNING << "\t\tDevice reset!";
        m_deviceLost = false;
      }
    }
  } else {
    // A reset that works ends a loss noted by a failed BeginScene.
    m_deviceLost = false;
  }
  if (!m_deviceLost) {
    int32_t gw, gh;
    GameSize(gw, gh);
    // The screen size is set both before and after SetupWindow.
    SetScreenSize(gw, gh);
    SetupWindow(width, height, fullScreen, false);
    SetScreenSize(gw, gh);
  }
  return !m_deviceLost;
}

// Returns true only with a scene begun; every false return means the caller skips the frame.
bool Dx8Graphics::BeginFrame() {
  m_primitivesThisFrame = 0;
  m_drawCallsThisFrame = 0;
  if (!m_pDevice) return false;
  if (m_deviceLost) {
    // A device marked lost gets a reset at the current size, and this frame is skipped.
    ResetDevice(m_width, m_height, !m_windowed);
    return false;
  }
  HRESULT hr = m_pDevice->TestCooperativeLevel();
  if (D3DSucceeded(hr)) {
    // A window has no borders, so its offset is cleared before the viewport is built.
    if (m_windowed) SetScreenOffset(0, 0);
    D3DVIEWPORT8 vp;
    vp.X = 0;
    vp.Y = 0;
    // The viewport covers the game area plus a border on each side. Example: width 1024 and offset
    // 128 give 1280.
    vp.Width = static_cast<uint32_t>(m_width + 2 * GetScreenOffsetX());
    vp.Height = static_cast<uint32_t>(m_height + 2 * GetScreenOffsetY());
    vp.MinZ = 0.0f;
    vp.MaxZ = 1.0f;
    m_pDevice->SetViewport(&vp);
    if (D3DFailed(m_pDevice->BeginScene())) {
      LOG_WARNING << "Failed D3D device BeginScene!";
      // A failed BeginScene marks the device lost, so the next BeginFrame resets it.
      m_deviceLost = true;
      return false;
    }
    return true;
  }
  LOG_WARNING << "Failed D3D device TestCooperativeLevel!";
  switch (hr) {
    case D3DERR_DRIVERINTERNALERROR: LOG_WARNING << "Driver Internal Error!"; break;
    case D3DERR_DEVICELOST: LOG_WARNING << "Device Lost!"; break;
    case D3DERR_DEVICENOTRESET: LOG_WARNING << "Device not Reset!"; break;
    default: LOG_WARNING << "Unknown!"; break;
  }
  return false;
}

// Draws black bars over the offset margins: left and right for x, top and bottom for y. Example:
// offset 128 and width 1024 put the left bar from -0.5 to 127.5 and the right from 1151.5 to
// 1279.5.
void Dx8Graphics::DrawBorders() {
  const int32_t ox = GetScreenOffsetX(), oy = GetScreenOffsetY();
  if (ox < 1 && oy < 1) return;
  const float w = static_cast<float>(ScreenMetrics.Width), h = static_cast<float>(ScreenMetrics.Height);
  const float fx = static_cast<float>(ox), fy = static_cast<float>(oy);
  const uint32_t black = 0xFF000000u;
  ScreenVertex* v = GetScratchVertices();
  int32_t n = 0;
  // The half-pixel shift lines the rectangle edges up with pixel centres; at most four rectangles
  // of 6 vertices are written.
  if (ox >= 1) {
    PutRect(v + n, -0.5f, -0.5f, fx - 0.5f, h - 0.5f, black, 0.0f, 0.0f, 1.0f, 1.0f);
    n += 6;
    PutRect(v + n, w + fx - 0.5f, -0.5f, w + 2.0f * fx - 0.5f, h - 0.5f, black, 0.0f, 0.0f, 1.0f, 1.0f);
    n += 6;
  }
  if (oy >= 1) {
    PutRect(v + n, fx - 0.5f, -0.5f, w + fx - 0.5f, fy - 0.5f, black, 0.0f, 0.0f, 1.0f, 1.0f);
    n += 6;
    PutRect(v + n, fx - 0.5f, h + fy - 0.5f, w + fx - 0.5f, h + 2.0f * fy - 0.5f, black, 0.0f, 0.0f, 1.0f, 1.0f);
    n += 6;
  }
  // The bars are untextured, so stage 0 is unbound first.
  BindTexture(0, nullptr);
  DrawVertices(v, n, TriangleList);
}

// Queued quads come before the bars so the bars cover anything drawn into the margins, and the
// screenshot is taken after the scene ends.
void Dx8Graphics::EndFrame() {
  EndQuadBatch();
  DrawBorders();
  if (m_pDevice) m_pDevice->EndScene();
  TakeScreenshot();
  ++m_frameCount;
}

void Dx8Graphics::Clear(uint32_t colour, float z, uint32_t stencil, uint32_t flags, uint32_t, uint32_t) {
  EndQuadBatch();
  // Only flag bit 1 clears, and only the colour target.
  if (m_pDevice && (flags & 1)) m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, colour, z, stencil);
}

bool Dx8Graphics::Present() {
  EndQuadBatch();
  if (!m_pDevice) return true;
  // A lost device on Present gets one reset after 100 ms; its result is ignored and true is always
  // returned.
  if (m_pDevice->Present() == D3DERR_DEVICELOST) {
    Sleep(100);
    m_pDevice->Reset(&m_presentParams);
  }
  return true;
}

void Dx8Graphics::TakeScreenshot() {
  if (m_screenshotName.empty() || !m_pDevice) return;
  // The name is cleared only after a successful write, so a failed screenshot is tried again next
  // frame.
  if (WriteScreenshot(m_pDevice, m_screenshotName, m_screenshotHalfSize != 0)) m_screenshotName.clear();
}

// ---- states ----------------------------------------------------------------------------------

void Dx8Graphics::SetRenderState(int32_t kind, int32_t value) {
  // A cached value returns before the batch flush, so repeated settings cost nothing.
  if (kind < 0 || kind >= RenderStateKindCount) return;
  if (m_renderStateCache[kind] == value) return;
  EndQuadBatch();
  m_renderStateCache[kind] = value;
  if (!m_pDevice) return;
  static const D3DRENDERSTATETYPE kDirect[6] = {D3DRS_ALPHABLENDENABLE, D3DRS_ALPHATESTENABLE, D3DRS_ALPHAREF,
                                                D3DRS_LIGHTING,         D3DRS_ZWRITEENABLE,    D3DRS_ZENABLE};
  // Kinds up to ZTest index kDirect, so their order must match the table; the value is passed
  // through unchanged.
  if (kind <= ZTest) {
    m_pDevice->SetRenderState(kDirect[kind], static_cast<uint32_t>(value));
  } else if (kind == SrcBlend || kind == DestBlend) {
    m_pDevice->SetRenderState(kind == SrcBlend ? D3DRS_SRCBLEND : D3DRS_DESTBLEND, BlendToD3D(value));
  } else {
    // 0 culls clockwise, 2 turns culling off, and anything else culls counter-clockwise.
    D3DCULL cull = value == 0 ? D3DCULL_CW : (value == 2 ? D3DCULL_NONE : D3DCULL_CCW);
    m_pDevice->SetRenderState(D3DRS_CULLMODE, cull);
  }
}

void Dx8Graphics::SetTextureStageState(int32_t stage, int32_t kind, int32_t value) {
  // Only stages 0 and 1 with known kinds are cached; any other call always reaches the device.
  if ((stage == 0 || stage == 1) && kind >= 0 && kind < StageStateKindCount) {
    if (m_stageStateCache[stage][kind] == value) return;
    m_stageStateCache[stage][kind] = value;
  }
  EndQuadBatch();
  if (!m_pDevice) return;
  D3DTEXTURESTAGESTATETYPE type;
  switch (kind) {
    case ColorArg1: type = D3DTSS_COLORARG1; break;
    case ColorArg2: type = D3DTSS_COLORARG2; break;
    case AlphaArg1: type = D3DTSS_ALPHAARG1; break;
    case AlphaArg2: type = D3DTSS_ALPHAARG2; break;
    case AlphaOp: type = D3DTSS_ALPHAOP; break;
    case MipFilter: type = D3DTSS_MIPFILTER; break;
    // Unlisted kinds set the colour operation.
    default: type = D3DTSS_COLOROP; break;
  }
  HRESULT hr = m_pDevice->SetTextureStageState(static_cast<uint32_t>(stage), type, StageValueToD3D(value));
  if (D3DFailed(hr)) LOG_WARNING << "Unable to set texture stage because " << DXGetErrorString8(hr);
}

// Stage 0 multiplies texture by diffuse for colour and alpha, and stage 1 is off; the caches are
// not touched.
void Dx8Graphics::SetDefaultTextureStageStates() {
  EndQuadBatch();
  if (!m_pDevice) return;
  m_pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  m_pDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  m_pDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  m_pDevice->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
  m_pDevice->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
}

void Dx8Graphics::SetDefaultRenderStates() {
  EndQuadBatch();
  if (!m_pDevice) return;
  IDirect3DDevice8* d = m_pDevice;
  // Code that drew through GL behind the device (Flash, render targets) comes back here.
  d->InvalidateGLState();
  d->SetRenderState(D3DRS_WRAP0, 0);
  d->SetRenderState(D3DRS_WRAP1, 0);
  d->SetRenderState(D3DRS_WRAP2, 0);
  d->SetRenderState(D3DRS_WRAP3, 0);
  d->SetRenderState(D3DRS_LIGHTING, 0);
  d->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
  d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  d->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
  d->SetRenderState(D3DRS_ALPHAREF, 2);
  d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
  d->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
  d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
  d->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  d->SetRenderState(D3DRS_ZVISIBLE, 0);
  d->SetRenderState(D3DRS_ZWRITEENABLE, 0);
  d->SetRenderState(D3DRS_STENCILENABLE, 0);
  d->SetRenderState(D3DRS_CLIPPING, 0);
  d->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
  d->SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_DISABLE);
  d->SetRenderState(D3DRS_INDEXEDVERTEXBLENDENABLE, 0);
  d->SetRenderState(D3DRS_FOGENABLE, 0);
  d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  d->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
  d->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
  d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
  d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
  d->SetTexture(0, nullptr);
  d->SetTexture(1, nullptr);
  m_boundImages[0] = m_boundImages[1] = nullptr;
  // The caches return to unknown so the next Set call for each kind reaches the device.
  std::fill(std::begin(m_renderStateCache), std::end(m_renderStateCache), -1);
  for (auto& stage : m_stageStateCache) std::fill(std::begin(stage), std::end(stage), 12);
  // Setting point and then linear sampling writes the filter to the device whatever
  // m_linearFiltering held before.
  SetTextureFiltering(false);
  SetTextureFiltering(true);
  // Direct3D 8 takes the fixed-function vertex format through SetVertexShader.
  d->SetVertexShader(kScreenVertexFormat);
}

void Dx8Graphics::SetTextureFiltering(bool linear) {
  // An unchanged setting returns before the batch flush.
  if (linear == m_linearFiltering) return;
  EndQuadBatch();
  m_linearFiltering = linear;
  if (!m_pDevice) return;
  uint32_t filter = linear ? D3DTEXF_LINEAR : D3DTEXF_POINT;
  m_pDevice->SetTextureStageState(0, D3DTSS_MAGFILTER, filter);
  m_pDevice->SetTextureStageState(0, D3DTSS_MINFILTER, filter);
}

void Dx8Graphics::BindTexture(int32_t stage, Image* image) {
  // The batch only draws with the stage 0 texture it started with, so binding anything else, or
  // binding stage 1, draws the queued quads first.
  if (!m_quads.IsEmpty() && (stage != 0 || image != m_quads.GetTexture())) DrawQuadBatch();
  if (image) {
    image->Bind(static_cast<uint32_t>(stage));
  } else if (m_pDevice && stage >= 0) {
    m_pDevice->SetTexture(static_cast<uint32_t>(stage), nullptr);
  }
  // Only stages 0 and 1 are tracked.
  if (stage == 0 || stage == 1) m_boundImages[stage] = image;
}

void Dx8Graphics::SetTransform(int32_t kind, const math::Mat4& matrix) {
  EndQuadBatch();
  if (!m_pDevice) return;
  D3DTRANSFORMSTATETYPE state = D3DTS_VIEW;
  // Unknown kinds set the view matrix.
  if (kind == World) state = D3DTS_WORLD;
  else if (kind == Projection) state = D3DTS_PROJECTION;
  else if (kind >= Texture0 && kind <= Texture7) state = D3DTRANSFORMSTATETYPE(D3DTS_TEXTURE0 + (kind - Texture0));
  D3DMATRIX m;
  ToD3DMatrix(matrix, m);
  m_pDevice->SetTransform(state, &m);
}

void Dx8Graphics::SetViewport(const Viewport& viewport) {
  EndQuadBatch();
  // The viewport is not set while the device is lost.
  if (!m_pDevice || m_deviceLost) return;
  D3DVIEWPORT8 vp;
  vp.X = viewport.x;
  vp.Y = viewport.y;
  vp.Width = viewport.width;
  vp.Height = viewport.height;
  vp.MinZ = viewport.minZ;
  vp.MaxZ = viewport.maxZ;
  m_pDevice->SetViewport(&vp);
}

// ---- draw calls ------------------------------------------------------------------------------

Dx8Graphics::Converted Dx8Graphics::ConvertPrimitive(int32_t type, int32_t n) {
  // Turns a vertex or index count into a primitive count and counts it for the frame. Example: 7
  // vertices make 5 strip triangles but only 2 list triangles.
  Converted c;
  switch (type) {
    case PointList:
      c = {D3DPT_POINTLIST, uint32_t(n)};
      break;
    case LineList:
      c = {D3DPT_LINELIST, uint32_t(n / 2)};
      break;
    case LineStrip:
      c = {D3DPT_LINESTRIP, uint32_t(n - 1)};
      break;
    case TriangleStrip:
      c = {D3DPT_TRIANGLESTRIP, uint32_t(n - 2)};
      break;
    case TriangleFan:
      c = {D3DPT_TRIANGLEFAN, uint32_t(n - 2)};
      break;
    default:
      c = {D3DPT_TRIANGLELIST, uint32_t(n / 3)};
      break;
  }
  // Counts too small for one primitive, such as a one-vertex strip (-1), become 0.
  if (int32_t(c.count) < 0) c.count = 0;
  m_primitivesThisFrame += c.count;
  ++m_drawCallsThisFrame;
  return c;
}

GraphicsBuffer* Dx8Graphics::GetVertexBuffer(int32_t count) {
  if (m_vertexSets.empty()) {
    // Sets are built on first use after each release: 30 buffers of 32 vertices, 10 of 128, 5 of
    // 1024 and 2 of 65536.
    static const uint32_t kSets[4][2] = {{30, 32}, {10, 128}, {5, 1024}, {2, 65536}};
    for (const auto& s : kSets)
      m_vertexSets.push_back(std::make_unique<DX8VBSet>(m_pDevice, s[0], s[1], uint32_t(sizeof(ScreenVertex)),
                                                        kScreenVertexFormat, m_softwareVertexProcessing));
  }
  for (auto& set : m_vertexSets) {
    if (set->GetBufferCount() == 0) break;
    // The comparison is strict. Example: 100 vertices pass the 32 set and use the 128 set, exactly
    // 32 also go to the 128 set, and 65536 or more get no buffer, so nothing is drawn.
    if (int64_t(count) < int64_t(set->GetCapacity())) return set->Next();
  }
  return nullptr;
}

GraphicsBuffer* Dx8Graphics::GetIndexBuffer(int32_t count) {
  if (m_indexSets.empty()) {
    // Index sets work the same way: 30 buffers of 32, 5 of 1024 and 5 of 65536 indices.
    static const uint32_t kSets[3][2] = {{30, 32}, {5, 1024}, {5, 65536}};
    for (const auto& s : kSets)
      m_indexSets.push_back(std::make_unique<DX8IBSet>(m_pDevice, s[0], s[1], m_softwareVertexProcessing));
  }
  for (auto& set : m_indexSets) {
    if (set->GetBufferCount() == 0) break;
    if (int64_t(count) < int64_t(set->GetCapacity())) return set->Next();
  }
  return nullptr;
}

static void LogDrawError(HRESULT hr) {
  if (D3DFailed(hr)) LOG_ERROR << "Unable to draw array : DX Error: " << DXGetErrorString8(hr);
}

void Dx8Graphics::DrawVertices(const ScreenVertex* vertices, int32_t count, int32_t type) {
  EndQuadBatch();
  // The batch is flushed before the count check, so even an empty call draws the queued quads.
  if (count <= 0 || !m_pDevice) return;
  Converted c = ConvertPrimitive(type, count);
  GraphicsBuffer* vb = GetVertexBuffer(count);
  if (!vb) return;
  vb->Fill(vertices, uint32_t(count));
  // The buffer is refilled from its start, so the draw always begins at vertex 0.
  m_pDevice->SetStreamSource(0, static_cast<DX8VertexBuffer*>(vb)->GetNative(), sizeof(ScreenVertex));
  LogDrawError(m_pDevice->DrawPrimitive(c.type, 0, c.count));
}

namespace {

// Runs draw with stage 0 sampled point-wise, its filters put back after.
template <class Draw>
void WithPointSampling(IDirect3DDevice8* device, Draw draw) {
  // The point defaults stand if the device cannot report the filters.
  uint32_t mag = D3DTEXF_POINT, min = D3DTEXF_POINT;
  device->GetTextureStageState(0, D3DTSS_MAGFILTER, &mag);
  device->GetTextureStageState(0, D3DTSS_MINFILTER, &min);
  const bool change = mag != D3DTEXF_POINT || min != D3DTEXF_POINT;
  if (change) {
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
    device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
  }
  draw();
  if (change) {
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, mag);
    device->SetTextureStageState(0, D3DTSS_MINFILTER, min);
  }
}

}  // namespace

// The caller's stage 0 filters are back in place once the draw returns.
void Dx8Graphics::DrawVerticesPointSampled(const ScreenVertex* vertices, int32_t count, int32_t type) {
  EndQuadBatch();
  if (!m_pDevice) return;
  WithPointSampling(m_pDevice, [&] { DrawVertices(vertices, count, type); });
}

void Dx8Graphics::SetTextureFactor(uint32_t colour) {
  EndQuadBatch();
  if (m_pDevice) m_pDevice->SetRenderState(D3DRS_TEXTUREFACTOR, colour);
}

// Reports the cached value, or the default SetDefaultRenderStates sets when the cache holds -1.
int32_t Dx8Graphics::KnownRenderState(int32_t kind) const {
  // What SetDefaultRenderStates sets, in the interface's values.
  static constexpr int32_t kDefaults[RenderStateKindCount] = {1, 1, 2, 0, 0, 0, SrcAlpha, InvSrcAlpha,
                                                              CullCounterClockwise};
  if (kind < 0 || kind >= RenderStateKindCount) return -1;
  return m_renderStateCache[kind] != -1 ? m_renderStateCache[kind] : kDefaults[kind];
}

// Stage states work the same way, with 12 marking an unknown value; stage 1 defaults to off.
int32_t Dx8Graphics::KnownStageState(int32_t stage, int32_t kind) const {
  static constexpr int32_t kDefaults[2][StageStateKindCount] = {
      {StageTexture, StageDiffuse, StageTexture, StageDiffuse, StageModulate, StageModulate, StageFilterNone},
      {StageTexture, StageCurrent, StageTexture, StageCurrent, StageDisable, StageDisable, StageFilterNone}};
  if (stage < 0 || stage > 1 || kind < 0 || kind >= StageStateKindCount) return -1;
  return m_stageStateCache[stage][kind] != 12 ? m_stageStateCache[stage][kind] : kDefaults[stage][kind];
}

// True when a texel of alpha 0 leaves the target as it was. Example: alpha modulate with texture
// as argument 1 makes alpha 0 × diffuse = 0, so src × 0 + dst × (1 - 0) keeps dst, and a
// destination factor of One keeps it too.
bool Dx8Graphics::TransparentTexelsKeepTarget() {
  if (!m_pDevice) return false;
  const int32_t src = KnownRenderState(SrcBlend), dst = KnownRenderState(DestBlend);
  // A live stage 1 could change alpha, so it rules the answer out.
  if (!KnownRenderState(AlphaBlend) || KnownStageState(1, ColorOp) != StageDisable) return false;
  if (src != SrcAlpha || (dst != InvSrcAlpha && dst != One)) return false;
  const int32_t op = KnownStageState(0, AlphaOp);
  const bool arg1 = KnownStageState(0, AlphaArg1) == StageTexture, arg2 = KnownStageState(0, AlphaArg2) == StageTexture;
  if (op == StageModulate) return arg1 || arg2;
  if (op == StageSelectArg1) return arg1;
  if (op == StageSelectArg2) return arg2;
  return false;
}

ScreenVertex* Dx8Graphics::QueueQuads(Image* texture, QuadPattern pattern, int32_t count, bool pointSampled) {
  // The batch is drawn first when it cannot take these quads with this texture and pattern.
  if (!m_quads.Takes(texture, pattern, count)) DrawQuadBatch();
  if (m_quads.IsEmpty()) {
    // A new batch binds its texture and maps a batch vertex buffer; the caller writes its corners
    // at the pointer Add returns.
    BindTexture(0, texture);
    m_quads.Start(texture, pattern, MapBatchVertices(pattern));
  }
  return m_quads.Add(count, pointSampled);
}

ScreenVertex* Dx8Graphics::MapBatchVertices(QuadPattern pattern) {
  // An earlier mapping is closed before another buffer is mapped.
  if (m_mappedBatch) m_mappedBatch->Unmap();
  m_mappedBatch = nullptr;
  // Without the index pattern no buffer is mapped; DrawQuadBatch then draws the corners as plain
  // triangles.
  if (!m_pDevice || !QuadIndices(pattern)) return nullptr;
  auto* vb = static_cast<DX8VertexBuffer*>(GetVertexBuffer(kMaxBatchVertices));
  void* memory = vb ? vb->Map(uint32_t(kMaxBatchVertices)) : nullptr;
  if (memory) m_mappedBatch = vb;
  return static_cast<ScreenVertex*>(memory);
}

// Builds each pattern's index buffer once per device; a failed creation returns null and is tried
// again on the next call.
DX8IndexBuffer* Dx8Graphics::QuadIndices(QuadPattern kind) {
  std::unique_ptr<DX8IndexBuffer>& indices = m_quadIndices[kind];
  if (indices || !m_pDevice) return indices.get();
  constexpr int32_t kQuads = kMaxBatchVertices / 4;
  auto ib = std::make_unique<DX8IndexBuffer>(m_pDevice, uint32_t(kQuads * 6), m_softwareVertexProcessing);
  if (!ib->GetNative()) return nullptr;
  std::vector<uint16_t> pattern(size_t(kQuads) * 6);
  for (int32_t q = 0; q < kQuads; ++q) {
    const uint16_t b = uint16_t(q * 4);
    // Quad q uses corners 4q to 4q + 3. Example for q = 1: the rectangle pattern gives 4, 5, 6 and
    // 7, 6, 5, and the line pattern gives 4, 5, 6 and 4, 7, 5.
    const uint16_t rect[6] = {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 3), uint16_t(b + 2), uint16_t(b + 1)};
    const uint16_t line[6] = {b, uint16_t(b + 1), uint16_t(b + 2), b, uint16_t(b + 3), uint16_t(b + 1)};
    const uint16_t* six = kind == LineQuads ? line : rect;
    std::copy(six, six + 6, pattern.begin() + q * 6);
  }
  ib->Fill(pattern.data(), uint32_t(pattern.size()));
  indices = std::move(ib);
  return indices.get();
}

void Dx8Graphics::DrawQuadBatch() {
  const QuadBatch::Queued quads = m_quads.Take();
  // The exchange leaves no mapped buffer behind, so a later flush cannot unmap it twice.
  DX8VertexBuffer* vb = std::exchange(m_mappedBatch, nullptr);
  if (vb) vb->Unmap();
  if (quads.count <= 0 || !m_pDevice) return;
  DX8IndexBuffer* ib = vb ? QuadIndices(quads.pattern) : nullptr;
  // With no mapped buffer or no index pattern, the queued corners are drawn through the ordinary
  // triangle-list calls.
  if (!ib) {
    DrawQuadsAsTriangles(quads, m_quadTriangles, [&](const ScreenVertex* v, int32_t n) {
      if (quads.pointSampled)
        DrawVerticesPointSampled(v, n, TriangleList);
      else
        DrawVertices(v, n, TriangleList);
    });
    return;
  }
  // The corners were written into vb itself.
  const Converted c = ConvertPrimitive(TriangleList, quads.count / 4 * 6);
  m_pDevice->SetStreamSource(0, vb->GetNative(), sizeof(ScreenVertex));
  m_pDevice->SetIndices(ib->GetNative(), 0);
  // The vertex range is the batch's corner count starting at 0.
  auto draw = [&] { LogDrawError(m_pDevice->DrawIndexedPrimitive(c.type, 0, uint32_t(quads.count), 0, c.count)); };
  if (quads.pointSampled)
    WithPointSampling(m_pDevice, draw);
  else
    draw();
}

// Negative counts are treated as zero when filling and drawing.
void Dx8Graphics::DrawIndexed(const ScreenVertex* vertices, int32_t vertexCount, const uint16_t* indices,
                              int32_t indexCount, int32_t type) {
  EndQuadBatch();
  if (!m_pDevice) return;
  Converted c = ConvertPrimitive(type, indexCount);
  GraphicsBuffer* vb = GetVertexBuffer(vertexCount);
  GraphicsBuffer* ib = GetIndexBuffer(indexCount);
  // Too many vertices or indices for any set skips the draw.
  if (!vb || !ib) return;
  vb->Fill(vertices, uint32_t(std::max(vertexCount, 0)));
  ib->Fill(indices, uint32_t(std::max(indexCount, 0)));
  m_pDevice->SetStreamSource(0, static_cast<DX8VertexBuffer*>(vb)->GetNative(), sizeof(ScreenVertex));
  m_pDevice->SetIndices(static_cast<DX8IndexBuffer*>(ib)->GetNative(), 0);
  LogDrawError(m_pDevice->DrawIndexedPrimitive(c.type, 0, uint32_t(std::max(vertexCount, 0)), 0, c.count));
}

// Stage 1 blends by the alpha coming from stage 0: colour = current × a + stage 1 texture × (1 -
// a), with alpha taken from the stage 1 texture. Afterwards stage 0 is unbound and stage 1 turned
// off.
void Dx8Graphics::DrawIndexedDualTexture(const DualTextureVertex* vertices, int32_t vertexCount,
                                         const uint16_t* indices, int32_t indexCount, int32_t type) {
  EndQuadBatch();
  if (!m_pDevice) return;
  Converted c = ConvertPrimitive(type, indexCount);
  IDirect3DDevice8* d = m_pDevice;
  d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_BLENDCURRENTALPHA);
  d->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_CURRENT);
  d->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_TEXTURE);
  d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
  d->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
  d->SetTextureStageState(1, D3DTSS_ALPHAARG2, D3DTA_TEXTURE);
  d->SetVertexShader(kDualTextureVertexFormat);
  LogDrawError(d->DrawIndexedPrimitiveUP(c.type, 0, uint32_t(std::max(vertexCount, 0)), c.count, indices,
                                         D3DFMT_INDEX16, vertices, sizeof(DualTextureVertex)));
  d->SetTexture(0, nullptr);
  m_boundImages[0] = nullptr;
  d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
  d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
}

// Draws straight from the caller's memory, with the scene vertex format; no buffer is involved.
void Dx8Graphics::DrawUserVertices(const SceneVertex* vertices, int32_t count, int32_t type) {
  EndQuadBatch();
  if (count <= 0 || !m_pDevice) return;
  Converted c = ConvertPrimitive(type, count);
  m_pDevice->SetVertexShader(kSceneVertexFormat);
  LogDrawError(m_pDevice->DrawPrimitiveUP(c.type, c.count, vertices, sizeof(SceneVertex)));
}

void Dx8Graphics::DrawIndexedUserVertices(const SceneVertex* vertices, int32_t vertexCount, const uint16_t* indices,
                                          int32_t indexCount, int32_t type) {
  EndQuadBatch();
  // Draws nothing when either count is zero or negative.
  if (vertexCount <= 0 || indexCount <= 0 || !m_pDevice) return;
  Converted c = ConvertPrimitive(type, indexCount);
  m_pDevice->SetVertexShader(kSceneVertexFormat);
  LogDrawError(m_pDevice->DrawIndexedPrimitiveUP(c.type, 0, uint32_t(vertexCount), c.count, indices, D3DFMT_INDEX16,
                                                 vertices, sizeof(SceneVertex)));
}

// Unbinds both stages, lets image caches and videos give up their device textures, and drops every
// buffer. Buffers come back on demand through GetVertexBuffer, GetIndexBuffer and QuadIndices,
// while RestoreDeviceResources rebuilds the caches and videos.
void Dx8Graphics::ReleaseDeviceResources() {
  EndQuadBatch();
  if (m_pDevice) {
    m_pDevice->SetTexture(0, nullptr);
    m_pDevice->SetTexture(1, nullptr);
  }
  for (ImageCache* target : m_imageCaches) target->Release();
  for (AVI* video : m_videos) video->ReleaseDeviceTexture();
  m_vertexSets.clear();
  m_indexSets.clear();
  for (auto& indices : m_quadIndices) indices.reset();
}

void Dx8Graphics::RestoreDeviceResources() {
  for (ImageCache* target : m_imageCaches) target->Recreate();
  for (AVI* video : m_videos) video->RestoreDeviceTexture();
}

void Dx8Graphics::RegisterImageCache(ImageCache* target) {
  // Removing the cache first keeps each cache listed only once.
  UnregisterImageCache(target);
  m_imageCaches.push_back(target);
}

void Dx8Graphics::UnregisterImageCache(ImageCache* target) {
  auto it = std::find(m_imageCaches.begin(), m_imageCaches.end(), target);
  if (it != m_imageCaches.end()) m_imageCaches.erase(it);
}

// Only a video this renderer tracks is removed and deleted; others are left alone.
void Dx8Graphics::CloseAVI(AVI* video) {
  if (!video) return;
  auto it = std::find(m_videos.begin(), m_videos.end(), video);
  if (it == m_videos.end()) return;
  m_videos.erase(it);
  delete video;
}
