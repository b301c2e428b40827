#pragma once
// The dwarven well's level editor: the well editor with the dwarven block colours, the
// editing of the well's moving backdrop items, and the save and load dialogs for level files.
#include <string>

#include "foundation/math.h"
#include "scene/well_editor.h"
#include "ui/ui_sprite.h"

class ZAVDwarvenWell;

class ZAVDwarvenEditor : public well::WellEditor {
 public:
  static constexpr int32_t kModeBackground = 1;
  static constexpr int32_t kModeDecorations = 2;
  static constexpr int32_t kModeBlocks = 3;
  static constexpr int32_t kModeBackdrop = 128;
  static constexpr int32_t kColourCount = 7;

  explicit ZAVDwarvenEditor(well::EditableWell* well);

  void OnMouseWheel(int32_t notches, const math::Vec2& pos) override;
  void OnKey(int32_t key) override;
  void EditBackground() override;
  void EditDecals() override;
  void EditBlocks() override;
  void SaveLevel(bool control) override;
  void LoadLevel() override;
  void ExitEditor() override;
  void ClearAll() override;
  void LoadAdjacentLevel(bool next) override { OpenLevel(); }
  // A right click deletes a backdrop item first; a left click on nothing else picks one.
  bool OnLeftClickHook(const math::Vec2& pos, int32_t stage) override {
    return stage == 1 && PickTransient(pos, true);
  }
  bool OnRightClickHook(const math::Vec2& pos, int32_t stage) override {
    return stage == 0 && DeleteTransient(pos, true);
  }

  void CycleColour(bool forward);
  void EditTransient();
  void OpenLevel();
  bool PickTransient(const math::Vec2& pos, bool pressed);
  bool DeleteTransient(const math::Vec2& pos, bool pressed);
  static const char* ColourName(int32_t index);

  ZAVDwarvenWell* DwarvenWell() const;

  int32_t m_Spare = 0;
  int32_t m_ColourIndex = 0;

 private:
  // The second help text is replaced when the mode changes.
  void SetMode(int32_t mode);
};

// A brush of the game's own editors.
class ZAVEditorBaseBrush : public well::WellBrush {
 public:
  ZAVEditorBaseBrush(well::WellEditor* editor, const std::string& image) : well::WellBrush(editor, image) {}
  void Drop() override {}
  void SetPosition(const math::Vec2& pos) override { m_Pos = pos; }
  void Apply() override {}
  void Turn(int32_t) override {}
  void SetLayer(int32_t) override {}
  virtual void SetImage(const std::string& name) {}
};

// Places a moving backdrop item: a click sets its start, a second click its direction.
class TransientBrush : public ZAVEditorBaseBrush {
 public:
  TransientBrush(well::WellEditor* editor, const std::string& image);
  void Update(float dt) override { m_Sprite.Update(dt); }
  void Render() override;
  void SetPosition(const math::Vec2& pos) override;
  void Apply() override;
  void SetLayer(int32_t layer) override { m_Layer = layer; }
  void SetImage(const std::string& name) override;
  // True when the click placed an item.
  bool ApplyPlaced();

  ui::UISprite m_Sprite;
  math::Vec2 m_Start{0.0f, 0.0f};
  int32_t m_Layer = 0;
  int32_t m_AxisLock = 0;
  bool m_bPlacing = false;
};
