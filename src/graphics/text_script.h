#pragma once
// Small helpers of the text code: running a Lua data file and UTF-8 / UTF-16 conversion.
#include <string>
#include <string_view>

struct lua_State;

namespace textscript {

// Runs a data file in a new state of its own; null when the file is missing or fails.
lua_State* RunDataFile(const std::string& file);
void CloseDataFile(lua_State* L);

// UTF-8 to UTF-16 and back, each result limited to 1023 units or bytes.
std::u16string Widen(std::string_view text);
std::string Narrow(std::u16string_view text);

}  // namespace textscript
