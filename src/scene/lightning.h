#pragma once
// Jagged lightning bolts between two points: random midpoint displacement with side branches,
// drawn as a chain of textured quads that fade over each strike; a bolt strikes a set number of
// times with a new shape each time.
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "foundation/counter.h"
#include "foundation/math.h"
#include "scene/sfx_set.h"
#include "ui/ui_sprite.h"

namespace vfx {

// Called at the end of each strike of a striking bolt.
using LightningCallback = void (*)(const math::Vec2& from, const math::Vec2& to, int32_t strikesDone,
                                   int32_t userValue);

struct LightningBranch {
  math::Vec2 from, to;
  float range = 0.0f;
  float brightness = 0.0f;
  int32_t depth = 0;
};

struct LightningSegment {
  math::Vec2 from, to, normal;
  float brightness = 0.0f;
  float range = 0.0f;
};

class LightningBolt {
 public:
  std::deque<LightningBranch> m_PendingBranches;
  std::vector<LightningSegment> m_Segments;
  math::Counter m_Delay;
  math::Counter m_Strike;
  int32_t m_StrikeLimit = 0;
  int32_t m_StrikesDone = 0;
  bool m_bStriking = true;
  math::Vec2 m_From, m_To;
  LightningCallback m_pCallback = nullptr;
  int32_t m_UserValue = 0;
};

class Lightning : public SFXSet {
 public:
  explicit Lightning(int32_t userValue);
  ~Lightning() override;

  void Render(const math::Vec2& offset, float scale) override;
  void Update(float dt) override;

  // Two bolts between the points: the first shows at once and calls back, the second follows
  // half a strike later. Returns the second.
  LightningBolt* AddBolt(const math::Vec2& from, const math::Vec2& to, LightningCallback callback, int32_t userValue);
  LightningBolt* MakeBolt(const math::Vec2& from, const math::Vec2& to);
  void Subdivide(LightningBolt& bolt, const math::Vec2& a, const math::Vec2& b, float range, int32_t depth,
                 float brightness);
  static int32_t SegmentCountForLength(float length);

  const std::vector<std::unique_ptr<LightningBolt>>& GetBolts() const { return m_Bolts; }

  std::vector<std::unique_ptr<LightningBolt>> m_Bolts;
  ui::UISprite m_Sprite;
  float m_InitialOffset = 0.14f;
  float m_OffsetDecay = 0.3f;
  int32_t m_SpareCount = 5;
  int32_t m_BranchChance = 30;
  float m_BranchSpread = 0.2f;
  float m_BranchBrightness = 0.3f;
  float m_BranchLength = 0.55f;
  float m_StrikeDuration = 0.1f;
  int32_t m_StrikeCount = 3;
  float m_Thickness = 1.0f;
  float m_Color[4] = {1.0f, 1.0f, 1.0f, 1.0f};

 private:
  // A new shape between the bolt's ends with the current tuning.
  void BuildShape(LightningBolt& bolt);
};

}  // namespace vfx
