#pragma once
// One layer of a room: a picture placed on the 1024 x 768 design space, or an animated scene
// borrowed from the scene cache. A layer named in the item table is a game item: it fades,
// glows under the pointer, sparkles, can be locked, and queues its scripts when clicked or
// when something is dropped on it.
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/math.h"
#include "graphics/surface.h"
#include "platform/lua/weak_target.h"
#include "ui/ui_sprite.h"

class ZAVLevel;
struct ItemData;
namespace part2d {
class Part2D;
}
namespace background {
class BGScene;
}

// Scripts may hold an item longer than its room: they reach it through a liveness token.
class ZAVGameItem : public lua::WeakTarget {
 public:
  explicit ZAVGameItem(ZAVLevel* level);
  ~ZAVGameItem();
  ZAVGameItem(const ZAVGameItem&) = delete;
  ZAVGameItem& operator=(const ZAVGameItem&) = delete;

  // x, y, width, height in pixels of the design space.
  void Init(const std::string& name, const std::string& image, int32_t x, int32_t y, int32_t width, int32_t height,
            int32_t layerId);

  void Update(float dt);
  // Clipped to the rectangle when both corners are given.
  void Render(const math::Vec2& offset, const math::Vec2* clipMin, const math::Vec2* clipMax);
  // True when Render (unclipped) replaces every pixel of the screen: an upright picture without
  // alpha over the whole design area, at full strength and blended normally.
  bool CoversScreen(const math::Vec2& offset) const;
  void RenderGlow(const math::Vec2& offset, const math::Vec2* clipMin, const math::Vec2* clipMax);

  // The opacity test at a point in the room's coordinates: inside the rectangle (edges
  // included) and over a mask value above 10, read at design-pixel scale.
  bool HitTest(const math::Vec2& point) const;

  void StartFade(float time, float from, float to);
  void StartPickupFade();

  void SetHovered(bool hovered);
  bool IsGlowActive() const { return m_bHovered || m_Glow > 0.0f; }
  // The record's starts-hidden flag decides when there is a record.
  bool IsEnabled() const;
  bool IsShown() const;
  bool IsInventoryItem() const;
  int32_t GetCursorKind() const;
  std::string GetItemDataName() const;

  // The item was clicked: its select script is queued.
  void OnSelect();
  // The inventory item of that name was dropped on this item: its drag-drop script is queued.
  void OnItemDropped(const std::string& droppedName);

  ZAVLevel* m_pLevel;
  ui::UISprite m_Sprite;
  part2d::Part2D* m_pFadeEffect = nullptr;
  part2d::Part2D* m_pMouseOverEffect = nullptr;
  part2d::Part2D* m_pSparkleEffect = nullptr;
  math::Vec2 m_Center{0.0f, 0.0f};
  bool m_bEnabled = true;
  bool m_bTaken = false;
  bool m_bFadeEffectOn = false;
  bool m_bHovered = false;
  bool m_bSparkleAllowed = false;
  bool m_bLocked = false;
  ItemData* m_pItemData = nullptr;
  int32_t m_LayerID = -1;
  std::string m_Name;
  std::string m_ImagePath;
  std::unique_ptr<AlphaMask> m_pHitMask;
  int32_t m_DrawMode = 0;  // 0 normal, 1 "BlendMode.MULTIPLY", 2 "BlendMode.SCREEN"
  float m_Alpha = 1.0f;
  float m_AlphaTarget = 1.0f;
  float m_FadeSpeed = 1.0f;
  float m_Glow = 0.0f;
  float m_GlowTarget = 0.0f;
  background::BGScene* m_pScene = nullptr;
};
