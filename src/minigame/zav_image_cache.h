#pragma once
// A widget rendered into a texture, drawn as one picture scaled about its centre and tinted.
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/math.h"

class ImageCache;
namespace ui {
class UIWidget;
}

// Process-wide store of snapshot targets (1024 x 1024, 32 bits).
class ZAVImageCachePool {
 public:
  static constexpr int32_t kTargetSize = 1024;
  static ZAVImageCachePool& GetInstance();

  // A spare or free target, else a new one; null without a widget or when none can be made.
  ImageCache* Acquire(ui::UIWidget* widget);
  // Takes a target back into the free list (null is ignored).
  void Give(ImageCache* target);
  // Drops every kept target.
  void Clear();
  size_t GetFreeCount() const { return m_Free.size() + (m_pSpare ? 1 : 0); }

 private:
  std::unique_ptr<ImageCache> m_pSpare;
  std::vector<std::unique_ptr<ImageCache>> m_Free;
};

class ZAVImageCache {
 public:
  explicit ZAVImageCache(ui::UIWidget* widget);
  // The target goes back to the pool.
  virtual ~ZAVImageCache();
  ZAVImageCache(const ZAVImageCache&) = delete;
  ZAVImageCache& operator=(const ZAVImageCache&) = delete;

  // Moves the widget to (0,0) and renders it with its children into the target.
  virtual void Refresh();                                                             // 0
  // Draws the snapshot centred and scaled in the colour (0xAARRGGBB); the first call only
  // takes a target.
  virtual void Draw(const math::Vec2& centre, float scale, uint32_t colour);          // 1

  bool HasTarget() const { return m_pTarget != nullptr; }
  ui::UIWidget* GetWidget() const { return m_pWidget; }
  float GetScale() const { return m_Scale; }
  const math::Vec2& GetCentre() const { return m_Centre; }

 private:
  ui::UIWidget* m_pWidget = nullptr;
  ImageCache* m_pTarget = nullptr;
  math::Vec2 m_Centre;
  math::Vec2 m_Size;
  float m_Scale = 1.0f;
};
