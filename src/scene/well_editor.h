#pragma once
// Editing a block well in the running game: the playable well also derives EditableWell, which
// forwards the minigame's input to an optional editor. The editor holds one brush that follows
// the pointer and puts blocks or decorations into the well, copies what is under the pointer,
// deletes, and shows its key help, a ring of messages, the current file and a guide cross.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/math.h"
#include "ui/ui_sprite.h"

namespace input {
struct MouseButtonState;
struct KeyState;
}  // namespace input

namespace well {

class BaseWell;
class BaseBlock;
class BaseDecoration;
class WellEditor;

// F1 opens and closes the editor.
constexpr int32_t kKeyEditor = 112;

// The key help the editor shows.
extern const std::string kWellEditorHelp;

class EditableWell {
 public:
  EditableWell();
  virtual ~EditableWell();
  EditableWell(const EditableWell&) = delete;
  EditableWell& operator=(const EditableWell&) = delete;

  // False for an empty name.
  virtual bool SetBackgroundImage(const std::string& name);
  virtual void OnMouseHeld(const input::MouseButtonState& button, const math::Vec2& pos);
  virtual void OnMouseUp(const input::MouseButtonState& button, const math::Vec2& pos);
  virtual void OnMouseWheel(int32_t notches, const math::Vec2& pos);
  virtual void OnMouseDown(const input::MouseButtonState& button, const math::Vec2& pos);
  virtual void OnMouseMove(const math::Vec2& from, const math::Vec2& to);
  // F1 opens or closes the editor (developer profiles only); other keys go to an open editor.
  virtual void OnKey(const input::KeyState& key);
  virtual void SetEditorOpen(bool open) = 0;
  virtual BaseWell* GetWell() = 0;
  // Already added to the well.
  virtual BaseDecoration* CreateDecoration(const std::string& picture) = 0;
  virtual BaseDecoration* FindDecorationAt(const math::Vec2& pos) = 0;
  // Takes it out of the well and deletes it.
  virtual void RemoveDecoration(BaseDecoration* decoration) = 0;
  // Not placed in the well.
  virtual BaseBlock* CreateBlock(const std::string& type) = 0;
  virtual std::string GetFileName() = 0;

  void UpdateBackground(float dt);
  void UpdateEditor(float dt);
  void RenderBackground();
  WellEditor* GetEditor() const { return m_pEditor.get(); }

  std::unique_ptr<WellEditor> m_pEditor;
  ui::UISprite m_Background;
  // True when RenderBackground draws a picture that covers the whole screen.
  bool BackgroundCoversScreen() const { return m_Background.CoversScreen(); }
};

class WellBrush {
 public:
  WellBrush(WellEditor* editor, const std::string& name);
  virtual ~WellBrush() = default;
  WellBrush(const WellBrush&) = delete;
  WellBrush& operator=(const WellBrush&) = delete;

  virtual void Update(float dt) {}
  virtual void Render() {}
  virtual void Drop() = 0;
  virtual void SetPosition(const math::Vec2& pos) = 0;
  virtual void Apply() = 0;
  virtual void Turn(int32_t step) = 0;
  virtual void SetLayer(int32_t layer) = 0;
  virtual void Grab() {}
  virtual void Delete() {}

  EditableWell* Owner() const;
  BaseWell* Well() const;

  WellEditor* m_pEditor;
  math::Vec2 m_Pos{0.0f, 0.0f};
  std::string m_ObjectName;
  std::string m_TargetType;
  bool m_bActive = true;
};

// Holds a block that is not in the well until it is placed.
class BlockBrush : public WellBrush {
 public:
  BlockBrush(WellEditor* editor, const std::string& type);
  ~BlockBrush() override;

  void Update(float dt) override;
  void Render() override;
  void Drop() override;
  void SetPosition(const math::Vec2& pos) override;
  void Apply() override;
  void Turn(int32_t) override {}
  void SetLayer(int32_t) override {}

  BaseBlock* GetBlock() const { return m_pBlock; }

 private:
  BaseBlock* m_pBlock = nullptr;  // owned
};

// Holds a decoration that sits in the well from its creation.
class DecalBrush : public WellBrush {
 public:
  DecalBrush(WellEditor* editor, const std::string& picture);
  ~DecalBrush() override;

  void Drop() override { RemoveHeld(); }
  void SetPosition(const math::Vec2& pos) override;
  void Apply() override;
  void Turn(int32_t step) override;
  void SetLayer(int32_t layer) override;
  void Grab() override;
  void Delete() override { RemoveHeld(); }

  BaseDecoration* GetDecoration() { return Held(); }
  int32_t m_Rotation = 0;

 private:
  // The held decoration while it is still in the well.
  BaseDecoration* Held();
  void MakeHeld();
  void RemoveHeld();

  BaseDecoration* m_pDecoration = nullptr;  // the well's
};

class WellEditor {
 public:
  static constexpr int32_t kMessageCount = 10;

  explicit WellEditor(EditableWell* well);
  virtual ~WellEditor();
  WellEditor(const WellEditor&) = delete;
  WellEditor& operator=(const WellEditor&) = delete;

  virtual void DropBrush();
  virtual void Update(float dt);
  virtual void Render();
  virtual void OnMouseHeld(int32_t button, const math::Vec2& pos);
  virtual void OnMouseUp(int32_t button, const math::Vec2& pos);
  virtual void OnMouseWheel(int32_t notches, const math::Vec2& pos);
  virtual void OnMouseDown(int32_t button, const math::Vec2& pos);
  virtual void OnMouseMove(const math::Vec2& from, const math::Vec2& to);
  virtual void OnKey(int32_t key);
  virtual void OnDecalPicked(const std::string& picture, const std::string& targetType);
  virtual void OnBlockPicked(const std::string& type, const std::string& targetType);
  virtual void EditBackground() = 0;
  virtual void EditDecals() = 0;
  virtual void EditBlocks() = 0;
  virtual void SaveLevel(bool ask) = 0;
  virtual void LoadLevel() = 0;
  virtual void ExitEditor() = 0;
  virtual void ClearAll() = 0;
  virtual void LoadAdjacentLevel(bool next) = 0;
  // True when the game takes the click (stage 0 before the editor's own handling, 1 after).
  virtual bool OnLeftClickHook(const math::Vec2& pos, int32_t stage) { return false; }
  virtual bool OnRightClickHook(const math::Vec2& pos, int32_t stage) { return false; }
  virtual void DrawTitle();
  virtual void DrawMessages();
  virtual void DrawFile();
  virtual void DrawGuides();
  virtual void OnCopied() {}

  // For the game's level commands: the save asks for a file (extension "lua") when asked to
  // or when the well has none; the load asks, clears the well and loads the chosen file. A
  // dialog answer of three characters or fewer counts as cancelled (false).
  bool SaveLevelTo(const std::string& title, const std::string& folder, bool ask);
  bool LoadLevelFrom(const std::string& title, const std::string& folder);

  void AddMessage(const std::string& text);
  // The log slots from oldest to newest, leaving out the slot written next.
  std::array<std::string, kMessageCount - 1> GetShownMessages() const;
  // True (and the cell stored) unless it is the stored valid cell.
  bool UpdateLastCell(int32_t column, int32_t row);
  WellBrush* GetBrush() const { return m_pBrush.get(); }
  void SetBrush(std::unique_ptr<WellBrush> brush);

  EditableWell* m_pWell;  // not owned; null once the well is being destroyed
  std::unique_ptr<WellBrush> m_pBrush;
  int32_t m_EditMode = 0;
  std::string m_HelpOverride;
  std::string m_HelpExtra;
  std::string m_BlockType;
  std::string m_DecorationType;
  math::Vec2 m_HelpPos{0.05f, 0.05f};
  math::Vec2 m_LogPos{0.05f, 0.5f};
  int32_t m_Layer = 3;
  int32_t m_LastColumn = -1;
  int32_t m_LastRow = -1;
  bool m_bPaintMode = true;
  std::array<std::string, kMessageCount> m_Messages;
  int32_t m_NextMessage = 0;

 private:
  // Deletes the block or else the decoration under the position, else asks the game.
  bool DeleteUnder(const math::Vec2& pos);
  // A picked brush at the pointer, with its target type (or the one remembered).
  void TakePicked(std::unique_ptr<WellBrush> brush, const std::string& targetType, std::string& stored,
                  const char* addText);
};

}  // namespace well
