#pragma once
// Bone-animated figures and the process-wide set of their animations. So far the set holds
// no animations, so a figure never has a current animation and draws nothing.
#include <cstdint>
#include <string>

#include "foundation/math.h"
#include "foundation/named_set.h"

namespace bones {

// One animation of the set, keyed by its base name.
struct BipedAnimation {
  std::string m_Name;
  std::string m_File;
  int32_t m_FrameCount = 0;
  math::Vec2 m_Min{0.0f, 0.0f};
  math::Vec2 m_Max{0.0f, 0.0f};
};

using AnimationSet = num::NamedSet<BipedAnimation*>;

// The set, built on first use and destroyed at exit; never null.
AnimationSet* GetAnimationSet();
// Reads every "anim/*.sbp" and "bganim/*.sbp" again and writes the packed ".bpp" forms.
void ReloadAndExportAnimations(AnimationSet* set);

class Biped {
 public:
  Biped();
  virtual ~Biped();
  Biped(const Biped&) = delete;
  Biped& operator=(const Biped&) = delete;

  // Selects the animation of that name (case-insensitive); the same name again without force
  // does nothing; an unknown name leaves no current animation.
  void SetAnimation(const std::string& name, bool force);
  bool LoadImages();
  void Update(float dt);
  void GetAnimationExtents(math::Vec2& a, math::Vec2& b) const;
  void GetBounds(math::Vec2& min, math::Vec2& max) const;
  void Render(const math::Vec2& offset);

  BipedAnimation* GetAnimation() const { return m_pAnimation; }

  math::Vec2 m_Pos{0.0f, 0.0f};
  std::string m_AnimName;
  float m_Scale = 1.0f;
  float m_Time = 0.0f;
  float m_Speed = 1.0f;

 private:
  BipedAnimation* m_pAnimation = nullptr;
};

}  // namespace bones
