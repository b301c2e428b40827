#pragma once
// Collects UI sprites that share a few textures and draws them with as few texture changes
// and draw calls as possible. Sprites are not copied: each entry remembers a pointer, a
// position and the way to draw it; at Flush the quads are written once, as four corners each,
// into the renderer's quad batch (Graphics::QueueQuads), one draw per texture run.
#include <cstdint>
#include <vector>

#include "foundation/math.h"
#include "graphics/graphics.h"

namespace ui {
class UISprite;
}

// Draws a six-vertex quad (BuildQuad's order) of the bound picture, sampled point-wise where its
// texels fall one to one on pixel centres: the same pixels, less work for a software rasteriser.
void DrawPictureQuad(Graphics* g, const ScreenVertex* quad, Image* picture);

class SpriteBatch {
 public:
  // Entries between two flushes before the array has to grow.
  static constexpr int32_t kCapacity = 1000;

  struct Entry {
    ui::UISprite* sprite = nullptr;
    float x = 0.0f;
    float y = 0.0f;
    uint8_t clipped = 0;
    uint8_t rotated = 0;
    math::Vec2 clipTopLeft;
    math::Vec2 clipBottomRight;
    float angle = 0.0f;
  };

  SpriteBatch();

  void Queue(ui::UISprite* sprite, const math::Vec2& position);
  void AddSpriteRotated(ui::UISprite* sprite, float angle);
  // Queues the sprite as UISprite::Render draws it (upright, at its place); an additive sprite,
  // which the batch does not blend so, is drawn at once after what was queued before it.
  void Draw(ui::UISprite* sprite);
  void AddSpriteClipped(ui::UISprite* sprite, const math::Vec2& clipTopLeft, const math::Vec2& clipBottomRight);
  // Draws and empties the queue; every drawn sprite is left at its queued position minus offset.
  // Sorted: by texture, queue order within one. Not sorted: what overlaps keeps its queue order,
  // quads of one texture apart from what lies between them are drawn together.
  void Flush(const math::Vec2& offset, bool sortByTexture);

  // Empties the queue without drawing.
  void Reset() { m_count = 0; }
  int32_t GetCount() const { return m_count; }
  const Entry& GetEntry(int32_t i) const { return m_entries[size_t(i)]; }

 private:
  struct Run {
    uintptr_t key;
    int32_t first, last;  // entries, linked through m_next
    PixelRect bounds;
  };

  // The next free entry; a full array doubles (kept for later frames).
  Entry& Append();
  static void FillEntryQuad(const Entry& e, ScreenVertex* quad);
  // Pixel bounds of the entry's quad as Flush draws it.
  static PixelRect Bounds(const Entry& e, const math::Vec2& offset);
  // The drawing order when queue order is kept: runs of one texture joined across quads apart.
  void JoinApartRuns(const math::Vec2& offset);

  std::vector<Entry> m_entries;
  int32_t m_count = 0;
  std::vector<uintptr_t> m_keys;  // per entry: its texture, at Flush
  std::vector<int32_t> m_order;   // the drawing order of the entries
  std::vector<PixelRect> m_bounds;
  std::vector<int32_t> m_next;
  std::vector<Run> m_runs;
};
