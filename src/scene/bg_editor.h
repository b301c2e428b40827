#pragma once
// The scene editor (an EditorMain whose game object is a background scene) and its brushes:
// decals, background tiles or picture, particle systems, figures, paths, way-points and
// prefabs.
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/ramp.h"
#include "scene/editor_main.h"
#include "ui/ui_sprite.h"

namespace background {

class BGScene;
class BGElement;
class BGBiped;

class BGEditor : public editor::EditorMain {
 public:
  explicit BGEditor(BGScene* scene);
  ~BGEditor() override;

  // Removes the topmost element under the point, or reports a path, or removes a way-point.
  bool PickElement(const math::Vec2& pos) override;

  BGScene* GetScene() const { return m_pScene; }
  // The element the active brush carries (it is in the scene but not placed), or null.
  BGElement* GetHeldElement() const;
  // The open scene editor, or null.
  static BGEditor* GetOpenEditor();

  static const char* const kHelpText;

 private:
  BGScene* m_pScene;
};

// Carries one element under the pointer and puts it down on a left click.
class ElementBrush : public editor::EditorBrush {
 public:
  explicit ElementBrush(editor::EditorMain* editor);
  // An element still carried leaves the scene and is deleted.
  ~ElementBrush() override;

  void Render(const math::Vec2& scroll, float zoom) override;
  void Apply() override;
  bool Pick(const math::Vec2& pointer) override;
  void ChangeLayer(float step) override;
  void Confirm() override { Apply(); }
  void RotateCoarse(float step) override;
  void Rotate(float degrees) override;

  virtual void MoveElement(const math::Vec2& ignored = math::Vec2(0.0f, 0.0f));
  virtual void ResortElement();
  virtual void CreateElement(const std::string& name) { MoveElement(); }
  // The held element (if any) leaves the scene and is deleted; the new one is held and added.
  virtual void SetElement(std::unique_ptr<BGElement> element);
  virtual bool MotionAppliesToElement() const { return false; }
  virtual bool NeedsMotion() const { return false; }

  BGElement* GetElement() const { return m_pElement; }
  BGScene* GetScene() const { return m_pScene; }
  bool InMotionMode() const { return m_bMotionMode; }

  float m_Rotation = 0.0f;
  float m_Layer = 1.0f;
  math::Vec2 m_MotionStart{0.0f, 0.0f};
  math::Vec2 m_Motion{0.0f, 0.0f};

 protected:
  // Places the element at the pointer's scene point.
  void PlaceAtPointer();

  BGScene* m_pScene;
  BGElement* m_pElement = nullptr;  // in the scene's lists while held
  bool m_bMotionMode = false;
};

class PartBrush : public ElementBrush {
 public:
  explicit PartBrush(editor::EditorMain* editor);
  void OnShiftDrag(const math::Vec2& movement) override;
  void SetResource(const std::string& name) override;
  void CreateElement(const std::string& name) override;
};

class BipedBrush : public ElementBrush {
 public:
  explicit BipedBrush(editor::EditorMain* editor);
  void OnControlKey() override;
  void SetResource(const std::string& name) override;
  void CreateElement(const std::string& name) override;

 private:
  BGBiped* m_pBiped = nullptr;
};

class DecalBrush : public ElementBrush {
 public:
  static constexpr int32_t kKinds = 6;
  explicit DecalBrush(editor::EditorMain* editor);
  void OnControlKey() override;
  void OnShiftKey() override;
  void OnShiftDrag(const math::Vec2& movement) override;
  void ChangeAlpha(float step) override;
  void SetResource(const std::string& name) override;
  void CreateElement(const std::string& name) override;
  bool MotionAppliesToElement() const override { return m_Kind != 1; }
  bool NeedsMotion() const override { return m_Kind >= 1 && m_Kind <= 4; }

  int32_t GetKind() const { return m_Kind; }
  static const char* KindName(int32_t kind);

 private:
  int32_t m_Kind = 0;
  bool m_bAdditive = false;
};

// The scene's tile grid or its single background picture.
class BackgroundBrush : public editor::EditorBrush {
 public:
  explicit BackgroundBrush(editor::EditorMain* editor);

  void Render(const math::Vec2& scroll, float zoom) override;
  void Apply() override;
  bool Pick(const math::Vec2& pointer) override;
  void Rotate(float step) override;
  void OnControlKey() override;
  void SetResource(const std::string& name) override;
  void SetPreview(const std::string& name);

  int32_t GetOrientation() const { return m_Orientation; }
  bool IsAllTiles() const { return m_bAllTiles; }

 private:
  // The cell under the pointer.
  void TileUnderPointer(int32_t& column, int32_t& row) const;

  BGScene* m_pScene;
  ui::UISprite m_Preview;
  int32_t m_Orientation = 0;
  bool m_bAllTiles = false;
};

// Builds one new path; it joins the scene when the brush is dropped.
class SplineBrush : public editor::EditorBrush {
 public:
  explicit SplineBrush(editor::EditorMain* editor);
  // Two points or more become a path with the next free ID.
  ~SplineBrush() override;

  void Render(const math::Vec2& scroll, float zoom) override;
  void Apply() override;
  bool Pick(const math::Vec2& pointer) override;
  // The selected point (or the last one) to the pointer.
  void MoveSelected();

  const math::SplineCache2D& GetSpline() const { return m_Spline; }
  int32_t GetSelected() const { return m_Selected; }

 private:
  BGScene* m_pScene;
  math::SplineCache2D m_Spline;
  int32_t m_Selected = -1;
};

class WayPointBrush : public editor::EditorBrush {
 public:
  explicit WayPointBrush(editor::EditorMain* editor);
  void Render(const math::Vec2& scroll, float zoom) override;
  void Apply() override;
  bool Pick(const math::Vec2& pointer) override;

 private:
  BGScene* m_pScene;
};

// Saves the elements inside a rectangle of the scene as a prefab file.
class PrefabSaveBrush : public editor::EditorBrush {
 public:
  explicit PrefabSaveBrush(editor::EditorMain* editor);
  void Render(const math::Vec2& scroll, float zoom) override;
  void Apply() override;

  math::Vec2 m_Corner1{0.0f, 0.0f};
  math::Vec2 m_Corner2{0.0f, 0.0f};
  bool m_bFirstSet = false;

 private:
  BGScene* m_pScene;
};

}  // namespace background
