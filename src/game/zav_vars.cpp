/*
 * Reads and writes the integer variables held by the GameRMS store and groups some of them into
 * lock, trigger, hint and bit-flag helpers at fixed base indices. Every access goes through GetInt
 * and SetInt, which read 0 and drop writes while no store exists. RegisterLua exposes part of this
 * to scripts as the global table ZAVVars, together with two index constants.
 */
#include "game/zav_vars.h"

#include <lua.hpp>

#include <limits>
#include <utility>

#include "foundation/game_rms.h"
#include "game/zav_tutorial.h"
#include "platform/lua/bind.h"

namespace {

// The variable base + id; -1, which names no variable, when the sum leaves the int range.
int32_t At(int32_t base, int32_t id) {
  // The sum is taken in 64 bits so it cannot overflow: a base of 2147483600 plus 100 gives
  // 2147483700, which is past the int range, so -1.
  const int64_t index = int64_t{base} + id;
  return index >= 0 && index <= std::numeric_limits<int32_t>::max() ? static_cast<int32_t>(index) : -1;
}

}  // namespace

int32_t ZAVVars::GetInt(int32_t index) {
  GameRMS* rms = GetRMS();
  return rms ? rms->GetInt(index) : 0;
}

void ZAVVars::SetInt(int32_t index, int32_t value) {
  if (GameRMS* rms = GetRMS()) rms->SetInt(index, value);
}

// An unlocked id holds 1; an id never written reads 0, so it starts locked.
void ZAVVars::Unlock(int32_t id) { SetInt(At(kLockBase, id), 1); }

void ZAVVars::Lock(int32_t id) { SetInt(At(kLockBase, id), 0); }

// Any nonzero value counts as unlocked, not only 1.
bool ZAVVars::IsLocked(int32_t id) { return GetInt(At(kLockBase, id)) == 0; }

void ZAVVars::ToggleTrigger(int32_t id) {
  const int32_t index = At(kTriggerBase, id);
  // Any nonzero value turns to 0, and 0 turns to 1.
  SetInt(index, GetInt(index) == 0 ? 1 : 0);
}

bool ZAVVars::IsTriggerSet(int32_t id) { return GetInt(At(kTriggerBase, id)) != 0; }

void ZAVVars::SetHintEnabled(bool enabled) { SetInt(kHintSwitch, enabled ? 1 : 0); }

// Only positive values count as on; a negative stored value reads as disabled.
bool ZAVVars::IsHintEnabled() { return GetInt(kHintSwitch) > 0; }

void ZAVVars::SetBit(int32_t index, int32_t n) {
  // Only the low five bits of n are used: n = 33 picks bit 1, and n = -1 picks bit 31.
  const uint32_t bit = 1u << (static_cast<uint32_t>(n) & 31u);
  SetInt(index, static_cast<int32_t>(static_cast<uint32_t>(GetInt(index)) | bit));
}

bool ZAVVars::TestBit(int32_t index, int32_t n) {
  const uint32_t bit = 1u << (static_cast<uint32_t>(n) & 31u);
  return (static_cast<uint32_t>(GetInt(index)) & bit) != 0;
}

namespace {

// Script numbers to ints: fractions cut toward zero, beyond the range the nearest end, NaN 0;
// anything else a script error.
int32_t CheckInt(lua_State* L, int index) { return lua::detail::ToInteger<int32_t>(luaL_checknumber(L, index)); }

int LuaUnlock(lua_State* L) {
  ZAVVars::Unlock(CheckInt(L, 1));
  return 0;
}

int LuaLock(lua_State* L) {
  ZAVVars::Lock(CheckInt(L, 1));
  return 0;
}

int LuaSetHintEnabled(lua_State* L) {
  // Accepts any script value: only nil and false disable the hint.
  ZAVVars::SetHintEnabled(lua_toboolean(L, 1) != 0);
  return 0;
}

int LuaIsHintEnabled(lua_State* L) {
  lua_pushboolean(L, ZAVVars::IsHintEnabled());
  return 1;
}

int LuaToggleTrigger(lua_State* L) {
  ZAVVars::ToggleTrigger(CheckInt(L, 1));
  return 0;
}

int LuaSetInt(lua_State* L) {
  ZAVVars::SetInt(CheckInt(L, 1), CheckInt(L, 2));
  return 0;
}

int LuaGetInt(lua_State* L) {
  lua_pushinteger(L, ZAVVars::GetInt(CheckInt(L, 1)));
  return 1;
}

}  // namespace

void ZAVVars::RegisterLua(lua_State* L) {
  if (!L) return;
  static const luaL_Reg kFunctions[] = {
      {"Unlock", &LuaUnlock},           {"Lock", &LuaLock},     {"SetHintEnabled", &LuaSetHintEnabled},
      {"IsHintEnabled", &LuaIsHintEnabled}, {"ToggleTrigger", &LuaToggleTrigger}, {"SetInt", &LuaSetInt},
      {"GetInt", &LuaGetInt},           {nullptr, nullptr},
  };
  // The new table stays on top of the stack while functions and constants are set into it at index
  // -2; lua_setglobal then pops it as ZAVVars.
  lua_newtable(L);
  for (const luaL_Reg* f = kFunctions; f->name; ++f) {
    lua_pushcfunction(L, f->func);
    lua_setfield(L, -2, f->name);
  }
  // Scripts get these indices as fields of the table, so they can pass them to GetInt and SetInt.
  const std::pair<const char*, int32_t> kNames[] = {{"TUTORIAL_STEP", ZAVTutorial::kStepVar},
                                                    {"FAIRY_EARNED", kFairyEarned}};
  for (const auto& [name, index] : kNames) {
    lua_pushinteger(L, index);
    lua_setfield(L, -2, name);
  }
  lua_setglobal(L, "ZAVVars");
}
