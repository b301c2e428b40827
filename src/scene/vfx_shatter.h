#pragma once
// Shatter effects: a picture cut into a grid of rectangles or triangles that show the whole
// picture until the effect explodes, then fly from the picture's centre, spin, fall and fade.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/counter.h"
#include "foundation/math.h"
#include "ui/ui_sprite.h"

struct ScreenVertex;

namespace vfx {

// A picture that can be shattered.
class VFXShatterElement {
 public:
  VFXShatterElement() = default;
  explicit VFXShatterElement(const std::string& name) : m_Name(name) {}
  virtual ~VFXShatterElement() = default;                                 // 0
  virtual void Update(float dt) = 0;                                      // 1
  virtual void DrawTriangles(ScreenVertex* vertices, int32_t count) = 0;  // 2
  virtual math::Vec2 GetSize() = 0;                                       // 3

  std::string m_Name;
};

class VFXShatterSprite : public VFXShatterElement {
 public:
  explicit VFXShatterSprite(const std::string& imageName);

  void Update(float dt) override;
  void DrawTriangles(ScreenVertex* vertices, int32_t count) override;
  math::Vec2 GetSize() override;

  ui::UISprite m_Sprite;
};

struct VFXShatterPiece {
  float x = 0.0f, y = 0.0f;
  float width = 0.0f, height = 0.0f;
  math::Vec2 corners[4];
  math::Vec2 uvs[4];
  int32_t cornerCount = 0;
  float vx = 0.0f, vy = 0.0f;
  float angle = 0.0f;
  float spin = 0.0f;
  math::Counter lifetime;
  int32_t half = 0;
  uint8_t alive = 0;
};

class VFXShatterFXBase;
using ShatterExplodeCallback = void (*)(VFXShatterPiece* piece, int32_t index, VFXShatterFXBase* effect, void* user);
using ShatterUpdateCallback = void (*)(VFXShatterPiece* piece, float dt, VFXShatterFXBase* effect, void* user);

class VFXShatterFXBase {
 public:
  explicit VFXShatterFXBase(bool fade);
  virtual ~VFXShatterFXBase();                                                    // 0
  VFXShatterFXBase(const VFXShatterFXBase&) = delete;
  VFXShatterFXBase& operator=(const VFXShatterFXBase&) = delete;
  virtual int32_t TrianglesPerPiece() const = 0;                                  // 1
  virtual bool BuildPieces() = 0;                                                 // 2
  virtual void UpdatePiece(VFXShatterPiece& piece, float dt);                     // 3
  virtual void EmitPiece(VFXShatterPiece& piece, const math::Vec2& scroll, float scale, uint32_t colour,
                         ScreenVertex* vertices, int32_t& count) = 0;             // 4

  bool SetImage(const std::string& imageName, uint32_t columns, uint32_t rows);
  // Takes ownership of the sprite and builds the pieces again.
  bool SetSprite(VFXShatterElement* sprite, uint32_t columns, uint32_t rows);
  void SetFadeStart(float fraction);
  // The minigames' name for the fade start: pieces keep full strength for this share of their life.
  void SetDamping(float value) { SetFadeStart(value); }
  // Each range is (low, high).
  void Explode(const math::Vec2& speed, const math::Vec2& lifetime, const math::Vec2& spin, const math::Vec2& offset);
  void Update(float dt);
  void Render(const math::Vec2& scroll, float scale);
  uint32_t PieceColour(const VFXShatterPiece& piece) const;

  bool IsExploded() const { return m_bExploded; }
  int32_t GetLiveCount() const { return m_LiveCount; }
  std::vector<VFXShatterPiece>& GetPieces() { return m_Pieces; }

  VFXShatterElement* m_pSprite = nullptr;
  std::vector<VFXShatterPiece> m_Pieces;
  uint32_t m_Columns = 0;
  uint32_t m_Rows = 0;
  math::Vec2 m_Position;
  math::Vec2 m_Pull{0.0f, 1.0f};
  uint32_t m_BaseColor = 0xFFFFFFFFu;
  int32_t m_LiveCount = 0;
  float m_FadeStart = 0.0f;
  float m_FadeScale = 1.0f;
  bool m_bFade;
  bool m_bBuilt = false;
  bool m_bExploded = false;
  ShatterExplodeCallback m_pExplodeCallback = nullptr;
  void* m_pExplodeData = nullptr;
  ShatterUpdateCallback m_pUpdateCallback = nullptr;
  void* m_pUpdateData = nullptr;

 protected:
  // Cell sizes and texture steps of the grid over the sprite's size.
  struct Grid {
    float cw, ch, du, dv;
  };
  Grid MakeGrid();
  // A live, unturned piece filling its grid cell.
  static void PlacePiece(VFXShatterPiece& p, uint32_t column, uint32_t row, const Grid& grid, int32_t cornerCount);
  // Corners turned about the piece's centre, then written as vertices at the given corner order.
  void WriteCorners(VFXShatterPiece& piece, const math::Vec2& scroll, uint32_t colour, const int* order,
                    int32_t orderCount, ScreenVertex* vertices, int32_t& count) const;
};

class VFXShatterRectFX : public VFXShatterFXBase {
 public:
  explicit VFXShatterRectFX(bool fade) : VFXShatterFXBase(fade) {}
  int32_t TrianglesPerPiece() const override { return 2; }
  bool BuildPieces() override;
  void EmitPiece(VFXShatterPiece& piece, const math::Vec2& scroll, float scale, uint32_t colour,
                 ScreenVertex* vertices, int32_t& count) override;
};

class VFXShatterTriFX : public VFXShatterFXBase {
 public:
  explicit VFXShatterTriFX(bool fade) : VFXShatterFXBase(fade) {}
  int32_t TrianglesPerPiece() const override { return 1; }
  bool BuildPieces() override;
  void EmitPiece(VFXShatterPiece& piece, const math::Vec2& scroll, float scale, uint32_t colour,
                 ScreenVertex* vertices, int32_t& count) override;
};

}  // namespace vfx
