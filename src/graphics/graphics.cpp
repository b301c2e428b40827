/*
 * Holds the process-wide 2D state (screen metrics, letterbox offsets, pixel snapping and the
 * renderer pointer) and the vertex builders that the drawing paths share. The builders scale
 * positions, given as fractions of the design size, by ScreenMetrics' width and height, add the
 * screen offsets and write pre-transformed vertices, usually six as a triangle list. QuadBatch
 * keeps corners queued for one texture and pattern until Take hands them out, and PutQuadTriangles
 * expands each four corners into six vertices through a fixed index table. RectMapsTexelsToPixels
 * and MapsTexelsToPixels decide when a quad lays texels one to one on pixels. UpdateScreenMetrics
 * must run after a size change, or the builders keep scaling by the old size.
 */
#include "graphics/graphics.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <type_traits>

// These are the values UpdateScreenMetrics(800, 600) would give: 600/800 is 0.75.
ScreenMetricsValues ScreenMetrics = {800, 600, 0.75f, 800.0f / 600.0f, 1.0f / 800.0f, 1.0f / 600.0f};
namespace {
int32_t g_screenOffsetX = 0;
int32_t g_screenOffsetY = 0;
}  // namespace
int32_t GetScreenOffsetX() { return g_screenOffsetX; }
int32_t GetScreenOffsetY() { return g_screenOffsetY; }
void SetScreenOffset(int32_t x, int32_t y) {
  g_screenOffsetX = x;
  g_screenOffsetY = y;
}
bool PixelSnapping = true;

namespace {

// Null until a backend's constructor calls SetInstance.
Graphics* s_pInstance = nullptr;

}  // namespace

Graphics* Graphics::GetInstance() { return s_pInstance; }

void Graphics::SetInstance(Graphics* instance) { s_pInstance = instance; }

// The interface holds no state: an object of it is its vtable pointer alone.
static_assert(std::is_abstract_v<Graphics> && sizeof(Graphics) == sizeof(void*));

void QuadBatch::Start(Image* texture, Graphics::QuadPattern pattern, ScreenVertex* memory) {
  if (!memory) {
    // With null memory the batch uses its own vector, sized for kMaxBatchVertices corners. A later
    // resize to the same size keeps it in place.
    m_own.resize(size_t(Graphics::kMaxBatchVertices));
    memory = m_own.data();
  }
  m_corners = memory;
  m_used = 0;
  m_texture = texture;
  m_pattern = pattern;
  // A new batch counts as point-sampled until a quad that is not point-sampled is added.
  m_pointSampled = true;
}

ScreenVertex* QuadBatch::Add(int32_t count, bool pointSampled) {
  // The count must be whole quads that fit: with m_used at 65528, a count of 8 exceeds the 4
  // corners left and asserts.
  assert(m_corners && count > 0 && count % 4 == 0 && count <= Graphics::kMaxBatchVertices - m_used);
  // A single quad that is not point-sampled makes the whole batch draw filtered until the next
  // Start.
  m_pointSampled = m_pointSampled && pointSampled;
  ScreenVertex* out = m_corners + m_used;
  m_used += count;
  return out;
}

QuadBatch::Queued QuadBatch::Take() {
  const Queued queued{m_corners, m_used, m_pattern, m_pointSampled};
  // Only the bookkeeping is reset; the corner memory is untouched, so the returned pointer stays
  // valid until Start reuses it. With m_used at 0, Takes accepts any texture next.
  m_corners = nullptr;
  m_used = 0;
  m_texture = nullptr;
  return queued;
}

void PutQuadTriangles(const ScreenVertex* corners, int32_t quads, Graphics::QuadPattern pattern, ScreenVertex* out) {
  // For RectQuads, corners BL TL BR TR give the triangles BL TL BR and TR BR TL. For LineQuads,
  // the triangles are 0 1 2 and 0 3 1.
  static constexpr int32_t kTriangles[Graphics::QuadPatternCount][6] = {{0, 1, 2, 3, 2, 1}, {0, 1, 2, 0, 3, 1}};
  // Any pattern other than LineQuads reads the RectQuads row, so the index never leaves the table.
  const int32_t* six = kTriangles[pattern == Graphics::LineQuads ? Graphics::LineQuads : Graphics::RectQuads];
  for (int32_t q = 0; q < quads; ++q, corners += 4)
    for (int32_t k = 0; k < 6; ++k) *out++ = corners[six[k]];
}

void SetAdditiveBlend(Graphics& g, bool additive) {
  g.SetRenderState(Graphics::AlphaTest, additive ? 0 : 1);
  g.SetRenderState(Graphics::SrcBlend, Graphics::SrcAlpha);
  g.SetRenderState(Graphics::DestBlend, additive ? Graphics::One : Graphics::InvSrcAlpha);
}

namespace {

void PutVertex(ScreenVertex& v, float x, float y, uint32_t colour, float u, float tv) {
  v.x = x;
  v.y = y;
  v.z = 0.0f;
  v.rhw = 1.0f;
  v.colour = colour;
  v.u = u;
  v.v = tv;
}

}  // namespace

ScreenVertex* GetScratchVertices() {
  // Allocated once, on the first call, and never freed. Every caller shares the same
  // kScratchVertexCount vertices.
  static ScreenVertex* s_scratch = new ScreenVertex[kScratchVertexCount];
  return s_scratch;
}

void UpdateScreenMetrics(int32_t width, int32_t height) {
  ScreenMetrics.Width = width;
  ScreenMetrics.Height = height;
  // Callers pass nonzero sizes, since the ratios and the inverses divide by them.
  ScreenMetrics.HeightOverWidth = static_cast<float>(height) / static_cast<float>(width);
  ScreenMetrics.WidthOverHeight = static_cast<float>(width) / static_cast<float>(height);
  ScreenMetrics.InvWidth = 1.0f / static_cast<float>(width);
  ScreenMetrics.InvHeight = 1.0f / static_cast<float>(height);
}

uint32_t PackColour(float red, float green, float blue, float alpha) {
  // The low byte of the scaled value; values no integer holds saturate, not a number gives 0.
  auto channel = [](float v) {
    // Worked values: 1.0 gives 255 (0xFF) and 0.5 gives 127.5, truncated to 0x7F. 2.0 gives 510,
    // whose low byte is 0xFE. -0.1 gives -25, whose low byte is 0xE7.
    const float scaled = v * 255.0f;
    if (std::isnan(scaled)) return 0u;
    constexpr float kLimit = 9.2e18f;  // below 2^63
    // The bounds come before the cast, because converting a float outside int64_t's range is
    // undefined behaviour.
    const int64_t whole = scaled >= kLimit ? INT64_MAX : scaled <= -kLimit ? INT64_MIN : static_cast<int64_t>(scaled);
    return static_cast<uint32_t>(whole) & 0xFFu;
  };
  return (channel(alpha) << 24) | (channel(red) << 16) | (channel(green) << 8) | channel(blue);
}

int32_t BuildQuad(ScreenVertex* out, uint32_t colour, const math::Vec2& position, const math::Vec2& size,
                  const math::Vec2& texTopLeft, const math::Vec2& texBottomRight) {
  // Unlike the other builders, this one goes through QuadPixelRect, so it alone snaps to whole
  // pixels while PixelSnapping is set.
  const PixelRect r = QuadPixelRect(position, size);
  PutRect(out, r.x0, r.y0, r.x1, r.y1, colour, texTopLeft.x, texTopLeft.y, texBottomRight.x, texBottomRight.y);
  return 6;
}

int32_t BuildRectQuad(ScreenVertex* out, const math::Vec2* uvCorners, const math::Vec2* corners,
                      const uint32_t* colours) {
  // The default texture corners follow the corner order TL, BL, TR, BR, so the whole texture spans
  // the quad.
  static const math::Vec2 kDefaultUV[4] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}};
  const math::Vec2* uv = uvCorners ? uvCorners : kDefaultUV;
  const float W = static_cast<float>(ScreenMetrics.Width), H = static_cast<float>(ScreenMetrics.Height);
  const float ox = static_cast<float>(GetScreenOffsetX()), oy = static_cast<float>(GetScreenOffsetY());
  auto put = [&](ScreenVertex& v, int i) {
    // Each corner is scaled to pixels, shifted by the offsets and moved back half a pixel. There
    // is no snapping here.
    PutVertex(v, W * corners[i].x - 0.5f + ox, H * corners[i].y - 0.5f + oy, colours ? colours[i] : 0xFFFFFFFFu,
              uv[i].x, uv[i].y);
  };
  // Corners arrive as TL, BL, TR, BR; vertices go out as BL, TL, BR, TR, BR, TL.
  put(out[0], 1);
  put(out[1], 0);
  put(out[2], 3);
  put(out[3], 2);
  put(out[4], 3);
  put(out[5], 0);
  return 6;
}

int32_t BuildRotatedQuad(const math::Vec2& centre, const math::Vec2& size, float angleDegrees,
                         const math::Vec2& texTopLeft, const math::Vec2& texBottomRight, uint32_t colour,
                         ScreenVertex* out) {
  const float W = static_cast<float>(ScreenMetrics.Width), H = static_cast<float>(ScreenMetrics.Height);
  // Turns degrees into radians.
  const float a = angleDegrees * 0.01745f;
  const float c = std::cos(a), s = std::sin(a);
  // The half extents are in pixels, so rotation keeps the quad's pixel shape on a screen that is
  // not square.
  const float hx = W * size.x / 2.0f, hy = H * size.y / 2.0f;
  const float cx = W * centre.x + static_cast<float>(GetScreenOffsetX());
  const float cy = H * centre.y + static_cast<float>(GetScreenOffsetY());
  auto corner = [&](ScreenVertex& v, float px, float py, float u, float tv) {
    // Rotates each corner about the centre. At 90 degrees, (hx, 0) goes to (cx, cy - hx), above
    // the centre on the y-down screen. The vertex order is TL TR BR, TL BR BL, and no half pixel
    // is subtracted.
    PutVertex(v, cx + px * c + py * s, cy - px * s + py * c, colour, u, tv);
  };
  const float uL = texTopLeft.x, vT = texTopLeft.y, uR = texBottomRight.x, vB = texBottomRight.y;
  corner(out[0], -hx, -hy, uL, vT);
  corner(out[1], hx, -hy, uR, vT);
  corner(out[2], hx, hy, uR, vB);
  corner(out[3], -hx, -hy, uL, vT);
  corner(out[4], hx, hy, uR, vB);
  corner(out[5], -hx, hy, uL, vB);
  return 6;
}

int32_t BuildOrientedQuad(int32_t orientation, uint32_t colour, const math::Vec2& position, const math::Vec2& size,
                          const math::Vec2& texTopLeft, const math::Vec2& texBottomRight, ScreenVertex* out) {
  // Every orientation other than 1 and 3 goes through BuildQuad, and 2 only swaps the texture
  // corners.
  if (IsUprightOrientation(orientation)) {
    math::Vec2 tl = texTopLeft, br = texBottomRight;
    UprightTextureCorners(orientation, tl, br);
    return BuildQuad(out, colour, position, size, tl, br);
  }
  // A quarter turn swaps the pixel extents: at 800x600 with size (0.25, 0.1), the quad is 200x60
  // upright, and turned it has w 0.075 (60 px) and h 0.333 (200 px).
  const float w = ScreenMetrics.HeightOverWidth * size.y;
  const float h = ScreenMetrics.WidthOverHeight * size.x;
  const math::Vec2 corners[4] = {position, {position.x, position.y + h}, {position.x + w, position.y},
                                 {position.x + w, position.y + h}};
  const float uL = texTopLeft.x, vT = texTopLeft.y, uR = texBottomRight.x, vB = texBottomRight.y;
  // The tables list the texture corners for TL, BL, TR and BR, the corner order BuildRectQuad
  // reads. Orientation 1 takes the clockwise table and 3 the counter one.
  const math::Vec2 clockwise[4] = {{uL, vB}, {uR, vB}, {uL, vT}, {uR, vT}};
  const math::Vec2 counter[4] = {{uR, vT}, {uL, vT}, {uR, vB}, {uL, vB}};
  const uint32_t colours[4] = {colour, colour, colour, colour};
  return BuildRectQuad(out, orientation == 1 ? clockwise : counter, corners, colours);
}

int32_t BuildTexturedLineCorners(const math::Vec2& from, const math::Vec2& to, float thickness, uint32_t colour,
                                 const math::Vec2& texTopLeft, const math::Vec2& texBottomRight, ScreenVertex* out) {
  const float W = static_cast<float>(ScreenMetrics.Width), H = static_cast<float>(ScreenMetrics.Height);
  const float dx = to.x - from.x, dy = to.y - from.y;
  float l = std::sqrt(dx * dx + dy * dy);
  // A zero-length line avoids dividing by zero. Its normal is then zero, so the four corners
  // collapse onto the one point.
  if (l == 0.0f) l = 1.0f;
  // The normal (dy, -dx) is scaled in width pixels on both axes, and the line spans twice that.
  // From (0, 0.5) to (1, 0.5) with thickness 0.01 on an 800-wide screen, ny is -8, so the line is
  // 16 px thick.
  const float nx = W * thickness * dy / l, ny = -W * thickness * dx / l;
  const float ox = static_cast<float>(GetScreenOffsetX()), oy = static_cast<float>(GetScreenOffsetY());
  const float fx = W * from.x + ox, fy = H * from.y + oy, tx = W * to.x + ox, ty = H * to.y + oy;
  const float uL = texTopLeft.x, vT = texTopLeft.y, uR = texBottomRight.x, vB = texBottomRight.y;
  // The corners are from+n, to-n, from-n and to+n, with no half-pixel shift and no snapping.
  PutVertex(out[0], fx + nx, fy + ny, colour, uL, vB);
  PutVertex(out[1], tx - nx, ty - ny, colour, uR, vT);
  PutVertex(out[2], fx - nx, fy - ny, colour, uR, vB);
  PutVertex(out[3], tx + nx, ty + ny, colour, uL, vT);
  return 4;
}

int32_t BuildTexturedLineQuad(const math::Vec2& from, const math::Vec2& to, float thickness, uint32_t colour,
                              const math::Vec2& texTopLeft, const math::Vec2& texBottomRight, ScreenVertex* out) {
  BuildTexturedLineCorners(from, to, thickness, colour, texTopLeft, texBottomRight, out);
  // The order of these copies matters: out[3] must reach out[4] before out[3] is overwritten with
  // corner 0. The result is the triangle list 0 1 2, 0 3 1.
  out[4] = out[3];
  out[3] = out[0];
  out[5] = out[1];
  return 6;
}

namespace {

// Whole numbers within the range of screen and texel coordinates (no call to floor).
bool IsWhole(float f) { return f > -1e7f && f < 1e7f && float(int32_t(f)) == f; }

}  // namespace

bool RectMapsTexelsToPixels(const PixelRect& r, const math::Vec2& tl, const math::Vec2& br, float texW, float texH) {
  // A texture width that is zero or negative means no known texel grid, so the answer is false.
  if (texW <= 0.0f) return false;
  // The half pixel the layer subtracted is added back, so 99.5 becomes the whole pixel 100.
  const float x0 = r.x0 + 0.5f, y0 = r.y0 + 0.5f, x1 = r.x1 + 0.5f, y1 = r.y1 + 0.5f;
  const float u0 = tl.x * texW, v0 = tl.y * texH, u1 = br.x * texW, v1 = br.y * texH;
  // The texture must start on a whole texel and span as many texels as pixels. For a 256-wide
  // texture with tl.x 0.25 (texel 64) on pixels 100 to 164, br.x must be 0.5 (texel 128).
  return x1 > x0 && y1 > y0 && IsWhole(x0) && IsWhole(y0) && IsWhole(x1) && IsWhole(y1) && IsWhole(u0) &&
         IsWhole(v0) && u1 - u0 == x1 - x0 && v1 - v0 == y1 - y0;
}

bool MapsTexelsToPixels(const ScreenVertex* v, float texW, float texH) {
  const ScreenVertex &bl = v[0], &tl = v[1], &br = v[2], &tr = v[3];
  auto same = [](const ScreenVertex& a, const ScreenVertex& b) {
    // Colour and z are not compared: they do not change which texel a pixel samples.
    return a.x == b.x && a.y == b.y && a.rhw == b.rhw && a.u == b.u && a.v == b.v;
  };
  // Vertices 4 and 5 must repeat BR and TL, as the layout PutRect writes has them.
  if (texW <= 0.0f || !same(v[4], br) || !same(v[5], tl)) return false;
  if (bl.rhw != 1.0f || tl.rhw != 1.0f || br.rhw != 1.0f || tr.rhw != 1.0f) return false;
  if (bl.x != tl.x || br.x != tr.x || tl.y != tr.y || bl.y != br.y) return false;
  if (bl.u != tl.u || br.u != tr.u || tl.v != tr.v || bl.v != br.v) return false;
  return RectMapsTexelsToPixels({tl.x, tl.y, br.x, br.y}, {tl.u, tl.v}, {br.u, br.v}, texW, texH);
}

int32_t BuildLineQuad(const math::Vec2& from, const math::Vec2& to, float thickness, uint32_t colour,
                      ScreenVertex* out) {
  // Uses the full width of the texture along the line, and its middle row (v 0.5) across it.
  return BuildTexturedLineQuad(from, to, thickness, colour, math::Vec2(0.0f, 0.5f), math::Vec2(1.0f, 0.5f), out);
}

bool CopyStrided(void* destination, const void* source, uint32_t width, uint32_t rows, uint32_t destinationPitch,
                 uint32_t bytesPerPixel) {
  // The row size is computed in size_t, so width times bytesPerPixel cannot overflow 32 bits.
  const size_t rowSize = size_t(width) * bytesPerPixel;
  if (rowSize > destinationPitch) return false;
  // When the pitch equals the row size, the rows are contiguous on both sides, so one copy does
  // them all. Zero rows copy nothing and return true.
  if (rowSize == destinationPitch) {
    std::memcpy(destination, source, rowSize * rows);
    return true;
  }
  auto* dst = static_cast<uint8_t*>(destination);
  const auto* src = static_cast<const uint8_t*>(source);
  // The source rows are packed rowSize bytes apart, while the destination rows are
  // destinationPitch bytes apart.
  for (uint32_t r = 0; r < rows; ++r) std::memcpy(dst + size_t(r) * destinationPitch, src + r * rowSize, rowSize);
  return true;
}
