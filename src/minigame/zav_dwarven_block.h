#pragma once
// The blocks of the dwarven well: normal blocks and gems that break in groups of one colour,
// walls, blockers that break on the floor, and the specials a click fires (paint, bomb,
// slicers), plus the wild gem that joins any colour. Every block hops when the one under it
// breaks and sparkles under the pointer.
#include <string>

#include "foundation/counter.h"
#include "scene/well_block.h"
#include "ui/ui_sprite.h"

class ZAVDwarvenWell;

class ZAVDwarvenBlock : public well::BaseBlock {
 public:
  enum Kind : int32_t {
    kDefault = 0,
    kNormal = 1,
    kGem = 2,
    kWall = 3,
    kBlocker = 4,
    kPaint = 5,
    kWild = 6,
    kBomb = 7,
    kHSlicer = 8,
    kVSlicer = 9,
    kKindCount = 10,
  };
  static constexpr int32_t kColourNoneSpecial = 33;

  explicit ZAVDwarvenBlock(well::BaseWell* well);
  ~ZAVDwarvenBlock() override;

  // Made from the "Type" and "Color" texts of a well file; null for no kind. Sized 1 by 1.
  static ZAVDwarvenBlock* Create(well::BaseWell* well, const std::string& type, const std::string& colour);
  static std::string KindName(int32_t kind);
  // The first kind, in index order, whose name occurs in the text; 0 for none.
  static int32_t KindFromName(const std::string& text);
  static std::string SpriteName(int32_t kind, int32_t colour, const std::string& param);
  // The blocks under the pointer.
  static void Sparkle(well::BaseBlock* block);

  void Hook1() override { LoadSprite(); }
  virtual void LoadSprite();
  std::string GetTypeName() const override;
  void Render(const math::Vec2& pos) override;
  bool Update(float dt) override;
  void SetSize(int32_t width, int32_t height) override;
  void OnPlaced() override { LoadSprite(); }
  void OnDestroyed() override;
  void Tag() override;
  void Untag() override;
  void Fall() override;
  // The kind's colour rule: special kinds keep "none" (normal blocks and gems take the colour).
  void SetColour(int32_t) override { m_Colour = kColourNoneSpecial; }

  virtual void Activate() {}
  virtual bool IsDestructible() const { return true; }
  virtual bool IsWall() const { return false; }
  virtual bool CanSparkle() const { return true; }
  virtual void Hop();

  std::string GetSpriteName() const { return SpriteName(m_Kind, m_Colour, m_Param); }
  ZAVDwarvenWell* DwarvenWell() const;
  // The block on the cell above the top-left one, or null.
  ZAVDwarvenBlock* BlockAbove() const;

  int32_t m_Kind = 0;
  std::string m_Param;
  bool m_bHopping = false;
  math::Counter m_HopCounter{0.15f};
  ui::UISprite m_SparkleSprite;
  math::Counter m_SparkleCounter{0.1f};
  bool m_bSparkling = false;

 protected:
  void LoadPicture(const std::string& name);
  // Every other destructible block of the rectangle is destroyed, then this one.
  void DestroyInRect(int32_t c0, int32_t r0, int32_t c1, int32_t r1);
};

class ZAVDwarvenNormal : public ZAVDwarvenBlock {
 public:
  using ZAVDwarvenBlock::ZAVDwarvenBlock;
  void SetColour(int32_t colour) override { m_Colour = colour; }
};

class ZAVDwarvenGem : public ZAVDwarvenBlock {
 public:
  using ZAVDwarvenBlock::ZAVDwarvenBlock;
  void LoadSprite() override;
  void Render(const math::Vec2& pos) override;
  bool Update(float dt) override;
  void OnPlaced() override {}
  void SetColour(int32_t colour) override { m_Colour = colour; }
  ui::UISprite m_Overlay;
};

class ZAVDwarvenWall : public ZAVDwarvenBlock {
 public:
  using ZAVDwarvenBlock::ZAVDwarvenBlock;
  void LoadSprite() override;
  void Render(const math::Vec2& pos) override;
  void SetSize(int32_t width, int32_t height) override;
  void Tag() override {}
  void Untag() override {}
  void Fall() override {}
  void Hop() override {}
  bool IsDestructible() const override { return false; }
  bool IsWall() const override { return true; }
  bool CanSparkle() const override { return false; }
  bool m_bVisible = true;
};

class ZAVDwarvenBlocker : public ZAVDwarvenBlock {
 public:
  using ZAVDwarvenBlock::ZAVDwarvenBlock;
  void Settle() override;
  void Tag() override {}
  void Untag() override {}
  bool CanSparkle() const override { return false; }
};

class ZAVDwarvenPaint : public ZAVDwarvenBlock {
 public:
  using ZAVDwarvenBlock::ZAVDwarvenBlock;
  void SetColour(int32_t colour) override { m_Param = well::ColourToName(colour); }
  void Activate() override { PaintAround(); }
  void PaintAround();
};

class ZAVDwarvenWildGem : public ZAVDwarvenBlock {
 public:
  using ZAVDwarvenBlock::ZAVDwarvenBlock;
  void SetColour(int32_t) override { m_Colour = well::kColourAny; }
  void LoadSprite() override;
  void Tag() override;
  int32_t m_Shown = well::kColourAny;
};

class ZAVDwarvenBomb : public ZAVDwarvenBlock {
 public:
  using ZAVDwarvenBlock::ZAVDwarvenBlock;
  void Activate() override { Explode(); }
  void Explode();
};

class ZAVDwarvenHSlicer : public ZAVDwarvenBlock {
 public:
  using ZAVDwarvenBlock::ZAVDwarvenBlock;
  void Activate() override { SliceRow(); }
  void SliceRow();
};

class ZAVDwarvenVSlicer : public ZAVDwarvenBlock {
 public:
  using ZAVDwarvenBlock::ZAVDwarvenBlock;
  void Activate() override { SliceColumn(); }
  void SliceColumn();
};
