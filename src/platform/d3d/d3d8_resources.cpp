// Direct3D 8 resources over GL: textures, surfaces, vertex and index buffers; formats and names.
#include <algorithm>
#include <cstring>

#include "platform/d3d/d3d8.h"
#include "platform/d3d/d3d8_gl.h"

// ---- names and formats -----------------------------------------------------------------------

const char* DXGetErrorString8(HRESULT hr) {
  // Unlisted codes, failures among them, yield "no error".
  switch (hr) {
    case D3D_OK: return "S_OK";
    case E_FAIL: return "E_FAIL";
    case E_OUTOFMEMORY: return "E_OUTOFMEMORY";
    case D3DERR_WRONGTEXTUREFORMAT: return "D3DERR_WRONGTEXTUREFORMAT";
    case D3DERR_CONFLICTINGRENDERSTATE: return "D3DERR_CONFLICTINGRENDERSTATE";
    case D3DERR_DRIVERINTERNALERROR: return "D3DERR_DRIVERINTERNALERROR";
    case D3DERR_NOTFOUND: return "D3DERR_NOTFOUND";
    case D3DERR_MOREDATA: return "D3DERR_MOREDATA";
    case D3DERR_DEVICELOST: return "D3DERR_DEVICELOST";
    case D3DERR_DEVICENOTRESET: return "D3DERR_DEVICENOTRESET";
    case D3DERR_NOTAVAILABLE: return "D3DERR_NOTAVAILABLE";
    case D3DERR_OUTOFVIDEOMEMORY: return "D3DERR_OUTOFVIDEOMEMORY";
    case D3DERR_INVALIDDEVICE: return "D3DERR_INVALIDDEVICE";
    case D3DERR_INVALIDCALL: return "D3DERR_INVALIDCALL";
    case D3DERR_WASSTILLDRAWING: return "D3DERR_WASSTILLDRAWING";
    default: return "no error";
  }
}

// Bits per pixel (per texel for DXT). Unknown formats give 0, so D3DFormatPitch returns a pitch of
// 0 for them.
uint32_t D3DFormatBits(D3DFORMAT fmt) {
  switch (fmt) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8: return 32;
    case D3DFMT_R8G8B8: return 24;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_D16: return 16;
    case D3DFMT_A8:
    case D3DFMT_L8: return 8;
    case D3DFMT_DXT1: return 4;
    case D3DFMT_DXT2:
    case D3DFMT_DXT3:
    case D3DFMT_DXT4:
    case D3DFMT_DXT5: return 8;
    default: return 0;
  }
}

bool D3DFormatIsCompressed(D3DFORMAT fmt) {
  return fmt == D3DFMT_DXT1 || fmt == D3DFMT_DXT2 || fmt == D3DFMT_DXT3 || fmt == D3DFMT_DXT4 ||
         fmt == D3DFMT_DXT5;
}

// Compressed pitch is one row of 4x4 blocks: a width of 10 gives 3 blocks, which is 24 bytes for
// DXT1 and 48 for DXT2 to DXT5. R5G6B5 at a width of 10 gives 20 bytes.
uint32_t D3DFormatPitch(D3DFORMAT fmt, uint32_t width) {
  if (D3DFormatIsCompressed(fmt)) return ((width + 3) / 4) * (fmt == D3DFMT_DXT1 ? 8u : 16u);
  return width * (D3DFormatBits(fmt) / 8);
}

// Compressed heights count block rows: a height of 10 gives 3.
uint32_t D3DFormatRows(D3DFORMAT fmt, uint32_t height) {
  return D3DFormatIsCompressed(fmt) ? (height + 3) / 4 : height;
}

// Only XYZ and XYZRHW positions add bytes, and each texture-coordinate set counts as two floats.
// For example, XYZ | DIFFUSE | TEX1 gives 12 + 4 + 8 = 24.
uint32_t D3DFVFSize(uint32_t fvf) {
  uint32_t size = 0;
  switch (fvf & D3DFVF_POSITION_MASK) {
    case D3DFVF_XYZ: size += 12; break;
    case D3DFVF_XYZRHW: size += 16; break;
    default: break;
  }
  if (fvf & D3DFVF_NORMAL) size += 12;
  if (fvf & D3DFVF_PSIZE) size += 4;
  if (fvf & D3DFVF_DIFFUSE) size += 4;
  if (fvf & D3DFVF_SPECULAR) size += 4;
  size += ((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT) * 8;
  return size;
}

namespace d3dgl {

// out is reset first, so a false result leaves it zeroed. BGRA with the reversed packed types
// reads each 32- or 16-bit word with alpha in its top bits, as Direct3D lays out its ARGB formats.
// DXT2 and DXT4 share the GL formats of DXT3 and DXT5.
bool GetFormatInfo(D3DFORMAT fmt, FormatInfo& out) {
  out = FormatInfo();
  switch (fmt) {
    case D3DFMT_A8R8G8B8: out = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, false}; return true;
    case D3DFMT_X8R8G8B8: out = {GL_RGB8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, false}; return true;
    case D3DFMT_R8G8B8: out = {GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE, false}; return true;
    case D3DFMT_R5G6B5: out = {GL_RGB5, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, false}; return true;
    case D3DFMT_X1R5G5B5: out = {GL_RGB5, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, false}; return true;
    case D3DFMT_A1R5G5B5: out = {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, false}; return true;
    case D3DFMT_A4R4G4B4: out = {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, false}; return true;
    case D3DFMT_A8: out = {GL_ALPHA8, GL_ALPHA, GL_UNSIGNED_BYTE, false}; return true;
    case D3DFMT_L8: out = {GL_LUMINANCE8, GL_LUMINANCE, GL_UNSIGNED_BYTE, false}; return true;
    case D3DFMT_DXT1: out = {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, true}; return true;
    case D3DFMT_DXT2:
    case D3DFMT_DXT3: out = {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, true}; return true;
    case D3DFMT_DXT4:
    case D3DFMT_DXT5: out = {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, true}; return true;
    default: return false;
  }
}

}  // namespace d3dgl

using d3dgl::GL;

// ---- reference counting ----------------------------------------------------------------------

uint32_t D3DUnknown::Release() {
  // The count is read into a local before the delete, so this is never touched after it is freed.
  uint32_t left = --m_refs;
  if (left == 0) delete this;
  return left;
}

// ---- textures --------------------------------------------------------------------------------

IDirect3DBaseTexture8::IDirect3DBaseTexture8(IDirect3DDevice8* device, D3DRESOURCETYPE type, uint32_t width,
                                             uint32_t height, uint32_t levels, uint32_t usage, D3DFORMAT fmt,
                                             D3DPOOL pool)
    : m_pDevice(device), m_type(type), m_width(width), m_height(height), m_usage(usage), m_format(fmt),
      m_pool(pool) {
  // Same full-chain count as in the D3DX helper: 256x64 gives 9 levels, and a levels argument of 0
  // or more than 9 is replaced by 9. There is one lock slot per face and level, indexed as face *
  // m_levels + level.
  uint32_t full = 1;
  for (uint32_t s = std::max(width, height); s > 1; s >>= 1) ++full;
  m_levels = (levels == 0 || levels > full) ? full : levels;
  m_slots.resize(FaceCount() * m_levels);
  if (m_pDevice) m_pDevice->AddRef();
}

// Clears any device stage slot that still points here, so the device keeps no dangling pointer.
// The device is made current before the GL name is deleted, and it is released last because the
// steps before use it.
IDirect3DBaseTexture8::~IDirect3DBaseTexture8() {
  if (m_pDevice) {
    for (uint32_t s = 0; s < D3DMAX_TEXTURE_STAGES; ++s)
      if (m_pDevice->m_textures[s] == this) m_pDevice->m_textures[s] = nullptr;
  }
  if (m_glName) {
    if (m_pDevice) m_pDevice->MakeCurrent();
    glDeleteTextures(1, &m_glName);
  }
  if (m_pDevice) m_pDevice->Release();
}

uint32_t IDirect3DBaseTexture8::LevelWidth(uint32_t level) const { return std::max(1u, m_width >> level); }
uint32_t IDirect3DBaseTexture8::LevelHeight(uint32_t level) const { return std::max(1u, m_height >> level); }

// Adds the face index to GL's +X target, relying on the Direct3D face order matching GL's order of
// cube targets.
uint32_t IDirect3DBaseTexture8::FaceTarget(uint32_t face) const {
  return m_type == D3DRTYPE_CUBETEXTURE ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : GL_TEXTURE_2D;
}

// Allocates every level of every face through texture unit 0. It leaves 0 and false when the
// format has no GL description.
bool IDirect3DBaseTexture8::CreateStorage() {
  d3dgl::FormatInfo info;
  if (!d3dgl::GetFormatInfo(m_format, info)) return false;
  m_glTarget = m_type == D3DRTYPE_CUBETEXTURE ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
  glGenTextures(1, &m_glName);
  if (!m_glName) return false;
  GL().ActiveTexture(GL_TEXTURE0);
  glBindTexture(m_glTarget, m_glName);
  // A MAX_LEVEL of m_levels - 1 makes a chain shorter than the full one complete.
  glTexParameteri(m_glTarget, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(m_levels - 1));
  // GL's default minification filter uses mipmaps, so it is set to NEAREST here. m_sampler records
  // the same state (point, point, no mip filter, wrap), which is what the device compares against
  // later.
  glTexParameteri(m_glTarget, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(m_glTarget, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  m_sampler[0] = D3DTEXF_POINT;
  m_sampler[1] = D3DTEXF_POINT;
  m_sampler[2] = D3DTEXF_NONE;
  m_sampler[3] = m_sampler[4] = D3DTADDRESS_WRAP;
  // Errors left over from earlier calls are drained, so the check after the loop judges only these
  // allocations.
  while (glGetError() != GL_NO_ERROR) {
  }
  for (uint32_t face = 0; face < FaceCount(); ++face) {
    for (uint32_t level = 0; level < m_levels; ++level) {
      uint32_t w = LevelWidth(level), h = LevelHeight(level);
      if (info.compressed) {
        // Compressed levels get a zero-filled buffer of exactly the block size, for example 32
        // bytes for an 8x8 DXT1 level.
        std::vector<uint8_t> zero(size_t(D3DFormatPitch(m_format, w)) * D3DFormatRows(m_format, h));
        GL().CompressedTexImage2D(FaceTarget(face), static_cast<GLint>(level), info.internalFormat,
                                  static_cast<GLsizei>(w), static_cast<GLsizei>(h), 0,
                                  static_cast<GLsizei>(zero.size()), zero.data());
      } else {
        glTexImage2D(FaceTarget(face), static_cast<GLint>(level), static_cast<GLint>(info.internalFormat),
                     static_cast<GLsizei>(w), static_cast<GLsizei>(h), 0, info.format, info.type, nullptr);
      }
    }
  }
  bool ok = glGetError() == GL_NO_ERROR;
  // The binding on unit 0 changed behind the device's cached stage state, so that state is marked
  // for resending.
  if (m_pDevice) m_pDevice->m_gl->stagesDirty = true;
  return ok;
}

// bits must hold the whole level. A compressed level is replaced with CompressedTexImage2D, while
// an uncompressed one is overwritten in the storage made by CreateStorage.
void IDirect3DBaseTexture8::Upload(uint32_t face, uint32_t level, const uint8_t* bits) {
  d3dgl::FormatInfo info;
  if (!d3dgl::GetFormatInfo(m_format, info)) return;
  if (m_pDevice) m_pDevice->MakeCurrent();
  uint32_t w = LevelWidth(level), h = LevelHeight(level);
  GL().ActiveTexture(GL_TEXTURE0);
  glBindTexture(m_glTarget, m_glName);
  if (info.compressed) {
    GLsizei size = static_cast<GLsizei>(D3DFormatPitch(m_format, w) * D3DFormatRows(m_format, h));
    GL().CompressedTexImage2D(FaceTarget(face), static_cast<GLint>(level), info.internalFormat,
                              static_cast<GLsizei>(w), static_cast<GLsizei>(h), 0, size, bits);
  } else {
    glTexSubImage2D(FaceTarget(face), static_cast<GLint>(level), 0, 0, static_cast<GLsizei>(w),
                    static_cast<GLsizei>(h), info.format, info.type, bits);
  }
  if (m_pDevice) m_pDevice->m_gl->stagesDirty = true;
}

// Fills bits with the whole level, sized by the caller as pitch times rows, and rebinds unit 0
// just as Upload does.
void IDirect3DBaseTexture8::ReadBack(uint32_t face, uint32_t level, uint8_t* bits) {
  d3dgl::FormatInfo info;
  if (!d3dgl::GetFormatInfo(m_format, info)) return;
  if (m_pDevice) m_pDevice->MakeCurrent();
  GL().ActiveTexture(GL_TEXTURE0);
  glBindTexture(m_glTarget, m_glName);
  if (info.compressed)
    GL().GetCompressedTexImage(FaceTarget(face), static_cast<GLint>(level), bits);
  else
    glGetTexImage(FaceTarget(face), static_cast<GLint>(level), info.format, info.type, bits);
  if (m_pDevice) m_pDevice->m_gl->stagesDirty = true;
}

// The returned buffer always covers the whole level; pBits is offset to the top-left of rect with
// the level's full pitch. Example: DXT5 at a width of 16 has a pitch of 64, and rect (5,9) gives
// 2*64 + 1*16 = 144. A8R8G8B8 at a width of 64 with rect (3,2) gives 2*256 + 3*4 = 524.
HRESULT IDirect3DBaseTexture8::LockLevel(uint32_t face, uint32_t level, D3DLOCKED_RECT* locked, const D3DRECT* rect,
                                         uint32_t flags) {
  if (!locked || level >= m_levels || face >= FaceCount()) return D3DERR_INVALIDCALL;
  LockSlot& slot = m_slots[face * m_levels + level];
  if (slot.locked) return D3DERR_INVALIDCALL;
  uint32_t w = LevelWidth(level), h = LevelHeight(level);
  uint32_t pitch = D3DFormatPitch(m_format, w);
  uint32_t rows = D3DFormatRows(m_format, h);
  size_t offset = 0;
  if (rect) {
    if (rect->x1 < 0 || rect->y1 < 0 || rect->x2 > int32_t(w) || rect->y2 > int32_t(h) || rect->x1 >= rect->x2 ||
        rect->y1 >= rect->y2)
      return D3DERR_INVALIDCALL;
    if (D3DFormatIsCompressed(m_format))
      offset = size_t(rect->y1 / 4) * pitch + size_t(rect->x1 / 4) * (m_format == D3DFMT_DXT1 ? 8 : 16);
    else
      offset = size_t(rect->y1) * pitch + size_t(rect->x1) * (D3DFormatBits(m_format) / 8);
  }
  // What was uploaded is read back over every byte; a level never written reads as zeros.
  if (slot.written && !(flags & D3DLOCK_DISCARD)) {
    slot.bits.resize(size_t(pitch) * rows);
    ReadBack(face, level, slot.bits.data());
  } else {
    // A DISCARD lock, or a level never written, gets a zero-filled buffer and no GL read.
    slot.bits.assign(size_t(pitch) * rows, 0);
  }
  slot.locked = true;
  // Remembered so that UnlockLevel skips the upload.
  slot.readOnly = (flags & D3DLOCK_READONLY) != 0;
  locked->Pitch = static_cast<int32_t>(pitch);
  locked->pBits = slot.bits.data() + offset;
  return D3D_OK;
}

// locked is cleared before WriteLevel, which refuses a locked slot. The swap frees the buffer's
// memory instead of only emptying it.
HRESULT IDirect3DBaseTexture8::UnlockLevel(uint32_t face, uint32_t level) {
  if (level >= m_levels || face >= FaceCount()) return D3DERR_INVALIDCALL;
  LockSlot& slot = m_slots[face * m_levels + level];
  if (!slot.locked) return D3DERR_INVALIDCALL;
  slot.locked = false;
  if (!slot.readOnly) WriteLevel(face, level, slot.bits.data());
  d3dx::PixelBytes().swap(slot.bits);
  return D3D_OK;
}

// Replaces the whole level, then marks the slot as written so that later non-discard locks read it
// back from GL.
HRESULT IDirect3DBaseTexture8::WriteLevel(uint32_t face, uint32_t level, const uint8_t* bits) {
  if (!bits || level >= m_levels || face >= FaceCount()) return D3DERR_INVALIDCALL;
  LockSlot& slot = m_slots[face * m_levels + level];
  if (slot.locked) return D3DERR_INVALIDCALL;
  Upload(face, level, bits);
  slot.written = true;
  return D3D_OK;
}

// Size is pitch times rows: DXT1 at 10x10 gives 24 * 3 = 72 bytes.
static void FillLevelDesc(D3DSURFACE_DESC* desc, D3DFORMAT fmt, uint32_t usage, D3DPOOL pool, uint32_t w,
                          uint32_t h) {
  desc->Format = fmt;
  desc->Type = D3DRTYPE_SURFACE;
  desc->Usage = usage;
  desc->Pool = pool;
  desc->Size = D3DFormatPitch(fmt, w) * D3DFormatRows(fmt, h);
  desc->MultiSampleType = D3DMULTISAMPLE_NONE;
  desc->Width = w;
  desc->Height = h;
}

HRESULT IDirect3DTexture8::GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc) const {
  if (!desc || level >= m_levels) return D3DERR_INVALIDCALL;
  FillLevelDesc(desc, m_format, m_usage, m_pool, LevelWidth(level), LevelHeight(level));
  return D3D_OK;
}

// Each call makes a new surface that holds a reference on this texture; the surface's destructor
// drops it.
HRESULT IDirect3DTexture8::GetSurfaceLevel(uint32_t level, IDirect3DSurface8** surface) {
  if (!surface || level >= m_levels) return D3DERR_INVALIDCALL;
  auto* s = new IDirect3DSurface8(m_pDevice, IDirect3DSurface8::Kind::TextureLevel, LevelWidth(level),
                                  LevelHeight(level), m_format);
  s->m_pTexture = this;
  s->m_level = level;
  AddRef();
  *surface = s;
  return D3D_OK;
}

// A 2D texture uses face 0 only.
HRESULT IDirect3DTexture8::LockRect(uint32_t level, D3DLOCKED_RECT* locked, const D3DRECT* rect, uint32_t flags) {
  return LockLevel(0, level, locked, rect, flags);
}

HRESULT IDirect3DTexture8::UnlockRect(uint32_t level) { return UnlockLevel(0, level); }

HRESULT IDirect3DCubeTexture8::GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc) const {
  if (!desc || level >= m_levels) return D3DERR_INVALIDCALL;
  FillLevelDesc(desc, m_format, m_usage, m_pool, LevelWidth(level), LevelHeight(level));
  return D3D_OK;
}

// The face enum is used directly as the face index; LockLevel checks it against FaceCount().
HRESULT IDirect3DCubeTexture8::LockRect(D3DCUBEMAP_FACES face, uint32_t level, D3DLOCKED_RECT* locked,
                                        const D3DRECT* rect, uint32_t flags) {
  return LockLevel(face, level, locked, rect, flags);
}

HRESULT IDirect3DCubeTexture8::UnlockRect(D3DCUBEMAP_FACES face, uint32_t level) { return UnlockLevel(face, level); }

// ---- surfaces --------------------------------------------------------------------------------

IDirect3DSurface8::IDirect3DSurface8(IDirect3DDevice8* device, Kind kind, uint32_t width, uint32_t height,
                                     D3DFORMAT fmt)
    : m_pDevice(device), m_kind(kind), m_width(width), m_height(height), m_format(fmt) {
  if (m_pDevice) m_pDevice->AddRef();
}

IDirect3DSurface8::~IDirect3DSurface8() {
  if (m_pTexture) m_pTexture->Release();
  if (m_pDevice) m_pDevice->Release();
}

HRESULT IDirect3DSurface8::GetDesc(D3DSURFACE_DESC* desc) const {
  if (!desc) return D3DERR_INVALIDCALL;
  // Usage and pool are set by the surface's kind, and then overridden by the container's values
  // for a texture level.
  FillLevelDesc(desc, m_format, m_kind == Kind::BackBuffer ? D3DUSAGE_RENDERTARGET : 0,
                m_kind == Kind::Image ? D3DPOOL_SYSTEMMEM : D3DPOOL_DEFAULT, m_width, m_height);
  if (m_pTexture) {
    desc->Usage = m_pTexture->GetUsage();
    desc->Pool = m_pTexture->GetPool();
  }
  return D3D_OK;
}

HRESULT IDirect3DSurface8::LockRect(D3DLOCKED_RECT* locked, const D3DRECT* rect, uint32_t flags) {
  if (!locked) return D3DERR_INVALIDCALL;
  // A texture level locks face 0 of its container at its own level, sharing that slot's rules.
  if (m_kind == Kind::TextureLevel) return m_pTexture->LockLevel(0, m_level, locked, rect, flags);
  if (m_locked) return D3DERR_INVALIDCALL;
  uint32_t pitch = D3DFormatPitch(m_format, m_width);
  uint32_t rows = D3DFormatRows(m_format, m_height);
  if (rect && (rect->x1 < 0 || rect->y1 < 0 || rect->x2 > int32_t(m_width) || rect->y2 > int32_t(m_height) ||
               rect->x1 >= rect->x2 || rect->y1 >= rect->y2))
    return D3DERR_INVALIDCALL;
  // Each back-buffer lock reads the current back buffer into a fresh buffer with the surface's
  // pitch; other kinds hand out m_bits as it stands.
  if (m_kind == Kind::BackBuffer) {
    m_bits.assign(size_t(pitch) * rows, 0);
    m_pDevice->ReadBackBuffer(m_bits.data(), pitch);
  }
  size_t offset = 0;
  if (rect) {
    if (D3DFormatIsCompressed(m_format))
      offset = size_t(rect->y1 / 4) * pitch + size_t(rect->x1 / 4) * (m_format == D3DFMT_DXT1 ? 8 : 16);
    else
      offset = size_t(rect->y1) * pitch + size_t(rect->x1) * (D3DFormatBits(m_format) / 8);
  }
  m_locked = true;
  locked->Pitch = static_cast<int32_t>(pitch);
  locked->pBits = m_bits.data() + offset;
  return D3D_OK;
}

HRESULT IDirect3DSurface8::UnlockRect() {
  if (m_kind == Kind::TextureLevel) return m_pTexture->UnlockLevel(0, m_level);
  if (!m_locked) return D3DERR_INVALIDCALL;
  m_locked = false;
  if (m_kind == Kind::BackBuffer) std::vector<uint8_t>().swap(m_bits);  // writes to the back buffer are dropped
  return D3D_OK;
}

// ---- vertex and index buffers ----------------------------------------------------------------

void D3DGLBuffer::Create(uint32_t glTarget, uint32_t length, bool dynamic) {
  // The CPU shadow copy has the buffer's full length. The GL store is allocated without data, with
  // a stream hint for dynamic use, and is left bound to its target.
  target = glTarget;
  size = length;
  shadow.assign(length, 0);
  GL().GenBuffers(1, &name);
  GL().BindBuffer(target, name);
  GL().BufferData(target, static_cast<GLsizeiptr>(length), nullptr, dynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW);
}

// A buffer still mapped by a discard lock is unmapped before deletion. name is reset so a second
// call does nothing.
void D3DGLBuffer::Destroy() {
  if (!name) return;
  if (mapped) {
    GL().BindBuffer(target, name);
    GL().UnmapBuffer(target);
  }
  GL().DeleteBuffers(1, &name);
  name = 0;
}

HRESULT D3DGLBuffer::Lock(uint32_t offset, uint32_t bytes, uint8_t** data, uint32_t flags) {
  if (!data || locked) return D3DERR_INVALIDCALL;
  // A size of 0 means the rest of the buffer from offset: for a size of 100, an offset of 40 gives
  // 60 bytes. std::min keeps the subtraction from wrapping, so an offset of 120 gives 0 bytes and
  // is then refused.
  if (bytes == 0) bytes = size - std::min(offset, size);
  if (offset > size || bytes > size - offset) return D3DERR_INVALIDCALL;
  locked = true;
  lockOffset = offset;
  lockSize = bytes;
  // A discard lock writes straight into GL memory. With MapBufferRange, the whole store is
  // invalidated and only [0, offset+bytes) is mapped; otherwise the store is orphaned with
  // BufferData and mapped whole. The shadow then no longer matches GL.
  if ((flags & D3DLOCK_DISCARD) && name && offset + bytes > 0) {
    GL().BindBuffer(target, name);
    void* p = nullptr;
    if (GL().MapBufferRange) {
      p = GL().MapBufferRange(target, 0, static_cast<GLsizeiptr>(offset + bytes),
                              GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT);
    } else {
      GL().BufferData(target, static_cast<GLsizeiptr>(size), nullptr, GL_STREAM_DRAW);
      p = GL().MapBuffer(target, GL_WRITE_ONLY);
    }
    if (p) {
      mapped = true;
      shadowStale = true;
      *data = static_cast<uint8_t*>(p) + offset;
      return D3D_OK;
    }
  }
  // Non-discard locks, and discard locks whose mapping failed, hand out the shadow, refreshed from
  // GL only when a mapping has written to the store since.
  if (shadowStale && name) {
    // A later lock reads what the mapping wrote.
    GL().BindBuffer(target, name);
    GL().GetBufferSubData(target, 0, static_cast<GLsizeiptr>(size), shadow.data());
    shadowStale = false;
  }
  *data = shadow.data() + offset;
  return D3D_OK;
}

// A mapped lock is unmapped; a shadow lock uploads just the locked range, and a zero-length lock
// uploads nothing.
HRESULT D3DGLBuffer::Unlock() {
  if (!locked) return D3DERR_INVALIDCALL;
  locked = false;
  if (!name) return D3D_OK;
  GL().BindBuffer(target, name);
  if (mapped) {
    mapped = false;
    GL().UnmapBuffer(target);
  } else if (lockSize > 0) {
    GL().BufferSubData(target, static_cast<GLintptr>(lockOffset), static_cast<GLsizeiptr>(lockSize),
                       shadow.data() + lockOffset);
  }
  return D3D_OK;
}

// device is dereferenced without a check. Create issues GL calls with no MakeCurrent here, so the
// device's context must already be current.
IDirect3DVertexBuffer8::IDirect3DVertexBuffer8(IDirect3DDevice8* device, uint32_t length, uint32_t usage, uint32_t fvf,
                                               D3DPOOL pool)
    : m_pDevice(device) {
  m_pDevice->AddRef();
  m_desc.Usage = usage;
  m_desc.Pool = pool;
  m_desc.Size = length;
  m_desc.FVF = fvf;
  m_buffer.Create(GL_ARRAY_BUFFER, length, (usage & D3DUSAGE_DYNAMIC) != 0);
}

IDirect3DVertexBuffer8::~IDirect3DVertexBuffer8() {
  // Clears the device's stream slot if it points here, then deletes the GL buffer under the
  // device's context.
  if (m_pDevice && m_pDevice->m_pStream == this) m_pDevice->m_pStream = nullptr;
  if (m_pDevice) m_pDevice->MakeCurrent();
  m_buffer.Destroy();
  if (m_pDevice) m_pDevice->Release();
}

HRESULT IDirect3DVertexBuffer8::Lock(uint32_t offset, uint32_t size, uint8_t** data, uint32_t flags) {
  // Locking may bind, map or read the GL buffer, so the device's context is made current first.
  if (m_pDevice) m_pDevice->MakeCurrent();
  return m_buffer.Lock(offset, size, data, flags);
}

HRESULT IDirect3DVertexBuffer8::Unlock() {
  if (m_pDevice) m_pDevice->MakeCurrent();
  return m_buffer.Unlock();
}

// Returns the usage, pool, size and FVF stored at construction.
HRESULT IDirect3DVertexBuffer8::GetDesc(D3DVERTEXBUFFER_DESC* desc) const {
  if (!desc) return D3DERR_INVALIDCALL;
  *desc = m_desc;
  return D3D_OK;
}

// Same as the vertex buffer, except for the element-array target and an index format in place of
// an FVF.
IDirect3DIndexBuffer8::IDirect3DIndexBuffer8(IDirect3DDevice8* device, uint32_t length, uint32_t usage, D3DFORMAT fmt,
                                             D3DPOOL pool)
    : m_pDevice(device) {
  m_pDevice->AddRef();
  m_desc.Format = fmt;
  m_desc.Usage = usage;
  m_desc.Pool = pool;
  m_desc.Size = length;
  m_buffer.Create(GL_ELEMENT_ARRAY_BUFFER, length, (usage & D3DUSAGE_DYNAMIC) != 0);
}

IDirect3DIndexBuffer8::~IDirect3DIndexBuffer8() {
  // Clears the device's index slot if it points here before deleting the GL buffer.
  if (m_pDevice && m_pDevice->m_pIndices == this) m_pDevice->m_pIndices = nullptr;
  if (m_pDevice) m_pDevice->MakeCurrent();
  m_buffer.Destroy();
  if (m_pDevice) m_pDevice->Release();
}

HRESULT IDirect3DIndexBuffer8::Lock(uint32_t offset, uint32_t size, uint8_t** data, uint32_t flags) {
  // Made current for the same reason as the vertex buffer's lock.
  if (m_pDevice) m_pDevice->MakeCurrent();
  return m_buffer.Lock(offset, size, data, flags);
}

HRESULT IDirect3DIndexBuffer8::Unlock() {
  if (m_pDevice) m_pDevice->MakeCurrent();
  return m_buffer.Unlock();
}

// Returns the format, usage, pool and size stored at construction.
HRESULT IDirect3DIndexBuffer8::GetDesc(D3DINDEXBUFFER_DESC* desc) const {
  if (!desc) return D3DERR_INVALIDCALL;
  *desc = m_desc;
  return D3D_OK;
}
