#include "graphics/surface.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "foundation/log.h"

namespace {

// Texels first..last (may run past either edge) that bilinear filtering reads for coordinates
// between a and b on a side of size texels, with one more on each side; false when that is the
// whole side.
bool TexelSpan(float a, float b, int32_t size, int32_t& first, int32_t& last) {
  if (a > b) std::swap(a, b);
  const float f = std::floor(a * float(size) - 0.5f) - 1.0f, l = std::floor(b * float(size) - 0.5f) + 2.0f;
  if (!(f >= -1.0e6f && l <= 1.0e6f) || l - f + 1.0f >= float(size)) return false;
  first = int32_t(f);
  last = int32_t(l);
  return true;
}

int32_t Wrap(int32_t i, int32_t size) { return ((i % size) + size) % size; }

uint32_t g_coverageStamps = 0;

}  // namespace

void AlphaCoverage::Build(const uint8_t* alpha, int32_t width, int32_t height, size_t rowPitch, size_t texelStride) {
  *this = AlphaCoverage();
  if (!alpha || width <= 0 || height <= 0) return;
  m_width = width;
  m_height = height;
  m_stamp = ++g_coverageStamps;
  m_rowWords = (size_t(width) + 63) / 64;
  m_bits.assign(m_rowWords * size_t(height), 0);
  size_t shown = 0;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* row = alpha + size_t(y) * rowPitch;
    uint64_t* bits = m_bits.data() + size_t(y) * m_rowWords;
    for (int32_t x = 0; x < width; ++x)
      if (row[size_t(x) * texelStride] != 0) {
        bits[size_t(x) / 64] |= uint64_t(1) << (x % 64);
        ++shown;
      }
  }
  m_bAllShown = shown == size_t(width) * size_t(height);
  m_bNoneShown = shown == 0;
  if (m_bAllShown || m_bNoneShown) std::vector<uint64_t>().swap(m_bits);
}

void AlphaCoverage::SetShown(int32_t width, int32_t height) {
  *this = AlphaCoverage();
  if (width <= 0 || height <= 0) return;
  m_width = width;
  m_height = height;
  m_stamp = ++g_coverageStamps;
  m_bAllShown = true;
}

bool AlphaCoverage::AnyShownInRow(int32_t y, int32_t x0, int32_t x1) const {
  const uint64_t* bits = m_bits.data() + size_t(y) * m_rowWords;
  const int32_t w0 = x0 / 64, w1 = x1 / 64;
  for (int32_t w = w0; w <= w1; ++w) {
    uint64_t mask = ~uint64_t(0);
    if (w == w0) mask &= ~uint64_t(0) << (x0 % 64);
    if (w == w1 && x1 % 64 != 63) mask &= (uint64_t(1) << (x1 % 64 + 1)) - 1;
    if (bits[w] & mask) return true;
  }
  return false;
}

bool AlphaCoverage::AnyShownBetween(const math::Vec2& uv1, const math::Vec2& uv2) const {
  if (!IsKnown() || m_bAllShown) return true;
  if (m_bNoneShown) return false;
  int32_t x0 = 0, x1 = m_width - 1, y0 = 0, y1 = m_height - 1;
  if (!TexelSpan(uv1.x, uv2.x, m_width, x0, x1)) x0 = 0, x1 = m_width - 1;
  if (!TexelSpan(uv1.y, uv2.y, m_height, y0, y1)) y0 = 0, y1 = m_height - 1;
  // The columns as one or two runs inside the texture.
  const int32_t first = Wrap(x0, m_width), length = x1 - x0 + 1;
  const int32_t end = std::min(first + length, m_width);
  for (int32_t y = y0; y <= y1; ++y) {
    const int32_t row = Wrap(y, m_height);
    if (AnyShownInRow(row, first, end - 1)) return true;
    if (first + length > m_width && AnyShownInRow(row, 0, first + length - m_width - 1)) return true;
  }
  return false;
}

util::DataBudget& PictureBudget() {
  // Never destroyed: pictures held by other statics give their bytes back at exit.
  static util::DataBudget* s_budget = new util::DataBudget(kPictureBudgetBytes);
  return *s_budget;
}

Surface::~Surface() = default;

bool Surface::Build() {
  if (m_state == STATE_UNLOADED) return Load();
  if (m_state == STATE_LOADED) {
    // An empty file is loaded again once; a file that stays empty fails in CreateTexture.
    if (m_data.GetSize() == 0 && !m_bReloading) {
      m_bReloading = true;
      bool ok = Load();
      m_bReloading = false;
      return ok;
    }
    bool ok = CreateTexture();
    m_data.FreeData();
    return ok;
  }
  LOG_WARNING << "Surface " << m_name << " not yet loaded!";
  return false;
}

void Surface::Unload() {
  if (m_data.OwnsData()) m_data.FreeData();
  m_state = STATE_UNLOADED;
}
