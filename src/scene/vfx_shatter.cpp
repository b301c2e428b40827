/*
 * Breaks a sprite into a grid of pieces that fly out from a centre point, spin and fade before
 * they vanish. VFXShatterSprite wraps a UI sprite and draws triangle lists with its texture.
 * VFXShatterFXBase owns that element and asks its variant's BuildPieces for the pieces: one quad
 * per cell for the rect variant, two triangles per cell for the tri variant. Explode gives each
 * piece its velocity, spin and lifetime, and does so once per SetSprite. Update then moves the
 * pieces, and Render has the variant's EmitPiece place their corners, which WriteCorners turns
 * into screen vertices batched in a scratch buffer.
 */
#include "scene/vfx_shatter.h"

#include <cmath>

#include "foundation/crt_rand.h"
#include "foundation/random.h"
#include "graphics/graphics.h"
#include "graphics/image.h"

namespace vfx {

// ------------------------------------------------------------------ sprite element

VFXShatterSprite::VFXShatterSprite(const std::string& imageName) : VFXShatterElement(imageName) {
  m_Sprite.Create(imageName, math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f), false);
}

void VFXShatterSprite::Update(float dt) { m_Sprite.Update(dt); }

math::Vec2 VFXShatterSprite::GetSize() { return m_Sprite.m_Size; }

void VFXShatterSprite::DrawTriangles(ScreenVertex* vertices, int32_t count) {
  Graphics* g = Graphics::GetInstance();
  if (!g || count <= 0) return;
  const math::Vec2 tl = m_Sprite.m_UV1, br = m_Sprite.m_UV2;
  // Piece UVs run from 0 to 1 across the whole image. When the sprite uses only a sub-rectangle,
  // they are remapped into UV1..UV2, so u=0.5 with UV1.x=0.25 and UV2.x=0.75 becomes 0.5.
  if (tl.x != 0.0f || tl.y != 0.0f || br.x != 1.0f || br.y != 1.0f) {
    for (int32_t i = 0; i < count; ++i) {
      vertices[i].u = tl.x + (br.x - tl.x) * vertices[i].u;
      vertices[i].v = tl.y + (br.y - tl.y) * vertices[i].v;
    }
  }
  Image* image = m_Sprite.m_pImage;
  // A sprite-sheet entry supplies the texture instead of the plain image, and its texture is
  // loaded on first use.
  if (ui::SpriteInstance* entry = m_Sprite.m_pSprite) {
    if (!ui::SpriteEntryTexture(entry)) ui::SpriteEntryLoadTexture(entry);
    image = ui::SpriteEntryTexture(entry);
  }
  g->BindTexture(0, image);
  const bool additive = m_Sprite.m_bAdditive;
  if (additive) {
    g->SetRenderState(Graphics::AlphaTest, 0);
    g->SetRenderState(Graphics::SrcBlend, Graphics::SrcAlpha);
    g->SetRenderState(Graphics::DestBlend, Graphics::One);
  }
  g->DrawVertices(vertices, count, Graphics::TriangleList);
  // Restores alpha testing and normal source-alpha blending, so later draws are not left additive.
  if (additive) {
    g->SetRenderState(Graphics::AlphaTest, 1);
    g->SetRenderState(Graphics::SrcBlend, Graphics::SrcAlpha);
    g->SetRenderState(Graphics::DestBlend, Graphics::InvSrcAlpha);
  }
}

// ------------------------------------------------------------------ effect base

VFXShatterFXBase::VFXShatterFXBase(bool fade) : m_bFade(fade) {}

VFXShatterFXBase::~VFXShatterFXBase() { delete m_pSprite; }

bool VFXShatterFXBase::SetImage(const std::string& imageName, uint32_t columns, uint32_t rows) {
  return SetSprite(new VFXShatterSprite(imageName), columns, rows);
}

bool VFXShatterFXBase::SetSprite(VFXShatterElement* sprite, uint32_t columns, uint32_t rows) {
  // Passing the current element again keeps it rather than deleting it. All piece state is then
  // reset and rebuilt, so an earlier Explode is forgotten.
  if (sprite != m_pSprite) delete m_pSprite;
  m_pSprite = sprite;
  m_Columns = columns;
  m_Rows = rows;
  m_LiveCount = 0;
  m_bExploded = false;
  m_bBuilt = false;
  m_Pieces.clear();
  m_bBuilt = BuildPieces();
  return m_bBuilt;
}

void VFXShatterFXBase::SetFadeStart(float fraction) {
  // Negative or NaN fractions become 0. The cap at 0.995 keeps the scale finite: 0.5 gives a scale
  // of 2.
  if (!(fraction > 0.0f)) fraction = 0.0f;
  if (fraction > 0.995f) fraction = 0.995f;
  m_FadeStart = fraction;
  m_FadeScale = 1.0f / (1.0f - fraction);
}

VFXShatterFXBase::Grid VFXShatterFXBase::MakeGrid() {
  const math::Vec2 size = m_pSprite ? m_pSprite->GetSize() : math::Vec2(0.0f, 0.0f);
  Grid grid;
  grid.cw = size.x / float(m_Columns);
  grid.ch = size.y / float(m_Rows);
  // With a zero-sized sprite the inverse falls back to 1, which makes du and dv zero. Otherwise du
  // is cw/width, for example 1/4 with 4 columns.
  const float invW = size.x > 0.0f ? 1.0f / size.x : 1.0f;
  const float invH = size.y > 0.0f ? 1.0f / size.y : 1.0f;
  grid.du = grid.cw * invW;
  grid.dv = grid.ch * invH;
  return grid;
}

void VFXShatterFXBase::PlacePiece(VFXShatterPiece& p, uint32_t column, uint32_t row, const Grid& grid,
                                  int32_t cornerCount) {
  // Pieces sit at their cell centres in sprite units: with 4 columns over a width of 200, column 1
  // gets x = 75 and width 50.
  p.x = (float(column) + 0.5f) * grid.cw;
  p.y = (float(row) + 0.5f) * grid.ch;
  p.width = grid.cw;
  p.height = grid.ch;
  p.cornerCount = cornerCount;
  p.angle = 0.0f;
  p.alive = 1;
}

void VFXShatterFXBase::Explode(const math::Vec2& speed, const math::Vec2& lifetime, const math::Vec2& spin,
                               const math::Vec2& offset) {
  // An effect with no pieces, or one that has already exploded, is left unchanged.
  if (m_Pieces.empty() || m_bExploded) return;
  const math::Vec2 size = m_pSprite ? m_pSprite->GetSize() : math::Vec2(0.0f, 0.0f);
  const math::Vec2 centre = size * 0.5f + offset;
  math::Random& random = math::Random::GetInstance();
  for (VFXShatterPiece& piece : m_Pieces) {
    // Each piece flies along the line from the centre (sprite centre plus offset) to its own
    // centre, at a speed drawn from the range speed.x..speed.y. A piece exactly at the centre is
    // sent along (0,-1).
    math::Vec2 d = math::Vec2(piece.x, piece.y) - centre;
    if (d.MagSqr() > 0.0f) d.Normalize();
    else d = math::Vec2(0.0f, -1.0f);
    const float v = random.RandFloat(speed.x, speed.y);
    piece.vx = d.x * v;
    piece.vy = d.y * v;
    piece.spin = random.RandFloat(spin.x, spin.y);
    // The spin magnitude comes from the range, and the low random bit flips its sign for roughly
    // half the pieces.
    if (CrtRand() & 1) piece.spin = -piece.spin;
    piece.lifetime.Start(random.RandFloat(lifetime.x, lifetime.y));
    piece.alive = 1;
    ++m_LiveCount;
  }
  // The callback runs after every piece has its motion, so it can override any of it. It receives
  // each piece's index.
  if (m_pExplodeCallback)
    for (size_t i = 0; i < m_Pieces.size(); ++i)
      m_pExplodeCallback(&m_Pieces[i], static_cast<int32_t>(i), this, m_pExplodeData);
  m_bExploded = true;
}

void VFXShatterFXBase::Update(float dt) {
  if (!m_bBuilt) return;
  // The sprite animates even before the explosion; the pieces move only while some are alive.
  if (m_pSprite) m_pSprite->Update(dt);
  if (m_Pieces.empty() || m_LiveCount <= 0) return;
  for (VFXShatterPiece& piece : m_Pieces) UpdatePiece(piece, dt);
}

void VFXShatterFXBase::UpdatePiece(VFXShatterPiece& piece, float t) {
  if (!piece.alive || !m_bExploded) return;
  piece.lifetime.Advance(t);
  // A piece dies once its remaining time drops below zero, and the live count falls with it.
  if (piece.lifetime.m_remaining < 0.0f) {
    piece.alive = 0;
    --m_LiveCount;
    return;
  }
  // A set update callback replaces the built-in motion, pull and spin entirely.
  if (m_pUpdateCallback) {
    m_pUpdateCallback(&piece, t, this, m_pUpdateData);
    return;
  }
  // Velocity is updated before position, so the pull already affects this step's movement.
  piece.vx += t * m_Pull.x;
  piece.vy += t * m_Pull.y;
  piece.x += t * piece.vx;
  piece.y += t * piece.vy;
  piece.angle = std::fmod(piece.angle + t * piece.spin, 360.0f);
}

// Dead pieces get colour 0. Fading applies only when it is enabled and the lifetime has a
// duration.
uint32_t VFXShatterFXBase::PieceColour(const VFXShatterPiece& piece) const {
  if (!piece.alive) return 0;
  uint32_t colour = m_BaseColor;
  if (!m_bFade || piece.lifetime.m_duration <= 0.0f) return colour;
  const float p = piece.lifetime.GetProgress();
  if (p > m_FadeStart) {
    // Alpha falls linearly from 255 at the fade start to 0 at the end. With a start of 0.5 (scale
    // 2), progress 0.75 gives 127. Only the top byte changes.
    const float alpha = (1.0f - (p - m_FadeStart) * m_FadeScale) * 255.0f;
    colour = (colour & 0x00FFFFFFu) | ((static_cast<uint32_t>(static_cast<int32_t>(alpha)) & 0xFFu) << 24);
  }
  return colour;
}

void VFXShatterFXBase::Render(const math::Vec2& scroll, float scale) {
  if (!m_pSprite || m_Pieces.empty() || !m_bBuilt) return;
  ScreenVertex* v = GetScratchVertices();
  int32_t count = 0;
  for (VFXShatterPiece& piece : m_Pieces) {
    if (!piece.alive) continue;
    EmitPiece(piece, scroll, scale, PieceColour(piece), v, count);
    // The batch is flushed once the next piece might not fit in the scratch buffer, so each draw
    // call holds whole pieces.
    if (count + 3 * TrianglesPerPiece() > kScratchVertexCount - 1) {
      m_pSprite->DrawTriangles(v, count);
      count = 0;
    }
  }
  if (count > 0) m_pSprite->DrawTriangles(v, count);
}

void VFXShatterFXBase::WriteCorners(VFXShatterPiece& piece, const math::Vec2& scroll, uint32_t colour,
                                    const int* order, int32_t orderCount, ScreenVertex* vertices,
                                    int32_t& count) const {
  // Corners are rotated about the piece centre, and the y offset is scaled by the screen's
  // width-to-height ratio so the turn looks round on a non-square screen. Note that this rewrites
  // piece.corners in place.
  if (std::fabs(piece.angle) > 1e-6f) {
    const float a = std::fmod(piece.angle - 90.0f, 360.0f) * 0.01745f;
    const float c = std::cos(a), s = std::sin(a);
    const float r = ScreenMetrics.WidthOverHeight;
    for (int32_t i = 0; i < piece.cornerCount; ++i) {
      const float dx = piece.corners[i].x - piece.x, dy = piece.corners[i].y - piece.y;
      piece.corners[i] = math::Vec2(piece.x + dx * c - dy * s, piece.y + r * (dy * c + dx * s));
    }
  }
  const float W = float(ScreenMetrics.Width), H = float(ScreenMetrics.Height);
  // Corners are in screen fractions: they are multiplied by the screen size, then shifted by the
  // screen offset minus half a pixel.
  const float ox = float(GetScreenOffsetX()) - 0.5f, oy = float(GetScreenOffsetY()) - 0.5f;
  for (int32_t k = 0; k < orderCount; ++k) {
    const int i = order[k];
    ScreenVertex& out = vertices[count++];
    out.x = W * (piece.corners[i].x + m_Position.x - scroll.x) + ox;
    out.y = H * (piece.corners[i].y + m_Position.y - scroll.y) + oy;
    out.z = 0.0f;
    out.rhw = 1.0f;
    out.colour = colour;
    out.u = piece.uvs[i].x;
    out.v = piece.uvs[i].y;
  }
}

// ------------------------------------------------------------------ variants

bool VFXShatterRectFX::BuildPieces() {
  const Grid grid = MakeGrid();
  // Pieces are stored row by row: cell (i, j) is at index i + j * columns.
  m_Pieces.assign(size_t(m_Columns) * m_Rows, VFXShatterPiece());
  for (uint32_t j = 0; j < m_Rows; ++j)
    for (uint32_t i = 0; i < m_Columns; ++i) {
      VFXShatterPiece& p = m_Pieces[i + size_t(j) * m_Columns];
      PlacePiece(p, i, j, grid, 4);
      const float uL = float(i) * grid.du, uR = float(i + 1) * grid.du;
      const float vT = float(j) * grid.dv, vB = float(j + 1) * grid.dv;
      p.uvs[0] = math::Vec2(uL, vT);
      p.uvs[1] = math::Vec2(uR, vT);
      p.uvs[2] = math::Vec2(uL, vB);
      p.uvs[3] = math::Vec2(uR, vB);
    }
  return true;
}

void VFXShatterRectFX::EmitPiece(VFXShatterPiece& p, const math::Vec2& scroll, float scale, uint32_t colour,
                                 ScreenVertex* vertices, int32_t& count) {
  // Scale resizes each piece about its own centre; it does not move the centres.
  const float hw = scale * 0.5f * p.width, hh = scale * 0.5f * p.height;
  p.corners[0] = math::Vec2(p.x - hw, p.y - hh);
  p.corners[1] = math::Vec2(p.x + hw, p.y - hh);
  p.corners[2] = math::Vec2(p.x - hw, p.y + hh);
  p.corners[3] = math::Vec2(p.x + hw, p.y + hh);
  // Corners are ordered TL, TR, BL, BR, so this order draws two triangles per quad, TL-TR-BL and
  // BR-BL-TR.
  static const int kOrder[6] = {0, 1, 2, 3, 2, 1};
  WriteCorners(p, scroll, colour, kOrder, 6, vertices, count);
}

bool VFXShatterTriFX::BuildPieces() {
  const Grid grid = MakeGrid();
  m_Pieces.assign(2 * size_t(m_Columns) * m_Rows, VFXShatterPiece());
  for (uint32_t j = 0; j < m_Rows; ++j)
    for (uint32_t i = 0; i < m_Columns; ++i) {
      // Both triangles of a cell share its centre, so they fly out in the same direction. They sit
      // at adjacent indices 2 * cell and 2 * cell + 1.
      const size_t index = 2 * (i + size_t(j) * m_Columns);
      const float uL = float(i) * grid.du, uR = float(i + 1) * grid.du;
      const float vT = float(j) * grid.dv, vB = float(j + 1) * grid.dv;
      for (int32_t half = 0; half < 2; ++half) {
        VFXShatterPiece& p = m_Pieces[index + size_t(half)];
        PlacePiece(p, i, j, grid, 3);
        p.half = half;
        // The cell is split along its TR-BL diagonal: half 0 is the upper-left triangle, half 1
        // the lower-right one.
        if (half == 0) {
          p.uvs[0] = math::Vec2(uL, vT);
          p.uvs[1] = math::Vec2(uR, vT);
          p.uvs[2] = math::Vec2(uL, vB);
        } else {
          p.uvs[0] = math::Vec2(uR, vT);
          p.uvs[1] = math::Vec2(uR, vB);
          p.uvs[2] = math::Vec2(uL, vB);
        }
      }
    }
  return true;
}

void VFXShatterTriFX::EmitPiece(VFXShatterPiece& p, const math::Vec2& scroll, float scale, uint32_t colour,
                                ScreenVertex* vertices, int32_t& count) {
  const float hw = scale * 0.5f * p.width, hh = scale * 0.5f * p.height;
  if (p.half == 0) {
    p.corners[0] = math::Vec2(p.x - hw, p.y - hh);
    p.corners[1] = math::Vec2(p.x + hw, p.y - hh);
    p.corners[2] = math::Vec2(p.x - hw, p.y + hh);
  } else {
    p.corners[0] = math::Vec2(p.x + hw, p.y - hh);
    p.corners[1] = math::Vec2(p.x + hw, p.y + hh);
    p.corners[2] = math::Vec2(p.x - hw, p.y + hh);
  }
  static const int kOrder[3] = {0, 1, 2};
  WriteCorners(p, scroll, colour, kOrder, 3, vertices, count);
}

}  // namespace vfx
