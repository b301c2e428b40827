#pragma once
// A close-up: a small room of its own opened over the current room. It borrows the opening
// world's HUD, lets that world darken the room, fades its items in and out, outlines itself
// with a poof, and closes on a release beside its items or once its inventory items are taken.
#include "game/zav_game.h"

class ZAVGameZoomin : public ZAVGame {
 public:
  explicit ZAVGameZoomin(ZAVGame* game);
  // Removes its darkening request, records itself and the inventory and writes the save file.
  ~ZAVGameZoomin() override;

  bool Load(const std::string& path) override;
  bool IsCloseUp() const override { return true; }
  void Render() override;
  void Tick(float dt) override;
  void OnMouseUp(int32_t button, const math::Vec2& point) override;

  part2d::Part2D* m_pPoof = nullptr;
  bool m_bPoofDone = false;
  bool m_bPointerOverItem = false;
  bool m_bFadedOut = false;
  bool m_bClosing = false;
  bool m_bStarting = true;
  bool m_bClickedOutside = false;
  float m_InputDelay = 0.5f;
  ZAVGame* m_pGame = nullptr;

 private:
  // Fades every enabled, shown item from one alpha to another over the close-up fade time.
  void FadeItems(float from, float to);
};
