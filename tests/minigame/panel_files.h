#pragma once
// Panel files written by the minigame tests.
#include <string>

namespace minigametest {

// A widget entry of a panel file: position and size in screen fractions, further fields as Lua
// text, and the entries of its children.
inline std::string W(const std::string& name, float x, float y, float w, float h, const std::string& extra = "",
                     const std::string& children = "") {
  std::string s = "{ Name = \"" + name + "\", Type = \"Widget\", Pos = { " + std::to_string(x) + ", " +
                  std::to_string(y) + " }, Size = { " + std::to_string(w) + ", " + std::to_string(h) + " }, " + extra;
  if (!children.empty()) s += " Children = { " + children + " },";
  return s + " },\n";
}

}  // namespace minigametest
