#pragma once
// The part of Direct3D 8 the engine uses, over an OpenGL 2.1 compatibility context made by SDL2.
// Enumerations, formats and results carry Direct3D's own numbers. Objects are reference counted
// (AddRef / Release) and belong to their device; everything runs on the main thread.
//
// Conventions of the layer:
// - pixel rows of every render target are stored top row first, so D3D pixel (x, y) is GL
//   window pixel (x, y) of the bound framebuffer; Present flips while it copies to the window;
// - pre-transformed vertices get half a pixel added (Direct3D puts pixel centres on whole
//   coordinates), their rhw gives perspective-correct interpolation;
// - the back buffer is a framebuffer object of the requested size; Present stretches it over
//   the window's drawable.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/d3d/pixel_bytes.h"

struct SDL_Window;

typedef int32_t HRESULT;

#define D3D_SDK_VERSION 220

// ---- results ---------------------------------------------------------------------------------
constexpr HRESULT MakeD3DError(uint32_t code) { return static_cast<HRESULT>(0x88760000u | code); }
constexpr HRESULT D3D_OK = 0;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT D3DERR_WRONGTEXTUREFORMAT = MakeD3DError(2072);
constexpr HRESULT D3DERR_CONFLICTINGRENDERSTATE = MakeD3DError(2081);
constexpr HRESULT D3DERR_DRIVERINTERNALERROR = MakeD3DError(2087);
constexpr HRESULT D3DERR_NOTFOUND = MakeD3DError(2150);
constexpr HRESULT D3DERR_MOREDATA = MakeD3DError(2151);
constexpr HRESULT D3DERR_DEVICELOST = MakeD3DError(2152);
constexpr HRESULT D3DERR_DEVICENOTRESET = MakeD3DError(2153);
constexpr HRESULT D3DERR_NOTAVAILABLE = MakeD3DError(2154);
constexpr HRESULT D3DERR_OUTOFVIDEOMEMORY = MakeD3DError(380);
constexpr HRESULT D3DERR_INVALIDDEVICE = MakeD3DError(2155);
constexpr HRESULT D3DERR_INVALIDCALL = MakeD3DError(2156);
constexpr HRESULT D3DERR_WASSTILLDRAWING = MakeD3DError(540);
inline bool D3DSucceeded(HRESULT hr) { return hr >= 0; }
inline bool D3DFailed(HRESULT hr) { return hr < 0; }

// The DirectX name of a result ("D3DERR_DEVICELOST"), or "no error" for codes without one.
const char* DXGetErrorString8(HRESULT hr);

// ---- formats and resource kinds --------------------------------------------------------------
constexpr uint32_t D3DMakeFourCC(char a, char b, char c, char d) {
  return uint32_t(uint8_t(a)) | (uint32_t(uint8_t(b)) << 8) | (uint32_t(uint8_t(c)) << 16) |
         (uint32_t(uint8_t(d)) << 24);
}

enum D3DFORMAT : uint32_t {
  D3DFMT_UNKNOWN = 0,
  D3DFMT_R8G8B8 = 20,
  D3DFMT_A8R8G8B8 = 21,
  D3DFMT_X8R8G8B8 = 22,
  D3DFMT_R5G6B5 = 23,
  D3DFMT_X1R5G5B5 = 24,
  D3DFMT_A1R5G5B5 = 25,
  D3DFMT_A4R4G4B4 = 26,
  D3DFMT_A8 = 28,
  D3DFMT_L8 = 50,
  D3DFMT_DXT1 = D3DMakeFourCC('D', 'X', 'T', '1'),
  D3DFMT_DXT2 = D3DMakeFourCC('D', 'X', 'T', '2'),
  D3DFMT_DXT3 = D3DMakeFourCC('D', 'X', 'T', '3'),
  D3DFMT_DXT4 = D3DMakeFourCC('D', 'X', 'T', '4'),
  D3DFMT_DXT5 = D3DMakeFourCC('D', 'X', 'T', '5'),
  D3DFMT_D16 = 80,
  D3DFMT_VERTEXDATA = 100,
  D3DFMT_INDEX16 = 101,
  D3DFMT_INDEX32 = 102,
};

// Bits per pixel of a format (DXT1 4, DXT2..5 8, unknown 0); whether it is block compressed.
uint32_t D3DFormatBits(D3DFORMAT fmt);
bool D3DFormatIsCompressed(D3DFORMAT fmt);
// Bytes of one row of a level (one row of 4 x 4 blocks for DXT) and rows in memory.
uint32_t D3DFormatPitch(D3DFORMAT fmt, uint32_t width);
uint32_t D3DFormatRows(D3DFORMAT fmt, uint32_t height);

enum D3DPOOL : uint32_t { D3DPOOL_DEFAULT = 0, D3DPOOL_MANAGED = 1, D3DPOOL_SYSTEMMEM = 2, D3DPOOL_SCRATCH = 3 };

enum D3DRESOURCETYPE : uint32_t {
  D3DRTYPE_SURFACE = 1,
  D3DRTYPE_VOLUME = 2,
  D3DRTYPE_TEXTURE = 3,
  D3DRTYPE_VOLUMETEXTURE = 4,
  D3DRTYPE_CUBETEXTURE = 5,
  D3DRTYPE_VERTEXBUFFER = 6,
  D3DRTYPE_INDEXBUFFER = 7,
};

enum D3DCUBEMAP_FACES : uint32_t {
  D3DCUBEMAP_FACE_POSITIVE_X = 0,
  D3DCUBEMAP_FACE_NEGATIVE_X = 1,
  D3DCUBEMAP_FACE_POSITIVE_Y = 2,
  D3DCUBEMAP_FACE_NEGATIVE_Y = 3,
  D3DCUBEMAP_FACE_POSITIVE_Z = 4,
  D3DCUBEMAP_FACE_NEGATIVE_Z = 5,
};

enum D3DMULTISAMPLE_TYPE : uint32_t { D3DMULTISAMPLE_NONE = 0 };

constexpr uint32_t D3DUSAGE_RENDERTARGET = 0x1;
constexpr uint32_t D3DUSAGE_DEPTHSTENCIL = 0x2;
constexpr uint32_t D3DUSAGE_WRITEONLY = 0x8;
constexpr uint32_t D3DUSAGE_SOFTWAREPROCESSING = 0x10;
constexpr uint32_t D3DUSAGE_DYNAMIC = 0x200;

constexpr uint32_t D3DLOCK_READONLY = 0x10;
constexpr uint32_t D3DLOCK_NOSYSLOCK = 0x800;
constexpr uint32_t D3DLOCK_NOOVERWRITE = 0x1000;
constexpr uint32_t D3DLOCK_DISCARD = 0x2000;

// ---- vertex formats --------------------------------------------------------------------------
constexpr uint32_t D3DFVF_XYZ = 0x002;
constexpr uint32_t D3DFVF_XYZRHW = 0x004;
constexpr uint32_t D3DFVF_POSITION_MASK = 0x00E;
constexpr uint32_t D3DFVF_NORMAL = 0x010;
constexpr uint32_t D3DFVF_PSIZE = 0x020;
constexpr uint32_t D3DFVF_DIFFUSE = 0x040;
constexpr uint32_t D3DFVF_SPECULAR = 0x080;
constexpr uint32_t D3DFVF_TEXCOUNT_MASK = 0xF00;
constexpr uint32_t D3DFVF_TEXCOUNT_SHIFT = 8;
constexpr uint32_t D3DFVF_TEX0 = 0x000;
constexpr uint32_t D3DFVF_TEX1 = 0x100;
constexpr uint32_t D3DFVF_TEX2 = 0x200;
// Bytes of one vertex of a flexible format (2D coordinate sets only).
uint32_t D3DFVFSize(uint32_t fvf);

// ---- pipeline enumerations -------------------------------------------------------------------
enum D3DPRIMITIVETYPE : uint32_t {
  D3DPT_POINTLIST = 1,
  D3DPT_LINELIST = 2,
  D3DPT_LINESTRIP = 3,
  D3DPT_TRIANGLELIST = 4,
  D3DPT_TRIANGLESTRIP = 5,
  D3DPT_TRIANGLEFAN = 6,
};

enum D3DTRANSFORMSTATETYPE : uint32_t {
  D3DTS_VIEW = 2,
  D3DTS_PROJECTION = 3,
  D3DTS_TEXTURE0 = 16,
  D3DTS_TEXTURE1 = 17,
  D3DTS_TEXTURE2 = 18,
  D3DTS_TEXTURE3 = 19,
  D3DTS_TEXTURE4 = 20,
  D3DTS_TEXTURE5 = 21,
  D3DTS_TEXTURE6 = 22,
  D3DTS_TEXTURE7 = 23,
  D3DTS_WORLD = 256,
};

enum D3DRENDERSTATETYPE : uint32_t {
  D3DRS_ZENABLE = 7,
  D3DRS_FILLMODE = 8,
  D3DRS_SHADEMODE = 9,
  D3DRS_ZWRITEENABLE = 14,
  D3DRS_ALPHATESTENABLE = 15,
  D3DRS_LASTPIXEL = 16,
  D3DRS_SRCBLEND = 19,
  D3DRS_DESTBLEND = 20,
  D3DRS_CULLMODE = 22,
  D3DRS_ZFUNC = 23,
  D3DRS_ALPHAREF = 24,
  D3DRS_ALPHAFUNC = 25,
  D3DRS_DITHERENABLE = 26,
  D3DRS_ALPHABLENDENABLE = 27,
  D3DRS_FOGENABLE = 28,
  D3DRS_SPECULARENABLE = 29,
  D3DRS_ZVISIBLE = 30,
  D3DRS_FOGCOLOR = 34,
  D3DRS_STENCILENABLE = 52,
  D3DRS_TEXTUREFACTOR = 60,
  D3DRS_WRAP0 = 128,
  D3DRS_WRAP1 = 129,
  D3DRS_WRAP2 = 130,
  D3DRS_WRAP3 = 131,
  D3DRS_CLIPPING = 136,
  D3DRS_LIGHTING = 137,
  D3DRS_AMBIENT = 139,
  D3DRS_COLORVERTEX = 141,
  D3DRS_VERTEXBLEND = 151,
  D3DRS_CLIPPLANEENABLE = 152,
  D3DRS_INDEXEDVERTEXBLENDENABLE = 167,
  D3DRS_COLORWRITEENABLE = 168,
  D3DRS_BLENDOP = 171,
};
constexpr uint32_t D3DRS_COUNT = 256;

enum D3DBLEND : uint32_t {
  D3DBLEND_ZERO = 1,
  D3DBLEND_ONE = 2,
  D3DBLEND_SRCCOLOR = 3,
  D3DBLEND_INVSRCCOLOR = 4,
  D3DBLEND_SRCALPHA = 5,
  D3DBLEND_INVSRCALPHA = 6,
  D3DBLEND_DESTALPHA = 7,
  D3DBLEND_INVDESTALPHA = 8,
  D3DBLEND_DESTCOLOR = 9,
  D3DBLEND_INVDESTCOLOR = 10,
  D3DBLEND_SRCALPHASAT = 11,
};

enum D3DCMPFUNC : uint32_t {
  D3DCMP_NEVER = 1,
  D3DCMP_LESS = 2,
  D3DCMP_EQUAL = 3,
  D3DCMP_LESSEQUAL = 4,
  D3DCMP_GREATER = 5,
  D3DCMP_NOTEQUAL = 6,
  D3DCMP_GREATEREQUAL = 7,
  D3DCMP_ALWAYS = 8,
};

enum D3DCULL : uint32_t { D3DCULL_NONE = 1, D3DCULL_CW = 2, D3DCULL_CCW = 3 };
enum D3DFILLMODE : uint32_t { D3DFILL_POINT = 1, D3DFILL_WIREFRAME = 2, D3DFILL_SOLID = 3 };
enum D3DZBUFFERTYPE : uint32_t { D3DZB_FALSE = 0, D3DZB_TRUE = 1 };
enum D3DVERTEXBLENDFLAGS : uint32_t { D3DVBF_DISABLE = 0 };

enum D3DTEXTURESTAGESTATETYPE : uint32_t {
  D3DTSS_COLOROP = 1,
  D3DTSS_COLORARG1 = 2,
  D3DTSS_COLORARG2 = 3,
  D3DTSS_ALPHAOP = 4,
  D3DTSS_ALPHAARG1 = 5,
  D3DTSS_ALPHAARG2 = 6,
  D3DTSS_TEXCOORDINDEX = 11,
  D3DTSS_ADDRESSU = 13,
  D3DTSS_ADDRESSV = 14,
  D3DTSS_BORDERCOLOR = 15,
  D3DTSS_MAGFILTER = 16,
  D3DTSS_MINFILTER = 17,
  D3DTSS_MIPFILTER = 18,
  D3DTSS_MIPMAPLODBIAS = 19,
  D3DTSS_MAXMIPLEVEL = 20,
  D3DTSS_MAXANISOTROPY = 21,
  D3DTSS_TEXTURETRANSFORMFLAGS = 24,
  D3DTSS_ADDRESSW = 25,
  D3DTSS_COLORARG0 = 26,
  D3DTSS_ALPHAARG0 = 27,
  D3DTSS_RESULTARG = 28,
};
constexpr uint32_t D3DTSS_COUNT = 32;
constexpr uint32_t D3DMAX_TEXTURE_STAGES = 8;
// Stages the layer maps onto texture units; higher stages are stored and count as disabled.
constexpr uint32_t D3DGL_TEXTURE_UNITS = 2;

enum D3DTEXTUREOP : uint32_t {
  D3DTOP_DISABLE = 1,
  D3DTOP_SELECTARG1 = 2,
  D3DTOP_SELECTARG2 = 3,
  D3DTOP_MODULATE = 4,
  D3DTOP_MODULATE2X = 5,
  D3DTOP_MODULATE4X = 6,
  D3DTOP_ADD = 7,
  D3DTOP_ADDSIGNED = 8,
  D3DTOP_ADDSIGNED2X = 9,
  D3DTOP_SUBTRACT = 10,
  D3DTOP_ADDSMOOTH = 11,
  D3DTOP_BLENDDIFFUSEALPHA = 12,
  D3DTOP_BLENDTEXTUREALPHA = 13,
  D3DTOP_BLENDFACTORALPHA = 14,
  D3DTOP_BLENDTEXTUREALPHAPM = 15,
  D3DTOP_BLENDCURRENTALPHA = 16,
};

constexpr uint32_t D3DTA_SELECTMASK = 0x0F;
constexpr uint32_t D3DTA_DIFFUSE = 0x00;
constexpr uint32_t D3DTA_CURRENT = 0x01;
constexpr uint32_t D3DTA_TEXTURE = 0x02;
constexpr uint32_t D3DTA_TFACTOR = 0x03;
constexpr uint32_t D3DTA_SPECULAR = 0x04;
constexpr uint32_t D3DTA_COMPLEMENT = 0x10;
constexpr uint32_t D3DTA_ALPHAREPLICATE = 0x20;

enum D3DTEXTUREFILTERTYPE : uint32_t {
  D3DTEXF_NONE = 0,
  D3DTEXF_POINT = 1,
  D3DTEXF_LINEAR = 2,
  D3DTEXF_ANISOTROPIC = 3,
};

enum D3DTEXTUREADDRESS : uint32_t {
  D3DTADDRESS_WRAP = 1,
  D3DTADDRESS_MIRROR = 2,
  D3DTADDRESS_CLAMP = 3,
  D3DTADDRESS_BORDER = 4,
};

enum D3DTEXTURETRANSFORMFLAGS : uint32_t { D3DTTFF_DISABLE = 0 };

constexpr uint32_t D3DCLEAR_TARGET = 0x1;
constexpr uint32_t D3DCLEAR_ZBUFFER = 0x2;
constexpr uint32_t D3DCLEAR_STENCIL = 0x4;

// ---- device creation -------------------------------------------------------------------------
enum D3DDEVTYPE : uint32_t { D3DDEVTYPE_HAL = 1, D3DDEVTYPE_REF = 2, D3DDEVTYPE_SW = 3 };

constexpr uint32_t D3DCREATE_FPU_PRESERVE = 0x02;
constexpr uint32_t D3DCREATE_MULTITHREADED = 0x04;
constexpr uint32_t D3DCREATE_PUREDEVICE = 0x10;
constexpr uint32_t D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x20;
constexpr uint32_t D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x40;
constexpr uint32_t D3DCREATE_MIXED_VERTEXPROCESSING = 0x80;

enum D3DSWAPEFFECT : uint32_t { D3DSWAPEFFECT_DISCARD = 1, D3DSWAPEFFECT_FLIP = 2, D3DSWAPEFFECT_COPY = 3 };
enum D3DBACKBUFFER_TYPE : uint32_t { D3DBACKBUFFER_TYPE_MONO = 0 };

constexpr uint32_t D3DPRESENT_RATE_DEFAULT = 0;
constexpr uint32_t D3DPRESENT_INTERVAL_DEFAULT = 0;
constexpr uint32_t D3DPRESENT_INTERVAL_ONE = 1;
constexpr uint32_t D3DPRESENT_INTERVAL_IMMEDIATE = 0x80000000u;

constexpr uint32_t D3DADAPTER_DEFAULT = 0;

struct D3DDISPLAYMODE {
  uint32_t Width = 0;
  uint32_t Height = 0;
  uint32_t RefreshRate = 0;
  D3DFORMAT Format = D3DFMT_UNKNOWN;
};

struct D3DPRESENT_PARAMETERS {
  uint32_t BackBufferWidth = 0;
  uint32_t BackBufferHeight = 0;
  D3DFORMAT BackBufferFormat = D3DFMT_UNKNOWN;
  uint32_t BackBufferCount = 0;
  D3DMULTISAMPLE_TYPE MultiSampleType = D3DMULTISAMPLE_NONE;
  D3DSWAPEFFECT SwapEffect = D3DSWAPEFFECT_DISCARD;
  SDL_Window* hDeviceWindow = nullptr;
  bool Windowed = true;
  bool EnableAutoDepthStencil = false;
  D3DFORMAT AutoDepthStencilFormat = D3DFMT_UNKNOWN;
  uint32_t Flags = 0;
  uint32_t FullScreen_RefreshRateInHz = 0;
  uint32_t FullScreen_PresentationInterval = 0;
};

struct D3DADAPTER_IDENTIFIER8 {
  char Driver[512] = {};
  char Description[512] = {};
  uint32_t DriverVersionHighPart = 0;
  uint32_t DriverVersionLowPart = 0;
  uint32_t VendorId = 0;
  uint32_t DeviceId = 0;
  uint32_t SubSysId = 0;
  uint32_t Revision = 0;
  uint32_t WHQLLevel = 0;
  char DeviceName[64] = {};  // the display's name
};

// Capability bits the engine reads.
constexpr uint32_t D3DCAPS2_CANMANAGERESOURCE = 0x10000000;
constexpr uint32_t D3DCAPS2_DYNAMICTEXTURES = 0x20000000;
constexpr uint32_t D3DDEVCAPS_HWTRANSFORMANDLIGHT = 0x00010000;
constexpr uint32_t D3DDEVCAPS_HWRASTERIZATION = 0x00080000;
constexpr uint32_t D3DPTEXTURECAPS_PERSPECTIVE = 0x00000001;
constexpr uint32_t D3DPTEXTURECAPS_POW2 = 0x00000002;
constexpr uint32_t D3DPTEXTURECAPS_ALPHA = 0x00000004;
constexpr uint32_t D3DPTEXTURECAPS_SQUAREONLY = 0x00000020;
constexpr uint32_t D3DPTEXTURECAPS_NONPOW2CONDITIONAL = 0x00000100;
constexpr uint32_t D3DPTEXTURECAPS_CUBEMAP = 0x00000800;
constexpr uint32_t D3DPTEXTURECAPS_MIPMAP = 0x00004000;
constexpr uint32_t D3DPTEXTURECAPS_CUBEMAP_POW2 = 0x00020000;
constexpr uint32_t D3DPTADDRESSCAPS_WRAP = 0x01;
constexpr uint32_t D3DPTADDRESSCAPS_MIRROR = 0x02;
constexpr uint32_t D3DPTADDRESSCAPS_CLAMP = 0x04;
constexpr uint32_t D3DPTADDRESSCAPS_BORDER = 0x08;
constexpr uint32_t D3DVS_VERSION(uint32_t major, uint32_t minor) { return 0xFFFE0000u | (major << 8) | minor; }
constexpr uint32_t D3DPS_VERSION(uint32_t major, uint32_t minor) { return 0xFFFF0000u | (major << 8) | minor; }

struct D3DCAPS8 {
  D3DDEVTYPE DeviceType = D3DDEVTYPE_HAL;
  uint32_t AdapterOrdinal = 0;
  uint32_t Caps2 = 0;
  uint32_t DevCaps = 0;
  uint32_t TextureCaps = 0;
  uint32_t TextureAddressCaps = 0;
  uint32_t MaxTextureWidth = 0;
  uint32_t MaxTextureHeight = 0;
  uint32_t MaxTextureAspectRatio = 0;
  uint32_t MaxTextureBlendStages = 0;
  uint32_t MaxSimultaneousTextures = 0;
  uint32_t VertexShaderVersion = 0;
  uint32_t PixelShaderVersion = 0;
};

// ---- records ---------------------------------------------------------------------------------
struct D3DMATRIX {
  float m[4][4];
};

struct D3DVIEWPORT8 {
  uint32_t X = 0;
  uint32_t Y = 0;
  uint32_t Width = 0;
  uint32_t Height = 0;
  float MinZ = 0.0f;
  float MaxZ = 1.0f;
};

// A rectangle in pixels, right and bottom exclusive (used where Direct3D takes a RECT).
struct D3DRECT {
  int32_t x1 = 0;
  int32_t y1 = 0;
  int32_t x2 = 0;
  int32_t y2 = 0;
};

struct D3DLOCKED_RECT {
  int32_t Pitch = 0;
  void* pBits = nullptr;
};

struct D3DSURFACE_DESC {
  D3DFORMAT Format = D3DFMT_UNKNOWN;
  D3DRESOURCETYPE Type = D3DRTYPE_SURFACE;
  uint32_t Usage = 0;
  D3DPOOL Pool = D3DPOOL_DEFAULT;
  uint32_t Size = 0;
  D3DMULTISAMPLE_TYPE MultiSampleType = D3DMULTISAMPLE_NONE;
  uint32_t Width = 0;
  uint32_t Height = 0;
};

struct D3DVERTEXBUFFER_DESC {
  D3DFORMAT Format = D3DFMT_VERTEXDATA;
  D3DRESOURCETYPE Type = D3DRTYPE_VERTEXBUFFER;
  uint32_t Usage = 0;
  D3DPOOL Pool = D3DPOOL_DEFAULT;
  uint32_t Size = 0;
  uint32_t FVF = 0;
};

struct D3DINDEXBUFFER_DESC {
  D3DFORMAT Format = D3DFMT_INDEX16;
  D3DRESOURCETYPE Type = D3DRTYPE_INDEXBUFFER;
  uint32_t Usage = 0;
  D3DPOOL Pool = D3DPOOL_DEFAULT;
  uint32_t Size = 0;
};

class IDirect3DDevice8;

// ---- objects ---------------------------------------------------------------------------------
class D3DUnknown {
 public:
  uint32_t AddRef() { return ++m_refs; }
  uint32_t Release();

 protected:
  D3DUnknown() = default;
  virtual ~D3DUnknown() = default;
  D3DUnknown(const D3DUnknown&) = delete;
  D3DUnknown& operator=(const D3DUnknown&) = delete;

 private:
  uint32_t m_refs = 1;
};

// Base of plain and cube textures. Pixels live in GL; a lock copies one level out and the
// unlock (unless read-only) uploads it again, compressed formats through S3TC.
class IDirect3DBaseTexture8 : public D3DUnknown {
 public:
  uint32_t GetLevelCount() const { return m_levels; }
  D3DFORMAT GetFormat() const { return m_format; }
  D3DRESOURCETYPE GetType() const { return m_type; }
  uint32_t GetUsage() const { return m_usage; }
  D3DPOOL GetPool() const { return m_pool; }
  IDirect3DDevice8* GetDevice() const { return m_pDevice; }

  // The GL texture name and target of the layer (render targets attach it to framebuffers).
  uint32_t GetGLTexture() const { return m_glName; }
  uint32_t GetGLTarget() const { return m_glTarget; }

  // Sets a whole level from bits laid out as a lock of it gives them (rows of the level's pitch),
  // with no lock copy between: for loaders that have the level's every byte at hand.
  HRESULT WriteLevel(uint32_t face, uint32_t level, const uint8_t* bits);

 protected:
  friend class IDirect3DDevice8;
  friend class IDirect3DSurface8;
  IDirect3DBaseTexture8(IDirect3DDevice8* device, D3DRESOURCETYPE type, uint32_t width, uint32_t height,
                        uint32_t levels, uint32_t usage, D3DFORMAT fmt, D3DPOOL pool);
  ~IDirect3DBaseTexture8() override;
  bool CreateStorage();
  uint32_t LevelWidth(uint32_t level) const;
  uint32_t LevelHeight(uint32_t level) const;
  HRESULT LockLevel(uint32_t face, uint32_t level, D3DLOCKED_RECT* locked, const D3DRECT* rect, uint32_t flags);
  HRESULT UnlockLevel(uint32_t face, uint32_t level);
  void Upload(uint32_t face, uint32_t level, const uint8_t* bits);
  void ReadBack(uint32_t face, uint32_t level, uint8_t* bits);
  uint32_t FaceTarget(uint32_t face) const;
  uint32_t FaceCount() const { return m_type == D3DRTYPE_CUBETEXTURE ? 6u : 1u; }

  IDirect3DDevice8* m_pDevice;
  D3DRESOURCETYPE m_type;
  uint32_t m_width, m_height, m_levels, m_usage;
  D3DFORMAT m_format;
  D3DPOOL m_pool;
  uint32_t m_glName = 0;
  uint32_t m_glTarget = 0;
  // Sampler state last given to the GL object: mag, min, mip, address u, address v.
  uint32_t m_sampler[5] = {0, 0, 0, 0, 0};
  struct LockSlot {
    d3dx::PixelBytes bits;
    bool locked = false;
    bool readOnly = false;
    bool written = false;  // has been uploaded at least once
  };
  std::vector<LockSlot> m_slots;  // face * levels + level
};

class IDirect3DSurface8;

class IDirect3DTexture8 : public IDirect3DBaseTexture8 {
 public:
  HRESULT GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc) const;
  HRESULT GetSurfaceLevel(uint32_t level, IDirect3DSurface8** surface);
  HRESULT LockRect(uint32_t level, D3DLOCKED_RECT* locked, const D3DRECT* rect, uint32_t flags);
  HRESULT UnlockRect(uint32_t level);

 private:
  friend class IDirect3DDevice8;
  using IDirect3DBaseTexture8::IDirect3DBaseTexture8;
};

class IDirect3DCubeTexture8 : public IDirect3DBaseTexture8 {
 public:
  HRESULT GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc) const;
  HRESULT LockRect(D3DCUBEMAP_FACES face, uint32_t level, D3DLOCKED_RECT* locked, const D3DRECT* rect,
                   uint32_t flags);
  HRESULT UnlockRect(D3DCUBEMAP_FACES face, uint32_t level);

 private:
  friend class IDirect3DDevice8;
  using IDirect3DBaseTexture8::IDirect3DBaseTexture8;
};

// A surface: one level of a texture, the back buffer, or an image surface in system memory.
class IDirect3DSurface8 : public D3DUnknown {
 public:
  HRESULT GetDesc(D3DSURFACE_DESC* desc) const;
  // The back buffer is read from GL at lock time (read-only); texture levels lock their level.
  HRESULT LockRect(D3DLOCKED_RECT* locked, const D3DRECT* rect, uint32_t flags);
  HRESULT UnlockRect();
  IDirect3DDevice8* GetDevice() const { return m_pDevice; }

  enum class Kind { Image, TextureLevel, BackBuffer };
  Kind GetKind() const { return m_kind; }
  IDirect3DTexture8* GetContainer() const { return m_pTexture; }

 private:
  friend class IDirect3DDevice8;
  friend class IDirect3DTexture8;
  IDirect3DSurface8(IDirect3DDevice8* device, Kind kind, uint32_t width, uint32_t height, D3DFORMAT fmt);
  ~IDirect3DSurface8() override;

  IDirect3DDevice8* m_pDevice;
  Kind m_kind;
  uint32_t m_width, m_height;
  D3DFORMAT m_format;
  IDirect3DTexture8* m_pTexture = nullptr;  // held for TextureLevel
  uint32_t m_level = 0;
  std::vector<uint8_t> m_bits;  // Image surfaces and back-buffer locks
  bool m_locked = false;
};

// The GL side of a vertex or index buffer. A discarding lock hands out the GL storage itself,
// mapped with its old contents given up (the driver orphans it when draws in flight still
// read it, instead of waiting for them; the caller's writes are the only copy); other locks
// go through a copy in memory that is sent on unlock.
struct D3DGLBuffer {
  uint32_t target = 0;          // GL_ARRAY_BUFFER or GL_ELEMENT_ARRAY_BUFFER
  uint32_t name = 0;
  uint32_t size = 0;            // bytes
  std::vector<uint8_t> shadow;  // the copy for other locks
  bool shadowStale = false;     // the GL storage was written through a mapping since
  bool locked = false, mapped = false;
  uint32_t lockOffset = 0, lockSize = 0;

  void Create(uint32_t glTarget, uint32_t length, bool dynamic);
  void Destroy();
  HRESULT Lock(uint32_t offset, uint32_t bytes, uint8_t** data, uint32_t flags);
  HRESULT Unlock();
};

class IDirect3DVertexBuffer8 : public D3DUnknown {
 public:
  HRESULT Lock(uint32_t offset, uint32_t size, uint8_t** data, uint32_t flags);
  HRESULT Unlock();
  HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) const;

 private:
  friend class IDirect3DDevice8;
  IDirect3DVertexBuffer8(IDirect3DDevice8* device, uint32_t length, uint32_t usage, uint32_t fvf, D3DPOOL pool);
  ~IDirect3DVertexBuffer8() override;
  IDirect3DDevice8* m_pDevice;
  D3DVERTEXBUFFER_DESC m_desc;
  D3DGLBuffer m_buffer;
};

class IDirect3DIndexBuffer8 : public D3DUnknown {
 public:
  HRESULT Lock(uint32_t offset, uint32_t size, uint8_t** data, uint32_t flags);
  HRESULT Unlock();
  HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) const;

 private:
  friend class IDirect3DDevice8;
  IDirect3DIndexBuffer8(IDirect3DDevice8* device, uint32_t length, uint32_t usage, D3DFORMAT fmt, D3DPOOL pool);
  ~IDirect3DIndexBuffer8() override;
  IDirect3DDevice8* m_pDevice;
  D3DINDEXBUFFER_DESC m_desc;
  D3DGLBuffer m_buffer;
};

// Forced answers for tests: a device that reports "lost" without a real loss.
struct D3DDeviceFaults {
  int32_t beginSceneFailures = 0;   // the next n BeginScene calls fail
  int32_t resetFailures = 0;        // the next n Reset calls answer D3DERR_DEVICELOST
  int32_t lostLevelCount = 0;       // the next n TestCooperativeLevel calls answer lostLevel
  HRESULT lostLevel = D3DERR_DEVICELOST;
  int32_t presentLost = 0;          // the next n Present calls answer D3DERR_DEVICELOST
  int32_t backBufferFailures = 0;   // the next n GetBackBuffer calls fail
  int32_t indexBufferFailures = 0;  // the next n CreateIndexBuffer calls fail
};

// Calls that reached the device, for tests and the profiler.
struct D3DDeviceStats {
  uint64_t renderStateCalls = 0;
  uint64_t stageStateCalls = 0;
  uint64_t drawCalls = 0;
  uint64_t primitives = 0;
  uint64_t resets = 0;
  uint64_t presents = 0;
};

struct D3DGLState;

class IDirect3DDevice8 : public D3DUnknown {
 public:
  HRESULT TestCooperativeLevel();
  HRESULT Reset(D3DPRESENT_PARAMETERS* params);
  HRESULT Present();
  HRESULT GetBackBuffer(uint32_t index, D3DBACKBUFFER_TYPE type, IDirect3DSurface8** surface);
  HRESULT GetDeviceCaps(D3DCAPS8* caps) const;
  HRESULT GetDisplayMode(D3DDISPLAYMODE* mode) const;

  HRESULT CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, D3DFORMAT fmt,
                        D3DPOOL pool, IDirect3DTexture8** texture);
  HRESULT CreateCubeTexture(uint32_t edge, uint32_t levels, uint32_t usage, D3DFORMAT fmt, D3DPOOL pool,
                            IDirect3DCubeTexture8** texture);
  HRESULT CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, D3DPOOL pool,
                             IDirect3DVertexBuffer8** buffer);
  HRESULT CreateIndexBuffer(uint32_t length, uint32_t usage, D3DFORMAT fmt, D3DPOOL pool,
                            IDirect3DIndexBuffer8** buffer);
  // A lockable surface in system memory (formats of 16 and 32 bits, and DXT).
  HRESULT CreateImageSurface(uint32_t width, uint32_t height, D3DFORMAT fmt, IDirect3DSurface8** surface);

  HRESULT BeginScene();
  HRESULT EndScene();
  // Clears the viewport (or the given rectangles inside it) of the current render target.
  HRESULT Clear(uint32_t count, const D3DRECT* rects, uint32_t flags, uint32_t colour, float z, uint32_t stencil);

  HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix);
  HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) const;
  HRESULT SetViewport(const D3DVIEWPORT8* viewport);
  HRESULT GetViewport(D3DVIEWPORT8* viewport) const;
  HRESULT SetRenderState(D3DRENDERSTATETYPE state, uint32_t value);
  HRESULT GetRenderState(D3DRENDERSTATETYPE state, uint32_t* value) const;
  HRESULT SetTexture(uint32_t stage, IDirect3DBaseTexture8* texture);
  HRESULT GetTexture(uint32_t stage, IDirect3DBaseTexture8** texture) const;  // adds a reference
  HRESULT SetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value);
  HRESULT GetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t* value) const;
  // Direct3D 8 names the fixed-function vertex format a "vertex shader".
  HRESULT SetVertexShader(uint32_t fvf);
  HRESULT GetVertexShader(uint32_t* fvf) const;
  HRESULT SetStreamSource(uint32_t stream, IDirect3DVertexBuffer8* buffer, uint32_t stride);
  HRESULT SetIndices(IDirect3DIndexBuffer8* buffer, uint32_t baseVertex);

  HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t startVertex, uint32_t primitiveCount);
  HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, uint32_t minIndex, uint32_t numVertices, uint32_t startIndex,
                               uint32_t primitiveCount);
  HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t primitiveCount, const void* vertices, uint32_t stride);
  HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t minIndex, uint32_t numVertices,
                                 uint32_t primitiveCount, const void* indices, D3DFORMAT indexFormat,
                                 const void* vertices, uint32_t stride);

  // ---- the layer's own additions ----
  D3DDeviceFaults& Faults() { return m_faults; }
  // Faults handed to the next device created (then cleared), for tests of device creation.
  static D3DDeviceFaults& NextDeviceFaults();
  const D3DDeviceStats& Stats() const { return m_stats; }
  const D3DPRESENT_PARAMETERS& GetPresentParameters() const { return m_params; }
  SDL_Window* GetWindow() const { return m_pWindow; }
  // Makes the device's GL context current (after other code used another context).
  void MakeCurrent();
  // Render targets: the framebuffer drawn into and its size. 0 selects the back buffer.
  // Whoever binds another framebuffer through this restores the back buffer the same way.
  void SetDrawFramebuffer(uint32_t glFramebuffer, uint32_t width, uint32_t height);
  // The back buffer's GL framebuffer: 0 when it is the window's own.
  uint32_t GetBackBufferFramebuffer() const;
  // The back buffer is the window's framebuffer (drawn into directly, with its depth and
  // stencil buffers); false while a framebuffer object stands in for it.
  bool BackBufferIsWindow() const;
  // GL state was changed behind the device: everything is sent again before the next draw.
  void InvalidateGLState();

 private:
  friend class IDirect3D8;
  friend class IDirect3DBaseTexture8;
  friend class IDirect3DSurface8;
  friend class IDirect3DVertexBuffer8;
  friend class IDirect3DIndexBuffer8;
  IDirect3DDevice8();
  ~IDirect3DDevice8() override;
  HRESULT Init(SDL_Window* window, D3DDEVTYPE type, uint32_t behaviour, D3DPRESENT_PARAMETERS* params,
               const D3DCAPS8& caps);
  bool CreateBackBuffer();
  bool CreateBackFramebuffer();
  void DeleteBackFramebuffer();
  void FenceFrame();
  static constexpr uint64_t kFrameFenceTimeoutNs = 2'000'000'000u;
  bool WindowFitsBackBuffer(int32_t drawableWidth, int32_t drawableHeight) const;
  void BindTarget(uint32_t glFramebuffer, uint32_t width, uint32_t height, bool flipY);
  void ApplyClipOrigin();
  void ApplyWindowMode();
  void ResetStates();
  // base: the vertices' address, or their offset in the bound buffer.
  bool PrepareDraw(uint32_t fvf, uintptr_t base, uint32_t stride);
  void ApplyStages();
  void ApplyRenderStates();
  void ApplyColourWrites();
  void ReadBackBuffer(uint8_t* bgra, uint32_t pitch);

  SDL_Window* m_pWindow = nullptr;
  void* m_context = nullptr;
  D3DPRESENT_PARAMETERS m_params;
  D3DCAPS8 m_caps;
  D3DDISPLAYMODE m_mode;
  D3DDeviceFaults m_faults;
  D3DDeviceStats m_stats;
  bool m_inScene = false;

  uint32_t m_renderStates[D3DRS_COUNT];
  uint32_t m_stageStates[D3DMAX_TEXTURE_STAGES][D3DTSS_COUNT];
  IDirect3DBaseTexture8* m_textures[D3DMAX_TEXTURE_STAGES] = {};
  D3DMATRIX m_world, m_view, m_projection, m_textureMatrices[8];
  D3DVIEWPORT8 m_viewport;
  uint32_t m_fvf = 0;
  IDirect3DVertexBuffer8* m_pStream = nullptr;
  uint32_t m_streamStride = 0;
  IDirect3DIndexBuffer8* m_pIndices = nullptr;
  uint32_t m_baseVertex = 0;
  D3DGLState* m_gl = nullptr;
};

class IDirect3D8 : public D3DUnknown {
 public:
  uint32_t GetAdapterCount() const;
  HRESULT GetAdapterIdentifier(uint32_t adapter, uint32_t flags, D3DADAPTER_IDENTIFIER8* identifier) const;
  uint32_t GetAdapterModeCount(uint32_t adapter) const;
  HRESULT EnumAdapterModes(uint32_t adapter, uint32_t mode, D3DDISPLAYMODE* out) const;
  HRESULT GetAdapterDisplayMode(uint32_t adapter, D3DDISPLAYMODE* out) const;
  HRESULT CheckDeviceType(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT displayFormat, D3DFORMAT backBufferFormat,
                          bool windowed) const;
  HRESULT CheckDeviceFormat(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, uint32_t usage,
                            D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) const;
  HRESULT GetDeviceCaps(uint32_t adapter, D3DDEVTYPE type, D3DCAPS8* caps) const;
  HRESULT CreateDevice(uint32_t adapter, D3DDEVTYPE type, SDL_Window* focusWindow, uint32_t behaviour,
                       D3DPRESENT_PARAMETERS* params, IDirect3DDevice8** device);

  // The GL strings read when the object was made (for the device report).
  struct GLInfo {
    char vendor[128] = {};
    char renderer[256] = {};
    char version[128] = {};
    char glsl[64] = {};
    int32_t maxTextureSize = 0;
    bool s3tc = false;
    bool framebufferObjects = false;
    bool npot = false;
  };
  const GLInfo& GetGLInfo() const { return m_info; }

 private:
  friend IDirect3D8* Direct3DCreate8(uint32_t sdkVersion);
  IDirect3D8() = default;
  ~IDirect3D8() override;
  bool Probe();
  std::vector<D3DDISPLAYMODE> Modes(uint32_t adapter) const;

  GLInfo m_info;
  bool m_quitVideo = false;
};

// Starts SDL video when needed and probes GL with a hidden window; null when no GL 2.1
// context can be made.
IDirect3D8* Direct3DCreate8(uint32_t sdkVersion);
