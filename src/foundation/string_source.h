#pragma once
// The string tables' text source ("KEY = text", one a line) compiled into the language file
// format StrMan reads. Used by the strcomp tool and by StrMan when only the source is there.
#include <string>
#include <string_view>
#include <vector>

namespace lang {

struct SourceError {
  int line;
  std::string what;
};

// Appends the compiled table ("bcol" and the records in source order) to table. Lines in error
// are left out and listed in errors; returns the number of entries compiled.
int CompileStringSource(std::string_view source, std::string& table, std::vector<SourceError>& errors);

}  // namespace lang
