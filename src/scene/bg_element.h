#pragma once
// Scene elements: the common base (placement, visibility, picking, the keys every element
// stores and the state it rewinds to), the factory that makes an element from its type name,
// the registry of custom components, and the particle-system and figure elements.
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/math.h"
#include "foundation/named_set.h"

class WriteLua;

namespace script {
class LuaObject;
}
namespace part2d {
class Part2D;
}
namespace bones {
class Biped;
}
namespace editor {
class EditorBrush;
}

namespace background {

class BGScene;
class BGEditor;

enum ElementKind : int32_t {
  KIND_PARTSYS = 0,
  KIND_DECAL = 1,
  KIND_UVDECAL = 2,
  KIND_BOBDECAL = 3,
  KIND_ROTDECAL = 4,
  KIND_GLOWDECAL = 5,
  KIND_PANDECAL = 6,
  KIND_BIPED = 7,
  KIND_CUSTOM = 9,
  KIND_NONE = 10,
};

class BGElement {
 public:
  explicit BGElement(BGScene* scene);
  virtual ~BGElement();
  BGElement(const BGElement&) = delete;
  BGElement& operator=(const BGElement&) = delete;

  virtual void Render(const math::Vec2& scroll, float zoom) = 0;
  // A red outline around the element.
  virtual void DrawDebug(const math::Vec2& scroll, float zoom);
  virtual void Update(float dt) {}
  // Reads "Pos", "Size", "Dir" (design size), "Sort" and "Rotation" and records the state
  // that Reset returns to.
  virtual void Load(const script::LuaObject& table);
  virtual void Save(WriteLua& writer);
  // Half the larger side on both axes.
  virtual void RecalcRadius();
  virtual void ReleaseResources() {}
  virtual void ResetState() {}
  virtual bool MatchesName(const std::string& name) const { return false; }
  virtual std::string ResourceName() const { return std::string(); }
  // Placement, Sort, rotation and the saved state; not the size or the start position.
  virtual void CopyFrom(const BGElement& source);
  // The effect, animation or picture the element shows; nothing for elements without one.
  virtual void SetResourceName(const std::string& name) {}

  // (position - scroll + size / 2) x zoom.
  math::Vec2 ScreenCentre(const math::Vec2& scroll, float zoom) const;
  // Within 0.05 screen of the view on every side.
  bool IsVisible(const math::Vec2& scroll, float zoom) const;
  // Inside the rectangle, edges included.
  bool HitTest(const math::Vec2& point) const;
  bool Overlaps(const math::Vec2& low, const math::Vec2& high) const;
  // Back to the saved state, when there is one.
  void Reset();
  std::string GetTypeName() const;
  std::unique_ptr<BGElement> Clone() const;
  // The element of a scene-file entry; null for anything that is not a table naming a kind.
  static std::unique_ptr<BGElement> FromTable(BGScene* scene, const script::LuaObject& table);

  std::string m_Name;  // type name of a custom component
  int32_t m_Kind = KIND_NONE;
  BGScene* m_pScene;
  math::Vec2 m_Pos{0.0f, 0.0f};
  math::Vec2 m_Size{0.0f, 0.0f};
  math::Vec2 m_Dir{0.0f, 0.0f};
  math::Vec2 m_StartPos{0.0f, 0.0f};
  math::Vec2 m_Radius;
  float m_Sort = 0.0f;
  float m_Rotation = 0.0f;
  bool m_bPickable = true;
  math::Vec2 m_SavedPos{0.0f, 0.0f};
  math::Vec2 m_SavedSize{0.0f, 0.0f};
  math::Vec2 m_SavedDir{0.0f, 0.0f};
  math::Vec2 m_SavedStartPos{0.0f, 0.0f};
  float m_SavedSort = 0.0f;
  float m_SavedRotation = 0.0f;
  bool m_bHasSaved = false;
};

// A particle effect lent by the effect cache, born inside the element's rectangle.
class BGPartSys : public BGElement {
 public:
  explicit BGPartSys(BGScene* scene);
  ~BGPartSys() override;

  void Render(const math::Vec2& scroll, float zoom) override;
  void Update(float dt) override;
  void Load(const script::LuaObject& table) override;
  void Save(WriteLua& writer) override;
  void ResetState() override;
  std::string ResourceName() const override { return m_EffectName; }
  void CopyFrom(const BGElement& source) override;
  void SetResourceName(const std::string& name) override;

  part2d::Part2D* GetEffect() const { return m_pEffect; }

 private:
  part2d::Part2D* m_pEffect = nullptr;
  std::string m_EffectName;
};

// A bone-animated figure, centred in the element's rectangle.
class BGBiped : public BGElement {
 public:
  explicit BGBiped(BGScene* scene);
  ~BGBiped() override;

  void Render(const math::Vec2& scroll, float zoom) override;
  void Update(float dt) override;
  void Load(const script::LuaObject& table) override;
  void Save(WriteLua& writer) override;
  // Half the size on each axis.
  void RecalcRadius() override;
  void ResetState() override;
  std::string ResourceName() const override { return m_AnimName; }
  void CopyFrom(const BGElement& source) override;
  // A new figure playing the animation; the element takes the animation's extent as its size.
  void SetResourceName(const std::string& name) override;

  bones::Biped* GetBiped() const { return m_pBiped.get(); }

 private:
  std::unique_ptr<bones::Biped> m_pBiped;
  std::string m_AnimName;
};

// "partsys" .. "biped" for kinds 0 to 7; empty for any other kind.
const char* ElementKindName(int32_t kind);
// The kind of a type name (case ignored); KIND_NONE when it names none of the eight.
int32_t ElementKindFromName(const std::string& name);
// The built-in kinds, else a registered custom component; null when the name makes nothing.
std::unique_ptr<BGElement> CreateElement(BGScene* scene, const std::string& typeName);

class CustomComponentFactory {
 public:
  using ElementCreator = BGElement* (*)(BGScene* scene);
  using BrushCreator = editor::EditorBrush* (*)(BGEditor* editor);

  struct CreateComponentData {
    std::string name;
    int32_t editorKey = 0;
    ElementCreator createElement = nullptr;
    BrushCreator createBrush = nullptr;
  };

  static CustomComponentFactory& GetInstance();

  // A name already registered keeps its first registration.
  void AddComponent(const std::string& name, ElementCreator element, int32_t editorKey, BrushCreator brush);
  // The component's element (kind 9, named as asked), or null.
  std::unique_ptr<BGElement> CreateElement(const std::string& name, BGScene* scene);
  const CreateComponentData* Find(const std::string& name) const { return m_Components.Find(name); }
  // Offers the editor every component that has a brush, under its name and key.
  void RegisterBrushes(BGEditor* editor);

 private:
  CustomComponentFactory() = default;
  num::NamedSet<CreateComponentData*> m_Components;
};

void RegisterCustomComponent(const std::string& name, CustomComponentFactory::ElementCreator element,
                             int32_t editorKey, CustomComponentFactory::BrushCreator brush);

}  // namespace background
