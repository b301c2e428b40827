/*
 * Holds a picture as a Direct3D 8 texture, built from the file bytes a surface has loaded, and
 * reads its pixels back. CreateTexture first reserves decode memory from a shared picture budget
 * and refuses the picture if the budget is short. It then decodes a 2D texture, or a cube map, and
 * records an alpha coverage map from the decoded level. The texture keeps a lease sized to its own
 * bytes until ReleaseTexture. ReadPixels turns the top level into 32-bit ARGB rows, converting DXT
 * levels through an ARGB image surface first, and the mask and copy helpers sit on top of it. The
 * free functions at the end resolve image file names and make images from files, from memory, or
 * by compositing other images.
 */
#include "graphics/dx8_surface.h"

#include <algorithm>
#include <cstring>

#include "foundation/log.h"
#include "foundation/resman.h"
#include "foundation/strman.h"
#include "foundation/vfs.h"
#include "graphics/dx8_graphics.h"
#include "graphics/image.h"
#include "platform/d3d/d3dx_image.h"

namespace {

const char* ErrorName(HRESULT hr) {
  if (hr == D3DXERR_INVALIDDATA) return "D3DXERR_INVALIDDATA";
  return DXGetErrorString8(hr);
}

// The locked rows may be wider than w * 4 bytes, so each row is copied on its own, taking 4 bytes
// per pixel and stepping by Pitch.
bool CopyLocked(const D3DLOCKED_RECT& lr, int32_t w, int32_t h, std::vector<uint32_t>& out) {
  if (lr.Pitch < w * 4 || !lr.pBits) return false;
  out.resize(size_t(w) * size_t(h));
  for (int32_t y = 0; y < h; ++y)
    std::memcpy(out.data() + size_t(y) * size_t(w), static_cast<const uint8_t*>(lr.pBits) + size_t(y) * size_t(lr.Pitch),
                size_t(w) * 4);
  return true;
}

// A picture whose surface sits outside the resource manager: the image is its only owner.
class OwningImage final : public Image {
 public:
  // The image gets the surface through SetSurface and deletes it when the image itself is
  // destroyed.
  explicit OwningImage(Surface* surface) : m_pOwned(surface) { SetSurface(surface); }
  ~OwningImage() override { delete m_pOwned; }

 private:
  Surface* m_pOwned;
};

}  // namespace

// Only formats with no alpha channel count as opaque, and a cube map never does.
bool Dx8Surface::IsOpaque() const {
  if (m_bCubeMap) return false;
  switch (m_format) {
    case D3DFMT_X8R8G8B8:
    case D3DFMT_R8G8B8:
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
      return true;
    default:
      return false;
  }
}

Dx8Surface::Dx8Surface() = default;

Dx8Surface::~Dx8Surface() { ReleaseTexture(); }

void Dx8Surface::ReleaseTexture() {
  if (m_pTexture) {
    m_pTexture->Release();
    m_pTexture = nullptr;
  }
  m_textureBytes.Release();
}

// Checked at compile time: a picture at the largest side allowed needs at most half the whole
// picture budget at its peak.
static_assert(d3dx::DecodeBytesOf(d3dx::kMaxPictureSide, d3dx::kMaxPictureSide, 1).peak <= kPictureBudgetBytes / 2,
              "the largest picture allowed must load beside the others");

util::DataBudget::Lease Dx8Surface::TakeDecodeBytes(const uint8_t* data, uint32_t size, uint64_t& resident) {
  util::DataBudget& budget = PictureBudget();
  d3dx::DecodeBytes bytes;
  resident = 0;
  // When the peak cannot be worked out, a header within the side limit, or no readable header,
  // gets a zero-byte lease, so the decoder decides about that file.
  if (!d3dx::PeakDecodeBytes(data, size, bytes)) {
    // A picture too large to take is left out as one past the budget is; a file whose header gives
    // no size is refused by the decoder before anything is decoded.
    int64_t width = 0, height = 0;
    if (!d3dx::ReadHeaderSize(d3dx::PictureKind(data, size), data, size, width, height) ||
        (width <= d3dx::kMaxPictureSide && height <= d3dx::kMaxPictureSide))
      return budget.Take(0);
    // The warning is logged only the first time the budget refuses this name.
    if (budget.FirstRefusal(m_name))
      LOG_WARNING << "Picture " << m_name << ": " << width << " x " << height << " is larger than "
                  << d3dx::kMaxPictureSide << " a side; it is left out";
    return util::DataBudget::Lease();
  }
  // resident is what stays held after decoding; the lease is taken for the larger peak.
  resident = bytes.resident;
  util::DataBudget::Lease lease = budget.Take(bytes.peak);
  if (!lease && budget.FirstRefusal(m_name)) {
    const uint64_t mb = uint64_t(1) << 20;
    if (bytes.peak > budget.GetLimit())
      LOG_WARNING << "Picture " << m_name << ": decoding it alone would take " << (bytes.peak + mb - 1) / mb
                  << " MB, more than the " << (budget.GetLimit() >> 20) << " MB for all pictures; it is left out";
    else
      LOG_WARNING << "Picture " << m_name << ": with the pictures already decoded it would take more than "
                  << (budget.GetLimit() >> 20) << " MB; it is left out";
  }
  return lease;
}

int32_t Dx8Surface::GetTextureWidth() const {
  // A cube map is not a 2D texture, so it reports no size.
  if (!m_pTexture || m_bCubeMap) return 0;
  D3DSURFACE_DESC desc;
  static_cast<IDirect3DTexture8*>(m_pTexture)->GetLevelDesc(0, &desc);
  return int32_t(desc.Width);
}

int32_t Dx8Surface::GetTextureHeight() const {
  if (!m_pTexture || m_bCubeMap) return 0;
  D3DSURFACE_DESC desc;
  static_cast<IDirect3DTexture8*>(m_pTexture)->GetLevelDesc(0, &desc);
  return int32_t(desc.Height);
}

bool Dx8Surface::CreateTexture() {
  ReleaseTexture();
  m_coverage = AlphaCoverage();
  IDirect3DDevice8* device = Dx8Graphics::GetCurrentDevice();
  const uint8_t* data = m_data.GetData();
  uint32_t size = m_data.GetSize();
  HRESULT hr = D3DERR_INVALIDCALL;
  std::string why;
  // Without a device, the budget and both decode branches are skipped; hr keeps its failing value,
  // so the load is marked failed.
  m_bCubeMap = d3dx::IsDdsCubeMap(data, size);
  util::DataBudget::Lease bytes;
  uint64_t resident = 0;
  if (device) {
    bytes = TakeDecodeBytes(data, size, resident);
    if (!bytes) {
      m_state = STATE_FAILED;
      return false;
    }
  }
  if (device && m_bCubeMap) {
    IDirect3DCubeTexture8* cube = nullptr;
    hr = D3DXCreateCubeTextureFromFileInMemory(device, data, size, &cube);
    m_pTexture = cube;
  } else if (device) {
    D3DXIMAGE_INFO info;
    IDirect3DTexture8* tex = nullptr;
    d3dx::Picture level;
    hr = d3dx::DecodeTextureLevel(data, size, D3DX_DEFAULT, D3DX_DEFAULT, D3DFMT_UNKNOWN, &info, level, &why);
    if (D3DSucceeded(hr)) {
      m_width = int32_t(info.Width);
      m_height = int32_t(info.Height);
      m_format = info.Format;
      Dx8Graphics* g = Dx8Graphics::GetInstance();
      // On devices that take only square textures, the file is decoded again at the single side
      // SquareTextureSide returns, and the stored size becomes that square.
      if (g && g->IsSquareTexturesOnly()) {
        int32_t s = d3dx::SquareTextureSide(m_width, m_height);
        hr = d3dx::DecodeTextureLevel(data, size, uint32_t(s), uint32_t(s), D3DFMT_UNKNOWN, &info, level);
        m_width = m_height = s;
        LOG_WARNING << "Clamping texture size for texture " << m_name;
      }
      if (D3DSucceeded(hr)) {
        NoteAlphaCoverage(level);
        hr = d3dx::CreateTextureFromLevel(device, level, 0, D3DPOOL_MANAGED, &tex);
      }
      if (D3DSucceeded(hr)) {
        D3DSURFACE_DESC desc;
        tex->GetLevelDesc(0, &desc);
        m_byteSize = desc.Size;
        m_format = desc.Format;
        if (!d3dx::IsPow2(uint32_t(m_width)) || !d3dx::IsPow2(uint32_t(m_height)))
          LOG_ERROR << "Texture " << m_name << " is " << m_width << "x" << m_height
                    << ". Only pow2 textures will run correctly on some hardware.";
      }
    }
    m_pTexture = tex;
  }
  if (D3DFailed(hr) || !m_pTexture) {
    ReleaseTexture();
    m_state = STATE_FAILED;
    LOG_LOAD << "DX Error: " << ErrorName(hr);
    LOG_LOAD << "Failed to load texture " << m_name << (why.empty() ? "" : ": " + why);
    return false;
  }
  // The texture keeps its own bytes, the cube map's as estimated with its peak.
  bytes.ShrinkTo(m_bCubeMap ? size_t(resident) : m_byteSize);
  m_textureBytes = std::move(bytes);
  m_state = STATE_BUILT;
  LOG_LOAD << "Loaded texture " << m_name;
  return true;
}

void Dx8Surface::NoteAlphaCoverage(const d3dx::Picture& level) {
  if (level.format == D3DFMT_A8R8G8B8) {
    // For A8R8G8B8, the alpha byte is byte 3 of each 4-byte texel, so the coverage map reads from
    // pixels + 3 with a stride of 4.
    m_coverage.Build(level.pixels.data() + 3, level.width, level.height, level.pitch, 4);
    return;
  }
  std::vector<uint32_t> argb;
  // A DXT5 level is first expanded to ARGB rows of width * 4 bytes.
  if (level.format == D3DFMT_DXT5 && d3dx::ToArgb(level, argb)) {
    m_coverage.Build(reinterpret_cast<const uint8_t*>(argb.data()) + 3, level.width, level.height,
                     size_t(level.width) * 4, 4);
    return;
  }
  // Other formats: every texel counts as showing.
  m_coverage.SetShown(level.width, level.height);
}

void Dx8Surface::Unload() {
  // A surface marked to stay loaded keeps both its texture and its data.
  if (m_bKeepLoaded) return;
  ReleaseTexture();
  Surface::Unload();
}

bool Dx8Surface::Bind(uint32_t stage) {
  // The texture is built on first use.
  if (m_state == STATE_UNLOADED) Build();
  IDirect3DDevice8* device = Dx8Graphics::GetCurrentDevice();
  if (!device) return true;
  // A failed or unbuilt surface binds no texture, so the stage does not keep drawing the previous
  // one.
  if (m_state == STATE_BUILT && m_pTexture)
    device->SetTexture(stage, m_pTexture);
  else
    device->SetTexture(stage, nullptr);
  return true;
}

// Returns level 0 as ARGB rows. unlockFailed reports an unlock error separately from the pixels
// that were read.
bool Dx8Surface::ReadPixels(std::vector<uint32_t>& out, int32_t& width, int32_t& height, bool& unlockFailed) {
  unlockFailed = false;
  if (m_state == STATE_UNLOADED) Build();
  if (!m_pTexture || m_bCubeMap) return false;
  auto* tex = static_cast<IDirect3DTexture8*>(m_pTexture);
  D3DSURFACE_DESC desc;
  if (D3DFailed(tex->GetLevelDesc(0, &desc))) return false;
  width = int32_t(desc.Width);
  height = int32_t(desc.Height);
  D3DLOCKED_RECT lr;
  if (desc.Format == D3DFMT_A8R8G8B8 || desc.Format == D3DFMT_X8R8G8B8) {
    if (D3DFailed(tex->LockRect(0, &lr, nullptr, D3DLOCK_READONLY))) return false;
    bool ok = CopyLocked(lr, width, height, out);
    unlockFailed = D3DFailed(tex->UnlockRect(0));
    return ok;
  }
  // Only the DXT1 and DXT5 compressed formats can be read back; they are decompressed by loading
  // into an ARGB image surface with no filtering.
  if (desc.Format != D3DFMT_DXT1 && desc.Format != D3DFMT_DXT5) return false;
  IDirect3DDevice8* device = tex->GetDevice();
  if (!device) return false;
  IDirect3DSurface8* image = nullptr;
  if (D3DFailed(device->CreateImageSurface(desc.Width, desc.Height, D3DFMT_A8R8G8B8, &image))) return false;
  IDirect3DSurface8* level = nullptr;
  bool ok = D3DSucceeded(tex->GetSurfaceLevel(0, &level)) &&
            D3DSucceeded(D3DXLoadSurfaceFromSurface(image, nullptr, nullptr, level, nullptr, nullptr,
                                                    D3DX_FILTER_NONE, 0));
  if (level) level->Release();
  if (ok && D3DSucceeded(image->LockRect(&lr, nullptr, D3DLOCK_READONLY))) {
    ok = CopyLocked(lr, width, height, out);
    unlockFailed = D3DFailed(image->UnlockRect());
  } else {
    ok = false;
  }
  image->Release();
  return ok;
}

std::unique_ptr<AlphaMask> Dx8Surface::CreateAlphaMask() {
  if (m_state == STATE_UNLOADED) Build();
  if (!m_pTexture || (m_format != D3DFMT_A8R8G8B8 && m_format != D3DFMT_DXT5)) return nullptr;
  std::vector<uint32_t> px;
  int32_t w = 0, h = 0;
  bool unlockFailed = false;
  // A read whose unlock failed gives no mask.
  if (!ReadPixels(px, w, h, unlockFailed) || unlockFailed) return nullptr;
  auto mask = std::make_unique<AlphaMask>();
  mask->width = w;
  mask->height = h;
  mask->alpha.resize(px.size());
  // The alpha is the top byte of each ARGB pixel.
  for (size_t i = 0; i < px.size(); ++i) mask->alpha[i] = uint8_t(px[i] >> 24);
  return mask;
}

std::unique_ptr<uint32_t[]> Dx8Surface::CopyPixels() {
  std::vector<uint32_t> px;
  int32_t w = 0, h = 0;
  bool unlockFailed = false;
  if (!ReadPixels(px, w, h, unlockFailed)) return nullptr;
  std::unique_ptr<uint32_t[]> out(new uint32_t[px.size()]);
  std::copy(px.begin(), px.end(), out.get());
  return out;
}

// Four floats per pixel, in the order blue, green, red, alpha, each from 0 to 255: 0x80FF4010
// gives 16, 64, 255, 128.
std::unique_ptr<float[]> Dx8Surface::CopyPixelsFloat() {
  std::vector<uint32_t> px;
  int32_t w = 0, h = 0;
  bool unlockFailed = false;
  if (!ReadPixels(px, w, h, unlockFailed)) return nullptr;
  std::unique_ptr<float[]> out(new float[px.size() * 4]);
  for (size_t i = 0; i < px.size(); ++i) {
    out[i * 4 + 0] = float(px[i] & 0xFF);
    out[i * 4 + 1] = float((px[i] >> 8) & 0xFF);
    out[i * 4 + 2] = float((px[i] >> 16) & 0xFF);
    out[i * 4 + 3] = float(px[i] >> 24);
  }
  return out;
}

// Only level 0 is counted, and other stays zero.
uint32_t Dx8Surface::GetInfo(uint32_t& total, uint32_t& compressed, uint32_t& uncompressed, uint32_t& other) {
  total = compressed = uncompressed = other = 0;
  if (!m_pTexture || m_bCubeMap) return 0;
  D3DSURFACE_DESC desc;
  if (D3DFailed(static_cast<IDirect3DTexture8*>(m_pTexture)->GetLevelDesc(0, &desc))) return 0;
  if (d3dx::IsDxtFormat(desc.Format))
    compressed += desc.Size;
  else
    uncompressed += desc.Size;
  total = compressed + uncompressed + other;
  return total;
}

// The surface takes over the texture reference it is given and counts 4 bytes a pixel; it holds no
// budget lease.
Dx8Surface* Dx8Surface::CreateSurfaceForTexture(IDirect3DTexture8* texture, int32_t width, int32_t height) {
  auto* s = new Dx8Surface();
  s->m_pTexture = texture;
  s->m_width = width;
  s->m_height = height;
  s->m_byteSize = uint32_t(width) * uint32_t(height) * 4u;
  s->m_format = D3DFMT_A8R8G8B8;
  s->m_state = STATE_BUILT;
  return s;
}

// ---- factories ----

bool ResolveImageName(std::string& name, std::string& extension) {
  // The name needs a dot four characters from its end. For ui/Logo.png the extension is png; if
  // ui/logo.DDS exists, name becomes that file and the extension becomes dds.
  if (name.empty()) {
    LOG_WARNING << "Trying to load texture, but no file-name given";
    return false;
  }
  if (name.size() <= 3 || name[name.size() - 4] != '.') {
    LOG_WARNING << "Unable to find the file-type of image file " << name;
    return false;
  }
  extension = lang::ToLowerAscii(name.substr(name.size() - 3));
  if (extension != "dds") {
    std::string twin = lang::ToLowerAscii(name.substr(0, name.rfind('.'))) + ".DDS";
    if (vfs::FileSystem::GetInstance().FileExists(twin)) {
      name = twin;
      extension = "dds";
    }
  }
  return true;
}

Image* LoadImageFile(const std::string& fileName) {
  std::string name = fileName;
  std::string ext;
  if (!ResolveImageName(name, ext)) return nullptr;
  // Loading from a file accepts these extensions, which include two that RegisterSurfaceFormats
  // does not register.
  static const char* const kPictureKinds[] = {"dds", "tga", "bmp", "jpg", "png", "ddc", "tex"};
  if (std::none_of(std::begin(kPictureKinds), std::end(kPictureKinds), [&](const char* k) { return ext == k; }))
    return nullptr;
  auto* image = new Image();
  if (!image->Load(name)) {
    delete image;
    return nullptr;
  }
  return image;
}

Image* CreateImageFromMemory(const void* data, uint32_t byteCount) {
  // The surface belongs to the returned image, which deletes it.
  auto* surface = new Dx8Surface();
  surface->LoadFromMemory(data, byteCount);
  surface->CreateTexture();
  return new OwningImage(surface);
}

Image* ComposeImageFrom(int32_t width, int32_t height, const std::vector<ComposeEntry>& entries) {
  IDirect3DDevice8* device = Dx8Graphics::GetCurrentDevice();
  if (!device || width <= 0 || height <= 0) return nullptr;
  IDirect3DTexture8* tex = nullptr;
  HRESULT hr = device->CreateTexture(uint32_t(width), uint32_t(height), 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex);
  if (D3DFailed(hr)) {
    LOG_ERROR << "Unable to create a " << width << " x " << height << " texture: " << DXGetErrorString8(hr);
    return nullptr;
  }
  D3DLOCKED_RECT dst;
  if (D3DFailed(tex->LockRect(0, &dst, nullptr, 0))) {
    tex->Release();
    return nullptr;
  }
  // The new texture starts fully transparent black, clearing width * 4 bytes of each pitched row.
  for (int32_t y = 0; y < height; ++y) std::memset(static_cast<uint8_t*>(dst.pBits) + size_t(y) * size_t(dst.Pitch), 0, size_t(width) * 4);

  for (const ComposeEntry& e : entries) {
    auto* surface = e.image ? dynamic_cast<Dx8Surface*>(e.image->GetSurface()) : nullptr;
    // Only 2D ARGB sources with a texture are drawn; any other entry is skipped.
    if (!surface || surface->GetFormat() != D3DFMT_A8R8G8B8 || !surface->GetTexture() || surface->IsCubeMap())
      continue;
    auto* src = static_cast<IDirect3DTexture8*>(surface->GetTexture());
    D3DSURFACE_DESC desc;
    src->GetLevelDesc(0, &desc);
    D3DLOCKED_RECT sl;
    if (D3DFailed(src->LockRect(0, &sl, nullptr, D3DLOCK_READONLY))) continue;
    // Source pixels that fall outside the target are clipped one at a time.
    for (int32_t sy = 0; sy < int32_t(desc.Height); ++sy) {
      int32_t dy = e.y + sy;
      if (dy < 0 || dy >= height) continue;
      const auto* srow = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(sl.pBits) + size_t(sy) * size_t(sl.Pitch));
      auto* drow = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(dst.pBits) + size_t(dy) * size_t(dst.Pitch));
      for (int32_t sx = 0; sx < int32_t(desc.Width); ++sx) {
        int32_t dx = e.x + sx;
        if (dx < 0 || dx >= width) continue;
        uint32_t s = srow[sx], d = drow[dx];
        // Each channel is a mix of source and destination weighted by the source alpha. For a
        // source of 0x80FF0000 over black, a is 0.5, red is about 0.5, and alpha is the larger of
        // the two alphas, 0.5.
        float a = float(s >> 24) / 256.0f;
        auto channel = [&](int shift) {
          float v = (1.0f - a) * (float((d >> shift) & 0xFF) / 256.0f) + a * (float((s >> shift) & 0xFF) / 256.0f);
          return std::clamp(v, 0.0f, 1.0f);
        };
        float alpha = std::clamp(std::max(float(d >> 24) / 256.0f, a), 0.0f, 1.0f);
        drow[dx] = PackColour(channel(16), channel(8), channel(0), alpha);
      }
    }
    src->UnlockRect(0);
  }
  tex->UnlockRect(0);
  return new OwningImage(Dx8Surface::CreateSurfaceForTexture(tex, width, height));
}

void RegisterSurfaceFormats() {
  // Repeat calls do nothing; each extension gets a factory that makes a new Dx8Surface.
  static bool registered = false;
  if (registered) return;
  registered = true;
  for (const char* ext : {"jpg", "tga", "bmp", "dds", "png"})
    res::ResMan::GetInstance().RegisterExtension([]() -> res::ResourceFile* { return new Dx8Surface(); }, ext);
  LOG_INIT << "File formats registered for surface";
}
