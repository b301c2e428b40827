#pragma once
// Lua registration of the foundation's value classes and the archive.
struct lua_State;

namespace script {

// "Vec2", "Vec3", "Vec4" and "FloatRamp".
void RegisterMathLua(lua_State* L);
// "Archive" and the global "CreateArchive".
void RegisterArchiveLua(lua_State* L);

}  // namespace script
