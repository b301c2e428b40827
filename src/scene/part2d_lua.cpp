// The script classes "PartGroup" and "Part2D": scripts inspect and change an effect they were
// handed; they never create or delete one.
#include "platform/lua/bind.h"
#include "scene/part2d.h"

namespace part2d {

// Binds each listed PartGroup method under the same name for scripts; a method left out of this
// list cannot be called from a script.
void RegisterPartGroupClass(lua_State* L) {
  // Covers particle count, birth fuzz, sizes, speeds, lifespan, blending, lock rectangle and size,
  // stretch, colours, image, activity and generation rate.
  lua::Class<PartGroup>(L, "PartGroup")
      .Method("SetMaxC", &PartGroup::SetMaxC)
      .Method("GetMaxC", &PartGroup::GetMaxC)
      .Method("SetFuzzyBirth", &PartGroup::SetFuzzyBirth)
      .Method("GetFuzzyBirth", &PartGroup::GetFuzzyBirth)
      .Method("SetSize", &PartGroup::SetSize)
      .Method("GetSizeFromMin", &PartGroup::GetSizeFromMin)
      .Method("GetSizeFromMax", &PartGroup::GetSizeFromMax)
      .Method("GetSizeToMin", &PartGroup::GetSizeToMin)
      .Method("GetSizeToMax", &PartGroup::GetSizeToMax)
      .Method("GetMinSpeed", &PartGroup::GetMinSpeed)
      .Method("GetMaxSpeed", &PartGroup::GetMaxSpeed)
      .Method("GetMinSpeedMag", &PartGroup::GetMinSpeedMag)
      .Method("SetInitialSpeed", &PartGroup::SetInitialSpeed)
      .Method("GetLifespan", &PartGroup::GetLifespan)
      .Method("SetLifespan", &PartGroup::SetLifespan)
      .Method("SetAdditive", &PartGroup::SetAdditive)
      .Method("GetAdditive", &PartGroup::GetAdditive)
      .Method("SetLockRect", &PartGroup::SetLockRect)
      .Method("GetLockRect", &PartGroup::GetLockRect)
      .Method("SetLockSize", &PartGroup::SetLockSize)
      .Method("GetLockSize", &PartGroup::GetLockSize)
      .Method("GetStretchSpeed", &PartGroup::GetStretchSpeed)
      .Method("SetStretchSpeed", &PartGroup::SetStretchSpeed)
      .Method("AddColor", &PartGroup::AddColor)
      .Method("ClearColors", &PartGroup::ClearColors)
      .Method("ClearParticles", &PartGroup::ClearParticles)
      .Method("RecalcColors", &PartGroup::RecalcColors)
      .Method("SetImage", &PartGroup::SetImage)
      .Method("GetImage", &PartGroup::GetImage)
      .Method("IsActive", &PartGroup::IsActive)
      .Method("SetActive", &PartGroup::SetActive)
      .Method("SetGenRate", &PartGroup::SetGenRate)
      .Method("GetGenRate", &PartGroup::GetGenRate);
}

// Registers both classes on the given state, PartGroup first, so the groups that GetGroup and
// CreateGroup return belong to a class already registered.
void RegisterLuaClasses(lua_State* L) {
  RegisterPartGroupClass(L);
  // Part2D exposes only loading, saving, and group access and creation; no constructor or
  // destructor is bound here.
  lua::Class<Part2D>(L, "Part2D")
      .Method("Load", &Part2D::Load)
      .Method("Save", &Part2D::Save)
      .Method("GetGroup", &Part2D::GetGroup)
      .Method("GroupC", &Part2D::GroupC)
      .Method("CreateGroup", &Part2D::CreateGroup);
}

}  // namespace part2d
