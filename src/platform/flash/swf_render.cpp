// Drawing a movie root's display list through the render handler.
#include <algorithm>
#include <cmath>

#include "platform/flash/gameswf.h"
#include "platform/flash/swf_mesh.h"

namespace gameswf {

namespace {

// Linear gradients become a kRampSize by 1 texture; radial and focal ones become a kRadialSize
// square texture.
constexpr int32_t kRampSize = 256;
constexpr int32_t kRadialSize = 64;
// Curves stay within this many pixels of the true edge.
constexpr float kTolerancePixels = 0.35f;

// Packs into 0xAARRGGBB, the same layout BitmapDef pixels use.
uint32_t Pack(Rgba c) { return (uint32_t(c.a) << 24) | (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b; }

// Needs at least one stop, because front() is read first. Between two stops the colours are mixed
// linearly, and stops with equal ratios give the later colour (t = 1). For example, stops 0 black
// and 255 white at ratio 127.5 give t = 0.5, and each channel is 128.
Rgba GradientAt(const std::vector<GradientStop>& stops, float ratio) {
  if (ratio <= stops.front().ratio) return stops.front().colour;
  for (size_t i = 1; i < stops.size(); ++i) {
    const GradientStop& a = stops[i - 1];
    const GradientStop& b = stops[i];
    if (ratio <= b.ratio) {
      float t = b.ratio > a.ratio ? (ratio - a.ratio) / float(b.ratio - a.ratio) : 1.0f;
      auto mix = [t](uint8_t x, uint8_t y) { return uint8_t(std::lround(x + (y - x) * t)); };
      return {mix(a.colour.r, b.colour.r), mix(a.colour.g, b.colour.g), mix(a.colour.b, b.colour.b),
              mix(a.colour.a, b.colour.a)};
    }
  }
  return stops.back().colour;
}

// Gives the smallest power of two that is at least n, capped at 2^30. So 0 and 1 give 1, and 300
// gives 512.
uint32_t NextPow2(uint32_t n) {
  uint32_t p = 1;
  while (p < n && p < (1u << 30)) p <<= 1;
  return p;
}

// The colour transform's multiply as a vertex colour (textures are modulated by it).
uint32_t ModulateColour(const CxForm& cx) {
  // Clamps to 0..1 and rounds to 0..255, so 0.5 becomes 128 and 1.4 becomes 255.
  auto ch = [](float m) { return uint32_t(std::clamp(m, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return (ch(cx.ma) << 24) | (ch(cx.mr) << 16) | (ch(cx.mg) << 8) | ch(cx.mb);
}

}  // namespace

namespace {

struct Pixels {
  int32_t width = 0, height = 0;
  std::vector<uint32_t> argb;
};

// The bitmap sampled onto a power-of-two texture, so that repeating fills wrap at its edge.
Pixels BitmapPixels(const BitmapDef& b) {
  Pixels p;
  // Nearest-neighbour resampling onto the padded size, so the whole bitmap stretches over the
  // texture. For example, width 300 pads to 512, and texel x = 511 reads source column 511 * 300 /
  // 512 = 299.
  p.width = static_cast<int32_t>(NextPow2(b.width));
  p.height = static_cast<int32_t>(NextPow2(b.height));
  p.argb.resize(size_t(p.width) * p.height);
  for (int32_t y = 0; y < p.height; ++y) {
    const int32_t sy = static_cast<int32_t>((int64_t(y) * b.height) / p.height);
    for (int32_t x = 0; x < p.width; ++x)
      p.argb[size_t(y) * p.width + x] = b.pixels[size_t(sy) * b.width + (int64_t(x) * b.width) / p.width];
  }
  return p;
}

// Linear: a ramp over the gradient square's width. Radial: the square's unit circle, the focal
// point shifting the centre of the rings.
Pixels GradientPixels(const FillStyle& fill) {
  Pixels p;
  if (fill.type == FillStyle::kLinear) {
    p.width = kRampSize;
    p.height = 1;
    p.argb.resize(kRampSize);
    // Samples at texel centres, so ratios run from about 0.5 up to 254.5 rather than exactly
    // 0..255.
    for (int32_t x = 0; x < kRampSize; ++x) p.argb[x] = Pack(GradientAt(fill.stops, (x + 0.5f) * 255.0f / kRampSize));
    return p;
  }
  p.width = p.height = kRadialSize;
  p.argb.resize(size_t(kRadialSize) * kRadialSize);
  // Keeping |f| below 1 keeps the focal point inside the unit circle. That makes b*b - c = b^2 + 1
  // - f^2 positive for every direction.
  const float f = std::clamp(fill.focal, -0.98f, 0.98f);
  for (int32_t y = 0; y < kRadialSize; ++y)
    for (int32_t x = 0; x < kRadialSize; ++x) {
      // Maps the texel centre into -1..1 on both axes.
      float px0 = (x + 0.5f) / kRadialSize * 2.0f - 1.0f, py0 = (y + 0.5f) / kRadialSize * 2.0f - 1.0f;
      float r;
      if (f == 0.0f) {
        r = std::sqrt(px0 * px0 + py0 * py0);
      } else {
        // Distance ratio along the ray from the focal point through the pixel to the circle.
        float dx = px0 - f, dy = py0;
        float len = std::sqrt(dx * dx + dy * dy);
        if (len < 1e-6f) {
          r = 0.0f;
        } else {
          dx /= len;
          dy /= len;
          // Solves |(f,0) + t*dir| = 1 for the positive t, so r is how far the pixel lies toward
          // the circle. With f = 0.5 and the pixel at (1,0): dir = (1,0), b = 0.5, c = -0.75, t =
          // 0.5, and r = 0.5 / 0.5 = 1.
          float b = f * dx, c = f * f - 1.0f;
          float t = -b + std::sqrt(b * b - c);
          r = len / t;
        }
      }
      // Texels outside the circle (r > 1) take the last stop's colour.
      p.argb[size_t(y) * kRadialSize + x] = Pack(GradientAt(fill.stops, std::min(r, 1.0f) * 255.0f));
    }
  return p;
}

// Transforms a vertex colour cannot do: additions, and multipliers outside 0..1.
bool NeedsBaking(const CxForm& cx) {
  auto outside = [](float m) { return m < 0.0f || m > 1.0f; };
  return cx.ar != 0.0f || cx.ag != 0.0f || cx.ab != 0.0f || cx.aa != 0.0f || outside(cx.mr) || outside(cx.mg) ||
         outside(cx.mb) || outside(cx.ma);
}

}  // namespace

// Bitmap fills are keyed by the bitmap's address, so every fill of one bitmap shares a texture.
// Gradients are keyed by the fill's address. Unbaked textures stay cached until the render handler
// changes.
uint32_t MovieRoot::FillTexture(const FillStyle& fill, const BitmapDef* bitmap, const CxForm& cx, bool bake) {
  const void* key = bitmap ? static_cast<const void*>(bitmap) : static_cast<const void*>(&fill);
  auto make = [&]() { return bitmap ? BitmapPixels(*bitmap) : GradientPixels(fill); };
  if (!bake) {
    auto it = m_textures.find(key);
    if (it != m_textures.end()) return it->second;
    Pixels p = make();
    const uint32_t tex = m_textureOwner->create_texture(p.width, p.height, p.argb.data());
    m_textures[key] = tex;
    return tex;
  }
  // One transformed copy per fill, made again when the transform changes.
  auto it = m_baked.find(key);
  // The baked map holds only one texture per key, so drawing one fill with alternating transforms
  // rebuilds the texture each time.
  if (it != m_baked.end()) {
    if (it->second.cx == cx) return it->second.texture;
    m_textureOwner->delete_texture(it->second.texture);
  }
  Pixels p = make();
  // Splits each ARGB pixel into r, g, b and a, applies the transform and repacks it.
  for (uint32_t& px : p.argb) px = Pack(cx.Apply({uint8_t(px >> 16), uint8_t(px >> 8), uint8_t(px), uint8_t(px >> 24)}));
  const uint32_t tex = m_textureOwner->create_texture(p.width, p.height, p.argb.data());
  m_baked[key] = {cx, tex};
  return tex;
}

void MovieRoot::display() {
  render_handler* rh = get_render_handler();
  // Without a handler or with an empty viewport, nothing is drawn and the caches are kept.
  if (!rh || m_viewW <= 0 || m_viewH <= 0) return;
  if (m_textureOwner != rh) {  // textures of an earlier handler are gone with it
    m_textureOwner = rh;
    m_textures.clear();
    m_baked.clear();
  }
  Rgba background = m_def->hasBackground ? m_def->background : Rgba{255, 255, 255, 255};
  // The alpha always comes from m_backgroundAlpha, replacing the movie's own background alpha.
  background.a = static_cast<uint8_t>(std::clamp(m_backgroundAlpha, 0.0f, 1.0f) * 255.0f + 0.5f);
  rh->begin_display(background, m_viewX, m_viewY, m_viewW, m_viewH);
  const Rect& f = m_def->frameSize;
  Matrix view;
  // Scales the frame rectangle in twips onto the viewport. For example, an 11000-twip wide frame
  // shown at 550 px gives a = 0.05.
  view.a = float(m_viewW) / float(f.xmax - f.xmin);
  view.d = float(m_viewH) / float(f.ymax - f.ymin);
  view.tx = m_viewX - f.xmin * view.a;
  view.ty = m_viewY - f.ymin * view.d;
  RenderChildren(*m_root, view, CxForm());
  rh->end_display();
}

void MovieRoot::RenderMask(const Instance& mask, const Matrix& m, bool add) {
  // Reads the handler that display() stored, so this runs only while drawing is under way.
  render_handler* rh = m_textureOwner;
  if (add)
    rh->begin_submit_mask();
  else
    rh->begin_remove_mask();
  // Masks are drawn without the colour transform, since only their coverage matters.
  RenderInstance(mask, m, CxForm());
  if (add)
    rh->end_submit_mask();
  else
    rh->end_remove_mask();
}

void MovieRoot::RenderChildren(const Instance& clip, const Matrix& m, const CxForm& cx) {
  // The mask in force among these children: it covers the depths up to its clip depth.
  const Instance* mask = nullptr;
  Matrix maskMatrix;
  for (const auto& [depth, child] : clip.children) {
    // The open mask is closed once a depth beyond its clip depth is reached or another mask
    // begins. Closing it draws the mask shape again in remove mode.
    if (mask && (depth > mask->clipDepth || child->clipDepth > 0)) {
      RenderMask(*mask, maskMatrix, false);
      mask = nullptr;
    }
    const Matrix mm = m * child->matrix;
    // A mask child is only submitted as a mask and is never drawn as content.
    if (child->clipDepth > 0) {
      mask = child.get();
      maskMatrix = mm;
      RenderMask(*mask, maskMatrix, true);
      continue;
    }
    RenderInstance(*child, mm, cx * child->cxform);
  }
  // Closes a mask that still covers the last children.
  if (mask) RenderMask(*mask, maskMatrix, false);
}

void MovieRoot::RenderInstance(const Instance& inst, const Matrix& m, const CxForm& cx) {
  // Instances with no definition, or whose kind is bitmap or sound, draw nothing.
  if (!inst.def) return;
  if (inst.def->kind == Character::kShape)
    RenderShape(*inst.def->shape, m, cx);
  else if (inst.def->kind == Character::kSprite)
    RenderChildren(inst, m, cx);
}

void MovieRoot::RenderShape(const ShapeDef& shape, const Matrix& m, const CxForm& cx) {
  // One mesh per power-of-two step of the display scale.
  const float scale = std::max(m.MaxScale(), 1e-6f);
  // Rounds the scale to a power of two, so each level covers a factor of about 1.41 either way. A
  // scale of 3 gives log2 ≈ 1.58, so level 2, and the curves are flattened to 0.35 / 4 in shape
  // units. Meshes are cached per shape address and level.
  const int level = std::clamp(static_cast<int>(std::lround(std::log2(scale))), -16, 16);
  auto key = std::make_pair(&shape, level);
  auto it = m_meshes.find(key);
  if (it == m_meshes.end()) {
    const float levelScale = std::ldexp(1.0f, level);
    auto mesh = std::make_unique<ShapeMesh>(BuildShapeMesh(shape, kTolerancePixels / levelScale, 1.0f / levelScale));
    it = m_meshes.emplace(key, std::move(mesh)).first;
  }
  render_handler* rh = m_textureOwner;
  std::vector<Vertex> verts;
  for (const MeshBatch& b : it->second->batches) {
    // The vertex buffer is reused for every batch and resized to each batch's triangle count.
    verts.resize(b.triangles.size());
    uint32_t texture = 0;
    bool wrap = false, smooth = true;
    Matrix uvMatrix;
    float uScale = 1.0f, vScale = 1.0f, uOffset = 0.0f, vOffset = 0.0f;
    uint32_t colour = 0xFFFFFFFFu;
    if (b.line) {
      // Style numbers count from 1, so the table index is style - 1.
      colour = Pack(cx.Apply(shape.lines[b.style - 1].colour));
    } else {
      const FillStyle& fill = shape.fills[b.style - 1];
      if (fill.type == FillStyle::kSolid) {
        colour = Pack(cx.Apply(fill.colour));
      } else if (fill.IsGradient()) {
        const bool bake = NeedsBaking(cx);
        texture = FillTexture(fill, nullptr, cx, bake);
        colour = bake ? 0xFFFFFFFFu : ModulateColour(cx);
        uvMatrix = fill.matrix.Inverse();
        // The gradient square spans -16384..16384 in gradient space. The scale and offset map it
        // to 0..1, so -16384 becomes 0 and 16384 becomes 1.
        uScale = vScale = 1.0f / 32768.0f;
        uOffset = vOffset = 0.5f;
      } else {
        const Character* c = m_def->Find(fill.bitmapId);
        // A fill whose bitmap id is not a bitmap character is skipped.
        if (!c || c->kind != Character::kBitmap) continue;
        const bool bake = NeedsBaking(cx);
        texture = FillTexture(fill, c->bitmap.get(), cx, bake);
        colour = bake ? 0xFFFFFFFFu : ModulateColour(cx);
        uvMatrix = fill.matrix.Inverse();
        // The inverse matrix gives bitmap pixel coordinates, and dividing by the source size maps
        // the bitmap to 0..1. This works because BitmapPixels stretched the bitmap over the padded
        // texture.
        uScale = 1.0f / float(c->bitmap->width);
        vScale = 1.0f / float(c->bitmap->height);
        wrap = fill.Repeats();
        // The "hard" bitmap types (0x42 and 0x43) get unsmoothed sampling.
        smooth = fill.type == FillStyle::kBitmapRepeat || fill.type == FillStyle::kBitmapClipped;
      }
    }
    for (size_t i = 0; i < b.triangles.size(); ++i) {
      Point p = m.Apply(b.triangles[i]);
      // Texture coordinates come from the untransformed shape-space point, so the fill moves with
      // the shape.
      Point t = uvMatrix.Apply(b.triangles[i]);
      verts[i] = {p.x, p.y, colour, t.x * uScale + uOffset, t.y * vScale + vOffset};
    }
    rh->draw_triangles(verts.data(), static_cast<int32_t>(verts.size()), texture, wrap, smooth);
  }
}

}  // namespace gameswf
