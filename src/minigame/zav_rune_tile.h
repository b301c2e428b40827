#pragma once
// The pieces that serve the rune mahjong board: a tile with its rune face and looks, the
// bridge to the panel's counters, and the log of the last undoable action.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "scene/table_base.h"
#include "ui/ui_sprite.h"

namespace ui {
class UIWidget;
}

// "mj005a_face_%.3d" of a face.
std::string FacePictureName(int32_t face);

class ZAVRuneTile : public tabletop::TableTile {
 public:
  ZAVRuneTile(const std::string& name, int32_t value);
  ~ZAVRuneTile() override;

  void Update(float dt) override;
  void RenderAt(const math::Vec2& position) override;
  void Render() override;
  void SetSelected() override;
  void SetNormal() override;
  void SetDisabled() override;
  void SetHighlighted() override;
  virtual void SetFaceUp(bool up) { m_bFaceUp = up; }

  // Face, edges and the end-rune and tray edges after a face change.
  void RefreshPictures();
  void StartHintAnimation();

  bool m_bFaceUp = true;
  bool m_bHint = false;
  bool m_bHintAnimating = false;
  ui::UISprite m_Selected;
  ui::UISprite m_HintOverlay;
  ui::UISprite m_MouseOver;
  ui::UISprite m_FaceDown;
  ui::UISprite m_Shadow;

 private:
  void DrawAt(const math::Vec2& position);
  // The shadow of a stone of the lowest layer, down and to the left of it.
  void DrawShadow(const math::Vec2& position);
};

// The counters of the "runejong_game" panel.
class ZAVRuneUI {
 public:
  ZAVRuneUI() = default;
  virtual ~ZAVRuneUI() = default;

  // The listed panel of that name; else the given panel when it carries the name.
  void Bind(ui::UIWidget* fallback = nullptr);
  void SetPairs(int32_t count);
  void SetTiles(int32_t count);
  void SetTimer(int32_t seconds);
  void SetReshuffles(int32_t count);
  void SetTraySlot(int32_t, const std::string&, const std::string&) {}
  void HighlightTraySlot(int32_t, bool) {}
  void SetUndoAvailable(bool) {}

  ui::UIWidget* m_pPanel = nullptr;
  ui::UIWidget* m_pUndo = nullptr;
  ui::UIWidget* m_pScore = nullptr;
  ui::UIWidget* m_pTimer = nullptr;
  ui::UIWidget* m_pPairs = nullptr;
  ui::UIWidget* m_pTiles = nullptr;
  ui::UIWidget* m_pReshuffleBtn = nullptr;
  ui::UIWidget* m_pReshuffleVal = nullptr;
};

class ZAVRuneUndo {
 public:
  enum Kind : int32_t { kNone = -1, kRemoval = 0, kFaceChange = 1 };
  struct Entry {
    int32_t column = 0;
    int32_t row = 0;
    int32_t layer = 0;
    int32_t face = 0;
    std::string name;
  };

  ZAVRuneUndo() = default;
  virtual ~ZAVRuneUndo() = default;

  // False when the log held another kind, which it dropped first.
  bool Record(tabletop::TableTile* tile, int32_t kind);
  void Clear();
  bool IsEmpty() const { return m_Entries.empty(); }

  std::vector<std::unique_ptr<Entry>> m_Entries;
  int32_t m_Kind = kNone;
};
