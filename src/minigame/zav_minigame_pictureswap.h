#pragma once
// The picture swap: a picture cut into a grid of tokens whose places are shuffled; two
// misplaced tokens clicked in turn fly past each other along arcs. Levels chain through the
// table PICTURE_SWAP_DATA of "infos/picture_swap_data.lua"; the last one shows the whole picture.
#include <memory>
#include <string>
#include <vector>

#include "foundation/counter.h"
#include "foundation/math.h"
#include "foundation/record_table.h"
#include "minigame/zav_minigame_base.h"
#include "ui/ui_sprite.h"

class ZAVMinigamePictureSwap : public ZAVMinigameBase {
 public:
  struct PictureSwapLevelData {
    std::string Name;
    std::string Image;
    std::string UI;
    int32_t Rows = 0;
    int32_t Columns = 0;
    float Width = 0.0f;
    float Height = 0.0f;
    float X = 0.0f;
    float Y = 0.0f;
    std::string NextLevel;
  };
  struct Cell {
    int32_t home = 0;
    int32_t current = 0;
  };
  struct Highlight {
    int32_t column = 0;
    int32_t row = 0;
    math::Counter timer{1.0f};
  };

  // The level's record, its panel and picture widget; CanBuild tells whether a board can be made.
  ZAVMinigamePictureSwap(ZAVMinigameWorld* world, const std::string& kind, const std::string& levelName,
                         int32_t number);
  ~ZAVMinigamePictureSwap() override;
  void StartLevel() override;
  void Update(float dt) override;
  void Render(const math::Vec2& topLeft, const math::Vec2& bottomRight) override;
  void OnMouseDown(int32_t button, const math::Vec2& position) override;
  void OnSolved() override;
  virtual void RenderTokens();

  // A known level of at least one row and column, with a picture widget.
  bool CanBuild() const;
  // A point of the swap's arc: t held to 0..1, bent sideways by bend.
  math::Vec2 Path(float t, float bend) const;
  bool IsHome(int32_t token) const { return m_Cells[size_t(token)].current == m_Cells[size_t(token)].home; }
  // The top-left corner of a cell in screen fractions.
  math::Vec2 CellPosition(int32_t cell) const;

  int32_t m_Columns = 0;
  int32_t m_Rows = 0;
  std::vector<ui::UIWidget*> m_Tokens;
  ui::UIWidget* m_pFirst = nullptr;
  ui::UIWidget* m_pSecond = nullptr;
  ui::UIWidget* m_pPicture = nullptr;
  math::Counter m_SwapTimer{0.7f};
  math::Vec2 m_FirstStart;
  math::Vec2 m_SecondStart;
  math::Vec2 m_PictureOrigin;
  bool m_bSwapping = false;
  std::vector<Cell> m_Cells;
  int32_t m_FirstIndex = 0;
  int32_t m_SecondIndex = 0;
  std::string m_PictureFile;
  std::vector<Highlight> m_Highlights;
  ui::UISprite m_PictureSprite;
  bool m_bAllHome = false;
  math::Vec2 m_PictureSize;  // pixels
  math::Vec2 m_ImageSize;    // pixels
  PictureSwapLevelData m_Record;
  bool m_bHasRecord = false;

 private:
  ui::UIWidget* TokenParent() const;
  void CreateTokens();
  void Shuffle();
  void RemoveTokens();
  // The swap has landed: the two tokens change cells.
  void FinishSwap();
  // The next level of the chain, on a panel of its own.
  void StartNextLevel(const PictureSwapLevelData& next);
  math::Vec2 TileSize() const;
  math::Vec2 TexStep() const;
};

// The records of PICTURE_SWAP_DATA, read once at start-up.
class ZAVMinigamePictureSwapData
    : public script::NamedRecordTable<ZAVMinigamePictureSwapData, ZAVMinigamePictureSwap::PictureSwapLevelData> {
 public:
  static constexpr const char* kFile = "infos/picture_swap_data.lua";
  static constexpr const char* kTable = "PICTURE_SWAP_DATA";

  bool Read(const script::LuaObject& entry, ZAVMinigamePictureSwap::PictureSwapLevelData& r,
            const std::string& fileName);
};
