#pragma once
// A tile board for the tests: tiles made by a factory of the test's own whose pictures are
// "<name>_face.png", "<name>_left.png" and "<name>_bottom.png", and that note what they draw.
#include <string>
#include <vector>

#include "scene/table_base.h"

namespace testtable {

class TestTile : public tabletop::TableTile {
 public:
  TestTile(const std::string& name, int32_t value, std::vector<std::string>* drawn)
      : TableTile(name, value), m_pDrawn(drawn) {
    m_Face.Create(name + "_face.png", math::Vec2(0, 0), math::Vec2(1, 1), false);
    m_LeftEdge.Create(name + "_left.png", math::Vec2(0, 0), math::Vec2(1, 1), false);
    m_BottomEdge.Create(name + "_bottom.png", math::Vec2(0, 0), math::Vec2(1, 1), false);
  }
  void RenderFace() override { Note("face"); TableTile::RenderFace(); }
  void RenderLeftEdge() override { Note("left"); TableTile::RenderLeftEdge(); }
  void RenderBottomEdge() override { Note("bottom"); TableTile::RenderBottomEdge(); }
  void RenderAt(const math::Vec2& pos) override { Note("at"); TableTile::RenderAt(pos); }

 private:
  void Note(const char* what) {
    if (m_pDrawn) m_pDrawn->push_back(m_Name + " " + what);
  }
  std::vector<std::string>* m_pDrawn;
};

// Tiles 0.1 x 0.1 of the screen (cells 0.05), edges 0.01 thick, cell (0, 0) at (0.1, 0.1).
// The factory makes no tile for the name "none".
class TestBoard : public tabletop::TableBase {
 public:
  explicit TestBoard(bool withBackdrop = false) : TableBase(withBackdrop) {
    m_Width = 20;
    m_Height = 14;
    m_TileSize = math::Vec2(0.1f, 0.1f);
    m_LeftEdgeSize = math::Vec2(0.01f, 0.1f);
    m_BottomEdgeSize = math::Vec2(0.1f, 0.01f);
    m_Origin = math::Vec2(0.1f, 0.1f);
  }
  tabletop::TableTile* CreateTile(const std::string& name, int32_t value) override {
    if (name == "none") return nullptr;
    ++created;
    return new TestTile(name, value, &drawn);
  }
  // A new tile placed as AddTile places it; null (and nothing left over) when refused.
  tabletop::TableTile* Put(const std::string& name, int32_t layer, int32_t column, int32_t row, int32_t value = 0) {
    tabletop::TableTile* t = CreateTile(name, value);
    if (AddTile(t, layer, column, row)) return t;
    delete t;
    return nullptr;
  }

  std::vector<std::string> drawn;
  int created = 0;
};

}  // namespace testtable
