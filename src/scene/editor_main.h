#pragma once
// The in-game editor framework: the interface of an edited object (GameBase), the editor that
// receives raw input for it (EditorMain: pointer, snapping, help text, autosaves with undo and
// redo, save and open commands, the brush registry) and the base of its tools (EditorBrush).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/math.h"

namespace input {
struct MouseButtonState;
struct KeyState;
}  // namespace input

namespace editor {

class EditorMain;
class EditorPanel;

// The window layer's save or open dialog for a ".lua" file; "" when cancelled.
std::string FileDialog(bool save, const std::string& title);

class GameBase {
 public:
  virtual ~GameBase() = default;

  virtual bool Save(const std::string& path) = 0;
  virtual bool Load(const std::string& path) = 0;
  // Asked before the editor loads a file into the object.
  virtual bool BeforeLoad() { return true; }
  // Closes the object's editor.
  virtual void Reset() = 0;
  virtual void OnMouseDown(const input::MouseButtonState& button, const math::Vec2& pos) = 0;
  virtual void OnMouseUp(const input::MouseButtonState& button, const math::Vec2& pos) = 0;
  virtual void OnMouseMove(const math::Vec2& oldPos, const math::Vec2& newPos) = 0;
  virtual void OnMouseWheel(int32_t step, const math::Vec2& pos) = 0;
  virtual void OnKeyDown(const input::KeyState& key) = 0;
  virtual void OnKeyHeld(const input::KeyState& key) = 0;

  // Names the object's autosave history (one history per name); "" shares the unnamed one.
  virtual std::string GetHistoryName() const { return std::string(); }
  // Writes an autosave: like Save, but the editor's state (its brush) is kept.
  virtual bool SaveAutosave(const std::string& path) { return Save(path); }
  // Loads an autosave: like Load, but the object keeps its own file name.
  virtual bool LoadAutosave(const std::string& path) { return Load(path); }
};

class EditorBrush {
 public:
  explicit EditorBrush(EditorMain* editor) : m_pEditor(editor) {}
  virtual ~EditorBrush() = default;
  EditorBrush(const EditorBrush&) = delete;
  EditorBrush& operator=(const EditorBrush&) = delete;

  virtual void Render(const math::Vec2& scroll, float zoom) = 0;
  virtual void Update(float seconds) {}
  // Left press and release.
  virtual void OnMouseDown() {}
  virtual void Apply() {}
  // Right release; false lets the editor pick instead.
  virtual bool Pick(const math::Vec2& pointer) { return false; }
  virtual void ChangeLayer(float step) {}
  virtual void OnControlKey() {}
  virtual void OnShiftKey() {}
  virtual void Confirm() {}
  virtual void OnShiftDrag(const math::Vec2& movement) {}
  virtual void RotateCoarse(float step) { Rotate(step); }
  virtual void Rotate(float degrees) {}
  // Kept in 0..1.
  virtual void ChangeAlpha(float step);
  virtual bool IsFinished() const { return m_bFinished; }
  virtual void DrawStatusText();
  virtual math::Vec2 GetScroll() const;
  // Editor scroll + pointer / zoom.
  virtual math::Vec2 GetMouseScenePosition() const;
  // A picker entry was chosen.
  virtual void SetResource(const std::string& name) {}

  EditorMain* m_pEditor;
  std::string m_Name;
  float m_Alpha = 1.0f;
  bool m_bFinished = false;
  std::string m_StatusText;
};

struct BrushRegistration {
  std::string name;
  int32_t key = 0;  // Windows virtual-key code
  std::function<EditorBrush*(EditorMain*)> create;
};

class EditorMain {
 public:
  // Writes the first autosave at once.
  explicit EditorMain(GameBase* game);
  virtual ~EditorMain();
  EditorMain(const EditorMain&) = delete;
  EditorMain& operator=(const EditorMain&) = delete;

  virtual void Update(float seconds);
  virtual void Render(const math::Vec2& scroll, float zoom);
  virtual void OnKeyDown(int32_t key);
  virtual void OnKeyHeld(int32_t key);
  virtual void OnMouseMove(const math::Vec2& from, const math::Vec2& to);
  virtual void OnMouseDown(int32_t button, const math::Vec2& pos);
  virtual void OnMouseUp(int32_t button, const math::Vec2& pos);
  virtual void OnMouseWheel(int32_t notches);
  // The right-click fallback when the brush picked nothing.
  virtual bool PickElement(const math::Vec2& pos) { return false; }
  virtual bool ApplyWithoutBrush(const math::Vec2& pos) { return false; }

  // The first registration of a name wins.
  void RegisterBrush(const std::string& name, int32_t key, std::function<EditorBrush*(EditorMain*)> create);
  // Deletes the current brush; the given one (or none) becomes active.
  void SetBrush(EditorBrush* brush);
  EditorBrush* GetBrush() const { return m_pBrush.get(); }
  // The new brush of the first registration with the key, named after it; null for none.
  EditorBrush* CreateBrushForKey(int32_t key);
  EditorPanel* OpenImagePanel(EditorBrush* brush, const std::string& title);
  EditorPanel* OpenListPanel(EditorBrush* brush, const std::string& title);
  EditorPanel* GetPanel() const { return m_pPanel.get(); }
  void DeletePanel();
  // A panel exists and its panel widget is visible.
  bool IsPanelShowing() const;
  bool IsDebugDrawOn() const { return m_bDebugDraw && !IsPanelShowing(); }
  void TogglePanel();

  void Autosave();
  void Undo();
  void Redo();
  // "autosave/auto_%03i", in a folder of the history's name when it has one, under the save
  // folder.
  std::string AutosaveName(int32_t index) const;
  int32_t GetAutosaveIndex() const;
  int32_t GetAutosaveCount() const;

  GameBase* GetGame() const { return m_pGame; }
  const math::Vec2& GetPointer() const { return m_Pointer; }
  const math::Vec2& GetEditorScroll() const { return m_Scroll; }
  float GetEditorZoom() const { return m_Zoom; }
  bool IsSnapOn() const { return m_bSnap; }
  bool IsHelpShown() const { return m_bShowHelp; }
  const std::string& GetHelpText() const { return m_HelpText; }

  math::Vec2 m_GridOrigin{0.0f, 0.0f};
  math::Vec2 m_GridCell{0.0125f, 0.016666668f};

 protected:
  void DropBrush();

  std::unique_ptr<EditorBrush> m_pBrush;
  GameBase* m_pGame;
  math::Vec2 m_Pointer{0.0f, 0.0f};
  bool m_bSnap = false;
  std::string m_HelpText;
  bool m_bShowHelp = true;
  bool m_bDebugDraw = true;
  std::unique_ptr<EditorPanel> m_pPanel;
  math::Vec2 m_Scroll{0.0f, 0.0f};
  float m_Zoom = 1.0f;
  std::vector<BrushRegistration> m_Brushes;
  std::string m_History;
};

}  // namespace editor
