#pragma once
// The jigsaw: the pictures of the panel's slots become loose pieces scattered over the screen;
// each is dragged onto its own slot, where it snaps in when dropped close enough.
#include <memory>
#include <string>
#include <vector>

#include "foundation/math.h"
#include "minigame/zav_minigame_base.h"
#include "platform/lua/weak_target.h"
#include "ui/ui_sprite.h"

struct lua_State;

// Scripts reach it through GetJigsaw and may keep it: a call on it once it is gone is a script
// error.
class ZAVMinigameJigsaw : public ZAVMinigameBase, public lua::WeakTarget {
 public:
  struct Piece {
    int32_t slot = 0;
    ui::UISprite sprite;  // its position is the piece's top-left corner
  };

  // Spawn passes tried before a piece is put at its last draw, moved up above the spawn line.
  static constexpr int32_t kMaxSpawnPasses = 1000;
  static constexpr float kSpawnBottom = 0.75f;
  static constexpr float kDragBottom = 0.82f;

  ZAVMinigameJigsaw(ZAVMinigameWorld* world, const std::string& kind, const std::string& panelName, int32_t number);
  ~ZAVMinigameJigsaw() override;
  void InitUI() override;
  void StartLevel() override {}
  void Update(float dt) override;
  void Render(const math::Vec2& topLeft, const math::Vec2& bottomRight) override;
  void OnMouseMove(const math::Vec2& from, const math::Vec2& to) override {}
  void OnMouseDown(int32_t button, const math::Vec2& position) override;
  void OnMouseUp(int32_t button, const math::Vec2& position) override;
  void Skip() override;

  // A top-left corner for a piece of that size: inside the screen, its lower edge not below
  // the spawn line, clear of every invalid spawn area.
  math::Vec2 SpawnPosition(const math::Vec2& size) const;

  // The top-left corner of the loose piece of that slot, or (-1, -1) once it is placed.
  math::Vec2 GetLoosePiece(int32_t slot) const;
  // The slot's widget (it shows the piece once placed), or null.
  ui::UIWidget* GetSlot(int32_t slot) const;

  // The Lua class "ZAVMinigameJigsaw" and `GetJigsaw` (the jigsaw being played, or nil).
  static void RegisterLuaBindings(lua_State* L);

  math::Vec2 m_GrabOffset;
  std::vector<std::unique_ptr<Piece>> m_Loose;  // drawing order: the last is on top
  std::vector<ui::UIWidget*> m_Slots;
  std::vector<ui::UIWidget*> m_InvalidSpawnAreas;
  int32_t m_Held = -1;
  float m_SnapDistance = 0.02f;

 private:
  // The piece leaves the loose list and its slot shows the picture.
  void Place(size_t index);
};
