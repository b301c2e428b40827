/*
 * Registers the foundation's vector types, the float ramp and the archive class with a Lua state
 * through the binding helpers. Scripts can then construct vectors, use their arithmetic operators
 * and methods, and create and fill archives.
 */
#include "foundation/script_bindings.h"

#include "foundation/archive.h"
#include "foundation/math.h"
#include "foundation/ramp.h"
#include "platform/lua/bind.h"

namespace script {

namespace {

// Each call allocates a new Archive with new. The registration below passes it with lua::adopt.
vfs::Archive* CreateArchive() { return new vfs::Archive; }

}  // namespace

void RegisterMathLua(lua_State* L) {
  using math::Vec2;
  lua::Class<Vec2>(L, "Vec2")
      .Ctor<>()
      .Ctor<float, float>()
      .Prop("x", &Vec2::x)
      .Prop("y", &Vec2::y)
      .Operator("__add", &Vec2::operator+)
      .Operator("__sub", static_cast<Vec2 (Vec2::*)(const Vec2&) const>(&Vec2::operator-))
      .Operator("__div", &Vec2::operator/)
      .Operator("__mul", static_cast<Vec2 (Vec2::*)(float) const>(&Vec2::operator*))
      .Method("Normalize", &Vec2::Normalize)
      .Method("Magnitude", &Vec2::Magnitude)
      .Method("MagSqr", &Vec2::MagSqr);

  using math::Vec3;
  lua::Class<Vec3>(L, "Vec3")
      .Ctor<>()
      .Ctor<float, float, float>()
      .Prop("x", &Vec3::x)
      .Prop("y", &Vec3::y)
      .Prop("z", &Vec3::z)
      .Method("Normalize", &Vec3::Normalize)
      .Method("Magnitude", &Vec3::Magnitude)
      .Method("MagSqr", &Vec3::MagSqr);

  // Vec4 gets only its two constructors, so scripts cannot read or write its fields.
  lua::Class<math::Vec4>(L, "Vec4").Ctor<>().Ctor<float, float, float, float>();

  // GetValue reads only the table that Recalc builds. Scripts must call Recalc after AddValue
  // before new keys take effect.
  lua::Class<math::Ramp>(L, "FloatRamp")
      .Method("AddValue", &math::Ramp::AddValue)
      .Method("GetValue", &math::Ramp::GetValue)
      .Method("Recalc", &math::Ramp::Recalc);
}

void RegisterArchiveLua(lua_State* L) {
  lua::Class<vfs::Archive>(L, "Archive")
      .Method("LoadArchive", &vfs::Archive::LoadArchive)
      .Method("SaveArchive", &vfs::Archive::SaveArchive)
      .Method("FileExists", &vfs::Archive::FileExists)
      .Method("AddFile", &vfs::Archive::AddFile);
  lua::Def(L, "CreateArchive", &CreateArchive, lua::adopt);
}

}  // namespace script
