#pragma once
// The backdrop of tile boards and block wells: one full-screen picture and small pictures
// (clouds, leaves, motes) drifting at constant velocities and wrapping around the screen's
// edges. Positions are fractions of the screen; the backdrop neither scrolls nor zooms.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/math.h"
#include "ui/ui_sprite.h"

struct lua_State;
class WriteLua;

namespace backdrop {

class TransientBackdrop;

class TransientItem {
 public:
  explicit TransientItem(TransientBackdrop* owner) : m_pOwner(owner) {}
  virtual ~TransientItem() = default;
  TransientItem(const TransientItem&) = delete;
  TransientItem& operator=(const TransientItem&) = delete;

  // Advances the picture's animation (its answer) and, when moving, drifts and wraps.
  virtual bool Update(float dt, bool moving);
  // True when drawn.
  virtual bool Render();

  // The picture at its native size; position and start position become pos.
  void SetImage(const std::string& image, const math::Vec2& pos, const math::Vec2& dir);
  bool HitTest(const math::Vec2& point) const;

  ui::UISprite m_Sprite;
  math::Vec2 m_Pos{0.0f, 0.0f};
  math::Vec2 m_StartPos{0.0f, 0.0f};
  math::Vec2 m_Dir{0.0f, 0.0f};
  int32_t m_Layer = 0;
  TransientBackdrop* m_pOwner;
  std::string m_ImageName;
  bool m_bVisible = true;
};

class TransientBackdrop {
 public:
  TransientBackdrop() = default;
  virtual ~TransientBackdrop();
  TransientBackdrop(const TransientBackdrop&) = delete;
  TransientBackdrop& operator=(const TransientBackdrop&) = delete;

  // Deletes the items and releases the background picture.
  virtual void Clear();
  virtual void Update(float dt, bool moving);
  virtual void RenderBackground();
  // In list order, without pixel snapping so that slow drifts stay smooth.
  virtual void RenderItems();
  // Reads the file's "Transient" and "Transient_Background"; false with a log line when the
  // file cannot be run, false as well when it has no "Transient" list.
  virtual bool LoadFile(const std::string& path, bool clearFirst);
  virtual bool SaveFile(const std::string& path);
  virtual math::Vec2 GetOffset() const { return math::Vec2(0.0f, 0.0f); }
  virtual bool IsEditing() const { return false; }
  virtual bool IsEmpty() const { return m_Items.empty(); }

  void Render();
  // A picture larger than the screen shows its top-left screen-sized part, a smaller one is
  // stretched over the screen.
  void SetBackground(const std::string& image);
  // After every item of the same or a lower layer.
  TransientItem* AddItem(const std::string& image, const math::Vec2& pos, const math::Vec2& dir, int32_t layer);
  // The topmost visible item under the point, or null.
  TransientItem* PickItem(const math::Vec2& point) const;
  // With del the item is deleted; otherwise the caller owns it then.
  void RemoveItem(TransientItem* item, bool del);
  void ResetPositions();
  // The globals of a state that has run a board, well or backdrop file; added to what is held.
  bool Load(lua_State* L);
  // Items at their start positions, and the background's picture.
  void Save(WriteLua& writer) const;

  const std::vector<std::unique_ptr<TransientItem>>& GetItems() const { return m_Items; }
  const ui::UISprite& GetBackground() const { return m_Background; }
  const std::string& GetFileName() const { return m_FileName; }

 private:
  ui::UISprite m_Background;
  std::string m_FileName;
  std::vector<std::unique_ptr<TransientItem>> m_Items;
};

// How a board or well owns its optional backdrop.
class TransientAddon {
 public:
  explicit TransientAddon(bool create);
  virtual ~TransientAddon();
  TransientAddon(const TransientAddon&) = delete;
  TransientAddon& operator=(const TransientAddon&) = delete;

  // Null without a backdrop.
  TransientItem* AddTransient(const std::string& image, const math::Vec2& pos, const math::Vec2& dir, int32_t layer);
  TransientItem* PickTransient(const math::Vec2& point) const;
  void RemoveTransient(TransientItem* item, bool del);

  std::unique_ptr<TransientBackdrop> m_pBackdrop;
};

}  // namespace backdrop
