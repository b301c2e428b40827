/*
 * Thin wrappers over the script and string helpers; each data file runs in a Lua state of its own.
 */
#include "graphics/text_script.h"

#include "foundation/scripthelper.h"
#include "foundation/strman.h"

namespace textscript {

lua_State* RunDataFile(const std::string& file) {
  lua_State* L = script::CreateLuaState();
  if (!L) return nullptr;
  if (!script::RunScriptFile(L, file)) {
    // A state whose run failed is closed here, so the caller gets null and has nothing to close.
    script::CloseLuaState(L);
    return nullptr;
  }
  return L;
}

void CloseDataFile(lua_State* L) { script::CloseLuaState(L); }

std::u16string Widen(std::string_view text) { return lang::Utf8ToWide(text); }

std::string Narrow(std::u16string_view text) { return lang::WideToUtf8(text); }

}  // namespace textscript
