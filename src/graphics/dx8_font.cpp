/*
 * Keeps a DX8Font's glyphs in one 1024 x 1024 A4R4G4B4 atlas split into square cells of 1.8 times
 * the font height. FindGlyph hands an unseen code a cell, either a free one or one taken from an
 * earlier glyph, and marks it pending. UpdateGlyphTexture then lays every pending glyph out on a
 * CPU canvas with PlaceGlyph, using the face or a fallback raster font, and CopyGlyph turns those
 * canvas pixels into 4-bit alpha texels inside each record's cell. Create builds the cells, the
 * atlas and both raster fonts, and Release gives them up. DrawTextW wraps and draws text through
 * the base class using two file-wide tables.
 */
#include "graphics/dx8_font.h"

#include <algorithm>

#include "foundation/frame_timer.h"
#include "foundation/log.h"
#include "graphics/dx8_graphics.h"
#include "graphics/graphics.h"
#include "platform/d3d/d3d8.h"
#include "platform/fontraster/font_raster.h"

namespace {

// Line and glyph tables shared by every DX8Font's drawing.
Font::TextLine g_lines[Font::kMaxLines];
// WrapText fills both tables on each DrawTextW call and DrawLines reads them right after, so their
// contents last only for that call.
Font::GlyphData* g_glyphTable[Font::kMaxChars];

}  // namespace

DX8Font::DX8Font() = default;

// Only the name is kept here; the font has no cells, canvas or atlas until Create runs.
DX8Font::DX8Font(const std::string& name) { m_name = name; }

DX8Font::~DX8Font() { Release(); }

// Returns the font to its state before Create, which is why Create calls it first. Only cells
// still in the free list are deleted here; records held by m_glyphs are left alone.
void DX8Font::Release() {
  m_canvas.clear();
  // Without shrink_to_fit the vector would keep its 4 MB (1024 x 1024 x 4 bytes) of capacity after
  // clear.
  m_canvas.shrink_to_fit();
  m_pFace.reset();
  m_pFallback.reset();
  m_pFaceRanges.reset();
  m_pFallbackRanges.reset();
  if (m_pAtlas) {
    m_pAtlas->Release();
    m_pAtlas = nullptr;
  }
  // The pointer is only meaningful while UpdateGlyphTexture holds the atlas locked.
  m_pAtlasPixels = nullptr;
  for (GlyphData* cell : m_freeCells) delete cell;
  m_freeCells.clear();
}

// Returns false when there is no device, when the atlas texture cannot be made, or when the face
// cannot be rasterised. The charset argument is ignored.
bool DX8Font::Create(const std::string& face, int32_t width, int32_t height, int32_t weight, int32_t charset) {
  Release();
  m_width = width;
  m_height = height;
  m_weight = weight;
  m_textureWidth = kAtlasSize;
  m_textureHeight = kAtlasSize;
  m_createdFace = face;
  // Glyphs placed in an earlier atlas would point at blank cells: start with an empty set
  // (the colour toggle stays).
  std::vector<uint32_t> stale;
  // The keys are gathered first so the hash is not changed while it is being walked. Records
  // flagged fixed are kept.
  for (auto& kv : m_glyphs)
    if (kv.second && !kv.second->fixed) stale.push_back(kv.first);
  for (uint32_t key : stale) m_glyphs.RemoveHash(key, true);
  m_pendingCount = 0;

  // Example: height 16 gives 28.8, so cells are 28 pixels; 1024 / 28 = 36 per side, which makes
  // 1296 cells.
  const float product = static_cast<float>(static_cast<uint32_t>(height)) * 1.8f;
  m_cellSize = static_cast<int32_t>(product);
  // A size of zero, or one larger than the atlas, creates no cells, and TakeCell can then only
  // reuse placed glyphs.
  if (m_cellSize > 0 && m_cellSize <= kAtlasSize) {
    const int32_t n = kAtlasSize / m_cellSize;
    m_freeCells.reserve(static_cast<size_t>(n) * static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
      for (int32_t j = 0; j < n; ++j) {
        auto* cell = new GlyphData();
        cell->cellX = m_cellSize * i;
        cell->cellY = m_cellSize * j;
        // The drawn size stays 0 until the glyph is placed: a font without atlas draws nothing.
        cell->cellWidth = width;
        cell->cellHeight = height;
        // u and v are the cell's top-left corner in texture coordinates. uSpan and vSpan cover
        // width x height until PlaceGlyph replaces them with the drawn size.
        cell->u = static_cast<float>(cell->cellX) / static_cast<float>(kAtlasSize);
        cell->v = static_cast<float>(cell->cellY) / static_cast<float>(kAtlasSize);
        cell->uSpan = static_cast<float>(width) / static_cast<float>(kAtlasSize);
        cell->vSpan = static_cast<float>(height) / static_cast<float>(kAtlasSize);
        // A time of -1 and code 0 mark a cell that has never held a glyph.
        cell->time = -1.0f;
        cell->code = 0;
        m_freeCells.push_back(cell);
      }
    }
  }

  IDirect3DDevice8* device = Dx8Graphics::GetCurrentDevice();
  HRESULT hr = D3DERR_INVALIDCALL;
  if (device)
    hr = device->CreateTexture(kAtlasSize, kAtlasSize, 0, 0, D3DFMT_A4R4G4B4, D3DPOOL_MANAGED, &m_pAtlas);
  if (D3DFailed(hr) || !m_pAtlas) {
    m_pAtlas = nullptr;
    LOG_ERROR << "Unable to create Font texture for " << face << " : " << DXGetErrorString8(hr);
    return false;
  }
  // A new level locks as zeros: unlocked at once, the atlas starts clear.
  D3DLOCKED_RECT locked;
  if (D3DSucceeded(m_pAtlas->LockRect(0, &locked, nullptr, 0)) && locked.pBits) m_pAtlas->UnlockRect(0);

  // The canvas is indexed row * 1024 + column, with one 32-bit pixel per texel of the atlas.
  m_canvas.assign(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0u);
  // Height comes before width here. The face is drawn with ClearType quality and the fallback is
  // Verdana, antialiased.
  m_pFace = fontraster::RasterFont::Create(height, width, weight, face, fontraster::Quality::ClearType);
  if (!m_pFace) {
    LOG_ERROR << "Unable to create Font Object for " << face;
    return false;
  }
  // The fallback may be null; its ranges then stay null, so IsSupported reports nothing as
  // supported by it.
  m_pFallback = fontraster::RasterFont::Create(height, width, weight, "Verdana", fontraster::Quality::Antialiased);
  m_pFaceRanges = std::make_unique<fontraster::GlyphRanges>(m_pFace->GetUnicodeRanges());
  if (m_pFallback)
    m_pFallbackRanges = std::make_unique<fontraster::GlyphRanges>(m_pFallback->GetUnicodeRanges());
  (void)charset;
  return true;
}

// Example: a range with first 32 and count 95 holds 32 to 126. Code 127 outside every range
// returns false, while 0x4E00 returns true even with no range.
bool DX8Font::IsSupported(uint16_t code, const fontraster::GlyphRanges* ranges) {
  if (!ranges) return false;
  for (const fontraster::GlyphRange& r : ranges->ranges) {
    // The end is computed in 32 bits so that first + count cannot wrap at 16 bits.
    if (code >= r.first && static_cast<uint32_t>(code) < static_cast<uint32_t>(r.first) + r.count) return true;
  }
  return code > 255;
}

// Returns null only when TakeCell finds no free cell and no glyph old enough to evict.
Font::GlyphData* DX8Font::FindGlyph(uint16_t code) {
  if (GlyphData* g = m_glyphs.FindHash(code)) return g;
  return TakeCell(code);
}

Font::GlyphData* DX8Font::TakeCell(uint16_t code) {
  const float now = util::FrameTimer::GetInstance().GetTotalTime();
  GlyphData* record = nullptr;
  if (!m_freeCells.empty()) {
    record = m_freeCells.back();
    m_freeCells.pop_back();
  } else {
    // Evict the most recently placed glyph that is older than the minimum age.
    float best = 0.0f;
    uint32_t bestKey = 0;
    for (auto& kv : m_glyphs) {
      GlyphData* g = kv.second;
      if (!g || g->fixed) continue;  // the colour toggle has no atlas cell
      const float age = now - g->time;
      // Example: at now = 5.0, glyphs placed at 4.0 and 4.995 have ages 1.0 and 0.005. The second
      // is under kMinEvictAge, so the first is taken.
      if (age > kMinEvictAge && (!record || age < best)) {
        record = g;
        best = age;
        bestKey = kv.first;
      }
    }
    // Every glyph was placed too recently: nothing is queued, and the caller gets null.
    if (!record) return nullptr;
    // The record is reused under the new code, so it is first removed from the hash under its old
    // key.
    m_glyphs.RemoveHash(bestKey, false);
  }
  record->code = code;
  record->time = now;
  record->offset = 0;
  record->preOffset = 0;
  // The record stays pending until CopyGlyph writes it; m_pendingCount lets UpdateGlyphTexture
  // return at once when nothing waits.
  record->pending = 1;
  m_glyphs.AddHash(code, record);
  ++m_pendingCount;
  return record;
}

// Returns false when the canvas has no room left below the cursor or when neither font exists.
bool DX8Font::PlaceGlyph(GlyphData& record) {
  // Tab and line feed act in the layout only: their records have no picture to look up.
  if (record.code == kTab || record.code == kLineFeed) {
    record.width = record.height = 0;
    record.uSpan = record.vSpan = 0.0f;
    return true;
  }
  fontraster::RasterFont* font = m_pFace.get();
  if (!IsSupported(record.code, m_pFaceRanges.get())) {
    font = m_pFallback.get();
    if (!IsSupported(record.code, m_pFallbackRanges.get()))
      LOG_ERROR << "Unable to find support for glyph " << static_cast<int>(record.code) << " in either font!";
  }
  if (!font) font = m_pFace.get();
  if (!font) return false;
  const fontraster::TextExtent size = font->GetTextExtent(static_cast<char16_t>(record.code));
  const bool border = m_border != 0;
  // Example without a border and cells of 28: at x = 1008 a glyph 20 wide needs 1008 + 21 > 1024,
  // so the cursor moves to x = 0 and y + 30.
  if (m_cursorX + size.cx + 1 > kAtlasSize) {
    if (border) {
      m_cursorX = 1;
      m_cursorY += m_cellSize + 3;
    } else {
      m_cursorX = 0;
      m_cursorY += m_cellSize + 2;
    }
  }
  // The canvas is full for this update: the glyph stays pending for the next one.
  if (m_cursorY + size.cy + 2 > kAtlasSize) return false;
  const int32_t x = m_cursorX, y = m_cursorY;
  // The area around the glyph (one pixel more with a border) is zeroed so pixels from an earlier
  // layout at this spot do not mix in.
  const int32_t x0 = border ? x - 1 : x, y0 = border ? y - 1 : y;
  const int32_t x1 = border ? x + size.cx + 3 : x + size.cx + 2;
  const int32_t y1 = border ? y + size.cy + 2 : y + size.cy + 1;
  for (int32_t r = std::max(y0, 0); r < std::min(y1, kAtlasSize); ++r)
    for (int32_t k = std::max(x0, 0); k < std::min(x1, kAtlasSize); ++k) m_canvas[static_cast<size_t>(r) * kAtlasSize + k] = 0;
  // With a border the record grows by the outline, 3 columns and 2 rows, and starts one pixel up
  // and left.
  if (border) {
    record.width = size.cx + 3;
    record.height = size.cy + 2;
    record.x = x - 1;
    record.y = y - 1;
  } else {
    record.width = size.cx;
    record.height = size.cy;
    record.x = x;
    record.y = y;
  }
  record.uSpan = static_cast<float>(record.width) / static_cast<float>(kAtlasSize);
  record.vSpan = static_cast<float>(record.height) / static_cast<float>(kAtlasSize);
  // With upload false the glyph is only measured and laid out, not drawn.
  if (m_bUpload)
    font->DrawChar(static_cast<char16_t>(record.code), m_canvas.data(), kAtlasSize, kAtlasSize, kAtlasSize, x, y);
  // The cursor moves by a whole cell, not by the glyph's width, which keeps layout slots as wide
  // as atlas cells.
  m_cursorX += border ? m_cellSize + 4 : m_cellSize;
  return true;
}

// Reads record.width x record.height canvas pixels from (record.x, record.y) and writes them into
// the atlas at the record's cell. pitchTexels is the locked row pitch in 16-bit texels.
void DX8Font::CopyGlyph(GlyphData& record, uint16_t* atlas, int32_t pitchTexels) {
  const bool border = m_border != 0;
  const int32_t shift = border ? 1 : 0;
  auto canvasAt = [&](int32_t cx, int32_t cy) -> uint32_t {
    if (cx < 0 || cy < 0 || cx >= kAtlasSize || cy >= kAtlasSize) return 0;
    return m_canvas[static_cast<size_t>(cy) * kAtlasSize + cx];
  };
  // Writes stay inside the record's own cell (and so inside the atlas).
  const int32_t cellRight = std::min(record.cellX + m_cellSize, kAtlasSize);
  const int32_t cellBottom = std::min(record.cellY + m_cellSize, kAtlasSize);
  for (int32_t r = 0; r < record.height; ++r) {
    const int32_t ty = record.cellY + r;
    if (ty < 0 || ty >= cellBottom) break;
    for (int32_t k = 0; k < record.width; ++k) {
      // In border mode the texels move one column right, matching the record starting one column
      // left of the glyph.
      const int32_t tx = record.cellX + k + shift;
      if (tx < 0 || tx >= cellRight) break;
      const int32_t sx = record.x + k, sy = record.y + r;
      // Bits 4 to 7 of the canvas pixel become the texel's alpha. Example: 0xFF gives 15, so the
      // texel is 0xFFFF; 0x80 gives 8, so it is 0x8FFF (white at half alpha).
      const uint32_t ink = (canvasAt(sx, sy) >> 4) & 0x0F;
      uint16_t texel = 0;
      if (ink > 0) {
        texel = static_cast<uint16_t>((ink << 12) | 0x0FFF);
      } else if (border) {
        bool near = false;
        for (int32_t dy = -1; dy <= 1 && !near; ++dy)
          for (int32_t dx = -1; dx <= 1 && !near; ++dx)
            if ((dx || dy) && canvasAt(sx + dx, sy + dy) != 0) near = true;
        if (near) texel = 0xF000;
      }
      atlas[static_cast<size_t>(ty) * pitchTexels + tx] = texel;
    }
  }
  // The pending flag is cleared only here, so glyphs whose copy is skipped stay pending.
  record.pending = 0;
}

void DX8Font::UpdateGlyphTexture(bool upload) {
  if (m_pendingCount < 1) return;
  m_bUpload = upload;
  const bool border = m_border != 0;
  // The layout restarts at the top-left each update. Canvas space used by glyphs copied earlier
  // can be reused, because their texels already live in their atlas cells.
  m_cursorX = border ? 1 : 0;
  m_cursorY = border ? 1 : 0;
  std::vector<GlyphData*> placed;
  int32_t left = 0;
  if (!m_canvas.empty()) {
    for (auto& kv : m_glyphs) {
      GlyphData* g = kv.second;
      if (!g || !g->pending || g->fixed) continue;
      if (PlaceGlyph(*g))
        placed.push_back(g);
      else
        ++left;
    }
  }
  // For a layout-only call the count drops to zero, but the records keep their pending flags.
  if (!upload) {
    m_pendingCount = 0;
    return;
  }
  if (m_pAtlas && !placed.empty()) {
    D3DLOCKED_RECT locked;
    if (D3DFailed(m_pAtlas->LockRect(0, &locked, nullptr, 0)) || !locked.pBits) {
      LOG_WARNING << "Unable to lock rect!";
      left += static_cast<int32_t>(placed.size());  // tried again next update
    } else {
      m_pAtlasPixels = static_cast<uint16_t*>(locked.pBits);
      // Pitch is in bytes; halving it gives 16-bit texels per row.
      for (GlyphData* g : placed) CopyGlyph(*g, m_pAtlasPixels, locked.Pitch / 2);
      m_pAtlas->UnlockRect(0);
      m_pAtlasPixels = nullptr;
    }
  } else if (!m_pAtlas) {
    // Without an atlas nothing is rendered: the records stay as they are.
    left = 0;
  }
  // left counts glyphs that could not be placed or copied, so the next update runs again.
  m_pendingCount = left;
}

// Queued quads were batched against the previous texture, so they are drawn before the atlas is
// bound. Alpha testing is turned off so low-alpha edge texels are still drawn.
void DX8Font::BindTexture() {
  Dx8Graphics* g = Dx8Graphics::GetInstance();
  IDirect3DDevice8* device = g ? g->GetDevice() : nullptr;
  if (!device) return;
  g->DrawQuadBatch();
  device->SetTexture(0, m_pAtlas);
  device->SetTexture(1, nullptr);
  device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
  device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
  device->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
}

void DX8Font::DrawTextW(std::u16string_view text, const math::Vec2& position, const math::Vec2& box,
                        uint32_t flags, uint32_t colour, int32_t) {
  // A zero-width box or empty text draws nothing and does not touch filter states.
  if (box.x <= 0.00001f || text.empty()) return;
  if (IDirect3DDevice8* device = Dx8Graphics::GetCurrentDevice()) {
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    device->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_LINEAR);
  }
  int32_t lines = 0, chars = 0;
  // box.x is a fraction of the screen width: 0.5 on a 1024-pixel screen wraps at 512 pixels.
  WrapText(text, static_cast<int32_t>(static_cast<float>(ScreenMetrics.Width) * box.x), g_lines, g_glyphTable, lines,
           chars);
  DrawLines(position, box, colour, g_lines, g_glyphTable, lines, flags, true);
}
