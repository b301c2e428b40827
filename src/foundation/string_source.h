#pragma once
// The string tables' text source ("KEY = text", one a line) compiled into the language file
// format StrMan reads. Used by the strcomp tool and by StrMan when only the source is there.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lang {

struct SourceError {
  int line;
  std::string what;
};

// The lines in error of a source: the first kListedSourceErrors of them, and how many in all.
struct SourceErrors {
  std::vector<SourceError> listed;
  int total = 0;
};

// Far above any table: a larger source is not compiled.
inline constexpr size_t kMaxSourceBytes = size_t(4) << 20;
// Far above the longest line a key and a text of at most 1023 units make, each unit escaped.
inline constexpr size_t kMaxSourceLineBytes = size_t(16) << 10;
inline constexpr size_t kListedSourceErrors = 20;

// Appends the compiled table ("bcol" and the records in source order) to table. Lines in error
// are left out and counted in errors; returns the number of entries compiled. A source larger
// than kMaxSourceBytes gives -1 and leaves table as it was.
int CompileStringSource(std::string_view source, std::string& table, SourceErrors& errors);

}  // namespace lang
