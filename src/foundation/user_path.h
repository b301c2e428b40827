#pragma once
// Names of files that the player, a room or a script makes (screenshots, saved scenes, editor
// autosaves), kept inside one folder: the save folder.
#include <string>
#include <string_view>

namespace util {

// Why the name cannot stand for a file inside a folder: an absolute path (also after a folder's
// name, as an empty component), a ".." component, a backslash (which the disk lookup takes as a
// separator) or a drive letter, or no name. Empty for a plain relative name such as
// "screenshots/shot_001".
std::string UserNameFault(std::string_view name);

// folder (ending in '/') + name, once the name passes UserNameFault and every folder between is
// a real folder (a missing one is made); a link on the way is never followed. Empty, with one
// log line, when the name is refused or a folder cannot be had.
std::string ConfinedPath(const std::string& folder, std::string_view name);

// Makes folder + name (a relative folder name) as ConfinedPath makes the folders on the way;
// false with one log line when it cannot be had.
bool MakeConfinedFolder(const std::string& folder, std::string_view name);

}  // namespace util
