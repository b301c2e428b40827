#pragma once
// The in-game board editor: one brush at a time (tiles from the board's factory, decorations,
// or drifting items of the board's backdrop); left applies, right deletes what lies under the
// pointer, the wheel changes the brush's layer. The game's editor adds help text and file keys.
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/math.h"
#include "ui/ui_sprite.h"

namespace tabletop {

class TableBase;
class TableDeco;
class TableEditor;
class TableTile;

class TableBrush {
 public:
  TableBrush(TableEditor* editor, const std::string& name) : m_pEditor(editor), m_Name(name) {}
  virtual ~TableBrush() = default;
  TableBrush(const TableBrush&) = delete;
  TableBrush& operator=(const TableBrush&) = delete;

  virtual void Render() {}
  virtual void Apply() = 0;
  virtual void SetPosition(const math::Vec2& position) { m_Pos = position; }
  virtual void Rotate(int32_t) {}
  virtual void ChangeLayer(int32_t) {}
  // Takes the brush's own object off the board so that queries do not find it.
  virtual void Lift() = 0;
  virtual void PutBack() {}

  TableBase* GetTable() const;

  math::Vec2 m_Pos;
  TableEditor* m_pEditor;
  std::string m_Name;
  int32_t m_Layer = 0;
};

class TableTileBrush : public TableBrush {
 public:
  TableTileBrush(TableEditor* editor, const std::string& name, int32_t value);
  ~TableTileBrush() override;

  // Puts the red preview tile on the board under the pointer.
  void Render() override;
  void Apply() override;
  void Rotate(int32_t step) override { ChangeLayer(step); }
  void ChangeLayer(int32_t step) override;
  void Lift() override;

  TableTile* GetTile() const { return m_pTile; }
  int32_t m_Value;

 private:
  bool PlaceUnderPointer();

  TableTile* m_pTile = nullptr;  // owned while off the board
};

class TableDecoBrush : public TableBrush {
 public:
  TableDecoBrush(TableEditor* editor, const std::string& picture);
  ~TableDecoBrush() override;

  void Render() override;
  void Apply() override;
  void Rotate(int32_t step) override;
  void ChangeLayer(int32_t step) override;
  void Lift() override;
  void PutBack() override;

  TableDeco* GetDeco() const { return m_pDeco; }

 private:
  TableDeco* NewDeco();

  TableDeco* m_pDeco = nullptr;  // on the board, or held while lifted
  bool m_bLifted = false;
};

class TableTransientBrush : public TableBrush {
 public:
  TableTransientBrush(TableEditor* editor, const std::string& picture);

  void Render() override;
  void Apply() override;
  void SetPosition(const math::Vec2& position) override;
  void ChangeLayer(int32_t step) override;
  void Lift() override {}

  ui::UISprite m_Sprite;
  math::Vec2 m_Start;
  int32_t m_AxisLock = 0;  // 1 vertical, 2 horizontal
  bool m_bStarted = false;
};

class TableEditor {
 public:
  explicit TableEditor(TableBase* table);
  virtual ~TableEditor();
  TableEditor(const TableEditor&) = delete;
  TableEditor& operator=(const TableEditor&) = delete;

  virtual void Render();
  virtual void Update(float dt);
  virtual void OnMouseButton(int32_t button, const math::Vec2& position);
  virtual void OnMouseHeld(int32_t button, const math::Vec2& position);
  virtual void OnMouseMove(const math::Vec2& from, const math::Vec2& to);
  virtual void OnMouseWheel(int32_t step, const math::Vec2& position);
  virtual void OnKey(int32_t key);

  void SetTileBrush(const std::string& name, int32_t value);
  void SetDecoBrush(const std::string& picture);
  void SetTransientBrush(const std::string& picture);
  // Deletes the brush (taking its tile or decoration off the board) and installs the new one.
  void SetBrush(std::unique_ptr<TableBrush> brush);

  TableBase* GetTable() const { return m_pTable; }
  TableBrush* GetBrush() const { return m_pBrush.get(); }

  bool m_bPainting = false;
  bool m_bShowHelp = true;
  std::string m_HelpText;

 protected:
  std::unique_ptr<TableBrush> m_pBrush;
  TableBase* m_pTable;
};

}  // namespace tabletop
