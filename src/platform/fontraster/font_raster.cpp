/*
 * Resolves a face name, pixel size and weight to a FreeType face, then measures and draws UTF-16
 * characters with it. Fontconfig turns the name (after a fixed substitution table) into a file and
 * index. SizedFace opens that file, derives em size, ascent, cell height and average width from
 * the OS/2 or face metrics, and caches advances per code. Impl::For routes each character either
 * to the main face or to a linked face, which is opened lazily the first time a code above 255 is
 * missing from the main face. FreeType and fontconfig are initialised once per process on first
 * use.
 */
#include "platform/fontraster/font_raster.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "foundation/log.h"
#include "foundation/strman.h"

namespace fontraster {

namespace {

// Created once by a static initializer; if FT_Init_FreeType fails, the null result is kept, so
// every later call returns null and SizedFace::Open fails.
FT_Library Library() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) {
      LOG_ERROR << "Unable to start FreeType";
      return static_cast<FT_Library>(nullptr);
    }
    return l;
  }();
  return lib;
}

bool FontConfigReady() {
  // FcInit runs once and a failure is remembered, so every later lookup and font addition returns
  // false.
  static bool ready = FcInit() == FcTrue;
  return ready;
}

// Paths added through AddFontResource, in order and with duplicates kept, so RemoveFontResource
// can rebuild fontconfig's application font set.
std::vector<std::string>& AppFonts() {
  static std::vector<std::string> files;
  return files;
}

// Faces asked for by name that the system holds under another, metric-compatible name.
const char* Substitute(const std::string& lowerName) {
  static const struct {
    const char* name;
    const char* family;
  } table[] = {
      {"times new roman", "Liberation Serif"},
      {"verdana", "DejaVu Sans"},
      {"arial", "Liberation Sans"},
      {"courier new", "Liberation Mono"},
  };
  // Matching is exact against an already lower-cased name; null means the requested name is used
  // unchanged.
  for (const auto& entry : table)
    if (lowerName == entry.name) return entry.family;
  return nullptr;
}

// Faces that draw the characters above 255 a face lacks (Chinese, Japanese, Korean).
constexpr const char* kLinkedFace = "WenQuanYi Micro Hei";

struct Match {
  std::string file;
  int index = 0;
  std::string family;
  // On fontconfig's weight scale, not OpenType's; it is compared with FC_WEIGHT_DEMIBOLD to decide
  // synthetic bolding.
  int fcWeight = FC_WEIGHT_REGULAR;
};

bool FindFace(const std::string& name, int weight, Match& out) {
  if (!FontConfigReady()) return false;
  const std::string lower = lang::ToLowerAscii(name);
  const char* family = Substitute(lower);
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return false;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family ? family : name.c_str()));
  // The OpenType weight is clamped to 1..1000 before conversion, so out-of-range requests still
  // build a valid pattern.
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(std::clamp(weight, 1, 1000)));
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return false;
  FcChar8* file = nullptr;
  FcChar8* fam = nullptr;
  // Only the file is required: a missing index becomes 0, a missing family leaves out.family as it
  // was, and a missing weight counts as regular.
  bool ok = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file;
  if (ok) {
    out.file = reinterpret_cast<const char*>(file);
    if (FcPatternGetInteger(match, FC_INDEX, 0, &out.index) != FcResultMatch) out.index = 0;
    if (FcPatternGetString(match, FC_FAMILY, 0, &fam) == FcResultMatch && fam)
      out.family = reinterpret_cast<const char*>(fam);
    if (FcPatternGetInteger(match, FC_WEIGHT, 0, &out.fcWeight) != FcResultMatch) out.fcWeight = FC_WEIGHT_REGULAR;
  }
  FcPatternDestroy(match);
  return ok;
}

// One FreeType face set to the requested size.
struct SizedFace {
  FT_Face face = nullptr;
  bool embolden = false;
  int ascent = 0;
  int height = 0;
  int averageWidth = 0;
  std::unordered_map<char16_t, int32_t> advances;

  ~SizedFace() {
    if (face) FT_Done_Face(face);
  }

  bool Open(const Match& m, int height, int width, int weight) {
    FT_Library lib = Library();
    if (!lib || FT_New_Face(lib, m.file.c_str(), m.index, &face) != 0) {
      face = nullptr;
      return false;
    }
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    // A face reporting zero units per em is treated as having 2048.
    const float upem = face->units_per_EM > 0 ? static_cast<float>(face->units_per_EM) : 2048.0f;
    float winAscent = static_cast<float>(face->ascender);
    float winDescent = static_cast<float>(-face->descender);
    float avgWidth = 0.0f;
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
      // The OS/2 win metrics replace ascender and descender only when their sum is nonzero;
      // xAvgCharWidth is read either way, and 0 there disables width stretching.
      if (os2->usWinAscent + os2->usWinDescent > 0) {
        winAscent = static_cast<float>(os2->usWinAscent);
        winDescent = static_cast<float>(os2->usWinDescent);
      }
      avgWidth = static_cast<float>(os2->xAvgCharWidth);
    }
    // Both assignments run (comma operator): with no usable extent the whole em counts as ascent.
    if (winAscent + winDescent <= 0.0f) winAscent = upem, winDescent = 0.0f;
    if (height == 0) height = 12;
    float emY;
    // Example: upem 2048 with win metrics 1854 + 434 = 2288 and height 16 gives emY = 16*2048/2288
    // ≈ 14.3, rounded to 14; height -12 gives an em of exactly 12.
    if (height > 0)
      emY = static_cast<float>(height) * upem / (winAscent + winDescent);
    else
      emY = static_cast<float>(-height);
    emY = std::max(1.0f, std::round(emY));
    float emX = emY;
    // The sign of width is ignored: width 8 with xAvgCharWidth 1000 and upem 2048 gives emX =
    // 16.384. Only its 26.6 form is rounded.
    if (width != 0 && avgWidth > 0.0f) emX = std::max(1.0f, static_cast<float>(std::abs(width)) * upem / avgWidth);
    // Sizes go in as 26.6 fixed point at 72 dpi, so one point is one pixel.
    if (FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(std::lround(emX * 64.0f)),
                         static_cast<FT_F26Dot6>(std::lround(emY * 64.0f)), 72, 72) != 0) {
      return false;
    }
    ascent = static_cast<int>(std::lround(winAscent * emY / upem));
    // A positive request fixes the cell height exactly and caps the ascent to it. Otherwise ascent
    // and descent are rounded separately and added.
    if (height > 0) {
      this->height = height;
      ascent = std::min(ascent, height);
    } else {
      this->height = ascent + static_cast<int>(std::lround(winDescent * emY / upem));
    }
    // Without an OS/2 average width, half the em width is used.
    averageWidth = avgWidth > 0.0f ? static_cast<int>(std::lround(avgWidth * emX / upem)) : static_cast<int>(emX / 2);
    // Synthetic bold only when at least 600 is asked for and the matched file itself is lighter
    // than demibold.
    embolden = weight >= 600 && m.fcWeight < FC_WEIGHT_DEMIBOLD;
    return true;
  }

  // Glyph index 0 is the missing glyph, so 0 means the character map lacks the code.
  bool Has(char16_t code) const { return face && FT_Get_Char_Index(face, code) != 0; }

  bool Load(char16_t code, bool render) {
    if (!face) return false;
    const FT_UInt index = FT_Get_Char_Index(face, code);
    // Bitmap strikes are skipped so glyphs come from outlines. Emboldening happens before
    // rendering, so both the advance and the bitmap include it.
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return false;
    if (embolden) FT_GlyphSlot_Embolden(face->glyph);
    if (render && FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return false;
    return true;
  }

  int32_t Advance(char16_t code) {
    auto it = advances.find(code);
    if (it != advances.end()) return it->second;
    int32_t adv = 0;
    // Adding 32 rounds the 26.6 advance to the nearest pixel: 672 (10.5 px) gives 11. A failed
    // load caches 0 and is never retried.
    if (Load(code, false)) adv = static_cast<int32_t>((face->glyph->advance.x + 32) >> 6);
    advances.emplace(code, adv);
    return adv;
  }
};

}  // namespace

bool AddFontResource(const std::string& path) {
  if (!FontConfigReady()) return false;
  // A file fontconfig rejects is not recorded; adding the same path twice records it twice.
  if (FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(path.c_str())) != FcTrue) return false;
  AppFonts().push_back(path);
  return true;
}

bool RemoveFontResource(const std::string& path) {
  auto& files = AppFonts();
  auto it = std::find(files.begin(), files.end(), path);
  if (it == files.end()) return false;
  files.erase(it);
  // Application fonts can only be dropped all at once: add back the ones that stay.
  FcConfigAppFontClear(nullptr);
  // Re-adding results are ignored; success only means the path was in the list.
  for (const std::string& f : files) FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(f.c_str()));
  return true;
}

struct RasterFont::Impl {
  SizedFace main;
  std::unique_ptr<SizedFace> linked;
  // Makes the linked-face lookup happen at most once per font, even when it fails.
  bool linkedTried = false;
  int height = 0, width = 0, weight = 400;

  SizedFace& For(char16_t code) {
    // Codes up to 255, and any code the main face has, always use the main face.
    if (code > 255 && !main.Has(code)) {
      if (!linkedTried) {
        linkedTried = true;
        Match m;
        if (FindFace(kLinkedFace, weight, m)) {
          auto face = std::make_unique<SizedFace>();
          // The linked face keeps the cell height of the main face and its own proportions.
          if (face->Open(m, main.height, 0, weight)) linked = std::move(face);
        }
      }
      // When neither face has the code, the main face is used and draws its missing glyph.
      if (linked && linked->Has(code)) return *linked;
    }
    return main;
  }
};

RasterFont::RasterFont() : m_pImpl(std::make_unique<Impl>()) {}
RasterFont::~RasterFont() = default;

std::unique_ptr<RasterFont> RasterFont::Create(int height, int width, int weight, const std::string& faceName,
                                               Quality quality) {
  Match m;
  if (!FindFace(faceName, weight, m)) return nullptr;
  std::unique_ptr<RasterFont> font(new RasterFont());
  if (!font->m_pImpl->main.Open(m, height, width, weight)) return nullptr;
  font->m_pImpl->height = height;
  font->m_pImpl->width = width;
  font->m_pImpl->weight = weight;
  font->m_family = m.family;
  font->m_file = m.file;
  // Only the main face's metrics are exposed; linked glyphs are drawn in its cell, on its
  // baseline.
  font->m_ascent = font->m_pImpl->main.ascent;
  font->m_height = font->m_pImpl->main.height;
  font->m_averageWidth = font->m_pImpl->main.averageWidth;
  (void)quality;  // both qualities render 256-level grey coverage
  return font;
}

bool RasterFont::HasChar(char16_t code) const { return m_pImpl->main.Has(code); }

GlyphRanges RasterFont::GetUnicodeRanges() const {
  GlyphRanges out;
  FT_Face face = m_pImpl->main.face;
  if (!face) return out;
  FT_UInt index = 0;
  FT_ULong code = FT_Get_First_Char(face, &index);
  // Codes arrive in ascending order and stop at the first above 0xFFFF. For example, 0x20, 0x21,
  // 0x22, 0x41 yield {0x20,3} and {0x41,1} with glyphsSupported 4; a run is capped at count 0xFFFF
  // so it cannot wrap.
  while (index != 0 && code <= 0xFFFF) {
    if (!out.ranges.empty()) {
      GlyphRange& last = out.ranges.back();
      if (static_cast<FT_ULong>(last.first) + last.count == code && last.count < 0xFFFF) {
        ++last.count;
        ++out.glyphsSupported;
        code = FT_Get_Next_Char(face, code, &index);
        continue;
      }
    }
    out.ranges.push_back(GlyphRange{static_cast<uint16_t>(code), 1});
    ++out.glyphsSupported;
    code = FT_Get_Next_Char(face, code, &index);
  }
  return out;
}

TextExtent RasterFont::GetTextExtent(std::u16string_view text) {
  TextExtent ext;
  ext.cy = m_height;
  // Each UTF-16 unit is measured separately, by whichever face For chooses for it.
  for (char16_t c : text) ext.cx += m_pImpl->For(c).Advance(c);
  return ext;
}

void RasterFont::DrawChar(char16_t code, uint32_t* pixels, int canvasWidth, int canvasHeight, int pitchPixels, int x,
                          int y) {
  if (!pixels || canvasWidth <= 0 || canvasHeight <= 0 || pitchPixels < canvasWidth) return;
  SizedFace& sf = m_pImpl->For(code);
  const int advance = sf.Advance(code);
  // Opaque background of the character cell.
  const int x0 = std::max(x, 0), x1 = std::min(x + advance, canvasWidth);
  const int y0 = std::max(y, 0), y1 = std::min(y + m_height, canvasHeight);
  for (int r = y0; r < y1; ++r)
    for (int k = x0; k < x1; ++k) pixels[static_cast<size_t>(r) * pitchPixels + k] = 0;
  // The cell is cleared first, so a glyph that fails to load or render leaves it black.
  if (!sf.Load(code, true)) return;
  const FT_GlyphSlot slot = sf.face->glyph;
  const FT_Bitmap& bm = slot->bitmap;
  // Only 8-bit grey bitmaps are copied; a glyph with no buffer, such as a space, leaves the cell
  // black.
  if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || !bm.buffer) return;
  const int left = x + slot->bitmap_left;
  // bitmap_top counts up from the baseline, which sits at y plus the main ascent.
  const int top = y + m_ascent - slot->bitmap_top;
  for (int r = 0; r < static_cast<int>(bm.rows); ++r) {
    const int py = top + r;
    if (py < 0 || py >= canvasHeight) continue;
    const unsigned char* src = bm.buffer + static_cast<ptrdiff_t>(r) * bm.pitch;
    for (int k = 0; k < static_cast<int>(bm.width); ++k) {
      const int px = left + k;
      if (px < 0 || px >= canvasWidth) continue;
      const uint32_t grey = src[k];
      if (grey == 0) continue;
      uint32_t& dst = pixels[static_cast<size_t>(py) * pitchPixels + px];
      // Where glyphs overlap, the brighter grey wins, so ink a neighbour drew earlier survives;
      // the top byte stays zero.
      const uint32_t old = dst & 0xFF;
      const uint32_t g = std::max(old, grey);
      dst = (g << 16) | (g << 8) | g;
    }
  }
}

}  // namespace fontraster
