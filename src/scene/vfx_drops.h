#pragma once
// Drops falling along a line in a scene (rain, drips, sparks): each starts at From plus a random
// offset, accelerates towards To plus the same offset, splashes there with a splash animation
// and an optional particle burst, and its record is reused. In a scene the effect is the custom
// component "VFXDrop".
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/counter.h"
#include "foundation/data_budget.h"
#include "foundation/math.h"
#include "scene/bg_element.h"
#include "scene/editor_main.h"
#include "scene/sfx_set.h"
#include "ui/ui_sprite.h"

namespace part2d {
class Part2D;
class PartGroup;
}

namespace vfx {

// The component's name, "VFXDrop": the element's name, the default "VFXName" and, followed by
// "Collection", the global table of the drop collection.
extern const std::string VFXDropComponentName;

struct DropRecord {
  math::Vec2 m_Pos{0.0f, 0.0f};
  math::Vec2 m_Start{0.0f, 0.0f};
  math::Vec2 m_Target{0.0f, 0.0f};
  math::Vec2 m_Dir{0.0f, 1.0f};
  float m_Speed = 0.0f;
  float m_Acceleration = 0.0f;
  float m_FrameTime = 0.0f;
  std::unique_ptr<part2d::Part2D> m_pSplash;
  util::DataBudget::Lease m_SplashBytes;  // the copy's share of its scene's splash budget
  math::Counter m_SplashCounter;
  bool m_bSplashing = false;
  bool m_bActive = false;
};

// What the splash copies of the drop effects that share it (those of one scene) may take
// together; a drop that finds too little left falls without splash particles. A copy's particles
// are all alive at once and drawn every frame, which costs the renderer many times their bytes:
// 8 MB is some 130,000 particles.
inline constexpr size_t kSceneSplashBytes = size_t(8) << 20;

class VFXDrops : public SFXSet {
 public:
  // Drops alive at once at most: an effect that never lets its drops land stops growing here.
  static constexpr int32_t kMaxDrops = 4096;
  // Bytes the drops' copies of the splash effect may take together; a large splash allows fewer
  // drops (one at least).
  static constexpr size_t kMaxSplashBytes = kSceneSplashBytes;

  explicit VFXDrops(int32_t userValue);
  ~VFXDrops() override;
  VFXDrops(const VFXDrops&) = delete;
  VFXDrops& operator=(const VFXDrops&) = delete;

  void Render(const math::Vec2& scroll, float zoom) override;
  void Update(float dt) override;

  void Load(const script::LuaObject& table);
  void Save(WriteLua& writer) const;
  // New sprites and effects; the clock starts again.
  void SetSprites(const std::string& dropSprite, const std::string& splashSprite, const std::string& dropPart,
                  const std::string& splashPart);
  // Acceleration and frequency change only when above 0.
  void SetMotion(const math::Vec2& from, const math::Vec2& to, float acceleration, float frequency);
  void CopyFrom(const VFXDrops& source);
  // Splash copies made from now on are charged to the budget (of kSceneSplashBytes, owned by the
  // scene file named for the log), and given back with their drops; set before the first drop.
  // Without one only kMaxSplashBytes bounds them.
  void ShareSplashBudget(std::shared_ptr<util::DataBudget> budget, const std::string& owner) {
    m_pBudget = std::move(budget);
    m_BudgetOwner = owner;
  }
  void ClearDrops();
  // The path with the wiggle and the pictures around it.
  void GetBounds(math::Vec2& min, math::Vec2& max) const;
  void DrawDebug(const math::Vec2& scroll) const;

  const std::string& GetName() const { return m_Name; }
  int32_t GetActiveCount() const { return m_ActiveCount; }
  const std::vector<DropRecord>& GetDrops() const { return m_Drops; }
  part2d::Part2D* GetDropEffect() const { return m_pDropEffect.get(); }
  part2d::Part2D* GetSplashPrototype() const { return m_pSplashProto.get(); }
  const ui::UISprite& GetDropSprite() const { return m_DropSprite; }
  const ui::UISprite& GetSplashSprite() const { return m_SplashSprite; }

  math::Vec2 m_From{0.0f, 0.0f};
  math::Vec2 m_To{0.0f, 0.0f};
  math::Vec2 m_Direction{0.0f, 1.0f};
  math::Vec2 m_WiggleZone{0.0f, 0.0f};
  float m_Acceleration = 0.0f;
  float m_Frequency = 0.0f;
  float m_Timer = 0.0f;
  float m_RandomDelay = 0.0f;
  float m_Delay = 0.0f;
  std::string m_Name;

 private:
  struct Quad {
    math::Vec2 pos;
    float frameTime;
  };

  // False when the pool is full.
  bool StartDrop();
  // True when a new splash copy fits the shared budget (the drop holds its lease then), or there
  // is no budget; logs the budget's first refusal.
  bool ChargeSplash(DropRecord& drop);
  void MoveDrop(DropRecord& drop, float dt);
  void DrawQuads(std::vector<Quad>& quads, ui::UISprite& sprite, const math::Vec2& size);

  ui::UISprite m_DropSprite;
  ui::UISprite m_SplashSprite;
  std::string m_DropSpriteName;
  std::string m_SplashSpriteName;
  std::string m_DropPartName;
  std::string m_SplashPartName;
  std::unique_ptr<part2d::Part2D> m_pDropEffect;
  std::unique_ptr<part2d::Part2D> m_pSplashProto;
  math::Vec2 m_DropSize{0.0f, 0.0f};
  math::Vec2 m_SplashSize{0.0f, 0.0f};
  math::Vec2 m_DropDrawn{0.0f, 0.0f};
  math::Vec2 m_SplashDrawn{0.0f, 0.0f};
  size_t m_SplashBytes = 0;  // one copy of the splash prototype
  // Before the drops, whose leases go back to it when they are destroyed.
  std::shared_ptr<util::DataBudget> m_pBudget;
  std::string m_BudgetOwner;
  std::vector<DropRecord> m_Drops;
  int32_t m_MaxDrops = kMaxDrops;
  int32_t m_ActiveCount = 0;
  std::vector<Quad> m_DropQuads;
  std::vector<Quad> m_SplashQuads;
  // The splash effects' particle groups of a frame, drawn together.
  std::vector<part2d::PartGroup*> m_SplashGroups;
};

// Reads the list of ready-made effects of a collection file ("infos/vfx_drops.lua"); false,
// with a log line and no templates, when the file cannot be run.
bool LoadVFXDropCollection(const std::string& path, std::vector<std::unique_ptr<VFXDrops>>& templates);

// Registers the "VFXDrop" scene component once per run; later calls do nothing.
void RegisterVFXDropComponent(int32_t editorKey);

}  // namespace vfx

namespace background {

// A drop effect placed in a scene; its rectangle follows the effect's bounds.
class BGDropFX : public BGElement {
 public:
  explicit BGDropFX(BGScene* scene);
  ~BGDropFX() override;

  void Render(const math::Vec2& scroll, float zoom) override;
  void DrawDebug(const math::Vec2& scroll, float zoom) override;
  void Update(float dt) override;
  void Load(const script::LuaObject& table) override;
  void Save(WriteLua& writer) override;
  void RecalcRadius() override;
  void ReleaseResources() override;
  std::string ResourceName() const override { return m_Drops.GetName(); }
  void CopyFrom(const BGElement& source) override;

  vfx::VFXDrops m_Drops;
};

}  // namespace background

namespace editor {

// Places drop effects from the collection in three clicks: origin, destination, then
// frequency and gravity from the pointer.
class VFXDropBrush : public EditorBrush {
 public:
  // The scene is that of the open scene editor (none for another editor).
  explicit VFXDropBrush(EditorMain* editor);
  // The element being placed leaves the scene and is deleted.
  ~VFXDropBrush() override;

  void Render(const math::Vec2& scroll, float zoom) override;
  void Update(float seconds) override;
  void Apply() override;
  bool Pick(const math::Vec2& point) override;
  void ChangeLayer(float step) override;
  // Cycles through the templates and starts a new element of the current one.
  void Rotate(float direction) override;

  // Reads the collection and starts the first element.
  void LoadCollection(const std::string& path);

  background::BGDropFX* GetElement() const { return m_pElement; }
  int32_t GetStep() const { return m_Step; }
  int32_t GetTemplateIndex() const { return m_TemplateIndex; }
  size_t GetTemplateCount() const { return m_Templates.size(); }

  int32_t m_Step = 0;
  math::Vec2 m_Origin{0.0f, 0.0f};
  math::Vec2 m_Destination{0.0f, 0.0f};
  float m_Frequency = 1.0f;
  float m_Gravity = 1.0f;
  float m_Layer = 1.0f;

 private:
  void SetPrompt();
  void DropElement();

  std::vector<std::unique_ptr<vfx::VFXDrops>> m_Templates;
  background::BGDropFX* m_pElement = nullptr;  // in the scene's lists while placed
  int32_t m_TemplateIndex = 0;
  background::BGScene* m_pScene = nullptr;
};

}  // namespace editor
